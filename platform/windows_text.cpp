// The platform seam on Windows: text for the console, and into a file or
// a pipe in the console's code page; the user's language.
// <windows.h> first: the headers after it need its types.
#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/language.h"
#include "platform/lost_output.h"
#include "platform/path_text.h"
#include "platform/platform.h"
#include "platform/utf8.h"
#include "platform/windows_seam.h"

namespace platform {

// --- Text on the console ---

// A console, not merely a character device such as NUL.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

namespace {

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
  for (std::size_t i = 0; i < count; ++i) AppendHexEscape(static_cast<std::uint8_t>(bytes[i]), out);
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

}  // namespace platform
