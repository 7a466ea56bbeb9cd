// d88info's JSON view in process: a document without every record, as the
// browser page asks for one, and the records of one track on their own,
// read again from the file, of a track whose records are shared too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "d88info/json_view.h"
#include "d88info/json_writer.h"
#include "d88info/model.h"
#include "d88info/records.h"
#include "tests/builder/d88_builder.h"
#include "tests/builder/sample_set.h"
#include "tests/builder/shared_walks.h"
#include "tests/runner/process.h"

namespace {

InfoJsonOptions WithoutRecords() {
  InfoJsonOptions options;
  options.records = false;
  return options;
}

// Writes a sample disk image to a scratch directory, gathers it into a FileInfo and renders that
// to a string, which the tests compare as text. The helper does the whole path for one set of
// options, while the tests also render a single track's records straight from the gathered model.
// Matching is by exact spelling, so a change of key order or spacing in the JSON fails here. A
// failed gather is recorded without stopping, because GoogleTest's fatal assertions need a
// function returning void.
std::string DocumentOf(const std::string& path, const InfoJsonOptions& options) {
  FileInfo file;
  EXPECT_TRUE(GatherFileInfo(path.c_str(), &file));
  std::string out;
  JsonWriter writer = MakeJsonWriter(&out);
  AppendOneFileInfoJson(&writer, file, options);
  return out;
}

TEST(InfoJsonView, WithoutRecordsEveryTrackKeepsItsCountAndText) {
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildImage(SampleDisk(1)));
  const std::string whole = DocumentOf(path, InfoJsonOptions());
  const std::string summary = DocumentOf(path, WithoutRecords());
  EXPECT_NE(whole.find("\"records\":[{\"c\":0,\"h\":0,\"r\":1"), std::string::npos);
  EXPECT_EQ(summary.find("\"records\":"), std::string::npos);
  EXPECT_NE(summary.find("\"record_count\":16,\"records_text\":\"R1-16 N1\""), std::string::npos);
  EXPECT_LT(summary.size() * 2, whole.size()) << "the records are most of the document";

  FileInfo file;
  ASSERT_TRUE(GatherFileInfo(path.c_str(), &file));
  std::string records;
  JsonWriter writer = MakeJsonWriter(&records);
  AppendTrackRecordsJson(&writer, file, 0, 9, 0, 65535);
  EXPECT_EQ(records.rfind("[{\"c\":4,\"h\":1,\"r\":1,\"n\":1,\"sector_count\":16", 0), 0u);
  EXPECT_NE(whole.find(records), std::string::npos) << "the same records as in the document";
}

// The module's call for one track's records: the part asked for, clipped
// to the records there are, and [] for no such image, track or record,
// whatever numbers it is given.
TEST(InfoJsonView, PartOfATracksRecordsAsThePageAsksForThem) {
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildImage(SampleDisk(1)));
  FileInfo file;
  ASSERT_TRUE(GatherFileInfo(path.c_str(), &file));
  const auto records = [&file](std::int64_t position, std::int64_t track, std::int64_t first,
                               std::int64_t count) {
    std::string out;
    JsonWriter writer = MakeJsonWriter(&out);
    AppendTrackRecordsJson(&writer, file, position, track, first, count);
    return out;
  };
  std::string whole;
  JsonWriter writer = MakeJsonWriter(&whole);
  AppendTrackRecordsJson(&writer, file, 0, 9, 0, 65535);
  // Records 14 and 15 of track 9, C4 H1.
  const std::string last_two =
      "[{\"c\":4,\"h\":1,\"r\":15,\"n\":1,\"sector_count\":16,\"data_size\":256,"
      "\"data_in_file\":256},{\"c\":4,\"h\":1,\"r\":16,\"n\":1,\"sector_count\":16,"
      "\"data_size\":256,\"data_in_file\":256}]";
  struct Row {
    const char* name;
    std::int64_t position;
    std::int64_t track;
    std::int64_t first;
    std::int64_t count;
    std::string want;
  };
  // clang-format off
  const Row rows[] = {
      {"all of them", 0, 9, 0, 16, whole},
      {"the last two", 0, 9, 14, 2, last_two},
      {"more than there are", 0, 9, 14, 1000, last_two},
      {"a count past every 64-bit sum", 0, 9, 14, INT64_MAX, last_two},
      {"from past the last", 0, 9, 16, 5, "[]"},
      {"a count of 0", 0, 9, 0, 0, "[]"},
      {"a negative count", 0, 9, 0, -1, "[]"},
      {"a negative first", 0, 9, -1, 5, "[]"},
      {"an absent track", 0, 100, 0, 16, "[]"},
      {"track 164", 0, 164, 0, 16, "[]"},
      {"track -1", 0, -1, 0, 16, "[]"},
      {"an image past the last", 1, 9, 0, 16, "[]"},
      {"image -1", -1, 9, 0, 16, "[]"},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(records(row.position, row.track, row.first, row.count), row.want);
  }
}

// The page asks for a track's records a page at a time, whatever the file:
// a call gives at most one walk's records, read again from the file, the
// same for each track that names them, and as many bytes as they take.
TEST(InfoJsonView, ATracksRecordsAloneFromOneBlockOfEveryImage) {
  const ScratchDirs dirs;
  const Bytes bytes = BuildOneBlockFromEveryTrack(64);
  const std::string path = dirs.PutImage(bytes);
  FileInfo file;
  ASSERT_TRUE(GatherFileInfo(path.c_str(), &file));
  ASSERT_EQ(file.images.size(), 64u);
  ASSERT_EQ(file.shared_walks.size(), 1u);
  EXPECT_EQ(CountSharedRecords(file), 65535);
  const auto records = [&file](std::int64_t position, std::int64_t track, std::int64_t first,
                               std::int64_t count) {
    std::string out;
    JsonWriter writer = MakeJsonWriter(&out);
    AppendTrackRecordsJson(&writer, file, position, track, first, count);
    return out;
  };
  // Record i is C (i >> 8) H0 R (i & 255) N1, saying 65,535 sectors.
  const auto record = [](std::uint32_t i) {
    return "{\"c\":" + std::to_string(i >> 8) + ",\"h\":0,\"r\":" + std::to_string(i & 255) +
           ",\"n\":1,\"sector_count\":65535,\"data_size\":0,\"data_in_file\":0}";
  };
  std::string every = "[";
  for (std::uint32_t i = 0; i < 65535; ++i) every += (i == 0 ? "" : ",") + record(i);
  every += "]";
  const std::string all = records(62, 163, 0, INT64_MAX);
  EXPECT_EQ(all, every);
  EXPECT_LE(all.size(), 128 * bytes.size());
  EXPECT_EQ(records(0, 0, 0, INT64_MAX), all) << "another track's, or another image's";
  EXPECT_EQ(records(30, 7, 65533, 10), "[" + record(65533) + "," + record(65534) + "]");
  EXPECT_EQ(records(1, 7, 0, 10), "[]") << "a front's bounce has no track";
}

// Bytes rewritten in place, as another program may while d88info shows
// the file.
void Rewrite(const std::string& path, std::size_t at, std::uint8_t byte) {
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fseek(file, static_cast<long>(at), SEEK_SET), 0);
  ASSERT_EQ(std::fputc(byte, file), byte);
  ASSERT_EQ(std::fclose(file), 0);
}

// A record that reads otherwise when a view reads it again, after the
// gathering (past what the reader still holds of the file), is not shown
// as the one gathered: the file's error, its object's last key, says so.
TEST(InfoJsonView, RecordsThatReadOtherwiseASecondTimeAreSaidSo) {
  const std::string error =
      "\"error\":\"its records read otherwise a second time: the file changed, or a read of it "
      "failed\"}";
  const ScratchDirs dirs;
  {
    // R of record 3 of track 40 of a sample disk 1, a track of its own.
    const std::string path = dirs.PutImage(BuildImage(SampleDisk(1)), "own.d88");
    FileInfo file;
    ASSERT_TRUE(GatherFileInfo(path.c_str(), &file));
    Rewrite(path, 688 + (40 * 16 + 2) * (16 + 256) + 2, 99);
    std::string records;
    JsonWriter one = MakeJsonWriter(&records);
    AppendTrackRecordsJson(&one, file, 0, 40, 0, 16);
    EXPECT_EQ(records, "[]");
    std::string out;
    JsonWriter writer = MakeJsonWriter(&out);
    AppendOneFileInfoJson(&writer, file, InfoJsonOptions());
    EXPECT_NE(out.find(error), std::string::npos) << out.substr(out.size() - 300);
    CloseFileInfo(&file);
  }
  {
    // R of record 101 of the block every track names: a shared record.
    const std::string path = dirs.PutImage(BuildOneBlockFromEveryTrack(1), "shared.d88");
    FileInfo file;
    ASSERT_TRUE(GatherFileInfo(path.c_str(), &file));
    Rewrite(path, 688 + 100 * 16 + 2, 7);
    std::string out;
    JsonWriter writer = MakeJsonWriter(&out);
    AppendOneFileInfoJson(&writer, file, InfoJsonOptions());
    EXPECT_NE(out.find(error), std::string::npos) << out.substr(out.size() - 300);
    CloseFileInfo(&file);
  }
}

}  // namespace
