// Text with values in it, written through either system's WriteText: one
// argument where "%s" stands, or values by name where "{name}" stands.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/platform.h"

namespace platform {

bool WriteFormatted(std::FILE* stream, const char* format, Encoding format_encoding,
                    const char* arg, Encoding arg_encoding) {
  const char* mark = std::strstr(format, "%s");
  const std::size_t head =
      mark != nullptr ? static_cast<std::size_t>(mark - format) : std::strlen(format);
  if (!ConvertsText(stream, format_encoding) && !ConvertsText(stream, arg_encoding)) {
    // One write, as fprintf makes it: an unbuffered stream such as
    // standard error gets the line whole.
    std::string line(format, head);
    if (mark != nullptr) {
      line += arg;
      line += mark + 2;
    }
    return WriteText(stream, line.data(), line.size(), format_encoding);
  }
  bool written = WriteText(stream, format, head, format_encoding);
  if (mark != nullptr) {
    written = WriteText(stream, arg, std::strlen(arg), arg_encoding) && written;
    written = WriteText(stream, mark + 2, std::strlen(mark + 2), format_encoding) && written;
  }
  return written;
}

namespace {

// The value named by the count bytes at name; null where none is.
const NamedValue* ValueNamed(const char* name, std::size_t count,
                             std::initializer_list<NamedValue> values) {
  for (const NamedValue& value : values) {
    if (std::strlen(value.name) == count && std::memcmp(value.name, name, count) == 0) {
      return &value;
    }
  }
  return nullptr;
}

// Calls put(text, count, encoding) for each run of format's own text and
// each value in turn. Shift_JIS is read a character at a time: a second
// byte may be a brace's.
template <typename Put>
void FillEach(const char* format, Encoding format_encoding,
              std::initializer_list<NamedValue> values, Put put) {
  const char* run = format;
  const char* at = format;
  while (*at != '\0') {
    const auto byte = static_cast<std::uint8_t>(*at);
    if (format_encoding == Encoding::kShiftJis && IsShiftJisLead(byte) && at[1] != '\0') {
      at += 2;
      continue;
    }
    const char* close = byte == '{' ? std::strchr(at + 1, '}') : nullptr;
    const NamedValue* value =
        close != nullptr ? ValueNamed(at + 1, static_cast<std::size_t>(close - at - 1), values)
                         : nullptr;
    if (value == nullptr) {
      ++at;
      continue;
    }
    put(run, static_cast<std::size_t>(at - run), format_encoding);
    put(value->text, std::strlen(value->text), value->encoding);
    at = close + 1;
    run = at;
  }
  put(run, static_cast<std::size_t>(at - run), format_encoding);
}

}  // namespace

bool WriteNamed(std::FILE* stream, const char* format, Encoding format_encoding,
                std::initializer_list<NamedValue> values) {
  bool written = true;
  FillEach(format, format_encoding, values,
           [&](const char* text, std::size_t count, Encoding encoding) {
             if (count > 0) written = WriteText(stream, text, count, encoding) && written;
           });
  return written;
}

std::string FillNamed(const char* format, Encoding format_encoding,
                      std::initializer_list<NamedValue> values) {
  std::string filled;
  FillEach(format, format_encoding, values,
           [&](const char* text, std::size_t count, Encoding) { filled.append(text, count); });
  return filled;
}

}  // namespace platform
