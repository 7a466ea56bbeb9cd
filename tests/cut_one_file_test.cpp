// The cut of one D88 file called in this process, one file after another,
// as the files dropped on d88cut.exe and the page's module cut them: what
// each cut comes to, and each run's exit status, is its own, whatever the
// file before it came to.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "d88cut/d88cut.h"
#include "d88cut/shared_state.h"
#include "tests/builder/d88_builder.h"
#include "tests/builder/sample_set.h"
#include "tests/disk1_files.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"

namespace {

// What a cut showed: its tally and both streams, line ends as "\n".
struct Shown {
  CutTally tally;
  std::string out;
  std::string err;
};

std::string WithoutCarriageReturns(std::string text) { return ReplaceAll(text, "\r", ""); }

Shown CutIn(const std::string& dir, const std::string& path) {
  Shown shown{};
  const InDirectory in(dir);
  EXPECT_TRUE(in.entered()) << dir;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  shown.tally = CutD88File(path.c_str());
  shown.out = WithoutCarriageReturns(::testing::internal::GetCapturedStdout());
  shown.err = WithoutCarriageReturns(::testing::internal::GetCapturedStderr());
  return shown;
}

std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

void ExpectTally(const CutTally& got, const CutTally& want) {
  EXPECT_EQ(got.opened, want.opened);
  EXPECT_EQ(got.disk1, want.disk1);
  EXPECT_EQ(got.written, want.written);
  EXPECT_EQ(got.not_written, want.not_written);
  EXPECT_EQ(got.read_failed, want.read_failed);
  EXPECT_EQ(got.changed, want.changed);
  EXPECT_EQ(got.output_lost, want.output_lost);
}

constexpr CutTally kWholeDisk1{true, true, 36, 0, false, false, false};

struct FirstFileRow {
  const char* name;
  // Makes the first file in dirs.inputs (and what its cut meets in the
  // folder first) and yields its path.
  std::string (*make)(const ScratchDirs& dirs, const std::string& folder);
  CutTally tally;
  int status;
};

void PrintTo(const FirstFileRow& row, std::ostream* os) { *os << row.name; }

class CutOneFileTest : public ::testing::TestWithParam<FirstFileRow> {};

// The first file's cut, then a whole disk 1 into a folder of its own: the
// second says it was written whole, with status 0.
TEST_P(CutOneFileTest, TheNextFileCountsAlone) {
  const FirstFileRow& row = GetParam();
  const ScratchDirs dirs;
  const std::string first_folder = dirs.work + "/first";
  const std::string second_folder = dirs.work + "/second";
  ASSERT_TRUE(MakeDirectory(first_folder));
  ASSERT_TRUE(MakeDirectory(second_folder));
  const std::string first = row.make(dirs, first_folder);
  const std::string second = dirs.PutImage(BuildImage(SampleDisk(1)), "second.d88");

  const Shown before = CutIn(first_folder, first);
  ExpectTally(before.tally, row.tally);
  EXPECT_EQ(CutStatus(before.tally), row.status);

  const Shown after = CutIn(second_folder, second);
  ExpectTally(after.tally, kWholeDisk1);
  EXPECT_EQ(CutStatus(after.tally), 0);
  EXPECT_EQ(after.out, AsString(Disk1Block(AllNames())));
  EXPECT_EQ(after.err, "");
  EXPECT_EQ(ReadDir(second_folder), SampleFilesAnd({}));
  g_disk.Close();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, CutOneFileTest,
    ::testing::Values(
        FirstFileRow{"a_file_one_of_whose_files_cannot_be_written",
                     [](const ScratchDirs& dirs, const std::string& folder) {
                       EXPECT_TRUE(MakeDirectory(folder + "/MUS07"));
                       return dirs.PutImage(BuildImage(SampleDisk(1)), "first.d88");
                     },
                     CutTally{true, true, 35, 1, false, false, false}, 1},
        FirstFileRow{"a_file_none_of_whose_files_can_be_written",
                     [](const ScratchDirs& dirs, const std::string& folder) {
                       for (const std::string& name : AllNames()) {
                         EXPECT_TRUE(MakeDirectory(folder + "/" + name));
                       }
                       return dirs.PutImage(BuildImage(SampleDisk(1)), "first.d88");
                     },
                     CutTally{true, true, 0, 36, false, false, false}, 1},
        FirstFileRow{"a_file_that_cannot_be_opened",
                     [](const ScratchDirs& dirs, const std::string&) {
                       return dirs.inputs + "/missing.d88";
                     },
                     CutTally{false, false, 0, 0, false, false, false}, 1},
        FirstFileRow{"a_file_without_disk_1",
                     [](const ScratchDirs& dirs, const std::string&) {
                       return dirs.PutImage(BuildImage(SampleDisk(2)), "first.d88");
                     },
                     CutTally{true, false, 0, 0, false, false, false}, 0}),
    [](const ::testing::TestParamInfo<FirstFileRow>& info) { return std::string(info.param.name); });
// clang-format on

// The entry routine, run twice in one process as the page's module runs
// it: a run whose file could not be written whole, then one whose file
// is.
TEST(CutOneFile, EntryRoutineStatusIsItsRunsOwn) {
  const ScratchDirs dirs;
  const std::string first_folder = dirs.work + "/first";
  const std::string second_folder = dirs.work + "/second";
  ASSERT_TRUE(MakeDirectory(first_folder));
  ASSERT_TRUE(MakeDirectory(second_folder));
  ASSERT_TRUE(MakeDirectory(first_folder + "/PROG"));
  std::string path = dirs.PutImage(BuildImage(SampleDisk(1)));
  char name[] = "d88cut";
  char* argv[] = {name, path.data(), nullptr};
  const auto run_in = [&argv](const std::string& folder) {
    const InDirectory in(folder);
    EXPECT_TRUE(in.entered()) << folder;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = RunD88Cut(2, argv);
    ::testing::internal::GetCapturedStdout();
    const std::string err = WithoutCarriageReturns(::testing::internal::GetCapturedStderr());
    return std::make_pair(status, err);
  };
  const auto failed = run_in(first_folder);
  EXPECT_EQ(failed.first, 1);
  EXPECT_EQ(failed.second, AsString(WriteFailedText("PROG")));
  const auto whole = run_in(second_folder);
  EXPECT_EQ(whole.first, 0);
  EXPECT_EQ(whole.second, "");
  g_disk.Close();
}

}  // namespace
