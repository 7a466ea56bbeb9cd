/*
 * Builds in memory D88 images whose track tables point many times into the same bytes.
 * FrontsOverBlock lays out headers, one shared block and return headers, and asks a callback where
 * each track starts; all builders but BuildOverlappingImages, which fills its overlapping headers
 * directly, go through it. Callbacks give offsets within the block, and FrontsOverBlock turns them
 * into offsets from each header.
 */
#include "tests/builder/shared_walks.h"

#include <cstdint>
#include <cstring>

#include "tests/builder/d88_builder.h"
#include "tests/builder/hostile_images.h"

namespace {

// The track table ends the header: 0x20 + 4 * 164 = 688.
constexpr std::uint32_t kHeader = 688;
constexpr std::uint32_t kRecord = 16;
constexpr std::uint32_t kTracks = 164;

std::uint32_t Le32At(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

}  // namespace

Bytes FrontsOverBlock(std::uint32_t fronts, const Bytes& block, const EntryOf& entry_of) {
  const std::uint32_t block_at = fronts * kHeader;
  const std::uint32_t block_end = block_at + static_cast<std::uint32_t>(block.size());
  const std::uint32_t bounces = fronts > 1 ? fronts : 0;
  Bytes file(block_end + bounces * kHeader, 0);
  std::memcpy(file.data() + block_at, block.data(), block.size());
  for (std::uint32_t k = 0; k < fronts; ++k) {
    const std::uint32_t front = k * kHeader;
    const std::uint32_t bounce = block_end + k * kHeader;
    // Front k and bounce k both lie k headers in, so this distance is block_end for every front.
    PutLe32(&file, front + 0x1C, (bounces > 0 ? bounce : block_end) - front);
    for (std::uint32_t t = 0; t < kTracks; ++t) {
      const std::int64_t at = entry_of(k, t);
      // Entries count from their own header: with 32 fronts, offset 0 is stored as 22016 - 688 =
      // 21328 in front 1. A negative offset leaves the zero fill.
      if (at >= 0)
        PutLe32(&file, front + 0x20 + 4 * t, block_at + static_cast<std::uint32_t>(at) - front);
    }
    if (bounces == 0) continue;
    // Back to the next front, or to the first after the last.
    const std::uint32_t next = k + 1 < fronts ? front + kHeader : 0;
    // The unsigned difference wraps to the 32-bit pattern of a negative step.
    PutLe32(&file, bounce + 0x1C, next - bounce);
  }
  return file;
}

Bytes BlockOfRecords(std::uint32_t count, bool distinct) {
  Bytes block(static_cast<std::size_t>(count) * kRecord, 0);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * kRecord;
    if (distinct) {
      // High byte in C, low byte in R: record 258 gets C 1, R 2. Pairs repeat after 65,536
      // records.
      block[at + 0] = static_cast<std::uint8_t>(i >> 8);
      block[at + 2] = static_cast<std::uint8_t>(i);
    }
    block[at + 3] = 1;
    PutLe16(&block, at + 4, 65535);
  }
  return block;
}

Bytes BuildOneBlockFromEveryTrack(std::uint32_t images) {
  return FrontsOverBlock(images > 1 ? images / 2 : 1, BlockOfRecords(65535, true),
                         [](std::uint32_t, std::uint32_t) { return std::int64_t{0}; });
}

Bytes BuildManyStartsIntoOneBlock() {
  return FrontsOverBlock(32, BlockOfRecords(2 * 65535, false),
                         [](std::uint32_t k, std::uint32_t t) {
                           // The last start is record 31 * 164 + 163 = 5,247, which leaves more
                           // than 65,535 records after it.
                           return std::int64_t{kRecord} * (std::int64_t{k} * kTracks + t);
                         });
}

Bytes BuildStaggeredStarts(std::uint32_t tracks) {
  return FrontsOverBlock(1, BlockOfRecords(65535, true), [tracks](std::uint32_t, std::uint32_t t) {
    return t < tracks ? std::int64_t{kRecord} * t : -1;
  });
}

Bytes BuildCostlyDisk1Fronts() {
  const Bytes costly = BuildCostlyDisk1();
  const Bytes block(costly.begin() + kHeader, costly.end());
  return FrontsOverBlock(32, block, [&costly](std::uint32_t, std::uint32_t t) {
    const std::uint32_t entry = Le32At(costly, 0x20 + 4 * t);
    // The block was copied without its header, so entry 688 becomes offset 0.
    return entry == 0 ? std::int64_t{-1} : std::int64_t{entry} - kHeader;
  });
}

Bytes BuildOverlappingImages() {
  constexpr std::uint32_t kStep = 4;
  // The last header starts at 63 * 4 = 252 and ends with the file, at 940.
  Bytes file(kHeader + 63 * kStep, 0);
  // disk_size and every entry of every image: 4, from the first's
  // disk_size on.
  for (std::size_t at = 0x1C; at + 4 <= file.size(); at += kStep) PutLe32(&file, at, kStep);
  return file;
}

Bytes BuildRecordAtEveryByte() {
  constexpr std::uint32_t kFronts = 32;
  // Past the last walk's last record and its data: 5,247 + 273 * 256 +
  // 16 + 257 bytes.
  const Bytes block(76000, 0x01);
  // Records are 273 bytes long, so front 1's track 109 starts on the second record of front 0's
  // track 0.
  return FrontsOverBlock(kFronts, block, [](std::uint32_t k, std::uint32_t t) {
    return std::int64_t{k} * kTracks + t;
  });
}
