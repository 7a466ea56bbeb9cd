#include "tool/d88cut.h"

#include <cstdint>
#include <cstdio>

#include "disk/d88_reader.h"
#include "tool/cut_file.h"
#include "tool/messages.h"

D88Reader g_disk;
std::uint8_t g_buffer[kBufferSize];

namespace {

constexpr std::int32_t kIdTrackIndex = 0;
constexpr std::int32_t kIdSectorSize = 256;
constexpr std::int32_t kDiskNumberByte = 2;
constexpr std::int32_t kUnrecognisedDisk = -1;

// Byte 2 of the identification sector of the selected image, or
// kUnrecognisedDisk when the sector is absent or too short to hold it.
std::int32_t ReadDiskNumber() {
  const std::int32_t n =
      g_disk.ReadSector(kIdTrackIndex, 0, 0, 1, 1, g_buffer, kIdSectorSize);
  if (n < kDiskNumberByte + 1) return kUnrecognisedDisk;
  return g_buffer[kDiskNumberByte];
}

void ReportDisk(std::int32_t disk_number) {
  switch (disk_number) {
    case 0:
      std::fputs(kDisk1Message, stdout);
      break;
    case 1:
      std::fputs(kDisk2Message, stdout);
      break;
    case 2:
      std::fputs(kDisk3Message, stdout);
      break;
    case 3:
      std::fputs(kDisk4Message, stdout);
      break;
    default:
      std::fputs(kUnrecognisedMessage, stdout);
      break;
  }
}

}  // namespace

int RunD88Cut(int argc, char** argv) {
  if (argc != 2) {
    // A program started with an empty argument vector has no name to show.
    const char* name = (argc > 0 && argv[0] != nullptr) ? argv[0] : "d88cut";
    std::fprintf(stderr, kUsageMessage, name);
    return 1;
  }
  if (!g_disk.Open(argv[1])) {
    std::fputs(kOpenFailedMessage, stderr);
    return 1;
  }
  const std::int32_t count = g_disk.ImageCount();
  for (std::int32_t i = 0; i < count; ++i) {
    g_disk.SelectImage(i);
    g_disk.SetSectorRange(1, 16);
    const std::int32_t disk_number = ReadDiskNumber();
    ReportDisk(disk_number);
    if (disk_number == 0) CutDisk1();
  }
  // A file that was announced but could not be written is the tool's own
  // failure; runs the image does not hold are not.
  return AnyWriteFailed() ? 1 : 0;
}
