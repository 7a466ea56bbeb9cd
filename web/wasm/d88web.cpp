// The browser build's entry: runs the console tools' own entry routines on
// files of the in-memory file system. The page starts a fresh instance of
// the module for every run, so each call is one run of a tool as a process
// would make it, with its own globals; what the tool writes on standard
// output and standard error reaches the page as bytes, unchanged.
#include <unistd.h>

#include <cstdio>

#include "d88cut/d88cut.h"
#include "d88info/d88info.h"
#include "platform/platform.h"

namespace {

// Which entry routine a run calls.
constexpr int kToolCut = 0;
constexpr int kToolInfo = 1;

}  // namespace

extern "C" {

// Runs d88cut (tool 0) or d88info (tool 1) with argc and argv as main()
// would receive them, in work_dir as the current directory, and yields the
// exit status; -1 when work_dir or stdout_path cannot be used. A non-empty
// stdout_path sends standard output to that file: d88info's track lists run
// to megabytes, which the page reads back in one piece instead of byte by
// byte. Both streams are flushed before it returns, so the page has every
// byte.
int D88WebRun(int tool, const char* work_dir, const char* stdout_path,
              int argc, char** argv) {
  if (chdir(work_dir) != 0) return -1;
  if (stdout_path[0] != '\0' && std::freopen(stdout_path, "wb", stdout) == nullptr) {
    return -1;
  }
  int (*entry)(int, char**) =
      tool == kToolCut ? RunD88Cut : tool == kToolInfo ? RunD88Info : nullptr;
  if (entry == nullptr) return -1;
  const int status = platform::RunMain(argc, argv, entry);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

}  // extern "C"
