// The texts of the file itself, its titles above all: Shift_JIS shown as
// UTF-8 or as plain ASCII, nothing dropped or mistaken.
#ifndef D88CUT_D88INFO_TITLES_H_
#define D88CUT_D88INFO_TITLES_H_

#include <cstdint>
#include <string>

// A title or other Shift_JIS text as UTF-8: each valid character decoded,
// control bytes, the backslash and every byte that starts no valid
// character written as \xNN, so that nothing is dropped or mistaken.
std::string ShiftJisAsUtf8(const std::uint8_t* bytes, std::int32_t count);
// The same as plain ASCII: bytes 0x20 to 0x7E as they are (the backslash
// as \x5C), every other byte as \xNN.
std::string ShiftJisAsAscii(const std::uint8_t* bytes, std::int32_t count);

#endif  // D88CUT_D88INFO_TITLES_H_
