#include "diskset/identify.h"

#include <cstdint>

#include "diskset/messages.h"
#include "platform/language.h"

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
  platform::Worded meaning;
};

// clang-format off
constexpr DiskWords kDiskWords[kDisksInSet + 2] = {
    {kDisk1Message, {"disk 1 of the set recognised", "組の Disk 1 と認識"}},
    {kDisk2Message, {"disk 2 of the set recognised", "組の Disk 2 と認識"}},
    {kDisk3Message, {"disk 3 of the set recognised", "組の Disk 3 と認識"}},
    {kDisk4Message, {"disk 4 of the set recognised", "組の Disk 4 と認識"}},
    {kUnrecognisedMessage,
     {"not a disk of the set, or no readable identification sector",
      "組のディスクではないか、識別セクタを読めない"}},
    {"", {"no line: a read of the file failed at the identification sector",
          "表示なし: 識別セクタでファイルの読み込みに失敗した"}},
};
// clang-format on
static_assert(platform::AllWorded(kDiskWords, &DiskWords::meaning),
              "kDiskWords: every meaning in both languages");

const DiskWords& WordsOfDisk(std::int32_t disk_number) {
  if (disk_number == kIdReadFailed) return kDiskWords[kDisksInSet + 1];
  const std::int32_t disk = DiskOfSet(disk_number);
  return kDiskWords[disk > 0 ? disk - 1 : kDisksInSet];
}

}  // namespace

const char* DiskMessage(std::int32_t disk_number) { return WordsOfDisk(disk_number).message; }

const platform::Worded& DiskMessageMeaning(std::int32_t disk_number) {
  return WordsOfDisk(disk_number).meaning;
}
