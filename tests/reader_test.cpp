// The D88 layout decoders and D88Reader on files built field by field.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "builder/d88_builder.h"
#include "builder/sample_set.h"
#include "disk/d88_reader.h"
#include "runner/process.h"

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
    track.sectors.push_back(MakeSector(c, h, static_cast<std::uint8_t>(r), 1,
                                       Fill(256, static_cast<std::uint8_t>(r))));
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

TEST(DecodeTest, OffsetHelperRejectsOverflowAndNegatives) {
  std::int32_t sum = 7;
  EXPECT_TRUE(AddFileOffset(INT32_MAX - 5, 5, &sum));
  EXPECT_EQ(sum, INT32_MAX);
  EXPECT_FALSE(AddFileOffset(INT32_MAX - 5, 6, &sum));
  EXPECT_FALSE(AddFileOffset(0, -1, &sum));
  EXPECT_FALSE(AddFileOffset(-1, 1, &sum));
  EXPECT_EQ(sum, INT32_MAX);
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
  reader_.Close();
  EXPECT_EQ(reader_.CurrentImage(), -1);
  EXPECT_EQ(reader_.MediaType(), -1);
  EXPECT_STREQ(reader_.Title(), "XYZ");  // Close keeps the title
  EXPECT_FALSE(reader_.SelectImage(0));
  EXPECT_STREQ(reader_.Title(), "XYZ");  // a closed reader changes nothing
}

TEST_F(ReaderTest, NeverSelectedReaderReadsNothing) {
  OpenBytes(BuildImage(SampleDisk(1)));
  std::uint8_t dest[256] = {};
  EXPECT_EQ(reader_.ReadSector(0, 0, 0, 1, 1, dest, 256), 0);
  EXPECT_EQ(reader_.ReadTrackIds(0, dest, 256), 0);
}

TEST_F(ReaderTest, TrackEntriesDecideWhichTracksArePresent) {
  BuiltImage image;
  image.tracks[0] = PlainTrack(0, 0, 2);
  image.tracks[1] = PlainTrack(0, 1, 2);
  image.tracks[163] = PlainTrack(81, 1, 2);
  Bytes bytes = BuildImage(image);
  const std::uint32_t track163 =
      static_cast<std::uint32_t>(DecodeLe32(&bytes[0x20 + 4 * 163]));
  // disk_size exactly at track 163's first record: that entry still counts.
  PutLe32(&bytes, 0x1C, track163);
  PutLe32(&bytes, 0x20 + 4 * 2, track163 + 1);     // past disk_size: absent
  PutLe32(&bytes, 0x20 + 4 * 3, 0x80000000u);      // negative: absent
  PutLe32(&bytes, 0x20 + 4 * 4, 16);               // inside the header: used
  OpenBytes(bytes);
  ASSERT_TRUE(reader_.SelectImage(0));

  std::uint8_t dest[300];
  std::memset(dest, 0xEE, sizeof dest);
  EXPECT_EQ(reader_.ReadSector(164, 0, 0, 1, 1, dest, 256), 0);
  EXPECT_EQ(reader_.ReadSector(-1, 0, 0, 1, 1, dest, 256), 0);
  EXPECT_EQ(reader_.ReadSector(5, 0, 0, 1, 1, dest, 256), 0);  // entry 0
  EXPECT_EQ(reader_.ReadSector(2, 81, 1, 1, 1, dest, 256), 0);
  EXPECT_EQ(reader_.ReadSector(3, 0, 0, 1, 1, dest, 256), 0);
  EXPECT_EQ(reader_.ReadTrackIds(164, dest, 64), 0);
  EXPECT_EQ(reader_.ReadTrackIds(2, dest, 64), 0);
  EXPECT_EQ(dest[0], 0xEE);  // nothing reached the destination

  EXPECT_EQ(reader_.ReadSector(163, 81, 1, 2, 1, dest, 256), 256);
  EXPECT_EQ(Bytes(dest, dest + 256), Fill(256, 2));
  // Entry 16 reads the header's own bytes as a record: title bytes are 0,
  // so its sector_count is 0 and nothing is found, but its ID is listed.
  EXPECT_EQ(reader_.ReadSector(4, 0, 0, 0, 0, dest, 256), 0);
  EXPECT_EQ(reader_.ReadTrackIds(4, dest, 4), 4);
}

TEST_F(ReaderTest, LookupMatchesAllFourIdBytesInStoredOrder) {
  BuiltImage image;
  BuiltTrack& track = image.tracks[0];
  track.sectors.push_back(MakeSector(0, 0, 3, 1, Fill(256, 30)));
  track.sectors.push_back(MakeSector(0, 0, 1, 2, Fill(512, 12)));   // N 2
  track.sectors.push_back(MakeSector(0, 0, 1, 1, Fill(256, 11)));
  track.sectors.push_back(MakeSector(0, 0, 1, 1, Fill(256, 99)));   // duplicate
  track.sectors.push_back(MakeSector(0x80, 0xFF, 0xF5, 1, Fill(256, 77)));
  BuiltSector big = MakeSector(0, 0, 9, 6, Fill(0x9000, 5));        // 36 KiB
  track.sectors.push_back(big);
  track.sectors.push_back(MakeSector(0, 0, 4, 1, {}));              // empty
  OpenImage(image);

  std::uint8_t dest[0x9000 + 8];
  EXPECT_EQ(reader_.ReadSector(0, 0, 0, 1, 1, dest, 256), 256);
  EXPECT_EQ(Bytes(dest, dest + 256), Fill(256, 11));
  EXPECT_EQ(reader_.ReadSector(0, 0, 0, 1, 2, dest, 512), 512);
  EXPECT_EQ(Bytes(dest, dest + 512), Fill(512, 12));
  EXPECT_EQ(reader_.ReadSector(0, 0, 0, 1, 3, dest, 512), 0);
  EXPECT_EQ(reader_.ReadSector(0, 0x80, 0xFF, 0xF5, 1, dest, 256), 256);
  EXPECT_EQ(Bytes(dest, dest + 256), Fill(256, 77));
  // An ID argument outside 0..255 matches no byte.
  EXPECT_EQ(reader_.ReadSector(0, 0x80 - 256, 0xFF, 0xF5, 1, dest, 256), 0);
  EXPECT_EQ(reader_.ReadSector(0, 0, 0, 9, 6, dest, 0x9000), 0x9000);
  EXPECT_EQ(Bytes(dest, dest + 0x9000), Fill(0x9000, 5));
  EXPECT_EQ(reader_.ReadSector(0, 0, 0, 4, 1, dest, 256), 0);
  EXPECT_EQ(reader_.ReadSector(0, 0, 0, 3, 1, dest, 0), 0);

  // A shorter maximum takes the start of the data and touches nothing else.
  std::memset(dest, 0xEE, 64);
  EXPECT_EQ(reader_.ReadSector(0, 0, 0, 3, 1, dest, 10), 10);
  EXPECT_EQ(Bytes(dest, dest + 10), Prefix(Fill(256, 30), 10));
  EXPECT_EQ(dest[10], 0xEE);
}

TEST_F(ReaderTest, SectorCountBoundsTheSearch) {
  BuiltImage image;
  // Track 0: the first record says 0 though it carries the ID.
  BuiltTrack& zero = image.tracks[0];
  zero.sectors.push_back(MakeSector(0, 0, 1, 1, Fill(256, 1)));
  zero.sectors[0].sector_count = 0;
  zero.sectors.push_back(MakeSector(0, 0, 2, 1, Fill(256, 2)));
  // Track 1: 16 records that each say 16, then a 17th with the sought ID.
  image.tracks[1] = PlainTrack(0, 1, 17);
  for (BuiltSector& sector : image.tracks[1].sectors) sector.sector_count = 16;
  // Track 2: a count of 1 limits the search to the first record.
  image.tracks[2] = PlainTrack(1, 0, 2);
  for (BuiltSector& sector : image.tracks[2].sectors) sector.sector_count = 1;
  // Track 3: records that disagree; the second says 1, so the walk ends
  // after it although the first said 3.
  image.tracks[3] = PlainTrack(1, 1, 3);
  image.tracks[3].sectors[0].sector_count = 3;
  image.tracks[3].sectors[1].sector_count = 1;
  OpenImage(image);

  std::uint8_t dest[256];
  EXPECT_EQ(reader_.ReadSector(0, 0, 0, 1, 1, dest, 256), 0);
  EXPECT_EQ(reader_.ReadSector(0, 0, 0, 2, 1, dest, 256), 0);
  EXPECT_EQ(reader_.ReadSector(1, 0, 1, 16, 1, dest, 256), 256);
  EXPECT_EQ(reader_.ReadSector(1, 0, 1, 17, 1, dest, 256), 0);
  EXPECT_EQ(reader_.ReadSector(2, 1, 0, 1, 1, dest, 256), 256);
  EXPECT_EQ(reader_.ReadSector(2, 1, 0, 2, 1, dest, 256), 0);
  EXPECT_EQ(reader_.ReadSector(3, 1, 1, 2, 1, dest, 256), 256);
  EXPECT_EQ(reader_.ReadSector(3, 1, 1, 3, 1, dest, 256), 0);
}

TEST_F(ReaderTest, FileEndingEarlyNeverYieldsStaleBytes) {
  BuiltImage image;
  image.tracks[0] = PlainTrack(0, 0, 3);
  Bytes bytes = BuildImage(image);
  // Cut inside the third sector's data, 100 of its 256 bytes left.
  bytes.resize(688 + 2 * (16 + 256) + 16 + 100);
  OpenBytes(bytes);
  ASSERT_TRUE(reader_.SelectImage(0));
  std::uint8_t dest[256];
  EXPECT_EQ(reader_.ReadSector(0, 0, 0, 3, 1, dest, 256), 100);
  EXPECT_EQ(Bytes(dest, dest + 100), Prefix(Fill(256, 3), 100));
  EXPECT_EQ(reader_.ReadSectors(0, 0, 0, 1, 1, dest, 256), 256);
  std::uint8_t run[768];
  EXPECT_EQ(reader_.ReadSectors(0, 0, 0, 1, 1, run, 768), 512);

  // Cut inside the second record: the walk ends there.
  bytes.resize(688 + 16 + 256 + 8);
  OpenBytes(bytes);
  ASSERT_TRUE(reader_.SelectImage(0));
  EXPECT_EQ(reader_.ReadSector(0, 0, 0, 2, 1, dest, 256), 0);
  std::uint8_t ids[64];
  EXPECT_EQ(reader_.ReadTrackIds(0, ids, 64), 4);
}

TEST_F(ReaderTest, ReadSectorsCutsChunksAndStopsAtTheFirstShortOne) {
  BuiltImage image;
  image.tracks[0] = PlainTrack(0, 0, 16);
  image.tracks[0].sectors.erase(image.tracks[0].sectors.begin() + 2);  // no R 3
  image.tracks[0].sectors[4].data.resize(255);  // R 6 holds 255 bytes
  OpenImage(image);

  std::uint8_t dest[1024];
  std::memset(dest, 0xEE, sizeof dest);
  EXPECT_EQ(reader_.ReadSectors(0, 0, 0, 1, 1, dest, 0), 0);
  EXPECT_EQ(reader_.ReadSectors(0, 0, 0, 1, 1, dest, -5), 0);
  EXPECT_EQ(reader_.ReadSectors(0, 0, 0, 1, 24, dest, 256), 0);
  EXPECT_EQ(reader_.ReadSectors(0, 0, 0, 1, -1, dest, 256), 0);
  EXPECT_EQ(dest[0], 0xEE);

  EXPECT_EQ(reader_.ReadSectors(0, 0, 0, 1, 1, dest, 700), 512);  // R 3 missing
  EXPECT_EQ(reader_.ReadSectors(0, 0, 0, 4, 1, dest, 768), 512);  // R 6 short
  EXPECT_EQ(reader_.ReadSectors(0, 0, 0, 4, 1, dest, 767), 767);  // 255 suffice
  std::memset(dest, 0xEE, sizeof dest);
  EXPECT_EQ(reader_.ReadSectors(0, 0, 0, 7, 1, dest, 700), 700);
  Bytes expected = Fill(256, 7);
  Bytes r8 = Fill(256, 8);
  Bytes r9 = Fill(256, 9);
  expected.insert(expected.end(), r8.begin(), r8.end());
  expected.insert(expected.end(), r9.begin(), r9.begin() + 188);
  EXPECT_EQ(Bytes(dest, dest + 700), expected);
  EXPECT_EQ(dest[700], 0xEE);
  EXPECT_EQ(reader_.ReadSectors(0, 0, 0, 3, 1, dest, 256), 0);
}

TEST_F(ReaderTest, RunsGoOnAcrossSidesAndCylinders) {
  BuiltImage image;
  for (std::int32_t t = 9; t <= 13; ++t) {
    image.tracks[t] = PlainTrack(static_cast<std::uint8_t>(t / 2),
                                 static_cast<std::uint8_t>(t % 2), 16);
    for (BuiltSector& sector : image.tracks[t].sectors) {
      sector.data = Fill(256, static_cast<std::uint8_t>(t * 16 + sector.r));
    }
  }
  OpenImage(image);
  auto sector_bytes = [](std::int32_t t, std::int32_t r) {
    return Fill(256, static_cast<std::uint8_t>(t * 16 + r));
  };
  auto join = [](std::initializer_list<Bytes> parts) { return Concat(parts); };

  std::uint8_t dest[768];
  // Track 10 (C 5, H 0) R 15 goes on to track 11 (C 5, H 1).
  EXPECT_EQ(reader_.ReadSectors(10, 5, 0, 15, 1, dest, 768), 768);
  EXPECT_EQ(Bytes(dest, dest + 768),
            join({sector_bytes(10, 15), sector_bytes(10, 16), sector_bytes(11, 1)}));
  // Track 11 (C 5, H 1) R 16 goes on to track 12 (C 6, H 0).
  EXPECT_EQ(reader_.ReadSectors(11, 5, 1, 16, 1, dest, 512), 512);
  EXPECT_EQ(Bytes(dest, dest + 512), join({sector_bytes(11, 16), sector_bytes(12, 1)}));
  // The range is the reader's setting: with 5..8 the run wraps at R 8.
  reader_.SetSectorRange(5, 8);
  EXPECT_EQ(reader_.ReadSectors(9, 4, 1, 7, 1, dest, 768), 768);
  EXPECT_EQ(Bytes(dest, dest + 768),
            join({sector_bytes(9, 7), sector_bytes(9, 8), sector_bytes(10, 5)}));
  ASSERT_TRUE(reader_.SelectImage(0));  // selection leaves the range alone
  EXPECT_EQ(reader_.ReadSectors(9, 4, 1, 8, 1, dest, 512), 512);
  EXPECT_EQ(Bytes(dest, dest + 512), join({sector_bytes(9, 8), sector_bytes(10, 5)}));
}

TEST_F(ReaderTest, TrackIdsListStoredOrderWithinTheLength) {
  BuiltImage image;
  image.tracks[0] = PlainTrack(0, 0, 16);
  image.tracks[1] = PlainTrack(0, 1, 5);
  std::swap(image.tracks[1].sectors[0], image.tracks[1].sectors[3]);
  // Track 2: a count of 0 does not stop the listing; the file's end does.
  image.tracks[2] = PlainTrack(1, 0, 3);
  for (BuiltSector& sector : image.tracks[2].sectors) sector.sector_count = 0;
  OpenImage(image);

  std::uint8_t ids[80];
  EXPECT_EQ(reader_.ReadTrackIds(0, ids, 64), 64);
  EXPECT_EQ(ids[60], 0);
  EXPECT_EQ(ids[62], 16);
  EXPECT_EQ(reader_.ReadTrackIds(1, ids, 64), 20);
  const std::uint8_t expected[] = {0, 1, 4, 1, 0, 1, 2, 1, 0, 1, 3, 1,
                                   0, 1, 1, 1, 0, 1, 5, 1};
  EXPECT_EQ(std::memcmp(ids, expected, sizeof expected), 0);
  std::memset(ids, 0xEE, sizeof ids);
  EXPECT_EQ(reader_.ReadTrackIds(0, ids, 10), 8);
  EXPECT_EQ(ids[8], 0xEE);
  EXPECT_EQ(reader_.ReadTrackIds(0, ids, 3), 0);
  EXPECT_EQ(reader_.ReadTrackIds(2, ids, 80), 12);
}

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
  BuiltSector sector = MakeSector(static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i >> 16),
                                  static_cast<std::uint8_t>(i), 0,
                                  Bytes{static_cast<std::uint8_t>(i * 7)});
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
    scenarios.push_back({"records disagree on sector_count", BuildImage(image),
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
    scenarios.push_back({"file cut short inside a record", bytes,
                         {Sector(0, s[2], 256, {}), Ids(0, 64, {s[0], s[1]}),
                          Sector(0, s[1], 256, s[1].data), Sector(0, s[2], 256, {}),
                          Ids(0, 64, {s[0], s[1]})}});
  }
  {
    // Records of 40,000 data bytes, each followed by the next record far
    // away, then small ones.
    BuiltImage image;
    BuiltTrack& track = image.tracks[0];
    for (std::uint8_t r = 1; r <= 3; ++r) track.sectors.push_back(MakeSector(0, 0, r, 6, Fill(40000, r)));
    for (std::uint8_t r = 4; r <= 6; ++r) track.sectors.push_back(MakeSector(0, 0, r, 1, Fill(256, r)));
    const std::vector<BuiltSector>& s = track.sectors;
    scenarios.push_back({"large records before small ones", BuildImage(image),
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
    scenarios.push_back({"tracks naming one block", bytes,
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
    scenarios.push_back({"a track longer than any lookup", BuildImage(image),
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
        const std::int32_t got =
            step.ids ? reader_.ReadTrackIds(step.track, dest.data(), step.length)
                     : reader_.ReadSector(step.track, step.c, step.h, step.r, step.n, dest.data(),
                                          step.length);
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
