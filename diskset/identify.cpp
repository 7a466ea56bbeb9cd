#include "diskset/identify.h"

#include <cstdint>

#include "diskset/messages.h"

std::int32_t IdentifySelected(D88Reader* disk, std::uint8_t* buffer) {
  disk->SetSectorRange(kSetTrackLayout.first_sector, kSetTrackLayout.last_sector);
  const std::int32_t id_bytes = disk->ReadSector(kIdTrackIndex, kIdSector.c, kIdSector.h,
                                                 kIdSector.r, kIdSector.n, buffer, kIdSectorSize);
  // A failed read is not a missing sector, nor a short one.
  if (IsReadFailure(disk->LastWalk().stop)) return kIdReadFailed;
  // Only this read counts: an earlier read's bytes in the buffer never do.
  if (id_bytes < kDiskNumberByte + 1) return kUnrecognisedDisk;
  return buffer[kDiskNumberByte];
}

std::int32_t DiskOfSet(std::int32_t disk_number) {
  const std::int32_t place = disk_number - kFirstDiskNumber;
  return place >= 0 && place < kDisksInSet ? place + 1 : 0;
}

namespace {

// Each disk of the set's message and its meaning, then the unrecognised
// disk's, then that of an image whose identification sector could not be
// read.
struct DiskWords {
  const char* message;
  const char* meaning;
};

constexpr DiskWords kDiskWords[kDisksInSet + 2] = {
    {kDisk1Message, "disk 1 of the set recognised"},
    {kDisk2Message, "disk 2 of the set recognised"},
    {kDisk3Message, "disk 3 of the set recognised"},
    {kDisk4Message, "disk 4 of the set recognised"},
    {kUnrecognisedMessage, "not a disk of the set, or no readable identification sector"},
    {"", "no line: a read of the file failed at the identification sector"},
};

const DiskWords& WordsOfDisk(std::int32_t disk_number) {
  if (disk_number == kIdReadFailed) return kDiskWords[kDisksInSet + 1];
  const std::int32_t disk = DiskOfSet(disk_number);
  return kDiskWords[disk > 0 ? disk - 1 : kDisksInSet];
}

}  // namespace

const char* DiskMessage(std::int32_t disk_number) { return WordsOfDisk(disk_number).message; }

const char* DiskMessageMeaning(std::int32_t disk_number) {
  return WordsOfDisk(disk_number).meaning;
}
