// The tool: the shared reader and sector buffer, and the entry routine
// that identifies every image of a D88 file.
#ifndef D88CUT_D88CUT_D88CUT_H_
#define D88CUT_D88CUT_D88CUT_H_

#include <cstdint>

#include "disk/d88_reader.h"
#include "diskset/sector_buffer.h"

// The tool's one reader; its destructor closes the image file at exit.
extern D88Reader g_disk;
// Every sector the tool reads lands here, always from the first byte.
extern std::uint8_t g_buffer[kSectorBufferSize];

// The entry routine: argc and argv as main() receives them; yields the
// exit status.
int RunD88Cut(int argc, char** argv);

#endif  // D88CUT_D88CUT_D88CUT_H_
