// The synthetic four-disk sample set: disks 1 to 4, each a 2D image of
// cylinders 0 to 39, heads 0 and 1, sectors R 1 to 16 of 256 bytes, with
// deterministic contents that differ from sector to sector.
#ifndef D88CUT_TESTS_BUILDER_SAMPLE_SET_H_
#define D88CUT_TESTS_BUILDER_SAMPLE_SET_H_

#include <cstdint>

#include "tests/builder/d88_builder.h"

constexpr std::int32_t kSampleCylinders = 40;
constexpr std::int32_t kSampleSectors = 16;
constexpr std::int32_t kSampleSectorSize = 256;

// The data of sector R of track index C * 2 + H on disk 1 to 4; on track
// index 0, R 1, byte 2 is the disk number (disk - 1).
Bytes SampleSectorData(std::int32_t disk, std::int32_t track_index, std::int32_t r);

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

// The sample set with each disk titled in Shift_JIS, with what decoders
// of code page 932 elsewhere read differently and bytes that are no
// character: disk 1 half-width katakana, a NEC special character (①), an
// IBM extension (ⅰ) and a NEC-selected IBM extension (纊); disk 2 the symbols
// that other tables map to other characters (backslash, wave dash,
// parallel, minus, cent, pound, not); disk 3 the user-defined area's first
// and last characters, then 0x80, 0xA0 and 0xFD to 0xFF; disk 4 a
// backslash and a tilde, lead bytes with no valid second byte, a byte
// that leads no character, and a lead byte at the title's end.
Bytes BuildShiftJisTitledSet();

#endif  // D88CUT_TESTS_BUILDER_SAMPLE_SET_H_
