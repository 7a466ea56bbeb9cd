// Malformed and costly images through the built d88cut: each ends with the
// results the format's rules give, and no file is ever left half-written.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/disk1_files.h"
#include "tests/expected_text.h"
#include "tests/hostile_images.h"
#include "tests/process.h"
#include "tests/sample_set.h"

namespace {

const std::string kTool = D88CUT_PATH;

struct HostileCase {
  const char* image;
  int status;
  std::function<Bytes()> out;
  Bytes err;
  std::function<Files()> after;
};

void PrintTo(const HostileCase& scenario, std::ostream* os) { *os << scenario.image; }

Bytes FindImage(const std::string& name) {
  for (const NamedImage& image : HostileImages()) {
    if (image.name == name) return image.bytes;
  }
  ADD_FAILURE() << "no hostile image " << name;
  return {};
}

Files SampleFilesWithout(const std::string& name) {
  Files files = ExpectedFiles(SampleDisk(1));
  files.erase(name);
  return files;
}

Bytes RepeatBytes(const Bytes& bytes, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

class HostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileTest, EndsWithTheExpectedResult) {
  const HostileCase& scenario = GetParam();
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(FindImage(scenario.image));
  ASSERT_FALSE(path.empty());
  const RunResult result = RunProgram(kTool, {path}, RunOptions{dirs.work});
  EXPECT_EQ(result.status, scenario.status);
  EXPECT_EQ(result.out, scenario.out());
  EXPECT_EQ(result.err, scenario.err);
  EXPECT_EQ(ReadDir(dirs.work), scenario.after());
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, HostileTest,
    ::testing::Values(
        // 64 images at offset 0; with disk_size 0 every track entry lies
        // past the image's end, so no track is present.
        HostileCase{"disk_size_zero", 0, [] { return RepeatBytes(UnrecognisedText(), 64); }, {},
                    [] { return Files{}; }},
        // R 4 of track index 1 says 2 sectors: later lookups end there.
        HostileCase{"sector_counts_disagree", 0,
                    [] { return Disk1Block(Without(AllNames(), "PROG")); }, PartReadText("PROG"),
                    [] { return SampleFilesWithout("PROG"); }},
        HostileCase{"track_runs_past_the_end", 0,
                    [] { return Disk1Block(Without(AllNames(), "MUS34")); },
                    PartReadText("MUS34"), [] { return SampleFilesWithout("MUS34"); }},
        // A negative disk_size makes every track absent, track 0 included.
        HostileCase{"top_bit_sizes_and_entries", 0, [] { return UnrecognisedText(); }, {},
                    [] { return Files{}; }},
        HostileCase{"cut_short_in_sector_data", 0, [] { return DiskText(1); },
                    PartReadText("PROG"), [] { return Files{}; }},
        HostileCase{"data_size_past_the_end", 0, [] { return DiskText(1); }, {},
                    [] { return Files{}; }},
        HostileCase{"entries_into_header_and_at_the_end", 0, [] { return DiskText(1); }, {},
                    [] { return Files{}; }}),
    [](const ::testing::TestParamInfo<HostileCase>& info) {
      return std::string(info.param.image);
    });

// Every lookup walks some 65,000 records of one shared block, yet every
// file comes out whole and right.
TEST(CostlyImage, CutsEveryFileFromTheSharedBlock) {
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildCostlyDisk1());
  ASSERT_FALSE(path.empty());
  const RunResult result = RunProgram(kTool, {path}, RunOptions{dirs.work});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, Disk1Block(AllNames()));
  EXPECT_TRUE(result.err.empty());
  EXPECT_EQ(ReadDir(dirs.work), ExpectedFiles(SampleDisk(1)));
}

}  // namespace
