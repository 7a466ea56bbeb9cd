// The system's own Shift_JIS decoder, which the tools' one table is held
// to: the C library's CP932 converter (iconv) on POSIX, code page 932
// (MultiByteToWideChar) on Windows.
#ifndef D88CUT_TESTS_SHIFT_JIS_REFERENCE_H_
#define D88CUT_TESTS_SHIFT_JIS_REFERENCE_H_

#include <cstdint>
#include <string>

// What the system's decoder is called, for the messages.
extern const char kReferenceName[];

// False where the system has no such decoder (a C library without its
// CP932 module, such as a cross C library under qemu-user).
bool ReferenceAvailable();

// The one character the system makes of the width bytes (1 or 2) at
// bytes, as UTF-8; empty where it makes none, or more than one.
std::string ReferenceCharacter(const std::uint8_t* bytes, int width);

#endif  // D88CUT_TESTS_SHIFT_JIS_REFERENCE_H_
