// D88Reader where reads of its file fail: the file cut short while it is
// open (the reader reads it as the size it had, so that a read of the
// bytes it lost has failed, the system giving no reason), and, through a
// FUSE file system, a file whose reads fail with EIO. Each report says
// that a read failed, where and why, and never that the file ended there;
// the reader keeps the first failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "disk/d88_reader.h"
#include "tests/builder/d88_builder.h"
#include "tests/builder/sample_set.h"
#include "tests/disk1_files.h"
#include "tests/failing_mount.h"
#include "tests/runner/process.h"

namespace {

// Where the sample disks' bytes lie: 80 tracks of 16 records of 256 bytes
// after the 688-byte header. The window holds the first 64 KiB after
// Open, so that a track from 15 on is read from the file when walked.
constexpr std::int64_t kHeader = 688;
constexpr std::int64_t kTrackBytes = 16 * (16 + 256);
constexpr std::int64_t kImageBytes = kHeader + 80 * kTrackBytes;

constexpr std::int64_t RecordAt(std::int32_t track, std::int32_t r) {
  return kHeader + track * kTrackBytes + (r - 1) * (16 + 256);
}
constexpr std::int64_t DataOf(std::int32_t track, std::int32_t r) {
  return RecordAt(track, r) + 16;
}

bool CutShort(const std::string& path, std::int64_t size) {
  std::error_code error;
  std::filesystem::resize_file(std::filesystem::u8path(path), static_cast<std::uintmax_t>(size),
                               error);
  return !error;
}

enum class Operation { kWalkTrack, kReadSector, kReadSectors, kReadTrackIds };

// One operation on sample disk 1 after the open file was cut short at
// cut_at (-1: not cut; before_open: cut before it was opened, so that it
// only ends there), and what it must yield and report.
struct FailureRow {
  const char* name;
  std::int64_t cut_at;
  bool before_open;
  Operation operation;
  std::int32_t track;
  SectorId id;
  std::int32_t length;
  std::int32_t result;
  WalkStop stop;
  std::int32_t records;
  std::int64_t next_position;
  // Where the report's read failed, -1 nowhere; the run's stop for
  // ReadSectors.
  std::int64_t failed_at;
  RunStop run_stop;
};

void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }

class ReaderFailureTest : public ::testing::TestWithParam<FailureRow> {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override {
    reader_.Close();
    RemoveTree(dir_);
  }

  std::int32_t Run(const FailureRow& row, Bytes* dest) {
    switch (row.operation) {
      case Operation::kWalkTrack:
        return reader_.WalkTrack(row.track);
      case Operation::kReadSector:
        return reader_.ReadSector(row.track, row.id.c, row.id.h, row.id.r, row.id.n, dest->data(),
                                  row.length);
      case Operation::kReadSectors:
        return reader_.ReadSectors(row.track, row.id.c, row.id.h, row.id.r, row.id.n, dest->data(),
                                   row.length);
      case Operation::kReadTrackIds:
        return reader_.ReadTrackIds(row.track, dest->data(), row.length);
    }
    return -1;
  }

  std::string dir_;
  D88Reader reader_;
};

TEST_P(ReaderFailureTest, ReportsTheFailedReadWhereItFailed) {
  const FailureRow& row = GetParam();
  const BuiltImage disk = SampleDisk(1);
  Bytes file = BuildImage(disk);
  const std::string path = dir_ + "/image.d88";
  if (row.before_open) file.resize(static_cast<std::size_t>(row.cut_at));
  ASSERT_TRUE(WriteBytes(path, file));
  ASSERT_TRUE(reader_.Open(path.c_str()));
  ASSERT_TRUE(reader_.SelectImage(0));
  EXPECT_FALSE(reader_.FileChanged());
  if (row.cut_at >= 0 && !row.before_open) {
    ASSERT_TRUE(CutShort(path, row.cut_at));
    EXPECT_TRUE(reader_.FileChanged()) << "cut short, and not said to have changed";
  }
  // The second time the walk goes over what the reader kept of the first,
  // the failure included: the same report, and no other first failure.
  for (const char* pass : {"read from the file", "read again"}) {
    SCOPED_TRACE(pass);
    Bytes dest(static_cast<std::size_t>(row.length > 0 ? row.length : 0), 0xEE);
    EXPECT_EQ(Run(row, &dest), row.result);
    const WalkReport& report = reader_.LastWalk();
    EXPECT_STREQ(StopName(report.stop), StopName(row.stop));
    EXPECT_EQ(report.records, row.records);
    EXPECT_EQ(report.next_position, row.next_position);
    EXPECT_EQ(report.failure.offset, row.failed_at);
    EXPECT_EQ(report.failure.error, 0) << "a file that ends has no error of the system";
    const ReadFailure& first = reader_.FirstReadFailure();
    EXPECT_EQ(first.offset, row.failed_at);
    if (row.operation == Operation::kReadSectors) {
      EXPECT_EQ(static_cast<int>(reader_.LastRun().stop), static_cast<int>(row.run_stop));
      EXPECT_EQ(reader_.LastRun().bytes_read, row.result);
    }
    // What was given is the file's: the run's sectors from its first on.
    if (row.operation == Operation::kReadSector || row.operation == Operation::kReadSectors) {
      std::vector<std::pair<int, int>> places;
      RunPosition at{row.track, row.id.c, row.id.h, row.id.r};
      for (std::int32_t k = 0; k * 256 < row.length; ++k) {
        places.push_back({at.track_index, at.r});
        StepToNextSector(&at, 1, 16);
      }
      const Bytes want = SectorsOf(disk, places);
      for (std::int32_t i = 0; i < row.result; ++i) {
        ASSERT_EQ(dest[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)])
            << "byte " << i;
      }
    }
  }
}

constexpr SectorId kNoId = {0, 0, 0, 0};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, ReaderFailureTest,
    ::testing::Values(
        // A track wholly past the cut: its first record cannot be read.
        FailureRow{"walk_of_a_track_past_the_cut", RecordAt(20, 1), false, Operation::kWalkTrack,
                   30, kNoId, 0, 0, WalkStop::kRecordReadFailed, 0, RecordAt(30, 1),
                   RecordAt(30, 1), RunStop::kNothingAsked},
        // Cut 8 bytes into the header of record 6: five records, then the
        // failure where the bytes end.
        FailureRow{"walk_across_the_cut", RecordAt(20, 6) + 8, false, Operation::kWalkTrack, 20,
                   kNoId, 0, 5, WalkStop::kRecordReadFailed, 5, RecordAt(20, 6),
                   RecordAt(20, 6) + 8, RunStop::kNothingAsked},
        FailureRow{"listing_past_the_cut", RecordAt(20, 1), false, Operation::kReadTrackIds, 25,
                   kNoId, 64, 0, WalkStop::kRecordReadFailed, 0, RecordAt(25, 1),
                   RecordAt(25, 1), RunStop::kNothingAsked},
        // The record found, its data cut after 100 bytes: those, and the
        // failure of the rest.
        FailureRow{"sector_data_across_the_cut", DataOf(20, 1) + 100, false,
                   Operation::kReadSector, 20, {10, 0, 1, 1}, 256, 100,
                   WalkStop::kDataReadFailed, 1, RecordAt(20, 2), DataOf(20, 1) + 100,
                   RunStop::kNothingAsked},
        // The file's last sector, its data cut off whole after the walk
        // read its record: no byte of it, and the failure, read once more
        // where the window held none of it.
        FailureRow{"sector_data_at_the_end_wholly_past_the_cut", DataOf(79, 16), false,
                   Operation::kReadSector, 79, {39, 1, 16, 1}, 256, 0,
                   WalkStop::kDataReadFailed, 16, kImageBytes, DataOf(79, 16),
                   RunStop::kNothingAsked},
        // R15 and R16 of track 19, then track 20, whose records are gone.
        FailureRow{"run_into_the_cut", RecordAt(20, 1), false, Operation::kReadSectors, 19,
                   {9, 1, 15, 1}, 768, 512, WalkStop::kRecordReadFailed, 0, RecordAt(20, 1),
                   RecordAt(20, 1), RunStop::kReadFailed},
        // Cut before the open, the same file only ends there: no failure.
        FailureRow{"walk_of_a_file_that_ends", RecordAt(20, 6) + 8, true, Operation::kWalkTrack,
                   20, kNoId, 0, 5, WalkStop::kFileEnds, 5, RecordAt(20, 6), -1,
                   RunStop::kNothingAsked},
        FailureRow{"sector_data_of_a_file_that_ends", DataOf(20, 1) + 100, true,
                   Operation::kReadSector, 20, {10, 0, 1, 1}, 256, 100, WalkStop::kFound, 1,
                   RecordAt(20, 2), -1, RunStop::kNothingAsked},
        FailureRow{"run_into_a_file_that_ends", RecordAt(20, 1), true, Operation::kReadSectors, 19,
                   {9, 1, 15, 1}, 768, 512, WalkStop::kTrackPastEndOfFile, 0, RecordAt(20, 1), -1,
                   RunStop::kSectorShort}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });
// clang-format on

// A header the reader read at Open but cannot read again: the image is
// not selected, the failure kept; the image before it still is.
TEST(ReaderFailure, HeaderThatCannotBeReadAgainSelectsNothing) {
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildD88({SampleDisk(1), SampleDisk(2)}));
  D88Reader reader;
  ASSERT_TRUE(reader.Open(path.c_str()));
  ASSERT_EQ(reader.ImageCount(), 2);
  ASSERT_TRUE(CutShort(path, kImageBytes + 100));
  EXPECT_FALSE(reader.SelectImage(1));
  EXPECT_EQ(reader.CurrentImage(), -1);
  EXPECT_EQ(reader.MediaType(), -1);
  EXPECT_EQ(reader.FirstReadFailure().offset, kImageBytes + 100);
  EXPECT_EQ(reader.FirstReadFailure().error, 0);
  EXPECT_TRUE(reader.SelectImage(0));
  EXPECT_STREQ(reader.Title(), "SAMPLE DISK 1");
  // A failure read ahead of what is asked counts only once it is asked
  // for: a new reader, the file as it is now, has none.
  D88Reader again;
  ASSERT_TRUE(again.Open(path.c_str()));
  EXPECT_EQ(again.ImageCount(), 1);
  EXPECT_FALSE(ReadFailed(again.FirstReadFailure()));
  EXPECT_FALSE(again.FileChanged());
  // Close forgets the failure with the file.
  reader.Close();
  EXPECT_FALSE(ReadFailed(reader.FirstReadFailure()));
}

// --- Through a file system whose reads fail with EIO ------------------

struct ScanRow {
  const char* name;
  std::vector<ByteRange> failing;
  // Whether a read that meets them fails whole, with none of its bytes.
  bool whole;
  std::int32_t images;
  ScanStop stop;
  std::int64_t next_header;
  // Where the scan's read failed, -1 nowhere.
  std::int64_t failed_at;
};

void PrintTo(const ScanRow& row, std::ostream* os) { *os << row.name; }

class ReaderEioTest : public ::testing::TestWithParam<ScanRow> {};

TEST_P(ReaderEioTest, ScanStopsAtAHeaderItCannotRead) {
  const ScanRow& row = GetParam();
  const ScratchDirs dirs;
  ASSERT_FALSE(dirs.PutImage(BuildD88({SampleDisk(1), SampleDisk(2), SampleDisk(3)})).empty());
  const FailingMount fuse(dirs.inputs, ReadFaults{row.failing, row.whole});
  if (fuse.mount.empty()) GTEST_SKIP() << fuse.why;
  D88Reader reader;
  ASSERT_TRUE(reader.Open((fuse.mount + "/image.d88").c_str()));
  EXPECT_EQ(reader.ImageCount(), row.images);
  const ScanReport& scan = reader.ImageScan();
  EXPECT_EQ(static_cast<int>(scan.stop), static_cast<int>(row.stop));
  EXPECT_EQ(scan.headers, row.images);
  EXPECT_EQ(scan.next_header, row.next_header);
  EXPECT_EQ(scan.failure.offset, row.failed_at);
  EXPECT_EQ(scan.failure.error, row.failed_at >= 0 ? EIO : 0);
  EXPECT_EQ(reader.FirstReadFailure().offset, row.failed_at);
  reader.Close();
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, ReaderEioTest,
    ::testing::Values(
        ScanRow{"first_header", {{0, kHeader}}, false, 0, ScanStop::kReadFailed, 0, 0},
        ScanRow{"inside_the_first_header", {{100, 101}}, false, 0, ScanStop::kReadFailed, 0,
                100},
        // Failing whole, the read of the header fails at its first byte.
        ScanRow{"inside_the_first_header_failing_whole", {{100, 101}}, true, 0,
                ScanStop::kReadFailed, 0, 0},
        ScanRow{"second_header", {{kImageBytes, kImageBytes + 1}}, false, 1,
                ScanStop::kReadFailed, kImageBytes, kImageBytes},
        // Bytes no header holds: not read, not failed.
        ScanRow{"last_byte_of_the_file", {{3 * kImageBytes - 1, 3 * kImageBytes}}, false, 3,
                ScanStop::kFileEnds, 3 * kImageBytes, -1},
        // Read ahead of the first header, past it: a failure of bytes no
        // operation asked for.
        ScanRow{"between_the_headers", {{kHeader, kImageBytes}}, false, 3, ScanStop::kFileEnds,
                3 * kImageBytes, -1},
        // The window's read from the first header on fails whole: the
        // header is read alone again, and the bytes after it are none of
        // its failure.
        ScanRow{"between_the_headers_failing_whole", {{kHeader, kImageBytes}}, true, 3,
                ScanStop::kFileEnds, 3 * kImageBytes, -1}),
    [](const ::testing::TestParamInfo<ScanRow>& info) { return std::string(info.param.name); });
// clang-format on

// EIO in a track's records and in a sector's data: the system's reason.
TEST(ReaderEio, WalkAndDataSayTheSystemsReason) {
  const ScratchDirs dirs;
  ASSERT_FALSE(dirs.PutImage(BuildImage(SampleDisk(1))).empty());
  const FailingMount fuse(dirs.inputs, ReadFaults{{{RecordAt(30, 3), RecordAt(30, 3) + 1},
                                                   {DataOf(31, 1) + 10, DataOf(31, 1) + 11}}});
  if (fuse.mount.empty()) GTEST_SKIP() << fuse.why;
  D88Reader reader;
  ASSERT_TRUE(reader.Open((fuse.mount + "/image.d88").c_str()));
  ASSERT_TRUE(reader.SelectImage(0));
  EXPECT_EQ(reader.WalkTrack(30), 2);
  EXPECT_STREQ(StopName(reader.LastWalk().stop), "record read failed");
  EXPECT_EQ(reader.LastWalk().failure.offset, RecordAt(30, 3));
  EXPECT_EQ(reader.LastWalk().failure.error, EIO);
  std::uint8_t dest[256];
  EXPECT_EQ(reader.ReadSector(31, 15, 1, 1, 1, dest, 256), 10);
  EXPECT_STREQ(StopName(reader.LastWalk().stop), "data read failed");
  EXPECT_EQ(reader.LastWalk().found, 0);
  EXPECT_EQ(reader.LastWalk().failure.offset, DataOf(31, 1) + 10);
  EXPECT_EQ(reader.LastWalk().failure.error, EIO);
  // The first of them is the one kept.
  EXPECT_EQ(reader.FirstReadFailure().offset, RecordAt(30, 3));
  EXPECT_EQ(reader.FirstReadFailure().error, EIO);
  // Tracks away from the failing bytes read as ever.
  EXPECT_EQ(reader.WalkTrack(40), 16);
  EXPECT_STREQ(StopName(reader.LastWalk().stop), "count reached");
  reader.Close();
}

}  // namespace
