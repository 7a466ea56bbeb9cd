// What the tool's parts share for the whole run: its one reader and its
// one sector buffer, which the entry routine and the cutter both use.
#ifndef D88CUT_D88CUT_SHARED_STATE_H_
#define D88CUT_D88CUT_SHARED_STATE_H_

#include <cstdint>

#include "disk/d88_reader.h"
#include "diskset/sector_buffer.h"

// The tool's one reader; its destructor closes the image file at exit.
extern D88Reader g_disk;
// Every sector the tool reads lands here, always from the first byte.
extern std::uint8_t g_buffer[kSectorBufferSize];

#endif  // D88CUT_D88CUT_SHARED_STATE_H_
