// The scratch directory of a fuzz target: made under $TMPDIR (or /tmp) when
// the target starts and removed with everything in it when the process
// exits normally, as at the end of -max_total_time or -runs; and a run of a
// tool's routine in process with what it shows taken: its status, both
// streams and the files it leaves.
#ifndef D88CUT_FUZZ_FUZZ_SCRATCH_H_
#define D88CUT_FUZZ_FUZZ_SCRATCH_H_

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/builder/d88_builder.h"

namespace fuzz_scratch {

inline std::string& Root() {
  static std::string root;
  return root;
}

// Removes path and, when it is a directory, everything below it; a
// symbolic link is removed, never followed.
inline void RemoveTree(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    if (DIR* dir = opendir(path.c_str())) {
      while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) {
          continue;
        }
        RemoveTree(path + "/" + entry->d_name);
      }
      closedir(dir);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

inline void RemoveRoot() {
  if (!Root().empty()) RemoveTree(Root());
}

// Makes the scratch directory "<$TMPDIR>/<prefix>-XXXXXX" and yields its
// path; aborts when it cannot, since no input could be run.
inline std::string Make(const char* prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  Root() = pattern;
  std::atexit(RemoveRoot);
  return pattern;
}

// Writes size bytes as the whole content of path; aborts when it cannot,
// since the input would not be what the fuzzer gave.
inline void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  if (std::fclose(file) != 0) std::abort();
}

// Calls visit(name, info) for every entry of the current directory but "."
// and ".."; every entry must be a regular file, since the tool writes no
// other kind.
template <typename Visit>
void ForEachRegularFile(Visit visit) {
  DIR* dir = opendir(".");
  if (dir == nullptr) std::abort();
  while (const dirent* entry = readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    struct stat info;
    if (lstat(entry->d_name, &info) != 0 || !S_ISREG(info.st_mode)) std::abort();
    visit(entry->d_name, info);
  }
  closedir(dir);
}

using Files = std::map<std::string, Bytes>;

// What one run of a routine showed: its status, both streams and the files
// it left.
struct Outcome {
  int status = -1;
  Bytes out;
  Bytes err;
  Files files;
};

// Takes every entry of the current directory, which must all be regular
// files, and removes them.
inline Files TakeFiles() {
  Files files;
  ForEachRegularFile(
      [&files](const char* name, const struct stat&) { files[name] = ReadBytes(name); });
  for (const auto& file : files) unlink(file.first.c_str());
  return files;
}

// Calls a tool's entry routine as main() would be: argv made of args, the
// program's name first.
template <typename Entry>
int CallEntry(Entry entry, std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return entry(static_cast<int>(args.size()), argv.data());
}

// Runs run() in the directory work with standard output and standard error
// going to two files of the scratch directory, and takes what it showed and
// the files it left in work.
template <typename Routine>
Outcome Run(const std::string& work, Routine run) {
  const std::string out_path = Root() + "/stdout";
  const std::string err_path = Root() + "/stderr";
  std::fflush(stdout);
  std::fflush(stderr);
  const int saved_out = dup(1);
  const int saved_err = dup(2);
  const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (saved_out < 0 || saved_err < 0 || out < 0 || err < 0) std::abort();
  if (dup2(out, 1) < 0 || dup2(err, 2) < 0) std::abort();
  close(out);
  close(err);
  // The fuzzer's own paths may be relative: the routine's directory is
  // left again afterwards.
  const int home = open(".", O_RDONLY | O_DIRECTORY);
  if (home < 0 || chdir(work.c_str()) != 0) std::abort();

  Outcome outcome;
  outcome.status = run();
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(saved_out, 1);
  dup2(saved_err, 2);
  close(saved_out);
  close(saved_err);
  outcome.files = TakeFiles();
  if (fchdir(home) != 0) std::abort();
  close(home);
  outcome.out = ReadBytes(out_path);
  outcome.err = ReadBytes(err_path);
  return outcome;
}

}  // namespace fuzz_scratch

#endif  // D88CUT_FUZZ_FUZZ_SCRATCH_H_
