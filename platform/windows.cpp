// The platform seam on Windows (x64, Windows 10 and later): standard C++,
// the C runtime's stream functions and the Win32 API only, so that both
// MinGW-w64 and MSVC build it.
//
// Divisions of this file:
//   1. Names and handles: UTF-8 paths as UTF-16 and back, a file's
//      identity from its handle, the names and kinds that are devices.
//   2. Interrupts and the command line: the temporary file that Ctrl-C, a
//      closed console or any end of the process takes along, and the wide
//      command line as UTF-8 arguments.
//   3. The image: opening it, reading it, knowing it under another name.
//   4. Replacing a file: a hidden temporary file, marked for deletion while
//      it is written, closed, then moved over the name; what a killed run
//      left.
//   5. Text: Shift_JIS characters, and text written for the console.
//   6. Starting: what a program started alone on a console needs (the key
//      it waits for, the folder of a dropped file), and the arguments, whose
//      wildcards the shell has not expanded.
// <windows.h> first: the headers after it need its types.
#include <windows.h>

#include <shellapi.h>
#include <winioctl.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/language.h"
#include "platform/lost_output.h"
#include "platform/platform.h"
#include "platform/temp_name.h"
#include "platform/utf8.h"

namespace platform {

namespace {

// Room for a path of the tools' own making (the cut's names, their
// temporary names) as UTF-16; a user's path is converted into a buffer of
// its own size.
constexpr int kShortPath = 128;

// A path in UTF-8 as Windows names hold it: UTF-16 that may carry an
// unpaired surrogate, which no UTF-8 spells. Such a surrogate is spelled
// here as the three bytes UTF-8 would give its code point, both ways, so
// that every name the system gives comes back to it whole.

// The UTF-16 form of a UTF-8 string in a new buffer to be freed by the
// caller; null (errno set) when it is not UTF-8 (a byte of no sequence, an
// overlong form, a code point past U+10FFFF) or memory is short.
wchar_t* WidenAllocated(const char* utf8) {
  const std::size_t size = std::strlen(utf8);
  wchar_t* wide = static_cast<wchar_t*>(std::malloc((size + 1) * sizeof(wchar_t)));
  if (wide == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  std::size_t out = 0;
  for (std::size_t i = 0; i < size;) {
    const unsigned lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    std::uint32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
    bool valid = length > 0 && i + length <= size;
    for (std::size_t k = 1; valid && k < length; ++k) {
      const unsigned next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      point = point << 6 | (next & 0x3F);
    }
    valid = valid && !(length == 3 && point < 0x800) &&
            !(length == 4 && (point < 0x10000 || point > 0x10FFFF));
    if (!valid) {
      std::free(wide);
      errno = ENOENT;
      return nullptr;
    }
    if (point >= 0x10000) {
      wide[out++] = static_cast<wchar_t>(0xD800 + ((point - 0x10000) >> 10));
      wide[out++] = static_cast<wchar_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      wide[out++] = static_cast<wchar_t>(point);
    }
    i += length;
  }
  wide[out] = L'\0';
  return wide;
}

// The UTF-16 form of a short UTF-8 name into out; false when it does not
// fit or is not valid UTF-8.
bool WidenShort(const char* utf8, wchar_t (&out)[kShortPath]) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, out, kShortPath) > 0;
}

// The UTF-8 form of a UTF-16 string, an unpaired surrogate included.
std::string Utf8Of(const wchar_t* wide) {
  std::string text;
  for (std::size_t i = 0; wide[i] != L'\0'; ++i) {
    std::uint32_t point = static_cast<std::uint16_t>(wide[i]);
    const std::uint32_t next = static_cast<std::uint16_t>(wide[i + 1]);
    if (point >= 0xD800 && point <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      point = 0x10000 + ((point - 0xD800) << 10) + (next - 0xDC00);
      ++i;
    }
    if (point < 0x80) {
      text += static_cast<char>(point);
      continue;
    }
    // The lead byte's mark for 1, 2 or 3 bytes after it.
    constexpr unsigned kLeadMark[] = {0x00, 0xC0, 0xE0, 0xF0};
    const int tail = point < 0x800 ? 1 : point < 0x10000 ? 2 : 3;
    text += static_cast<char>(kLeadMark[tail] | (point >> (6 * tail)));
    for (int k = tail - 1; k >= 0; --k) {
      text += static_cast<char>(0x80 | ((point >> (6 * k)) & 0x3F));
    }
  }
  return text;
}

HANDLE HandleOf(std::FILE* stream) {
  if (stream == nullptr) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

std::int64_t Join64(DWORD high, DWORD low) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

// What any write to the file changes: its size or its last-write time.
FileStamp StampIn(const BY_HANDLE_FILE_INFORMATION& info) {
  return FileStamp{Join64(info.nFileSizeHigh, info.nFileSizeLow),
                   Join64(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime),
                   0};
}

FileIdentity IdentityIn(const BY_HANDLE_FILE_INFORMATION& info) {
  return FileIdentity{true,
                      info.dwVolumeSerialNumber,
                      static_cast<std::uint64_t>(Join64(info.nFileIndexHigh, info.nFileIndexLow)),
                      Join64(info.nFileSizeHigh, info.nFileSizeLow),
                      0,
                      StampIn(info)};
}

// The file index of BY_HANDLE_FILE_INFORMATION is 64 bits, which ReFS
// (Dev Drives among its volumes) does not keep unique: FILE_ID_INFO names
// the file wholly where the file system gives it (NTFS and ReFS do, FAT
// does not). Both the opened file and every name are asked the same way,
// so that one volume's files are always told apart by the same numbers.
// attributes, where given, receives the file's attributes.
FileIdentity IdentityOf(HANDLE handle, DWORD* attributes = nullptr) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) {
    return FileIdentity{};
  }
  if (attributes != nullptr) *attributes = info.dwFileAttributes;
  FileIdentity identity = IdentityIn(info);
  FILE_ID_INFO id;
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    static_assert(sizeof id.FileId.Identifier == 16, "a 128-bit file ID");
    identity.volume = id.VolumeSerialNumber;
    std::memcpy(&identity.index, id.FileId.Identifier, 8);
    std::memcpy(&identity.index_high, id.FileId.Identifier + 8, 8);
  }
  return identity;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A path of the device namespace (\\.\ or \\?\) with no further part
// names a device itself: a volume (\\.\C:, \\?\Volume{...}), a disk
// (\\.\PhysicalDrive0), a port. \\.\C:\dir\file, \\?\C:\dir\file and
// \\?\UNC\server\share\file are files.
bool NamesDevice(const wchar_t* path) {
  if (!IsSeparator(path[0]) || !IsSeparator(path[1]) || (path[2] != L'.' && path[2] != L'?') ||
      !IsSeparator(path[3])) {
    return false;
  }
  for (const wchar_t* rest = path + 4; *rest != L'\0'; ++rest) {
    if (IsSeparator(*rest)) return false;
  }
  return true;
}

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

// The temporary file being written, from its creation until it is moved
// over its name or removed. Two handles are open on it all that time: the
// one it is written through, closed before the move so that the close's
// result is known before the file takes the name, and a holder kept until
// the move is over, through which it is marked and moved. A file open in a
// process is one that no other run takes for a left one
// (RemoveLeftTemporaries opens what it removes sharing nothing). From the
// moment both are open it is marked for deletion, so that the system
// removes it when the process ends in any way, even by TerminateProcess;
// the mark is taken off only for the move, and only then, or between the
// create and the mark, can such an end leave the file, which the next run
// removes. Ctrl-C, Ctrl-Break or a closed console ends the process from a
// thread of its own, which waits for the move to be over, or removes the
// file first.
wchar_t g_pending_temp[kShortPath];
bool g_pending_set = false;
SRWLOCK g_pending_lock = SRWLOCK_INIT;

BOOL WINAPI RemovePendingFileAndEnd(DWORD) {
  AcquireSRWLockExclusive(&g_pending_lock);
  if (g_pending_set) DeleteFileW(g_pending_temp);
  // Kept: the main thread must not start another file before the end.
  // Not handled here: the system's own handler ends the process.
  return FALSE;
}

}  // namespace

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index &&
         a.index_high == b.index_high;
}

int RunMain(int argc, char** argv, int (*entry)(int, char**)) {
  SetConsoleCtrlHandler(RemovePendingFileAndEnd, TRUE);
  // The C runtime spells argv in the ANSI code page, which cannot hold
  // every path; the wide command line can. argv[0] stays as it came, for
  // the usage message.
  int wide_count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wide_count);
  if (wide == nullptr || wide_count < 1 || argc < 1) {
    if (wide != nullptr) LocalFree(wide);
    return entry(argc, argv);
  }
  std::vector<std::string> spelled;
  for (int i = 1; i < wide_count; ++i) spelled.push_back(Utf8Of(wide[i]));
  LocalFree(wide);
  std::vector<char*> args;
  args.push_back(argv[0]);
  for (std::string& arg : spelled) args.push_back(arg.data());
  args.push_back(nullptr);
  return entry(wide_count, args.data());
}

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

namespace {

// The error number of a failed create, write, close or move of a file,
// as errno spells it (platform.h, ReplaceByNewFile): a full disk, a file
// another program holds, a folder that may not be written to.
int ErrnoOfWriteError(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_NOT_ENOUGH_QUOTA:
      return ENOSPC;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return EBUSY;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    default:
      return EIO;
  }
}

// A read-only file under the name is one the user keeps: Windows refuses
// to move another file over it, and so does this tool where the file
// system would allow it (Wine, run as root).
bool IsReadOnlyFile(const wchar_t* name) {
  const DWORD attributes = GetFileAttributesW(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsDirectoryName(const wchar_t* name) {
  const DWORD attributes = GetFileAttributesW(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A virus scanner, the search indexer, a sync client or a backup opens a
// file just written, or the one under its name, for a moment and without
// sharing its deletion: the move then fails with one of these until it
// lets go. A directory under the name gives access denied for good.
bool MayPassSoon(DWORD error, const wchar_t* name) {
  return (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
          error == ERROR_LOCK_VIOLATION) &&
         !IsDirectoryName(name);
}

// The pauses, in milliseconds, before the moves tried again: about a
// second in all, most of the attempts early, when such a hold is most
// likely over.
constexpr DWORD kMovePauses[] = {10, 20, 40, 80, 150, 300, 400};

bool MarkForDeletion(HANDLE handle, bool deleted) {
  FILE_DISPOSITION_INFO disposition;
  disposition.DeleteFile = deleted ? TRUE : FALSE;
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                    sizeof disposition) != 0;
}

// The attributes a plain create gives, for the file once it is whole.
bool ShowFile(HANDLE handle) {
  FILE_BASIC_INFO basic;
  std::memset(&basic, 0, sizeof basic);
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != 0;
}

bool WriteAll(HANDLE handle, const std::uint8_t* bytes, std::int32_t count) {
  std::int32_t done = 0;
  while (done < count) {
    DWORD wrote = 0;
    if (!WriteFile(handle, bytes + done, static_cast<DWORD>(count - done), &wrote, nullptr) ||
        wrote == 0) {
      return false;
    }
    done += static_cast<std::int32_t>(wrote);
  }
  return true;
}

// A new hidden file beside name, noted as pending, and its holder
// (*holder), through which it is marked for deletion; INVALID_HANDLE_VALUE
// when none can be created.
HANDLE CreatePendingFile(const char* name, HANDLE* holder) {
  char temp[kTempNameSize];
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    MakeTempName(name, GetCurrentProcessId(), GetTickCount64(), attempt, temp, sizeof temp);
    wchar_t wide[kShortPath];
    if (!WidenShort(temp, wide)) break;
    AcquireSRWLockExclusive(&g_pending_lock);
    // The directory's inherited access rights, as a plain create gives;
    // CREATE_NEW never opens a file already there.
    HANDLE handle = CreateFileW(wide, GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    const DWORD error = GetLastError();
    if (handle == INVALID_HANDLE_VALUE) {
      ReleaseSRWLockExclusive(&g_pending_lock);
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      errno = ErrnoOfWriteError(error);
      return INVALID_HANDLE_VALUE;
    }
    std::memcpy(g_pending_temp, wide, sizeof wide);
    g_pending_set = true;
    // Opened before the mark: a file marked for deletion opens no more.
    *holder = CreateFileW(wide, DELETE | FILE_WRITE_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    if (*holder == INVALID_HANDLE_VALUE) {
      errno = ErrnoOfWriteError(GetLastError());
      MarkForDeletion(handle, true);
      CloseHandle(handle);
      g_pending_set = false;
      handle = INVALID_HANDLE_VALUE;
    } else {
      // Where the mark cannot be set, the console handler alone removes it.
      MarkForDeletion(*holder, true);
    }
    ReleaseSRWLockExclusive(&g_pending_lock);
    return handle;
  }
  // No temporary name was free, or none could be spelled.
  errno = EAGAIN;
  return INVALID_HANDLE_VALUE;
}

// Takes the deletion mark off and moves the file over its name in one
// step: the name holds the old file or the new one. A directory, a
// read-only file or a file open without delete sharing under the name
// makes the move fail and leaves the name as it was; the temporary file
// then goes when its holder is closed.
//
// A move that fails for a hold that may pass is tried again after each
// of kMovePauses; the file is marked for deletion again while it waits, so
// that no end of the process in the meantime leaves it behind.
bool MovePendingFile(HANDLE holder, const char* name) {
  wchar_t to[kShortPath];
  if (!WidenShort(name, to)) {
    errno = EINVAL;
    return false;
  }
  if (IsReadOnlyFile(to)) {
    errno = EPERM;
    return false;
  }
  if (!MarkForDeletion(holder, false)) {
    errno = ErrnoOfWriteError(GetLastError());
    return false;
  }
  ShowFile(holder);
  for (std::size_t retry = 0;; ++retry) {
    if (MoveFileExW(g_pending_temp, to, MOVEFILE_REPLACE_EXISTING)) return true;
    const DWORD error = GetLastError();
    // A folder under the name refuses for good; a file that is not
    // read-only refuses only while another program holds it without
    // sharing its deletion (access denied, too, where it is open).
    errno = IsDirectoryName(to) ? EISDIR
            : error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION
                ? EBUSY
                : ErrnoOfWriteError(error);
    if (retry == sizeof kMovePauses / sizeof kMovePauses[0] || !MayPassSoon(error, to) ||
        !MarkForDeletion(holder, true)) {
      break;
    }
    Sleep(kMovePauses[retry]);
    if (!MarkForDeletion(holder, false)) return false;  // it goes with the holder
  }
  const int reason = errno;
  if (!MarkForDeletion(holder, true)) DeleteFileW(g_pending_temp);
  errno = reason;
  return false;
}

// Where a file of the folder bears a temporary name of one of the
// caller's names, it goes, unless keeps keeps it or a process holds it.
void RemoveIfLeftTemporary(const WIN32_FIND_DATAW& entry, bool (*is_own_name)(const char* name),
                           KeepsName keeps) {
  if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
    return;
  }
  const std::string spelled = Utf8Of(entry.cFileName);
  char name[kTempNameSize];
  if (!NameOfTempName(spelled.c_str(), name, sizeof name) || !is_own_name(name)) return;
  if (keeps != nullptr && keeps(spelled.c_str())) return;
  // Sharing nothing: a file that any process holds open, as a live run
  // holds its temporary file until it has moved it, does not open so.
  const HANDLE handle = CreateFileW(entry.cFileName, DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  MarkForDeletion(handle, true);
  CloseHandle(handle);
}

}  // namespace

bool ReplaceByNewFile(const char* name, const std::uint8_t* bytes, std::int32_t count,
                      KeepsName keeps) {
  if (keeps != nullptr && keeps(name)) {
    errno = EEXIST;
    return false;
  }
  HANDLE holder = INVALID_HANDLE_VALUE;
  const HANDLE handle = CreatePendingFile(name, &holder);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool written = WriteAll(handle, bytes, count);
  if (!written) errno = ErrnoOfWriteError(GetLastError());
  // The close's result counts: a network redirector may report there a
  // write it could not make, and such a file must take no name.
  const bool closed = CloseHandle(handle) != 0;
  if (written && !closed) errno = ErrnoOfWriteError(GetLastError());
  AcquireSRWLockExclusive(&g_pending_lock);
  bool moved = false;
  if (written && closed) {
    moved = MovePendingFile(holder, name);
  } else if (!MarkForDeletion(holder, true)) {
    DeleteFileW(g_pending_temp);
  }
  const int reason = errno;
  CloseHandle(holder);
  g_pending_set = false;
  ReleaseSRWLockExclusive(&g_pending_lock);
  errno = reason;
  return moved;
}

void RemoveLeftTemporaries(bool (*is_own_name)(const char* name), KeepsName keeps) {
  WIN32_FIND_DATAW entry;
  const HANDLE find =
      FindFirstFileExW(L"*", FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    RemoveIfLeftTemporary(entry, is_own_name, keeps);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

// A write to a pipe whose reader has gone fails on Windows; no signal
// ends the process.
void SurviveClosedPipes() {}

// --- Text on the console ---

namespace {

// A console, not merely a character device such as NUL.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

UINT CodePageOf(Encoding encoding) {
  switch (encoding) {
    case Encoding::kShiftJis:
      return 932;
    case Encoding::kUtf8:
    case Encoding::kUtf8Document:
      return CP_UTF8;
    case Encoding::kNative:
      break;
  }
  return CP_ACP;
}

// How many of the first count bytes of text, at most limit (2 or more),
// make whole characters of code_page.
std::size_t WholeCharacters(const char* text, std::size_t count, std::size_t limit,
                            UINT code_page) {
  if (count <= limit) return count;
  std::size_t end = 0;
  if (code_page == CP_UTF8) {
    end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  } else {
    for (;;) {
      const std::size_t width = IsDBCSLeadByteEx(code_page, static_cast<BYTE>(text[end])) ? 2 : 1;
      if (end + width > limit) break;
      end += width;
    }
  }
  return end > 0 ? end : limit;
}

// The text decoded from code_page onto the console, every line end as
// CR LF as the runtime's text mode writes it; what cannot be decoded shows
// as a replacement character.
bool WriteToConsole(HANDLE console, const char* text, std::size_t count, UINT code_page) {
  constexpr std::size_t kPiece = 4096;
  static wchar_t decoded[kPiece];
  static wchar_t shown[2 * kPiece];
  for (std::size_t done = 0; done < count;) {
    const std::size_t size = WholeCharacters(text + done, count - done, kPiece, code_page);
    const int length = MultiByteToWideChar(code_page, 0, text + done, static_cast<int>(size),
                                           decoded, static_cast<int>(kPiece));
    if (length <= 0) return false;
    DWORD shown_length = 0;
    for (int i = 0; i < length; ++i) {
      if (decoded[i] == L'\n') shown[shown_length++] = L'\r';
      shown[shown_length++] = decoded[i];
    }
    for (DWORD at = 0; at < shown_length;) {
      DWORD wrote = 0;
      if (!WriteConsoleW(console, shown + at, shown_length - at, &wrote, nullptr) || wrote == 0) {
        errno = EIO;
        return false;
      }
      at += wrote;
    }
    done += size;
  }
  return true;
}

}  // namespace

bool ShowsUnicode(std::FILE* stream) { return IsConsole(HandleOf(stream)); }

// A console shows what WriteConsoleW gives it; the bytes of any encoding
// would go through its code page instead.
bool ConvertsText(std::FILE* stream, Encoding) { return ShowsUnicode(stream); }

namespace {

// A write to a pipe whose reader has gone fails with ERROR_NO_DATA (the
// pipe is being closed), ERROR_PIPE_NOT_CONNECTED (Wine's) or
// ERROR_BROKEN_PIPE, which the runtime gives as EINVAL or EPIPE: EPIPE
// all, as on POSIX. The last error was cleared before the write.
bool NoteLostPipe(bool done) {
  const DWORD error = GetLastError();
  if (!done &&
      (error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED || error == ERROR_BROKEN_PIPE)) {
    errno = EPIPE;
  }
  return done;
}

}  // namespace

bool FlushText(std::FILE* stream) {
  SetLastError(ERROR_SUCCESS);
  return NoteWritten(stream, NoteLostPipe(std::fflush(stream) == 0));
}

// --- Text into a file or a pipe ---

namespace {

// The code page in which a person's text goes into a file or a pipe, as
// cmd's own commands write it there and more, type and PowerShell read it
// back: the console's output code page, or the OEM code page where the
// process has no console.
UINT OutputCodePage() {
  const UINT code_page = GetConsoleOutputCP();
  return code_page != 0 ? code_page : GetOEMCP();
}

// The \xNN of each byte, as the tools show what cannot be shown.
void AppendEscaped(const char* bytes, std::size_t count, std::string* out) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < count; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    *out += '\\';
    *out += 'x';
    *out += kHex[byte >> 4];
    *out += kHex[byte & 0xF];
  }
}

// The one character of code point code in code_page, appended to out;
// false where code_page has no character for it (no best fit: a
// look-alike would say another thing).
bool AppendInCodePage(std::uint32_t code, UINT code_page, std::string* out) {
  wchar_t wide[2];
  int units = 1;
  if (code >= 0x10000) {
    wide[0] = static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    units = 2;
  } else {
    wide[0] = static_cast<wchar_t>(code);
  }
  char bytes[8];
  BOOL defaulted = FALSE;
  int length = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide, units, bytes,
                                   sizeof bytes, nullptr, &defaulted);
  // Some code pages take no flags, and none for the default character.
  if (length == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
    length = WideCharToMultiByte(code_page, 0, wide, units, bytes, sizeof bytes, nullptr, nullptr);
    defaulted = length == 1 && bytes[0] == '?' && code != '?';
  }
  if (length <= 0 || defaulted) return false;
  out->append(bytes, static_cast<std::size_t>(length));
  return true;
}

// UTF-8 text in code_page: ASCII as it is, every other character as that
// code page spells it, or escaped.
std::string InCodePage(const char* text, std::size_t count, UINT code_page) {
  const std::string utf8(text, count);
  std::string out;
  out.reserve(count);
  for (std::size_t i = 0; i < count;) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      out += utf8[i++];
      continue;
    }
    std::uint32_t code = 0;
    const std::size_t length = Utf8SequenceLength(utf8, i, &code);
    if (length == 0) {
      AppendEscaped(utf8.data() + i, 1, &out);
      i += 1;
      continue;
    }
    if (!AppendInCodePage(code, code_page, &out)) AppendEscaped(utf8.data() + i, length, &out);
    i += length;
  }
  return out;
}

}  // namespace

bool WriteText(std::FILE* stream, const char* text, std::size_t count, Encoding encoding) {
  const HANDLE handle = HandleOf(stream);
  if (!IsConsole(handle) && encoding == Encoding::kUtf8 && OutputCodePage() != CP_UTF8) {
    const std::string spelled = InCodePage(text, count, OutputCodePage());
    return WriteText(stream, spelled.data(), spelled.size(), Encoding::kUtf8Document);
  }
  if (!IsConsole(handle)) {
    // The runtime gives standard error a buffer at its first fwrite, where
    // fprintf writes at once: flushed, it keeps its place among the lines
    // of standard output where both reach one file.
    SetLastError(ERROR_SUCCESS);
    const bool written = NoteLostPipe(std::fwrite(text, 1, count, stream) == count);
    return NoteWritten(stream, (stream != stderr || FlushText(stream)) && written);
  }
  // What the stream holds goes first, so that the text stands after it.
  if (std::fflush(stream) != 0) return NoteWritten(stream, false);
  return NoteWritten(stream, WriteToConsole(handle, text, count, CodePageOf(encoding)));
}

Language UserLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::kJapanese
                                                                    : Language::kEnglish;
}

// No Windows name holds a backslash; every path comes from the wide
// command line or the system, as Windows writes it.
bool BackslashOnlySeparates() { return true; }

// --- Starting ---

bool IsAloneOnConsole() {
  // 1: this program and no shell beside it; 0: no console at all (its
  // output captured); more: a shell's console it shares.
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return false;
  return IsConsole(HandleOf(stdin)) && IsConsole(HandleOf(stdout));
}

namespace {

// Keys that are held with others rather than pressed alone.
bool IsModifierKey(WORD key) {
  return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN ||
         key == VK_RWIN || key == VK_CAPITAL || key == VK_NUMLOCK || key == VK_SCROLL;
}

}  // namespace

void WaitForKeyPress() {
  const HANDLE input = HandleOf(stdin);
  if (!IsConsole(input)) return;
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got) || got == 0) return;
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !IsModifierKey(record.Event.KeyEvent.wVirtualKeyCode)) {
      return;
    }
  }
}

namespace {

// The full path of wide (a path from the current directory), and where its
// last part starts in it (the path's length where it ends in a separator
// or names a drive's root); empty where none can be made.
std::wstring FullPathOf(const wchar_t* wide, std::size_t* last_part) {
  const DWORD length = GetFullPathNameW(wide, 0, nullptr, nullptr);
  std::vector<wchar_t> full(length > 0 ? length : 1, L'\0');
  wchar_t* file_part = nullptr;
  const DWORD got = length > 0 ? GetFullPathNameW(wide, length, full.data(), &file_part) : 0;
  if (got == 0 || got >= length) return std::wstring();
  *last_part = file_part != nullptr ? static_cast<std::size_t>(file_part - full.data()) : got;
  return std::wstring(full.data(), got);
}

// Where the last part of a path starts: after its last separator, or
// after the colon of a drive (C:*.d88).
std::size_t LastPartOf(const char* path) {
  std::size_t start = 0;
  for (std::size_t i = 0; path[i] != '\0'; ++i) {
    if (path[i] == '\\' || path[i] == '/' || (i == 1 && path[i] == ':')) start = i + 1;
  }
  return start;
}

}  // namespace

namespace {

// A dropped file whose name, as given, the system's full path would not
// keep (a device's name, a dot or a space at its end): its folder's full
// path, and the name as given, for the caller to refuse by its name.
bool PlaceByItsName(const char* path, const std::string& given, DroppedFile* dropped) {
  std::string folder_part(path, LastPartOf(path));
  if (folder_part.empty()) folder_part = ".\\";
  wchar_t* wide = WidenAllocated(folder_part.c_str());
  if (wide == nullptr) return false;
  std::size_t last_part = 0;
  const std::wstring full = FullPathOf(wide, &last_part);
  std::free(wide);
  if (full.empty()) {
    errno = ENOENT;
    return false;
  }
  dropped->beside = Utf8Of(full.c_str());
  if (!IsSeparator(full.back())) dropped->beside += '\\';
  dropped->name = given;
  dropped->path = dropped->beside + given;
  dropped->folder.clear();
  return true;
}

}  // namespace

bool PlaceDroppedFile(const char* path, DroppedFile* dropped) {
  const std::string given(path + LastPartOf(path));
  if (NameTroubleOf(given) != NameTrouble::kNone) return PlaceByItsName(path, given, dropped);
  wchar_t* wide = WidenAllocated(path);
  if (wide == nullptr) return false;
  std::size_t last_part = 0;
  const std::wstring full = FullPathOf(wide, &last_part);
  std::free(wide);
  if (full.empty() || last_part == full.size()) {
    errno = ENOENT;
    return false;
  }
  dropped->path = Utf8Of(full.c_str());
  dropped->name = Utf8Of(full.c_str() + last_part);
  dropped->beside = Utf8Of(full.substr(0, last_part).c_str());
  const std::string folder_name = FolderNameFor(dropped->name);
  dropped->folder = folder_name.empty() ? std::string() : dropped->beside + folder_name;
  return true;
}

FolderEntry EnterFolder(const std::string& folder, FileIdentity* identity) {
  *identity = FileIdentity{};
  wchar_t* wide = WidenAllocated(folder.c_str());
  if (wide == nullptr) return FolderEntry::kNotMade;
  FolderEntry entry = FolderEntry::kFound;
  const DWORD attributes = GetFileAttributesW(wide);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // The folder's inherited access rights, as Explorer's new folder has.
    entry = CreateDirectoryW(wide, nullptr) ? FolderEntry::kMade : FolderEntry::kNotMade;
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    entry = FolderEntry::kTakenByFile;
  }
  const bool entered =
      (entry == FolderEntry::kMade || entry == FolderEntry::kFound) && SetCurrentDirectoryW(wide);
  std::free(wide);
  if (entry == FolderEntry::kTakenByFile) return entry;
  if (!entered) {
    errno = EACCES;
    return FolderEntry::kNotMade;
  }
  // The folder itself, whatever reparse point led to it.
  const HANDLE handle = CreateFileW(L".", FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    *identity = IdentityOf(handle);
    CloseHandle(handle);
  }
  return entry;
}

bool LeaveAndRemoveIfEmpty(const std::string& folder) {
  wchar_t* wide = WidenAllocated(folder.c_str());
  if (wide == nullptr) return false;
  std::size_t last_part = 0;
  const std::wstring full = FullPathOf(wide, &last_part);
  // The folder that holds it, with its last backslash, as
  // SetCurrentDirectoryW takes it; a folder that holds anything is not
  // removed.
  const bool removed = !full.empty() && SetCurrentDirectoryW(full.substr(0, last_part).c_str()) &&
                       RemoveDirectoryW(wide);
  std::free(wide);
  return removed;
}

bool PathExists(const char* path) {
  wchar_t* wide = WidenAllocated(path);
  if (wide == nullptr) return false;
  const bool exists = GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES;
  std::free(wide);
  return exists;
}

namespace {

bool SameLetter(wchar_t a, wchar_t b) {
  return a == b || CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

// Whether name matches pattern, in which * stands for any run of
// characters and ? for one. FindFirstFileW is asked for the candidates
// only: it also matches the short 8.3 names, by which *.d88 would take
// game.d88x as well.
bool MatchesWildcards(const wchar_t* pattern, const wchar_t* name) {
  const wchar_t* after_star = nullptr;
  const wchar_t* star_name = nullptr;
  while (*name != L'\0') {
    if (*pattern == L'*') {
      after_star = ++pattern;
      star_name = name;
    } else if (*pattern != L'\0' && (*pattern == L'?' || SameLetter(*pattern, *name))) {
      ++pattern;
      ++name;
    } else if (after_star != nullptr) {
      pattern = after_star;
      name = ++star_name;
    } else {
      return false;
    }
  }
  while (*pattern == L'*') ++pattern;
  return *pattern == L'\0';
}

bool NameOrderLess(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
}

}  // namespace

bool AppendArgumentPaths(const char* argument, std::vector<std::string>* paths) {
  const std::size_t last_part = LastPartOf(argument);
  if (std::strpbrk(argument + last_part, "*?") == nullptr) {
    paths->push_back(argument);
    return true;
  }
  wchar_t* search = WidenAllocated(argument);
  wchar_t* pattern = WidenAllocated(argument + last_part);
  std::vector<std::wstring> names;
  if (search != nullptr && pattern != nullptr) {
    // *.* is every name, with a dot or without, as cmd has it.
    const bool every_name = std::wcscmp(pattern, L"*.*") == 0;
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileExW(search, FindExInfoBasic, &entry, FindExSearchNameMatch,
                                         nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            (every_name || MatchesWildcards(pattern, entry.cFileName))) {
          names.push_back(entry.cFileName);
        }
      } while (FindNextFileW(find, &entry));
      FindClose(find);
    }
  }
  std::free(search);
  std::free(pattern);
  if (names.empty()) {
    paths->push_back(argument);
    return false;
  }
  std::sort(names.begin(), names.end(), NameOrderLess);
  const std::string folder(argument, last_part);
  for (const std::wstring& name : names) paths->push_back(folder + Utf8Of(name.c_str()));
  return true;
}

}  // namespace platform
