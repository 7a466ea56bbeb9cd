// What a file that is no D88 file may be instead, by its first bytes: the
// archives and compressed files D88 images are passed around in, which a
// user may give a tool in place of the image inside them. A D88 file may
// start with any bytes (its title), so a tool tells of these only where
// nothing in the file reads as a D88 image.
#ifndef D88CUT_DISK_OTHER_FORMATS_H_
#define D88CUT_DISK_OTHER_FORMATS_H_

#include <cstdint>

enum class OtherFormat : std::uint8_t {
  kNone,
  kZip,       // PK\3\4 (a member), PK\5\6 (empty), PK\7\8 (split)
  kLzh,       // "-lh5-" and the other methods, at byte 2
  kSevenZip,  // 7z\xBC\xAF\x27\x1C
  kRar,       // Rar!\x1A\x07
  kGzip,      // \x1F\x8B
};

// The bytes OtherFormatOf looks at, from the file's first on.
constexpr std::int32_t kOtherFormatBytes = 8;

// The format whose signature the count bytes at bytes (the file's first)
// start with; kNone for every other file, and where too few are there.
OtherFormat OtherFormatOf(const std::uint8_t* bytes, std::int32_t count);

#endif  // D88CUT_DISK_OTHER_FORMATS_H_
