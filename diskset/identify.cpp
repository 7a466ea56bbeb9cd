#include "diskset/identify.h"

std::int32_t ReadDiskNumber(D88Reader* disk, std::uint8_t* buffer,
                            std::int32_t* id_bytes) {
  *id_bytes =
      disk->ReadSector(kIdTrackIndex, 0, 0, 1, 1, buffer, kIdSectorSize);
  // Only this read counts: an earlier read's bytes in the buffer never do.
  if (*id_bytes < kDiskNumberByte + 1) return kUnrecognisedDisk;
  return buffer[kDiskNumberByte];
}
