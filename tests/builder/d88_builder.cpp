/*
 * Turns in-memory descriptions of D88 disks into bytes and moves such bytes to and from files. A
 * BuiltImage is filled and altered first; BuildImage then lays out a 688-byte header followed by
 * the tracks, and BuildD88 joins whole images. Values set by hand replace the computed ones
 * without a check against the data, so an inconsistent image comes out as described.
 */
#include "tests/builder/d88_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace {

constexpr std::size_t kHeaderSize = 688;
constexpr std::size_t kRecordSize = 16;

void AppendTrack(Bytes* out, const BuiltTrack& track) {
  const std::uint32_t count = static_cast<std::uint32_t>(track.sectors.size());
  for (const BuiltSector& sector : track.sectors) {
    const std::size_t at = out->size();
    // Zero-filled, so bytes 6 to 13 of the record, which nothing below sets, stay 0.
    out->resize(at + kRecordSize, 0);
    (*out)[at + 0] = sector.c;
    (*out)[at + 1] = sector.h;
    (*out)[at + 2] = sector.r;
    (*out)[at + 3] = sector.n;
    PutLe16(out, at + 4,
            sector.sector_count < 0 ? count : static_cast<std::uint32_t>(sector.sector_count));
    // Only the low 16 bits are stored: 65,536 bytes of data give a size of 0, though all of them
    // follow the record.
    PutLe16(out, at + 14,
            sector.data_size < 0 ? static_cast<std::uint32_t>(sector.data.size())
                                 : static_cast<std::uint32_t>(sector.data_size));
    out->insert(out->end(), sector.data.begin(), sector.data.end());
  }
}

}  // namespace

Bytes BuildTrack(const BuiltTrack& track) {
  Bytes out;
  AppendTrack(&out, track);
  return out;
}

BuiltSector MakeSector(std::uint8_t c, std::uint8_t h, std::uint8_t r, std::uint8_t n, Bytes data) {
  BuiltSector sector;
  sector.c = c;
  sector.h = h;
  sector.r = r;
  sector.n = n;
  sector.data = std::move(data);
  return sector;
}

BuiltImage IdImage(std::uint8_t disk_byte, std::uint8_t n, std::size_t size) {
  BuiltImage image;
  Bytes data(size, 0x11);
  if (size > 2) data[2] = disk_byte;
  image.tracks[0].sectors.push_back(MakeSector(0, 0, 1, n, data));
  return image;
}

// An absent track throws from at() and an absent R aborts the program. The reference lasts only
// until the track's sector list grows or shrinks.
BuiltSector& SectorRef(BuiltImage* image, std::int32_t track_index, std::uint8_t r) {
  std::vector<BuiltSector>& sectors = image->tracks.at(track_index).sectors;
  for (BuiltSector& sector : sectors) {
    if (sector.r == r) return sector;
  }
  std::fprintf(stderr, "no sector R%u on track %d\n", r, static_cast<int>(track_index));
  std::abort();
}

void RemoveSector(BuiltImage* image, std::int32_t track_index, std::uint8_t r) {
  std::vector<BuiltSector>& sectors = image->tracks.at(track_index).sectors;
  for (auto it = sectors.begin(); it != sectors.end(); ++it) {
    if (it->r == r) {
      // The erase invalidates the iterator, so the search must end here.
      sectors.erase(it);
      return;
    }
  }
}

void PutLe16(Bytes* bytes, std::size_t at, std::uint32_t value) {
  (*bytes)[at] = static_cast<std::uint8_t>(value & 0xFF);
  (*bytes)[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void PutLe32(Bytes* bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    (*bytes)[at + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
  }
}

Bytes BuildImage(const BuiltImage& image) {
  Bytes out(kHeaderSize, 0);
  for (std::size_t i = 0; i < image.title.size() && i < 17; ++i) {
    out[i] = static_cast<std::uint8_t>(image.title[i]);
  }
  out[0x1A] = image.write_protect;
  out[0x1B] = image.media_type;
  for (const auto& [index, track] : image.tracks) {
    // Taken before the track is appended, the size is the offset of its first record: 688 for the
    // first track. An index must lie in 0 to 163, whose entry at 684 fills the header's last four
    // bytes; absent tracks keep 0.
    PutLe32(&out, 0x20 + 4 * static_cast<std::size_t>(index),
            static_cast<std::uint32_t>(out.size()));
    AppendTrack(&out, track);
  }
  for (const auto& [index, entry] : image.track_entries) {
    PutLe32(&out, 0x20 + 4 * static_cast<std::size_t>(index), entry);
  }
  PutLe32(&out, 0x1C,
          image.disk_size_set ? image.disk_size : static_cast<std::uint32_t>(out.size()));
  return out;
}

Bytes BuildD88(const std::vector<BuiltImage>& images) {
  Bytes out;
  for (const BuiltImage& image : images) {
    const Bytes one = BuildImage(image);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

bool WriteBytes(const std::string& path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; it also reports
  // buffered bytes that fail to go out.
  return std::fclose(file) == 0 && written;
}

bool WriteSparseD88(const std::string& path, std::int64_t size, std::int64_t image_at,
                    const Bytes& image) {
  BuiltImage step;
  step.disk_size_set = true;
  step.disk_size = static_cast<std::uint32_t>(image_at);
  if (!WriteBytes(path, BuildImage(step))) return false;
  std::error_code error;
  std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size), error);
  if (error) return false;
  // Opening with both in and out keeps the existing contents, which out alone would empty.
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(image_at));
  const std::int64_t held =
      std::min<std::int64_t>(static_cast<std::int64_t>(image.size()), size - image_at);
  file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(held));
  file.close();
  // A failed open, seek, write or close leaves its mark on the stream, so one test covers them
  // all.
  return !file.fail();
}

Bytes ReadBytes(const std::string& path) {
  Bytes bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened reads the same as an empty one.
  if (file == nullptr) return bytes;
  std::uint8_t chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  std::fclose(file);
  return bytes;
}
