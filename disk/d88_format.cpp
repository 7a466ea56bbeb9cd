/*
 * Turns raw image headers and sector records into structs of host integers, the multi-byte fields
 * going through the two little-endian helpers. Nothing is validated: the caller supplies all 688
 * or 16 bytes and range-checks the decoded offsets and sizes.
 */
#include "disk/d88_format.h"

#include <cstdint>

std::int32_t DecodeLe16(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>(bytes[0]) | (static_cast<std::int32_t>(bytes[1]) << 8);
}

std::int32_t DecodeLe32(const std::uint8_t* bytes) {
  // Assembled unsigned so that the shift of the top byte is defined, then
  // taken as two's complement.
  const std::uint32_t value =
      static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
      (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  if (value <= 0x7FFFFFFFu) return static_cast<std::int32_t>(value);
  // Complementing first keeps the cast within range: FE FF FF FF gives ~value 1, so -2, and
  // 0x80000000 gives -2147483647 - 1 without overflow.
  return -static_cast<std::int32_t>(~value) - 1;
}

D88Header DecodeD88Header(const std::uint8_t* bytes) {
  D88Header header{};
  for (std::int32_t i = 0; i < kTitleFieldSize; ++i) {
    header.title[i] = bytes[kHeaderTitleOffset + i];
  }
  header.write_protect = bytes[kHeaderWriteProtectOffset];
  header.media_type = bytes[kHeaderMediaTypeOffset];
  header.disk_size = DecodeLe32(bytes + kHeaderDiskSizeOffset);
  // Entries are 4 bytes apart; the last, 163, starts at 684 and ends exactly at the header's 688
  // bytes.
  for (std::int32_t t = 0; t < kTrackCount; ++t) {
    header.track_offsets[t] = DecodeLe32(bytes + kHeaderTrackOffsetsOffset + 4 * t);
  }
  return header;
}

SectorHeader DecodeSectorHeader(const std::uint8_t* bytes) {
  SectorHeader record{};
  record.c = bytes[kSectorCOffset];
  record.h = bytes[kSectorHOffset];
  record.r = bytes[kSectorROffset];
  record.n = bytes[kSectorNOffset];
  record.sector_count = DecodeLe16(bytes + kSectorCountOffset);
  record.data_size = DecodeLe16(bytes + kSectorDataSizeOffset);
  return record;
}
