// Builds D88 files field by field for tests and the demo, consistent or
// not: every count, size, ID, order and offset can be set by hand.
#ifndef D88CUT_TESTS_BUILDER_D88_BUILDER_H_
#define D88CUT_TESTS_BUILDER_D88_BUILDER_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

struct BuiltSector {
  std::uint8_t c = 0;
  std::uint8_t h = 0;
  std::uint8_t r = 1;
  std::uint8_t n = 1;
  // -1: the number of sectors of the track.
  std::int32_t sector_count = -1;
  // -1: the number of bytes in data; otherwise stored as given, whatever
  // data holds.
  std::int32_t data_size = -1;
  Bytes data;
};

struct BuiltTrack {
  std::vector<BuiltSector> sectors;
};

struct BuiltImage {
  // Up to 17 raw bytes; the rest of the field is zero.
  std::string title;
  std::uint8_t media_type = 0;
  std::uint8_t write_protect = 0;
  // Present tracks by track index, stored in ascending index order.
  std::map<std::int32_t, BuiltTrack> tracks;
  // Raw track table entries that replace the computed ones.
  std::map<std::int32_t, std::uint32_t> track_entries;
  // Replaces the computed disk_size when set (the real length stays).
  bool disk_size_set = false;
  std::uint32_t disk_size = 0;
};

// A sector of ID C H R N with the given data.
BuiltSector MakeSector(std::uint8_t c, std::uint8_t h, std::uint8_t r, std::uint8_t n, Bytes data);

// An image whose only track, track 0, holds one record C0 H0 R1 N n of
// size bytes of 0x11 with byte 2 (the identification byte) set to
// disk_byte.
BuiltImage IdImage(std::uint8_t disk_byte, std::uint8_t n = 1, std::size_t size = 256);

// The first sector of R r on a present track, to alter before building.
BuiltSector& SectorRef(BuiltImage* image, std::int32_t track_index, std::uint8_t r);
// Takes the first sector of R r off a present track.
void RemoveSector(BuiltImage* image, std::int32_t track_index, std::uint8_t r);

// The records of one track, each followed by its data, in stored order.
Bytes BuildTrack(const BuiltTrack& track);

// The bytes of one image: header, then its tracks back to back.
Bytes BuildImage(const BuiltImage& image);

// Images back to back.
Bytes BuildD88(const std::vector<BuiltImage>& images);

void PutLe16(Bytes* bytes, std::size_t at, std::uint32_t value);
void PutLe32(Bytes* bytes, std::size_t at, std::uint32_t value);

bool WriteBytes(const std::string& path, const Bytes& bytes);
Bytes ReadBytes(const std::string& path);

// A D88 file of size bytes reaching past what a test would write whole
// (2 GiB and more): a first image that is only a header, whose disk_size
// steps to image_at; a hole that the file system keeps without storing it
// (tmpfs and ext4 do); and image at image_at, as much of it as size leaves
// room for. False where it cannot be made.
bool WriteSparseD88(const std::string& path, std::int64_t size, std::int64_t image_at,
                    const Bytes& image);

#endif  // D88CUT_TESTS_BUILDER_D88_BUILDER_H_
