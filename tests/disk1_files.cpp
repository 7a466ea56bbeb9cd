// What the cut of disk 1 must leave behind, worked out from the sectors of
// a built image independently of the tool's own cut list.
#include "tests/disk1_files.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "tests/builder/sample_set.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"

// Models the files a cut of disk 1 should produce, so that tests can compare a directory with
// them. The table of names and lengths fixes the order; ExpectedFiles walks it with a running
// track and sector position and copies each file's bytes out of the built image. ReadDir yields
// the same map type from a real directory, so the two compare directly.
const std::vector<std::pair<std::string, int>>& CutLengths() {
  static const std::vector<std::pair<std::string, int>> lengths = {
      {"PROG", 7680},  {"MUS00", 1280}, {"MUS01", 1280}, {"MUS02", 1280}, {"MUS03", 1536},
      {"MUS04", 768},  {"MUS05", 1280}, {"MUS06", 768},  {"MUS07", 2048}, {"MUS08", 512},
      {"MUS09", 512},  {"MUS10", 1024}, {"MUS11", 1024}, {"MUS12", 1280}, {"MUS13", 768},
      {"MUS14", 1536}, {"MUS15", 1536}, {"MUS16", 1280}, {"MUS17", 1792}, {"MUS18", 1024},
      {"MUS19", 1024}, {"MUS20", 512},  {"MUS21", 1536}, {"MUS22", 1280}, {"MUS23", 1792},
      {"MUS24", 512},  {"MUS25", 256},  {"MUS26", 512},  {"MUS27", 512},  {"MUS28", 512},
      {"MUS29", 256},  {"MUS30", 512},  {"MUS31", 512},  {"MUS32", 256},  {"MUS33", 1280},
      {"MUS34", 2048}};
  return lengths;
}

std::vector<std::string> AllNames() {
  std::vector<std::string> names;
  for (const auto& [name, length] : CutLengths()) names.push_back(name);
  return names;
}

namespace {

// Matches on the sector's own R, not its place in the track. A missing sector fails the test but
// lets it run on with empty data; a track index out of range throws. The reference points into
// image, which must outlive it.
const Bytes& SectorOf(const BuiltImage& image, int track_index, int r) {
  for (const BuiltSector& sector : image.tracks.at(track_index).sectors) {
    if (sector.r == r) return sector.data;
  }
  ADD_FAILURE() << "no sector " << track_index << "/" << r;
  static const Bytes none;
  return none;
}

}  // namespace

Bytes SectorsOf(const BuiltImage& image, const std::vector<std::pair<int, int>>& places) {
  Bytes out;
  for (const auto& [t, r] : places) {
    const Bytes& data = SectorOf(image, t, r);
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

Files ExpectedFiles(const BuiltImage& image) {
  Files files;
  std::vector<std::pair<int, int>> program;
  // 16 sectors plus 14 make 30, and 30 * 256 is the 7680 bytes listed for PROG.
  for (int r = 1; r <= 16; ++r) program.push_back({1, r});
  for (int r = 1; r <= 14; ++r) program.push_back({2, r});
  files["PROG"] = SectorsOf(image, program);
  int t = 9;
  int r = 1;
  // t and r carry over from file to file, so the table's order decides where each one starts.
  for (const auto& [name, length] : CutLengths()) {
    if (name == "PROG") continue;
    // Tested only between files: MUS00 to MUS02 take 5 sectors each, R 1 to 15 of track index 9,
    // so MUS03 starts at 10/1.
    if ((t == 9 || t == 14) && r == 16) {
      t += 1;
      r = 1;
    }
    std::vector<std::pair<int, int>> places;
    for (int k = 0; k < length / 256; ++k) {
      places.push_back({t, r});
      // A file may run over a track's end: MUS06 takes 10/15, 10/16 and 11/1.
      if (r == 16) {
        t += 1;
        r = 1;
      } else {
        r += 1;
      }
    }
    files[name] = SectorsOf(image, places);
  }
  return files;
}

Bytes Disk1Block(const std::vector<std::string>& announced) {
  Bytes out = DiskText(1);
  for (const std::string& name : announced) {
    const Bytes line = CuttingText(name);
    out.insert(out.end(), line.begin(), line.end());
  }
  return out;
}

// gone must be among names, since erase may not be given end(); only its first occurrence goes.
std::vector<std::string> Without(std::vector<std::string> names, const std::string& gone) {
  names.erase(std::find(names.begin(), names.end(), gone));
  return names;
}

Files ReadDir(const std::string& dir) {
  Files files;
  for (const std::string& name : ListDir(dir)) {
    if (IsRegularFile(dir + "/" + name)) {
      files[name] = ReadBytes(dir + "/" + name);
    } else {
      files[name] = Text("<not a regular file>");
    }
  }
  return files;
}

Files SampleFilesAnd(const Files& extra, const std::vector<std::string>& drop) {
  // Built once: many rows of the tables start from it.
  static const Files sample = ExpectedFiles(SampleDisk(1));
  Files files = sample;
  // Drops come before extras, so a name in both ends up with the bytes from extra.
  for (const std::string& name : drop) files.erase(name);
  for (const auto& [name, bytes] : extra) files[name] = bytes;
  return files;
}

Files SampleFilesWithout(const std::string& name) { return SampleFilesAnd({}, {name}); }
