// Which disk of the four-disk set the selected image of a reader is, and
// how the set's tracks are laid out.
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
#include "platform/language.h"

// How every track of the set's disks is laid out, which the tools read them
// by (the identification sector, the runs of the cut list and the range of
// R they step through) and d88info measures a track against: they are 2D
// disks.
constexpr TrackLayout kSetTrackLayout = k2DTrack;

// The identification sector: the first sector of track index 0, C0 H0 R1
// N1, 256 bytes.
constexpr std::int32_t kIdTrackIndex = TrackIndexOf(0, 0);
constexpr SectorId kIdSector{CylinderOf(kIdTrackIndex), HeadOf(kIdTrackIndex),
                             kSetTrackLayout.first_sector, kSetTrackLayout.n};
constexpr std::int32_t kIdSectorSize = kSetTrackLayout.sector_size();
constexpr std::int32_t kDiskNumberByte = 2;
constexpr std::int32_t kUnrecognisedDisk = -1;
// The identification sector could not be read: a read of the file failed
// in its track's records or in its data. No verdict can be given.
constexpr std::int32_t kIdReadFailed = -2;

// The disk numbers of the set's disks: 0 for disk 1 up to 3 for disk 4.
constexpr std::int32_t kFirstDiskNumber = 0;
constexpr std::int32_t kDisksInSet = 4;
constexpr std::int32_t kLastDiskNumber = kFirstDiskNumber + kDisksInSet - 1;

// Identifies the selected image of disk, as both tools do: sets the range
// of R of the set's tracks, by which the cuts of disk 1 then go on from
// side to side, and reads the identification sector into the start of
// buffer (room for kIdSectorSize bytes). Yields byte 2, the disk number 0
// to 255; kUnrecognisedDisk when fewer than 3 bytes could be read,
// kIdReadFailed where a read of the file failed on the way.
std::int32_t IdentifySelected(D88Reader* disk, std::uint8_t* buffer);

// The disk of the set a disk number names, 1 to 4; 0 for any other number
// and for kUnrecognisedDisk.
std::int32_t DiskOfSet(std::int32_t disk_number);

// d88cut's line for an image of that disk number: the message of its disk
// of the set, or the unrecognised-disk message (Shift_JIS, newline ended);
// none (empty) for kIdReadFailed, of which nothing can be said.
const char* DiskMessage(std::int32_t disk_number);
// What that message means, in English and in Japanese: "disk 1 of the set
// recognised".
const platform::Worded& DiskMessageMeaning(std::int32_t disk_number);

#endif  // D88CUT_DISKSET_IDENTIFY_H_
