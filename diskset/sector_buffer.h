// The size of the one sector buffer each tool reads into: every sector a
// tool reads lands in it, always from its first byte, and every run of the
// cut list fits it with much room to spare.
#ifndef D88CUT_DISKSET_SECTOR_BUFFER_H_
#define D88CUT_DISKSET_SECTOR_BUFFER_H_

#include <cstdint>

constexpr std::int32_t kSectorBufferSize = 0x50000;

#endif  // D88CUT_DISKSET_SECTOR_BUFFER_H_
