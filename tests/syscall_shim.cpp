// Preloaded into the tool to put it where a test wants it, by settings in
// the environment:
//
//   D88SHIM_SIGNAL=N, D88SHIM_AT=STEP, D88SHIM_FILE=K
//       raise signal N at STEP of writing the K-th new file (1 up): just
//       before the call that creates it ("create-before"), as its create
//       returns ("create"), before its first write ("write"), as its
//       temporary name is given by a link ("name"), as it is closed
//       ("close"), just before its rename ("rename-before") or just after
//       the rename that moved it ("rename-after"); rename and renameat2
//       alike. Should the process survive the signal, a rename it stood
//       before fails like any other.
//   D88SHIM_CLOSE_FAILS=EIO|ENOSPC|EDQUOT, D88SHIM_FILE=K
//       the close of the K-th new file closes it, then reports that
//       error, as a network file system reports a write it could not make.
//   D88SHIM_NO_LOCKS=1
//       every flock fails (ENOLCK), as on a file system that keeps no
//       locks.
//   D88SHIM_NO_TMPFILE=1
//       no unnamed file can be made (EOPNOTSUPP), as on FAT through FUSE.
//   D88SHIM_INODE_PER_SPELLING=1
//       every path gives its own inode number, and an open file yet
//       another: as FAT through FUSE numbers one file differently under
//       each spelling of its name.
//   D88SHIM_FLUSH_AWAITS_READER=1
//       each fflush of standard output returns only once the pipe it
//       writes to has no reader left (or after 10 s): a reader that takes
//       what it wants of the first write and goes is gone before the next.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

const char* Setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

bool At(const char* step) { return std::strcmp(Setting("D88SHIM_AT"), step) == 0; }

// The new files created so far, and the descriptor of the one the signal
// is for while it is open.
int g_created = 0;
int g_target_fd = -1;
bool g_target_seen = false;

void RaiseIfAt(const char* step) {
  const int signal_number = std::atoi(Setting("D88SHIM_SIGNAL"));
  if (signal_number > 0 && At(step)) std::raise(signal_number);
}

bool IsNewFile(int flags) {
  return (flags & O_TMPFILE) == O_TMPFILE || ((flags & O_CREAT) && (flags & O_EXCL));
}

int OpenAndWatch(const char* name, const char* path, int flags, mode_t mode) {
  using OpenFunction = int (*)(const char*, int, ...);
  static const OpenFunction real = Next<OpenFunction>(name);
  if ((flags & O_TMPFILE) == O_TMPFILE && std::strcmp(Setting("D88SHIM_NO_TMPFILE"), "1") == 0) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const int target = std::atoi(Setting("D88SHIM_FILE"));
  if (IsNewFile(flags) && g_created + 1 == (target > 0 ? target : 1)) RaiseIfAt("create-before");
  const int fd = real(path, flags, mode);
  if (fd >= 0 && IsNewFile(flags)) {
    g_created += 1;
    if (g_created == (target > 0 ? target : 1)) {
      g_target_fd = fd;
      g_target_seen = true;
      RaiseIfAt("create");
    }
  }
  return fd;
}

mode_t ModeArgument(int flags, va_list arguments) {
  if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
    return static_cast<mode_t>(va_arg(arguments, int));
  }
  return 0;
}

std::uint64_t SpellingNumber(const char* path) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (const char* at = path; *at != '\0'; ++at) {
    hash = (hash ^ static_cast<unsigned char>(*at)) * 1099511628211ULL;
  }
  return hash | 1;
}

bool NumbersPerSpelling() { return std::strcmp(Setting("D88SHIM_INODE_PER_SPELLING"), "1") == 0; }

void RenumberByPath(const char* path, struct stat* info) {
  if (NumbersPerSpelling()) info->st_ino ^= SpellingNumber(path);
}

void RenumberOpenFile(struct stat* info) {
  if (NumbersPerSpelling()) info->st_ino ^= 2;
}

// The error D88SHIM_CLOSE_FAILS names; 0 for none.
int CloseError() {
  const char* name = Setting("D88SHIM_CLOSE_FAILS");
  return std::strcmp(name, "EIO") == 0      ? EIO
         : std::strcmp(name, "ENOSPC") == 0 ? ENOSPC
         : std::strcmp(name, "EDQUOT") == 0 ? EDQUOT
                                            : 0;
}

// The rename of the target file, by whichever call: the signal before the
// first call, and after the one that moved it.
template <typename Rename>
int RenameAndWatch(Rename real) {
  const bool target = g_target_seen;
  if (target) {
    RaiseIfAt("rename-before");
    if (At("rename-before")) {
      g_target_seen = false;
      errno = EIO;
      return -1;
    }
  }
  const int renamed = real();
  if (target && renamed == 0) {
    g_target_seen = false;
    RaiseIfAt("rename-after");
  }
  return renamed;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return OpenAndWatch("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return OpenAndWatch("open64", path, flags, mode);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  using WriteFunction = ssize_t (*)(int, const void*, size_t);
  static const WriteFunction real = Next<WriteFunction>("write");
  if (fd == g_target_fd) RaiseIfAt("write");
  return real(fd, bytes, count);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  using LinkatFunction = int (*)(int, const char*, int, const char*, int);
  static const LinkatFunction real = Next<LinkatFunction>("linkat");
  const int linked = real(from_dir, from, to_dir, to, flags);
  if (g_target_fd >= 0) RaiseIfAt("name");
  return linked;
}

int close(int fd) {
  using CloseFunction = int (*)(int);
  static const CloseFunction real = Next<CloseFunction>("close");
  const int closed = real(fd);
  if (fd == g_target_fd) {
    g_target_fd = -1;
    RaiseIfAt("close");
    if (closed == 0 && CloseError() != 0) {
      errno = CloseError();
      return -1;
    }
  }
  return closed;
}

int rename(const char* from, const char* to) {
  using RenameFunction = int (*)(const char*, const char*);
  static const RenameFunction real = Next<RenameFunction>("rename");
  return RenameAndWatch([&] { return real(from, to); });
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  using Renameat2Function = int (*)(int, const char*, int, const char*, unsigned);
  static const Renameat2Function real = Next<Renameat2Function>("renameat2");
  return RenameAndWatch([&] { return real(from_dir, from, to_dir, to, flags); });
}

int flock(int fd, int operation) {
  using FlockFunction = int (*)(int, int);
  static const FlockFunction real = Next<FlockFunction>("flock");
  if (std::strcmp(Setting("D88SHIM_NO_LOCKS"), "1") == 0) {
    errno = ENOLCK;
    return -1;
  }
  return real(fd, operation);
}

int lstat(const char* path, struct stat* info) {
  using StatFunction = int (*)(const char*, struct stat*);
  static const StatFunction real = Next<StatFunction>("lstat");
  const int result = real(path, info);
  if (result == 0) RenumberByPath(path, info);
  return result;
}

int stat(const char* path, struct stat* info) {
  using StatFunction = int (*)(const char*, struct stat*);
  static const StatFunction real = Next<StatFunction>("stat");
  const int result = real(path, info);
  if (result == 0) RenumberByPath(path, info);
  return result;
}

int fstat(int fd, struct stat* info) {
  using FstatFunction = int (*)(int, struct stat*);
  static const FstatFunction real = Next<FstatFunction>("fstat");
  const int result = real(fd, info);
  if (result == 0) RenumberOpenFile(info);
  return result;
}

int fflush(FILE* stream) {
  using FflushFunction = int (*)(FILE*);
  static const FflushFunction real = Next<FflushFunction>("fflush");
  const int flushed = real(stream);
  if (stream == stdout && std::strcmp(Setting("D88SHIM_FLUSH_AWAITS_READER"), "1") == 0) {
    // No reader: POLLERR, whatever events are asked for.
    struct pollfd out = {STDOUT_FILENO, 0, 0};
    poll(&out, 1, 10000);
  }
  return flushed;
}

}  // extern "C"
