// Where the program file and the music files lie on disk 1.
#ifndef D88CUT_TOOL_CUT_LIST_H_
#define D88CUT_TOOL_CUT_LIST_H_

#include <cstdint>

// One music file: the run of 256-byte sectors that starts at sector R
// start_sector of track index track_index and holds length bytes.
struct CutEntry {
  std::int32_t track_index;
  std::int32_t start_sector;
  std::int32_t length;
};

// 35 music rows, then the end row whose start_sector is 0. Row i becomes
// the file "MUS%02d" of i.
constexpr std::int32_t kMusicCutRows = 36;
extern const CutEntry MusicCutList[kMusicCutRows];

// One cut as CutFile takes it.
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

// "PROG": 30 sectors from track index 1, C 0 H 1 R 1 N 1.
CutRun ProgramCut();

// The music cut of row i, which the caller has found not to be the end
// row; C and H follow from the track index.
CutRun MusicCut(std::int32_t row);

// The k-th cut of disk 1 in cut order: "PROG", then the music rows up to
// the end row. False past the last one.
bool Disk1Cut(std::int32_t k, CutRun* run);

#endif  // D88CUT_TOOL_CUT_LIST_H_
