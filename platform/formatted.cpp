// Text with one argument in it, written through either system's WriteText.
#include <cstring>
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

}  // namespace platform
