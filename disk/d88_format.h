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

// Whether two IDs (of a SectorId, a record, or a record's entry) are one
// sector's: only where all four bytes match, so that a sector whose N
// differs is another sector.
template <typename A, typename B>
constexpr bool SameId(const A& a, const B& b) {
  return a.c == b.c && a.h == b.h && a.r == b.r && a.n == b.n;
}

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

// The largest offset the reader takes: a D88 file's offsets and sizes are
// signed 32-bit values, so no image header, track or record starts past
// 2^31 - 1, and a record's 16 bytes end by it, even where the file goes on;
// a header's 688 bytes and a record's data may run on past it.
constexpr std::int64_t kLargestOffset = 2147483647;

// A position in the file made of a position and a value read from the
// file (an image's disk_size, a track's entry, a record's length), summed
// in 64 bits so that it is exact whatever the value holds, and whether the
// reader takes it: 0 to kLargestOffset. Every offset and size taken from a
// file goes through OffsetAfter before it is used.
struct FileOffset {
  std::int64_t value;
  bool in_range;
  // The offset as the reader holds it; only where in_range.
  constexpr std::int32_t at() const { return static_cast<std::int32_t>(value); }
};

constexpr FileOffset OffsetAfter(std::int64_t base, std::int64_t delta) {
  return FileOffset{base + delta, base + delta >= 0 && base + delta <= kLargestOffset};
}

// --- The geometry of a disk ------------------------------------------

// Track index t holds the track of cylinder t / 2, head t mod 2: the two
// sides of a cylinder are neighbours in the track table, head 0 first.
constexpr std::int32_t TrackIndexOf(std::int32_t c, std::int32_t h) { return c * 2 + h; }
constexpr std::int32_t CylinderOf(std::int32_t track_index) { return track_index / 2; }
constexpr std::int32_t HeadOf(std::int32_t track_index) { return track_index % 2; }

// A sector of size code N holds 128 << N bytes. N 23 is the largest whose
// size, 2^30, is a signed 32-bit length: a run is read only by size codes
// up to it. Of a stored N past it (to 255) SectorSize gives 2^31, the
// least of those sizes, which is more than any length the reader takes.
constexpr std::int32_t kLargestSizeCode = 23;
constexpr std::int64_t SectorSize(std::int32_t n) {
  return std::int64_t{128} << (n <= kLargestSizeCode ? n : kLargestSizeCode + 1);
}

// How a track is laid out: sectors R first_sector to R last_sector, each
// once, all of size code n, C and H those of the track index.
struct TrackLayout {
  std::int32_t first_sector;
  std::int32_t last_sector;
  std::int32_t n;
  constexpr std::int32_t sectors() const { return last_sector - first_sector + 1; }
  constexpr std::int32_t sector_size() const { return static_cast<std::int32_t>(SectorSize(n)); }
};

// Every track of a 2D disk: R1 to R16 of N1, 256 bytes each.
constexpr TrackLayout k2DTrack{1, 16, 1};

#endif  // D88CUT_DISK_D88_FORMAT_H_
