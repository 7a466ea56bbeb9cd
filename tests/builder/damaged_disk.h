// The damaged disk 1 that the README shows d88info on, written by
// `d88sample --damaged` and used by the d88info tests.
#ifndef D88CUT_TESTS_BUILDER_DAMAGED_DISK_H_
#define D88CUT_TESTS_BUILDER_DAMAGED_DISK_H_

#include "tests/builder/d88_builder.h"

// Disk 1 of the sample set with the program's first sector gone, the
// first sector of music row 4 stored with size code 2 and the last sector
// of row 6 holding 200 of its 256 bytes.
BuiltImage DamagedDisk1();

#endif  // D88CUT_TESTS_BUILDER_DAMAGED_DISK_H_
