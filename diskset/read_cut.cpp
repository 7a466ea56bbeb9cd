/*
 * Checks a cut's run against the buffer size, then reads it in one call.
 */
#include "diskset/read_cut.h"

#include <cstdint>

#include "disk/d88_reader.h"
#include "diskset/cut_list.h"
#include "diskset/sector_buffer.h"

std::int32_t ReadCut(D88Reader* disk, const CutRun& run, std::uint8_t* buffer) {
  // With length known non-negative, the subtraction cannot overflow, as skip + length could.
  const bool fits = run.skip >= 0 && run.length >= 0 && run.skip <= kSectorBufferSize - run.length;
  return disk->ReadSectors(run.track_index, run.c, run.h, run.r, run.n, buffer,
                           fits ? run.skip + run.length : 0);
}
