// Malformed and costly images through the built d88cut: each ends with the
// results the format's rules give, and no file is ever left half-written.
#include <gtest/gtest.h>

#include <string>

#include "tests/builder/hostile_images.h"
#include "tests/builder/sample_set.h"
#include "tests/disk1_files.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"
#include "tests/scenario.h"

namespace {

const std::string kTool = D88CUT_PATH;

Bytes FindImage(const std::string& name) {
  // Built once for all the rows: the corpus holds the costly image.
  static const std::vector<NamedImage> corpus = HostileImages();
  for (const NamedImage& image : corpus) {
    if (image.name == name) return image.bytes;
  }
  ADD_FAILURE() << "no hostile image " << name;
  return {};
}

class HostileTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(HostileTest, EndsWithTheExpectedResult) { RunScenario(kTool, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Corpus, HostileTest,
                         ::testing::Values(
                             // 64 images at offset 0; with disk_size 0 every track entry lies
                             // past the image's end, so no track is present.
                             Scenario("disk_size_zero")
                                 .Image(FindImage("disk_size_zero"))
                                 .Out(Repeat(UnrecognisedText(), 64))
                                 .WritesNothing(),
                             // R 4 of track index 1 says 2 sectors: later lookups end there.
                             Scenario("sector_counts_disagree")
                                 .Image(FindImage("sector_counts_disagree"))
                                 .Out(Disk1Block(Without(AllNames(), "PROG")))
                                 .Err(PartReadText("PROG"))
                                 .After(SampleFilesWithout("PROG")),
                             Scenario("track_runs_past_the_end")
                                 .Image(FindImage("track_runs_past_the_end"))
                                 .Out(Disk1Block(Without(AllNames(), "MUS34")))
                                 .Err(PartReadText("MUS34"))
                                 .After(SampleFilesWithout("MUS34")),
                             // A negative disk_size makes every track absent, track 0 included.
                             Scenario("top_bit_sizes_and_entries")
                                 .Image(FindImage("top_bit_sizes_and_entries"))
                                 .Out(UnrecognisedText())
                                 .WritesNothing(),
                             Scenario("cut_short_in_sector_data")
                                 .Image(FindImage("cut_short_in_sector_data"))
                                 .Out(DiskText(1))
                                 .Err(PartReadText("PROG"))
                                 .WritesNothing(),
                             Scenario("data_size_past_the_end")
                                 .Image(FindImage("data_size_past_the_end"))
                                 .Out(DiskText(1))
                                 .WritesNothing(),
                             Scenario("entries_into_header_and_at_the_end")
                                 .Image(FindImage("entries_into_header_and_at_the_end"))
                                 .Out(DiskText(1))
                                 .WritesNothing()),
                         ScenarioName());

// Every lookup walks some 65,000 records of one shared block, yet every
// file comes out whole and right.
TEST(CostlyImage, CutsEveryFileFromTheSharedBlock) {
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildCostlyDisk1());
  ASSERT_FALSE(path.empty());
  RunOptions options;
  options.cwd = dirs.work;
  const RunResult result = RunProgram(kTool, {path}, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, ConsoleText(Disk1Block(AllNames())));
  EXPECT_TRUE(result.err.empty());
  EXPECT_EQ(ReadDir(dirs.work), ExpectedFiles(SampleDisk(1)));
}

}  // namespace
