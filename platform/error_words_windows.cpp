// The system's words for an error number on Windows: the C runtime's in
// English, FormatMessage's in the user's language where Windows has it,
// from the system error the C runtime's number stands for.
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/language.h"
#include "platform/platform.h"
#include "platform/windows_seam.h"

namespace platform {

namespace {

// What OpenImageFile's EBUSY means there: another program holds the file
// open without sharing it. The C runtime's own words ("Resource device")
// say nothing of that.
constexpr Worded kInUse{"in use by another program", "ほかのプログラムが使用中です"};
static_assert(IsWorded(kInUse), "both languages");

// The system error each error number of the seam and the C runtime stands
// for; 0 for one that has none.
DWORD SystemErrorOf(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
      return ERROR_ACCESS_DENIED;
    case EIO:
      return ERROR_READ_FAULT;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EPIPE:
      return ERROR_NO_DATA;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case EMFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENODEV:
      return ERROR_NOT_SUPPORTED;
    case EFBIG:
      return ERROR_FILE_TOO_LARGE;
    default:
      return 0;
  }
}

// FormatMessage's words for the system error in the language, UTF-8,
// without the line end it puts after them; empty where it has none.
std::string SystemWords(DWORD code, LANGID language) {
  wchar_t* words = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, language, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  // FormatMessage's buffer ends in a NUL.
  std::string text = length > 0 && words != nullptr ? Utf8Of(words) : std::string();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  if (words != nullptr) LocalFree(words);
  return text;
}

}  // namespace

std::string ErrorWords(int error) {
  if (error == EBUSY) return kInUse.english;
  return std::strerror(error);
}

std::string ErrorWords(int error, Language language) {
  if (language == Language::kJapanese) {
    if (error == EBUSY) return kInUse.japanese;
    const DWORD code = SystemErrorOf(error);
    if (code != 0) {
      const std::string words = SystemWords(code, MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT));
      if (!words.empty()) return words;
    }
  }
  return ErrorWords(error);
}

}  // namespace platform
