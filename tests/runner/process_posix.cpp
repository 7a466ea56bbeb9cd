#include "tests/runner/process.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The emulator, with its arguments, that runs a cross build's programs on
// this machine (qemu-user); none in a native build.
const std::vector<std::string> kEmulator = {
#if defined(D88RUNNER_EMULATOR)
    D88RUNNER_EMULATOR
#endif
};

// The bytes of an ELF header that say which processor a program is for
// (its class, byte order and machine); empty for what is no ELF file.
std::string ElfMachine(const std::string& path) {
  unsigned char header[20];
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::string();
  const bool read = std::fread(header, 1, sizeof header, file) == sizeof header;
  std::fclose(file);
  if (!read || std::memcmp(header, "\177ELF", 4) != 0) return std::string();
  return std::string{static_cast<char>(header[4]), static_cast<char>(header[5]),
                     static_cast<char>(header[18]), static_cast<char>(header[19])};
}

// True when program is built for the processor the tests are, so that
// the emulator must run it; the machine's own programs (python3) run as
// they are.
bool NeedsEmulator(const std::string& program) {
  if (kEmulator.empty()) return false;
  const std::string machine = ElfMachine(program);
  return !machine.empty() && machine == ElfMachine("/proc/self/exe");
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

}  // namespace

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/d88cut-test-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) return std::string();
  return std::string(buffer.data());
}

void RemoveTree(const std::string& path) {
  if (path.empty()) return;
  nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool MakeHardLink(const std::string& target, const std::string& link_path) {
  return link(target.c_str(), link_path.c_str()) == 0;
}

bool MakeSymlink(const std::string& target, const std::string& link_path) {
  return symlink(target.c_str(), link_path.c_str()) == 0;
}

bool MakeFifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeDirectory(const std::string& path) { return mkdir(path.c_str(), 0755) == 0; }

Bytes ConsoleText(const Bytes& text) { return text; }

std::string TextForAPerson(const std::string& utf8) { return utf8; }

bool RunsOnPosix() { return true; }

bool RunsUnderEmulator() { return !kEmulator.empty(); }

std::vector<std::string> ProgramCommand(const std::string& program,
                                        const std::vector<std::string>& args,
                                        std::vector<std::string>* settings) {
  std::vector<std::string> words;
  if (NeedsEmulator(program)) {
    words = kEmulator;
    // qemu-user's -E hands a setting to the program alone: a library to
    // preload must not reach the emulator, a program of this machine.
    for (const std::string& setting : *settings) {
      words.push_back("-E");
      words.push_back(setting);
    }
    settings->clear();
  }
  words.push_back(program);
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options) {
  RunResult result;
  const std::string capture = MakeTempDir();
  const std::string out_path = capture + "/stdout";
  const std::string err_path = capture + "/stderr";

  std::vector<std::string> settings = options.environment;
  std::vector<std::string> argv_strings = ProgramCommand(program, args, &settings);
  std::vector<char*> argv;
  for (std::string& arg : argv_strings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // The pipe of a reader that goes: its read end stays with this process
  // only while the reader still reads.
  int reader[2] = {-1, -1};
  if (options.stdout_reader_takes >= 0 && pipe(reader) != 0) {
    RemoveTree(capture);
    return result;
  }
  if (options.stdout_reader_takes == 0) {
    close(reader[0]);
    reader[0] = -1;
  }

  const pid_t pid = fork();
  if (pid == 0) {
    const int out = options.stdout_reader_takes >= 0 ? reader[1]
                    : options.stdout_path.empty()
                        ? open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                        : open(options.stdout_path.c_str(), O_WRONLY);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(options.merge_output ? out : err, 2);
    // Nothing the test runner left open reaches the child.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    // The language is the row's to set: none of the test runner's own
    // reaches the tools, whose texts the tests expect in English unless a
    // row says otherwise.
    for (const char* language : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) unsetenv(language);
    for (const std::string& setting : settings) {
      const std::size_t equals = setting.find('=');
      if (equals == std::string::npos) _exit(126);
      setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
    }
    // The test runner's own dispositions must not reach the tool.
    std::signal(SIGXFSZ, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
    // As a shell gives a command in the foreground, even where the tests
    // run as a background job (which ignores SIGINT).
    std::signal(SIGINT, SIG_DFL);
    if (options.file_size_limit >= 0) {
      struct rlimit limit;
      limit.rlim_cur = static_cast<rlim_t>(options.file_size_limit);
      limit.rlim_max = static_cast<rlim_t>(options.file_size_limit);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (options.open_files_limit >= 0) {
      struct rlimit limit;
      limit.rlim_cur = static_cast<rlim_t>(options.open_files_limit);
      limit.rlim_max = static_cast<rlim_t>(options.open_files_limit);
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
    }
    if (options.memory_limit >= 0) {
      struct rlimit limit;
      limit.rlim_cur = static_cast<rlim_t>(options.memory_limit);
      limit.rlim_max = static_cast<rlim_t>(options.memory_limit);
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    execv(argv_strings[0].c_str(), argv.data());
    _exit(127);
  }
  if (reader[1] >= 0) close(reader[1]);
  if (reader[0] >= 0) {
    for (long taken = 0; taken < options.stdout_reader_takes;) {
      std::uint8_t chunk[4096];
      const long want = std::min<long>(options.stdout_reader_takes - taken, sizeof chunk);
      const ssize_t got = read(reader[0], chunk, static_cast<std::size_t>(want));
      if (got <= 0) break;
      result.out.insert(result.out.end(), chunk, chunk + got);
      taken += got;
    }
    close(reader[0]);
  }
  int wait_status = 0;
  if (pid > 0 && waitpid(pid, &wait_status, 0) == pid) {
    if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) result.status = 128 + WTERMSIG(wait_status);
  }
  if (options.stdout_reader_takes < 0) result.out = ReadBytes(out_path);
  result.err = ReadBytes(err_path);
  RemoveTree(capture);
  return result;
}
