#include "tests/failing_mount.h"

#include <string>
#include <vector>

#include "tests/runner/process.h"

std::string RangesText(const std::vector<ByteRange>& ranges) {
  std::string text;
  for (const ByteRange& range : ranges) {
    if (!text.empty()) text += ",";
    text += std::to_string(range.start) + "-" + std::to_string(range.end);
  }
  return text;
}

std::vector<std::string> ShimSettings(const std::string& path, const ReadFaults& faults) {
  std::vector<std::string> settings = {
      "D88SHIM_READ_FILE=" + path, "D88SHIM_FAIL_READS=" + RangesText(faults.ranges),
      "D88SHIM_FAIL_FROM_READ=" + std::to_string(faults.from_read),
      std::string("D88SHIM_FAIL_WHOLE=") + (faults.whole ? "1" : "0")};
  if (faults.changes_after >= 0) {
    settings.push_back("D88SHIM_TOUCH_AFTER_READS=" + std::to_string(faults.changes_after));
  }
  return settings;
}

#if defined(_WIN32)

FailingMount::FailingMount(const std::string&, const ReadFaults&)
    : why("a FUSE file system is a POSIX matter") {}

FailingMount::~FailingMount() = default;

#else

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

namespace {

// Debian's python3-fusepy is for the system's own interpreter.
const char kPython[] = "/usr/bin/python3";
const char kScript[] = D88CUT_SOURCE_DIR "/tests/failing_fs.py";

bool Succeeds(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

bool Unmount(const std::string& dir) {
  return Succeeds("fusermount3 -u '" + dir + "'") || Succeeds("fusermount -u '" + dir + "'");
}

void Sleep(long milliseconds) {
  const struct timespec wait = {0, milliseconds * 1000000};
  nanosleep(&wait, nullptr);
}

// Whether dir is a file system of its own, no longer the folder it was
// made in: the mount has taken it.
bool Mounted(const std::string& dir, dev_t folder_device) {
  struct stat info;
  return stat(dir.c_str(), &info) == 0 && info.st_dev != folder_device;
}

}  // namespace

FailingMount::FailingMount(const std::string& source, const ReadFaults& faults) {
  if (access("/dev/fuse", R_OK | W_OK) != 0 || !Succeeds("command -v fusermount3") ||
      !Succeeds(std::string(kPython) + " -c 'import fusepy'")) {
    why =
        "no failing FUSE file system can be mounted here (needs /dev/fuse, fusermount3 and "
        "Debian's python3-fusepy)";
    return;
  }
  const std::string dir = MakeTempDir();
  struct stat folder;
  if (dir.empty() || stat(dir.c_str(), &folder) != 0) {
    why = "no folder to mount it on";
    return;
  }
  std::vector<std::string> words = {kPython, kScript, source, dir};
  for (const ByteRange& range : faults.ranges) {
    words.push_back("--fail");
    words.push_back(RangesText({range}));
  }
  if (faults.whole) words.push_back("--fail-whole");
  if (faults.from_read > 1) {
    words.push_back("--fail-from-read");
    words.push_back(std::to_string(faults.from_read));
  }
  if (faults.changes_after >= 0) {
    words.push_back("--stat-changes-after");
    words.push_back(std::to_string(faults.changes_after));
  }
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // What the file system says goes nowhere: a row says what it wants.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, kPython, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    RemoveTree(dir);
    why = "python3 could not be started";
    return;
  }
  child_ = pid;
  // Up to 10 s for the file system to come up; a child that ended has
  // given up.
  for (int tries = 0; tries < 500; ++tries) {
    if (Mounted(dir, folder.st_dev)) {
      mount = dir;
      return;
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      child_ = -1;
      break;
    }
    Sleep(20);
  }
  why = "the failing FUSE file system did not come up";
  if (child_ > 0) {
    kill(child_, SIGTERM);
    waitpid(child_, nullptr, 0);
    child_ = -1;
  }
  Unmount(dir);
  RemoveTree(dir);
}

FailingMount::~FailingMount() {
  if (!mount.empty()) Unmount(mount);
  if (child_ > 0) {
    // Unmounted, the file system ends by itself; one that does not is
    // ended.
    for (int tries = 0; tries < 250; ++tries) {
      if (waitpid(child_, nullptr, WNOHANG) == child_) {
        child_ = -1;
        break;
      }
      Sleep(20);
    }
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }
  // Only an empty folder is left once unmounted; one still mounted is
  // kept rather than emptied through the mount.
  if (!mount.empty()) rmdir(mount.c_str());
}

#endif
