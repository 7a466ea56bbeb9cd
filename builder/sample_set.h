// The synthetic four-disk sample set: disks 1 to 4, each a 2D image of
// cylinders 0 to 39, heads 0 and 1, sectors R 1 to 16 of 256 bytes, with
// deterministic contents that differ from sector to sector.
#ifndef D88CUT_BUILDER_SAMPLE_SET_H_
#define D88CUT_BUILDER_SAMPLE_SET_H_

#include <cstdint>

#include "builder/d88_builder.h"

constexpr std::int32_t kSampleCylinders = 40;
constexpr std::int32_t kSampleSectors = 16;
constexpr std::int32_t kSampleSectorSize = 256;

// The data of sector R of track index C * 2 + H on disk 1 to 4; on track
// index 0, R 1, byte 2 is the disk number (disk - 1).
Bytes SampleSectorData(std::int32_t disk, std::int32_t track_index,
                       std::int32_t r);

// One disk of the set; tracks can be altered before it is built.
BuiltImage SampleDisk(std::int32_t disk);

// Disk 1 of the set with one change made to it before it is built.
template <typename Change>
BuiltImage Disk1Where(Change change) {
  BuiltImage image = SampleDisk(1);
  change(&image);
  return image;
}

// The bytes of disks 1 to 4 back to back.
Bytes BuildSampleSet();

#endif  // D88CUT_BUILDER_SAMPLE_SET_H_
