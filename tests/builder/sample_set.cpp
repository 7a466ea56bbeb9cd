/*
 * Generates four reproducible disks and joins them into one file's bytes. Each SampleDisk call
 * returns a fresh description filled from SampleSectorData, whose output depends only on disk,
 * track and sector, so a caller may alter one copy and compare it with another.
 */
#include "tests/builder/sample_set.h"

#include <string>
#include <vector>

Bytes SampleSectorData(std::int32_t disk, std::int32_t track_index, std::int32_t r) {
  Bytes data(kSampleSectorSize);
  // A small linear congruential sequence seeded by the sector's place, so
  // that no two sectors of the set hold the same bytes.
  std::uint32_t state = static_cast<std::uint32_t>(disk * 100003 + track_index * 1009 + r * 17 + 1);
  for (std::int32_t j = 0; j < kSampleSectorSize; ++j) {
    // Unsigned arithmetic wraps at 32 bits, so every run gives the same bytes; the top byte is
    // taken because the low bits of such a sequence repeat soon.
    state = state * 1103515245u + 12345u;
    data[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(state >> 24);
  }
  // Done after the fill, which would overwrite it: disk 1 gets 0, disk 4 gets 3.
  if (track_index == 0 && r == 1) {
    data[2] = static_cast<std::uint8_t>(disk - 1);
  }
  return data;
}

BuiltImage SampleDisk(std::int32_t disk) {
  BuiltImage image;
  image.title = "SAMPLE DISK " + std::to_string(disk);
  image.media_type = 0x00;
  for (std::int32_t c = 0; c < kSampleCylinders; ++c) {
    for (std::int32_t h = 0; h < 2; ++h) {
      const std::int32_t track_index = c * 2 + h;
      BuiltTrack& track = image.tracks[track_index];
      for (std::int32_t r = 1; r <= kSampleSectors; ++r) {
        track.sectors.push_back(
            MakeSector(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(h),
                       static_cast<std::uint8_t>(r), 1, SampleSectorData(disk, track_index, r)));
      }
    }
  }
  return image;
}

Bytes BuildSampleSet() {
  return BuildD88({SampleDisk(1), SampleDisk(2), SampleDisk(3), SampleDisk(4)});
}

Bytes BuildShiftJisTitledSet() {
  const char* const titles[] = {
      "\xC3\xDE\xA8\xBD\xB8\x31 \x87\x40\xFA\x40\xED\x40",
      "\x81\x5F\x81\x60\x81\x61\x81\x7C\x81\x91\x81\x92\x81\xCA\x32",
      "\xF0\x40\xF9\xFC\x80\xA0\xFD\xFE\xFF\x33",
      "\\~4\x81\x7F\x82 \x85\x40\x88",
  };
  std::vector<BuiltImage> disks;
  for (std::int32_t disk = 1; disk <= 4; ++disk) {
    disks.push_back(SampleDisk(disk));
    // The longest of these titles is 15 bytes, within the 17 that BuildImage copies.
    disks.back().title = titles[disk - 1];
  }
  return BuildD88(disks);
}
