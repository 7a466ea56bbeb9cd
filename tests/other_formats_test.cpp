// What a file that is no D88 file is instead, by its first bytes.
#include "disk/other_formats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The start of a file and the format it should be taken for; kNone stands for no format known.
struct FormatRow {
  const char* name;
  std::vector<std::uint8_t> bytes;
  OtherFormat expected;
};

class OtherFormatTest : public ::testing::TestWithParam<FormatRow> {};

TEST_P(OtherFormatTest, KnownByItsFirstBytes) {
  const FormatRow& row = GetParam();
  // The length goes along with the pointer, so a row cut short shows that no match is made on
  // fewer bytes than a format needs. The row with no bytes passes a length of 0.
  EXPECT_EQ(OtherFormatOf(row.bytes.data(), static_cast<std::int32_t>(row.bytes.size())),
            row.expected);
}

// Each char becomes its byte value, also where char is signed: \x91 is then negative, and the
// conversion gives 0x91 again.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Lengths are given because a string made from a bare literal ends at its first zero byte:
// "\x20\x00-lz4-" would come out as 1 byte, not 7. When a row's bytes change, its length must
// change too. Near misses stand beside the matches: "-lh5" without its last hyphen is 6 bytes and
// gives kNone, as does "-lx5-" at full length.
INSTANTIATE_TEST_SUITE_P(
    Rows, OtherFormatTest,
    ::testing::Values(
        FormatRow{"zip_member", Bytes(std::string("PK\x03\x04\x14\x00\x00\x00", 8)),
                  OtherFormat::kZip},
        FormatRow{"zip_empty", Bytes(std::string("PK\x05\x06\x00\x00", 6)), OtherFormat::kZip},
        FormatRow{"zip_split", Bytes(std::string("PK\x07\x08", 4)), OtherFormat::kZip},
        FormatRow{"zip_cut_short", Bytes(std::string("PK\x03", 3)), OtherFormat::kNone},
        FormatRow{"pk_then_other", Bytes(std::string("PK\x01\x02", 4)), OtherFormat::kNone},
        FormatRow{"lzh_lh5", Bytes(std::string("\x2a\x91-lh5-\x10", 8)), OtherFormat::kLzh},
        FormatRow{"lzh_lz4", Bytes(std::string("\x20\x00-lz4-", 7)), OtherFormat::kLzh},
        FormatRow{"lzh_folder", Bytes(std::string("\x20\x00-lhd-", 7)), OtherFormat::kLzh},
        FormatRow{"lzh_cut_short", Bytes(std::string("\x20\x00-lh5", 6)), OtherFormat::kNone},
        FormatRow{"lzh_other_method_letter", Bytes(std::string("\x20\x00-lx5-", 7)),
                  OtherFormat::kNone},
        FormatRow{"seven_zip", Bytes(std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8)),
                  OtherFormat::kSevenZip},
        FormatRow{"seven_zip_cut_short", Bytes(std::string("7z\xBC\xAF\x27", 5)),
                  OtherFormat::kNone},
        FormatRow{"rar", Bytes(std::string("Rar!\x1A\x07\x01\x00", 8)), OtherFormat::kRar},
        FormatRow{"gzip", Bytes(std::string("\x1F\x8B\x08\x00", 4)), OtherFormat::kGzip},
        FormatRow{"a_d88_title", Bytes("SAMPLE DISK 1\0\0\0"), OtherFormat::kNone},
        FormatRow{"nothing", {}, OtherFormat::kNone}),
    [](const ::testing::TestParamInfo<FormatRow>& info) { return std::string(info.param.name); });

}  // namespace
