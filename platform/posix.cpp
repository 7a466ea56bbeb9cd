// The platform seam on POSIX systems (Linux, macOS, the BSDs, and the
// browser build's virtual file system).
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "platform/temp_name.h"

namespace platform {

namespace {

// A directory opens for reading but holds no bytes. What else cannot be
// read as an image (a pipe, FIFO, terminal or socket) fails the seek.
bool IsImageKind(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  return true;
}

FileIdentity IdentityIn(const struct stat& info) {
  return FileIdentity{true, static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

// Closes fd after a failure, keeping the errno that tells why.
void CloseAfterFailure(int fd) {
  const int reason = errno;
  close(fd);
  errno = reason;
}

// The temporary file being written, from its creation until it is moved
// over its name or removed: a signal that ends the run in between takes
// it along, so that no stray file is left beside the names.
std::atomic<const char*> g_pending_temp{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free,
              "the signal handler reads g_pending_temp");

void RemovePendingFileAndEnd(int signal_number) {
  const char* temp = g_pending_temp.load();
  if (temp != nullptr) unlink(temp);
  // The handler was reset to the default as it ran: the signal ends the
  // process as it would have.
  std::raise(signal_number);
}

void RemovePendingFileOn(int signal_number) {
  struct sigaction current;
  // What the shell left ignored (nohup, a background job) stays ignored.
  if (sigaction(signal_number, nullptr, &current) != 0 ||
      current.sa_handler == SIG_IGN) {
    return;
  }
  struct sigaction removing {};
  removing.sa_handler = RemovePendingFileAndEnd;
  sigemptyset(&removing.sa_mask);
  removing.sa_flags = SA_RESETHAND;
  sigaction(signal_number, &removing, nullptr);
}

}  // namespace

int RunMain(int argc, char** argv, int (*entry)(int, char**)) {
  // Past RLIMIT_FSIZE the write then fails with EFBIG, which the cut
  // reports, instead of SIGXFSZ ending the process with output lost.
  std::signal(SIGXFSZ, SIG_IGN);
  RemovePendingFileOn(SIGINT);
  RemovePendingFileOn(SIGTERM);
  RemovePendingFileOn(SIGHUP);
  return entry(argc, argv);
}

std::FILE* OpenImageFile(const char* path) {
  // O_NONBLOCK keeps a FIFO without a writer from holding the open; it is
  // refused below anyway, and dropped again for what is kept.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !IsImageKind(info) ||
      lseek(fd, 0, SEEK_SET) != 0) {
    CloseAfterFailure(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::FILE* stream = fdopen(fd, "rb");
  if (stream == nullptr) CloseAfterFailure(fd);
  return stream;
}

std::int32_t ReadFileAt(std::FILE* stream, std::int32_t offset,
                        std::uint8_t* dest, std::int32_t count) {
  if (offset < 0 || count <= 0) return 0;
  const int fd = fileno(stream);
  std::int32_t total = 0;
  while (total < count) {
    const ssize_t got =
        pread(fd, dest + total, static_cast<std::size_t>(count - total),
              static_cast<off_t>(offset) + total);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    total += static_cast<std::int32_t>(got);
  }
  return total;
}

FileIdentity IdentifyOpenFile(std::FILE* stream) {
  struct stat info;
  if (stream == nullptr || fstat(fileno(stream), &info) != 0) {
    return FileIdentity{false, 0, 0};
  }
  return IdentityIn(info);
}

bool NameIsFile(const char* name, const FileIdentity& identity) {
  if (!identity.known) return false;
  struct stat info;
  if (lstat(name, &info) != 0 || S_ISLNK(info.st_mode)) return false;
  const FileIdentity found = IdentityIn(info);
  return found.volume == identity.volume && found.index == identity.index;
}

std::FILE* CreatePendingFile(const char* name, PendingFile* pending) {
  pending->temp_name[0] = '\0';
  std::snprintf(pending->final_name, sizeof pending->final_name, "%s", name);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    MakeTempName(name, static_cast<std::uint64_t>(getpid()),
                 static_cast<std::uint64_t>(std::time(nullptr)), attempt,
                 pending->temp_name, sizeof pending->temp_name);
    // Mode 0666 at creation, less the umask by the system itself: a file
    // system that keeps no modes needs no later change of them.
    const int fd = open(pending->temp_name,
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) break;
    // Only a file this run made is ever removed for it.
    g_pending_temp.store(pending->temp_name);
    std::FILE* stream = fdopen(fd, "wb");
    if (stream != nullptr) return stream;
    close(fd);
    DiscardPendingFile(pending);
    return nullptr;
  }
  // No file of ours stands under the last name tried.
  pending->temp_name[0] = '\0';
  return nullptr;
}

bool CommitPendingFile(PendingFile* pending) {
  if (std::rename(pending->temp_name, pending->final_name) == 0) {
    g_pending_temp.store(nullptr);
    pending->temp_name[0] = '\0';
    return true;
  }
  DiscardPendingFile(pending);
  return false;
}

void DiscardPendingFile(PendingFile* pending) {
  if (pending->temp_name[0] != '\0') unlink(pending->temp_name);
  g_pending_temp.store(nullptr);
  pending->temp_name[0] = '\0';
}

std::int32_t DecodeShiftJisChar(const std::uint8_t* bytes, std::int32_t width,
                                char* out) {
  if (width != 1 && width != 2) return 0;
  // One converter for the process; it is reset before every character.
  static iconv_t converter = iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char in_bytes[2] = {static_cast<char>(bytes[0]),
                      width == 2 ? static_cast<char>(bytes[1]) : '\0'};
  char* in = in_bytes;
  std::size_t in_left = static_cast<std::size_t>(width);
  char* to = out;
  std::size_t to_left = kMaxUtf8Char;
  if (iconv(converter, &in, &in_left, &to, &to_left) ==
          static_cast<std::size_t>(-1) ||
      in_left != 0) {
    return 0;
  }
  return static_cast<std::int32_t>(kMaxUtf8Char - to_left);
}

bool IsUtf8Terminal(std::FILE* stream) {
  if (!isatty(fileno(stream))) return false;
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 ||
                                std::strcmp(codeset, "utf8") == 0);
}

}  // namespace platform
