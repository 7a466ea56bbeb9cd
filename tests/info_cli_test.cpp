// The built d88info run as a process: one row per fact it states of a
// file's structure and per reason it gives, its command line, its JSON
// read back by a real JSON parser, its track map, the README's example,
// and its verdict on every cut matched against the files d88cut writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "d88cut_version.h"
#include "disk/d88_format.h"
#include "tests/builder/d88_builder.h"
#include "tests/builder/damaged_disk.h"
#include "tests/builder/hostile_images.h"
#include "tests/builder/sample_set.h"
#include "tests/builder/shared_walks.h"
#include "tests/disk1_files.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"

namespace {

// Runs d88info on images built in memory and compares its text, JSON, track map and exit status
// with literal expectations. The helpers at the top alter or cut short a built image; most
// sections then pair a table of rows with one parameterised test that writes the file into fresh
// scratch directories, runs the tool and checks the streams. Printed normalises console output for
// those checks, and JsonHolds lets Python judge a document. The last tests tie the tool to the
// README and to the files d88cut writes.
const std::string kInfo = D88INFO_PATH;
const std::string kTool = D88CUT_PATH;
const std::string kSample = D88SAMPLE_PATH;
// Empty when no interpreter was found at configuration; the tests that need JsonHolds look at this
// first and skip.
const std::string kPython = PYTHON3_PATH;
const std::string kSourceDir = D88CUT_SOURCE_DIR;
// Read by the memory tests, which cannot hold a sanitized program to a small address space.
constexpr bool kSanitized = D88CUT_SANITIZED;
// Stands for the path of the row's file, in arguments and expected text.
const std::string kPathMark = "@PATH";

// The header's length: the track entries begin at 0x20 and are 4 bytes each, and 32 + 164 * 4 =
// 688. An image without sectors is this long, and the first track of a built image starts here.
constexpr std::size_t kHeader = 688;
// The length of the header before a sector's data. A sector of 256 bytes therefore takes 272 bytes
// of the file, and the image of one such sector 688 + 272 = 960, the size many rows expect.
constexpr std::size_t kRecord = 16;
// A sample disk: 80 tracks of 16 records of 256 bytes after the header.
constexpr std::uint32_t kSampleDiskSize = 688 + 80 * 16 * (16 + 256);

// Copies byte for byte without decoding, so bytes that are not valid UTF-8 reach the comparisons
// unchanged.
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// What d88info printed, with "\n" line ends: on Windows its console
// streams end every line in CR LF, which is checked here and undone.
std::string Printed(const Bytes& stream) {
  Bytes text;
  // A CR is dropped only directly before an LF and only off POSIX. A stray CR, one at the very
  // end, or any CR on POSIX stays in the text and so shows up as a difference in the caller's
  // comparison.
  for (std::size_t i = 0; i < stream.size(); ++i) {
    const bool line_end = stream[i] == '\r' && i + 1 < stream.size() && stream[i + 1] == '\n';
    if (!(line_end && !RunsOnPosix())) text.push_back(stream[i]);
  }
  // Turning the text back into console form must give the stream again. This catches what the loop
  // cannot: on Windows a line ended by a bare LF passes through the loop unchanged, but comes back
  // here with a CR the stream lacks. The failure is not fatal, so the caller still gets its text.
  EXPECT_EQ(ConsoleText(text), stream) << "line ends are not the platform's";
  return AsText(text);
}

// Whether Python's json module reads document whole and finds check
// true: an expression over the parsed document d and the strings given as
// paths, after the statements of definitions.
::testing::AssertionResult JsonHolds(const ScratchDirs& dirs, const Bytes& document,
                                     const std::string& check,
                                     const std::vector<std::string>& paths,
                                     const std::string& definitions = "") {
  const std::string path = dirs.inputs + "/out.json";
  if (!WriteBytes(path, document)) return ::testing::AssertionFailure() << "cannot write " << path;
  // clang-format off
  std::vector<std::string> args = {
      "-c",
      "import json, sys\n"
      "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "paths = sys.argv[2:]\n" +
      definitions +
      "ok = " + check + "\n"
      "print('holds' if ok else 'does not hold')\n"
      "sys.exit(0 if ok else 3)\n",
      path};
  args.insert(args.end(), paths.begin(), paths.end());
  const RunResult result = RunProgram(kPython, args, RunOptions{dirs.work});
  if (result.status == 0 && AsText(result.out) == "holds\n") return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << check << "\n" << AsText(result.out) << AsText(result.err)
                                       << AsText(document).substr(0, 2000);
}

// Stores a chosen disk_size instead of the image's real length. The flag has to be set along with
// the value, since 0 is itself a size that rows ask for. The image is taken by value, so calls can
// be nested around a fresh IdImage.
BuiltImage WithDiskSize(BuiltImage image, std::uint32_t disk_size) {
  image.disk_size_set = true;
  image.disk_size = disk_size;
  return image;
}

// Overrides the offset stored for one track index while the sectors stay in the image: with entry
// 961 on track 0 the rows still expect a disk_size of 960. An entry of 0 makes the track absent.
BuiltImage WithEntry(BuiltImage image, std::int32_t track, std::uint32_t entry) {
  image.track_entries[track] = entry;
  return image;
}

// The title is a run of bytes and need not be readable text; rows pass control bytes, Shift-JIS
// and bytes that are valid in neither encoding.
BuiltImage WithTitle(BuiltImage image, const std::string& title) {
  image.title = title;
  return image;
}

// Cuts the end off the file while its header still states the full disk_size. Keeping 696 bytes of
// a 960-byte image leaves 8 of the first record header's 16 bytes, and the image then runs 264
// bytes past the file's end.
Bytes Truncated(Bytes bytes, std::size_t keep) {
  bytes.resize(keep);
  return bytes;
}

// The filler is not zero, so the added bytes cannot pass for an empty header. Rows add 100, fewer
// than the 688 a further image would need, so the scan reports them as a remainder.
Bytes Appended(Bytes bytes, std::size_t extra) {
  bytes.resize(bytes.size() + extra, 0x5A);
  return bytes;
}

// Where record k (0 up) of track t of a sample disk starts.
std::size_t SampleRecordAt(std::int32_t t, std::int32_t k) {
  // Holds only while every track before t has 16 records of 256 bytes, as in an undamaged sample
  // disk. Record 4 of track 1 starts at 688 + 20 * 272 = 6128.
  return kHeader + static_cast<std::size_t>(t * 16 + k) * (kRecord + 256);
}

// A file whose tracks' walks meet records in common: track 0 walks 16
// records of its own; tracks 1 and 2 one block of 100 records of no data
// (C1 H0 R0-99 N0, each saying 100), which ends the file, and track 3 the
// same block from its record 41 on, to the file's end; tracks 4 and 5 one
// record of their own each (the second stands inside the first one's
// data, and both end where the third begins) and then the same two, each
// saying 3.
constexpr std::uint32_t kSharedMerge = static_cast<std::uint32_t>(kHeader + 16 * (kRecord + 256));
constexpr std::uint32_t kSharedBlock = kSharedMerge + 80;

Bytes SharedWalksFile() {
  BuiltImage image;
  for (std::uint8_t r = 1; r <= 16; ++r) {
    image.tracks[0].sectors.push_back(MakeSector(0, 0, r, 1, Bytes(256, r)));
  }
  Bytes file = BuildImage(image);
  const auto record = [&file](std::size_t at, std::uint8_t c, std::uint8_t r,
                              std::uint32_t count, std::uint32_t data_size) {
    file[at] = c;
    file[at + 2] = r;
    PutLe16(&file, at + 4, count);
    PutLe16(&file, at + 14, data_size);
  };
  file.resize(kSharedBlock + 100 * kRecord, 0);
  record(kSharedMerge, 2, 1, 3, 32);
  record(kSharedMerge + 16, 2, 2, 3, 16);
  record(kSharedMerge + 48, 2, 3, 3, 0);
  record(kSharedMerge + 64, 2, 4, 3, 0);
  for (std::uint8_t r = 0; r < 100; ++r) record(kSharedBlock + r * kRecord, 1, r, 100, 0);
  PutLe32(&file, 0x1C, static_cast<std::uint32_t>(file.size()));
  const std::uint32_t entries[] = {kSharedBlock, kSharedBlock, kSharedBlock + 40 * kRecord,
                                   kSharedMerge, kSharedMerge + 16};
  for (std::uint32_t t = 1; t <= 5; ++t) PutLe32(&file, 0x20 + 4 * t, entries[t - 1]);
  return file;
}

// --- One row per fact and per reason ----------------------------------

struct InfoFactRow {
  // The name becomes part of the test's name, which GoogleTest limits to letters, digits and
  // underscores, and it has to be unique within its table.
  const char* name;
  Bytes file;
  // Placed before the file's path on the command line; empty for the plain listing.
  std::vector<std::string> options;
  // Whole lines of standard output, in this order; @PATH is the file's.
  std::vector<std::string> lines;
  // A line that must not be there, or empty.
  std::string absent_line;
};

// GoogleTest finds this through the row's own namespace and prints the name for a failing row;
// without it the message would carry the whole image as a byte dump.
void PrintTo(const InfoFactRow& row, std::ostream* os) { *os << row.name; }

class InfoFactTest : public ::testing::TestWithParam<InfoFactRow> {};

TEST_P(InfoFactTest, StatesTheFactOnItsOwnLine) {
  const InfoFactRow& row = GetParam();
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(row.file);
  ASSERT_FALSE(path.empty());
  std::vector<std::string> args = row.options;
  args.push_back(path);
  const RunResult result = RunProgram(kInfo, args, RunOptions{dirs.work});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Printed(result.err), "");
  const std::string out = "\n" + Printed(result.out);
  std::size_t at = 0;
  for (const std::string& line : row.lines) {
    // The text is written for a person: on Windows in the code page a
    // reader of the file takes.
    const std::string wanted = "\n" + TextForAPerson(ReplaceAll(line, kPathMark, path)) + "\n";
    const std::size_t found = out.find(wanted, at);
    EXPECT_NE(found, std::string::npos) << "missing or out of order: " << wanted << "in" << out;
    if (found != std::string::npos) at = found + 1;
  }
  if (!row.absent_line.empty()) {
    EXPECT_EQ(out.find("\n" + row.absent_line), std::string::npos) << out;
  }
  EXPECT_TRUE(ListDir(dirs.work).empty()) << "d88info wrote a file";
  EXPECT_EQ(ReadBytes(path), row.file) << "the input was changed";
}

// The expected numbers follow from the 960-byte image. A disk_size of 5000 overruns it by 4040,
// and entry 4000 lies within that size yet past the file's end. Of 68 images the last one read
// starts at 63 * 960 = 60480 and the scan would go on at 61440. In the row that steps back, 2^32 -
// 348848 = 4294618448 is stored, so even images stand at offset 0 and odd ones at 348848.
INSTANTIATE_TEST_SUITE_P(
    FileStructure, InfoFactTest,
    ::testing::Values(
        InfoFactRow{"disk_size_shown_unsigned_and_as_read",
                    BuildImage(WithDiskSize(IdImage(0), 0xFFFFFFFFu)),
                    {},
                    {"image 0: offset 0, disk_size 4294967295 (read as -1), media 0x00, "
                     "title (none)",
                     "  the scan ends after image 0: disk_size 4294967295 (read as -1) leads to "
                     "offset -1, outside 0 to 2147483647"},
                    ""},
        InfoFactRow{"track_entry_shown_unsigned_and_as_read",
                    BuildImage(WithEntry(IdImage(0), 3, 0x80000000u)),
                    {"--tracks"},
                    {"  absent, entry beyond disk_size: 3",
                     "  track 3 C1 H1: entry 2147483648, absent track (entry 2147483648 (read as "
                     "-2147483648) beyond disk_size 960)"},
                    ""},
        InfoFactRow{"disk_size_past_the_end_of_the_file",
                    BuildImage(WithEntry(WithDiskSize(IdImage(0), 5000), 2, 4000)),
                    {},
                    {"  disk_size runs 4040 bytes past the end of the file",
                     "  absent, entry past the end of the file: 2"},
                    ""},
        InfoFactRow{"bytes_after_the_last_image",
                    Appended(BuildImage(IdImage(0)), 100),
                    {},
                    {"  100 bytes after the last image, at offset 960, fewer than the 688 of "
                     "an image header"},
                    ""},
        InfoFactRow{"images_beyond_the_64_read",
                    Repeat(BuildImage(IdImage(1)), 68),
                    {},
                    {"file @PATH: 65280 bytes, 64 images", "image 63: offset 60480, disk_size "
                                                           "960, media 0x00, title (none)",
                     "  64 images read, as many as d88cut reads; 4 more image headers follow "
                     "from offset 61440, not read"},
                    ""},
        InfoFactRow{"scan_staying_at_one_offset_shown_once",
                    BuildImage(WithDiskSize(IdImage(0), 0)),
                    {},
                    {"file @PATH: 960 bytes, 64 images",
                     "image 0: offset 0, disk_size 0, media 0x00, title (none)",
                     "  images 0 to 63 are this one: disk_size 0 keeps the scan at offset 0"},
                    "image 1:"},
        InfoFactRow{"scan_stepping_back_shows_the_images_d88cut_reads",
                    BuildD88({SampleDisk(1), WithDiskSize(IdImage(1), 0u - kSampleDiskSize)}),
                    {},
                    {"image 62: offset 0, disk_size 348848, media 0x00, title SAMPLE DISK 1",
                     "image 63: offset 348848, disk_size 4294618448 (read as -348848), media "
                     "0x00, title (none)",
                     "  64 images read, as many as d88cut reads; the scan would go on from "
                     "offset 0 (2 headers, then back to offset 0)"},
                    ""},
        InfoFactRow{"fewer_bytes_than_a_header",
                    Bytes(100, 0),
                    {},
                    {"file @PATH: 100 bytes, 0 images", "  no image: 100 bytes, fewer than 688"},
                    "image 0:"},
        InfoFactRow{"title_escaped_as_ascii",
                    BuildImage(WithTitle(IdImage(0), "A\\\x82\xa0\xff\x1b")),
                    {},
                    {"image 0: offset 0, disk_size 960, media 0x00, title "
                     "A\\x5C\\x82\\xA0\\xFF\\x1B"},
                    ""},
        InfoFactRow{"title_decoded_with_utf8_invalid_bytes_kept",
                    BuildImage(WithTitle(IdImage(0), "A\\\x82\xa0\xff\x1b")),
                    {"--utf8"},
                    {"image 0: offset 0, disk_size 960, media 0x00, title "
                     "A\\x5C\xe3\x81\x82\\xFF\\x1B"},
                    ""}),
    [](const ::testing::TestParamInfo<InfoFactRow>& info) { return std::string(info.param.name); });

// An archive or a compressed file given in place of the D88 file inside
// it, known by its first bytes: said right after the file's line, and
// only of a file in which nothing reads as a D88 image.
Bytes StartingWith(const std::string& start, std::size_t size) {
  Bytes bytes(start.begin(), start.end());
  bytes.resize(size, 0x11);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Archives, InfoFactTest,
    ::testing::Values(
        InfoFactRow{"zip_archive",
                    StartingWith(std::string("PK\x03\x04\x14\x00\x08\x00", 8), 4000),
                    {},
                    {"file @PATH: 4000 bytes, 1 image",
                     "  a ZIP archive: unpack it and give the D88 file inside",
                     "image 0: offset 0, disk_size 286331153, media 0x11, title "
                     "PK\\x03\\x04\\x14"},
                    ""},
        InfoFactRow{"zip_archive_shorter_than_a_header",
                    StartingWith(std::string("PK\x05\x06", 4), 22),
                    {},
                    {"file @PATH: 22 bytes, 0 images",
                     "  a ZIP archive: unpack it and give the D88 file inside",
                     "  no image: 22 bytes, fewer than 688"},
                    ""},
        InfoFactRow{"lzh_archive", StartingWith(std::string("\x2a\x91-lh5-", 7), 1000),
                    {},
                    {"  an LZH archive: unpack it and give the D88 file inside"},
                    ""},
        InfoFactRow{"seven_zip_archive",
                    StartingWith(std::string("7z\xBC\xAF\x27\x1C", 6), 1000),
                    {},
                    {"  a 7z archive: unpack it and give the D88 file inside"},
                    ""},
        InfoFactRow{"rar_archive", StartingWith(std::string("Rar!\x1A\x07\x00", 7), 1000),
                    {},
                    {"  a RAR archive: unpack it and give the D88 file inside"},
                    ""},
        InfoFactRow{"gzip_file", StartingWith(std::string("\x1F\x8B\x08", 3), 1000),
                    {},
                    {"  a gzip-compressed file: unpack it and give the D88 file inside"},
                    ""},
        // A D88 file may start with any bytes, its title: one whose
        // tracks hold records is no archive, whatever its first bytes.
        InfoFactRow{"d88_titled_as_a_zip_is_no_archive",
                    BuildImage(WithTitle(IdImage(0), "PK\x03\x04")),
                    {},
                    {"image 0: offset 0, disk_size 960, media 0x00, title PK\\x03\\x04"},
                    "  a ZIP archive"},
        InfoFactRow{"text_file_is_no_archive",
                    Repeat(Text("This is a text file, not a disk image. "), 40),
                    {},
                    {"  d88cut: not recognised: track 0 C0 H0 R1 N1: absent track (entry "
                     "1734438249 beyond disk_size 543912809)",
                     "  tracks: 0 present"},
                    "  a "}),
    [](const ::testing::TestParamInfo<InfoFactRow>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Reasons, InfoFactTest,
    ::testing::Values(
        InfoFactRow{"id_record_with_0_data_bytes",
                    BuildImage(IdImage(0, 1, 0)),
                    {},
                    {"  d88cut: not recognised: track 0 C0 H0 R1 N1: its record holds 0 data "
                     "bytes, fewer than 3"},
                    ""},
        InfoFactRow{"id_record_with_2_data_bytes",
                    BuildImage(IdImage(0, 1, 2)),
                    {},
                    {"  d88cut: not recognised: track 0 C0 H0 R1 N1: its record holds 2 data "
                     "bytes, fewer than 3"},
                    ""},
        InfoFactRow{"id_record_with_another_n",
                    BuildImage(IdImage(0, 2, 512)),
                    {},
                    {"  d88cut: not recognised: track 0 C0 H0 R1 N1: no record with this ID; "
                     "a record C0 H0 R1 N2 is there"},
                    ""},
        InfoFactRow{"no_track_0_by_entry_0",
                    BuildImage(WithEntry(IdImage(0), 0, 0)),
                    {},
                    {"  d88cut: not recognised: track 0 C0 H0 R1 N1: absent track (entry 0)",
                     "  tracks: 0 present"},
                    ""},
        InfoFactRow{"no_track_0_beyond_disk_size",
                    BuildImage(WithEntry(IdImage(0), 0, 961)),
                    {},
                    {"  d88cut: not recognised: track 0 C0 H0 R1 N1: absent track (entry 961 "
                     "beyond disk_size 960)"},
                    ""},
        InfoFactRow{"no_track_0_past_the_end_of_the_file",
                    Truncated(BuildImage(IdImage(0)), kHeader),
                    {},
                    {"  disk_size runs 272 bytes past the end of the file",
                     "  d88cut: not recognised: track 0 C0 H0 R1 N1: absent track (entry 688 at "
                     "offset 688, past the end of the file)"},
                    ""},
        InfoFactRow{"file_ending_inside_the_first_record_header",
                    Truncated(BuildImage(IdImage(0)), kHeader + 8),
                    {},
                    {"  d88cut: not recognised: track 0 C0 H0 R1 N1: no record with this ID; "
                     "the file ends inside the header of record 1 of the track (8 of 16 bytes)",
                     "  short data: 0"},
                    ""},
        InfoFactRow{"track_listing_of_a_present_track_without_a_record",
                    Truncated(BuildImage(IdImage(0)), kHeader + 8),
                    {"--tracks"},
                    {"  track 0 C0 H0: entry 688, 0 sectors:",
                     "    short: the file ends inside the header of record 1 of the track (8 of "
                     "16 bytes)"},
                    ""},
        InfoFactRow{"file_ending_inside_the_id_data",
                    Truncated(BuildImage(IdImage(0)), kHeader + kRecord + 2),
                    {},
                    {"  d88cut: not recognised: track 0 C0 H0 R1 N1: the file ends inside its "
                     "record's data: 2 of its 256 data bytes are there"},
                    ""},
        InfoFactRow{"identification_byte_of_no_disk",
                    BuildImage(IdImage(4)),
                    {},
                    {"  d88cut: not recognised: identification byte 0x04 names no disk of the "
                     "set (0x00 to 0x03)"},
                    ""},
        // The bytes N gives, said exactly up to the largest size code and,
        // past it, as the least of the sizes no length reaches.
        InfoFactRow{"short_record_of_n_17",
                    BuildImage(IdImage(0, 17, 256)),
                    {"--tracks"},
                    {"    short: record 1 (C0 H0 R1 N17) holds 256 data bytes, fewer than "
                     "16777216"},
                    ""},
        InfoFactRow{"short_record_of_the_largest_size_code",
                    BuildImage(IdImage(0, 23, 256)),
                    {"--tracks"},
                    {"    short: record 1 (C0 H0 R1 N23) holds 256 data bytes, fewer than "
                     "1073741824"},
                    ""},
        InfoFactRow{"short_record_of_n_past_the_largest",
                    BuildImage(IdImage(0, 24, 256)),
                    {"--tracks"},
                    {"    short: record 1 (C0 H0 R1 N24) holds 256 data bytes, fewer than "
                     "2147483648"},
                    ""},
        InfoFactRow{"short_record_of_n_255",
                    BuildImage(IdImage(0, 255, 0)),
                    {"--tracks"},
                    {"    short: record 1 (C0 H0 R1 N255) holds 0 data bytes, fewer than "
                     "2147483648"},
                    ""},
        InfoFactRow{"first_sector_with_0_data_bytes",
                    BuildImage(Disk1Where([](BuiltImage* image) { SectorRef(image, 1, 1).data.clear(); })),
                    {},
                    {"  cuts: 35 of 36 files whole",
                     "  PROG: unreadable: track 1 C0 H1 R1 N1: its record holds 0 data bytes, "
                     "fewer than 256"},
                    ""},
        InfoFactRow{"first_sector_with_another_n",
                    BuildImage(Disk1Where([](BuiltImage* image) { SectorRef(image, 9, 6).n = 3; })),
                    {},
                    {"  MUS01: unreadable: track 9 C4 H1 R6 N1: no record with this ID; a "
                     "record C4 H1 R6 N3 is there"},
                    ""},
        InfoFactRow{"run_on_a_track_beyond_disk_size",
                    BuildImage(Disk1Where([](BuiltImage* image) { image->track_entries[9] = 0x7FFFFFF0u; })),
                    {},
                    {"  MUS00: unreadable: track 9 C4 H1 R1 N1: absent track (entry 2147483632 "
                     "beyond disk_size 348848)"},
                    ""},
        InfoFactRow{"run_stopped_by_a_record_of_count_0",
                    BuildImage(Disk1Where([](BuiltImage* image) { SectorRef(image, 2, 1).sector_count = 0; })),
                    {},
                    {"  PROG: read in part: 16 of 30 sectors; stopped at track 2 C1 H0 R1 N1: no "
                     "record with this ID; record 1 of the track says sector count 0, where the "
                     "reader stops"},
                    ""},
        InfoFactRow{"run_stopped_by_a_short_sector",
                    BuildImage(Disk1Where([](BuiltImage* image) { SectorRef(image, 17, 3).data.resize(255); })),
                    {},
                    {"  short data: 17",
                     "  MUS33: read in part: 1 of 5 sectors; stopped at track 17 C8 H1 R3 N1: "
                     "its record holds 255 data bytes, fewer than 256"},
                    ""},
        InfoFactRow{"run_stopped_where_the_file_ends_inside_a_record",
                    Truncated(BuildImage(SampleDisk(1)), SampleRecordAt(1, 4) + kRecord + 100),
                    {},
                    {"  PROG: read in part: 4 of 30 sectors; stopped at track 1 C0 H1 R5 N1: the "
                     "file ends inside its record's data: 100 of its 256 data bytes are there"},
                    ""}),
    [](const ::testing::TestParamInfo<InfoFactRow>& info) { return std::string(info.param.name); });

// --- Files that go on past the reader's offset limit -----------------

// The largest offset the reader takes, and the sample disk's size.
constexpr std::int64_t kOffsetLimit = 2147483647;
// In 64 bits like the offsets it is added to: the first sparse row ends at 2147383648 + 348848 =
// 2147732496, which no signed 32-bit number can hold.
constexpr std::int64_t kSampleDiskBytes = kSampleDiskSize;

// A row for a file of over 2 GiB that is nearly all hole. The row's image is the second one the
// scan meets, so the expected lines speak of image 1.
struct InfoSparseRow {
  const char* name;
  // Where the image stands, what it is, and the file's size, which may
  // end the image short.
  std::int64_t offset;
  // Built like any small image; its entries count from its own start, so the same bytes serve at
  // whatever offset the row places them.
  Bytes image;
  // The whole file's size, counted from offset 0 and not from the image. It lies beyond the
  // reader's limit in these rows, so that the limit and the file's end can be told apart.
  std::int64_t size;
  std::vector<std::string> options;
  // Whole lines of standard output, in this order; @PATH is the file's.
  std::vector<std::string> lines;
  // Text that must be nowhere in the output.
  std::string absent_text;
};

void PrintTo(const InfoSparseRow& row, std::ostream* os) { *os << row.name; }

class InfoSparseTest : public ::testing::TestWithParam<InfoSparseRow> {};

// Where the reader stops at 2^31 - 1 while the file goes on, d88info says
// it is the offset limit, not the end of the file, and follows the reader
// in what lies across it: a header or a record's data that starts below
// the limit is read whole.
TEST_P(InfoSparseTest, StopsAtTheOffsetLimitNamedAsSuch) {
  const InfoSparseRow& row = GetParam();
  if (!RunsOnPosix()) GTEST_SKIP() << "a sparse file is a POSIX matter here";
  const ScratchDirs dirs;
  const std::string path = dirs.inputs + "/sparse.d88";
  if (!WriteSparseD88(path, row.size, row.offset, row.image)) {
    GTEST_SKIP() << "a sparse file of over 2 GiB cannot be made here";
  }
  std::vector<std::string> args = row.options;
  args.push_back(path);
  const RunResult result = RunProgram(kInfo, args, RunOptions{dirs.work});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Printed(result.err), "");
  const std::string out = "\n" + Printed(result.out);
  std::size_t at = 0;
  for (const std::string& line : row.lines) {
    // The text is written for a person: on Windows in the code page a
    // reader of the file takes.
    const std::string wanted = "\n" + TextForAPerson(ReplaceAll(line, kPathMark, path)) + "\n";
    const std::size_t found = out.find(wanted, at);
    EXPECT_NE(found, std::string::npos) << "missing or out of order: " << wanted << "in"
                                        << out.substr(0, 4000);
    if (found != std::string::npos) at = found + 1;
  }
  if (!row.absent_text.empty()) {
    EXPECT_EQ(out.find(row.absent_text), std::string::npos) << out.substr(0, 4000);
  }
}

// The line of a track of count records C H R1 to R count N1, each saying
// the track has 16.
std::string CountedRecordsLine(std::int32_t t, std::uint32_t entry, std::int32_t count) {
  // The index gives cylinder and head as t / 2 and t % 2, so track 22 is C11 H0. In the row that
  // uses this, 14 records are walked while each says 16, so the listing spells the records out one
  // by one with their count in brackets.
  std::string line = "  track " + std::to_string(t) + " C" + std::to_string(t / 2) + " H" +
                     std::to_string(t % 2) + ": entry " + std::to_string(entry) + ", " +
                     std::to_string(count) + " sectors:";
  for (std::int32_t r = 1; r <= count; ++r) {
    line += " " + std::to_string(t / 2) + "/" + std::to_string(t % 2) + "/" + std::to_string(r) +
            "/1 [count 16]";
  }
  return line;
}

// Disk 1 at 2^31 - 100000: tracks 0 to 22 lie below the limit, with the
// data of record 14 of track 22 across it.
constexpr std::int64_t kDisk1AcrossTrack22 = kOffsetLimit + 1 - 100000;
// Disk 1 at 2^31 - 1 - 10600: PROG's run reaches the limit in track 2,
// the data of its sector R5 across it.
constexpr std::int64_t kDisk1AcrossProg = kOffsetLimit - 10600;
// An image whose header stands across the limit.
constexpr std::int64_t kHeaderAcross = kOffsetLimit - 100;
// An image whose first record header stands across the limit.
constexpr std::int64_t kRecordAcross = kOffsetLimit - 8 - 688;
// An image with a disk_size of 5000 at 2^31 - 647, in a file that ends
// 960 bytes in, past the limit.
constexpr std::int64_t kBothEnds = kOffsetLimit - 647;

// In the first row, track 22 starts 96432 bytes into the image and its record 14 at 99968. That
// header ends at 99984, below the limit at 99999, so its data is read across it; record 15 at
// 100240 begins beyond. In the second, R5 of track 2 has its header at 10480 and its data from
// 10496 to 10752, across the limit at 10600, so PROG gets 16 + 5 = 21 sectors.
INSTANTIATE_TEST_SUITE_P(
    Rows, InfoSparseTest,
    ::testing::Values(
        InfoSparseRow{"tracks_past_the_limit",
                      kDisk1AcrossTrack22,
                      BuildImage(SampleDisk(1)),
                      kDisk1AcrossTrack22 + kSampleDiskBytes,
                      {"--tracks"},
                      {"file @PATH: 2147732496 bytes, 2 images",
                       "image 1: offset 2147383648, disk_size 348848, media 0x00, title SAMPLE "
                       "DISK 1",
                       "  disk_size runs 248849 bytes beyond the reader's offset limit of "
                       "2147483647",
                       "  d88cut: disk 1 (identification byte 0x00)",
                       "  tracks: 23 present, 0-22",
                       "  short data: 22",
                       "  absent, entry beyond the reader's offset limit: 23-79",
                       "  cuts: 36 of 36 files whole",
                       CountedRecordsLine(22, 688 + 22 * 4352, 14),
                       "    short: the header of record 15 of the track, at offset 2147483888, "
                       "ends beyond the reader's offset limit of 2147483647",
                       "  track 23 C11 H1: entry 100784, absent track (entry 100784 at offset "
                       "2147484432, beyond the reader's offset limit of 2147483647)",
                       "  the scan ends after image 1: disk_size 348848 leads to offset "
                       "2147732496, outside 0 to 2147483647"},
                      "past the end of the file"},
        InfoSparseRow{"cut_run_stopped_at_the_limit",
                      kDisk1AcrossProg,
                      BuildImage(SampleDisk(1)),
                      kDisk1AcrossProg + kSampleDiskBytes,
                      {},
                      {"  tracks: 3 present, 0-2",
                       "  absent, entry beyond the reader's offset limit: 3-79",
                       "  cuts: 0 of 36 files whole",
                       "  PROG: read in part: 21 of 30 sectors; stopped at track 2 C1 H0 R6 N1: "
                       "no record with this ID; the header of record 6 of the track, at offset "
                       "2147483799, ends beyond the reader's offset limit of 2147483647",
                       "  MUS00: unreadable: track 9 C4 H1 R1 N1: absent track (entry 39856 at "
                       "offset 2147512903, beyond the reader's offset limit of 2147483647)"},
                      "past the end of the file"},
        InfoSparseRow{"image_header_across_the_limit",
                      kHeaderAcross,
                      BuildImage(IdImage(1)),
                      kHeaderAcross + 960,
                      {},
                      {"image 1: offset 2147483547, disk_size 960, media 0x00, title (none)",
                       "  disk_size runs 860 bytes beyond the reader's offset limit of 2147483647",
                       "  d88cut: not recognised: track 0 C0 H0 R1 N1: absent track (entry 688 "
                       "at offset 2147484235, beyond the reader's offset limit of 2147483647)",
                       "  tracks: 0 present",
                       "  absent, entry beyond the reader's offset limit: 0"},
                      "cannot be read"},
        InfoSparseRow{"first_record_header_across_the_limit",
                      kRecordAcross,
                      BuildImage(IdImage(0)),
                      kRecordAcross + 960,
                      {},
                      {"image 1: offset 2147482951, disk_size 960, media 0x00, title (none)",
                       "  disk_size runs 264 bytes beyond the reader's offset limit of 2147483647",
                       "  d88cut: not recognised: track 0 C0 H0 R1 N1: no record with this ID; "
                       "the header of record 1 of the track, at offset 2147483639, ends beyond "
                       "the reader's offset limit of 2147483647",
                       "  short data: 0"},
                      "the file ends"},
        InfoSparseRow{"the_limit_then_the_end_of_the_file",
                      kBothEnds,
                      BuildImage(WithEntry(WithDiskSize(IdImage(0), 5000), 2, 4000)),
                      kBothEnds + 960,
                      {},
                      {"image 1: offset 2147483000, disk_size 5000, media 0x00, title (none)",
                       "  disk_size runs 4353 bytes beyond the reader's offset limit of 2147483647",
                       "  disk_size runs 4040 bytes past the end of the file",
                       "  d88cut: not recognised: track 0 C0 H0 R1 N1: absent track (entry 688 "
                       "at offset 2147483688, beyond the reader's offset limit of 2147483647)",
                       "  absent, entry past the end of the file: 2",
                       "  absent, entry beyond the reader's offset limit: 0"},
                      ""}),
    [](const ::testing::TestParamInfo<InfoSparseRow>& info) {
      return std::string(info.param.name);
    });

// The JSON names the same stops: the new absent_reason beside the others.
TEST(InfoSparse, JsonNamesTheOffsetLimit) {
  if (!RunsOnPosix()) GTEST_SKIP() << "a sparse file is a POSIX matter here";
  // The interpreter is looked for before the large file is made, since without it there would be
  // nothing to check.
  if (kPython.empty()) GTEST_SKIP() << "python3 was not found when configuring";
  const ScratchDirs dirs;
  const std::string path = dirs.inputs + "/sparse.d88";
  // The same image and place as the table's last row, where both ends matter. The image starts at
  // 2147483000, so entry 688 leads to 2147483688, beyond the limit but inside the file, while
  // entry 4000 lies past the file's end and is given that reason although it is beyond the limit
  // too.
  if (!WriteSparseD88(path, kBothEnds + 960, kBothEnds,
                      BuildImage(WithEntry(WithDiskSize(IdImage(0), 5000), 2, 4000)))) {
    GTEST_SKIP() << "a sparse file of over 2 GiB cannot be made here";
  }
  const RunResult result = RunProgram(kInfo, {"--json", path}, RunOptions{dirs.work});
  EXPECT_EQ(result.status, 0);
  // Tracks 1 and 3 have entry 0 and stand between the other two, so the list shows four
  // neighbouring tracks with three different reasons. Both overruns of disk_size must appear, the
  // limit's first: 5000 - 647 = 4353 and 5000 - 960 = 4040.
  EXPECT_TRUE(JsonHolds(
      dirs, result.out,
      "d['files'][0]['size'] == 2147483960"
      " and d['files'][0]['images'][1]['missing_bytes'] == 4040"
      " and [t['absent_reason'] for t in d['files'][0]['images'][1]['tracks'][0:4]] =="
      " ['beyond offset limit', 'entry 0', 'past end of file', 'entry 0']"
      " and [f['text'] for f in d['files'][0]['images'][1]['facts']] == ["
      "'disk_size runs 4353 bytes beyond the reader\\'s offset limit of 2147483647',"
      " 'disk_size runs 4040 bytes past the end of the file']"
      " and [f['key'] for f in d['files'][0]['images'][1]['facts']] =="
      " ['disk_size_beyond_offset_limit', 'disk_size_past_end']",
      {}));
}

// --- The track listing ------------------------------------------------

TEST(InfoTracks, CompactOnlyForOneCHAndNWithConsecutiveR) {
  // Each track is one case for the listing's choice between a range such as R3-6 and a list of
  // single IDs. Track 3 gets no sectors, which also puts a gap into the list of present tracks.
  BuiltImage image;
  image.media_type = 0x20;
  image.tracks[0].sectors.push_back(MakeSector(0, 0, 1, 1, Bytes(256, 1)));
  // The records are listed in the order they are stored, so an interleaved track is spelled out
  // although its R numbers, once sorted, would run from 1 to 8.
  for (std::uint8_t r : {1, 5, 2, 6, 3, 7, 4, 8}) {  // interleaved
    image.tracks[1].sectors.push_back(MakeSector(0, 1, r, 1, Bytes(256, r)));
  }
  // Two neighbouring records with the same ID are to be folded into one entry marked x2. The third
  // has nothing in common with its track's cylinder and head, which shows that the IDs are printed
  // as stored.
  image.tracks[2].sectors.push_back(MakeSector(1, 0, 1, 1, Bytes(256, 0)));
  image.tracks[2].sectors.push_back(MakeSector(1, 0, 1, 1, Bytes(256, 0)));
  image.tracks[2].sectors.push_back(MakeSector(9, 200, 3, 2, Bytes(512, 0)));
  // IDs that disagree with the track's place do not prevent the short form: the records agree
  // among themselves, and the listing says C2 H0 for the track and C7 H7 for its sectors.
  for (std::uint8_t r = 3; r <= 6; ++r) {  // another cylinder's IDs
    image.tracks[4].sectors.push_back(MakeSector(7, 7, r, 0, Bytes(128, 0)));
  }
  for (std::uint8_t r = 1; r <= 3; ++r) {  // consecutive, but H differs
    image.tracks[5].sectors.push_back(MakeSector(2, r == 2 ? 0 : 1, r, 1, Bytes(256, 0)));
  }
  // One record with too little data is enough to spell the track out, since its size has to be
  // shown beside its ID. The track also has only 3 records, yet it is reported as short and not as
  // irregular.
  for (std::uint8_t r = 1; r <= 3; ++r) {  // consecutive, one N, one size short
    image.tracks[6].sectors.push_back(MakeSector(3, 0, r, 1, Bytes(r == 2 ? 100 : 256, 0)));
  }
  const ScratchDirs dirs;
  const Bytes bytes = BuildImage(image);
  const std::string path = dirs.PutImage(bytes);
  const RunResult result = RunProgram(kInfo, {"--tracks", path}, RunOptions{dirs.work});
  EXPECT_EQ(result.status, 0);
  const std::string out = Printed(result.out);
  const auto entry = [&](int t) {
    // Reads the entry from the built file's own header, so the expected text does not repeat the
    // builder's layout arithmetic. The entries are little-endian 32-bit values from 0x20 on.
    return std::to_string(DecodeLe32(bytes.data() + 0x20 + 4 * t));
  };
  // clang-format on
  EXPECT_NE(out.find("  tracks: 6 present, 0-2, 4-6\n"), std::string::npos) << out;
  // The listing is searched for as one block, so its lines must follow each other with nothing in
  // between, and track 3 cannot appear among them.
  EXPECT_NE(out.find("\n  track 0 C0 H0: entry 688, 1 sector: R1 N1\n    irregular: 1 record, "
                     "not 16\n"
                     "  track 1 C0 H1: entry " +
                     entry(1) +
                     ", 8 sectors: 0/1/1/1 0/1/5/1 "
                     "0/1/2/1 0/1/6/1 0/1/3/1 0/1/7/1 0/1/4/1 0/1/8/1\n"
                     "    irregular: 8 records, not 16\n"
                     "  track 2 C1 H0: entry " +
                     entry(2) +
                     ", 3 sectors: 1/0/1/1 x2 9/200/3/2\n"
                     "    irregular: 3 records, not 16\n"
                     "  track 4 C2 H0: entry " +
                     entry(4) +
                     ", 4 sectors: C7 H7 R3-6 N0\n"
                     "    irregular: 4 records, not 16\n"
                     "  track 5 C2 H1: entry " +
                     entry(5) +
                     ", 3 sectors: 2/1/1/1 2/0/2/1 2/1/3/1\n"
                     "    irregular: 3 records, not 16\n"
                     "  track 6 C3 H0: entry " +
                     entry(6) +
                     ", 3 sectors: 3/0/1/1 3/0/2/1 [100 "
                     "bytes] 3/0/3/1\n"
                     "    short: record 2 (C3 H0 R2 N1) holds 100 data bytes, fewer than 256\n"),
            std::string::npos)
      << out;
}

// Records that more than one track's walk meets are listed once, after
// the file's images, each saying its count; every track still says its
// count, state and note, and where its walk starts among them.
TEST(InfoTracks, SharedRecordsListedOnceWhereTheWalksStart) {
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(SharedWalksFile());
  const RunResult result = RunProgram(kInfo, {"--tracks", path}, RunOptions{dirs.work});
  EXPECT_EQ(result.status, 0);
  const std::string out = Printed(result.out);
  const std::string block_short =
      "    short: record 1 (C1 H0 R0 N0) holds 0 data bytes, fewer than 128\n";
  std::string block_from_0 = "  offset 5120:";
  for (int r = 0; r < 40; ++r)
    block_from_0 += " 1/0/" + std::to_string(r) + "/0 [0 bytes, count 100]";
  std::string block_from_40 = "  offset 5760:";
  for (int r = 40; r < 100; ++r) {
    block_from_40 += " 1/0/" + std::to_string(r) + "/0 [0 bytes, count 100]";
  }
  const std::string expected =
      "  track 0 C0 H0: entry 688, 16 sectors: R1-16 N1\n"
      "  track 1 C0 H1: entry 5120, 100 sectors: shared records from offset 5120\n" +
      block_short + "  track 2 C1 H0: entry 5120, 100 sectors: shared records from offset 5120\n" +
      block_short +
      "  track 3 C1 H1: entry 5760, 60 sectors: shared records from offset 5760\n"
      "    short: record 1 (C1 H0 R40 N0) holds 0 data bytes, fewer than 128\n"
      "  track 4 C2 H0: entry 5040, 3 sectors: shared records from offset 5040\n"
      "    short: record 1 (C2 H0 R1 N0) holds 32 data bytes, fewer than 128\n"
      "  track 5 C2 H1: entry 5056, 3 sectors: shared records from offset 5056\n"
      "    short: record 1 (C2 H0 R2 N0) holds 16 data bytes, fewer than 128\n"
      "shared records: 104, each listed once for every track whose walk meets it\n"
      "  offset 5040: 2/0/1/0 [32 bytes, count 3]\n"
      "  offset 5056: 2/0/2/0 [16 bytes, count 3] 2/0/3/0 [0 bytes, count 3] 2/0/4/0 [0 bytes, "
      "count 3]\n" +
      block_from_0 + "\n" + block_from_40 + "\n";
  const std::size_t listing = out.find("  track 0 ");
  ASSERT_NE(listing, std::string::npos) << out;
  EXPECT_EQ(out.substr(listing), expected);
  // Without the listing, no record at all.
  const RunResult plain = RunProgram(kInfo, {"--map", path}, RunOptions{dirs.work});
  EXPECT_EQ(Printed(plain.out).find("shared records"), std::string::npos);
}

// --- Files that name one block of records from many tracks -----------

// count records of no data from at on, each N 1 and saying 65,535 sectors.
void PutEmptyRecords(Bytes* file, std::size_t at, std::uint32_t count) {
  // Writes only N and the sector count, so the range must be zero beforehand: the data size then
  // stays 0 and the next record follows after 16 bytes. The count of 65,535 is the largest a
  // 16-bit field holds, which lets one walk go as far as the format allows.
  for (std::uint32_t i = 0; i < count; ++i) {
    (*file)[at + i * kRecord + 3] = 1;  // N 1
    PutLe16(file, at + i * kRecord + 4, 65535);
  }
}

// d88info in the work directory under an address-space limit of 256 MiB,
// far below what these files would take were every walk kept per track.
class InfoMemory : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test's body from running at all, so the bodies below may take the
  // limit for granted.
  void SetUp() override {
    if (!RunsOnPosix() || kSanitized) {
      GTEST_SKIP() << "an address-space limit is a POSIX matter and the sanitizers reserve more";
    }
    if (RunsUnderEmulator()) {
      GTEST_SKIP() << "under qemu-user an address-space limit bounds the emulator's own "
                      "reservation of the program's memory, not d88info";
    }
  }

  // Runs the tool with an upper bound on its address space, 256 MiB unless the caller gives a
  // smaller one. Running out shows in the result's status and streams, which the callers check.
  RunResult RunLimited(const std::vector<std::string>& args, long limit = 256L << 20) const {
    RunOptions options{dirs.work};
    options.memory_limit = limit;
    return RunProgram(kInfo, args, options);
  }

  // GoogleTest makes a new fixture object for each test, so no test sees the files of another.
  const ScratchDirs dirs;
};

// Images 0, 2, ..., 62 at offset 0, whose 164 track entries all name one
// block of 65,535 records of no data, each saying 65,535; images 1, 3, ...
// at the block's end step back to 0 with a negative disk_size. 1 MiB.
Bytes OneBlockFromEverywhere() {
  // Image 0's disk_size leads to the header behind the block, at 688 + 65535 * 16 = 1049248. With
  // that header's own 688 bytes the file is the 1049936 bytes long that the test expects.
  constexpr std::uint32_t kRecords = 65535;
  const std::uint32_t block_end = kHeader + kRecords * kRecord;
  Bytes file(block_end + kHeader, 0);
  PutLe32(&file, 0x1C, block_end);
  // Entries count from the image's start, and 688 is where the block begins, so all 164 tracks
  // start their walk at the same record.
  for (std::size_t t = 0; t < 164; ++t) PutLe32(&file, 0x20 + 4 * t, kHeader);
  PutEmptyRecords(&file, kHeader, kRecords);
  // Minus the block's end, so the scan returns to offset 0 from here. The rest of this second
  // header stays zero: it has no tracks and adds no walk of its own.
  PutLe32(&file, block_end + 0x1C,
          static_cast<std::uint32_t>(-static_cast<std::int64_t>(block_end)));
  return file;
}

// Each walk is made once, however many tracks and images name it, and its
// records listed once: under an address-space limit far below what 32
// images x 164 tracks x 65,535 records would take, every mode shows the
// file, in at most 128 bytes a byte of it.
TEST_F(InfoMemory, OneWalkKeptOnceForEveryTrackThatNamesIt) {
  const Bytes bytes = OneBlockFromEverywhere();
  const std::string path = dirs.PutImage(bytes);
  const std::vector<std::vector<std::string>> modes = {
      {"--map"}, {"--tracks"}, {"--json"}, {"--json", "--tracks"}};
  for (const std::vector<std::string>& mode : modes) {
    std::vector<std::string> args = mode;
    args.push_back(path);
    const RunResult result = RunLimited(args);
    EXPECT_EQ(result.status, 0) << mode.back();
    const std::string out = Printed(result.out);
    EXPECT_LE(out.size(), 128 * bytes.size() + (1u << 20)) << mode.back();
    if (mode[0] == "--json") {
      EXPECT_NE(out.find("{\"path\":\"" + path + "\",\"size\":1049936,\"images_read\":64,"),
                std::string::npos)
          << mode.back() << "\n"
          << out.substr(0, 400);
      continue;
    }
    EXPECT_NE(out.find("file " + path + ": 1049936 bytes, 64 images\n"), std::string::npos)
        << mode.back() << "\n"
        << out.substr(0, 400);
    EXPECT_NE(out.find("  tracks: 164 present, 0-163\n"), std::string::npos) << mode.back();
  }
}

// Past the most records it keeps of a file, d88info says so and shows no
// image it could show only in part, in little memory and time.
TEST_F(InfoMemory, FileNamingMoreRecordsThanKeptIsSaidSo) {
  const std::string path = dirs.PutImage(BuildManyStartsIntoOneBlock());
  const RunResult result = RunLimited({path});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Printed(result.out),
            "file " + path +
                ": 2141152 bytes, 64 images\n"
                "  images 0 to 63 are not shown: the tracks name more than 4194304 records in all, "
                "more than d88info keeps\n");
  EXPECT_EQ(Printed(result.err), "d88info: " + path + ": more records than d88info keeps\n");
}

// The same said of a file of one image, which is one image, not a range.
TEST_F(InfoMemory, OneImageNamingMoreRecordsThanKeptIsSaidSo) {
  // The expected size is taken from the bytes themselves, since only the wording matters here:
  // "image 0 is", where the file of 64 images gives "images 0 to 63 are".
  const Bytes bytes = BuildBeyondRecordCapDisk1();
  const std::string path = dirs.PutImage(bytes);
  const RunResult result = RunLimited({path});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(Printed(result.out),
            "file " + path + ": " + std::to_string(bytes.size()) +
                " bytes, 1 image\n"
                "  image 0 is not shown: the tracks name more than 4194304 records in all, "
                "more than d88info keeps\n");
}

// Under 16 MiB the many-starts file needs more than there is (it keeps
// the positions of some 4 million records, 16 MiB, before d88info gives
// up on it), while a small file needs a few MiB. The costly file fails
// alone: its error line, exit status 1, the file after it still shown,
// and the JSON a whole document, the failed file's object naming its
// error.
TEST_F(InfoMemory, FileNeedingMoreThanThereIsFailsAloneAndTheNextIsShown) {
  constexpr long kLimit = 16L << 20;
  const std::string costly = dirs.PutImage(BuildManyStartsIntoOneBlock(), "costly.d88");
  const std::string small = dirs.PutImage(BuildImage(IdImage(1)), "small.d88");
  const std::string error = "d88info: " + costly + ": Cannot allocate memory\n";

  const RunResult text = RunLimited({costly, small}, kLimit);
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(Printed(text.err), error);
  EXPECT_EQ(Printed(text.out), "file " + small +
                                   ": 960 bytes, 1 image\n"
                                   "image 0: offset 0, disk_size 960, media 0x00, title (none)\n"
                                   "  d88cut: disk 2 (identification byte 0x01)\n"
                                   "  tracks: 1 present, 0\n"
                                   "  irregular: 0\n");

  if (kPython.empty()) GTEST_SKIP() << "python3 was not found when configuring";
  const RunResult json = RunLimited({"--json", costly, small}, kLimit);
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(Printed(json.err), error);
  EXPECT_TRUE(JsonHolds(dirs, json.out,
                        "[f['path'] for f in d['files']] == paths"
                        " and d['files'][0]['error'] == 'Cannot allocate memory'"
                        " and d['files'][0]['size'] == 2141152"
                        " and d['files'][0]['images'] == []"
                        " and d['files'][1]['error'] is None"
                        " and d['files'][1]['images'][0]['verdict']['disk'] == 2",
                        {costly, small}));
}

// Every view of each of the costliest files for d88info in at most 64 MiB
// of address space and 128 bytes a byte of the file and 1 MiB: each record
// its tracks meet listed once. The file of 64 overlapping images has 10,496
// tracks in 940 bytes, each stated (state, note, counts) in at most 512
// bytes, which 128 bytes a byte cannot pay for.
struct CostlyRow {
  const char* name;
  Bytes (*build)();
  int status;
  std::size_t tracks_beyond_the_bound;
};

void PrintTo(const CostlyRow& row, std::ostream* os) { *os << row.name; }

class InfoCostlyTest : public InfoMemory, public ::testing::WithParamInterface<CostlyRow> {};

TEST_P(InfoCostlyTest, EveryViewInBoundedMemoryAndOutput) {
  const CostlyRow& row = GetParam();
  const Bytes bytes = row.build();
  const std::string path = dirs.PutImage(bytes);
  const std::vector<std::vector<std::string>> views = {
      {}, {"--map"}, {"--tracks"}, {"--tracks", "--map"}, {"--json"}, {"--json", "--tracks"}};
  for (const std::vector<std::string>& view : views) {
    std::vector<std::string> args = view;
    args.push_back(path);
    const RunResult result = RunLimited(args, 64L << 20);
    std::string shown = "view:";
    for (const std::string& option : view) shown += " " + option;
    EXPECT_EQ(result.status, row.status) << shown << "\n" << Printed(result.err);
    EXPECT_LE(result.out.size(),
              128 * bytes.size() + (1u << 20) + 512 * row.tracks_beyond_the_bound)
        << shown;
    EXPECT_GT(result.out.size(), 0u) << shown;
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, InfoCostlyTest,
    ::testing::Values(
        CostlyRow{"one_block_from_every_track", [] { return BuildOneBlockFromEveryTrack(1); }, 0, 0},
        CostlyRow{"one_block_from_every_image", [] { return BuildOneBlockFromEveryTrack(64); }, 0, 0},
        CostlyRow{"staggered_starts", [] { return BuildStaggeredStarts(64); }, 0, 0},
        CostlyRow{"many_starts_into_one_block", BuildManyStartsIntoOneBlock, 1, 0},
        CostlyRow{"costly_disk1_fronts", BuildCostlyDisk1Fronts, 0, 0},
        CostlyRow{"a_record_at_every_byte", BuildRecordAtEveryByte, 0, 0},
        CostlyRow{"overlapping_images", BuildOverlappingImages, 0, 64 * 164}),
    [](const ::testing::TestParamInfo<CostlyRow>& info) { return std::string(info.param.name); });
// clang-format on

// --- The command line -------------------------------------------------

const char kUsageLine[] = "Usage: d88info [OPTION]... FILE...\n";
// The system's message for a full device. These rows make sure that lost output is reported and
// turned into exit status 1, and not taken for success.
const char kFullDiskLine[] = "d88info: standard output: No space left on device\n";

// One command line and its outcome. In the rows, status 2 goes with a command line that is wrong,
// together with the usage line, and 1 with a file or an output that failed.
struct InfoCommandRow {
  const char* name;
  // In these the marker @PATH stands for a small valid image, whose real path is not known until
  // the test runs.
  std::vector<std::string> args;
  int status;
  // The start of standard output, and all of standard error.
  std::string out_start;
  // Compared in full, unlike standard output, so an empty string means that nothing may be printed
  // there.
  std::string err;
  // Where standard output goes instead of being collected, or empty:
  // /dev/full stands for a full disk, a POSIX matter.
  std::string stdout_path = {};
};

void PrintTo(const InfoCommandRow& row, std::ostream* os) { *os << row.name; }

class InfoCommandTest : public ::testing::TestWithParam<InfoCommandRow> {};

TEST_P(InfoCommandTest, ExitStatusAndStreams) {
  const InfoCommandRow& row = GetParam();
  // Asks for the device itself and not only for the platform, since not every POSIX system has
  // /dev/full.
  if (!row.stdout_path.empty() && (!RunsOnPosix() || !std::filesystem::exists(row.stdout_path))) {
    GTEST_SKIP() << "no " << row.stdout_path << " here";
  }
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildImage(IdImage(1)));
  std::vector<std::string> args;
  for (const std::string& arg : row.args) args.push_back(ReplaceAll(arg, kPathMark, path));
  RunOptions options{dirs.work};
  // With a path set, the output goes there and is not collected, so these rows leave out_start
  // empty and are judged by the status and the error line.
  options.stdout_path = row.stdout_path;
  const RunResult result = RunProgram(kInfo, args, options);
  EXPECT_EQ(result.status, row.status);
  const std::string out = Printed(result.out);
  const std::string out_start = ReplaceAll(row.out_start, kPathMark, path);
  EXPECT_EQ(out.substr(0, out_start.size()), out_start) << out;
  // An empty start would match whatever was printed, so for these rows the output is required to
  // be empty as well.
  if (row.out_start.empty()) {
    EXPECT_EQ(out, "");
  }
  EXPECT_EQ(Printed(result.err), ReplaceAll(row.err, kPathMark, path));
  EXPECT_TRUE(ListDir(dirs.work).empty()) << "d88info wrote a file";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, InfoCommandTest,
    ::testing::Values(
        InfoCommandRow{"help", {"--help", "x.d88"}, 0, kUsageLine, ""},
        InfoCommandRow{"version", {"--version"}, 0,
                       std::string("d88info (d88cut) ") + kD88cutVersion + "\n", ""},
        InfoCommandRow{"no_file", {"--tracks"}, 2, "",
                       std::string("d88info: no file given\n") + kUsageLine},
        InfoCommandRow{"unknown_option", {kPathMark, "--bogus"}, 2, "",
                       std::string("d88info: unknown option --bogus\n") + kUsageLine},
        // Shown as a path is: nothing of it moves the terminal or turns
        // the line.
        InfoCommandRow{"unknown_option_with_controls", {"--x\u202e\x1b[2J"}, 2, "",
                       std::string("d88info: unknown option --x\\xE2\\x80\\xAE\\x1B[2J\n") +
                           kUsageLine},
        InfoCommandRow{"option_after_the_file", {kPathMark, "--tracks"}, 0,
                       "file @PATH: 960 bytes, 1 image\n", ""},
        InfoCommandRow{"double_dash_ends_the_options", {"--", "--help"}, 1, "",
                       "d88info: --help: No such file or directory\n"},
        InfoCommandRow{"missing_file", {"/nonexistent/disk.d88"}, 1, "",
                       "d88info: /nonexistent/disk.d88: No such file or directory\n"},
        InfoCommandRow{"directory", {"--tracks", "/"}, 1, "", "d88info: /: Is a directory\n"},
        InfoCommandRow{"the_others_shown_after_a_failure",
                       {"/nonexistent/disk.d88", kPathMark},
                       1,
                       "file @PATH: 960 bytes, 1 image\n",
                       "d88info: /nonexistent/disk.d88: No such file or directory\n"},
        InfoCommandRow{"help_into_a_full_disk", {"--help"}, 1, "", kFullDiskLine, "/dev/full"},
        InfoCommandRow{"version_into_a_full_disk", {"--version"}, 1, "", kFullDiskLine,
                       "/dev/full"},
        InfoCommandRow{"file_into_a_full_disk", {kPathMark}, 1, "", kFullDiskLine, "/dev/full"}),
    [](const ::testing::TestParamInfo<InfoCommandRow>& info) {
      return std::string(info.param.name);
    });
// clang-format on

// The first write that fails ends d88info at once, in every view: what
// the files after it would show is not made, nor the error of the missing
// file at the end, only the line of the full disk.
TEST(InfoCommand, EndsAtTheFirstWriteThatFails) {
  if (!RunsOnPosix() || !std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildSampleSet(), "sample.d88");
  const std::vector<std::vector<std::string>> views = {
      {}, {"--map"}, {"--tracks"}, {"--tracks", "--map"}, {"--json"}, {"--json", "--tracks"}};
  for (const std::vector<std::string>& view : views) {
    std::vector<std::string> args = view;
    // More than standard output's buffer holds, then a file that is not.
    for (int i = 0; i < 10; ++i) args.push_back(path);
    args.push_back("/nonexistent/disk.d88");
    RunOptions options{dirs.work};
    options.stdout_path = "/dev/full";
    const RunResult result = RunProgram(kInfo, args, options);
    std::string shown = "view:";
    for (const std::string& option : view) shown += " " + option;
    EXPECT_EQ(result.status, 1) << shown;
    EXPECT_EQ(Printed(result.err), kFullDiskLine) << shown;
  }
}

TEST(InfoCommand, SeveralFilesEachIntroducedByItsPath) {
  // Two different disks make it visible which listing belongs to which path: byte 1 is disk 2 and
  // byte 3 is disk 4. The listings follow in the order of the arguments without a blank line, and
  // image numbers start again at 0.
  const ScratchDirs dirs;
  const std::string a = dirs.PutImage(BuildImage(IdImage(1)), "a.d88");
  const std::string b = dirs.PutImage(BuildImage(IdImage(3)), "b.d88");
  const RunResult result = RunProgram(kInfo, {a, b}, RunOptions{dirs.work});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(Printed(result.out), "file " + a +
                                     ": 960 bytes, 1 image\n"
                                     "image 0: offset 0, disk_size 960, media 0x00, title (none)\n"
                                     "  d88cut: disk 2 (identification byte 0x01)\n"
                                     "  tracks: 1 present, 0\n"
                                     "  irregular: 0\n"
                                     "file " +
                                     b +
                                     ": 960 bytes, 1 image\n"
                                     "image 0: offset 0, disk_size 960, media 0x00, title (none)\n"
                                     "  d88cut: disk 4 (identification byte 0x03)\n"
                                     "  tracks: 1 present, 0\n"
                                     "  irregular: 0\n");
}

// --- Paths, shown so that they read back byte for byte ----------------

struct InfoPathRow {
  const char* name;
  // The file's name as stored, and as the text and the error line show
  // it.
  std::string file_name;
  std::string shown;
  // A name no Windows file can have (control bytes, bytes that are not
  // UTF-8, a backslash inside a name), or one beyond ASCII, which the
  // scratch directory writes through the narrow C library: Windows takes
  // that in its ANSI code page, not as UTF-8.
  bool posix_only;
  // As the JSON has it where that differs from shown: the characters
  // that steer or hide text, escaped for a person only, as they are.
  std::string in_json = {};
};

void PrintTo(const InfoPathRow& row, std::ostream* os) { *os << row.name; }

class InfoPathTest : public ::testing::TestWithParam<InfoPathRow> {};

TEST_P(InfoPathTest, ShownInTheTextTheErrorLineAndTheJson) {
  const InfoPathRow& row = GetParam();
  if (row.posix_only && !RunsOnPosix()) GTEST_SKIP() << "a name only POSIX file systems take";
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildImage(IdImage(1)), row.file_name);
  ASSERT_FALSE(path.empty());
  const std::string shown = dirs.inputs + "/" + row.shown;
  const std::string in_json = dirs.inputs + "/" + (row.in_json.empty() ? row.shown : row.in_json);
  const RunResult text = RunProgram(kInfo, {path}, RunOptions{dirs.work});
  EXPECT_EQ(text.status, 0);
  const std::string header = "file " + shown + ": 960 bytes, 1 image\n";
  EXPECT_EQ(Printed(text.out).substr(0, header.size()), header);
  const RunResult missing = RunProgram(kInfo, {path + ".gone"}, RunOptions{dirs.work});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(Printed(missing.err), "d88info: " + shown + ".gone: No such file or directory\n");
  if (kPython.empty()) GTEST_SKIP() << "python3 was not found when configuring";
  const RunResult json = RunProgram(kInfo, {"--json", path}, RunOptions{dirs.work});
  EXPECT_EQ(json.status, 0);
  EXPECT_TRUE(JsonHolds(dirs, json.out, "d['files'][0]['path'] == paths[0]", {in_json}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, InfoPathTest,
    ::testing::Values(
        InfoPathRow{"utf8_as_it_is", "\xe3\x83\x87\xe3\x82\xa3\xe3\x82\xb9\xe3\x82\xaf \xc3\xa9.d88",
                    "\xe3\x83\x87\xe3\x82\xa3\xe3\x82\xb9\xe3\x82\xaf \xc3\xa9.d88", true},
        InfoPathRow{"byte_that_is_not_utf8", "a\xff.d88", "a\\xFF.d88", true},
        InfoPathRow{"the_escape_as_text", "a\\xFF.d88", "a\\x5CxFF.d88", true},
        InfoPathRow{"backslash_before_a_backslash_x", "a\\\\x.d88", "a\\\\x5Cx.d88", true},
        InfoPathRow{"backslashes_before_anything_else", "C:\\images\\X1.d88\\",
                    "C:\\images\\X1.d88\\", true},
        InfoPathRow{"control_bytes", "e\x1b[31m\n\x7f.d88", "e\\x1B[31m\\x0A\\x7F.d88", true},
        InfoPathRow{"c1_control_in_utf8", "a\xc2\x9b.d88", "a\\xC2\\x9B.d88", true},
        // Each byte of a character that reorders the text after it or
        // shows as nothing, so that "evil", U+202E, "gpj.d88" does not
        // read as a picture's name, nor "zw", U+200B, "sp.d88" as
        // zwsp.d88; the JSON keeps the character.
        InfoPathRow{"right_to_left_override", "evil\u202egpj.d88", "evil\\xE2\\x80\\xAEgpj.d88",
                    true, "evil\u202egpj.d88"},
        InfoPathRow{"direction_isolates", "\u2066a\u2067b\u2068c\u2069.d88",
                    "\\xE2\\x81\\xA6a\\xE2\\x81\\xA7b\\xE2\\x81\\xA8c\\xE2\\x81\\xA9.d88", true,
                    "\u2066a\u2067b\u2068c\u2069.d88"},
        InfoPathRow{"zero_width_characters_and_direction_marks",
                    "zw\u200bsp\u200c\u200d\u200e\u200f.d88",
                    "zw\\xE2\\x80\\x8Bsp\\xE2\\x80\\x8C\\xE2\\x80\\x8D"
                    "\\xE2\\x80\\x8E\\xE2\\x80\\x8F.d88",
                    true, "zw\u200bsp\u200c\u200d\u200e\u200f.d88"},
        InfoPathRow{"byte_order_mark", "\ufeffbom.d88", "\\xEF\\xBB\\xBFbom.d88", true,
                    "\ufeffbom.d88"},
        InfoPathRow{"line_and_paragraph_separators", "a\u2028b\u2029c.d88",
                    "a\\xE2\\x80\\xA8b\\xE2\\x80\\xA9c.d88", true, "a\u2028b\u2029c.d88"},
        // The rest of the class: the soft hyphen, the Arabic letter mark,
        // the Mongolian vowel separator, the word joiner, an invisible
        // operator, a deprecated format character, an interlinear
        // annotation mark; a Hangul filler and a variation selector,
        // which show as nothing; and four-byte ones, a tag and a
        // selector of the supplement.
        InfoPathRow{"format_characters_beyond_those",
                    "\u00ad\u061c\u180e\u2060\u2064\u206a\ufff9.d88",
                    "\\xC2\\xAD\\xD8\\x9C\\xE1\\xA0\\x8E\\xE2\\x81\\xA0\\xE2\\x81\\xA4"
                    "\\xE2\\x81\\xAA\\xEF\\xBF\\xB9.d88",
                    true, "\u00ad\u061c\u180e\u2060\u2064\u206a\ufff9.d88"},
        InfoPathRow{"characters_shown_as_nothing", "a\u3164b\ufe0fc\U000e0041d\U000e0100.d88",
                    "a\\xE3\\x85\\xA4b\\xEF\\xB8\\x8Fc\\xF3\\xA0\\x81\\x81"
                    "d\\xF3\\xA0\\x84\\x80.d88",
                    true, "a\u3164b\ufe0fc\U000e0041d\U000e0100.d88"},
        // As they are: the code points just before or after a run of
        // them (U+200A, U+2010, U+2027, U+202F, U+205F, U+FFFC and
        // U+E1000, past the tags), the ideographic space and an emoji.
        InfoPathRow{"neighbours_as_they_are",
                    "\u200a\u2010\u2027\u202f\u205f\u3000\ufffc\U000e1000\U0001f600.d88",
                    "\u200a\u2010\u2027\u202f\u205f\u3000\ufffc\U000e1000\U0001f600.d88", true}),
    [](const ::testing::TestParamInfo<InfoPathRow>& info) { return std::string(info.param.name); });
// clang-format on

// --- JSON, read back by Python's json module --------------------------

struct InfoJsonRow {
  const char* name;
  std::vector<Bytes> files;
  // Added after the files: an option, or a path that does not exist.
  std::vector<std::string> extra_args;
  int status;
  // A Python expression over the parsed document d and the paths given,
  // true when the document says what it must, after the statements of
  // definitions.
  std::string check;
  std::string definitions = {};
};

void PrintTo(const InfoJsonRow& row, std::ostream* os) { *os << row.name; }

class InfoJsonTest : public ::testing::TestWithParam<InfoJsonRow> {};

TEST_P(InfoJsonTest, ParsesAndHolds) {
  if (kPython.empty()) GTEST_SKIP() << "python3 was not found when configuring";
  const InfoJsonRow& row = GetParam();
  const ScratchDirs dirs;
  std::vector<std::string> args = {"--json"};
  for (std::size_t i = 0; i < row.files.size(); ++i) {
    args.push_back(dirs.PutImage(row.files[i], "file" + std::to_string(i) + ".d88"));
  }
  for (const std::string& arg : row.extra_args) args.push_back(arg);
  const RunResult result = RunProgram(kInfo, args, RunOptions{dirs.work});
  EXPECT_EQ(result.status, row.status);
  EXPECT_TRUE(
      JsonHolds(dirs, result.out, row.check, {args.begin() + 1, args.end()}, row.definitions));
}

// Of the file's one image: its tracks t, its shared records by position
// sh, and walk(i), the C H R of the records of track i followed through
// them from its first record, each the one after the last one's data.
const char kSharedDefinitions[] =
    "f = d['files'][0]\n"
    "t = f['images'][0]['tracks']\n"
    "sh = {r['position']: r for r in f.get('shared_records', [])}\n"
    "def walk(i):\n"
    "  at, met = t[i]['first_record'], []\n"
    "  for _ in range(t[i]['record_count']):\n"
    "    met.append((sh[at]['c'], sh[at]['h'], sh[at]['r']))\n"
    "    at += 16 + sh[at]['data_size']\n"
    "  return met\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, InfoJsonTest,
    ::testing::Values(
        InfoJsonRow{"two_files_in_one_document",
                    {BuildImage(IdImage(1)), BuildImage(SampleDisk(3))},
                    {},
                    0,
                    "d['d88info_version'] == 3 and [f['path'] for f in d['files']] == paths"
                    " and [f['images'][0]['verdict']['disk'] for f in d['files']] == [2, 3]"
                    " and all(f['error'] is None for f in d['files'])"},
        InfoJsonRow{"a_file_that_cannot_be_opened",
                    {BuildImage(IdImage(0))},
                    {"/nonexistent/disk.d88"},
                    1,
                    "d['files'][1]['path'] == '/nonexistent/disk.d88'"
                    " and d['files'][1]['size'] is None"
                    " and d['files'][1]['error'] == 'No such file or directory'"
                    " and d['files'][0]['size'] == 960"},
        InfoJsonRow{"damaged_disk_1_cuts_and_tracks",
                    {BuildImage(DamagedDisk1())},
                    {"--tracks"},
                    0,
                    "[(c['name'], c['outcome'], c['bytes_read']) for c in d['files'][0]['images']"
                    "[0]['cuts'] if c['outcome'] != 'whole'] == [('PROG', 'unreadable', 0),"
                    " ('MUS04', 'unreadable', 0), ('MUS06', 'part', 512)]"
                    " and len(d['files'][0]['images'][0]['cuts']) == 36"
                    " and d['files'][0]['images'][0]['cuts'][0]['sectors'] =="
                    " [[1, r] for r in range(1, 17)] + [[2, r] for r in range(1, 15)]"
                    " and [t['state'] for t in d['files'][0]['images'][0]['tracks'][9:13]] =="
                    " ['regular', 'short', 'short', 'regular']"
                    " and len(d['files'][0]['images'][0]['tracks']) == 164"
                    " and d['files'][0]['images'][0]['tracks'][11]['records'][0] =="
                    " {'c': 5, 'h': 1, 'r': 1, 'n': 1, 'sector_count': 16, 'data_size': 200,"
                    " 'data_in_file': 200}"},
        InfoJsonRow{"values_as_stored_and_as_read",
                    {BuildImage(WithEntry(WithDiskSize(IdImage(0), 0xFFFFFFFFu), 3, 7))},
                    {},
                    0,
                    "d['files'][0]['images'][0]['disk_size'] == 4294967295"
                    " and d['files'][0]['images'][0]['disk_size_signed'] == -1"
                    " and d['files'][0]['images'][0]['tracks'][3]['entry'] == 7"
                    " and d['files'][0]['images'][0]['tracks'][3]['absent_reason'] =="
                    " 'beyond disk_size'"
                    " and d['files'][0]['images'][0]['tracks'][4]['absent_reason'] == 'entry 0'"
                    " and d['files'][0]['images'][0]['verdict']['disk'] is None"
                    " and d['files'][0]['images'][0]['verdict']['identification_byte'] is None"
                    " and d['files'][0]['images'][0]['verdict']['message'] =="
                    " '\\u8a8d\\u8b58\\u3067\\u304d\\u306a\\u3044\\u30c7\\u30a3\\u30b9\\u30af"
                    "\\u3067\\u3059.'"
                    " and d['files'][0]['facts'][0]['text'].startswith("
                    "'the scan ends after image 0')"},
        InfoJsonRow{"title_decoded_and_as_hex",
                    {BuildImage(WithTitle(IdImage(0), "\"A\\\n\x82\xa0\xff"))},
                    {},
                    0,
                    "d['files'][0]['images'][0]['title'] == '\"A\\\\x5C\\\\x0A\\u3042\\\\xFF'"
                    " and d['files'][0]['images'][0]['title_hex'] == '22415c0a82a0ff'"},
        InfoJsonRow{"repeats_and_file_facts",
                    {BuildImage(WithDiskSize(IdImage(0), 0)), Bytes(10, 0)},
                    {},
                    0,
                    "len(d['files'][0]['images']) == 1"
                    " and d['files'][0]['images'][0]['repeats'] == 64"
                    " and d['files'][0]['images_read'] == 64"
                    " and d['files'][1]['images'] == []"
                    " and d['files'][1]['facts'] =="
                    " [{'key': 'no_image', 'text': 'no image: 10 bytes, fewer than 688'}]"},
        // What the second revision added: each view's words from the
        // tool's own tables and texts, so that no reader of the document
        // makes them again.
        InfoJsonRow{"revision_2_words_of_a_damaged_disk_1",
                    {BuildImage(DamagedDisk1())},
                    {},
                    0,
                    "[(s['key'], s['mark']) for s in d['vocabulary']['track_states']] =="
                    " [('regular', '#'), ('irregular', '?'), ('short', '!'), ('absent', '.'),"
                    " ('read-failed', 'E')]"
                    " and [c['mark'] for c in d['vocabulary']['cut_outcomes']] == ['+', 'X', 'X', 'X']"
                    " and d['files'][0]['images'][0]['verdict']['meaning'] =="
                    " 'disk 1 of the set recognised'"
                    " and [(c['name'], c['meaning']) for c in d['files'][0]['images'][0]['cuts']"
                    "[:2]] == [('PROG', 'the program file'), ('MUS00', 'music file 00')]"
                    " and d['files'][0]['images'][0]['cuts'][7]['reason_text'] =="
                    " 'read in part: 2 of 3 sectors; stopped at track 11 C5 H1 R1 N1: its record"
                    " holds 200 data bytes, fewer than 256'"
                    " and d['files'][0]['images'][0]['cuts'][8]['reason_text'] is None"
                    " and 'MUS06: ' + d['files'][0]['images'][0]['cuts'][7]['reason_text'] in"
                    " [l.strip() for l in d['files'][0]['images'][0]['text']]"
                    " and d['files'][0]['images'][0]['text'][0] =="
                    " 'image 0: offset 0, disk_size 348520, media 0x00, title SAMPLE DISK 1'"
                    " and d['files'][0]['images'][0]['map_cylinders'] == 40"
                    " and d['files'][0]['images'][0]['tracks'][9]['records_text'] == 'R1-16 N1'"
                    " and d['files'][0]['images'][0]['tracks'][11]['record_count'] == 16"
                    " and d['files'][0]['images'][0]['tracks'][11]['records_text'].startswith("
                    "'5/1/1/1 [200 bytes] 5/1/2/1 ')"
                    " and d['files'][0]['images'][0]['tracks'][100]['records_text'] is None"
                    " and d['files'][0]['not_d88_reason'] is None"},
        InfoJsonRow{"revision_2_what_is_no_d88_file",
                    {Repeat(Text("This is a text file, not a disk image. "), 40), Bytes(10, 0),
                     BuildImage(WithDiskSize(IdImage(0), 0)), BuildImage(SampleDisk(2))},
                    {},
                    0,
                    "d['files'][0]['not_d88_reason'] =="
                    " 'no track of its 1 image holds a record the reader can find'"
                    " and d['files'][1]['not_d88_reason'] =="
                    " '10 bytes, fewer than the 688 of an image header'"
                    " and [f['key'] for f in d['files'][1]['facts']] == ['no_image']"
                    " and d['files'][2]['not_d88_reason'] =="
                    " 'no track of its 64 images holds a record the reader can find'"
                    " and [f['key'] for f in d['files'][2]['images'][0]['facts']] =="
                    " ['image_repeated']"
                    " and d['files'][3]['not_d88_reason'] is None"
                    " and d['files'][3]['facts'] == []"
                    " and 'records_beyond_kept' in d['vocabulary']['fact_keys']"},
        InfoJsonRow{"an_archive_is_what_no_d88_file_is",
                    {StartingWith(std::string("PK\x03\x04\x14\x00", 6), 4000),
                     StartingWith(std::string("\x1F\x8B", 2), 100),
                     BuildImage(WithTitle(IdImage(0), "PK\x03\x04"))},
                    {},
                    0,
                    "d['files'][0]['not_d88_reason'] =="
                    " 'a ZIP archive: unpack it and give the D88 file inside'"
                    " and d['files'][1]['not_d88_reason'] =="
                    " 'a gzip-compressed file: unpack it and give the D88 file inside'"
                    " and d['files'][2]['not_d88_reason'] is None"
                    " and d['schema_revision'] == 4"},
        // The third: each fact one object of its key and its text, where
        // the second gave the texts and, under fact_keys, the keys.
        InfoJsonRow{"revision_3_facts_as_keys_and_texts",
                    {Appended(BuildImage(WithDiskSize(IdImage(0), 0)), 100),
                     Appended(BuildImage(IdImage(1)), 100)},
                    {},
                    0,
                    "d['d88info_version'] == 3 and d['schema_revision'] == 4"
                    " and all('fact_keys' not in f and all('fact_keys' not in i"
                    " for i in f['images']) for f in d['files'])"
                    " and d['files'][0]['images'][0]['facts'] == [{'key': 'image_repeated',"
                    " 'text': 'images 0 to 63 are this one: disk_size 0 keeps the scan at offset"
                    " 0'}]"
                    " and d['files'][1]['facts'] == [{'key': 'bytes_after_last_image',"
                    " 'text': '100 bytes after the last image, at offset 960, fewer than the 688"
                    " of an image header'}]"
                    " and all(f['key'] in d['vocabulary']['fact_keys'] for f in"
                    " d['files'][1]['facts'])"},
        // A file that ends inside a present track's first record header:
        // the track is there without a record, its records' text empty,
        // and the file after it is shown in the same whole document.
        InfoJsonRow{"file_ending_inside_a_present_tracks_first_record_header",
                    {Truncated(BuildImage(IdImage(0)), kHeader + 8), BuildImage(IdImage(1))},
                    {"--tracks"},
                    0,
                    "d['files'][0]['images'][0]['tracks'][0]['state'] == 'short'"
                    " and d['files'][0]['images'][0]['tracks'][0]['record_count'] == 0"
                    " and d['files'][0]['images'][0]['tracks'][0]['records'] == []"
                    " and d['files'][0]['images'][0]['tracks'][0]['records_text'] == ''"
                    " and d['files'][0]['images'][0]['tracks'][0]['note'] == 'the file ends"
                    " inside the header of record 1 of the track (8 of 16 bytes)'"
                    " and d['files'][1]['images'][0]['verdict']['disk'] == 2"
                    " and d['files'][1]['error'] is None"},
        // The fourth: records listed only with --tracks, each once: a
        // track says where its walk starts, how many records it meets and
        // why it stops, and the file lists the records its tracks share.
        InfoJsonRow{"revision_4_records_only_with_the_listing",
                    {SharedWalksFile(), BuildImage(IdImage(1))},
                    {},
                    0,
                    "all('shared_records' not in f and list(f)[-1] == 'error'"
                    " and all('records' not in x for i in f['images'] for x in i['tracks'])"
                    " for f in d['files'])"
                    " and [(x['first_record'], x['record_count'], x['walk_stop'],"
                    " x['records_shared'], x['records_text']) for x in t[:7]] =="
                    " [(688, 16, 'count reached', False, 'R1-16 N1'),"
                    " (5120, 100, 'count reached', True, 'shared records from offset 5120'),"
                    " (5120, 100, 'count reached', True, 'shared records from offset 5120'),"
                    " (5760, 60, 'file ends', True, 'shared records from offset 5760'),"
                    " (5040, 3, 'count reached', True, 'shared records from offset 5040'),"
                    " (5056, 3, 'count reached', True, 'shared records from offset 5056'),"
                    " (None, 0, None, False, None)]"
                    " and [x['state'] for x in t[:7]] =="
                    " ['regular', 'short', 'short', 'short', 'short', 'short', 'absent']"
                    " and t[3]['note'] == 'record 1 (C1 H0 R40 N0) holds 0 data bytes, fewer than 128'",
                    kSharedDefinitions},
        InfoJsonRow{"revision_4_shared_records_each_once",
                    {SharedWalksFile()},
                    {"--tracks"},
                    0,
                    "[r['position'] for r in f['shared_records']] =="
                    " [5040, 5056, 5088, 5104] + list(range(5120, 6720, 16))"
                    " and walk(1) == walk(2) == [(1, 0, r) for r in range(100)]"
                    " and walk(3) == [(1, 0, r) for r in range(40, 100)]"
                    " and walk(4) == [(2, 0, 1), (2, 0, 3), (2, 0, 4)]"
                    " and walk(5) == [(2, 0, 2), (2, 0, 3), (2, 0, 4)]"
                    " and all(t[i]['records'] is None for i in range(1, 6))"
                    " and [(r['c'], r['h'], r['r']) for r in t[0]['records']] =="
                    " [(0, 0, r) for r in range(1, 17)]"
                    " and all(x['records'] == [] for x in t[6:])"
                    " and list(f)[-2:] == ['shared_records', 'error'] and f['error'] is None",
                    kSharedDefinitions}),
    [](const ::testing::TestParamInfo<InfoJsonRow>& info) { return std::string(info.param.name); });
// clang-format on

// --- The track map ----------------------------------------------------

// What d88info --map prints of image from its map on; all it prints when
// there is no map.
std::string PrintedMap(const BuiltImage& image) {
  // The image goes through a file and the real program, so the map is checked as a user would see
  // it, with line ends normalised by Printed.
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildImage(image));
  const RunResult result = RunProgram(kInfo, {"--map", path}, RunOptions{dirs.work});
  EXPECT_EQ(result.status, 0);
  const std::string out = Printed(result.out);
  const std::size_t map = out.find("  map:");
  // Falling back to the whole output makes the comparison fail with everything the tool said,
  // where an empty string would hide why there was no map.
  return map == std::string::npos ? out : out.substr(map);
}

TEST(InfoMap, OneCharacterPerTrackWithTheCutRuns) {
  BuiltImage image = DamagedDisk1();
  RemoveSector(&image, 16, 12);  // MUS29 unreadable, on cylinder 8 head 0
  image.track_entries[78] = 0;   // cylinder 39 head 0 absent
  EXPECT_EQ(PrintedMap(image),
            "  map: cylinders 0-39 across, heads 0 and 1 down\n"
            "           0         1         2         3\n"
            "           0123456789012345678901234567890123456789\n"
            "    head 0 #####!##?##############################.\n"
            "      cuts  X   X++X\n"
            "    head 1 ?####!##################################\n"
            "      cuts X   +X+++\n"
            "  legend: # regular (R1-16 N1, 256 bytes each)  ? irregular  ! short data\n"
            "          . absent  E read failed  + run of a whole cut  X run of a cut not whole\n");
}

TEST(InfoMap, WidensToTheLastPresentCylinder) {
  BuiltImage image = IdImage(7);
  image.tracks[101].sectors.push_back(MakeSector(50, 1, 1, 1, Bytes(256, 0)));
  EXPECT_EQ(PrintedMap(image),
            "  map: cylinders 0-50 across, heads 0 and 1 down\n"
            "           0         1         2         3         4         5\n"
            "           012345678901234567890123456789012345678901234567890\n"
            "    head 0 ?..................................................\n"
            "    head 1 ..................................................?\n"
            "  legend: # regular (R1-16 N1, 256 bytes each)  ? irregular  ! short data\n"
            "          . absent  E read failed\n");
}

// --- The README's example is what the commands print -------------------

// The English README, and the Japanese one with what a Japanese user sees.
TEST(InfoReadme, ExampleBlockIsTheRealOutput) {
  const struct {
    const char* readme;
    std::vector<std::string> settings;
  } readmes[] = {{"README.md", {}}, {"README.ja.md", {"LANG=ja_JP.UTF-8"}}};
  for (const auto& row : readmes) {
    // Windows takes the user's interface language, not LANG.
    if (!row.settings.empty() && !RunsOnPosix()) continue;
    const std::string readme = AsText(ReadBytes(kSourceDir + "/" + row.readme));
    const std::string command =
        "../d88sample --damaged damaged.d88 && ../d88info --map damaged.d88";
    const std::string opening = "```sh\n" + command + "\n```\n\n```\n";
    const std::size_t start = readme.find(opening);
    ASSERT_NE(start, std::string::npos) << row.readme << " no longer shows: " << command;
    const std::size_t body = start + opening.size();
    const std::size_t end = readme.find("```\n", body);
    ASSERT_NE(end, std::string::npos);

    const ScratchDirs dirs;
    const RunResult sample =
        RunProgram(kSample, {"--damaged", "damaged.d88"}, RunOptions{dirs.work});
    ASSERT_EQ(sample.status, 0);
    RunOptions options{dirs.work};
    options.environment = row.settings;
    const RunResult info = RunProgram(kInfo, {"--map", "damaged.d88"}, options);
    EXPECT_EQ(info.status, 0);
    EXPECT_EQ(Printed(info.out), readme.substr(body, end - body)) << row.readme;
    EXPECT_EQ(ReadBytes(dirs.work + "/damaged.d88"), BuildImage(DamagedDisk1()));
  }
}

// --- d88info's verdicts are d88cut's ----------------------------------

// The cuts d88info calls whole are exactly the files d88cut writes.
TEST(InfoAgainstD88cut, VerdictsMatchTheFilesD88cutWrites) {
  // Two more damages beside the sample's own, one that stops a run at its first sector and one
  // that stops it later, so both kinds of failed cut are matched against d88cut.
  BuiltImage image = DamagedDisk1();
  RemoveSector(&image, 16, 12);  // MUS29 unreadable
  RemoveSector(&image, 14, 3);   // MUS17 read in part
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildImage(image));
  const RunResult info = RunProgram(kInfo, {path}, RunOptions{dirs.work});
  ASSERT_EQ(info.status, 0);
  // More than a check on d88info: d88cut writes into the same directory next, and the list at the
  // end must hold its files alone.
  EXPECT_TRUE(ListDir(dirs.work).empty()) << "d88info wrote a file";
  std::set<std::string> not_whole;
  std::istringstream lines(Printed(info.out));
  for (std::string line; std::getline(lines, line);) {
    // The first ": " ends the name even where the reason has colons of its own: "  MUS06: read in
    // part: 2 of 3 sectors" gives MUS06 and a rest that starts with "read in part".
    const std::size_t colon = line.find(": ");
    if (line.rfind("  ", 0) != 0 || colon == std::string::npos) continue;
    const std::string rest = line.substr(colon + 2);
    // Other indented lines such as "  cuts:" or "  tracks:" get this far too; only these two
    // openings mark a cut that is not whole.
    if (rest.rfind("unreadable", 0) == 0 || rest.rfind("read in part", 0) == 0) {
      not_whole.insert(line.substr(2, colon - 2));
    }
  }
  // Fixed by name, so that the comparison with d88cut cannot succeed just because the lines above
  // were not recognised and the set stayed empty.
  EXPECT_EQ(not_whole, (std::set<std::string>{"PROG", "MUS04", "MUS06", "MUS17", "MUS29"}));

  const RunResult cut = RunProgram(kTool, {path}, RunOptions{dirs.work});
  // Status 0 although five cuts fail: d88cut leaves those files out and writes the remaining 31.
  EXPECT_EQ(cut.status, 0);
  std::vector<std::string> expected;
  for (const std::string& name : AllNames()) {
    if (not_whole.count(name) == 0) expected.push_back(name);
  }
  // The names come in the order of the disk's table, while the directory listing is compared in
  // sorted order.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(ListDir(dirs.work), expected);
}

}  // namespace
