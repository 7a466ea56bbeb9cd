// A test with disk 1 of the sample set in an inputs directory and an empty
// working directory to run the tool in.
#ifndef D88CUT_TESTS_DISK1_FIXTURE_H_
#define D88CUT_TESTS_DISK1_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>

#include "tests/builder/d88_builder.h"
#include "tests/builder/sample_set.h"
#include "tests/runner/process.h"

class Disk1InWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_path_ = dirs_.PutImage(BuildImage(SampleDisk(1)));
    ASSERT_FALSE(image_path_.empty());
  }
  const ScratchDirs dirs_;
  const std::string& inputs_ = dirs_.inputs;
  const std::string& work_ = dirs_.work;
  std::string image_path_;

  RunOptions InWork() const {
    RunOptions options;
    options.cwd = work_;
    return options;
  }
};

#endif  // D88CUT_TESTS_DISK1_FIXTURE_H_
