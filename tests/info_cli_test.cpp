// The built d88info run as a process: what it shows for built images, and
// that its verdict on every cut matches the files d88cut writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/d88_builder.h"
#include "tests/disk1_files.h"
#include "tests/expected_text.h"
#include "tests/process.h"
#include "tests/sample_set.h"

namespace {

const std::string kInfo = D88INFO_PATH;
const std::string kTool = D88CUT_PATH;

// Disk 1 with the program's first sector gone, row 4's first sector of
// size code 2 and the last sector of row 6 short.
BuiltImage DamagedDisk1() {
  BuiltImage image = SampleDisk(1);
  RemoveSector(&image, 1, 1);
  SectorRef(&image, 10, 7).n = 2;
  SectorRef(&image, 11, 1).data.resize(200);
  return image;
}

class InfoCliTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(ListDir(work_).empty()) << "d88info wrote a file"; }

  RunResult Info(const Bytes& image, std::vector<std::string> options = {}) {
    image_path_ = dirs_.PutImage(image);
    EXPECT_FALSE(image_path_.empty());
    options.push_back(image_path_);
    return RunProgram(kInfo, options, RunOptions{work_});
  }

  const ScratchDirs dirs_;
  const std::string& work_ = dirs_.work;
  std::string image_path_;
};

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Text with "\n" line ends as the program writes it to its streams here.
std::string Console(const std::string& text) { return AsText(ConsoleText(Text(text))); }

TEST_F(InfoCliTest, SampleSetShowsEveryDiskAndWholeCuts) {
  const RunResult result = Info(BuildSampleSet());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(AsText(result.err), "");
  EXPECT_EQ(AsText(result.out),
            Console("image 0: offset 0, disk_size 348848, media 0x00, title SAMPLE DISK 1\n"
            "  d88cut: disk 1 (identification byte 0x00)\n"
            "  tracks: 80 present, 0-79\n"
            "  cuts: 36 of 36 files whole\n"
            "image 1: offset 348848, disk_size 348848, media 0x00, title SAMPLE DISK 2\n"
            "  d88cut: disk 2 (identification byte 0x01)\n"
            "  tracks: 80 present, 0-79\n"
            "image 2: offset 697696, disk_size 348848, media 0x00, title SAMPLE DISK 3\n"
            "  d88cut: disk 3 (identification byte 0x02)\n"
            "  tracks: 80 present, 0-79\n"
            "image 3: offset 1046544, disk_size 348848, media 0x00, title SAMPLE DISK 4\n"
            "  d88cut: disk 4 (identification byte 0x03)\n"
            "  tracks: 80 present, 0-79\n"));
}

TEST_F(InfoCliTest, DamagedDisk1NamesWhatStoppedEachCut) {
  const Bytes image = BuildImage(DamagedDisk1());
  const RunResult result = Info(image);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(AsText(result.out),
            Console("image 0: offset 0, disk_size " + std::to_string(image.size()) +
                ", media 0x00, title SAMPLE DISK 1\n"
                "  d88cut: disk 1 (identification byte 0x00)\n"
                "  tracks: 80 present, 0-79\n"
                "  cuts: 33 of 36 files whole\n"
                "  PROG: unreadable: first sector track 1 C0 H1 R1 N1, which is missing\n"
                "  MUS04: unreadable: first sector track 10 C5 H0 R7 N1, which is missing\n"
                "  MUS06: read in part: 2 of 3 sectors; stopped at track 11 C5 H1 R1 N1, "
                "which holds 200 bytes, fewer than 256\n"));
}

TEST_F(InfoCliTest, UnrecognisedDisksTellWhy) {
  auto id_image = [](std::uint8_t n, std::size_t size, std::uint8_t disk_byte) {
    BuiltImage image;
    Bytes data(size, 0);
    if (size > 2) data[2] = disk_byte;
    image.tracks[0].sectors.push_back(MakeSector(0, 0, 1, n, data));
    image.tracks[5].sectors.push_back(MakeSector(2, 1, 1, 1, Bytes(256, 0)));
    return image;
  };
  BuiltImage no_track_0;
  no_track_0.tracks[3].sectors.push_back(MakeSector(1, 1, 1, 1, Bytes(256, 0)));
  const RunResult result = Info(BuildD88(
      {no_track_0, id_image(2, 512, 0), id_image(1, 2, 0), id_image(1, 256, 4)}));
  EXPECT_EQ(result.status, 0);
  const std::string out = AsText(result.out);
  const std::vector<std::string> verdicts = {
      "  d88cut: not recognised: no track 0\n  tracks: 1 present, 3\n",
      "  d88cut: not recognised: no sector C0 H0 R1 N1 on track 0\n  tracks: 2 present, 0, 5\n",
      "  d88cut: not recognised: identification sector holds 2 data bytes, fewer than 3\n",
      "  d88cut: not recognised (identification byte 0x04)\n"};
  std::size_t at = 0;
  for (const std::string& verdict : verdicts) {
    const std::size_t found = out.find(Console(verdict), at);
    EXPECT_NE(found, std::string::npos) << verdict << "in\n" << out;
    if (found != std::string::npos) at = found;
  }
  EXPECT_EQ(out.find("cuts:"), std::string::npos);
}

TEST_F(InfoCliTest, TracksOptionListsIdsCompactlyOrOneByOne) {
  BuiltImage image;
  image.title = std::string("AB\x82\xa0\x7f\x1b", 6);
  image.media_type = 0x20;
  image.tracks[0].sectors.push_back(MakeSector(0, 0, 1, 1, Bytes(256, 1)));
  for (std::uint8_t r : {1, 5, 2, 6, 3, 7, 4, 8}) {  // interleaved
    image.tracks[1].sectors.push_back(MakeSector(0, 1, r, 1, Bytes(256, r)));
  }
  image.tracks[2].sectors.push_back(MakeSector(1, 0, 1, 1, Bytes(256, 0)));
  image.tracks[2].sectors.push_back(MakeSector(1, 0, 1, 1, Bytes(256, 0)));
  image.tracks[2].sectors.push_back(MakeSector(9, 200, 3, 2, Bytes(512, 0)));
  for (std::uint8_t r = 3; r <= 6; ++r) {  // another cylinder's IDs
    image.tracks[4].sectors.push_back(MakeSector(7, 7, r, 0, Bytes(128, 0)));
  }
  const RunResult result = Info(BuildImage(image), {"--tracks"});
  EXPECT_EQ(result.status, 0);
  const std::string out = AsText(result.out);
  EXPECT_NE(out.find(Console("media 0x20, title AB\\x82\\xA0\\x7F\\x1B\n")), std::string::npos)
      << out;
  EXPECT_NE(out.find(Console("  tracks: 4 present, 0-2, 4\n")), std::string::npos) << out;
  EXPECT_NE(out.find(Console("\n  track 0 C0 H0: 1 sector: R1 N1\n"
                     "  track 1 C0 H1: 8 sectors: 0/1/1/1 0/1/5/1 0/1/2/1 0/1/6/1 0/1/3/1 "
                     "0/1/7/1 0/1/4/1 0/1/8/1\n"
                     "  track 2 C1 H0: 3 sectors: 1/0/1/1 x2 9/200/3/2\n"
                     "  track 4 C2 H0: 4 sectors: C7 H7 R3-6 N0\n")),
            std::string::npos)
      << out;
}

TEST_F(InfoCliTest, UsageAndOpenFailure) {
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{}, "usage: d88info [--tracks] FILE\n"},
      {{"--tracks"}, "usage: d88info [--tracks] FILE\n"},
      {{"a.d88", "b.d88"}, "usage: d88info [--tracks] FILE\n"},
      {{"/nonexistent/disk.d88"}, "d88info: /nonexistent/disk.d88: No such file or directory\n"},
      {{"--tracks", "/"}, "d88info: /: Is a directory\n"},
  };
  for (const auto& c : cases) {
    const RunResult result = RunProgram(kInfo, c.args, RunOptions{work_});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(AsText(result.out), "");
    EXPECT_EQ(AsText(result.err), Console(c.err));
  }
}

// The cuts d88info calls whole are exactly the files d88cut writes.
TEST_F(InfoCliTest, VerdictsMatchTheFilesD88cutWrites) {
  BuiltImage image = DamagedDisk1();
  RemoveSector(&image, 16, 12);     // MUS29 unreadable
  RemoveSector(&image, 14, 3);      // MUS17 read in part
  const Bytes bytes = BuildImage(image);
  const RunResult info = Info(bytes);
  ASSERT_EQ(info.status, 0);
  std::set<std::string> not_whole;
  std::istringstream lines(AsText(info.out));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(": ");
    if (line.rfind("  ", 0) != 0 || colon == std::string::npos) continue;
    const std::string rest = line.substr(colon + 2);
    if (rest.rfind("unreadable", 0) == 0 || rest.rfind("read in part", 0) == 0) {
      not_whole.insert(line.substr(2, colon - 2));
    }
  }
  EXPECT_EQ(not_whole, (std::set<std::string>{"PROG", "MUS04", "MUS06", "MUS17", "MUS29"}));

  const ScratchDirs cut_dirs;
  const RunResult cut = RunProgram(kTool, {image_path_}, RunOptions{cut_dirs.work});
  EXPECT_EQ(cut.status, 0);
  std::vector<std::string> expected;
  for (const std::string& name : AllNames()) {
    if (not_whole.count(name) == 0) expected.push_back(name);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListDir(cut_dirs.work), expected);
}

}  // namespace
