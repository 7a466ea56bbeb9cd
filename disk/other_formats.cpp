/*
 * Tells an archive by its leading bytes: a table of fixed signatures is tried in order, then a
 * pattern test for LZH.
 */
#include "disk/other_formats.h"

#include <cstdint>
#include <cstring>

namespace {

struct Signature {
  OtherFormat format;
  std::int32_t offset;
  const char* bytes;
  // Counted by hand for memcmp, so it must match the bytes in the literal.
  std::int32_t length;
};

// clang-format off
constexpr Signature kSignatures[] = {
    {OtherFormat::kZip,      0, "PK\x03\x04",              4},
    {OtherFormat::kZip,      0, "PK\x05\x06",              4},
    {OtherFormat::kZip,      0, "PK\x07\x08",              4},
    {OtherFormat::kSevenZip, 0, "7z\xBC\xAF\x27\x1C",      6},
    {OtherFormat::kRar,      0, "Rar!\x1A\x07",            6},
    {OtherFormat::kGzip,     0, "\x1F\x8B",                2},
};
// clang-format on

// An LZH member's header: its size and sum, then the method, "-lh5-",
// "-lz4-", "-lhd-" (a folder) and the like.
bool IsLzhHeader(const std::uint8_t* bytes, std::int32_t count) {
  // Byte 6 is the last one read, hence at least 7; byte 5, the "5" of "-lh5-", may be anything.
  return count >= 7 && bytes[2] == '-' && bytes[3] == 'l' && (bytes[4] == 'h' || bytes[4] == 'z') &&
         bytes[6] == '-';
}

}  // namespace

OtherFormat OtherFormatOf(const std::uint8_t* bytes, std::int32_t count) {
  for (const Signature& signature : kSignatures) {
    // The length test comes first so that memcmp stays within count: 3 bytes can match only the
    // gzip entry.
    if (count >= signature.offset + signature.length &&
        std::memcmp(bytes + signature.offset, signature.bytes,
                    static_cast<std::size_t>(signature.length)) == 0) {
      return signature.format;
    }
  }
  return IsLzhHeader(bytes, count) ? OtherFormat::kLzh : OtherFormat::kNone;
}
