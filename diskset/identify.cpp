#include "diskset/identify.h"

#include <cstdint>

#include "diskset/messages.h"

std::int32_t ReadDiskNumber(D88Reader* disk, std::uint8_t* buffer,
                            std::int32_t* id_bytes) {
  *id_bytes = disk->ReadSector(kIdTrackIndex, kIdSector.c, kIdSector.h, kIdSector.r,
                               kIdSector.n, buffer, kIdSectorSize);
  // Only this read counts: an earlier read's bytes in the buffer never do.
  if (*id_bytes < kDiskNumberByte + 1) return kUnrecognisedDisk;
  return buffer[kDiskNumberByte];
}

std::int32_t DiskOfSet(std::int32_t disk_number) {
  const std::int32_t place = disk_number - kFirstDiskNumber;
  return place >= 0 && place < kDisksInSet ? place + 1 : 0;
}

const char* DiskMessage(std::int32_t disk_number) {
  static const char* const kMessages[kDisksInSet] = {kDisk1Message, kDisk2Message,
                                                      kDisk3Message, kDisk4Message};
  const std::int32_t disk = DiskOfSet(disk_number);
  return disk > 0 ? kMessages[disk - 1] : kUnrecognisedMessage;
}
