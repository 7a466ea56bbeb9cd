/*
 * Turns raw Shift_JIS bytes into printable text, decoded to UTF-8 or kept to ASCII; the UTF-8 form
 * hands each byte it cannot decode to the ASCII form, so both escape it alike.
 */
#include "d88info/titles.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/path_text.h"
#include "platform/platform.h"

std::string ShiftJisAsAscii(const std::uint8_t* bytes, std::int32_t count) {
  std::string text;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t byte = bytes[i];
    if (byte >= 0x20 && byte <= 0x7E && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      platform::AppendHexEscape(byte, &text);
    }
  }
  return text;
}

std::string ShiftJisAsUtf8(const std::uint8_t* bytes, std::int32_t count) {
  std::string text;
  for (std::int32_t i = 0; i < count;) {
    const std::uint8_t byte = bytes[i];
    char decoded[platform::kMaxUtf8Char];
    std::int32_t length = 0;
    std::int32_t taken = 0;
    if (byte >= 0x80) {
      const std::int32_t width = platform::IsShiftJisLead(byte) ? 2 : 1;
      // A lead byte at the very end has width 2 but one byte left: it is not decoded, which keeps
      // the read within count.
      if (width <= count - i) length = platform::DecodeShiftJisChar(bytes + i, width, decoded);
      // A control character of the Latin-1 block would be as invisible as
      // the byte itself.
      const bool control = length == 2 && static_cast<std::uint8_t>(decoded[0]) == 0xC2 &&
                           static_cast<std::uint8_t>(decoded[1]) < 0xA0;
      if (length > 0 && !control) taken = width;
    }
    if (taken > 0) {
      text.append(decoded, static_cast<std::size_t>(length));
      i += taken;
    } else {
      // Only one byte is given up, so the byte after a bad lead is tried afresh: 0x81 0x20 gives
      // \x81 and a space.
      text += ShiftJisAsAscii(bytes + i, 1);
      i += 1;
    }
  }
  return text;
}
