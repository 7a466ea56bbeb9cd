#include "platform/path_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/utf8.h"

namespace platform {

namespace {

struct CodeRange {
  std::uint32_t first;
  std::uint32_t last;
};

// Cf, Zl, Zp and Default_Ignorable_Code_Point of Unicode 15.0, joined and
// in order.
// clang-format off
constexpr CodeRange kFormatOrIgnorable[] = {
    {0x00AD, 0x00AD},    // soft hyphen
    {0x034F, 0x034F},    // combining grapheme joiner
    {0x0600, 0x0605},    // Arabic signs spanning numbers
    {0x061C, 0x061C},    // Arabic letter mark
    {0x06DD, 0x06DD},    // Arabic end of ayah
    {0x070F, 0x070F},    // Syriac abbreviation mark
    {0x0890, 0x0891},    // Arabic currency marks above
    {0x08E2, 0x08E2},    // Arabic disputed end of ayah
    {0x115F, 0x1160},    // Hangul choseong and jungseong fillers
    {0x17B4, 0x17B5},    // Khmer inherent vowels
    {0x180B, 0x180F},    // Mongolian variation selectors, vowel separator
    {0x200B, 0x200F},    // zero width space, (non-)joiner, direction marks
    {0x2028, 0x202E},    // line and paragraph separators, embeddings, overrides
    {0x2060, 0x206F},    // word joiner, invisible operators, isolates, deprecated
    {0x3164, 0x3164},    // Hangul filler
    {0xFE00, 0xFE0F},    // variation selectors
    {0xFEFF, 0xFEFF},    // zero width no-break space (byte order mark)
    {0xFFA0, 0xFFA0},    // halfwidth Hangul filler
    {0xFFF0, 0xFFFB},    // unassigned, interlinear annotation
    {0x110BD, 0x110BD},  // Kaithi number sign
    {0x110CD, 0x110CD},  // Kaithi number sign above
    {0x13430, 0x1343F},  // Egyptian hieroglyph format controls
    {0x1BCA0, 0x1BCA3},  // shorthand format controls
    {0x1D173, 0x1D17A},  // musical symbol format controls
    {0xE0000, 0xE0FFF},  // tags, variation selectors supplement, unassigned
};
// clang-format on

}  // namespace

bool IsFormatOrIgnorable(std::uint32_t code) {
  for (const CodeRange& range : kFormatOrIgnorable) {
    if (code < range.first) return false;
    if (code <= range.last) return true;
  }
  return false;
}

void AppendHexEscape(std::uint8_t byte, std::string* text) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
  *text += escaped;
}

std::string PathText(const std::string& path, ShownTo reader) {
  std::string text;
  for (std::size_t i = 0; i < path.size();) {
    const std::uint8_t byte = static_cast<std::uint8_t>(path[i]);
    std::size_t length = 1;
    // A backslash is a letter of the path unless an x follows it, when it
    // would read as the start of an escape; where it only ever separates
    // names (Windows), it reads as nothing else.
    bool escaped =
        byte < 0x20 || byte == 0x7F ||
        (byte == '\\' && !BackslashOnlySeparates() && i + 1 < path.size() && path[i + 1] == 'x');
    if (byte >= 0x80) {
      std::uint32_t code = 0;
      length = Utf8SequenceLength(path, i, &code);
      // A C1 control (U+0080 to U+009F) moves a terminal as a C0 one does;
      // a format or ignorable character turns or hides what a person reads.
      escaped =
          length == 0 || code < 0xA0 || (reader == ShownTo::kPerson && IsFormatOrIgnorable(code));
      // Its lead byte escaped, each byte after it is then none of a
      // sequence, and escaped in turn.
      if (escaped) length = 1;
    }
    if (escaped) {
      AppendHexEscape(byte, &text);
    } else {
      text.append(path, i, length);
    }
    i += length;
  }
  return text;
}

}  // namespace platform
