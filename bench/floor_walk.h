// The floor: the tool's whole walk over a D88 file that is held in memory,
// done the plainest way the steps allow. Every lookup walks its track's
// records from the first one in the bytes; the messages and the files are
// the tool's, written the same way. The benchmark runs it as the least
// the walk can cost, and the differential fuzz target holds d88cut to its
// results.
#ifndef D88CUT_BENCH_FLOOR_WALK_H_
#define D88CUT_BENCH_FLOOR_WALK_H_

#include <cstdint>

// Walks the images of the size bytes of file (below 2^31): one message per
// image on standard output, and for disk 1 the cut files written into the
// current directory with their announcements, each by the fewest calls
// that replace a file safely. Yields the exit status d88cut gives: 1 when
// an announced file could not be written, otherwise 0. The floor runs
// where the input is none of the names it writes.
int RunFloorWalk(const std::uint8_t* file, std::int64_t size);

// Makes RunFloorWalk force every file it writes, and the directory after
// each, to the disk (fsync), as a program that promised durability would.
void SyncEveryFile(bool sync);

#endif  // D88CUT_BENCH_FLOOR_WALK_H_
