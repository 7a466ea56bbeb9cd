// Malformed and costly D88 files shared by the tests, the fuzz seeds and
// the benchmark.
#ifndef D88CUT_TESTS_BUILDER_HOSTILE_IMAGES_H_
#define D88CUT_TESTS_BUILDER_HOSTILE_IMAGES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tests/builder/d88_builder.h"

struct NamedImage {
  std::string name;
  Bytes bytes;
};

// A disk 1 whose cut tracks, indexes 1, 2 and 9 to 17, all name one block
// of records, made to cost the cut as much as a file of its size can:
// filler records at the block's start, then the 176 sectors the cut seeks,
// every record saying 65,535 sectors. Built without the fillers, which go
// in at block_at, filler_bytes of them: disk_size counts them already.
struct SharedBlockDisk1 {
  Bytes bytes;
  std::uint32_t block_at;
};
SharedBlockDisk1 BuildSharedBlockDisk1(std::uint64_t filler_bytes);

// One filler record of such a block: an ID no cut seeks, the count of
// 65,535, and data_size bytes of data (zeros).
Bytes FillerRecord(std::uint16_t data_size);

// The costliest disk 1 per byte for the cut: the shared block holds
// 65,535 records in all, the fillers of no data.
Bytes BuildCostlyDisk1();

// The costly disk 1, whose 36 files d88cut writes, with tracks 18 to 83
// naming the same block one record further in each: more records than
// d88info keeps of a file, so that it shows none of its one image.
Bytes BuildBeyondRecordCapDisk1();

// A small corpus of malformed files that must be handled without harm.
std::vector<NamedImage> HostileImages();

#endif  // D88CUT_TESTS_BUILDER_HOSTILE_IMAGES_H_
