// Writes shift_jis_table.h, the one table by which the tools decode
// Shift_JIS (code page 932) on every system, from the C library's CP932
// converter (glibc's, on a Debian or Ubuntu machine):
//   cmake --build build --target d88sjistable
//   build/d88sjistable >platform/shift_jis_table.h
// The table holds every byte alone and every lead byte with each trail
// byte; which bytes lead is what the converter makes of them. Fails
// (exit 77) where the C library has no CP932 converter, and (exit 1)
// where it gives what the table cannot hold: more than one character for
// a sequence, a character beyond U+FFFE, or a pair outside the lead and
// trail ranges it was written for.
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned kNone = 0xFFFF;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFC;
constexpr unsigned kTrails = kLastTrail - kFirstTrail + 1;

// The one character the converter makes of the bytes, or kNone where it
// makes none or more than one; exits where it is beyond what the table
// keeps.
unsigned CharacterOf(iconv_t converter, const unsigned char* bytes, std::size_t width) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char in_bytes[2] = {static_cast<char>(bytes[0]), static_cast<char>(width == 2 ? bytes[1] : 0)};
  unsigned char out[16];
  char* in = in_bytes;
  std::size_t in_left = width;
  char* to = reinterpret_cast<char*>(out);
  std::size_t to_left = sizeof out;
  if (iconv(converter, &in, &in_left, &to, &to_left) == static_cast<std::size_t>(-1) ||
      in_left != 0 || sizeof out - to_left != 4) {
    return kNone;
  }
  const unsigned code = static_cast<unsigned>(out[0]) << 24 | static_cast<unsigned>(out[1]) << 16 |
                        static_cast<unsigned>(out[2]) << 8 | out[3];
  if (code >= kNone) {
    std::fprintf(stderr, "d88sjistable: %02X%s gives U+%04X, beyond the table's range\n", bytes[0],
                 width == 2 ? "+trail" : "", code);
    std::exit(1);
  }
  return code;
}

// The codes as the lines of an initializer, per_line to a line.
void PrintCodes(const unsigned* codes, std::size_t count, std::size_t per_line,
                const char* indent) {
  for (std::size_t i = 0; i < count; ++i) {
    std::printf("%s0x%04X,", i % per_line == 0 ? indent : " ", codes[i]);
    if (i % per_line == per_line - 1 || i + 1 == count) std::printf("\n");
  }
}

}  // namespace

int main() {
  const iconv_t converter = iconv_open("UCS-4BE", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    std::fprintf(stderr, "d88sjistable: the C library has no CP932 converter (iconv) here\n");
    return 77;
  }
  unsigned singles[256];
  std::vector<unsigned> leads;
  std::vector<std::vector<unsigned>> pairs;
  for (unsigned byte = 0; byte < 256; ++byte) {
    const unsigned char lead = static_cast<unsigned char>(byte);
    singles[byte] = CharacterOf(converter, &lead, 1);
    std::vector<unsigned> row(kTrails, kNone);
    bool leads_any = false;
    for (unsigned trail = 0; trail < 256; ++trail) {
      const unsigned char pair[2] = {lead, static_cast<unsigned char>(trail)};
      // A byte that is a character alone followed by one that is too
      // makes two characters, which is no pair.
      const unsigned code = CharacterOf(converter, pair, 2);
      if (code == kNone) continue;
      if (trail < kFirstTrail || trail > kLastTrail) {
        std::fprintf(stderr, "d88sjistable: %02X %02X is a character, outside the trail range\n",
                     byte, trail);
        return 1;
      }
      row[trail - kFirstTrail] = code;
      leads_any = true;
    }
    if (leads_any) {
      leads.push_back(byte);
      pairs.push_back(row);
    }
  }
  iconv_close(converter);

  std::printf(
      "// Written by d88sjistable (platform/make_shift_jis_table.cpp) from the C\n"
      "// library's CP932 converter; not to be edited by hand.\n"
      "#ifndef D88CUT_PLATFORM_SHIFT_JIS_TABLE_H_\n"
      "#define D88CUT_PLATFORM_SHIFT_JIS_TABLE_H_\n\n"
      "#include <cstdint>\n\n"
      "namespace platform {\n"
      "namespace shift_jis {\n\n"
      "// What no sequence decodes to: the mark of bytes that are no character.\n"
      "constexpr std::uint16_t kNone = 0x%04X;\n\n"
      "// The character of each byte alone.\n"
      "constexpr std::uint16_t kSingle[256] = {\n",
      kNone);
  PrintCodes(singles, 256, 8, "    ");
  std::printf(
      "};\n\n"
      "// The row of kPairs of each lead byte; -1 for a byte that leads no pair.\n"
      "constexpr std::int8_t kPairRow[256] = {\n");
  unsigned rows[256];
  for (unsigned byte = 0; byte < 256; ++byte) rows[byte] = 0xFF;
  for (std::size_t row = 0; row < leads.size(); ++row)
    rows[leads[row]] = static_cast<unsigned>(row);
  for (unsigned byte = 0; byte < 256; ++byte) {
    if (byte % 16 == 0) std::printf("    ");
    if (rows[byte] == 0xFF) {
      std::printf("-1,");
    } else {
      std::printf("%u,", rows[byte]);
    }
    std::printf(byte % 16 == 15 ? "\n" : " ");
  }
  std::printf(
      "};\n\n"
      "// The trail bytes of a pair: 0x%02X to 0x%02X.\n"
      "constexpr std::uint8_t kFirstTrail = 0x%02X;\n"
      "constexpr std::uint8_t kLastTrail = 0x%02X;\n\n"
      "// The character of each lead byte with each trail byte.\n"
      "constexpr std::uint16_t kPairs[%zu][%u] = {\n",
      kFirstTrail, kLastTrail, kFirstTrail, kLastTrail, leads.size(), kTrails);
  for (std::size_t row = 0; row < leads.size(); ++row) {
    std::printf("    // 0x%02X\n    {\n", leads[row]);
    PrintCodes(pairs[row].data(), kTrails, 11, "        ");
    std::printf("    },\n");
  }
  std::printf(
      "};\n\n"
      "}  // namespace shift_jis\n"
      "}  // namespace platform\n\n"
      "#endif  // D88CUT_PLATFORM_SHIFT_JIS_TABLE_H_\n");
  return 0;
}
