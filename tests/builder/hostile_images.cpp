#include "tests/builder/hostile_images.h"

#include "tests/builder/sample_set.h"

namespace {

constexpr std::uint32_t kMaxCount = 65535;
const std::int32_t kCutTracks[] = {1, 2, 9, 10, 11, 12, 13, 14, 15, 16, 17};

std::uint32_t EntryOf(const Bytes& bytes, std::int32_t track_index) {
  const std::size_t at = 0x20 + 4 * static_cast<std::size_t>(track_index);
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

}  // namespace

SharedBlockDisk1 BuildSharedBlockDisk1(std::uint64_t filler_bytes) {
  BuiltImage image = IdImage(0);
  BuiltTrack& block = image.tracks[1];
  for (std::int32_t t : kCutTracks) {
    for (std::int32_t r = 1; r <= 16; ++r) {
      BuiltSector sector =
          MakeSector(static_cast<std::uint8_t>(t / 2), static_cast<std::uint8_t>(t % 2),
                     static_cast<std::uint8_t>(r), 1, SampleSectorData(1, t, r));
      sector.sector_count = kMaxCount;
      block.sectors.push_back(sector);
    }
  }
  SharedBlockDisk1 disk{BuildImage(image), 0};
  disk.block_at = EntryOf(disk.bytes, 1);
  for (std::int32_t t : kCutTracks) {
    PutLe32(&disk.bytes, 0x20 + 4 * static_cast<std::size_t>(t), disk.block_at);
  }
  PutLe32(&disk.bytes, 0x1C, static_cast<std::uint32_t>(disk.bytes.size() + filler_bytes));
  return disk;
}

Bytes FillerRecord(std::uint16_t data_size) {
  BuiltTrack track;
  track.sectors.push_back(MakeSector(0xFF, 0xFF, 0xFF, 0xFF, Bytes(data_size, 0)));
  track.sectors.back().sector_count = kMaxCount;
  return BuildTrack(track);
}

Bytes BuildCostlyDisk1() {
  const std::uint32_t sought = 16 * static_cast<std::uint32_t>(std::size(kCutTracks));
  const Bytes filler = FillerRecord(0);
  Bytes fillers;
  for (std::uint32_t i = 0; i < kMaxCount - sought; ++i) {
    fillers.insert(fillers.end(), filler.begin(), filler.end());
  }
  SharedBlockDisk1 disk = BuildSharedBlockDisk1(fillers.size());
  disk.bytes.insert(disk.bytes.begin() + disk.block_at, fillers.begin(), fillers.end());
  return disk.bytes;
}

Bytes BuildBeyondRecordCapDisk1() {
  Bytes bytes = BuildCostlyDisk1();
  // The block stands where the shared block disk's does, fillers or not.
  const std::uint32_t block_at = BuildSharedBlockDisk1(0).block_at;
  const std::uint32_t filler_size = static_cast<std::uint32_t>(FillerRecord(0).size());
  for (std::uint32_t t = 18; t <= 83; ++t) {
    PutLe32(&bytes, 0x20 + 4 * t, block_at + (t - 17) * filler_size);
  }
  return bytes;
}

std::vector<NamedImage> HostileImages() {
  std::vector<NamedImage> images;

  // 64 images at one offset: disk_size 0, a disk 1 holding only track 0.
  {
    BuiltImage image = IdImage(0);
    image.disk_size_set = true;
    image.disk_size = 0;
    images.push_back({"disk_size_zero", BuildImage(image)});
  }
  // Records of one track that disagree on sector_count: the first says
  // 65535, every later one 0xFFFF too except that none holds the ID.
  {
    BuiltImage image = SampleDisk(1);
    for (BuiltSector& sector : image.tracks[1].sectors) sector.sector_count = 65535;
    image.tracks[1].sectors[3].sector_count = 2;
    images.push_back({"sector_counts_disagree", BuildImage(image)});
  }
  // A track whose records claim far more sectors than the file holds.
  {
    BuiltImage image = SampleDisk(1);
    for (BuiltSector& sector : image.tracks[17].sectors) sector.sector_count = 65535;
    image.tracks[17].sectors.resize(10);
    Bytes bytes = BuildImage(image);
    images.push_back({"track_runs_past_the_end", bytes});
  }
  // disk_size and track entries with the top bit set.
  {
    BuiltImage image = SampleDisk(1);
    image.disk_size_set = true;
    image.disk_size = 0x80000000u;
    image.track_entries[0] = 0x80000010u;
    image.track_entries[1] = 0xFFFFFFF0u;
    images.push_back({"top_bit_sizes_and_entries", BuildImage(image)});
  }
  // The file ends inside a sector's data of the program run.
  {
    Bytes bytes = BuildImage(SampleDisk(1));
    const std::size_t track2 = EntryOf(bytes, 2);
    bytes.resize(track2 + 3 * (16 + 256) + 16 + 100);
    images.push_back({"cut_short_in_sector_data", bytes});
  }
  // Records whose data_size runs each walk past the end of the file.
  {
    BuiltImage image = IdImage(0);
    BuiltTrack& track = image.tracks[1];
    BuiltSector huge = MakeSector(9, 9, 9, 9, {});
    huge.data_size = 0xFFFF;
    huge.sector_count = 65535;
    track.sectors.push_back(huge);
    images.push_back({"data_size_past_the_end", BuildImage(image)});
  }
  // A track entry inside the header and one equal to disk_size.
  {
    BuiltImage image = IdImage(0);
    image.track_entries[1] = 0x20;
    Bytes bytes = BuildImage(image);
    PutLe32(&bytes, 0x20 + 4 * 2, static_cast<std::uint32_t>(bytes.size()));
    images.push_back({"entries_into_header_and_at_the_end", bytes});
  }
  return images;
}
