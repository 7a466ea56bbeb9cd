/*
 * Holds the single definitions behind the header's two extern declarations.
 */
#include "d88cut/shared_state.h"

#include <cstdint>

#include "disk/d88_reader.h"
#include "diskset/sector_buffer.h"

D88Reader g_disk;
std::uint8_t g_buffer[kSectorBufferSize];
