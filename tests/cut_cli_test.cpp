// The cut of disk 1 through the built d88cut: which files appear, with
// which bytes, what is announced and what is left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <string>
#include <vector>

#include "tests/builder/d88_builder.h"
#include "tests/builder/sample_set.h"
#include "tests/disk1_files.h"
#include "tests/disk1_fixture.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"
#include "tests/scenario.h"

namespace {

const std::string kTool = D88CUT_PATH;

// Disk 1 with every data byte but the identification sector's inverted.
BuiltImage InvertedDisk1() {
  BuiltImage image = SampleDisk(1);
  for (auto& [t, track] : image.tracks) {
    for (BuiltSector& sector : track.sectors) {
      if (t == 0 && sector.r == 1) continue;
      for (std::uint8_t& byte : sector.data) byte = static_cast<std::uint8_t>(~byte);
    }
  }
  return image;
}

class CutCliTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(CutCliTest, WritesExactlyTheFilesExpected) { RunScenario(kTool, GetParam()); }

// Every write-failure message, in cut order.
Bytes AllWritesFailed() {
  Bytes err;
  for (const std::string& name : AllNames()) err = Join({err, WriteFailedText(name)});
  return err;
}

Bytes FirstBytes(const Bytes& bytes, std::size_t count) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(std::min(count, bytes.size())));
}

const Bytes kSample = BuildImage(SampleDisk(1));

Bytes OtherLastByte(Bytes bytes) {
  bytes.back() ^= 0xFF;
  return bytes;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scenarios, CutCliTest,
    ::testing::Values(
        Scenario("whole_disk_1_replaces_longer_files")
            .Image(kSample)
            .Before({{"PROG", Bytes(20000, 0x55)}, {"MUS07", Bytes(9000, 0x66)}})
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd({})),
        Scenario("program_track_absent")
            .Image(BuildImage(Disk1Where([](BuiltImage* i) { i->tracks.erase(1); })))
            .Before({{"PROG", kOldProg}})
            .Out(Disk1Block(Without(AllNames(), "PROG")))
            .After(SampleFilesAnd({{"PROG", kOldProg}})),
        Scenario("program_first_sector_has_n_2")
            .Image(BuildImage(Disk1Where([](BuiltImage* i) { SectorRef(i, 1, 1).n = 2; })))
            .Out(Disk1Block(Without(AllNames(), "PROG")))
            .After(SampleFilesAnd({}, {"PROG"})),
        Scenario("program_first_sector_holds_255_bytes")
            .Image(BuildImage(
                Disk1Where([](BuiltImage* i) { SectorRef(i, 1, 1).data.resize(255); })))
            .Out(Disk1Block(Without(AllNames(), "PROG")))
            .After(SampleFilesAnd({}, {"PROG"})),
        Scenario("row_4_missing_keeps_later_names")
            .Image(BuildImage(Disk1Where([](BuiltImage* i) { RemoveSector(i, 10, 7); })))
            .Out(Disk1Block(Without(AllNames(), "MUS04")))
            .After(SampleFilesAnd({}, {"MUS04"})),
        Scenario("program_read_in_part")
            .Image(BuildImage(Disk1Where([](BuiltImage* i) { RemoveSector(i, 2, 5); })))
            .Before({{"PROG", kOldProg}})
            .Out(Disk1Block(Without(AllNames(), "PROG")))
            .Err(PartReadText("PROG"))
            .After(SampleFilesAnd({{"PROG", kOldProg}})),
        Scenario("music_run_with_a_short_later_sector")
            .Image(BuildImage(
                Disk1Where([](BuiltImage* i) { SectorRef(i, 11, 1).data.resize(200); })))
            .Out(Disk1Block(Without(AllNames(), "MUS06")))
            .Err(PartReadText("MUS06"))
            .After(SampleFilesAnd({}, {"MUS06"})),
        Scenario("two_disk_1_images_the_second_wins")
            .Image([] {
              BuiltImage second = InvertedDisk1();
              RemoveSector(&second, 11, 14);  // MUS10 cannot be read there
              return BuildD88({SampleDisk(1), second});
            }())
            .Out(Join({Disk1Block(AllNames()), Disk1Block(Without(AllNames(), "MUS10"))}))
            .After([] {
              Files files = ExpectedFiles(InvertedDisk1());
              files["MUS10"] = ExpectedFiles(SampleDisk(1))["MUS10"];
              return files;
            }()),
        Scenario("disk_1_between_disks_2_and_4")
            .Image(BuildD88({SampleDisk(2), SampleDisk(1), SampleDisk(4)}))
            .Out(Join({DiskText(2), Disk1Block(AllNames()), DiskText(4)}))
            .After(SampleFilesAnd({})),
        // The input itself under a cut's name is never written over, and
        // the walk goes on reading it whole.
        Scenario("image_named_prog_given_by_its_bare_name")
            .ImageInWork("PROG", kSample)
            .Args({"PROG"})
            .Status(1)
            .Out(Disk1Block(AllNames()))
            .Err(WriteFailedText("PROG"))
            .After(SampleFilesAnd({{"PROG", kSample}})),
        Scenario("image_named_prog_given_by_its_absolute_path")
            .ImageInWork("PROG", kSample)
            .Status(1)
            .Out(Disk1Block(AllNames()))
            .Err(WriteFailedText("PROG"))
            .After(SampleFilesAnd({{"PROG", kSample}})),
        Scenario("hard_link_to_the_image_named_mus05")
            .Image(kSample)
            .HardLinkToImage("MUS05")
            .Status(1)
            .Out(Disk1Block(AllNames()))
            .Err(WriteFailedText("MUS05"))
            .After(SampleFilesAnd({{"MUS05", kSample}})),
        // Nor is any name that holds the image's bytes: a copy is kept
        // as the image itself would be.
        Scenario("copy_of_the_image_named_prog")
            .Image(kSample)
            .Before({{"PROG", kSample}})
            .Status(1)
            .Out(Disk1Block(AllNames()))
            .Err(WriteFailedText("PROG"))
            .After(SampleFilesAnd({{"PROG", kSample}})),
        // A file of the image's size with other bytes is another file.
        Scenario("file_of_the_images_size_named_mus05")
            .Image(kSample)
            .Before({{"MUS05", OtherLastByte(kSample)}})
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd({})),
        // The link is replaced by the new file; the image it named stays.
        Scenario("symbolic_link_to_the_image_named_mus00")
            .Image(kSample)
            .SymlinkToImage("MUS00")
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd({})),
        // SIGXFSZ at its default: past the limit a write fails, it does
        // not end the process.
        Scenario("file_size_limit_fails_only_the_program_file")
            .Image(kSample)
            .Before({{"PROG", kOldProg}})
            .FileSizeLimit(4096)
            .Status(1)
            .Out(Disk1Block(AllNames()))
            .Err(WriteFailedText("PROG"))
            .After(SampleFilesAnd({{"PROG", kOldProg}})),
        // The limit binds the captured streams too: each keeps its first
        // 255 bytes, and no file of the cut can be written.
        Scenario("file_size_limit_below_every_file")
            .Image(kSample)
            .FileSizeLimit(255)
            .Status(1)
            .Out(FirstBytes(Disk1Block(AllNames()), 255))
            .Err(FirstBytes(AllWritesFailed(), 255))
            .WritesNothing(),
        // A file system that keeps no modes refuses every mode change.
        Scenario("mode_changes_all_fail")
            .Image(kSample)
            .Preload(D88CUT_NO_CHMOD_SHIM)
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd({})),
        // Descriptors 0 to 2 and the image take the four allowed: no
        // output file can be created, whoever runs the test, and each
        // one is reported.
        Scenario("file_that_cannot_be_created_is_reported_every_time")
            .Image(kSample)
            .Before({{"PROG", kOldProg}})
            .OpenFilesLimit(4)
            .Status(1)
            .Out(Disk1Block(AllNames()))
            .Err(AllWritesFailed())
            .After({{"PROG", kOldProg}})),
    ScenarioName());
// clang-format on

// The cut runs of three files, spelled out sector by sector.
TEST(CutLayout, RunsGoOnToTheNextTrack) {
  const BuiltImage disk = SampleDisk(1);
  const Files files = ExpectedFiles(disk);
  std::vector<std::pair<int, int>> program;
  for (int r = 1; r <= 16; ++r) program.push_back({1, r});
  for (int r = 1; r <= 14; ++r) program.push_back({2, r});
  EXPECT_EQ(files.at("PROG"), SectorsOf(disk, program));
  EXPECT_EQ(files.at("MUS06"), SectorsOf(disk, {{10, 15}, {10, 16}, {11, 1}}));
  EXPECT_EQ(files.at("MUS17"),
            SectorsOf(disk, {{13, 15}, {13, 16}, {14, 1}, {14, 2}, {14, 3}, {14, 4}, {14, 5}}));
  EXPECT_EQ(
      files.at("MUS34"),
      SectorsOf(disk,
                {{17, 7}, {17, 8}, {17, 9}, {17, 10}, {17, 11}, {17, 12}, {17, 13}, {17, 14}}));
  std::size_t music = 0;
  for (const auto& [name, bytes] : files) {
    if (name != "PROG") music += bytes.size();
  }
  EXPECT_EQ(music, 35840u);
}

using CutFilesystemTest = Disk1InWorkTest;

TEST_F(CutFilesystemTest, MessagesKeepTheirPlaceWhenBothStreamsAreOne) {
  BuiltImage image = SampleDisk(1);
  SectorRef(&image, 11, 1).data.resize(200);  // MUS06 read in part
  ASSERT_TRUE(WriteBytes(image_path_, BuildImage(image)));
  ASSERT_TRUE(MakeDirectory(work_ + "/MUS07"));
  RunOptions options = InWork();
  options.merge_output = true;
  const RunResult result = RunProgram(kTool, {image_path_}, options);
  EXPECT_EQ(result.status, 1);
  const std::string out(result.out.begin(), result.out.end());
  const auto find = [&out](const Bytes& text) {
    const Bytes console = ConsoleText(text);
    return out.find(std::string(console.begin(), console.end()));
  };
  const std::size_t mus05 = find(CuttingText("MUS05"));
  const std::size_t mus06 = find(PartReadText("MUS06"));
  const std::size_t mus07 = find(CuttingText("MUS07"));
  const std::size_t mus07_failed = find(WriteFailedText("MUS07"));
  const std::size_t mus08 = find(CuttingText("MUS08"));
  ASSERT_NE(mus05, std::string::npos);
  EXPECT_LT(mus05, mus06);
  EXPECT_LT(mus06, mus07);
  EXPECT_LT(mus07, mus07_failed);
  EXPECT_LT(mus07_failed, mus08);
  EXPECT_NE(mus08, std::string::npos);
}

TEST_F(CutFilesystemTest, DirectoryUnderANameFailsThatFileAlone) {
  ASSERT_TRUE(MakeDirectory(work_ + "/MUS07"));
  const RunResult result = RunProgram(kTool, {image_path_}, InWork());
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, ConsoleText(Disk1Block(AllNames())));
  EXPECT_EQ(result.err, ConsoleText(WriteFailedText("MUS07")));
  EXPECT_TRUE(IsDirectory(work_ + "/MUS07"));
  EXPECT_TRUE(ListDir(work_ + "/MUS07").empty());
  Files actual = ReadDir(work_);
  actual.erase("MUS07");
  EXPECT_EQ(actual, SampleFilesWithout("MUS07"));  // every other file whole, no temporary left
}

}  // namespace
