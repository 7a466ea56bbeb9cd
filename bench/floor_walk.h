// The floor: the tool's whole walk over a D88 file that is held in memory,
// done the plainest way the steps allow. Every lookup walks its track's
// records from the first one in the bytes; the messages and the files are
// the tool's, written the same way. The benchmark runs it as the least
// the walk can cost, and the differential fuzz target holds d88cut to its
// results.
#ifndef D88CUT_BENCH_FLOOR_WALK_H_
#define D88CUT_BENCH_FLOOR_WALK_H_

#include <cstdint>

#include "platform/platform.h"

// Walks the images of the size bytes of file (below 2^31): one message per
// image on standard output, and for disk 1 the cut files written into the
// current directory with their announcements, never over the file of the
// given identity. Yields the exit status d88cut gives: 1 when an announced
// file could not be written, otherwise 0.
int RunFloorWalk(const std::uint8_t* file, std::int64_t size,
                 const platform::FileIdentity& identity);

#endif  // D88CUT_BENCH_FLOOR_WALK_H_
