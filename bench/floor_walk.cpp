#include "bench/floor_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "diskset/messages.h"

namespace {

// The format and the cut list are the floor's own, written from the
// format's description and the table of the files of disk 1 rather than
// taken from the tool, so that a fault in the tool's is one the
// differential fuzz target sees. Only the messages' texts are shared.

// An image header's bytes, and where disk_size and the track table stand
// in it; a sector record's bytes, and where its ID (C H R N), its sector
// count and its data size stand.
constexpr std::int64_t kHeaderBytes = 688;
constexpr std::int32_t kDiskSizeAt = 0x1C;
constexpr std::int32_t kTrackTableAt = 0x20;
constexpr std::int32_t kTracks = 164;
constexpr std::int32_t kImagesRead = 64;
constexpr std::int64_t kRecordBytes = 16;
constexpr std::int32_t kCountAt = 4;
constexpr std::int32_t kDataSizeAt = 14;

// Little-endian numbers, a 32-bit one taken as signed.
std::int32_t Le16(const std::uint8_t* bytes) { return bytes[0] | (bytes[1] << 8); }

std::int32_t Le32(const std::uint8_t* bytes) {
  const std::uint32_t value =
      bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  return static_cast<std::int32_t>(value);
}

// A cut: its file, the track index and R of its first sector (N 1, C and
// H those of the track index), and its length in bytes.
struct FloorCut {
  char name[8];
  std::int32_t track_index;
  std::int32_t r;
  std::int32_t length;
};

// "PROG", then the music files in table order.
// clang-format off
constexpr FloorCut kFloorCuts[] = {
    {"PROG", 1, 1, 7680},
    {"MUS00", 9, 1, 1280},   {"MUS01", 9, 6, 1280},   {"MUS02", 9, 11, 1280},
    {"MUS03", 10, 1, 1536},  {"MUS04", 10, 7, 768},   {"MUS05", 10, 10, 1280},
    {"MUS06", 10, 15, 768},  {"MUS07", 11, 2, 2048},  {"MUS08", 11, 10, 512},
    {"MUS09", 11, 12, 512},  {"MUS10", 11, 14, 1024}, {"MUS11", 12, 2, 1024},
    {"MUS12", 12, 6, 1280},  {"MUS13", 12, 11, 768},  {"MUS14", 12, 14, 1536},
    {"MUS15", 13, 4, 1536},  {"MUS16", 13, 10, 1280}, {"MUS17", 13, 15, 1792},
    {"MUS18", 14, 6, 1024},  {"MUS19", 14, 10, 1024}, {"MUS20", 14, 14, 512},
    {"MUS21", 15, 1, 1536},  {"MUS22", 15, 7, 1280},  {"MUS23", 15, 12, 1792},
    {"MUS24", 16, 3, 512},   {"MUS25", 16, 5, 256},   {"MUS26", 16, 6, 512},
    {"MUS27", 16, 8, 512},   {"MUS28", 16, 10, 512},  {"MUS29", 16, 12, 256},
    {"MUS30", 16, 13, 512},  {"MUS31", 16, 15, 512},  {"MUS32", 17, 1, 256},
    {"MUS33", 17, 2, 1280},  {"MUS34", 17, 7, 2048},
};
// clang-format on

// Every sector the floor reads is of size code 1; a side's sectors are R1
// to R16.
constexpr std::int32_t kN = 1;
constexpr std::int32_t kFirstR = 1;
constexpr std::int32_t kLastR = 16;

// Room for the longest run of the cut list.
constexpr std::int32_t kRunBytes = 7680;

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
  if (t < 0 || t >= kTracks) return 0;
  const std::int32_t entry = Le32(image.header + kTrackTableAt + 4 * t);
  if (entry <= 0 || entry > image.disk_size) return 0;
  std::int64_t at = image.offset + entry;
  for (std::int32_t i = 0;; ++i) {
    // Offsets past 2^31 - 1 are outside what a D88 file holds.
    if (at + kRecordBytes > INT32_MAX || !Holds(image, at, kRecordBytes)) return 0;
    const std::uint8_t* record = image.file + at;
    const std::int32_t count = Le16(record + kCountAt);
    const std::int32_t data_size = Le16(record + kDataSizeAt);
    if (count == 0) return 0;
    at += kRecordBytes;
    if (record[0] == c && record[1] == h && record[2] == r && record[3] == n) {
      std::int64_t k = data_size < max_length ? data_size : max_length;
      if (k <= 0) return 0;
      if (at + k > image.size) k = image.size > at ? image.size - at : 0;
      for (std::int64_t b = 0; b < k; ++b) dest[b] = image.file[at + b];
      return static_cast<std::int32_t>(k);
    }
    at += data_size;
    if (i + 1 >= count) return 0;
  }
}

// The run of the cut, sector after sector with the range R1 to R16, from
// side 0 to side 1 of a cylinder and on to side 0 of the next; yields the
// bytes of the whole chunks read.
std::int32_t ReadRun(const Image& image, const FloorCut& cut) {
  std::int32_t t = cut.track_index, c = cut.track_index >> 1, h = cut.track_index & 1, r = cut.r;
  std::int32_t total = 0;
  std::int32_t chunk = 128 << kN;
  while (total < cut.length) {
    if (cut.length - total < chunk) chunk = cut.length - total;
    if (ReadSector(image, t, c, h, r, kN, g_run + total, chunk) < chunk) return total;
    total += chunk;
    if (r == kLastR) {
      ++t;
      if (h == 0) {
        h = 1;
      } else {
        h = 0;
        ++c;
      }
      r = kFirstR;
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
bool Cut(const Image& image, const FloorCut& cut) {
  const std::int32_t got = ReadRun(image, cut);
  if (got == 0) return true;
  if (got < cut.length) {
    std::fflush(stdout);
    std::fprintf(stderr, kPartReadMessage, cut.name);
    return true;
  }
  std::fprintf(stdout, kCuttingMessage, cut.name);
  if (!WriteWhole(cut.name, g_run, cut.length)) {
    std::fflush(stdout);
    std::fprintf(stderr, kWriteFailedMessage, cut.name);
    return false;
  }
  return true;
}

// The line for an image of that identification byte (-1: fewer than three
// bytes read): disks 1 to 4 for bytes 0 to 3, otherwise not recognised.
const char* DiskLine(std::int32_t byte) {
  switch (byte) {
    case 0:
      return kDisk1Message;
    case 1:
      return kDisk2Message;
    case 2:
      return kDisk3Message;
    case 3:
      return kDisk4Message;
    default:
      return kUnrecognisedMessage;
  }
}

}  // namespace

void SyncEveryFile(bool sync) { g_sync = sync; }

int RunFloorWalk(const std::uint8_t* file, std::int64_t size) {
  bool all_written = true;
  std::int64_t offset = 0;
  for (std::int32_t count = 0; count < kImagesRead; ++count) {
    if (offset + kHeaderBytes > size) break;
    const Image image{file, size, offset, Le32(file + offset + kDiskSizeAt), file + offset};
    // The identification sector: track 0, C0 H0 R1 N1, 256 bytes; byte 2
    // names the disk.
    std::uint8_t id[256];
    const std::int32_t got = ReadSector(image, 0, 0, 0, 1, 1, id, 256);
    const std::int32_t byte = got > 2 ? id[2] : -1;
    std::fputs(DiskLine(byte), stdout);
    if (byte == 0) {
      for (const FloorCut& cut : kFloorCuts) all_written = Cut(image, cut) && all_written;
    }
    // A negative disk_size steps back; leaving 0 to 2^31 - 1 ends the scan.
    const std::int64_t next = offset + image.disk_size;
    if (next < 0 || next > INT32_MAX) break;
    offset = next;
  }
  return all_written ? 0 : 1;
}
