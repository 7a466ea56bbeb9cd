// The C library's CP932 converter as the reference on POSIX.
#include <iconv.h>

#include "tests/shift_jis_reference.h"

namespace {

iconv_t Converter() {
  static const iconv_t converter = iconv_open("UTF-8", "CP932");
  return converter;
}

}  // namespace

const char kReferenceName[] = "the C library's CP932 (iconv)";

bool ReferenceAvailable() { return Converter() != reinterpret_cast<iconv_t>(-1); }

std::string ReferenceCharacter(const std::uint8_t* bytes, int width) {
  iconv(Converter(), nullptr, nullptr, nullptr, nullptr);
  char in_bytes[2] = {static_cast<char>(bytes[0]), static_cast<char>(width == 2 ? bytes[1] : 0)};
  char out[16];
  char* in = in_bytes;
  std::size_t in_left = static_cast<std::size_t>(width);
  char* to = out;
  std::size_t to_left = sizeof out;
  if (iconv(Converter(), &in, &in_left, &to, &to_left) == static_cast<std::size_t>(-1) ||
      in_left != 0) {
    return std::string();
  }
  const std::string text(out, sizeof out - to_left);
  // Every byte of UTF-8 but the first of each character is 10xxxxxx.
  std::size_t characters = 0;
  for (const char byte : text) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return characters == 1 ? text : std::string();
}
