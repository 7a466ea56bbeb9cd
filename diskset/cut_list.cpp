#include "diskset/cut_list.h"

#include <cstdint>

#include "disk/d88_format.h"
#include "diskset/identify.h"
#include "diskset/sector_buffer.h"

namespace {

// The rows of the music cut list: 35 music rows, then the end row.
constexpr std::int32_t kMusicCutRows = 36;

// One music file: the run of sectors that starts at sector R
// start_sector of track index track_index and holds length bytes.
struct CutEntry {
  std::int32_t track_index;
  std::int32_t start_sector;
  std::int32_t length;
};

// Row i becomes the file "MUS%02d" of i; the end row's start_sector is 0.
// clang-format off
constexpr CutEntry kMusicCutList[kMusicCutRows] = {
    {9, 1, 1280},   {9, 6, 1280},   {9, 11, 1280},  {10, 1, 1536},
    {10, 7, 768},   {10, 10, 1280}, {10, 15, 768},  {11, 2, 2048},
    {11, 10, 512},  {11, 12, 512},  {11, 14, 1024}, {12, 2, 1024},
    {12, 6, 1280},  {12, 11, 768},  {12, 14, 1536}, {13, 4, 1536},
    {13, 10, 1280}, {13, 15, 1792}, {14, 6, 1024},  {14, 10, 1024},
    {14, 14, 512},  {15, 1, 1536},  {15, 7, 1280},  {15, 12, 1792},
    {16, 3, 512},   {16, 5, 256},   {16, 6, 512},   {16, 8, 512},
    {16, 10, 512},  {16, 12, 256},  {16, 13, 512},  {16, 15, 512},
    {17, 1, 256},   {17, 2, 1280},  {17, 7, 2048},  {0, 0, 0},
};
// clang-format on

// "PROG": 30 sectors from the first of track index 1, C 0 H 1 R 1 N 1.
constexpr CutRun ProgramCut() {
  return CutRun{
      "PROG", TrackIndexOf(0, 1), 0, 1, kSetTrackLayout.first_sector, kSetTrackLayout.n, 0, 7680,
      -1};
}

// The music cut of a row before the end row, named "MUS%02d" of the row;
// C and H follow from the track index.
constexpr CutRun MusicCut(std::int32_t row) {
  const CutEntry& entry = kMusicCutList[row];
  CutRun run{};
  const char name[] = {'M', 'U', 'S', static_cast<char>('0' + row / 10),
                       static_cast<char>('0' + row % 10)};
  for (std::int32_t i = 0; i < 5; ++i) run.name[i] = name[i];
  run.track_index = entry.track_index;
  run.c = CylinderOf(entry.track_index);
  run.h = HeadOf(entry.track_index);
  run.r = entry.start_sector;
  run.n = kSetTrackLayout.n;
  run.skip = 0;
  run.length = entry.length;
  run.music_row = row;
  return run;
}

// The program cut, then the music rows up to the end row: the end row is
// found by its start_sector alone, and no row after it counts.
constexpr Disk1CutList BuildDisk1Cuts() {
  Disk1CutList list{};
  list.runs[0] = ProgramCut();
  std::int32_t count = 1;
  for (std::int32_t row = 0; kMusicCutList[row].start_sector != 0; ++row) {
    list.runs[count++] = MusicCut(row);
  }
  return list;
}

static_assert(BuildDisk1Cuts().runs[kDisk1CutCount - 1].music_row == 34,
              "the list ends with MUS34, its end row after");

constexpr bool EveryRunFitsTheBuffer() {
  for (const CutRun& run : BuildDisk1Cuts().runs) {
    if (run.skip < 0 || run.length <= 0 || run.skip + run.length > kSectorBufferSize) return false;
  }
  return true;
}

static_assert(EveryRunFitsTheBuffer(), "every run of the list fits the sector buffer");

}  // namespace

constexpr Disk1CutList kDisk1Cuts = BuildDisk1Cuts();
