// The D88 layout decoders and D88Reader on files built field by field.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "disk/d88_format.h"
#include "disk/d88_reader.h"
#include "tests/builder/d88_builder.h"
#include "tests/builder/sample_set.h"
#include "tests/runner/process.h"

namespace {

// Bytes 0..size-1 of a sector filled with a pattern that tells sectors
// apart.
Bytes Fill(std::size_t size, std::uint8_t seed) {
  Bytes data(size);
  for (std::size_t i = 0; i < size; ++i) {
    data[i] = static_cast<std::uint8_t>(seed + i * 3);
  }
  return data;
}

// A track of sectors C H R 1..count of 256 bytes, each filled from its R.
BuiltTrack PlainTrack(std::uint8_t c, std::uint8_t h, std::int32_t count) {
  BuiltTrack track;
  for (std::int32_t r = 1; r <= count; ++r) {
    track.sectors.push_back(
        MakeSector(c, h, static_cast<std::uint8_t>(r), 1, Fill(256, static_cast<std::uint8_t>(r))));
  }
  return track;
}

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir_); }

  // Writes the bytes and opens them with reader_.
  void OpenBytes(const Bytes& bytes) {
    path_ = dir_ + "/image.d88";
    ASSERT_TRUE(WriteBytes(path_, bytes));
    ASSERT_TRUE(reader_.Open(path_.c_str()));
  }

  void OpenImage(const BuiltImage& image) {
    OpenBytes(BuildImage(image));
    ASSERT_TRUE(reader_.SelectImage(0));
  }

  std::string dir_;
  std::string path_;
  D88Reader reader_;
};

TEST(DecodeTest, AssemblesLittleEndianBytesOnAnyHost) {
  const std::uint8_t b256[] = {0x00, 0x01};
  const std::uint8_t b65535[] = {0xFF, 0xFF};
  const std::uint8_t b688[] = {0xB0, 0x02, 0x00, 0x00};
  const std::uint8_t b_mixed[] = {0x78, 0x56, 0x34, 0x12};
  const std::uint8_t b_minus1[] = {0xFF, 0xFF, 0xFF, 0xFF};
  const std::uint8_t b_min[] = {0x00, 0x00, 0x00, 0x80};
  EXPECT_EQ(DecodeLe16(b256), 256);
  EXPECT_EQ(DecodeLe16(b65535), 65535);
  EXPECT_EQ(DecodeLe32(b688), 688);
  EXPECT_EQ(DecodeLe32(b_mixed), 0x12345678);
  EXPECT_EQ(DecodeLe32(b_minus1), -1);
  EXPECT_EQ(DecodeLe32(b_min), INT32_MIN);
}

// Every offset made of a position and a value from the file: exact in 64
// bits whatever the value, and taken only from 0 to 2^31 - 1.
TEST(DecodeTest, OffsetAfterIsExactAndInRangeOnlyFrom0To2To31Minus1) {
  struct Row {
    const char* name;
    std::int64_t base;
    std::int64_t delta;
    std::int64_t value;
    bool in_range;
  };
  // clang-format off
  const Row rows[] = {
      {"nothing", 0, 0, 0, true},
      {"up to the largest offset", 2147483647 - 5, 5, 2147483647, true},
      {"one past it", 2147483647 - 5, 6, 2147483648, false},
      {"a step back to 0", 688, -688, 0, true},
      {"a step back below 0", 688, -689, -1, false},
      {"a disk_size read as negative", 0, INT32_MIN, INT32_MIN, false},
      {"the largest entry from the largest offset", 2147483647, 4294967295, 6442450942, false},
      {"a position past the limit and back into it", 2147483648, -1, 2147483647, true},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FileOffset offset = OffsetAfter(row.base, row.delta);
    EXPECT_EQ(offset.value, row.value);
    EXPECT_EQ(offset.in_range, row.in_range);
    if (row.in_range) {
      EXPECT_EQ(offset.at(), row.value);
    }
  }
  static_assert(kLargestOffset == INT32_MAX, "the reader's offsets are signed 32-bit values");
}

// The bytes a size code stands for, for every N a record can store: 128
// << N up to the largest size code a run is read by, and past it the least
// of the sizes no length of the reader reaches, whatever N is.
TEST(DecodeTest, SectorSizeOfEveryStoredSizeCode) {
  struct Row {
    std::int32_t n;
    std::int64_t size;
  };
  // clang-format off
  const Row rows[] = {
      {0, 128}, {1, 256}, {3, 1024}, {16, 8388608}, {17, 16777216},
      {kLargestSizeCode, 1073741824}, {kLargestSizeCode + 1, 2147483648},
      {33, 2147483648}, {255, 2147483648},
  };
  // clang-format on
  for (const Row& row : rows) {
    EXPECT_EQ(SectorSize(row.n), row.size) << "N" << row.n;
  }
}

// Two IDs are one sector's only where all four bytes match.
TEST(DecodeTest, SameIdOnlyWhereAllFourBytesMatch) {
  const SectorId id{5, 1, 7, 1};
  EXPECT_TRUE(SameId(id, SectorId{5, 1, 7, 1}));
  EXPECT_FALSE(SameId(id, SectorId{4, 1, 7, 1}));
  EXPECT_FALSE(SameId(id, SectorId{5, 0, 7, 1}));
  EXPECT_FALSE(SameId(id, SectorId{5, 1, 8, 1}));
  EXPECT_FALSE(SameId(id, SectorId{5, 1, 7, 2}));
}

// One header of 688 bytes whose title is the given text and whose
// disk_size is the given raw value.
Bytes RawHeader(const std::string& title, std::uint32_t disk_size) {
  Bytes bytes(688, 0);
  std::memcpy(bytes.data(), title.data(), title.size());
  PutLe32(&bytes, 0x1C, disk_size);
  return bytes;
}

Bytes Prefix(const Bytes& bytes, std::size_t count) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

struct ScanCase {
  const char* name;
  Bytes file;
  std::int32_t image_count;
  // Title of the last image, where one is expected.
  const char* last_title;
};

TEST_F(ReaderTest, ScanCountsWholeHeadersSteppingByDiskSize) {
  Bytes many;
  for (int i = 0; i < 70; ++i) {
    many = Concat({many, RawHeader("IMG" + std::to_string(i), 688)});
  }
  Bytes overlapping = RawHeader("FIRST", 100);
  overlapping.resize(100 + 688, 0);
  std::memcpy(overlapping.data() + 100, "INNER", 5);
  PutLe32(&overlapping, 100 + 0x1C, 688);
  // clang-format off
  const ScanCase cases[] = {
      {"empty file", {}, 0, nullptr},
      {"687 bytes", Bytes(687, 0x41), 0, nullptr},
      {"exactly one header, size beyond the file", RawHeader("ONE", 5000), 1,
       "ONE"},
      {"any 688 bytes", Bytes(688, 0x20), 1, "                "},
      {"disk_size 0 repeats the header", RawHeader("SAME", 0), 64, "SAME"},
      {"disk_size inside the header", overlapping, 2, "INNER"},
      {"more than 64 images", many, 64, "IMG63"},
      {"trailing bytes under 688 ignored",
       Concat({RawHeader("A", 688), Bytes(687, 1)}), 1, "A"},
      {"trailing 688 bytes are an image",
       Concat({RawHeader("A", 688), RawHeader("B", 0x7FFFFFFF)}), 2, "B"},
      {"file ends inside the second header",
       Concat({RawHeader("A", 688), Bytes(300, 0)}), 1, "A"},
      {"negative disk_size ends the scan after its image",
       Concat({RawHeader("NEG", 0x80000000u), RawHeader("B", 688)}), 1,
       "NEG"},
      {"next offset past 2^31 - 1 ends the scan",
       Concat({RawHeader("A", 688), RawHeader("BIG", 0x7FFFFFF0u),
               RawHeader("C", 688)}),
       2, "BIG"},
  };
  // clang-format on
  for (const ScanCase& scan : cases) {
    SCOPED_TRACE(scan.name);
    reader_.Close();
    OpenBytes(scan.file);
    EXPECT_EQ(reader_.ImageCount(), scan.image_count);
    if (scan.last_title != nullptr) {
      ASSERT_TRUE(reader_.SelectImage(scan.image_count - 1));
      EXPECT_STREQ(reader_.Title(), scan.last_title);
    }
    EXPECT_FALSE(reader_.SelectImage(scan.image_count));
  }
}

// The scan's report: why it stopped, the headers it counted, the last of
// them, and where the next would stand; and how it would go on past the
// image limit, as long as each step moves forward.
TEST_F(ReaderTest, ScanReportSaysWhyAndWhereTheScanStopped) {
  struct Row {
    const char* name;
    Bytes file;
    ScanReport scan;
    ScanReport past;
  };
  const auto headers = [](int count, std::uint32_t disk_size) {
    Bytes bytes;
    for (int i = 0; i < count; ++i) bytes = Concat({bytes, RawHeader("I", disk_size)});
    return bytes;
  };
  const std::int64_t k = kD88HeaderSize;
  const ScanReport none{ScanStop::kNotScanned, 0, -1, 0};
  // clang-format off
  const Row rows[] = {
      {"an empty file", {}, {ScanStop::kFileEnds, 0, -1, 0}, none},
      {"a disk_size past the file's end", RawHeader("ONE", 5000),
       {ScanStop::kFileEnds, 1, 0, 5000}, {ScanStop::kNotScanned, 0, -1, 5000}},
      {"a negative disk_size", Concat({RawHeader("NEG", 0x80000000u), RawHeader("B", 688)}),
       {ScanStop::kStepOutOfRange, 1, 0, INT32_MIN}, {ScanStop::kNotScanned, 0, -1, INT32_MIN}},
      {"a step past the largest offset",
       Concat({RawHeader("A", 688), RawHeader("BIG", 0x7FFFFFF0u), RawHeader("C", 688)}),
       {ScanStop::kStepOutOfRange, 2, k, k + 0x7FFFFFF0},
       {ScanStop::kNotScanned, 0, -1, k + 0x7FFFFFF0}},
      {"disk_size 0: the limit, then the same header again", RawHeader("SAME", 0),
       {ScanStop::kImageLimit, 64, 0, 0}, {ScanStop::kStepBack, 1, 0, 0}},
      {"70 headers: the limit, then 6 more up to the file's end", headers(70, 688),
       {ScanStop::kImageLimit, 64, 63 * k, 64 * k}, {ScanStop::kFileEnds, 6, 69 * k, 70 * k}},
      {"the 64th steps back: past the limit, round to it again",
       Concat({headers(63, 688), RawHeader("BACK", static_cast<std::uint32_t>(-62 * 688))}),
       {ScanStop::kImageLimit, 64, 63 * k, k}, {ScanStop::kStepBack, 63, 63 * k, k}},
      {"the 64th steps past the largest offset: the limit first",
       Concat({headers(63, 688), RawHeader("FAR", 0x7FFFFFFFu)}),
       {ScanStop::kImageLimit, 64, 63 * k, 63 * k + 0x7FFFFFFF},
       {ScanStop::kStepOutOfRange, 0, -1, 63 * k + 0x7FFFFFFF}},
  };
  // clang-format on
  const auto expect_report = [](const ScanReport& got, const ScanReport& want) {
    EXPECT_EQ(static_cast<int>(got.stop), static_cast<int>(want.stop));
    EXPECT_EQ(got.headers, want.headers);
    EXPECT_EQ(got.last_header, want.last_header);
    EXPECT_EQ(got.next_header, want.next_header);
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    reader_.Close();
    OpenBytes(row.file);
    expect_report(reader_.ImageScan(), row.scan);
    EXPECT_EQ(reader_.ImageCount(), row.scan.headers);
    {
      SCOPED_TRACE("past the image limit");
      expect_report(reader_.ScanPastImageLimit(), row.past);
    }
    reader_.Close();
    expect_report(reader_.ImageScan(), none);
  }
}

TEST_F(ReaderTest, OpenFailsOnlyForWhatCannotBeOpened) {
  EXPECT_FALSE(reader_.Open((dir_ + "/missing.d88").c_str()));
  EXPECT_FALSE(reader_.Open(""));
  EXPECT_FALSE(reader_.Open(dir_.c_str()));
  EXPECT_FALSE(reader_.SelectImage(0));
  EXPECT_TRUE(reader_.Open(nullptr));
  EXPECT_EQ(reader_.ImageCount(), 0);
}

TEST_F(ReaderTest, OpenTwiceReplacesTheEarlierFile) {
  OpenBytes(Concat({RawHeader("A", 688), RawHeader("B", 688)}));
  const std::string second = dir_ + "/second.d88";
  ASSERT_TRUE(WriteBytes(second, RawHeader("ONLY", 688)));
  ASSERT_TRUE(reader_.Open(second.c_str()));
  EXPECT_EQ(reader_.ImageCount(), 1);
  ASSERT_TRUE(reader_.SelectImage(0));
  EXPECT_STREQ(reader_.Title(), "ONLY");
}

TEST_F(ReaderTest, SelectionLoadsTitleMediaAndIndex) {
  EXPECT_EQ(reader_.CurrentImage(), -1);
  EXPECT_EQ(reader_.MediaType(), -1);
  BuiltImage first;
  first.title = "ABCDEFGHIJKLMNOPQ";  // 17 bytes, no NUL among the first 16
  first.media_type = 0xFF;
  BuiltImage second;
  second.title = std::string("XYZ\0WV", 6);
  second.media_type = 0x20;
  OpenBytes(BuildD88({first, second}));

  ASSERT_TRUE(reader_.SelectImage(0));
  EXPECT_EQ(reader_.CurrentImage(), 0);
  EXPECT_STREQ(reader_.Title(), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(reader_.MediaType(), 255);

  ASSERT_TRUE(reader_.SelectImage(1));
  EXPECT_EQ(reader_.CurrentImage(), 1);
  EXPECT_STREQ(reader_.Title(), "XYZ");
  EXPECT_EQ(std::memcmp(reader_.Title(), "XYZ\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 17), 0);
  EXPECT_EQ(reader_.MediaType(), 0x20);

  for (std::int32_t bad : {2, -1}) {
    ASSERT_TRUE(reader_.SelectImage(1));
    EXPECT_FALSE(reader_.SelectImage(bad));
    EXPECT_EQ(reader_.CurrentImage(), -1);
    EXPECT_EQ(reader_.MediaType(), -1);
    EXPECT_STREQ(reader_.Title(), "");
  }

  ASSERT_TRUE(reader_.SelectImage(1));
  std::uint8_t sector[256];
  reader_.ReadSectors(0, 0, 0, 1, 1, sector, sizeof sector);
  ASSERT_NE(reader_.LastRun().sectors_wanted, 0);
  ASSERT_NE(reader_.LastWalk().stop, WalkStop::kNotWalked);
  reader_.Close();
  // Nothing read of the file closed is reported of the next one.
  EXPECT_EQ(reader_.LastRun().sectors_wanted, 0);
  EXPECT_EQ(reader_.LastRun().bytes_read, 0);
  EXPECT_EQ(reader_.LastWalk().stop, WalkStop::kNotWalked);
  EXPECT_EQ(reader_.CurrentImage(), -1);
  EXPECT_EQ(reader_.MediaType(), -1);
  EXPECT_STREQ(reader_.Title(), "");  // Close drops the selection
  EXPECT_EQ(reader_.ImageOffset(), -1);
  EXPECT_EQ(reader_.Header().disk_size, 0);
  EXPECT_FALSE(reader_.SelectImage(0));
  EXPECT_STREQ(reader_.Title(), "");
}

TEST_F(ReaderTest, NeverSelectedReaderReadsNothing) {
  OpenBytes(BuildImage(SampleDisk(1)));
  std::uint8_t dest[256] = {};
  EXPECT_EQ(reader_.ReadSector(0, 0, 0, 1, 1, dest, 256), 0);
  EXPECT_EQ(reader_.ReadTrackIds(0, dest, 256), 0);
}

// --- Lookups, a row each ---------------------------------------------
//
// Every lookup row runs on one fixture image with a track for each case
// (LookupDisk), whole or cut short where its last track stands.

// IDs that differ in one byte, a duplicate, N 2, 36 KiB of data and none.
constexpr std::int32_t kIdTrack = 0;
// The first record says a count of 0 though it carries the ID sought.
constexpr std::int32_t kFirstSaysZero = 1;
// 17 records that each say 16.
constexpr std::int32_t kSaysSixteen = 2;
// Two records that each say 1.
constexpr std::int32_t kSaysOne = 3;
// Records that disagree on the count: 3, then 1, then 3.
constexpr std::int32_t kDisagreeing = 4;
// R1 to R16 of 256 bytes without R3; R6 holds 255.
constexpr std::int32_t kGapTrack = 5;
// R1 to R16 of 256 bytes.
constexpr std::int32_t kFullTrack = 6;
// C0 H1 R4 R2 R3 R1 R5, in that order.
constexpr std::int32_t kSwappedTrack = 7;
// Entry 16: the header's own bytes 16 to 31 read as a record.
constexpr std::int32_t kInHeader = 8;
// Tracks 9 to 13 are C4 H1 to C6 H1, R1 to R16 each, for runs.
constexpr std::int32_t kFirstRunTrack = 9;
constexpr std::int32_t kLastRunTrack = 13;
// An entry one past disk_size, and a negative one.
constexpr std::int32_t kPastDiskSize = 14;
constexpr std::int32_t kNegativeEntry = 15;
// Entry 0, as every track up to 161.
constexpr std::int32_t kEntryZeroTrack = 16;
// Three records that each say 0, stored just before the last track.
constexpr std::int32_t kAllSayZero = 162;
// C81 H1 R1 to R3, stored last, at an entry equal to disk_size.
constexpr std::int32_t kLastTrack = 163;

// The data of R r on run track t: every sector of a run tells where it
// came from.
Bytes RunFill(std::int32_t t, std::int32_t r) {
  return Fill(256, static_cast<std::uint8_t>(t * 16 + r));
}

// A record of a built image where its file holds it, with the count and
// data size stored in it.
struct StoredRecord {
  std::int32_t track;
  std::int64_t position;
  std::int32_t c, h, r, n;
  std::int32_t sector_count;
  std::int32_t data_size;
};

// Where an image's records stand in its file, from the builder's model:
// the tracks back to back after the header in ascending index order, as
// BuildImage lays them out, so that the walk of one track goes on into
// the next one's records.
struct Layout {
  std::vector<StoredRecord> records;

  std::size_t FirstOf(std::int32_t track) const {
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (records[i].track == track) return i;
    }
    return records.size();
  }
  bool Holds(std::int32_t track) const { return FirstOf(track) < records.size(); }
  // The records a walk from the track's first record meets, in order.
  std::vector<StoredRecord> From(std::int32_t track) const {
    return std::vector<StoredRecord>(records.begin() + static_cast<std::ptrdiff_t>(FirstOf(track)),
                                     records.end());
  }
  // Where record i of that walk stands; one past the last, where the
  // record after it would.
  std::int64_t At(std::int32_t track, std::int32_t i) const {
    const std::size_t k = FirstOf(track) + static_cast<std::size_t>(i);
    if (k < records.size()) return records[k].position;
    const StoredRecord& last = records.back();
    return last.position + 16 + last.data_size;
  }
};

Layout LayoutOf(const BuiltImage& image, std::int64_t image_offset) {
  Layout layout;
  std::int64_t at = image_offset + 688;
  for (const auto& [index, track] : image.tracks) {
    for (const BuiltSector& s : track.sectors) {
      const std::int32_t stored = static_cast<std::int32_t>(s.data.size());
      layout.records.push_back(StoredRecord{
          index, at, s.c, s.h, s.r, s.n,
          s.sector_count < 0 ? static_cast<std::int32_t>(track.sectors.size()) : s.sector_count,
          s.data_size < 0 ? stored : s.data_size});
      at += 16 + stored;
    }
  }
  return layout;
}

BuiltImage LookupDisk() {
  BuiltImage image;
  std::vector<BuiltSector>& ids = image.tracks[kIdTrack].sectors;
  ids.push_back(MakeSector(0, 0, 3, 1, Fill(256, 30)));
  ids.push_back(MakeSector(0, 0, 1, 2, Fill(512, 12)));
  ids.push_back(MakeSector(0, 0, 1, 1, Fill(256, 11)));
  ids.push_back(MakeSector(0, 0, 1, 1, Fill(256, 99)));
  ids.push_back(MakeSector(0x80, 0xFF, 0xF5, 1, Fill(256, 77)));
  ids.push_back(MakeSector(0, 0, 9, 6, Fill(0x9000, 5)));
  ids.push_back(MakeSector(0, 0, 4, 1, {}));

  std::vector<BuiltSector>& zero = image.tracks[kFirstSaysZero].sectors;
  zero.push_back(MakeSector(0, 0, 1, 1, Fill(256, 1)));
  zero[0].sector_count = 0;
  zero.push_back(MakeSector(0, 0, 2, 1, Fill(256, 2)));

  image.tracks[kSaysSixteen] = PlainTrack(0, 1, 17);
  for (BuiltSector& sector : image.tracks[kSaysSixteen].sectors) sector.sector_count = 16;
  image.tracks[kSaysOne] = PlainTrack(1, 0, 2);
  for (BuiltSector& sector : image.tracks[kSaysOne].sectors) sector.sector_count = 1;
  image.tracks[kDisagreeing] = PlainTrack(1, 1, 3);
  image.tracks[kDisagreeing].sectors[0].sector_count = 3;
  image.tracks[kDisagreeing].sectors[1].sector_count = 1;

  image.tracks[kGapTrack] = PlainTrack(0, 0, 16);
  RemoveSector(&image, kGapTrack, 3);
  SectorRef(&image, kGapTrack, 6).data.resize(255);
  image.tracks[kFullTrack] = PlainTrack(0, 0, 16);
  image.tracks[kSwappedTrack] = PlainTrack(0, 1, 5);
  std::swap(image.tracks[kSwappedTrack].sectors[0], image.tracks[kSwappedTrack].sectors[3]);

  for (std::int32_t t = kFirstRunTrack; t <= kLastRunTrack; ++t) {
    image.tracks[t] =
        PlainTrack(static_cast<std::uint8_t>(t / 2), static_cast<std::uint8_t>(t % 2), 16);
    for (BuiltSector& sector : image.tracks[t].sectors) sector.data = RunFill(t, sector.r);
  }

  image.tracks[kAllSayZero] = PlainTrack(1, 0, 3);
  for (BuiltSector& sector : image.tracks[kAllSayZero].sectors) sector.sector_count = 0;
  image.tracks[kLastTrack] = PlainTrack(81, 1, 3);

  // disk_size exactly at the last track's first record: that entry still
  // counts, the next one up does not.
  const std::uint32_t last = static_cast<std::uint32_t>(LayoutOf(image, 0).At(kLastTrack, 0));
  image.disk_size_set = true;
  image.disk_size = last;
  image.track_entries[kPastDiskSize] = last + 1;
  image.track_entries[kNegativeEntry] = 0x80000000u;
  // Title bytes are 0, so this record's sector_count is 0; its data size is
  // the top half of disk_size.
  image.track_entries[kInHeader] = 16;
  return image;
}

// --- An image at the reader's offset limit ----------------------------
//
// A sparse file: a header at 0 whose disk_size steps to the image at
// kSparseImageAt, a hole the file system keeps without storing it (tmpfs
// and ext4 do), and that image, whose track 0 holds R1 of 256 bytes and R2
// of none, R2's 16 bytes ending at the largest offset the reader takes.

constexpr std::int64_t kOffsetLimit = 2147483647;
constexpr std::int64_t kSparseImageAt = kOffsetLimit - 16 - (16 + 256) - 688;
// The file goes on past the limit, or ends 8 bytes past it, inside the
// record that would follow R2.
constexpr std::int64_t kSparseFileSize = kOffsetLimit + 1 + 4096;
constexpr std::int64_t kSparseEndsAcrossTheLimit = kOffsetLimit + 8;
// Tracks whose first record stands one byte across the limit, at the
// limit, one past it, and at the end of the file.
constexpr std::int32_t kAcrossTheLimit = 1;
constexpr std::int32_t kAtTheLimit = 2;
constexpr std::int32_t kBeyondTheLimit = 3;
constexpr std::int32_t kAtTheSparseEnd = 4;

BuiltImage SparseDisk() {
  BuiltImage image;
  std::vector<BuiltSector>& sectors = image.tracks[0].sectors;
  sectors.push_back(MakeSector(0, 0, 1, 1, Fill(256, 1)));
  sectors.push_back(MakeSector(0, 0, 2, 1, {}));
  for (BuiltSector& sector : sectors) sector.sector_count = 16;
  auto entry = [](std::int64_t at) { return static_cast<std::uint32_t>(at - kSparseImageAt); };
  image.track_entries[kAcrossTheLimit] = entry(kOffsetLimit - 15);
  image.track_entries[kAtTheLimit] = entry(kOffsetLimit);
  image.track_entries[kBeyondTheLimit] = entry(kOffsetLimit + 1);
  image.track_entries[kAtTheSparseEnd] = entry(kSparseFileSize);
  image.disk_size_set = true;
  image.disk_size = entry(kSparseFileSize);
  return image;
}

// --- The files the rows run on ---------------------------------------

enum class FileKind {
  // The lookup fixture whole, after a selection, then closed.
  kClosed,
  // The lookup fixture whole; cut at its last track's first record,
  // inside R3's data there (100 of 256 bytes left), or 8 bytes into R2's
  // record.
  kWhole,
  kEndsAtLastTrack,
  kEndsInLastTrackData,
  kEndsInLastTrackRecord,
  // The sparse file, going on past the limit or ending just past it.
  kPastTheLimit,
  kEndsAcrossTheLimit,
};

bool IsSparse(FileKind kind) {
  return kind == FileKind::kPastTheLimit || kind == FileKind::kEndsAcrossTheLimit;
}

Layout LayoutOf(FileKind kind) {
  return IsSparse(kind) ? LayoutOf(SparseDisk(), kSparseImageAt) : LayoutOf(LookupDisk(), 0);
}

// Writes the file of each kind under one name, the one before it replaced,
// and opens it with a reader: a file must give its own bytes, never those
// of an earlier file under the same name.
class FixtureFiles {
 public:
  explicit FixtureFiles(const std::string& dir) : path_(dir + "/fixture.d88") {}

  // False where the file cannot be made here.
  bool Put(FileKind kind) {
    kind_ = kind;
    if (IsSparse(kind)) {
      const std::int64_t size =
          kind == FileKind::kPastTheLimit ? kSparseFileSize : kSparseEndsAcrossTheLimit;
      return WriteSparseD88(path_, size, kSparseImageAt, BuildImage(SparseDisk()));
    }
    Bytes bytes = BuildImage(LookupDisk());
    const std::int64_t last = LayoutOf(kind).At(kLastTrack, 0);
    if (kind == FileKind::kEndsAtLastTrack) bytes.resize(static_cast<std::size_t>(last));
    if (kind == FileKind::kEndsInLastTrackData) {
      bytes.resize(static_cast<std::size_t>(last + 2 * (16 + 256) + 16 + 100));
    }
    if (kind == FileKind::kEndsInLastTrackRecord) {
      bytes.resize(static_cast<std::size_t>(last + 16 + 256 + 8));
    }
    return WriteBytes(path_, bytes);
  }

  // Opens the file put last and selects its image: the sparse file's
  // second, the fixture's only one.
  ::testing::AssertionResult OpenWith(D88Reader* reader) const {
    if (!reader->Open(path_.c_str())) return ::testing::AssertionFailure() << "cannot open";
    if (!reader->SelectImage(IsSparse(kind_) ? 1 : 0)) {
      return ::testing::AssertionFailure() << "cannot select the image";
    }
    if (kind_ == FileKind::kClosed) reader->Close();
    return ::testing::AssertionSuccess();
  }

 private:
  std::string path_;
  FileKind kind_ = FileKind::kWhole;
};

// Gives the reader the row's file, unless it is the one it has: lookups in
// a row read on from what the rows before them walked.
class LookupTest : public ReaderTest {
 protected:
  void Use(FileKind kind) {
    if (in_use_ && kind == kind_) return;
    reader_.Close();
    in_use_ = false;
    FixtureFiles files(dir_);
    ASSERT_TRUE(files.Put(kind));
    ASSERT_TRUE(files.OpenWith(&reader_));
    in_use_ = true;
    kind_ = kind;
  }

  bool in_use_ = false;
  FileKind kind_ = FileKind::kWhole;
};

// Bytes after a destination's length that no lookup may write.
constexpr std::size_t kGuard = 16;
constexpr std::uint8_t kUntouched = 0xEE;

Bytes Destination(std::int32_t length) {
  return Bytes(static_cast<std::size_t>(length > 0 ? length : 0) + kGuard, kUntouched);
}

// The index of the first byte from `from` on that a lookup wrote, or the
// destination's size where it wrote none.
std::size_t FirstTouched(const Bytes& dest, std::size_t from) {
  for (std::size_t i = from; i < dest.size(); ++i) {
    if (dest[i] != kUntouched) return i;
  }
  return dest.size();
}

// How far ReadSectors may have written into a destination of `length`
// bytes after it yielded `count`: a sector that was found but held fewer
// bytes than its chunk leaves those it held after the count, within the
// length; a sector not found leaves nothing.
std::size_t RunWrittenUpTo(std::int32_t count, std::int32_t length, WalkStop stop) {
  return static_cast<std::size_t>(count < length && stop == WalkStop::kFound ? length : count);
}

// The IDs of count records from the track's first one on, as ReadTrackIds
// lists them.
Bytes IdsOf(std::int32_t track, std::int32_t count) {
  const std::vector<StoredRecord> records = LayoutOf(FileKind::kWhole).From(track);
  Bytes ids;
  for (std::int32_t i = 0; i < count; ++i) {
    const StoredRecord& s = records[static_cast<std::size_t>(i)];
    for (std::int32_t byte : {s.c, s.h, s.r, s.n}) ids.push_back(static_cast<std::uint8_t>(byte));
  }
  return ids;
}

// ReadSector of ID `id` on `track` with the maximum `max`: it must give
// `want` (its count is their number), write nothing after them, and say
// why it stopped.
struct SectorRow {
  const char* name;
  FileKind file;
  std::int32_t track;
  SectorId id;
  std::int32_t max;
  Bytes want;
  WalkStop stop;
};

TEST_F(LookupTest, ReadSectorRows) {
  const FileKind whole = FileKind::kWhole;
  // clang-format off
  const SectorRow rows[] = {
      // Which tracks are there.
      {"track index 164", whole, 164, {0, 0, 1, 1}, 256, {}, WalkStop::kNoSuchTrack},
      {"track index -1", whole, -1, {0, 0, 1, 1}, 256, {}, WalkStop::kNoSuchTrack},
      {"entry 0", whole, kEntryZeroTrack, {0, 0, 1, 1}, 256, {}, WalkStop::kEntryZero},
      {"entry past disk_size", whole, kPastDiskSize, {81, 1, 1, 1}, 256, {},
       WalkStop::kEntryBeyondDiskSize},
      {"negative entry", whole, kNegativeEntry, {0, 0, 1, 1}, 256, {},
       WalkStop::kEntryBeyondDiskSize},
      {"entry equal to disk_size", whole, kLastTrack, {81, 1, 2, 1}, 256, Fill(256, 2),
       WalkStop::kFound},
      {"entry inside the header: a record of count 0", whole, kInHeader, {0, 0, 0, 0}, 256, {},
       WalkStop::kCountZero},
      // All four ID bytes match, the first record in stored order wins.
      {"first of two records with the ID", whole, kIdTrack, {0, 0, 1, 1}, 256, Fill(256, 11),
       WalkStop::kFound},
      {"N tells records of one C H R apart", whole, kIdTrack, {0, 0, 1, 2}, 512, Fill(512, 12),
       WalkStop::kFound},
      {"no record of that N", whole, kIdTrack, {0, 0, 1, 3}, 512, {}, WalkStop::kCountReached},
      {"ID bytes of 128 and more", whole, kIdTrack, {0x80, 0xFF, 0xF5, 1}, 256, Fill(256, 77),
       WalkStop::kFound},
      {"an ID argument outside 0..255 matches no byte", whole, kIdTrack,
       {0x80 - 256, 0xFF, 0xF5, 1}, 256, {}, WalkStop::kCountReached},
      {"36 KiB of data", whole, kIdTrack, {0, 0, 9, 6}, 0x9000, Fill(0x9000, 5), WalkStop::kFound},
      {"a record of no data", whole, kIdTrack, {0, 0, 4, 1}, 256, {}, WalkStop::kFound},
      {"a maximum of 0", whole, kIdTrack, {0, 0, 3, 1}, 0, {}, WalkStop::kFound},
      {"a negative maximum", whole, kIdTrack, {0, 0, 3, 1}, -5, {}, WalkStop::kFound},
      {"a shorter maximum takes the start of the data", whole, kIdTrack, {0, 0, 3, 1}, 10,
       Prefix(Fill(256, 30), 10), WalkStop::kFound},
      // The sector count bounds the search.
      {"count 0 in the record with the ID", whole, kFirstSaysZero, {0, 0, 1, 1}, 256, {},
       WalkStop::kCountZero},
      {"count 0 before the record with the ID", whole, kFirstSaysZero, {0, 0, 2, 1}, 256, {},
       WalkStop::kCountZero},
      {"record 16 of records saying 16", whole, kSaysSixteen, {0, 1, 16, 1}, 256, Fill(256, 16),
       WalkStop::kFound},
      {"record 17 of records saying 16", whole, kSaysSixteen, {0, 1, 17, 1}, 256, {},
       WalkStop::kCountReached},
      {"count 1: the first record", whole, kSaysOne, {1, 0, 1, 1}, 256, Fill(256, 1),
       WalkStop::kFound},
      {"count 1: not the second", whole, kSaysOne, {1, 0, 2, 1}, 256, {}, WalkStop::kCountReached},
      {"counts 3 then 1: the second record", whole, kDisagreeing, {1, 1, 2, 1}, 256, Fill(256, 2),
       WalkStop::kFound},
      {"counts 3 then 1: not the third", whole, kDisagreeing, {1, 1, 3, 1}, 256, {},
       WalkStop::kCountReached},
      // A file that ends early yields what it holds, never stale bytes.
      {"file ends inside the data", FileKind::kEndsInLastTrackData, kLastTrack, {81, 1, 3, 1}, 256,
       Prefix(Fill(256, 3), 100), WalkStop::kFound},
      {"file ends inside the record", FileKind::kEndsInLastTrackRecord, kLastTrack, {81, 1, 2, 1},
       256, {}, WalkStop::kFileEnds},
  };
  // clang-format on
  for (int round = 0; round < 2; ++round) {
    for (const SectorRow& row : rows) {
      SCOPED_TRACE(std::string(row.name) + ", round " + std::to_string(round));
      Use(row.file);
      Bytes dest = Destination(row.max);
      const std::int32_t got = reader_.ReadSector(row.track, row.id.c, row.id.h, row.id.r, row.id.n,
                                                  dest.data(), row.max);
      ASSERT_EQ(got, static_cast<std::int32_t>(row.want.size()));
      EXPECT_EQ(Prefix(dest, row.want.size()), row.want);
      EXPECT_EQ(FirstTouched(dest, row.want.size()), dest.size());
      EXPECT_STREQ(StopName(reader_.LastWalk().stop), StopName(row.stop));
    }
  }
}

// The R range after which a run goes on to the next side.
struct SectorRange {
  std::int32_t first;
  std::int32_t last;
};
constexpr SectorRange kR1To16 = {1, 16};

// ReadSectors of `length` bytes from ID `id` on `track`, with the reader's
// range set to `range`: it must give `want`, write nothing after them, and
// its report is that of the last sector's search.
struct RunRow {
  const char* name;
  FileKind file;
  std::int32_t track;
  SectorId id;
  std::int32_t length;
  SectorRange range;
  Bytes want;
  WalkStop stop;
};

TEST_F(LookupTest, ReadSectorsRows) {
  const FileKind whole = FileKind::kWhole;
  auto r = [](std::int32_t seed) { return Fill(256, static_cast<std::uint8_t>(seed)); };
  // clang-format off
  const RunRow rows[] = {
      // Nothing asked for: no track is walked.
      {"length 0", whole, kGapTrack, {0, 0, 1, 1}, 0, kR1To16, {}, WalkStop::kNotWalked},
      {"negative length", whole, kGapTrack, {0, 0, 1, 1}, -5, kR1To16, {}, WalkStop::kNotWalked},
      {"N 24: sectors beyond 32 bits", whole, kGapTrack, {0, 0, 1, 24}, 256, kR1To16, {},
       WalkStop::kNotWalked},
      {"N -1", whole, kGapTrack, {0, 0, 1, -1}, 256, kR1To16, {}, WalkStop::kNotWalked},
      // Whole sectors, up to the first that cannot be read whole.
      {"a missing sector ends the run", whole, kGapTrack, {0, 0, 1, 1}, 700, kR1To16,
       Concat({r(1), r(2)}), WalkStop::kCountReached},
      {"a short sector ends the run", whole, kGapTrack, {0, 0, 4, 1}, 768, kR1To16,
       Concat({r(4), r(5)}), WalkStop::kFound},
      {"a short sector suffices for a short last chunk", whole, kGapTrack, {0, 0, 4, 1}, 767,
       kR1To16, Concat({r(4), r(5), Prefix(r(6), 255)}), WalkStop::kFound},
      {"a part of the last sector", whole, kGapTrack, {0, 0, 7, 1}, 700, kR1To16,
       Concat({r(7), r(8), Prefix(r(9), 188)}), WalkStop::kFound},
      {"the first sector missing", whole, kGapTrack, {0, 0, 3, 1}, 256, kR1To16, {},
       WalkStop::kCountReached},
      {"file ends after the first sector asked for", FileKind::kEndsInLastTrackData, kLastTrack,
       {81, 1, 1, 1}, 256, kR1To16, r(1), WalkStop::kFound},
      {"file ends inside the third sector's data", FileKind::kEndsInLastTrackData, kLastTrack,
       {81, 1, 1, 1}, 768, kR1To16, Concat({r(1), r(2)}), WalkStop::kFound},
      // On across sides and cylinders.
      {"from head 0 to head 1 of C5", whole, 10, {5, 0, 15, 1}, 768, kR1To16,
       Concat({RunFill(10, 15), RunFill(10, 16), RunFill(11, 1)}), WalkStop::kFound},
      {"from head 1 of C5 to head 0 of C6", whole, 11, {5, 1, 16, 1}, 512, kR1To16,
       Concat({RunFill(11, 16), RunFill(12, 1)}), WalkStop::kFound},
      {"onto an absent track", whole, kLastRunTrack, {6, 1, 16, 1}, 512, kR1To16,
       RunFill(kLastRunTrack, 16), WalkStop::kEntryBeyondDiskSize},
      {"the reader's range 5 to 8 wraps at R8", whole, 9, {4, 1, 7, 1}, 768, {5, 8},
       Concat({RunFill(9, 7), RunFill(9, 8), RunFill(10, 5)}), WalkStop::kFound},
      {"R8 last of range 5 to 8", whole, 9, {4, 1, 8, 1}, 512, {5, 8},
       Concat({RunFill(9, 8), RunFill(10, 5)}), WalkStop::kFound},
  };
  // clang-format on
  for (int round = 0; round < 2; ++round) {
    for (const RunRow& row : rows) {
      SCOPED_TRACE(std::string(row.name) + ", round " + std::to_string(round));
      Use(row.file);
      reader_.SetSectorRange(row.range.first, row.range.last);
      Bytes dest = Destination(row.length);
      const std::int32_t got = reader_.ReadSectors(row.track, row.id.c, row.id.h, row.id.r,
                                                   row.id.n, dest.data(), row.length);
      ASSERT_EQ(got, static_cast<std::int32_t>(row.want.size()));
      EXPECT_EQ(Prefix(dest, row.want.size()), row.want);
      EXPECT_EQ(FirstTouched(dest, RunWrittenUpTo(got, row.length, reader_.LastWalk().stop)),
                dest.size());
      EXPECT_STREQ(StopName(reader_.LastWalk().stop), StopName(row.stop));
    }
  }
}

// The run's report: as asked, the sectors its length spans, those read
// whole and their bytes, and the sector it stopped at with its chunk.
TEST_F(LookupTest, RunReportSaysWhereTheRunStopped) {
  struct Row {
    const char* name;
    std::int32_t track;
    SectorId id;
    std::int32_t length;
    SectorRange range;
    RunStop stop;
    std::int32_t sectors_wanted;
    std::int32_t sectors_read;
    RunPosition stopped_at;
    std::int32_t chunk;
  };
  // clang-format off
  const Row rows[] = {
      {"nothing asked for", kGapTrack, {0, 0, 1, 1}, 0, kR1To16, RunStop::kNothingAsked, 0, 0,
       {kGapTrack, 0, 0, 1}, 0},
      {"N 24", kGapTrack, {0, 0, 1, 24}, 256, kR1To16, RunStop::kSizeCodeOutOfRange, 0, 0,
       {kGapTrack, 0, 0, 1}, 0},
      {"a missing third sector of a short last chunk", kGapTrack, {0, 0, 1, 1}, 700, kR1To16,
       RunStop::kSectorShort, 3, 2, {kGapTrack, 0, 0, 3}, 188},
      {"a short sector", kGapTrack, {0, 0, 4, 1}, 768, kR1To16, RunStop::kSectorShort, 3, 2,
       {kGapTrack, 0, 0, 6}, 256},
      {"whole, from head 0 to head 1", 10, {5, 0, 15, 1}, 768, kR1To16, RunStop::kWhole, 3, 3,
       {11, 5, 1, 2}, 0},
      {"whole through the range 5 to 8", 9, {4, 1, 7, 1}, 768, {5, 8}, RunStop::kWhole, 3, 3,
       {10, 5, 0, 6}, 0},
  };
  // clang-format on
  Use(FileKind::kWhole);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    reader_.SetSectorRange(row.range.first, row.range.last);
    Bytes dest = Destination(row.length);
    const std::int32_t got = reader_.ReadSectors(row.track, row.id.c, row.id.h, row.id.r, row.id.n,
                                                 dest.data(), row.length);
    const RunReport& run = reader_.LastRun();
    EXPECT_EQ(static_cast<int>(run.stop), static_cast<int>(row.stop));
    EXPECT_EQ(run.bytes_read, got);
    EXPECT_EQ(run.sectors_wanted, row.sectors_wanted);
    EXPECT_EQ(run.sectors_read, row.sectors_read);
    EXPECT_EQ(run.first_sector, row.range.first);
    EXPECT_EQ(run.last_sector, row.range.last);
    EXPECT_EQ(run.stopped_at.track_index, row.stopped_at.track_index);
    EXPECT_EQ(run.stopped_at.c, row.stopped_at.c);
    EXPECT_EQ(run.stopped_at.h, row.stopped_at.h);
    EXPECT_EQ(run.stopped_at.r, row.stopped_at.r);
    EXPECT_EQ(run.chunk, row.chunk);
  }
}

TEST_F(LookupTest, SelectionLeavesTheSectorRangeAlone) {
  Use(FileKind::kWhole);
  reader_.SetSectorRange(5, 8);
  ASSERT_TRUE(reader_.SelectImage(0));
  std::uint8_t dest[512];
  EXPECT_EQ(reader_.ReadSectors(9, 4, 1, 8, 1, dest, 512), 512);
  EXPECT_EQ(Bytes(dest, dest + 512), Concat({RunFill(9, 8), RunFill(10, 5)}));
}

// ReadTrackIds of `track` into `length` bytes: it must list `want` and
// write nothing after them.
struct ListRow {
  const char* name;
  FileKind file;
  std::int32_t track;
  std::int32_t length;
  Bytes want;
  WalkStop stop;
};

TEST_F(LookupTest, ReadTrackIdsRows) {
  const FileKind whole = FileKind::kWhole;
  // clang-format off
  const ListRow rows[] = {
      {"track index 164", whole, 164, 64, {}, WalkStop::kNoSuchTrack},
      {"entry past disk_size", whole, kPastDiskSize, 64, {}, WalkStop::kEntryBeyondDiskSize},
      {"entry inside the header: its record listed", whole, kInHeader, 4, {0, 0, 0, 0},
       WalkStop::kListFull},
      {"a track in stored order up to its count", whole, kFullTrack, 64, IdsOf(kFullTrack, 16),
       WalkStop::kCountReached},
      {"stored order, not R order", whole, kSwappedTrack, 64,
       {0, 1, 4, 1, 0, 1, 2, 1, 0, 1, 3, 1, 0, 1, 1, 1, 0, 1, 5, 1}, WalkStop::kCountReached},
      {"as many whole IDs as the length holds", whole, kFullTrack, 10, IdsOf(kFullTrack, 2),
       WalkStop::kListFull},
      {"a length under 4", whole, kFullTrack, 3, {}, WalkStop::kListFull},
      {"count 0 does not end the listing, the file's end does", FileKind::kEndsAtLastTrack,
       kAllSayZero, 80, {1, 0, 1, 1, 1, 0, 2, 1, 1, 0, 3, 1}, WalkStop::kFileEnds},
      {"file ends inside the second record", FileKind::kEndsInLastTrackRecord, kLastTrack, 64,
       {81, 1, 1, 1}, WalkStop::kFileEnds},
  };
  // clang-format on
  for (int round = 0; round < 2; ++round) {
    for (const ListRow& row : rows) {
      SCOPED_TRACE(std::string(row.name) + ", round " + std::to_string(round));
      Use(row.file);
      Bytes dest = Destination(row.length);
      const std::int32_t got = reader_.ReadTrackIds(row.track, dest.data(), row.length);
      ASSERT_EQ(got, static_cast<std::int32_t>(row.want.size()));
      EXPECT_EQ(Prefix(dest, row.want.size()), row.want);
      EXPECT_EQ(FirstTouched(dest, row.want.size()), dest.size());
      EXPECT_STREQ(StopName(reader_.LastWalk().stop), StopName(row.stop));
    }
  }
}

// --- The report of the last walk ---------------------------------------

enum class Operation { kReadSector, kReadSectors, kReadTrackIds, kWalkTrack, kLocateTrack };

// A number a row expects: as it is, or where a record of the row's file
// stands (Layout::At).
struct Figure {
  std::int32_t track;
  std::int32_t record;
  std::int64_t value;
};
constexpr Figure Is(std::int64_t value) { return Figure{-1, 0, value}; }
constexpr Figure RecordAt(std::int32_t track, std::int32_t record) {
  return Figure{track, record, 0};
}
constexpr Figure kNowhere = Is(-1);

std::int64_t Resolve(const Figure& figure, const Layout& layout) {
  return figure.track < 0 ? figure.value : layout.At(figure.track, figure.record);
}

// One operation on the row's file (length: ReadSector's maximum or the
// length of ReadSectors and ReadTrackIds) and what it must yield and
// report.
struct ReportRow {
  const char* name;
  FileKind file;
  Operation operation;
  std::int32_t track;
  SectorId id;
  std::int32_t length;
  Figure result;
  WalkStop stop;
  std::int32_t track_index;
  Figure first_record;
  std::int32_t records;
  std::int32_t found;
  Figure next_position;
};

void PrintTo(const ReportRow& row, std::ostream* os) { *os << row.name; }

class WalkReportTest : public ::testing::TestWithParam<ReportRow> {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir_); }

  std::int64_t Run(const ReportRow& row) {
    Bytes dest = Destination(row.length);
    std::int64_t result = -1;
    switch (row.operation) {
      case Operation::kReadSector:
        result = reader_.ReadSector(row.track, row.id.c, row.id.h, row.id.r, row.id.n, dest.data(),
                                    row.length);
        break;
      case Operation::kReadSectors:
        result = reader_.ReadSectors(row.track, row.id.c, row.id.h, row.id.r, row.id.n, dest.data(),
                                     row.length);
        break;
      case Operation::kReadTrackIds:
        result = reader_.ReadTrackIds(row.track, dest.data(), row.length);
        break;
      case Operation::kWalkTrack:
        result = reader_.WalkTrack(row.track);
        break;
      case Operation::kLocateTrack:
        result = reader_.LocateTrack(row.track);
        break;
    }
    const std::int32_t count = row.operation == Operation::kWalkTrack ||
                                       row.operation == Operation::kLocateTrack || result < 0
                                   ? 0
                                   : static_cast<std::int32_t>(result);
    const std::size_t written = row.operation == Operation::kReadSectors
                                    ? RunWrittenUpTo(count, row.length, reader_.LastWalk().stop)
                                    : static_cast<std::size_t>(count);
    EXPECT_EQ(FirstTouched(dest, written), dest.size());
    return result;
  }

  std::string dir_;
  D88Reader reader_;
};

// Each stop is reached through the public operations, with the records
// met, the one found and where the walk began and would go on; the
// records it met are those the file stores from the track's first one.
TEST_P(WalkReportTest, SaysWhyTheWalkEndedWhereItDid) {
  const ReportRow& row = GetParam();
  if (IsSparse(row.file) && !RunsOnPosix()) {
    GTEST_SKIP() << "a sparse file is a POSIX matter here";
  }
  FixtureFiles files(dir_);
  if (!files.Put(row.file)) {
    ASSERT_TRUE(IsSparse(row.file)) << "the fixture file cannot be written";
    GTEST_SKIP() << "a sparse file of over 2 GiB cannot be made here";
  }
  ASSERT_TRUE(files.OpenWith(&reader_));
  const Layout layout = LayoutOf(row.file);

  // The second time the walk goes over the records the reader kept.
  for (const char* pass : {"walked from the file", "walked again"}) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(Run(row), Resolve(row.result, layout));
    const WalkReport& report = reader_.LastWalk();
    EXPECT_STREQ(StopName(report.stop), StopName(row.stop));
    EXPECT_EQ(report.track_index, row.track_index);
    EXPECT_EQ(report.first_record, Resolve(row.first_record, layout));
    EXPECT_EQ(report.records, row.records);
    EXPECT_EQ(report.found, row.found);
    EXPECT_EQ(report.next_position, Resolve(row.next_position, layout));

    if (!layout.Holds(report.track_index)) continue;
    const std::vector<StoredRecord> stored = layout.From(report.track_index);
    ASSERT_LE(report.records, static_cast<std::int32_t>(stored.size()));
    for (std::int32_t i = 0; i < report.records; ++i) {
      SCOPED_TRACE("record " + std::to_string(i));
      const TrackEntry& walked = reader_.WalkedRecord(i);
      const StoredRecord& want = stored[static_cast<std::size_t>(i)];
      EXPECT_EQ(walked.position, want.position);
      EXPECT_EQ(walked.c, want.c);
      EXPECT_EQ(walked.h, want.h);
      EXPECT_EQ(walked.r, want.r);
      EXPECT_EQ(walked.n, want.n);
      EXPECT_EQ(walked.sector_count, want.sector_count);
      EXPECT_EQ(walked.data_size, want.data_size);
    }
  }
}

constexpr SectorId kNoId = {0, 0, 0, 0};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, WalkReportTest,
    ::testing::Values(
        // kNotWalked: the reader closed, a track located, nothing asked for.
        ReportRow{"closed_reader", FileKind::kClosed, Operation::kReadSector, kIdTrack,
                  {0, 0, 1, 1}, 256, Is(0), WalkStop::kNotWalked, kIdTrack, kNowhere, 0, -1,
                  kNowhere},
        ReportRow{"located_track_walks_nothing", FileKind::kWhole, Operation::kLocateTrack,
                  kIdTrack, kNoId, 0, RecordAt(kIdTrack, 0), WalkStop::kNotWalked, kIdTrack,
                  RecordAt(kIdTrack, 0), 0, -1, RecordAt(kIdTrack, 0)},
        ReportRow{"run_of_no_bytes", FileKind::kWhole, Operation::kReadSectors, kGapTrack,
                  {0, 0, 1, 1}, 0, Is(0), WalkStop::kNotWalked, kGapTrack, kNowhere, 0, -1,
                  kNowhere},
        ReportRow{"run_of_n_24", FileKind::kWhole, Operation::kReadSectors, kGapTrack,
                  {0, 0, 1, 24}, 256, Is(0), WalkStop::kNotWalked, kGapTrack, kNowhere, 0, -1,
                  kNowhere},
        // The absent tracks, by each rule.
        ReportRow{"listing_of_track_164", FileKind::kWhole, Operation::kReadTrackIds, 164, kNoId,
                  64, Is(0), WalkStop::kNoSuchTrack, 164, kNowhere, 0, -1, kNowhere},
        ReportRow{"location_of_track_minus_1", FileKind::kWhole, Operation::kLocateTrack, -1,
                  kNoId, 0, Is(-1), WalkStop::kNoSuchTrack, -1, kNowhere, 0, -1, kNowhere},
        ReportRow{"location_of_entry_0", FileKind::kWhole, Operation::kLocateTrack,
                  kEntryZeroTrack, kNoId, 0, Is(-1), WalkStop::kEntryZero, kEntryZeroTrack,
                  kNowhere, 0, -1, kNowhere},
        ReportRow{"walk_of_entry_0", FileKind::kWhole, Operation::kWalkTrack, kEntryZeroTrack,
                  kNoId, 0, Is(0), WalkStop::kEntryZero, kEntryZeroTrack, kNowhere, 0, -1,
                  kNowhere},
        ReportRow{"walk_of_entry_past_disk_size", FileKind::kWhole, Operation::kWalkTrack,
                  kPastDiskSize, kNoId, 0, Is(0), WalkStop::kEntryBeyondDiskSize, kPastDiskSize,
                  kNowhere, 0, -1, kNowhere},
        ReportRow{"search_of_negative_entry", FileKind::kWhole, Operation::kReadSector,
                  kNegativeEntry, {0, 0, 1, 1}, 256, Is(0), WalkStop::kEntryBeyondDiskSize,
                  kNegativeEntry, kNowhere, 0, -1, kNowhere},
        ReportRow{"location_at_the_end_of_the_file", FileKind::kEndsAtLastTrack,
                  Operation::kLocateTrack, kLastTrack, kNoId, 0, Is(-1),
                  WalkStop::kTrackPastEndOfFile, kLastTrack, RecordAt(kLastTrack, 0), 0, -1,
                  RecordAt(kLastTrack, 0)},
        ReportRow{"search_past_the_end_beyond_the_limit", FileKind::kPastTheLimit,
                  Operation::kReadSector, kAtTheSparseEnd, {0, 0, 1, 1}, 256, Is(0),
                  WalkStop::kTrackPastEndOfFile, kAtTheSparseEnd, Is(kSparseFileSize), 0, -1,
                  Is(kSparseFileSize)},
        ReportRow{"search_one_past_the_limit", FileKind::kPastTheLimit, Operation::kReadSector,
                  kBeyondTheLimit, {0, 0, 1, 1}, 256, Is(0), WalkStop::kTrackBeyondOffsetLimit,
                  kBeyondTheLimit, Is(kOffsetLimit + 1), 0, -1, Is(kOffsetLimit + 1)},
        ReportRow{"location_at_the_limit", FileKind::kPastTheLimit, Operation::kLocateTrack,
                  kAtTheLimit, kNoId, 0, Is(kOffsetLimit), WalkStop::kNotWalked, kAtTheLimit,
                  Is(kOffsetLimit), 0, -1, Is(kOffsetLimit)},
        // kFound: the first record with the ID, whatever is read of it.
        ReportRow{"search_finds_the_first_of_two", FileKind::kWhole, Operation::kReadSector,
                  kIdTrack, {0, 0, 1, 1}, 256, Is(256), WalkStop::kFound, kIdTrack,
                  RecordAt(kIdTrack, 0), 3, 2, RecordAt(kIdTrack, 3)},
        ReportRow{"search_with_a_maximum_of_0", FileKind::kWhole, Operation::kReadSector,
                  kIdTrack, {0, 0, 3, 1}, 0, Is(0), WalkStop::kFound, kIdTrack,
                  RecordAt(kIdTrack, 0), 1, 0, RecordAt(kIdTrack, 1)},
        ReportRow{"search_of_a_record_ending_at_the_limit", FileKind::kPastTheLimit,
                  Operation::kReadSector, 0, {0, 0, 2, 1}, 256, Is(0), WalkStop::kFound, 0,
                  RecordAt(0, 0), 2, 1, Is(kOffsetLimit)},
        ReportRow{"run_whose_last_sector_is_on_the_next_side", FileKind::kWhole,
                  Operation::kReadSectors, 10, {5, 0, 15, 1}, 768, Is(768), WalkStop::kFound, 11,
                  RecordAt(11, 0), 1, 0, RecordAt(11, 1)},
        ReportRow{"run_stopped_by_a_short_sector", FileKind::kWhole, Operation::kReadSectors,
                  kGapTrack, {0, 0, 4, 1}, 768, Is(512), WalkStop::kFound, kGapTrack,
                  RecordAt(kGapTrack, 0), 5, 4, RecordAt(kGapTrack, 5)},
        // kCountReached: as many records as a count says.
        ReportRow{"walk_of_a_whole_track", FileKind::kWhole, Operation::kWalkTrack, kFullTrack,
                  kNoId, 0, Is(16), WalkStop::kCountReached, kFullTrack, RecordAt(kFullTrack, 0),
                  16, -1, RecordAt(kFullTrack, 16)},
        ReportRow{"walk_ended_by_a_lower_count", FileKind::kWhole, Operation::kWalkTrack,
                  kDisagreeing, kNoId, 0, Is(2), WalkStop::kCountReached, kDisagreeing,
                  RecordAt(kDisagreeing, 0), 2, -1, RecordAt(kDisagreeing, 2)},
        ReportRow{"listing_of_a_whole_track", FileKind::kWhole, Operation::kReadTrackIds,
                  kFullTrack, kNoId, 64, Is(64), WalkStop::kCountReached, kFullTrack,
                  RecordAt(kFullTrack, 0), 16, -1, RecordAt(kFullTrack, 16)},
        ReportRow{"run_stopped_by_a_missing_sector", FileKind::kWhole, Operation::kReadSectors,
                  kGapTrack, {0, 0, 1, 1}, 700, Is(512), WalkStop::kCountReached, kGapTrack,
                  RecordAt(kGapTrack, 0), 15, -1, RecordAt(kGapTrack, 15)},
        ReportRow{"run_stopped_by_an_absent_next_track", FileKind::kWhole,
                  Operation::kReadSectors, kLastRunTrack, {6, 1, 16, 1}, 512, Is(256),
                  WalkStop::kEntryBeyondDiskSize, kPastDiskSize, kNowhere, 0, -1, kNowhere},
        // kCountZero: a record saying 0 ends a search, not a listing.
        ReportRow{"search_ended_by_count_0", FileKind::kWhole, Operation::kReadSector,
                  kFirstSaysZero, {0, 0, 2, 1}, 256, Is(0), WalkStop::kCountZero, kFirstSaysZero,
                  RecordAt(kFirstSaysZero, 0), 1, -1, RecordAt(kFirstSaysZero, 1)},
        ReportRow{"walk_ended_by_count_0", FileKind::kWhole, Operation::kWalkTrack, kAllSayZero,
                  kNoId, 0, Is(1), WalkStop::kCountZero, kAllSayZero, RecordAt(kAllSayZero, 0),
                  1, -1, RecordAt(kAllSayZero, 1)},
        // kFileEnds: next_position where the record the file lacks would
        // stand; the file's own end where it stops between records.
        ReportRow{"listing_to_the_end_of_the_file", FileKind::kEndsAtLastTrack,
                  Operation::kReadTrackIds, kAllSayZero, kNoId, 80, Is(12), WalkStop::kFileEnds,
                  kAllSayZero, RecordAt(kAllSayZero, 0), 3, -1, RecordAt(kLastTrack, 0)},
        ReportRow{"walk_into_a_cut_record", FileKind::kEndsInLastTrackRecord,
                  Operation::kWalkTrack, kLastTrack, kNoId, 0, Is(1), WalkStop::kFileEnds,
                  kLastTrack, RecordAt(kLastTrack, 0), 1, -1, RecordAt(kLastTrack, 1)},
        ReportRow{"run_stopped_by_the_end_of_the_file", FileKind::kEndsInLastTrackRecord,
                  Operation::kReadSectors, kLastTrack, {81, 1, 1, 1}, 512, Is(256),
                  WalkStop::kFileEnds, kLastTrack, RecordAt(kLastTrack, 0), 1, -1,
                  RecordAt(kLastTrack, 1)},
        ReportRow{"file_ending_across_the_limit_ends_first", FileKind::kEndsAcrossTheLimit,
                  Operation::kReadSector, 0, {0, 0, 3, 1}, 256, Is(0), WalkStop::kFileEnds, 0,
                  RecordAt(0, 0), 2, -1, Is(kOffsetLimit)},
        // kOffsetLimit: the next record's 16 bytes would end past 2^31 - 1.
        ReportRow{"search_stopped_by_the_limit", FileKind::kPastTheLimit, Operation::kReadSector,
                  0, {0, 0, 3, 1}, 256, Is(0), WalkStop::kOffsetLimit, 0, RecordAt(0, 0), 2, -1,
                  Is(kOffsetLimit)},
        ReportRow{"walk_of_a_first_record_across_the_limit", FileKind::kPastTheLimit,
                  Operation::kWalkTrack, kAcrossTheLimit, kNoId, 0, Is(0), WalkStop::kOffsetLimit,
                  kAcrossTheLimit, Is(kOffsetLimit - 15), 0, -1, Is(kOffsetLimit - 15)},
        ReportRow{"walk_from_the_limit", FileKind::kPastTheLimit, Operation::kWalkTrack,
                  kAtTheLimit, kNoId, 0, Is(0), WalkStop::kOffsetLimit, kAtTheLimit,
                  Is(kOffsetLimit), 0, -1, Is(kOffsetLimit)},
        // kListFull: as many IDs as the destination holds.
        ReportRow{"listing_as_long_as_the_length", FileKind::kWhole, Operation::kReadTrackIds,
                  kFullTrack, kNoId, 10, Is(8), WalkStop::kListFull, kFullTrack,
                  RecordAt(kFullTrack, 0), 2, -1, RecordAt(kFullTrack, 2)},
        ReportRow{"listing_with_no_room", FileKind::kWhole, Operation::kReadTrackIds, kFullTrack,
                  kNoId, 3, Is(0), WalkStop::kListFull, kFullTrack, RecordAt(kFullTrack, 0), 0,
                  -1, RecordAt(kFullTrack, 0)}),
    [](const ::testing::TestParamInfo<ReportRow>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ReaderTest, UnusedBytesChangeNothing) {
  BuiltImage plain = SampleDisk(2);
  Bytes clean = BuildImage(plain);
  Bytes noisy = clean;
  for (std::size_t i = 0x10; i <= 0x1A; ++i) noisy[i] = 0xA5;
  // Bytes 6 to 13 of every record of track 0.
  std::size_t at = static_cast<std::size_t>(DecodeLe32(&noisy[0x20]));
  for (int s = 0; s < 16; ++s, at += 16 + 256) {
    for (std::size_t i = 6; i <= 13; ++i) noisy[at + i] = 0x5A;
  }
  std::uint8_t a[4096];
  std::uint8_t b[4096];
  OpenBytes(clean);
  ASSERT_TRUE(reader_.SelectImage(0));
  const std::string clean_title = reader_.Title();
  ASSERT_EQ(reader_.ReadSectors(0, 0, 0, 1, 1, a, 4096), 4096);
  OpenBytes(noisy);
  ASSERT_TRUE(reader_.SelectImage(0));
  EXPECT_EQ(clean_title, reader_.Title());
  EXPECT_EQ(reader_.MediaType(), 0);
  ASSERT_EQ(reader_.ReadSectors(0, 0, 0, 1, 1, b, 4096), 4096);
  EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
}

// One operation of a walk scenario and what it must give: a ReadSector of
// ID C H R N with the given maximum, or (ids) a ReadTrackIds of the given
// length. expected is the data or the list of IDs the result must match.
struct WalkStep {
  bool ids;
  std::int32_t track;
  std::uint8_t c, h, r, n;
  std::int32_t length;
  Bytes expected;
};

struct WalkScenario {
  const char* name;
  Bytes file;
  std::vector<WalkStep> steps;
};

WalkStep Sector(std::int32_t track, const BuiltSector& s, std::int32_t length, Bytes expected) {
  return WalkStep{false, track, s.c, s.h, s.r, s.n, length, std::move(expected)};
}

WalkStep Ids(std::int32_t track, std::int32_t length, const std::vector<BuiltSector>& listed) {
  Bytes expected;
  for (const BuiltSector& s : listed) expected.insert(expected.end(), {s.c, s.h, s.r, s.n});
  return WalkStep{true, track, 0, 0, 0, 0, length, expected};
}

// A record with a distinct ID for every i below 2^24 and one byte of data.
BuiltSector Numbered(std::int32_t i, std::int32_t sector_count) {
  BuiltSector sector =
      MakeSector(static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i >> 16),
                 static_cast<std::uint8_t>(i), 0, Bytes{static_cast<std::uint8_t>(i * 7)});
  sector.sector_count = sector_count;
  return sector;
}

// Lookups that repeat a walk, or go on past where an earlier one stopped,
// give what the walk from the track's first record gives: each scenario's
// steps run in order, then all of them again.
TEST_F(ReaderTest, RepeatedAndLongerWalksGiveWhatTheFileHolds) {
  std::vector<WalkScenario> scenarios;
  {
    // The records disagree on the count: the second says 1, which ends a
    // lookup after it, while the listing goes on to the fifth, which says 5.
    BuiltImage image;
    image.tracks[0] = PlainTrack(0, 0, 5);
    std::vector<BuiltSector>& s = image.tracks[0].sectors;
    for (BuiltSector& sector : s) sector.sector_count = 5;
    s[1].sector_count = 1;
    scenarios.push_back({"records disagree on sector_count",
                         BuildImage(image),
                         {Sector(0, s[2], 256, {}), Ids(0, 64, s), Sector(0, s[2], 256, {}),
                          Sector(0, s[1], 256, s[1].data), Ids(0, 8, {s[0], s[1]}),
                          Sector(0, s[4], 256, {}), Ids(0, 64, s)}});
  }
  {
    // The file ends 8 bytes into the third record.
    BuiltImage image;
    image.tracks[0] = PlainTrack(0, 0, 3);
    const std::vector<BuiltSector>& s = image.tracks[0].sectors;
    Bytes bytes = BuildImage(image);
    bytes.resize(688 + 2 * (16 + 256) + 8);
    scenarios.push_back(
        {"file cut short inside a record",
         bytes,
         {Sector(0, s[2], 256, {}), Ids(0, 64, {s[0], s[1]}), Sector(0, s[1], 256, s[1].data),
          Sector(0, s[2], 256, {}), Ids(0, 64, {s[0], s[1]})}});
  }
  {
    // Records of 40,000 data bytes, each followed by the next record far
    // away, then small ones.
    BuiltImage image;
    BuiltTrack& track = image.tracks[0];
    for (std::uint8_t r = 1; r <= 3; ++r)
      track.sectors.push_back(MakeSector(0, 0, r, 6, Fill(40000, r)));
    for (std::uint8_t r = 4; r <= 6; ++r)
      track.sectors.push_back(MakeSector(0, 0, r, 1, Fill(256, r)));
    const std::vector<BuiltSector>& s = track.sectors;
    scenarios.push_back({"large records before small ones",
                         BuildImage(image),
                         {Sector(0, s[4], 256, s[4].data), Sector(0, s[1], 40000, s[1].data),
                          Sector(0, s[5], 100, Prefix(s[5].data, 100)), Ids(0, 64, s),
                          Sector(0, s[0], 40000, s[0].data)}});
  }
  {
    // Two tracks at one offset: the walk of one serves the other.
    BuiltImage image;
    image.tracks[1] = PlainTrack(0, 1, 4);
    Bytes bytes = BuildImage(image);
    const std::vector<BuiltSector>& s = image.tracks[1].sectors;
    PutLe32(&bytes, 0x20 + 4 * 5, static_cast<std::uint32_t>(DecodeLe32(&bytes[0x20 + 4 * 1])));
    scenarios.push_back(
        {"tracks naming one block",
         bytes,
         {Sector(1, s[3], 256, s[3].data), Sector(5, s[3], 256, s[3].data),
          Sector(5, s[0], 256, s[0].data), Ids(1, 64, s), Ids(5, 12, {s[0], s[1], s[2]})}});
  }
  {
    // More records than a lookup may walk: the lookup ends after record
    // 65,534, the listing goes on to the end of the file.
    constexpr std::int32_t kRecords = 70000;
    BuiltImage image;
    std::vector<BuiltSector>& s = image.tracks[0].sectors;
    for (std::int32_t i = 0; i < kRecords; ++i) s.push_back(Numbered(i, 65535));
    s[65534].sector_count = 1;
    const std::vector<BuiltSector> first_ten(s.begin(), s.begin() + 10);
    scenarios.push_back({"a track longer than any lookup",
                         BuildImage(image),
                         {Sector(0, s[65535], 1, {}), Ids(0, 4 * kRecords + 4, s),
                          Sector(0, s[65534], 1, s[65534].data), Ids(0, 40, first_ten),
                          Sector(0, s[69999], 1, {}), Ids(0, 4 * kRecords, s)}});
  }
  for (const WalkScenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    reader_.Close();
    OpenBytes(scenario.file);
    ASSERT_TRUE(reader_.SelectImage(0));
    for (int round = 0; round < 2; ++round) {
      for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
        SCOPED_TRACE("round " + std::to_string(round) + ", step " + std::to_string(i));
        const WalkStep& step = scenario.steps[i];
        Bytes dest(static_cast<std::size_t>(step.length) + 1, 0xEE);
        const std::int32_t got = step.ids
                                     ? reader_.ReadTrackIds(step.track, dest.data(), step.length)
                                     : reader_.ReadSector(step.track, step.c, step.h, step.r,
                                                          step.n, dest.data(), step.length);
        ASSERT_EQ(got, static_cast<std::int32_t>(step.expected.size()));
        EXPECT_EQ(Prefix(dest, step.expected.size()), step.expected);
        EXPECT_EQ(dest[step.expected.size()], 0xEE);
      }
    }
  }
}

// What a walk found is never taken for another image's or another file's
// track, though their tracks stand at the same offsets.
TEST_F(ReaderTest, WalksFollowTheSelectionAndTheOpenFile) {
  auto disk = [](std::uint8_t seed, std::uint8_t first_r) {
    BuiltImage image;
    image.tracks[1] = PlainTrack(0, 1, 4);
    for (BuiltSector& sector : image.tracks[1].sectors) {
      sector.r = static_cast<std::uint8_t>(sector.r + first_r - 1);
      sector.data = Fill(256, static_cast<std::uint8_t>(seed + sector.r));
    }
    return image;
  };
  std::uint8_t dest[256];
  std::uint8_t ids[16];
  const Bytes r3_of_a = Fill(256, 10 + 3);
  const Bytes r3_of_b = Fill(256, 50 + 3);
  OpenBytes(BuildD88({disk(10, 1), disk(50, 1), disk(90, 2)}));
  for (std::int32_t image : {0, 1, 0, 2, 1}) {
    SCOPED_TRACE(image);
    ASSERT_TRUE(reader_.SelectImage(image));
    EXPECT_EQ(reader_.ReadTrackIds(1, ids, 16), 16);
    EXPECT_EQ(ids[2], image == 2 ? 2 : 1);
    if (image == 2) {
      EXPECT_EQ(reader_.ReadSector(1, 0, 1, 1, 1, dest, 256), 0);
    } else {
      ASSERT_EQ(reader_.ReadSector(1, 0, 1, 3, 1, dest, 256), 256);
      EXPECT_EQ(Bytes(dest, dest + 256), image == 0 ? r3_of_a : r3_of_b);
    }
  }
  // Another file under the same name, after Close and Open, and after an
  // Open without Close.
  ASSERT_EQ(reader_.ReadSector(1, 0, 1, 3, 1, dest, 256), 256);
  reader_.Close();
  EXPECT_EQ(reader_.ReadSector(1, 0, 1, 3, 1, dest, 256), 0);
  OpenImage(disk(50, 1));
  ASSERT_EQ(reader_.ReadSector(1, 0, 1, 3, 1, dest, 256), 256);
  EXPECT_EQ(Bytes(dest, dest + 256), r3_of_b);
  OpenImage(disk(90, 2));
  EXPECT_EQ(reader_.ReadSector(1, 0, 1, 1, 1, dest, 256), 0);
  EXPECT_EQ(reader_.ReadTrackIds(1, ids, 4), 4);
  EXPECT_EQ(ids[2], 2);
}

}  // namespace
