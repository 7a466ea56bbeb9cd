#include "d88cut/d88cut.h"

#include <cstdint>
#include <cstdio>

#include "d88cut/cut_file.h"
#include "disk/d88_reader.h"
#include "diskset/identify.h"
#include "diskset/messages.h"

D88Reader g_disk;
std::uint8_t g_buffer[kSectorBufferSize];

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
    g_disk.SetSectorRange(kFirstSector, kLastSector);
    std::int32_t id_bytes = 0;
    const std::int32_t disk_number = ReadDiskNumber(&g_disk, g_buffer, &id_bytes);
    std::fputs(DiskMessage(disk_number), stdout);
    if (DiskOfSet(disk_number) == 1) CutDisk1();
  }
  // A file that was announced but could not be written is the tool's own
  // failure, and so are messages that standard output could not take (a
  // full disk); runs the image does not hold are not.
  const bool messages_lost = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  return AnyWriteFailed() || messages_lost ? 1 : 0;
}
