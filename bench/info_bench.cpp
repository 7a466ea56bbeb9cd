// Runs d88info as a whole process in every view on the costliest files for
// it (builder/shared_walks.h, the costly disk 1, the sample set) and prints
// for each its output in bytes and per byte of the file, its peak memory
// and its wall time, in all and per byte of the file, against the goals:
// at most 128 bytes of output a byte of input and 1 MiB, at most 64 MiB
// of memory. "d88infobench [RUNS [D88INFO]]": the median of RUNS runs (3
// unless given), of another build of d88info where given.
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/builder/d88_builder.h"
#include "tests/builder/hostile_images.h"
#include "tests/builder/sample_set.h"
#include "tests/builder/shared_walks.h"
#include "tests/runner/process.h"

namespace {

constexpr long long kOutputPerByte = 128;
constexpr long long kOutputSlack = 1 << 20;
constexpr long kPeakGoalKib = 64 * 1024;

struct Run {
  double wall_ms = 0;
  long long out_bytes = 0;
  long peak_kib = -1;
  int status = -1;
};

// The value of the line that starts with key in /proc/PID/status.
long StatusValue(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  }
  return -1;
}

// One run of args with standard output counted through a pipe and
// standard error dropped; with peak, the child is stopped by ptrace just
// before it exits, while its memory still stands, and its VmHWM read (a
// plain rusage also counts the pre-exec copy of this program's memory).
Run RunCounted(std::vector<std::string> args, bool peak) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int pipe_ends[2];
  Run run;
  if (pipe(pipe_ends) != 0) return run;
  std::fflush(stdout);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(pipe_ends[1], 1);
    dup2(null, 2);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    if (peak) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipe_ends[1]);
  long long counted = 0;
  std::thread drain([&counted, &pipe_ends] {
    char buffer[1 << 16];
    for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) counted += got;
  });
  int status = 0;
  if (peak && waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
    ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  }
  while (waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    int signal = 0;
    if (WIFSTOPPED(status) && (status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      run.peak_kib = StatusValue(pid, "VmHWM:");
    } else if (WIFSTOPPED(status)) {
      signal = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
  }
  const auto end = std::chrono::steady_clock::now();
  drain.join();
  close(pipe_ends[0]);
  run.wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
  run.out_bytes = counted;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The median wall time of runs runs, and the output and peak of one more.
Run Measure(const std::vector<std::string>& args, int runs) {
  std::vector<double> walls;
  for (int i = 0; i < runs; ++i) walls.push_back(RunCounted(args, false).wall_ms);
  Run run = RunCounted(args, true);
  std::sort(walls.begin(), walls.end());
  run.wall_ms = walls[walls.size() / 2];
  return run;
}

struct Costly {
  const char* name;
  Bytes bytes;
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string program = argc > 2 ? argv[2] : D88INFO_PATH;
  const std::string dir = MakeTempDir();
  if (dir.empty()) return 1;
  const Costly files[] = {
      {"sample set", BuildSampleSet()},
      {"costly disk 1", BuildCostlyDisk1()},
      {"one block from every track", BuildOneBlockFromEveryTrack(1)},
      {"one block from every image", BuildOneBlockFromEveryTrack(64)},
      {"staggered starts (64)", BuildStaggeredStarts(64)},
      {"many starts into one block", BuildManyStartsIntoOneBlock()},
      {"costly disk 1 fronts (32)", BuildCostlyDisk1Fronts()},
      {"a record at every byte", BuildRecordAtEveryByte()},
      {"overlapping images (64)", BuildOverlappingImages()},
  };
  const std::vector<std::vector<std::string>> views = {
      {}, {"--map"}, {"--tracks"}, {"--tracks", "--map"}, {"--json"}, {"--json", "--tracks"}};
  std::printf(
      "%s, every view of each file: its output, in bytes and per byte of the\n"
      "file; its peak memory (VmHWM just before it exits); its wall time (median\n"
      "of %d runs), in all and per byte of the file. Goals: output <= %lld bytes\n"
      "a byte + 1 MiB, peak <= %ld KiB.\n\n",
      program.c_str(), runs, kOutputPerByte, kPeakGoalKib);
  std::printf("%-28s %9s %-15s %13s %9s %9s %9s %9s %6s %s\n", "file", "bytes", "view", "output",
              "out/byte", "peak KiB", "wall ms", "ns/byte", "status", "goals");
  bool all_met = true;
  for (const Costly& file : files) {
    const std::string path = dir + "/file.d88";
    if (!WriteBytes(path, file.bytes)) return 1;
    const long long size = static_cast<long long>(file.bytes.size());
    for (const std::vector<std::string>& view : views) {
      std::vector<std::string> args = {program};
      args.insert(args.end(), view.begin(), view.end());
      args.push_back(path);
      const Run run = Measure(args, runs);
      std::string shown = "text";
      if (!view.empty()) {
        shown.clear();
        for (const std::string& option : view) shown += (shown.empty() ? "" : " ") + option;
      }
      const bool small = run.out_bytes <= kOutputPerByte * size + kOutputSlack;
      const bool light = run.peak_kib >= 0 && run.peak_kib <= kPeakGoalKib;
      all_met = all_met && small && light;
      std::printf("%-28s %9lld %-15s %13lld %9.2f %9ld %9.1f %9.1f %6d %s\n", file.name, size,
                  shown.c_str(), run.out_bytes, static_cast<double>(run.out_bytes) / size,
                  run.peak_kib, run.wall_ms, run.wall_ms * 1e6 / static_cast<double>(size),
                  run.status,
                  small && light ? "met"
                  : small        ? "peak MISSED"
                  : light        ? "output MISSED"
                                 : "output and peak MISSED");
      std::fflush(stdout);
    }
  }
  RemoveTree(dir);
  std::printf("\n%s\n", all_met ? "all goals met" : "some goal MISSED");
  return 0;
}
