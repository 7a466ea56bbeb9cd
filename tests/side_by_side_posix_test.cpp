// Runs of d88cut side by side in one directory: each clears what killed
// runs left before it writes, while the others write there, and none may
// take another's file for one or make another fail. Four runs at once,
// round after round, on two versions of a disk 1; and a run that starts
// while another clears the directory. Built for POSIX systems, as a suite
// of its own (ctest label side_by_side): its rounds take some seconds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/builder/d88_builder.h"
#include "tests/builder/sample_set.h"
#include "tests/disk1_files.h"
#include "tests/runner/process.h"

extern char** environ;

namespace {

const std::string kTool = D88CUT_PATH;

// Disk 1 with every byte of the cut tracks changed: each name's file of it
// differs from the sample's.
BuiltImage OtherDisk1() {
  BuiltImage image = SampleDisk(1);
  for (auto& [t, track] : image.tracks) {
    if (t == 0) continue;
    for (BuiltSector& sector : track.sectors) {
      for (std::uint8_t& byte : sector.data) byte = static_cast<std::uint8_t>(byte ^ 0xA5);
    }
  }
  return image;
}

// d88cut started on image in cwd, standard output dropped and standard
// error into err_path; its process id, or -1. Without threads: the test
// starts every run itself, so that they run at once.
pid_t StartCut(const std::string& image, const std::string& cwd, const std::string& err_path) {
  std::vector<std::string> settings;
  std::vector<std::string> words = ProgramCommand(kTool, {image}, &settings);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// The exit status, or 128 plus the signal that ended it; -1 when it
// cannot be waited for.
int WaitForCut(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr int kRunsAtOnce = 4;
constexpr int kRounds = 200;

// Every run ends with status 0 and says nothing on standard error; after
// each round every name holds the whole file of one version or the other,
// and nothing else stands in the directory.
TEST(SideBySide, FourRunsAtOnceNeverFailAndLeaveEveryNameWhole) {
  const ScratchDirs dirs;
  const std::string first = dirs.PutImage(BuildImage(SampleDisk(1)), "first.d88");
  const std::string second = dirs.PutImage(BuildImage(OtherDisk1()), "second.d88");
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  const Files first_files = ExpectedFiles(SampleDisk(1));
  const Files second_files = ExpectedFiles(OtherDisk1());
  for (const auto& [name, bytes] : first_files) ASSERT_NE(bytes, second_files.at(name)) << name;

  int failed = 0;
  int torn = 0;
  int strays = 0;
  int missing = 0;
  std::string first_failure;
  for (int round = 0; round < kRounds; ++round) {
    pid_t runs[kRunsAtOnce];
    for (int i = 0; i < kRunsAtOnce; ++i) {
      const std::string err = dirs.inputs + "/err" + std::to_string(i);
      runs[i] = StartCut((round + i) % 2 == 0 ? first : second, dirs.work, err);
    }
    for (int i = 0; i < kRunsAtOnce; ++i) {
      const int status = WaitForCut(runs[i]);
      const Bytes err = ReadBytes(dirs.inputs + "/err" + std::to_string(i));
      if (status != 0 || !err.empty()) {
        failed += 1;
        if (first_failure.empty()) {
          first_failure = "round " + std::to_string(round) + ", status " + std::to_string(status) +
                          ": " + std::string(err.begin(), err.end());
        }
      }
    }
    const Files now = ReadDir(dirs.work);
    for (const auto& [name, bytes] : now) {
      const auto found = first_files.find(name);
      if (found == first_files.end()) {
        strays += 1;
      } else if (bytes != found->second && bytes != second_files.at(name)) {
        torn += 1;
      }
    }
    for (const auto& [name, bytes] : first_files) missing += now.count(name) == 0 ? 1 : 0;
  }
  EXPECT_EQ(failed, 0) << "runs failed of " << kRunsAtOnce * kRounds << "; the first, "
                       << first_failure;
  EXPECT_EQ(torn, 0) << "names neither version's whole file, over all rounds";
  EXPECT_EQ(strays, 0) << "entries other than the 36 names, over all rounds";
  EXPECT_EQ(missing, 0) << "names missing, over all rounds";
}

// A run that clears the directory holds it alone meanwhile: a run that
// starts then writes nothing there until it is done, and then all of it.
TEST(SideBySide, ARunWaitsWhileAnotherClearsTheDirectory) {
  const ScratchDirs dirs;
  const std::string image = dirs.PutImage(BuildImage(SampleDisk(1)));
  ASSERT_FALSE(image.empty());
  const int held = open(dirs.work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const pid_t run = StartCut(image, dirs.work, dirs.inputs + "/err");
  ASSERT_GT(run, 0);
  // However long it is given, it writes nothing while the lock is held.
  usleep(300 * 1000);
  const std::vector<std::string> meanwhile = ListDir(dirs.work);
  close(held);
  EXPECT_EQ(WaitForCut(run), 0);
  EXPECT_TRUE(meanwhile.empty()) << meanwhile.size() << " entries written meanwhile";
  EXPECT_EQ(ReadBytes(dirs.inputs + "/err"), Bytes());
  EXPECT_EQ(ReadDir(dirs.work), ExpectedFiles(SampleDisk(1)));
}

}  // namespace
