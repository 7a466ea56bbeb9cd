// The scratch directory of a fuzz target: made under $TMPDIR (or /tmp) when
// the target starts and removed with everything in it when the process
// exits normally, as at the end of -max_total_time or -runs.
#ifndef D88CUT_FUZZ_FUZZ_SCRATCH_H_
#define D88CUT_FUZZ_FUZZ_SCRATCH_H_

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace fuzz_scratch

#endif  // D88CUT_FUZZ_FUZZ_SCRATCH_H_
