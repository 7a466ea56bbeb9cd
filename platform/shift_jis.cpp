// Shift_JIS (code page 932) decoded by one table on every system, so that
// a title or a message reads the same on Linux with or without the C
// library's converters, under Windows, in the browser and on any
// processor. The table (shift_jis_table.h) is written from glibc's CP932
// by make_shift_jis_table.cpp; the tests hold it to glibc's CP932, to
// Windows' code page 932 and to the browser's decoder.
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/shift_jis_table.h"

namespace platform {

namespace {

// The UTF-8 bytes of code, a character below U+FFFF, at out.
std::int32_t PutUtf8(std::uint16_t code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | code >> 6);
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  out[0] = static_cast<char>(0xE0 | code >> 12);
  out[1] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
  out[2] = static_cast<char>(0x80 | (code & 0x3F));
  return 3;
}

}  // namespace

bool IsShiftJisLead(std::uint8_t byte) { return shift_jis::kPairRow[byte] >= 0; }

std::int32_t DecodeShiftJisChar(const std::uint8_t* bytes, std::int32_t width, char* out) {
  std::uint16_t code = shift_jis::kNone;
  if (width == 1) {
    code = shift_jis::kSingle[bytes[0]];
  } else if (width == 2 && IsShiftJisLead(bytes[0]) && bytes[1] >= shift_jis::kFirstTrail &&
             bytes[1] <= shift_jis::kLastTrail) {
    code = shift_jis::kPairs[shift_jis::kPairRow[bytes[0]]][bytes[1] - shift_jis::kFirstTrail];
  }
  return code == shift_jis::kNone ? 0 : PutUtf8(code, out);
}

std::string Utf8OfShiftJis(const std::string& text) {
  std::string utf8;
  for (std::size_t i = 0; i < text.size();) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data() + i);
    const std::int32_t width = IsShiftJisLead(bytes[0]) && i + 1 < text.size() ? 2 : 1;
    char out[kMaxUtf8Char];
    const std::int32_t length = DecodeShiftJisChar(bytes, width, out);
    // A byte that starts no character passes as it is; no lead byte is a
    // character alone.
    if (length == 0) {
      utf8 += text[i];
      i += 1;
      continue;
    }
    utf8.append(out, static_cast<std::size_t>(length));
    i += static_cast<std::size_t>(width);
  }
  return utf8;
}

}  // namespace platform
