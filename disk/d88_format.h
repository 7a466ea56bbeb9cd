// The D88 disk image format as the reader sees it: constants, the two
// records and the little-endian decoders.
#ifndef D88CUT_DISK_D88_FORMAT_H_
#define D88CUT_DISK_D88_FORMAT_H_

#include <cstdint>

constexpr std::int32_t kD88HeaderSize = 688;
constexpr std::int32_t kSectorHeaderSize = 16;
constexpr std::int32_t kTrackCount = 164;
constexpr std::int32_t kMaxImages = 64;

// Only the first 16 title bytes are used; byte 16 is conventionally NUL.
constexpr std::int32_t kTitleFieldSize = 17;
constexpr std::int32_t kTitleMaxLength = 16;

// Field offsets inside a D88Header.
constexpr std::int32_t kHeaderTitleOffset = 0x00;
constexpr std::int32_t kHeaderWriteProtectOffset = 0x1A;
constexpr std::int32_t kHeaderMediaTypeOffset = 0x1B;
constexpr std::int32_t kHeaderDiskSizeOffset = 0x1C;
constexpr std::int32_t kHeaderTrackOffsetsOffset = 0x20;

// Field offsets inside a SectorHeader.
constexpr std::int32_t kSectorCOffset = 0;
constexpr std::int32_t kSectorHOffset = 1;
constexpr std::int32_t kSectorROffset = 2;
constexpr std::int32_t kSectorNOffset = 3;
constexpr std::int32_t kSectorCountOffset = 4;
constexpr std::int32_t kSectorDataSizeOffset = 14;

// b0 + 256 * b1, whatever the host's byte order; 0 to 65535.
std::int32_t DecodeLe16(const std::uint8_t* bytes);

// b0 + (b1 << 8) + (b2 << 16) + (b3 << 24) as a signed value: a top byte of
// 0x80 or more gives a negative number.
std::int32_t DecodeLe32(const std::uint8_t* bytes);

// A sector's ID, the four bytes C H R N of its record as unsigned values;
// a requested ID with a byte outside 0 to 255 matches no record.
struct SectorId {
  std::int32_t c;
  std::int32_t h;
  std::int32_t r;
  std::int32_t n;
};

// The fields of the image header that the reader uses, decoded.
struct D88Header {
  std::uint8_t title[kTitleFieldSize];
  std::int32_t write_protect;
  std::int32_t media_type;
  std::int32_t disk_size;
  std::int32_t track_offsets[kTrackCount];
};

// The record in front of every sector's data, decoded.
struct SectorHeader {
  std::int32_t c;
  std::int32_t h;
  std::int32_t r;
  std::int32_t n;
  std::int32_t sector_count;
  std::int32_t data_size;
};

// Decode a header from its kD88HeaderSize raw bytes.
D88Header DecodeD88Header(const std::uint8_t* bytes);

// Decode a sector record from its kSectorHeaderSize raw bytes.
SectorHeader DecodeSectorHeader(const std::uint8_t* bytes);

// base + delta when neither is negative and the sum is a valid file offset
// (0 to 2^31 - 1); every position inside an image taken from a file goes
// through here before it is used. The scan from image to image, whose step
// may go back, has its own rule in the reader's Open.
bool AddFileOffset(std::int32_t base, std::int32_t delta, std::int32_t* sum);

#endif  // D88CUT_DISK_D88_FORMAT_H_
