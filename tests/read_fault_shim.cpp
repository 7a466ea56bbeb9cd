// Preloaded into a tool to make the reads of its input go as a test wants,
// by settings in the environment:
//
//   D88SHIM_READ_FILE=PATH
//       the file whose reads are meant: every pread of a descriptor open
//       on it (the same device and inode), whatever name opened it
//   D88SHIM_FAIL_READS=START-END[,START-END]...
//       its bytes START to END - 1 cannot be read: as on a failing disk, a
//       read over such a range gives the bytes before it first, as a short
//       read, and one that starts inside it fails with EIO
//   D88SHIM_FAIL_WHOLE=1
//       a read that meets such a range fails whole, with none of its bytes,
//       as some devices and file systems do
//   D88SHIM_FAIL_FROM_READ=N
//       the ranges fail only from the N-th read of it on (1 up): bytes read
//       whole once cannot be read again
//   D88SHIM_TOUCH_AFTER_READS=N
//       once N reads of it have been made, its modification time is set
//       100 seconds back (its change time moves too), as though it had
//       been written meanwhile; the bytes stay as they are
//   D88SHIM_READ_DELAY_US=N
//       each read of it waits N microseconds first, so that a run takes
//       long enough for a process writing the file meanwhile to be seen
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

const char* Setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

// The file meant, by its numbers, looked up once.
struct Target {
  bool looked_up = false;
  bool found = false;
  dev_t device = 0;
  ino_t inode = 0;
};

Target g_target;
long g_reads = 0;

bool IsTarget(int fd) {
  if (!g_target.looked_up) {
    g_target.looked_up = true;
    struct stat info;
    const char* path = Setting("D88SHIM_READ_FILE");
    if (path[0] != '\0' && stat(path, &info) == 0) {
      g_target = Target{true, true, info.st_dev, info.st_ino};
    }
  }
  struct stat info;
  return g_target.found && fstat(fd, &info) == 0 && info.st_dev == g_target.device &&
         info.st_ino == g_target.inode;
}

// How many bytes of a read of count at offset can be given: count, fewer
// up to the first failing range it meets, or -1 where it starts in one.
long long Readable(long long offset, long long count) {
  const char* at = Setting("D88SHIM_FAIL_READS");
  long long readable = count;
  while (*at != '\0') {
    char* end = nullptr;
    const long long start = std::strtoll(at, &end, 10);
    if (end == at || *end != '-') break;
    at = end + 1;
    const long long stop = std::strtoll(at, &end, 10);
    if (end == at) break;
    at = *end == ',' ? end + 1 : end;
    if (start <= offset && offset < stop) return -1;
    if (offset < start && start - offset < readable) {
      if (std::strcmp(Setting("D88SHIM_FAIL_WHOLE"), "1") == 0) return -1;
      readable = start - offset;
    }
  }
  return readable;
}

void BeforeRead() {
  const long delay = std::atol(Setting("D88SHIM_READ_DELAY_US"));
  if (delay > 0) {
    const struct timespec wait = {delay / 1000000, (delay % 1000000) * 1000};
    nanosleep(&wait, nullptr);
  }
}

void AfterRead(int fd) {
  g_reads += 1;
  const char* touch = Setting("D88SHIM_TOUCH_AFTER_READS");
  if (touch[0] == '\0' || std::atol(touch) != g_reads) return;
  struct stat info;
  if (fstat(fd, &info) != 0) return;
  const struct timespec times[2] = {{0, UTIME_OMIT}, {info.st_mtime - 100, 0}};
  futimens(fd, times);
}

template <typename Offset, typename Function>
ssize_t Read(Function real, int fd, void* buffer, size_t count, Offset offset) {
  if (!IsTarget(fd)) return real(fd, buffer, count, offset);
  BeforeRead();
  const bool failing = g_reads + 1 >= std::atol(Setting("D88SHIM_FAIL_FROM_READ"));
  const long long readable =
      failing ? Readable(static_cast<long long>(offset), static_cast<long long>(count))
              : static_cast<long long>(count);
  ssize_t got = -1;
  if (readable < 0) {
    errno = EIO;
  } else {
    got = real(fd, buffer, static_cast<size_t>(readable), offset);
  }
  const int reason = errno;
  AfterRead(fd);
  errno = reason;
  return got;
}

}  // namespace

extern "C" {

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  using PreadFunction = ssize_t (*)(int, void*, size_t, off_t);
  static const PreadFunction real = Next<PreadFunction>("pread");
  return Read(real, fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) {
  using PreadFunction = ssize_t (*)(int, void*, size_t, off64_t);
  static const PreadFunction real = Next<PreadFunction>("pread64");
  return Read(real, fd, buffer, count, offset);
}

}  // extern "C"
