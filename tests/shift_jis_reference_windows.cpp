// Windows' code page 932 as the reference.
#include <windows.h>

#include "tests/shift_jis_reference.h"

const char kReferenceName[] = "Windows' code page 932 (MultiByteToWideChar)";

bool ReferenceAvailable() { return IsValidCodePage(932) != 0; }

std::string ReferenceCharacter(const std::uint8_t* bytes, int width) {
  const char in[2] = {static_cast<char>(bytes[0]), static_cast<char>(width == 2 ? bytes[1] : 0)};
  wchar_t wide[4];
  // Code page 932 has no character beyond the first plane: one UTF-16
  // unit is one character.
  if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, in, width, wide, 4) != 1) {
    return std::string();
  }
  char out[8];
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, 1, out, sizeof out,
                                         nullptr, nullptr);
  return length > 0 ? std::string(out, static_cast<std::size_t>(length)) : std::string();
}
