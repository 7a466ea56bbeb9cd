#include "bench/floor_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "disk/d88_format.h"
#include "diskset/cut_list.h"
#include "diskset/identify.h"
#include "diskset/messages.h"
#include "diskset/sector_buffer.h"

namespace {

// Room for the longest run of the cut list.
constexpr std::int32_t kRunBytes = kSectorBufferSize;

struct Image {
  const std::uint8_t* file;
  std::int64_t size;
  std::int64_t offset;
  std::int32_t disk_size;
  const std::uint8_t* header;
};

std::uint8_t g_run[kRunBytes];

bool Holds(const Image& image, std::int64_t at, std::int64_t count) {
  return at >= 0 && at + count <= image.size;
}

// Up to max_length data bytes of the first record with ID C H R N on the
// track, walking from the track's first record; 0 when it is not found.
std::int32_t ReadSector(const Image& image, std::int32_t t, std::int32_t c, std::int32_t h,
                        std::int32_t r, std::int32_t n, std::uint8_t* dest,
                        std::int32_t max_length) {
  if (t < 0 || t >= kTrackCount) return 0;
  const std::int32_t entry = DecodeLe32(image.header + kHeaderTrackOffsetsOffset + 4 * t);
  if (entry <= 0 || entry > image.disk_size) return 0;
  std::int64_t at = image.offset + entry;
  for (std::int32_t i = 0;; ++i) {
    // Offsets past 2^31 - 1 are outside what a D88 file holds.
    if (at + kSectorHeaderSize > INT32_MAX || !Holds(image, at, kSectorHeaderSize)) {
      return 0;
    }
    const SectorHeader record = DecodeSectorHeader(image.file + at);
    if (record.sector_count == 0) return 0;
    at += kSectorHeaderSize;
    if (record.c == c && record.h == h && record.r == r && record.n == n) {
      std::int64_t k = record.data_size < max_length ? record.data_size : max_length;
      if (k <= 0) return 0;
      if (at + k > image.size) k = image.size > at ? image.size - at : 0;
      for (std::int64_t b = 0; b < k; ++b) dest[b] = image.file[at + b];
      return static_cast<std::int32_t>(k);
    }
    at += record.data_size;
    if (i + 1 >= record.sector_count) return 0;
  }
}

// The run of length bytes from sector C H R N on, sector after sector with
// the range 1 to 16; yields the bytes of the whole chunks read.
std::int32_t ReadRun(const Image& image, const CutRun& run, std::int32_t length) {
  std::int32_t t = run.track_index, c = run.c, h = run.h, r = run.r;
  std::int32_t total = 0;
  std::int32_t chunk = 128 << run.n;
  while (total < length) {
    if (length - total < chunk) chunk = length - total;
    if (ReadSector(image, t, c, h, r, run.n, g_run + total, chunk) < chunk) return total;
    total += chunk;
    if (r == kSetTrackLayout.last_sector) {
      ++t;
      if (h == 0) {
        h = 1;
      } else {
        h = 0;
        ++c;
      }
      r = kSetTrackLayout.first_sector;
    } else {
      ++r;
    }
  }
  return total;
}

bool g_sync = false;

// The fewest calls that replace a file safely: create a temporary file
// beside the name, write it, close it, rename it over the name; with
// g_sync, each file and then the directory forced to the disk as well.
bool WriteWhole(const char* name, const std::uint8_t* bytes, std::int32_t count) {
  char temp[64];
  std::snprintf(temp, sizeof temp, ".%s.floor", name);
  const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool written = write(fd, bytes, static_cast<std::size_t>(count)) == count;
  if (g_sync) written = fsync(fd) == 0 && written;
  const bool closed = close(fd) == 0;
  if (written && closed && rename(temp, name) == 0) {
    if (!g_sync) return true;
    const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && fsync(dir) == 0;
    if (dir >= 0) close(dir);
    return synced;
  }
  unlink(temp);
  return false;
}

// One cut: nothing when the run's first chunk cannot be read, a message
// when only part of it can, otherwise the announcement and the file.
bool Cut(const Image& image, const CutRun& run) {
  const std::int32_t wanted = run.skip + run.length;
  const std::int32_t got = ReadRun(image, run, wanted);
  if (got == 0) return true;
  if (got < wanted) {
    std::fflush(stdout);
    std::fprintf(stderr, kPartReadMessage, run.name);
    return true;
  }
  std::fprintf(stdout, kCuttingMessage, run.name);
  if (!WriteWhole(run.name, g_run + run.skip, run.length)) {
    std::fflush(stdout);
    std::fprintf(stderr, kWriteFailedMessage, run.name);
    return false;
  }
  return true;
}

}  // namespace

void SyncEveryFile(bool sync) { g_sync = sync; }

int RunFloorWalk(const std::uint8_t* file, std::int64_t size) {
  bool all_written = true;
  std::int64_t offset = 0;
  for (std::int32_t count = 0; count < kMaxImages; ++count) {
    if (offset + kD88HeaderSize > size) break;
    const Image image{file, size, offset, DecodeLe32(file + offset + kHeaderDiskSizeOffset),
                      file + offset};
    std::uint8_t id[kIdSectorSize];
    const std::int32_t got = ReadSector(image, kIdTrackIndex, kIdSector.c, kIdSector.h, kIdSector.r,
                                        kIdSector.n, id, kIdSectorSize);
    const std::int32_t disk_number =
        got > kDiskNumberByte ? id[kDiskNumberByte] : kUnrecognisedDisk;
    std::fputs(DiskMessage(disk_number), stdout);
    if (DiskOfSet(disk_number) == 1) {
      for (const CutRun& run : kDisk1Cuts) all_written = Cut(image, run) && all_written;
    }
    // A negative disk_size steps back; leaving 0 to 2^31 - 1 ends the scan.
    const std::int64_t next = offset + image.disk_size;
    if (next < 0 || next > INT32_MAX) break;
    offset = next;
  }
  return all_written ? 0 : 1;
}
