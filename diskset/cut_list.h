// Where the program file and the music files lie on disk 1: the one list
// of the disk-1 cuts, in cut order, which every walk over them takes.
#ifndef D88CUT_DISKSET_CUT_LIST_H_
#define D88CUT_DISKSET_CUT_LIST_H_

#include <cstdint>

// One cut as CutFile takes it: the file name, the run's first sector (track
// index and C H R N), the bytes to skip at the run's start and the file's
// length. The run goes on from sector to sector through the range of R of
// the set's tracks (kSetTrackLayout).
// music_row is the row of the music cut list the file comes from, -1 for
// the program file.
struct CutRun {
  char name[8];
  std::int32_t track_index;
  std::int32_t c;
  std::int32_t h;
  std::int32_t r;
  std::int32_t n;
  std::int32_t skip;
  std::int32_t length;
  std::int32_t music_row;
};

// "PROG", then "MUS00" to "MUS34".
constexpr std::int32_t kDisk1CutCount = 36;

struct Disk1CutList {
  CutRun runs[kDisk1CutCount];
  // The program file's cut, and the first and the last music file's.
  constexpr const CutRun& program() const { return runs[0]; }
  constexpr const CutRun& first_music() const { return runs[1]; }
  constexpr const CutRun& last_music() const { return runs[kDisk1CutCount - 1]; }
  const CutRun* begin() const { return runs; }
  const CutRun* end() const { return runs + kDisk1CutCount; }
};

// The cuts of disk 1 in cut order: "PROG" first, then one for every row
// of the music cut list before its end row.
extern const Disk1CutList kDisk1Cuts;

#endif  // D88CUT_DISKSET_CUT_LIST_H_
