/*
 * Decodes one multi-byte UTF-8 character: the lead byte fixes the length, each later byte adds six
 * bits, and range checks on the sum come last.
 */
#include "platform/utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

std::size_t Utf8SequenceLength(const std::string& text, std::size_t i, std::uint32_t* code) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  std::size_t length = 0;
  std::uint32_t value = 0;
  // C0 and C1 could start only overlong forms, so length 2 needs no range check below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    // ASCII bytes end here too; InCodePage copies them before it asks.
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  // ED A0 80 adds up to 0xD800, a surrogate, and is refused.
  if (length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) return 0;
  if (length == 4 && (value < 0x10000 || value > 0x10FFFF)) return 0;
  if (code != nullptr) *code = value;
  return length;
}

}  // namespace platform
