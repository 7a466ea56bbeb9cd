// Which disk of the four-disk set the selected image of a reader is.
#ifndef D88CUT_DISKSET_IDENTIFY_H_
#define D88CUT_DISKSET_IDENTIFY_H_

#include <cstdint>

#include "disk/d88_reader.h"

// The identification sector: track index 0, C0 H0 R1 N1, 256 bytes.
constexpr std::int32_t kIdTrackIndex = 0;
constexpr std::int32_t kIdSectorSize = 256;
constexpr std::int32_t kDiskNumberByte = 2;
constexpr std::int32_t kUnrecognisedDisk = -1;

// The sector numbering of every side of the set's disks.
constexpr std::int32_t kFirstSector = 1;
constexpr std::int32_t kLastSector = 16;

// Reads the identification sector of the selected image into the start of
// buffer (room for kIdSectorSize bytes) and yields byte 2, the disk number
// 0 to 255, or kUnrecognisedDisk when fewer than 3 bytes could be read.
// id_bytes receives the count read.
std::int32_t ReadDiskNumber(D88Reader* disk, std::uint8_t* buffer,
                            std::int32_t* id_bytes);

#endif  // D88CUT_DISKSET_IDENTIFY_H_
