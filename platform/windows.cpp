// The platform seam on Windows (x64, Windows 10 and later): standard C++,
// the C runtime's stream functions and the Win32 API only, so that both
// MinGW-w64 and MSVC build it.
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/temp_name.h"

namespace platform {

namespace {

// Room for a path of the tools' own making (the cut's names, their
// temporary names) as UTF-16; a user's path is converted into a buffer of
// its own size.
constexpr int kShortPath = 128;

// The UTF-16 form of a UTF-8 string in a new buffer to be freed by the
// caller; null (errno set) when it is not valid UTF-8 or memory is short.
wchar_t* WidenAllocated(const char* utf8) {
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
  if (length <= 0) {
    errno = ENOENT;
    return nullptr;
  }
  wchar_t* wide = static_cast<wchar_t*>(
      std::malloc(static_cast<std::size_t>(length) * sizeof(wchar_t)));
  if (wide == nullptr) {
    errno = ENOMEM;
    return nullptr;
  }
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide, length);
  return wide;
}

// The UTF-16 form of a short UTF-8 name into out; false when it does not
// fit or is not valid UTF-8.
bool WidenShort(const char* utf8, wchar_t (&out)[kShortPath]) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, out,
                             kShortPath) > 0;
}

// The UTF-8 form of a UTF-16 string in a new buffer; null when memory is
// short or the text holds a lone surrogate.
char* NarrowAllocated(const wchar_t* wide) {
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide,
                                         -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return nullptr;
  char* utf8 = static_cast<char*>(std::malloc(static_cast<std::size_t>(length)));
  if (utf8 == nullptr) return nullptr;
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, utf8, length,
                      nullptr, nullptr);
  return utf8;
}

HANDLE HandleOf(std::FILE* stream) {
  if (stream == nullptr) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

FileIdentity IdentityIn(const BY_HANDLE_FILE_INFORMATION& info) {
  return FileIdentity{true, info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) |
                          info.nFileIndexLow};
}

FileIdentity IdentityOf(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE ||
      !GetFileInformationByHandle(handle, &info)) {
    return FileIdentity{false, 0, 0};
  }
  return IdentityIn(info);
}

// A file (or a volume opened as a device) can be read from any offset; a
// directory, pipe, console or serial port cannot.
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
  return true;
}

// The temporary file being written, from its creation until it is moved
// over its name or removed: Ctrl-C, Ctrl-Break or a closed console ends
// the process from a thread of its own, which takes the file along first
// (the file is opened with delete sharing, so it goes when the process
// has closed it).
wchar_t g_pending_temp[kShortPath];
std::atomic<bool> g_pending_set{false};

BOOL WINAPI RemovePendingFileAndEnd(DWORD) {
  if (g_pending_set.load()) DeleteFileW(g_pending_temp);
  // Not handled here: the system's own handler ends the process.
  return FALSE;
}

}  // namespace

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
  char** args = static_cast<char**>(
      std::calloc(static_cast<std::size_t>(wide_count) + 1, sizeof(char*)));
  bool converted = args != nullptr;
  if (converted) args[0] = argv[0];
  for (int i = 1; converted && i < wide_count; ++i) {
    args[i] = NarrowAllocated(wide[i]);
    converted = args[i] != nullptr;
  }
  LocalFree(wide);
  int status = 1;
  if (converted) {
    status = entry(wide_count, args);
  } else {
    // An argument no UTF-8 can spell (a lone surrogate) names no file
    // this tool could open; the runtime's own spelling is as good.
    status = entry(argc, argv);
  }
  if (args != nullptr) {
    for (int i = 1; i < wide_count; ++i) std::free(args[i]);
    std::free(args);
  }
  return status;
}

std::FILE* OpenImageFile(const char* path) {
  wchar_t* wide = WidenAllocated(path);
  if (wide == nullptr) return nullptr;
  // A directory does not open as a file at all (access denied); asked
  // first, so that the reason given is the true one.
  const DWORD attributes = GetFileAttributesW(wide);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    std::free(wide);
    errno = EISDIR;
    return nullptr;
  }
  std::FILE* stream = _wfopen(wide, L"rb");
  std::free(wide);
  if (stream == nullptr) return nullptr;
  if (!IsImageKind(HandleOf(stream)) || std::fseek(stream, 0, SEEK_SET) != 0) {
    const int reason = errno;
    std::fclose(stream);
    errno = reason;
    return nullptr;
  }
  return stream;
}

std::int32_t ReadFileAt(std::FILE* stream, std::int32_t offset,
                        std::uint8_t* dest, std::int32_t count) {
  if (offset < 0 || count <= 0) return 0;
  const HANDLE handle = HandleOf(stream);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  // A read at an offset on a handle opened for synchronous use moves its
  // file pointer, which the stream relies on: it is put back afterwards.
  LARGE_INTEGER zero;
  zero.QuadPart = 0;
  LARGE_INTEGER position;
  if (!SetFilePointerEx(handle, zero, &position, FILE_CURRENT)) return 0;
  std::int32_t total = 0;
  while (total < count) {
    OVERLAPPED at;
    std::memset(&at, 0, sizeof at);
    const std::uint64_t where = static_cast<std::uint64_t>(offset) +
                                static_cast<std::uint64_t>(total);
    at.Offset = static_cast<DWORD>(where & 0xFFFFFFFFULL);
    at.OffsetHigh = static_cast<DWORD>(where >> 32);
    DWORD got = 0;
    if (!ReadFile(handle, dest + total, static_cast<DWORD>(count - total),
                  &got, &at) ||
        got == 0) {
      break;  // ERROR_HANDLE_EOF past the end, or a failed read
    }
    total += static_cast<std::int32_t>(got);
  }
  SetFilePointerEx(handle, position, nullptr, FILE_BEGIN);
  return total;
}

FileIdentity IdentifyOpenFile(std::FILE* stream) {
  return IdentityOf(HandleOf(stream));
}

bool NameIsFile(const char* name, const FileIdentity& identity) {
  if (!identity.known) return false;
  wchar_t wide[kShortPath];
  if (!WidenShort(name, wide)) return false;
  // The name itself, not what a reparse point (a symbolic link or a
  // junction) under it leads to: replacing a link leaves its target alone.
  const HANDLE handle = CreateFileW(
      wide, FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
      nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool same = false;
  if (GetFileInformationByHandle(handle, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    const FileIdentity found = IdentityIn(info);
    same = found.volume == identity.volume && found.index == identity.index;
  }
  CloseHandle(handle);
  return same;
}

std::FILE* CreatePendingFile(const char* name, PendingFile* pending) {
  pending->temp_name[0] = '\0';
  std::snprintf(pending->final_name, sizeof pending->final_name, "%s", name);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    MakeTempName(name, GetCurrentProcessId(), GetTickCount64(), attempt,
                 pending->temp_name, sizeof pending->temp_name);
    wchar_t wide[kShortPath];
    if (!WidenShort(pending->temp_name, wide)) break;
    // Plain attributes and the directory's inherited access rights, as a
    // plain create gives; CREATE_NEW never opens a file already there.
    const HANDLE handle =
        CreateFileW(wide, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      break;
    }
    // Only a file this run made is ever removed for it.
    std::memcpy(g_pending_temp, wide, sizeof wide);
    g_pending_set.store(true);
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle),
                                   _O_WRONLY | _O_BINARY);
    if (fd < 0) {
      CloseHandle(handle);
      DiscardPendingFile(pending);
      return nullptr;
    }
    std::FILE* stream = _fdopen(fd, "wb");
    if (stream != nullptr) return stream;
    _close(fd);
    DiscardPendingFile(pending);
    return nullptr;
  }
  // No file of ours stands under the last name tried.
  pending->temp_name[0] = '\0';
  return nullptr;
}

namespace {

// A read-only file under the name is one the user keeps: Windows refuses
// to move another file over it, and so does this tool where the file
// system would allow it (Wine, run as root).
bool IsReadOnlyFile(const wchar_t* name) {
  const DWORD attributes = GetFileAttributesW(name);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

bool CommitPendingFile(PendingFile* pending) {
  wchar_t from[kShortPath];
  wchar_t to[kShortPath];
  // One step: the name holds the old file or the new one. A directory or
  // a file open without delete sharing under the name makes the move
  // fail and leaves the name as it was.
  if (WidenShort(pending->temp_name, from) &&
      WidenShort(pending->final_name, to) && !IsReadOnlyFile(to) &&
      MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING)) {
    g_pending_set.store(false);
    pending->temp_name[0] = '\0';
    return true;
  }
  DiscardPendingFile(pending);
  return false;
}

void DiscardPendingFile(PendingFile* pending) {
  wchar_t wide[kShortPath];
  if (pending->temp_name[0] != '\0' && WidenShort(pending->temp_name, wide)) {
    DeleteFileW(wide);
  }
  g_pending_set.store(false);
  pending->temp_name[0] = '\0';
}

std::int32_t DecodeShiftJisChar(const std::uint8_t* bytes, std::int32_t width,
                                char* out) {
  if (width != 1 && width != 2) return 0;
  const char in[2] = {static_cast<char>(bytes[0]),
                      width == 2 ? static_cast<char>(bytes[1]) : '\0'};
  wchar_t wide[2];
  const int wide_length =
      MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, in, width, wide, 2);
  if (wide_length <= 0) return 0;
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide,
                                         wide_length, out, kMaxUtf8Char,
                                         nullptr, nullptr);
  return length > 0 ? length : 0;
}

bool IsUtf8Terminal(std::FILE* stream) {
  // A console, not merely a character device such as NUL, whose output
  // code page is UTF-8 (chcp 65001).
  const HANDLE handle = HandleOf(stream);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    return false;
  }
  return GetConsoleOutputCP() == CP_UTF8;
}

}  // namespace platform
