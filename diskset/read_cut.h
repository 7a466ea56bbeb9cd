// Reading the run of a cut of disk 1, as both tools do: d88cut to write
// its file, d88info to say what d88cut makes of it.
#ifndef D88CUT_DISKSET_READ_CUT_H_
#define D88CUT_DISKSET_READ_CUT_H_

#include <cstdint>

#include "disk/d88_reader.h"
#include "diskset/cut_list.h"

// Reads skip + length bytes of the run into the start of buffer (room for
// kSectorBufferSize bytes), from its first sector on through the range of
// R that IdentifySelected set; yields the bytes read, and disk->LastRun()
// reports the run. A run that would not fit the buffer is read as nothing
// asked for.
std::int32_t ReadCut(D88Reader* disk, const CutRun& run, std::uint8_t* buffer);

#endif  // D88CUT_DISKSET_READ_CUT_H_
