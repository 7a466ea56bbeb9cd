// The platform seam on Windows: what a program started alone on a console
// needs (the key it waits for, the folder of a dropped file), and the
// arguments, whose wildcards the shell has not expanded.
// <windows.h> first: the headers after it need its types.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/windows_seam.h"

namespace platform {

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
