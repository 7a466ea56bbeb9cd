// The platform seam on POSIX systems: text written for the terminal, its
// Shift_JIS decoded by the table every system shares (shift_jis.cpp), and
// the user's language.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/language.h"
#include "platform/lost_output.h"
#include "platform/platform.h"

namespace platform {

namespace {

bool AskShowsUnicode(std::FILE* stream) {
  if (!isatty(fileno(stream))) return false;
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The answer for standard output and standard error, asked once in a
// process: each question is a system call, and d88cut writes a line at a
// time. (An in-process caller that points them elsewhere between runs
// keeps the first answer; the fuzz targets and tests point them at files
// before the first run.)
struct StreamAnswer {
  bool asked;
  bool unicode;
};

StreamAnswer g_stdout_answer{false, false};
StreamAnswer g_stderr_answer{false, false};

// Shift_JIS text as UTF-8 into stream; a byte that starts no character
// goes as it is, so that nothing of the text is lost.
bool WriteShiftJisAsUtf8(std::FILE* stream, const char* text, std::size_t count) {
  const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(text);
  char out[1024];
  std::size_t made = 0;
  bool written = true;
  for (std::size_t i = 0; i < count;) {
    const std::int32_t width = IsShiftJisLead(bytes[i]) && count - i >= 2 ? 2 : 1;
    const std::int32_t length = DecodeShiftJisChar(bytes + i, width, out + made);
    if (length > 0) {
      made += static_cast<std::size_t>(length);
      i += static_cast<std::size_t>(width);
    } else {
      out[made++] = text[i++];
    }
    if (sizeof out - made < kMaxUtf8Char || i == count) {
      written = std::fwrite(out, 1, made, stream) == made && written;
      made = 0;
    }
  }
  return written;
}

}  // namespace

bool ShowsUnicode(std::FILE* stream) {
  StreamAnswer* answer = stream == stdout   ? &g_stdout_answer
                         : stream == stderr ? &g_stderr_answer
                                            : nullptr;
  if (answer == nullptr) return AskShowsUnicode(stream);
  if (!answer->asked) *answer = StreamAnswer{true, AskShowsUnicode(stream)};
  return answer->unicode;
}

// UTF-8 and the native spelling reach a UTF-8 terminal as they are.
bool ConvertsText(std::FILE* stream, Encoding encoding) {
  return encoding == Encoding::kShiftJis && ShowsUnicode(stream);
}

bool WriteText(std::FILE* stream, const char* text, std::size_t count, Encoding encoding) {
  if (!ConvertsText(stream, encoding)) {
    return NoteWritten(stream, std::fwrite(text, 1, count, stream) == count);
  }
  return NoteWritten(stream, WriteShiftJisAsUtf8(stream, text, count));
}

bool FlushText(std::FILE* stream) { return NoteWritten(stream, std::fflush(stream) == 0); }

Language UserLanguage() {
  return LanguageOfSettings(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

// A name may hold any byte but the slash.
bool BackslashOnlySeparates() { return false; }

}  // namespace platform
