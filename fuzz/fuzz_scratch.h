// The scratch directory of a fuzz target: made under $TMPDIR (or /tmp) when
// the target starts and removed with everything in it when the process
// exits normally, as at the end of -max_total_time or -runs.
#ifndef D88CUT_FUZZ_FUZZ_SCRATCH_H_
#define D88CUT_FUZZ_FUZZ_SCRATCH_H_

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" +
                        prefix + "-XXXXXX";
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

}  // namespace fuzz_scratch

#endif  // D88CUT_FUZZ_FUZZ_SCRATCH_H_
