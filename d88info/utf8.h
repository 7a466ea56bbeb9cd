// UTF-8 as the views check it: which bytes of a text make a valid
// character, so that every other byte can be shown escaped.
#ifndef D88CUT_D88INFO_UTF8_H_
#define D88CUT_D88INFO_UTF8_H_

#include <cstddef>
#include <string>

// The length of the valid UTF-8 sequence at text[i], or 0 when none
// starts there (overlong forms, surrogates and values past U+10FFFF are
// not valid).
std::size_t Utf8SequenceLength(const std::string& text, std::size_t i);

#endif  // D88CUT_D88INFO_UTF8_H_
