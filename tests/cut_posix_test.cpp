// The cut through the built d88cut where POSIX alone has the matter: a
// symbolic link under a name and the mode the umask gives; and, called in
// this process, a run whose standard output is a full disk. Built for
// POSIX systems only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "d88cut/d88cut.h"
#include "d88cut/shared_state.h"
#include "d88info/d88info.h"
#include "tests/builder/d88_builder.h"
#include "tests/builder/sample_set.h"
#include "tests/disk1_files.h"
#include "tests/disk1_fixture.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"

namespace {

const std::string kTool = D88CUT_PATH;

using CutPosixTest = Disk1InWorkTest;

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(CutPosixTest, SymlinkIsReplacedAndModeFollowsTheUmask) {
  const std::string target = inputs_ + "/target";
  ASSERT_TRUE(WriteBytes(target, kOldProg));
  ASSERT_EQ(symlink(target.c_str(), (work_ + "/MUS00").c_str()), 0);
  const mode_t old_mask = umask(027);
  const RunResult result = RunProgram(kTool, {image_path_}, InWork());
  umask(old_mask);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadBytes(target), kOldProg);
  struct stat info;
  ASSERT_EQ(lstat((work_ + "/MUS00").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadDir(work_), ExpectedFiles(SampleDisk(1)));
}

// Runs routine with standard output on /dev/full, a disk with no room
// left; yields what it yields, or -1 where /dev/full cannot be opened.
template <typename Routine>
int WithStdoutFull(Routine routine) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) return -1;
  std::fflush(stdout);
  const int saved = dup(1);
  dup2(full, 1);
  close(full);
  const int result = routine();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  return result;
}

// A run whose messages standard output could not take fails, and that
// alone: the next run in the process, whose messages it takes, has
// status 0. So for both tools' entry routines, as the page's module and
// the fuzz targets call them one run after another.
TEST(LostOutputInProcess, FailsTheRunThatLostItAndNoOther) {
  const ScratchDirs dirs;
  const std::string first = dirs.work + "/first";
  const std::string second = dirs.work + "/second";
  ASSERT_TRUE(MakeDirectory(first));
  ASSERT_TRUE(MakeDirectory(second));
  std::string path = dirs.PutImage(BuildImage(SampleDisk(1)));
  char cut_name[] = "d88cut";
  char* cut_argv[] = {cut_name, path.data(), nullptr};
  CutTally lost{};
  const int lost_status = WithStdoutFull([&] {
    const InDirectory in(first);
    lost = CutD88File(path.c_str());
    return CutStatus(lost);
  });
  if (lost_status < 0) GTEST_SKIP() << "no /dev/full here";
  EXPECT_TRUE(lost.output_lost);
  EXPECT_EQ(lost.written, 36);
  EXPECT_EQ(lost_status, 1);
  {
    const InDirectory in(second);
    ::testing::internal::CaptureStdout();
    const int status = RunD88Cut(2, cut_argv);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), AsText(Disk1Block(AllNames())));
    EXPECT_EQ(status, 0);
  }
  g_disk.Close();

  char info_name[] = "d88info";
  char* info_argv[] = {info_name, path.data(), nullptr};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(WithStdoutFull([&] { return RunD88Info(2, info_argv); }), kInfoFileFailed);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "d88info: standard output: No space left on device\n");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RunD88Info(2, info_argv), kInfoAllShown);
  EXPECT_EQ(::testing::internal::GetCapturedStdout().rfind("file " + path + ": ", 0), 0u);
}

}  // namespace
