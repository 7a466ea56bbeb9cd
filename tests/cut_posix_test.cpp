// The cut through the built d88cut where POSIX alone has the matter: a
// symbolic link under a name and the mode the umask gives. Built for
// POSIX systems only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/builder/d88_builder.h"
#include "tests/builder/sample_set.h"
#include "tests/disk1_files.h"
#include "tests/disk1_fixture.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"

namespace {

const std::string kTool = D88CUT_PATH;

using CutPosixTest = Disk1InWorkTest;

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

}  // namespace
