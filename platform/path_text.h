// How the tools show a path or a file's name: so that it reads back byte
// for byte, and so that nothing in it, shown to a person, reorders, hides
// or breaks the text it stands in.
#ifndef D88CUT_PLATFORM_PATH_TEXT_H_
#define D88CUT_PLATFORM_PATH_TEXT_H_

#include <cstdint>
#include <string>

namespace platform {

// Who reads a path.
enum class ShownTo {
  // A person: d88info's text and its error lines, d88cut's lines about a
  // file dropped on it.
  kPerson,
  // A program: the JSON document, whose strings carry each character
  // for what it is, whatever it does on a screen.
  kProgram,
};

// A path as reader is shown it: valid UTF-8 as it is; every control byte
// (C0, DEL, and the C1 controls U+0080 to U+009F) and every byte of no
// valid UTF-8 sequence as \xNN; for a person also each byte of a
// character that steers the text's layout or shows as nothing
// (IsFormatOrIgnorable: "evil", U+202E, "gpj.d88" as evil\xE2\x80\xAEgpj.d88,
// not as evil then "gpj.d88" reversed); and on POSIX a backslash as \x5C
// where an x follows it. So there \x always starts an escape and the path
// reads back byte for byte. On Windows, whose names hold no backslash, no
// control character and no byte of invalid UTF-8 (but for an unpaired
// surrogate's), a path shows as Windows writes it: C:\Users\xiao\a.d88
// as it is.
std::string PathText(const std::string& path, ShownTo reader);

// Whether the code point steers how the text around it is laid out, or
// shows as nothing: Unicode's format characters (general category Cf:
// the direction marks, embeddings, overrides and isolates U+200E, U+200F,
// U+202A to U+202E and U+2066 to U+2069, U+061C, the zero-width U+200B to
// U+200D and U+2060, the byte order mark U+FEFF, the soft hyphen, the
// tags), the line and paragraph separators (Zl and Zp: U+2028, U+2029),
// and every other code point it calls default-ignorable, drawn as
// nothing where it is not understood (the variation selectors, the
// Hangul fillers, and the unassigned code points it keeps for more of
// them). As of Unicode 15.0, to which a test holds it against ICU's data.
bool IsFormatOrIgnorable(std::uint32_t code);

// \xNN, with uppercase hexadecimal digits: how the tools write a byte
// they do not show as it is.
void AppendHexEscape(std::uint8_t byte, std::string* text);

}  // namespace platform

#endif  // D88CUT_PLATFORM_PATH_TEXT_H_
