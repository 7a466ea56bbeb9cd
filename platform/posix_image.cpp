// The platform seam on POSIX systems: the image, opened, read and known
// under another name.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix_seam.h"

namespace platform {

namespace {

// A directory opens for reading but holds no bytes, and a character
// device (a terminal, /dev/zero) holds no image. What else cannot be read
// as an image (a pipe, FIFO or socket) fails the seek.
bool IsImageKind(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (S_ISCHR(info.st_mode)) {
    errno = ENODEV;
    return false;
  }
  return true;
}

std::int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Any write to the file moves its change time, even one that keeps its
// size and sets its modification time back.
FileStamp StampOf(const struct stat& info) {
#if defined(__APPLE__)
  return FileStamp{static_cast<std::int64_t>(info.st_size), Nanoseconds(info.st_mtimespec),
                   Nanoseconds(info.st_ctimespec)};
#else
  return FileStamp{static_cast<std::int64_t>(info.st_size), Nanoseconds(info.st_mtim),
                   Nanoseconds(info.st_ctim)};
#endif
}

}  // namespace

FileIdentity IdentityIn(const struct stat& info, std::int64_t size) {
  return FileIdentity{true,
                      static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino),
                      size,
                      0,
                      StampOf(info)};
}

namespace {

// Closes fd after a failure, keeping the errno that tells why.
void CloseAfterFailure(int fd) {
  const int reason = errno;
  close(fd);
  errno = reason;
}

// Reads up to count bytes at offset into dest, by as many reads as it
// takes; yields the bytes read, fewer at the end of the file or where a
// read failed, which *failed then tells.
std::size_t ReadFully(int fd, std::uint8_t* dest, std::size_t count, off_t offset, bool* failed) {
  *failed = false;
  std::size_t total = 0;
  while (total < count) {
    const ssize_t got = pread(fd, dest + total, count - total, offset + static_cast<off_t>(total));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) *failed = true;
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

// False when the file open as name_fd differs from the opened one, of size
// bytes: compared in blocks, up to the first difference. Where either
// cannot be read they cannot be told apart, and count as the same.
bool SameBytes(int name_fd, int opened_fd, std::int64_t size) {
  static std::uint8_t mine[64 * 1024];
  static std::uint8_t theirs[64 * 1024];
  for (std::int64_t at = 0; at < size;) {
    const std::int64_t left = size - at;
    const std::size_t want = left < static_cast<std::int64_t>(sizeof mine)
                                 ? static_cast<std::size_t>(left)
                                 : sizeof mine;
    bool mine_failed = false;
    bool theirs_failed = false;
    const std::size_t got = ReadFully(opened_fd, mine, want, static_cast<off_t>(at), &mine_failed);
    const std::size_t got_there =
        ReadFully(name_fd, theirs, want, static_cast<off_t>(at), &theirs_failed);
    if (mine_failed || theirs_failed) return true;
    if (got != got_there || std::memcmp(mine, theirs, got) != 0) return false;
    if (got < want) return true;  // both end here
    at += static_cast<std::int64_t>(got);
  }
  return true;
}

// True when the regular file under name holds the bytes of the file open
// as opened_fd, which are size bytes: a copy of it, or the file itself
// under numbers of another view. A file that cannot be read cannot be told
// apart, and is taken as holding them.
bool HoldsSameBytes(const char* name, int opened_fd, std::int64_t size) {
  // O_NONBLOCK: should a FIFO have taken the name since it was looked at,
  // the open does not wait for a writer (and the reads then fail).
  const int fd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;
  const bool same = SameBytes(fd, opened_fd, size);
  close(fd);
  return same;
}

}  // namespace

std::FILE* OpenImageFile(const char* path, FileIdentity* identity) {
  *identity = FileIdentity{};
  // O_NONBLOCK keeps a FIFO without a writer from holding the open; it is
  // refused below anyway, and means nothing to a file or a block device.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !IsImageKind(info)) {
    CloseAfterFailure(fd);
    return nullptr;
  }
  // The seek to the end both refuses what cannot seek and sizes a block
  // device, whose st_size is 0. Reads are by offset, so where it leaves
  // the position does not matter.
  const off_t end = lseek(fd, 0, SEEK_END);
  if (end < 0) {
    CloseAfterFailure(fd);
    return nullptr;
  }
  std::FILE* stream = fdopen(fd, "rb");
  if (stream == nullptr) {
    CloseAfterFailure(fd);
    return nullptr;
  }
  *identity = IdentityIn(info, static_cast<std::int64_t>(end));
  return stream;
}

FileRead ReadFileAt(std::FILE* stream, std::int32_t offset, std::uint8_t* dest,
                    std::int32_t count) {
  if (offset < 0) return FileRead{0, EINVAL};
  if (count <= 0) return FileRead{0, 0};
  bool failed = false;
  const std::size_t got = ReadFully(fileno(stream), dest, static_cast<std::size_t>(count),
                                    static_cast<off_t>(offset), &failed);
  // The failed read was ReadFully's last call: errno is still its own.
  return FileRead{static_cast<std::int32_t>(got), failed ? errno : 0};
}

bool FileChangedSince(std::FILE* stream, const FileIdentity& identity) {
  struct stat info;
  if (stream == nullptr || fstat(fileno(stream), &info) != 0) return false;
  const FileStamp now = StampOf(info);
  return now.size != identity.stamp.size || now.modified != identity.stamp.modified ||
         now.changed != identity.stamp.changed;
}

// Whatever view of a folder the current directory is, the name is looked
// up through it: its numbers are the input's only where both are seen the
// same way, and the bytes decide wherever they are not. Sizes rarely match
// (a cut is at most 7,680 bytes, an image at least 688), so the bytes are
// seldom read.
bool NameIsFile(const char* name, std::FILE* opened, const FileIdentity& identity) {
  if (!identity.known || opened == nullptr) return false;
  struct stat info;
  if (lstat(name, &info) != 0 || S_ISLNK(info.st_mode)) return false;
  if (static_cast<std::uint64_t>(info.st_dev) == identity.volume &&
      static_cast<std::uint64_t>(info.st_ino) == identity.index) {
    return true;
  }
  return S_ISREG(info.st_mode) && info.st_size == identity.size &&
         HoldsSameBytes(name, fileno(opened), identity.size);
}

}  // namespace platform
