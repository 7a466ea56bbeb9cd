// Writes the D88 files the browser tests and the browser benchmark drop
// on the page into the directory given: the sample set, a damaged disk 1,
// an image that is none of the set's disks, the costly disk 1, an image
// whose tracks name as many records as d88info keeps, one that names
// more, a title in Shift_JIS, and files that are no D88 image at all.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/builder/d88_builder.h"
#include "tests/builder/hostile_images.h"
#include "tests/builder/sample_set.h"

namespace {

// Disk 1 with cuts of each outcome: PROG unreadable (its first sector
// gone), MUS06 read in part (its last sector short), MUS29 unreadable (the
// first sector is missing) and MUS17 read in part (a sector gone inside
// its run).
Bytes DamagedDisk1() {
  BuiltImage image = SampleDisk(1);
  RemoveSector(&image, 1, 1);
  SectorRef(&image, 11, 1).data.resize(200);
  RemoveSector(&image, 16, 12);
  RemoveSector(&image, 14, 3);
  return BuildImage(image);
}

// The sample set's disk 1 whose identification byte names no disk of the
// set, and a second image without track 0.
Bytes UnrecognisedImages() {
  BuiltImage other_byte = SampleDisk(1);
  SectorRef(&other_byte, 0, 1).data[2] = 0x07;
  BuiltImage no_track_0 = SampleDisk(2);
  no_track_0.tracks.erase(0);
  return BuildD88({other_byte, no_track_0});
}

// Disk 1's identification track, then one block of filler records that
// tracks 1 to tracks name, each starting one record later than the one
// before: every track's walk is a walk of its own, 65,535 records long.
// With 64 tracks that is 4,194,240 records, just within the 2^22 d88info
// keeps of a file; with more, the file names more than it keeps.
Bytes RecordBlockImage(std::int32_t tracks) {
  constexpr std::int32_t kRecordsPerWalk = 65535;
  const Bytes filler = FillerRecord(0);
  Bytes bytes = BuildImage(IdImage(0));
  const std::uint32_t block_at = static_cast<std::uint32_t>(bytes.size());
  for (std::int32_t i = 0; i < kRecordsPerWalk + tracks - 1; ++i) {
    bytes.insert(bytes.end(), filler.begin(), filler.end());
  }
  for (std::int32_t t = 1; t <= tracks; ++t) {
    PutLe32(&bytes, 0x20 + 4 * static_cast<std::size_t>(t),
            block_at + static_cast<std::uint32_t>((t - 1) * filler.size()));
  }
  PutLe32(&bytes, 0x1C, static_cast<std::uint32_t>(bytes.size()));
  return bytes;
}

// Disk 2 of the set titled in Shift_JIS: katakana, a kanji, then a lead
// byte with no valid second byte and a backslash, which the tools show
// escaped.
Bytes ShiftJisTitle() {
  BuiltImage image = SampleDisk(2);
  image.title = "\x83\x66\x83\x42\x83\x58\x83\x4e 2 \x8e\x9a\x81\x20\\";
  return BuildImage(image);
}

// Text that is no D88 file, long enough to read as one image header.
Bytes TextFile() {
  std::string text;
  while (text.size() < 2000) text += "This is a text file, not a floppy-disk image. ";
  return Bytes(text.begin(), text.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argc > 0 ? argv[0] : "d88webimages");
    return 1;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const struct {
    const char* name;
    Bytes bytes;
    // clang-format off
  } files[] = {
      {"sample.d88", BuildSampleSet()},
      {"damaged.d88", DamagedDisk1()},
      {"unrecognised.d88", UnrecognisedImages()},
      {"costly.d88", BuildCostlyDisk1()},
      {"empty.d88", Bytes()},
      {"records64.d88", RecordBlockImage(64)},
      {"beyond-cap.d88", BuildBeyondRecordCapDisk1()},
      {"title.d88", ShiftJisTitle()},
      {"notes.txt", TextFile()},
      {"tiny.bin", Bytes(100, 0x41)},
  };
  // clang-format on
  for (const auto& file : files) {
    if (!WriteBytes(dir + file.name, file.bytes)) {
      std::perror((dir + file.name).c_str());
      return 1;
    }
  }
  return 0;
}
