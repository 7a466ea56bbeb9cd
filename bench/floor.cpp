// The floor for the benchmark: the least the tool's steps can cost. It
// reads the whole D88 file into memory once, makes the same lookups there
// (a walk over a track's records from the first one) and writes the same
// 36 files of every disk 1 the same safe way, through a temporary file and
// a rename. It prints nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "disk/d88_format.h"
#include "tool/cut_list.h"

namespace {

std::vector<std::uint8_t> g_file;
std::uint8_t g_run[0x50000];

struct Image {
  std::int32_t offset;
  std::int32_t disk_size;
  const std::uint8_t* header;
};

bool Within(std::int64_t at, std::int64_t count) {
  return at >= 0 && count >= 0 && at + count <= static_cast<std::int64_t>(g_file.size());
}

// The data of sector C H R N on the track, or null.
const std::uint8_t* FindSector(const Image& image, std::int32_t t, std::int32_t c, std::int32_t h,
                               std::int32_t r, std::int32_t n, std::int32_t* size) {
  if (t < 0 || t >= kTrackCount) return nullptr;
  const std::int32_t entry = DecodeLe32(image.header + kHeaderTrackOffsetsOffset + 4 * t);
  if (entry <= 0 || entry > image.disk_size) return nullptr;
  std::int64_t at = static_cast<std::int64_t>(image.offset) + entry;
  for (std::int32_t i = 0; Within(at, kSectorHeaderSize); ++i) {
    const SectorHeader record = DecodeSectorHeader(g_file.data() + at);
    if (record.sector_count == 0) return nullptr;
    at += kSectorHeaderSize;
    if (record.c == c && record.h == h && record.r == r && record.n == n) {
      const std::int64_t left = static_cast<std::int64_t>(g_file.size()) - at;
      *size = record.data_size < left ? record.data_size : static_cast<std::int32_t>(left);
      return g_file.data() + at;
    }
    at += record.data_size;
    if (i + 1 >= record.sector_count) return nullptr;
  }
  return nullptr;
}

std::int32_t ReadRun(const Image& image, const CutRun& run) {
  std::int32_t t = run.track_index, c = run.c, h = run.h, r = run.r, total = 0;
  while (total < run.length) {
    std::int32_t size = 0;
    const std::uint8_t* data = FindSector(image, t, c, h, r, run.n, &size);
    if (data == nullptr || size < 256) return total;
    for (std::int32_t i = 0; i < 256; ++i) g_run[total + i] = data[i];
    total += 256;
    if (r == 16) {
      ++t;
      if (h == 0) {
        h = 1;
      } else {
        h = 0;
        ++c;
      }
      r = 1;
    } else {
      ++r;
    }
  }
  return total;
}

void WriteWhole(const CutRun& run) {
  char temp[64];
  std::snprintf(temp, sizeof temp, ".%s.XXXXXX", run.name);
  const int fd = mkstemp(temp);
  if (fd < 0) return;
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  bool ok = write(fd, g_run, static_cast<std::size_t>(run.length)) == run.length;
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp, run.name) != 0) unlink(temp);
}

void Cut(const Image& image, const CutRun& run) {
  if (ReadRun(image, run) == run.length) WriteWhole(run);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 1;
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) return 1;
  struct stat info;
  if (fstat(fileno(in), &info) != 0) return 1;
  g_file.resize(static_cast<std::size_t>(info.st_size));
  if (std::fread(g_file.data(), 1, g_file.size(), in) != g_file.size()) return 1;
  std::fclose(in);

  std::int64_t offset = 0;
  for (std::int32_t count = 0; count < kMaxImages && Within(offset, kD88HeaderSize); ++count) {
    const Image image{static_cast<std::int32_t>(offset),
                      DecodeLe32(g_file.data() + offset + kHeaderDiskSizeOffset),
                      g_file.data() + offset};
    std::int32_t size = 0;
    const std::uint8_t* id = FindSector(image, 0, 0, 0, 1, 1, &size);
    if (id != nullptr && size >= 3 && id[2] == 0) {
      Cut(image, ProgramCut());
      for (std::int32_t i = 0; MusicCutList[i].start_sector != 0; ++i) Cut(image, MusicCut(i));
    }
    if (image.disk_size < 0) break;
    offset += image.disk_size;
  }
  return 0;
}
