// Runs d88cut and the floor program (bench/floor.cpp) as whole processes on
// the same images, one after the other in one run, and prints for each the
// ratios to the floor first (wall time, system calls), then peak memory and
// the absolute figures, and whether the goals of the three main workloads
// are met. Then d88info over many files in one invocation against d88cut
// run once per file; then SIGKILL at random moments of second runs, and
// what each kill left. "d88bench --kills [COUNT [PROGRAM]]" runs the
// last part alone, on PROGRAM where given (another build of d88cut).
#include <fcntl.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/builder/d88_builder.h"
#include "tests/builder/hostile_images.h"
#include "tests/builder/sample_set.h"
#include "tests/runner/process.h"

extern char** environ;

namespace {

using Args = std::vector<std::string>;

constexpr long kPeakGoalKib = 8 * 1024;
constexpr int kManyFiles = 1000;
constexpr int kKills = 200;

struct Figures {
  double wall_ms = 0;
  long peak_kib = -1;
  // The bytes the process read by system calls (rchar), the loader's
  // reading of its libraries included.
  long long bytes_read = -1;
  // All system calls of the process, and those that read the file or move
  // its position; -1 without strace.
  long calls = -1;
  long reads = -1;
  long lseeks = -1;
};

std::vector<char*> ArgvOf(Args* args) {
  std::vector<char*> argv;
  for (std::string& arg : *args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return argv;
}

// Starts args in cwd with all output dropped; -1 when it cannot be.
pid_t Start(const Args& args, const std::string& cwd) {
  Args copy = args;
  std::vector<char*> argv = ArgvOf(&copy);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Runs args in cwd with all output dropped; yields the wall time and
// whether the program ended with status 0.
bool RunOnce(const Args& args, const std::string& cwd, double* wall_ms) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Start(args, cwd);
  if (pid < 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  const auto end = std::chrono::steady_clock::now();
  *wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The value of the line that starts with key in /proc/PID/file.
long long ProcValue(pid_t pid, const char* file, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + key.size());
  }
  return -1;
}

// The peak resident set of the program itself and the bytes it read: the
// child is stopped by ptrace just before it exits, while its memory still
// stands, and its VmHWM and rchar read. (A plain rusage also counts the
// pre-exec copy of the benchmark's own memory.)
long PeakOfProgram(const Args& args, const std::string& cwd, long long* bytes_read = nullptr) {
  Args copy = args;
  std::vector<char*> argv = ArgvOf(&copy);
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
      peak = ProcValue(pid, "status", "VmHWM:");
      if (bytes_read != nullptr) *bytes_read = ProcValue(pid, "io", "rchar:");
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

bool HaveStrace() { return std::system("command -v strace >/dev/null 2>&1") == 0; }

// Before each run, the working directory is emptied; for a second run it
// then gets the files of a first one, which the measured run replaces.
void PrepareDir(const Args& args, const std::string& cwd, bool second_run) {
  ClearDir(cwd);
  double wall = 0;
  if (second_run && !RunOnce(args, cwd, &wall)) {
    std::fprintf(stderr, "%s failed\n", args[0].c_str());
    std::exit(1);
  }
}

// The system calls of one run under strace -c -f: all of them, those that
// read (read, pread64) and lseek.
void CountSyscalls(const Args& args, const std::string& cwd, Figures* figures,
                   bool second_run = false) {
  if (!HaveStrace()) return;
  const std::string report = cwd + "/../strace.txt";
  Args traced = {"strace", "-f", "-c", "-o", report};
  traced.insert(traced.end(), args.begin(), args.end());
  double wall = 0;
  PrepareDir(args, cwd, second_run);
  if (!RunOnce(traced, cwd, &wall)) return;
  std::ifstream in(report);
  std::string line;
  figures->reads = 0;
  figures->lseeks = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    if (words.size() < 5) continue;
    const std::string& name = words.back();
    const long calls = std::atol(words[3].c_str());
    if (name == "read" || name == "pread64") figures->reads += calls;
    if (name == "lseek") figures->lseeks += calls;
    if (name == "total") figures->calls = calls;
  }
  unlink(report.c_str());
}

// The median wall time of runs runs, the peak, the bytes read and the
// system calls.
Figures Measure(const Args& args, const std::string& cwd, int runs, bool second_run = false) {
  Figures figures;
  std::vector<double> walls;
  for (int i = 0; i < runs; ++i) {
    PrepareDir(args, cwd, second_run);
    double wall = 0;
    if (!RunOnce(args, cwd, &wall)) {
      std::fprintf(stderr, "%s failed\n", args[0].c_str());
      std::exit(1);
    }
    walls.push_back(wall);
  }
  PrepareDir(args, cwd, second_run);
  figures.peak_kib = PeakOfProgram(args, cwd, &figures.bytes_read);
  std::sort(walls.begin(), walls.end());
  figures.wall_ms = walls[walls.size() / 2];
  CountSyscalls(args, cwd, &figures, second_run);
  ClearDir(cwd);
  return figures;
}

double RatioOf(double value, double floor) { return floor > 0 && value >= 0 ? value / floor : -1; }

std::string Ratio(double ratio) {
  if (ratio < 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", ratio);
  return text;
}

void PrintHeader() {
  std::printf("%-34s %-9s %7s %7s %9s %10s %8s %8s %6s %11s\n", "workload", "program", "time",
              "calls", "peak KiB", "wall ms", "calls", "reads", "lseeks", "bytes read");
}

void PrintRow(const std::string& name, const char* program, const Figures& f, const Figures& base) {
  std::printf("%-34s %-9s %7s %7s %9ld %10.2f %8ld %8ld %6ld %11lld\n", name.c_str(), program,
              Ratio(RatioOf(f.wall_ms, base.wall_ms)).c_str(),
              Ratio(RatioOf(static_cast<double>(f.calls), static_cast<double>(base.calls))).c_str(),
              f.peak_kib, f.wall_ms, f.calls, f.reads, f.lseeks, f.bytes_read);
}

// What a workload is held to: the ratios of time and calls to the floor,
// or, where calls would say little (one read per record walked), the
// share of the file read.
struct Goal {
  double time;
  double calls;
  double share_read;
};

// A goal line under a workload: met or missed, with the figures.
bool PrintGoal(const Goal& goal, const Figures& tool, const Figures& floor, long long file_size) {
  const double time = RatioOf(tool.wall_ms, floor.wall_ms);
  const bool small = tool.peak_kib >= 0 && tool.peak_kib <= kPeakGoalKib;
  if (goal.share_read > 0) {
    const double share = static_cast<double>(tool.bytes_read) / static_cast<double>(file_size);
    const bool met =
        time >= 0 && time <= goal.time && tool.bytes_read >= 0 && share <= goal.share_read && small;
    std::printf(
        "%-34s goal: time <= %.2fx, bytes read <= %.1f%% of the file (%.2f%%), "
        "peak <= %ld KiB: %s\n",
        "", goal.time, goal.share_read * 100, share * 100, kPeakGoalKib, met ? "met" : "MISSED");
    return met;
  }
  const double calls = RatioOf(static_cast<double>(tool.calls), static_cast<double>(floor.calls));
  const bool met = time >= 0 && time <= goal.time && calls >= 0 && calls <= goal.calls && small;
  std::printf("%-34s goal: time <= %.2fx, calls <= %.2fx, peak <= %ld KiB: %s\n", "", goal.time,
              goal.calls, kPeakGoalKib, met ? "met" : "MISSED");
  return met;
}

std::string WithBytes(const char* name, long long bytes) {
  char text[96];
  std::snprintf(text, sizeof text, "%s (%.1f MB)", name, static_cast<double>(bytes) / 1e6);
  return text;
}

// The bulky disk 1: the identification track, then one block that every
// cut track names, filler records of 65,535 data bytes in front of the 176
// sought sectors. Written piece by piece, so that the benchmark never
// holds the file.
bool WriteBulkyDisk1(const std::string& path, std::int32_t fillers, long long* size) {
  const Bytes filler = FillerRecord(65535);
  const std::uint64_t filler_bytes = static_cast<std::uint64_t>(fillers) * filler.size();
  const SharedBlockDisk1 disk = BuildSharedBlockDisk1(filler_bytes);
  *size = static_cast<long long>(disk.bytes.size() + filler_bytes);

  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool ok = std::fwrite(disk.bytes.data(), 1, disk.block_at, out) == disk.block_at;
  for (std::int32_t i = 0; ok && i < fillers; ++i) {
    ok = std::fwrite(filler.data(), 1, filler.size(), out) == filler.size();
  }
  const std::size_t rest = disk.bytes.size() - disk.block_at;
  ok = ok && std::fwrite(disk.bytes.data() + disk.block_at, 1, rest, out) == rest;
  return std::fclose(out) == 0 && ok;
}

struct Workload {
  std::string name;
  std::string path;
  long long size;
  bool has_goal;
  Goal goal;
  // Run over the files a first run left, which it replaces.
  bool second_run;
};

// --- SIGKILL over second runs ---------------------------------------------

using Files = std::map<std::string, Bytes>;

Files ReadFiles(const std::string& dir) {
  Files files;
  for (const std::string& name : ListDir(dir)) files[name] = ReadBytes(dir + "/" + name);
  return files;
}

// What a name holds before the run: bytes that no cut is.
Bytes OldBytes(const std::string& name) { return ToBytes("old " + name); }

// The cut's names, each holding its old bytes.
void PutOldFiles(const std::string& dir, const Files& cut) {
  ClearDir(dir);
  for (const auto& [name, bytes] : cut) WriteBytes(dir + "/" + name, OldBytes(name));
}

struct KillFigures {
  int kills = 0;
  // Runs that ended before their kill came, and were started again.
  int finished_first = 0;
  // Kills after which a temporary file stood beside the names, and those
  // after which more than one did.
  int strays = 0;
  int many_strays = 0;
  // Kills after which a name held neither its old bytes nor the whole cut.
  int torn = 0;
  // Kills after which one more whole run left exactly the cut's files.
  int clean_after = 0;
  double run_ms = 0;
};

// kills SIGKILLs, each at a moment drawn evenly from the time a second run
// takes (the median of unkilled ones, from its start), each run over the
// 36 names holding old bytes; after each, what stands in the directory,
// then one more whole run and what stands after it.
KillFigures MeasureKills(const std::string& program, const std::string& image,
                         const std::string& work, int kills) {
  KillFigures figures;
  // Sleeps end when asked, not up to 50 us later.
  prctl(PR_SET_TIMERSLACK, 1);
  ClearDir(work);
  double wall = 0;
  if (!RunOnce({program, image}, work, &wall)) return figures;
  const Files cut = ReadFiles(work);
  std::vector<double> walls;
  for (int i = 0; i < 21; ++i) {
    PutOldFiles(work, cut);
    if (RunOnce({program, image}, work, &wall)) walls.push_back(wall);
  }
  if (walls.empty()) return figures;
  std::sort(walls.begin(), walls.end());
  figures.run_ms = walls[walls.size() / 2];
  // A fixed seed: the same moments each time the benchmark runs.
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<double> moment(0, figures.run_ms);
  while (figures.kills < kills) {
    PutOldFiles(work, cut);
    struct timespec due;
    clock_gettime(CLOCK_MONOTONIC, &due);
    const long long at = due.tv_nsec + static_cast<long long>(moment(random) * 1e6);
    due.tv_sec += static_cast<time_t>(at / 1000000000);
    due.tv_nsec = static_cast<long>(at % 1000000000);
    const pid_t pid = Start({program, image}, work);
    if (pid < 0) break;
    // Asleep, not waiting busily, which could keep the program from the
    // processor they might share.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      figures.finished_first += 1;
      continue;
    }
    figures.kills += 1;
    int strays = 0;
    bool torn = false;
    for (const auto& [name, bytes] : ReadFiles(work)) {
      const auto found = cut.find(name);
      if (found == cut.end()) {
        strays += 1;
      } else if (bytes != found->second && bytes != OldBytes(name)) {
        torn = true;
      }
    }
    figures.strays += strays > 0 ? 1 : 0;
    figures.many_strays += strays > 1 ? 1 : 0;
    figures.torn += torn ? 1 : 0;
    if (RunOnce({program, image}, work, &wall) && ReadFiles(work) == cut) figures.clean_after += 1;
  }
  ClearDir(work);
  return figures;
}

bool PrintKills(const KillFigures& f, int wanted) {
  const double share = f.kills > 0 ? static_cast<double>(f.strays) / f.kills : 1;
  const bool met =
      f.kills == wanted && f.many_strays == 0 && f.torn == 0 && f.clean_after == f.kills;
  std::printf(
      "SIGKILL at a random moment of a second run (36 names holding old bytes;\n"
      "moments drawn evenly over the %.2f ms such a run takes):\n",
      f.run_ms);
  std::printf("  kills                                 %6d (%d more runs ended first)\n", f.kills,
              f.finished_first);
  std::printf("  left a temporary file                 %6d (%.1f%%)\n", f.strays, share * 100);
  std::printf("  left more than one                    %6d\n", f.many_strays);
  std::printf("  left a name neither old nor whole     %6d\n", f.torn);
  std::printf("  one more run left the 36 names alone  %6d of %d\n", f.clean_after, f.kills);
  std::printf(
      "  goal: at most one temporary file per kill, no name torn, the 36 names alone "
      "after the next run: %s\n",
      met ? "met" : "MISSED");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  const bool kills_alone = argc > 1 && std::strcmp(argv[1], "--kills") == 0;
  const int runs = argc > 1 && !kills_alone ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string dir = MakeTempDir();
  const std::string work = dir + "/work";
  if (dir.empty() || mkdir(work.c_str(), 0700) != 0) return 1;
  if (kills_alone) {
    const int kills = argc > 2 ? std::max(1, std::atoi(argv[2])) : kKills;
    const std::string program = argc > 3 ? argv[3] : D88CUT_PATH;
    const bool written = WriteBytes(dir + "/sample.d88", BuildSampleSet());
    const bool met =
        written && PrintKills(MeasureKills(program, dir + "/sample.d88", work, kills), kills);
    RemoveTree(dir);
    return met ? 0 : 1;
  }

  std::vector<Workload> workloads;
  const Bytes sample = BuildSampleSet();
  const Bytes costly = BuildCostlyDisk1();
  if (!WriteBytes(dir + "/sample.d88", sample) || !WriteBytes(dir + "/costly.d88", costly)) {
    return 1;
  }
  const long long sample_size = static_cast<long long>(sample.size());
  const long long costly_size = static_cast<long long>(costly.size());
  // clang-format off
  workloads.push_back({WithBytes("sample set", sample_size), dir + "/sample.d88", sample_size,
                       true, {1.10, 1.25, 0}, false});
  workloads.push_back({"sample set, over a first run's files", dir + "/sample.d88", sample_size,
                       false, {}, true});
  workloads.push_back({WithBytes("costly disk 1", costly_size), dir + "/costly.d88", costly_size,
                       true, {2.0, 1.25, 0}, false});
  // clang-format on
  for (std::int32_t fillers : {500, 4000}) {
    const std::string path = dir + "/bulky" + std::to_string(fillers) + ".d88";
    long long size = 0;
    if (!WriteBulkyDisk1(path, fillers, &size)) return 1;
    workloads.push_back(
        {WithBytes("bulky disk 1", size), path, size, fillers == 500, {2.0, 0, 0.01}, false});
  }

  std::printf(
      "time and calls: ratios to the floor; wall: median of %d runs; peak: the\n"
      "program's VmHWM just before it exits; calls: all system calls of a run, by\n"
      "strace -c -f (-1: no strace); reads: read and pread64 among them; bytes\n"
      "read: rchar, the loader's reading of the libraries included\n\n",
      runs);
  PrintHeader();
  bool all_met = true;
  for (const Workload& w : workloads) {
    const Figures floor = Measure({D88FLOOR_PATH, w.path}, work, runs, w.second_run);
    const Figures tool = Measure({D88CUT_PATH, w.path}, work, runs, w.second_run);
    PrintRow(w.name, "d88cut", tool, floor);
    PrintRow("", "floor", floor, floor);
    if (w.has_goal) {
      all_met = PrintGoal(w.goal, tool, floor, w.size) && all_met;
    } else {
      const bool small = tool.peak_kib >= 0 && tool.peak_kib <= kPeakGoalKib;
      std::printf("%-34s peak <= %ld KiB: %s\n", "", kPeakGoalKib, small ? "met" : "MISSED");
      all_met = small && all_met;
    }
    std::fflush(stdout);
  }

  // What forcing every file and the directory to the disk would cost: the
  // floor with fsync against the floor without, on the sample set, in the
  // benchmark's own directory (its file system decides the cost).
  std::printf("\n");
  {
    const Figures plain = Measure({D88FLOOR_PATH, dir + "/sample.d88"}, work, runs);
    const Figures synced = Measure({D88FLOOR_PATH, "--sync", dir + "/sample.d88"}, work, runs);
    PrintRow("sample set, every file fsync'd", "floor", synced, plain);
    PrintRow("", "floor", plain, plain);
  }

  // d88info over many files of the sample set's size in one invocation,
  // against d88cut once per file. The names are hard links to one file.
  std::printf("\n");
  Args info = {D88INFO_PATH};
  for (int i = 0; i < kManyFiles; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/many%04d.d88", i);
    if (link((dir + "/sample.d88").c_str(), (dir + name).c_str()) != 0) return 1;
    info.push_back(dir + name);
  }
  const std::string many = "d88info, " + std::to_string(kManyFiles) + " files";
  double wall = 0;
  const int info_runs = std::min(runs, 3);
  const Figures listing = Measure(info, work, info_runs);
  Figures cut;
  std::vector<double> passes;
  for (int pass = 0; pass < info_runs; ++pass) {
    double total = 0;
    for (int i = 0; i < kManyFiles; ++i) {
      ClearDir(work);
      if (!RunOnce({D88CUT_PATH, info[static_cast<std::size_t>(i) + 1]}, work, &wall)) return 1;
      total += wall;
    }
    passes.push_back(total);
  }
  std::sort(passes.begin(), passes.end());
  cut.wall_ms = passes[passes.size() / 2];
  cut.peak_kib = PeakOfProgram({D88CUT_PATH, info[1]}, work);
  // Every run of d88cut over these files is the same run.
  CountSyscalls({D88CUT_PATH, info[1]}, work, &cut);
  if (cut.calls >= 0) {
    cut.calls *= kManyFiles;
    cut.reads *= kManyFiles;
    cut.lseeks *= kManyFiles;
  }
  PrintRow(many + ", 1 run", "d88info", listing, cut);
  PrintRow("same files, 1 run each", "d88cut", cut, cut);
  std::printf("%-34s (d88cut: wall summed over the runs, calls %d x one run's)\n", "", kManyFiles);

  std::printf("\n");
  all_met =
      PrintKills(MeasureKills(D88CUT_PATH, dir + "/sample.d88", work, kKills), kKills) && all_met;
  ClearDir(work);
  RemoveTree(dir);
  std::printf("\n%s\n", all_met ? "all goals met" : "some goal MISSED");
  return 0;
}
