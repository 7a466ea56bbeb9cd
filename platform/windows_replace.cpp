// The platform seam on Windows: replacing a file by a hidden temporary
// file, marked for deletion while it is written, closed, then moved over
// the name; what a killed run left.
// <windows.h> first: the headers after it need its types.
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/temp_name.h"
#include "platform/windows_seam.h"

namespace platform {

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

}  // namespace platform
