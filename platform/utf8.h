// UTF-8 as the tools check it: which bytes of a text make a valid
// character, so that every other byte can be shown escaped.
#ifndef D88CUT_PLATFORM_UTF8_H_
#define D88CUT_PLATFORM_UTF8_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The length of the valid UTF-8 sequence at text[i], or 0 when none
// starts there (overlong forms, surrogates and values past U+10FFFF are
// not valid). code, where given, receives the sequence's code point.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t i,
                               std::uint32_t* code = nullptr);

}  // namespace platform

#endif  // D88CUT_PLATFORM_UTF8_H_
