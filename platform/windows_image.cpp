// The platform seam on Windows: the image, opened, read and known under
// another name.
// <windows.h> first: the headers after it need its types.
#include <windows.h>

#include <winioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/windows_seam.h"

namespace platform {

namespace {

// A disk or volume answers a disk's questions; a file on one does not.
// Such a device reads only in aligned blocks of its sector size, which
// the reader's reads are not: it is refused, as a character device is on
// POSIX, however it was named (\\?\GLOBALROOT\Device\HarddiskVolume1, say).
bool IsRawDevice(HANDLE handle) {
  GET_LENGTH_INFORMATION length;
  DWORD returned = 0;
  return DeviceIoControl(handle, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof length,
                         &returned, nullptr) != 0;
}

// A file can be read from any offset; a directory, pipe, console, serial
// port or raw volume cannot.
bool IsImageKind(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    errno = ESPIPE;
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    errno = EISDIR;
    return false;
  }
  if (IsRawDevice(handle)) {
    errno = ENODEV;
    return false;
  }
  return true;
}

}  // namespace

std::FILE* OpenImageFile(const char* path, FileIdentity* identity) {
  *identity = FileIdentity{};
  wchar_t* wide = WidenAllocated(path);
  if (wide == nullptr) return nullptr;
  if (NamesDevice(wide)) {
    std::free(wide);
    errno = ENODEV;
    return nullptr;
  }
  // A directory does not open as a file at all (access denied); asked
  // first, so that the reason given is the true one.
  const DWORD attributes = GetFileAttributesW(wide);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    std::free(wide);
    errno = EISDIR;
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  std::FILE* stream = _wfopen(wide, L"rb");
  std::free(wide);
  if (stream == nullptr) {
    // The runtime says EACCES for this as for a file the user may not
    // read.
    if (GetLastError() == ERROR_SHARING_VIOLATION) errno = EBUSY;
    return nullptr;
  }
  if (!IsImageKind(HandleOf(stream)) || std::fseek(stream, 0, SEEK_SET) != 0) {
    const int reason = errno;
    std::fclose(stream);
    errno = reason;
    return nullptr;
  }
  *identity = IdentityOf(HandleOf(stream));
  return stream;
}

namespace {

// The error number of a failed ReadFile, as errno spells it: a file that
// may not be read (a handle opened for writing only), one that another
// process holds locked, and every fault of the medium or the network
// (EIO), which no errno tells apart.
int ErrnoOfReadError(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_LOCK_VIOLATION:
    case ERROR_SHARING_VIOLATION:
      return EBUSY;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

}  // namespace

FileRead ReadFileAt(std::FILE* stream, std::int32_t offset, std::uint8_t* dest,
                    std::int32_t count) {
  if (offset < 0) return FileRead{0, EINVAL};
  if (count <= 0) return FileRead{0, 0};
  const HANDLE handle = HandleOf(stream);
  if (handle == INVALID_HANDLE_VALUE) return FileRead{0, EBADF};
  // A read at an offset on a handle opened for synchronous use moves its
  // file pointer, which the stream relies on: it is put back afterwards.
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  LARGE_INTEGER position;
  if (!SetFilePointerEx(handle, zero, &position, FILE_CURRENT)) {
    return FileRead{0, ErrnoOfReadError(GetLastError())};
  }
  FileRead read{0, 0};
  while (read.count < count) {
    OVERLAPPED at;
    std::memset(&at, 0, sizeof at);
    const std::uint64_t where =
        static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(read.count);
    at.Offset = static_cast<DWORD>(where & 0xFFFFFFFFULL);
    at.OffsetHigh = static_cast<DWORD>(where >> 32);
    DWORD got = 0;
    if (!ReadFile(handle, dest + read.count, static_cast<DWORD>(count - read.count), &got, &at)) {
      // Past the end a read at an offset fails with ERROR_HANDLE_EOF: the
      // file's end, not a failure.
      const DWORD error = GetLastError();
      if (error != ERROR_HANDLE_EOF) read.error = ErrnoOfReadError(error);
      break;
    }
    if (got == 0) break;
    read.count += static_cast<std::int32_t>(got);
  }
  SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
  return read;
}

bool FileChangedSince(std::FILE* stream, const FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  const HANDLE handle = HandleOf(stream);
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return false;
  const FileStamp now = StampIn(info);
  return now.size != identity.stamp.size || now.modified != identity.stamp.modified;
}

namespace {

// True when the file under name, of the opened file's size, holds its
// bytes: a copy of it, or the file itself under the numbers of another
// view. Compared in blocks, up to the first difference; where either
// cannot be read (or lies past the offsets an image is read at), they
// cannot be told apart, and count as the same.
bool HoldsSameBytes(const wchar_t* name, std::FILE* opened, std::int64_t size) {
  if (size > INT32_MAX) return true;
  const HANDLE handle =
      CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return true;
  static std::uint8_t mine[64 * 1024];
  static std::uint8_t theirs[64 * 1024];
  bool same = true;
  for (std::int64_t at = 0; same && at < size;) {
    const std::int32_t want =
        static_cast<std::int32_t>(std::min<std::int64_t>(size - at, sizeof mine));
    DWORD got = 0;
    if (ReadFileAt(opened, static_cast<std::int32_t>(at), mine, want).count != want ||
        !ReadFile(handle, theirs, static_cast<DWORD>(want), &got, nullptr)) {
      break;
    }
    same = got == static_cast<DWORD>(want) &&
           std::memcmp(mine, theirs, static_cast<std::size_t>(want)) == 0;
    at += want;
  }
  CloseHandle(handle);
  return same;
}

}  // namespace

bool NameIsFile(const char* name, std::FILE* opened, const FileIdentity& identity) {
  if (!identity.known || opened == nullptr) return false;
  wchar_t wide[kShortPath];
  if (!WidenShort(name, wide)) return false;
  // The name itself, not what a reparse point (a symbolic link or a
  // junction) under it leads to: replacing a link leaves its target alone.
  const HANDLE handle = CreateFileW(
      wide, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD attributes = 0;
  const FileIdentity found = IdentityOf(handle, &attributes);
  CloseHandle(handle);
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return false;
  if (SameFile(found, identity)) return true;
  return found.known && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         found.size == identity.size && HoldsSameBytes(wide, opened, identity.size);
}

}  // namespace platform
