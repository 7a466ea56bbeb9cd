// Malformed and costly D88 files shared by the tests, the fuzz seeds and
// the benchmark.
#ifndef D88CUT_TESTS_HOSTILE_IMAGES_H_
#define D88CUT_TESTS_HOSTILE_IMAGES_H_

#include <string>
#include <vector>

#include "tests/d88_builder.h"

struct NamedImage {
  std::string name;
  Bytes bytes;
};

// The costliest disk 1 per byte for the cut: track indexes 1, 2 and 9 to
// 17 all name one block of 65,535 records that each say 65,535, with the
// 176 sectors sought stored last behind 16-byte records of no data.
Bytes BuildCostlyDisk1();

// A small corpus of malformed files that must be handled without harm.
std::vector<NamedImage> HostileImages();

#endif  // D88CUT_TESTS_HOSTILE_IMAGES_H_
