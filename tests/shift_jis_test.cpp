// The one Shift_JIS table by which the tools decode titles and messages,
// held to the system's own decoder on every byte alone and on every byte
// from 0x80 up with each second byte, and as holding no character that
// turns or hides text; and the titles d88info shows of the titled sample
// set, which read the same on every system and processor.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/path_text.h"
#include "platform/platform.h"
#include "platform/utf8.h"
#include "tests/builder/sample_set.h"
#include "tests/runner/process.h"
#include "tests/shift_jis_reference.h"

namespace {

const std::string kInfo = D88INFO_PATH;

std::string TableCharacter(const std::uint8_t* bytes, int width) {
  char out[platform::kMaxUtf8Char];
  const std::int32_t length = platform::DecodeShiftJisChar(bytes, width, out);
  return std::string(out, static_cast<std::size_t>(length));
}

std::string Hex(const std::string& bytes) {
  if (bytes.empty()) return "no character";
  std::string text;
  for (const char byte : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(byte));
    text += hex;
  }
  return "UTF-8 " + text;
}

// The bytes alone that a system's decoder reads as a character where the
// table reads none. Windows and the browsers read 0x80 as U+0080, a
// control that d88info would show as \x80 all the same; glibc reads it as
// none, as the table does. Windows itself (Wine does not) reads 0xA0 and
// 0xFD to 0xFF as U+F8F0 to U+F8F3, private-use characters that no other
// decoder gives and that no title means.
struct KnownDifference {
  std::uint8_t byte;
  const char* system_gives;
};

// clang-format off
constexpr KnownDifference kKnownDifferences[] = {
    {0x80, "\xC2\x80"},
    {0xA0, "\xEF\xA3\xB0"},
    {0xFD, "\xEF\xA3\xB1"},
    {0xFE, "\xEF\xA3\xB2"},
    {0xFF, "\xEF\xA3\xB3"},
};
// clang-format on

bool IsKnownDifference(const std::uint8_t* bytes, int width, const std::string& table,
                       const std::string& system) {
  if (width != 1 || !table.empty()) return false;
  for (const KnownDifference& known : kKnownDifferences) {
    if (known.byte == bytes[0] && system == known.system_gives) return true;
  }
  return false;
}

// Every byte alone, and every byte from 0x80 up with each of the 256
// second bytes (below 0x80 a byte is ASCII and leads nothing): 33,024
// sequences, the 32,896 among them that d88info may hand the table.
TEST(ShiftJisTable, EveryByteAndPairAsTheSystemDecodesIt) {
  if (!ReferenceAvailable()) {
    GTEST_SKIP() << kReferenceName << " is not on this system (under qemu-user the cross C "
                 << "library has no CP932 module)";
  }
  int failures = 0;
  for (int first = 0; first < 256; ++first) {
    for (int second = -1; second < 256; ++second) {
      if (second >= 0 && first < 0x80) break;
      const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(first),
                                     static_cast<std::uint8_t>(second < 0 ? 0 : second)};
      const int width = second < 0 ? 1 : 2;
      const std::string table = TableCharacter(bytes, width);
      const std::string system = ReferenceCharacter(bytes, width);
      if (table == system || IsKnownDifference(bytes, width, table, system)) continue;
      char sequence[8];
      std::snprintf(sequence, sizeof sequence, width == 1 ? "%02X" : "%02X %02X", first, second);
      ADD_FAILURE() << sequence << ": the table gives " << Hex(table) << ", " << kReferenceName
                    << " " << Hex(system);
      if (++failures == 20) return;
    }
  }
}

// The lead bytes are those that begin a character with some second byte:
// a byte read as a character alone leads nothing.
TEST(ShiftJisTable, LeadBytesBeginPairsAndAreNoCharacterAlone) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::uint8_t lead = static_cast<std::uint8_t>(byte);
    bool begins_pair = false;
    for (int second = 0; second < 256 && !begins_pair; ++second) {
      const std::uint8_t pair[2] = {lead, static_cast<std::uint8_t>(second)};
      begins_pair = !TableCharacter(pair, 2).empty();
    }
    EXPECT_EQ(platform::IsShiftJisLead(lead), begins_pair) << "byte " << byte;
    if (begins_pair) {
      EXPECT_EQ(TableCharacter(&lead, 1), "") << "byte " << byte;
    }
  }
}

// A title is shown decoded with no escape but for controls, the
// backslash and bytes of no character: that is sound because the table
// gives no character that turns or hides the text around it, as a path
// may hold (IsFormatOrIgnorable), and none that is not valid UTF-8.
TEST(ShiftJisTable, NoCharacterTurnsOrHidesText) {
  int decoded = 0;
  for (int first = 0; first < 256; ++first) {
    for (int second = -1; second < 256; ++second) {
      if (second >= 0 && first < 0x80) break;
      const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(first),
                                     static_cast<std::uint8_t>(second < 0 ? 0 : second)};
      const std::string character = TableCharacter(bytes, second < 0 ? 1 : 2);
      if (character.empty()) continue;
      ++decoded;
      // ASCII holds none of them.
      if (character.size() < 2) continue;
      char sequence[8];
      std::snprintf(sequence, sizeof sequence, second < 0 ? "%02X" : "%02X %02X", first, second);
      std::uint32_t code = 0;
      ASSERT_EQ(platform::Utf8SequenceLength(character, 0, &code), character.size())
          << sequence << ": " << Hex(character);
      EXPECT_FALSE(platform::IsFormatOrIgnorable(code)) << sequence << ": " << Hex(character);
    }
  }
  // Every character of code page 932 was looked at, not none.
  EXPECT_GT(decoded, 7000);
}

// d88info's titles of the titled set, as every build shows them: each
// character decoded, every byte that is no character (or a backslash) as
// \xNN.
TEST(ShiftJisTitles, ShownAlikeOnEverySystem) {
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildShiftJisTitledSet(), "titled.d88");
  ASSERT_FALSE(path.empty());
  const RunResult result = RunProgram(kInfo, {"--utf8", path}, RunOptions{dirs.work});
  EXPECT_EQ(result.status, 0);
  const std::string out(result.out.begin(), result.out.end());
  const char* const titles[] = {
      // ﾃﾞｨｽｸ1 ①ⅰ纊
      ("\xEF\xBE\x83\xEF\xBE\x9E\xEF\xBD\xA8\xEF\xBD\xBD\xEF\xBD\xB8\x31 "
       "\xE2\x91\xA0\xE2\x85\xB0\xE7\xBA\x8A"),
      // ＼～∥－￠￡￢2
      "\xEF\xBC\xBC\xEF\xBD\x9E\xE2\x88\xA5\xEF\xBC\x8D\xEF\xBF\xA0\xEF\xBF\xA1\xEF\xBF\xA2\x32",
      // U+E000, U+E757, then the bytes that are no character
      "\xEE\x80\x80\xEE\x9D\x97\\x80\\xA0\\xFD\\xFE\\xFF\x33",
      "\\x5C~4\\x81\\x7F\\x82 \\x85@\\x88",
  };
  for (const char* title : titles) {
    // On Windows in the code page a reader of the file takes.
    EXPECT_NE(out.find(", title " + TextForAPerson(title) + (RunsOnPosix() ? "\n" : "\r\n")),
              std::string::npos)
        << "no title " << title << " in\n"
        << out;
  }
}

}  // namespace
