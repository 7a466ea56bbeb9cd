// Which disk of the four-disk set the selected image of a reader is.
//
// Two numbers name a disk: the disk number, byte 2 of the identification
// sector as stored, 0 to 3 for the set's disks; and the disk of the set,
// 1 to 4, as the messages and the user say it. DiskOfSet turns the one
// into the other; nothing else adds or takes the one.
#ifndef D88CUT_DISKSET_IDENTIFY_H_
#define D88CUT_DISKSET_IDENTIFY_H_

#include <cstdint>

#include "disk/d88_format.h"
#include "disk/d88_reader.h"

// The identification sector: track index 0, C0 H0 R1 N1, 256 bytes.
constexpr std::int32_t kIdTrackIndex = 0;
constexpr SectorId kIdSector{0, 0, 1, 1};
constexpr std::int32_t kIdSectorSize = 256;
constexpr std::int32_t kDiskNumberByte = 2;
constexpr std::int32_t kUnrecognisedDisk = -1;

// The disk numbers of the set's disks: 0 for disk 1 up to 3 for disk 4.
constexpr std::int32_t kFirstDiskNumber = 0;
constexpr std::int32_t kDisksInSet = 4;

// The sector numbering of every side of the set's disks.
constexpr std::int32_t kFirstSector = 1;
constexpr std::int32_t kLastSector = 16;

// Reads the identification sector of the selected image into the start of
// buffer (room for kIdSectorSize bytes) and yields byte 2, the disk number
// 0 to 255, or kUnrecognisedDisk when fewer than 3 bytes could be read.
// id_bytes receives the count read.
std::int32_t ReadDiskNumber(D88Reader* disk, std::uint8_t* buffer,
                            std::int32_t* id_bytes);

// The disk of the set a disk number names, 1 to 4; 0 for any other number
// and for kUnrecognisedDisk.
std::int32_t DiskOfSet(std::int32_t disk_number);

// d88cut's line for an image of that disk number: the message of its disk
// of the set, or the unrecognised-disk message (Shift_JIS, newline ended).
const char* DiskMessage(std::int32_t disk_number);
// What that message means, in English: "disk 1 of the set recognised".
const char* DiskMessageMeaning(std::int32_t disk_number);

#endif  // D88CUT_DISKSET_IDENTIFY_H_
