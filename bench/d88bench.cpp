// Runs d88cut and the floor program as whole processes on the sample set
// and on the costliest disk 1, and prints wall time, peak memory and the
// number of read and lseek system calls, each with its ratio to the floor.
#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/hostile_images.h"
#include "tests/process.h"
#include "tests/sample_set.h"

extern char** environ;

namespace {

struct Figures {
  double wall_ms = 0;
  long peak_kib = 0;
  long reads = -1;
  long lseeks = -1;
};

// Runs args in cwd with all output dropped; yields wall time and peak RSS.
// posix_spawn shares the parent's memory until exec, so the child's peak
// is its own program's, not a copy of the benchmark's.
bool RunOnce(const std::vector<std::string>& args, const std::string& cwd, double* wall_ms,
             long* peak_kib) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& arg : copy) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  const auto end = std::chrono::steady_clock::now();
  *wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
  *peak_kib = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long ReadHighWaterMark(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// The peak resident set of the program itself: the child is stopped by
// ptrace just before it exits, while its memory still stands, and its
// VmHWM read. (A plain rusage also counts the pre-exec copy of the
// benchmark's own memory.)
long PeakOfProgram(const std::vector<std::string>& args, const std::string& cwd) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& arg : copy) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  long peak = -1;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  while (waitpid(pid, &status, 0) == pid) {
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    int signal = 0;
    if (WIFSTOPPED(status) && (status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak = ReadHighWaterMark(pid);
    } else if (WIFSTOPPED(status)) {
      signal = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
  }
  return peak;
}

void ClearDir(const std::string& dir) {
  for (const std::string& name : ListDir(dir)) unlink((dir + "/" + name).c_str());
}

// read and lseek calls of one run under strace -c, or -1 without strace.
void CountSyscalls(const std::string& program, const std::string& image, const std::string& cwd,
                   Figures* figures) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) return;
  const std::string report = cwd + "/../strace.txt";
  double wall = 0;
  long peak = 0;
  ClearDir(cwd);
  if (!RunOnce({"strace", "-f", "-c", "-o", report, "-e", "trace=read,lseek", program, image},
               cwd, &wall, &peak)) {
    return;
  }
  std::ifstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    if (words.size() < 5) continue;
    const std::string& name = words.back();
    const long calls = std::atol(words[3].c_str());
    if (name == "read") figures->reads = calls;
    if (name == "lseek") figures->lseeks = calls;
  }
  if (figures->lseeks < 0) figures->lseeks = 0;
}

Figures Measure(const std::string& program, const std::string& image, const std::string& cwd,
                int runs) {
  Figures figures;
  std::vector<double> walls;
  for (int i = 0; i < runs; ++i) {
    ClearDir(cwd);
    double wall = 0;
    long peak = 0;
    if (!RunOnce({program, image}, cwd, &wall, &peak)) {
      std::fprintf(stderr, "%s failed on %s\n", program.c_str(), image.c_str());
      std::exit(1);
    }
    walls.push_back(wall);
  }
  ClearDir(cwd);
  figures.peak_kib = PeakOfProgram({program, image}, cwd);
  std::sort(walls.begin(), walls.end());
  figures.wall_ms = walls[walls.size() / 2];
  CountSyscalls(program, image, cwd, &figures);
  return figures;
}

std::string Ratio(double value, double floor) {
  if (floor <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", value / floor);
  return text;
}

void PrintRow(const char* name, const char* program, const Figures& f, const Figures& floor) {
  std::printf("%-14s %-8s %10.2f %7s %9ld %7s %8ld %9s %8ld %9s\n", name, program, f.wall_ms,
              Ratio(f.wall_ms, floor.wall_ms).c_str(), f.peak_kib,
              Ratio(static_cast<double>(f.peak_kib), static_cast<double>(floor.peak_kib)).c_str(),
              f.reads, Ratio(static_cast<double>(f.reads), static_cast<double>(floor.reads)).c_str(),
              f.lseeks, Ratio(static_cast<double>(f.lseeks), static_cast<double>(floor.lseeks)).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string dir = MakeTempDir();
  const std::string work = dir + "/work";
  if (dir.empty() || mkdir(work.c_str(), 0700) != 0) return 1;
  struct Case {
    const char* name;
    std::string path;
    Bytes bytes;
  };
  std::vector<Case> cases = {{"sample set", dir + "/sample.d88", BuildSampleSet()},
                             {"costly disk 1", dir + "/costly.d88", BuildCostlyDisk1()}};
  std::printf("wall: median of %d runs; peak: the program's VmHWM just before it exits;\n"
              "read and lseek calls counted by strace -c -f (-1: no strace)\n", runs);
  std::printf("%-14s %-8s %10s %7s %9s %7s %8s %9s %8s %9s\n", "case", "program", "wall ms",
              "ratio", "peak KiB", "ratio", "reads", "ratio", "lseeks", "ratio");
  for (Case& c : cases) {
    if (!WriteBytes(c.path, c.bytes)) return 1;
    const Figures floor = Measure(D88FLOOR_PATH, c.path, work, runs);
    const Figures tool = Measure(D88CUT_PATH, c.path, work, runs);
    std::printf("%-14s (%zu bytes)\n", c.name, c.bytes.size());
    std::fflush(stdout);
    PrintRow("", "d88cut", tool, floor);
    PrintRow("", "floor", floor, floor);
  }
  RemoveTree(dir);
  return 0;
}
