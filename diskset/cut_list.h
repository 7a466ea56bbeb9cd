// Where the program file and the music files lie on disk 1: the one
// sequence of the disk-1 cuts, which every walk over them takes from here.
#ifndef D88CUT_DISKSET_CUT_LIST_H_
#define D88CUT_DISKSET_CUT_LIST_H_

#include <cstdint>

// The rows of the music cut list: 35 music rows, then the end row. As
// PROG comes before the music rows, this is also the most cuts there are.
constexpr std::int32_t kMusicCutRows = 36;

// One cut as CutFile takes it: the file name, the run's first sector (track
// index and C H R N), the bytes to skip at the run's start and the file's
// length. The run goes on from sector to sector with the range 1 to 16.
struct CutRun {
  char name[8];
  std::int32_t track_index;
  std::int32_t c;
  std::int32_t h;
  std::int32_t r;
  std::int32_t n;
  std::int32_t skip;
  std::int32_t length;
};

// The k-th cut of disk 1 in cut order: "PROG" (k 0), then "MUS%02d" of
// every music row up to the end row. False for k below 0 and past the last
// cut; callers walk k from 0 until it is false.
bool Disk1Cut(std::int32_t k, CutRun* run);

#endif  // D88CUT_DISKSET_CUT_LIST_H_
