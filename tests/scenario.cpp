/*
 * Runs one table row as an end-to-end check of a built program. Chained setters fill a Scenario,
 * and those that need POSIX facilities end in PosixOnly(), so such a row marks itself. RunScenario
 * then makes two fresh folders, has SetUpWorld fill them, turns the row into arguments, limits and
 * environment, runs the program, and compares streams, status, image and folder with the row. The
 * placeholders tie the two halves together: the path put into the arguments is the one put into
 * the expected texts.
 */
#include "tests/scenario.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/expected_text.h"
#include "tests/failing_mount.h"
#include "tests/runner/process.h"

const char kImageArg[] = "@IMAGE";
const char kToolArg[] = "@TOOL";

Scenario& Scenario::Args(std::vector<std::string> value) {
  args = std::move(value);
  return *this;
}

// The flag is kept apart from the bytes so that an empty image is still written as a file of zero
// bytes, while a row that never calls this has no input file at all.
Scenario& Scenario::Image(Bytes value) {
  has_image = true;
  image = std::move(value);
  return *this;
}

Scenario& Scenario::ImageInWork(std::string file_name, Bytes value) {
  image_in_work = true;
  image_name = std::move(file_name);
  return Image(std::move(value));
}

// Leaves has_image alone: SetUpWorld tests for the FIFO first, so an image set as well is not
// written.
Scenario& Scenario::ImageIsFifo() {
  image_is_fifo = true;
  return PosixOnly();
}

Scenario& Scenario::Before(Files value) {
  before = std::move(value);
  return *this;
}

Scenario& Scenario::HardLinkToImage(std::string link_name) {
  hard_links.push_back(std::move(link_name));
  return *this;
}

Scenario& Scenario::SymlinkToImage(std::string link_name) {
  symlinks.push_back(std::move(link_name));
  return PosixOnly();
}

Scenario& Scenario::Status(int value) {
  status = value;
  return *this;
}

Scenario& Scenario::Out(Bytes value) {
  out = std::move(value);
  return *this;
}

Scenario& Scenario::Err(Bytes value) {
  err = std::move(value);
  return *this;
}

// The flag tells an empty expectation from none: After({}) demands an empty folder, whereas a row
// without After leaves the folder unchecked.
Scenario& Scenario::After(Files value) {
  check_after = true;
  after = std::move(value);
  return *this;
}

Scenario& Scenario::WritesNothing() { return After({}); }

Scenario& Scenario::FileSizeLimit(long bytes) {
  file_size_limit = bytes;
  return PosixOnly();
}

Scenario& Scenario::OpenFilesLimit(long count) {
  open_files_limit = count;
  return PosixOnly();
}

Scenario& Scenario::Preload(std::string library, std::vector<std::string> settings) {
  preload = std::move(library);
  preload_settings = std::move(settings);
  return PosixOnly();
}

Scenario& Scenario::PosixOnly() {
  posix_only = true;
  return *this;
}

Scenario& Scenario::ReadsFailOver(std::vector<ByteRange> ranges) {
  read_faults.ranges = std::move(ranges);
  return PosixOnly();
}

Scenario& Scenario::ReadsFailWhole() {
  read_faults.whole = true;
  return PosixOnly();
}

Scenario& Scenario::ReadsFailFrom(int read) {
  read_faults.from_read = read;
  return PosixOnly();
}

Scenario& Scenario::ChangesAfterReads(int reads) {
  read_faults.changes_after = reads;
  return PosixOnly();
}

Scenario& Scenario::ThroughFuse() {
  through_fuse = true;
  return PosixOnly();
}

// GoogleTest finds this by argument-dependent lookup and prints a row by its name instead of
// dumping the object's bytes.
void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

namespace {

Bytes WithPaths(const Bytes& expected, const std::string& program, const std::string& image) {
  const std::string text(expected.begin(), expected.end());
  return ToBytes(ReplaceAll(ReplaceAll(text, kToolArg, program), kImageArg, image));
}

// The read shim's settings for the scenario's input at image_path.
void PreloadReadShim(const Scenario& scenario, const std::string& image_path, RunOptions* options) {
  const std::string shim = D88CUT_READ_FAULT_SHIM;
  // LD_PRELOAD is one variable, so both libraries must share its value, the scenario's own first:
  // "a.so" and a shim "b.so" give "a.so:b.so".
  const std::string preload = scenario.preload.empty() ? shim : scenario.preload + ":" + shim;
  options->environment.push_back("LD_PRELOAD=" + preload);
  for (const std::string& setting : ShimSettings(image_path, scenario.read_faults)) {
    options->environment.push_back(setting);
  }
}

// Puts the image and everything else the scenario asks for in place;
// yields the image's path.
std::string SetUpWorld(const Scenario& scenario, const ScratchDirs& dirs) {
  // The path is returned even when nothing is created there, which is how a row gives the program
  // an input that does not exist.
  const std::string image_dir = scenario.image_in_work ? dirs.work : dirs.inputs;
  const std::string image_path = image_dir + "/" + scenario.image_name;
  if (scenario.image_is_fifo) {
    EXPECT_TRUE(MakeFifo(image_path));
  } else if (scenario.has_image) {
    EXPECT_TRUE(WriteBytes(image_path, scenario.image));
  }
  for (const auto& [name, bytes] : scenario.before) {
    EXPECT_TRUE(WriteBytes(dirs.work + "/" + name, bytes)) << name;
  }
  // Links come after the image because a hard link can be made only to a file that exists.
  for (const std::string& name : scenario.hard_links) {
    EXPECT_TRUE(MakeHardLink(image_path, dirs.work + "/" + name)) << name;
  }
  for (const std::string& name : scenario.symlinks) {
    EXPECT_TRUE(MakeSymlink(image_path, dirs.work + "/" + name)) << name;
  }
  return image_path;
}

}  // namespace

void RunScenario(const std::string& program, const Scenario& scenario) {
  if (scenario.posix_only && !RunsOnPosix()) GTEST_SKIP() << "a POSIX matter";
  const ScratchDirs dirs;
  ASSERT_FALSE(dirs.inputs.empty());
  ASSERT_FALSE(dirs.work.empty());
  const std::string image_path = SetUpWorld(scenario, dirs);
  // The EXPECTs in SetUpWorld record a failure without stopping, so the run is given up here
  // rather than made in a half-built world.
  if (::testing::Test::HasFailure()) return;
  // The input as the program is given it: through the FUSE view of its
  // folder, which goes before the folders do.
  std::string given_path = image_path;
  std::unique_ptr<FailingMount> fuse;
  if (scenario.through_fuse) {
    ASSERT_FALSE(scenario.image_in_work) << "the FUSE view is of the inputs' folder";
    fuse = std::make_unique<FailingMount>(dirs.inputs, scenario.read_faults);
    if (fuse->mount.empty()) GTEST_SKIP() << fuse->why;
    given_path = fuse->mount + "/" + scenario.image_name;
  }

  std::vector<std::string> args;
  for (const std::string& arg : scenario.args) {
    // An argument is replaced only when it is the placeholder as a whole; "x@IMAGE" would reach
    // the program unchanged.
    args.push_back(arg == kImageArg ? given_path : arg);
  }
  RunOptions options;
  options.cwd = dirs.work;
  options.file_size_limit = scenario.file_size_limit;
  options.open_files_limit = scenario.open_files_limit;
  // Read faults come from the shim or from the FUSE view, never both.
  const bool read_shim = scenario.read_faults.any() && !scenario.through_fuse;
  if (read_shim) PreloadReadShim(scenario, image_path, &options);
  if (!scenario.preload.empty() || read_shim) {
    // With the shim in use, PreloadReadShim has already set LD_PRELOAD, the scenario's library
    // included.
    if (!read_shim) options.environment.push_back("LD_PRELOAD=" + scenario.preload);
    // A sanitized program would otherwise refuse a library loaded first.
    options.environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
    for (const std::string& setting : scenario.preload_settings) {
      options.environment.push_back(setting);
    }
  }

  const RunResult result = RunProgram(program, args, options);

  EXPECT_EQ(result.status, scenario.status);
  EXPECT_EQ(result.out, ConsoleText(WithPaths(scenario.out, program, given_path)));
  EXPECT_EQ(result.err, ConsoleText(WithPaths(scenario.err, program, given_path)));
  // Read at its real path, not through the FUSE view with its faults. A FIFO is left out, having
  // no stored bytes to compare.
  if (scenario.has_image && !scenario.image_is_fifo) {
    EXPECT_TRUE(ReadBytes(image_path) == scenario.image) << "the input image was changed";
  }
  if (!scenario.check_after) return;
  const Files actual = ReadDir(dirs.work);
  Files expected = scenario.after;
  // An image in the working folder is expected there unchanged unless After names it itself. So
  // ImageInWork("PROG", ...) with WritesNothing() expects exactly PROG. Files from Before get no
  // such entry and must be listed in After.
  if (scenario.image_in_work && expected.count(scenario.image_name) == 0) {
    expected[scenario.image_name] = scenario.image;
  }
  // Two passes report every difference at once: with A and B expected but B and C present, this
  // one reports A as missing and the next reports C as extra.
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) {
      ADD_FAILURE() << name << " is missing";
    } else if (found->second != bytes) {
      ADD_FAILURE() << name << " holds " << found->second.size() << " other bytes, " << bytes.size()
                    << " expected";
    }
  }
  for (const auto& [name, bytes] : actual) {
    if (expected.count(name) == 0) ADD_FAILURE() << name << " should not be there";
  }
}
