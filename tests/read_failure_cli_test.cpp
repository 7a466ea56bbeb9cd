// The built tools on an input whose reads fail over chosen byte ranges, as
// a failing stick's or disc's do, and on one that changes while it is read:
// each row once through a preloaded shim and once through a FUSE file
// system, each stream byte for byte, the files left and the status. A read
// that fails is never taken for the end of the file: d88cut says the file
// cannot be read, writes no file of a run that met the failure and says
// that run was read in part, gives no verdict on an image whose header or
// identification sector cannot be read; d88info's error says where and why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/builder/d88_builder.h"
#include "tests/builder/sample_set.h"
#include "tests/disk1_files.h"
#include "tests/expected_text.h"
#include "tests/failing_mount.h"
#include "tests/runner/process.h"
#include "tests/scenario.h"

namespace {

const std::string kTool = D88CUT_PATH;
const std::string kInfo = D88INFO_PATH;

// Where the sample set's bytes lie: four images of 80 tracks of 16 records
// of 256 bytes after their 688-byte header, back to back.
constexpr long long kHeader = 688;
constexpr long long kTrackBytes = 16 * (16 + 256);
constexpr long long kImageBytes = kHeader + 80 * kTrackBytes;

// Where record R (1 up) of track index t of image i stands, and its data.
constexpr long long RecordAt(int image, int track, int r) {
  return image * kImageBytes + kHeader + track * kTrackBytes + (r - 1) * (16 + 256);
}
constexpr long long DataOf(int image, int track, int r) { return RecordAt(image, track, r) + 16; }

const Bytes kSet = BuildD88({SampleDisk(1), SampleDisk(2), SampleDisk(3), SampleDisk(4)});
const Bytes kDisk1 = BuildImage(SampleDisk(1));

// The whole set's lines, as d88cut writes them for a file read whole.
Bytes SetLines(const std::vector<std::string>& announced) {
  return Join({Disk1Block(announced), DiskText(2), DiskText(3), DiskText(4)});
}

Bytes PartReadLines(const std::vector<std::string>& names) {
  Bytes lines;
  for (const std::string& name : names) lines = Join({lines, PartReadText(name)});
  return lines;
}

// d88info's line for the file's error.
Bytes InfoError(const std::string& error) { return Text("d88info: @IMAGE: " + error + "\n"); }

// The rows through the shim; FuseRows gives each again through FUSE.
std::vector<Scenario> CutRows() {
  return {
      // PROG's sectors: PROG is not written and said to be read in part,
      // though not one byte of its run came; every other cut is written.
      Scenario("prog_sectors_fail")
          .Image(kSet)
          .ReadsFailOver({{RecordAt(0, 1, 1), DataOf(0, 2, 14) + 256}})
          .Before({{"PROG", kOldProg}})
          .Status(1)
          .Out(SetLines(Without(AllNames(), "PROG")))
          .Err(Join({PartReadText("PROG"), ReadFailedText()}))
          .After(SampleFilesAnd({{"PROG", kOldProg}})),
      // From the third track to the end: the scan cannot read disk 2's
      // header, so the walk ends after disk 1, every cut of which met the
      // failure but PROG's first track.
      Scenario("third_track_to_the_end_fails")
          .Image(kSet)
          .ReadsFailOver({{RecordAt(0, 2, 1), static_cast<long long>(kSet.size())}})
          .Before({{"PROG", kOldProg}})
          .Status(1)
          .Out(DiskText(1))
          .Err(Join({PartReadLines(AllNames()), ReadFailedText()}))
          .After({{"PROG", kOldProg}}),
      // The identification sector of disk 1: no verdict on it, and so no
      // cut; the other disks are told.
      Scenario("identification_sector_of_disk_1_fails")
          .Image(kSet)
          .ReadsFailOver({{DataOf(0, 0, 1), DataOf(0, 0, 1) + 256}})
          .Status(1)
          .Out(Join({DiskText(2), DiskText(3), DiskText(4)}))
          .Err(ReadFailedText())
          .WritesNothing(),
      // A few bytes inside the data of one sector of MUS07's run.
      Scenario("one_music_sector_fails_in_its_data")
          .Image(kSet)
          .ReadsFailOver({{DataOf(0, 11, 4) + 8, DataOf(0, 11, 4) + 18}})
          .Status(1)
          .Out(SetLines(Without(AllNames(), "MUS07")))
          .Err(Join({PartReadText("MUS07"), ReadFailedText()}))
          .After(SampleFilesAnd({}, {"MUS07"})),
      // The same where a read that meets the failing bytes fails whole:
      // the bytes read ahead of those asked for fail with none of theirs.
      Scenario("prog_sectors_fail_whole_reads")
          .Image(kSet)
          .ReadsFailOver({{RecordAt(0, 1, 1), DataOf(0, 2, 14) + 256}})
          .ReadsFailWhole()
          .Before({{"PROG", kOldProg}})
          .Status(1)
          .Out(SetLines(Without(AllNames(), "PROG")))
          .Err(Join({PartReadText("PROG"), ReadFailedText()}))
          .After(SampleFilesAnd({{"PROG", kOldProg}})),
      // The first header: no image can be found, and none is made up.
      Scenario("first_header_fails")
          .Image(kSet)
          .ReadsFailOver({{0, kHeader}})
          .Status(1)
          .Err(ReadFailedText())
          .WritesNothing(),
      // Disk 2's header: the walk ends after disk 1.
      Scenario("disk_2_header_fails")
          .Image(kSet)
          .ReadsFailOver({{kImageBytes, kImageBytes + kHeader}})
          .Status(1)
          .Out(Disk1Block(AllNames()))
          .Err(ReadFailedText())
          .After(SampleFilesAnd({})),
      // Disk 2's header read whole by the scan, but not again when the
      // walk comes to it (the scan reads the four headers in four reads):
      // no line for disk 2, and the walk goes on.
      Scenario("disk_2_header_fails_when_read_again")
          .Image(kSet)
          .ReadsFailOver({{kImageBytes, kImageBytes + kHeader}})
          .ReadsFailFrom(5)
          .Status(1)
          .Out(Join({Disk1Block(AllNames()), DiskText(3), DiskText(4)}))
          .Err(ReadFailedText())
          .After(SampleFilesAnd({})),
      // Written meanwhile (its modification time moves after two reads):
      // said so, and the files stay as cut.
      Scenario("input_changes_while_read")
          .Image(kSet)
          .ChangesAfterReads(2)
          .Status(1)
          .Out(SetLines(AllNames()))
          .Err(ChangedText())
          .After(SampleFilesAnd({})),
  };
}

// The JSON document's vocabulary, after its files.
const char kVocabulary[] =
    "\"vocabulary\":{\"track_states\":[{\"key\":\"regular\",\"mark\":\"#\",\"legend\":"
    "\"regular (R1-16 N1, 256 bytes each)\"},{\"key\":\"irregular\",\"mark\":\"?\",\"legend\":"
    "\"irregular\"},{\"key\":\"short\",\"mark\":\"!\",\"legend\":\"short data\"},{\"key\":"
    "\"absent\",\"mark\":\".\",\"legend\":\"absent\"},{\"key\":\"read-failed\",\"mark\":\"E\","
    "\"legend\":\"read failed\"}],\"cut_outcomes\":[{\"key\":\"whole\",\"mark\":\"+\",\"legend\":"
    "\"run of a whole cut\"},{\"key\":\"part\",\"mark\":\"X\",\"legend\":\"run of a cut not "
    "whole\"},{\"key\":\"unreadable\",\"mark\":\"X\",\"legend\":\"run of a cut not whole\"},"
    "{\"key\":\"read-failed\",\"mark\":\"X\",\"legend\":\"run of a cut not whole\"}],"
    "\"fact_keys\":[\"no_image\",\"bytes_after_last_image\",\"images_beyond_limit\","
    "\"scan_out_of_range\",\"records_beyond_kept\",\"disk_size_beyond_offset_limit\","
    "\"disk_size_past_end\",\"image_repeated\",\"scan_read_failed\"]}";

// The text of the sample disk 1 up to its summary of tracks, as d88info
// shows it for a file read whole.
std::string Disk1Head() {
  return "file @IMAGE: 348848 bytes, 1 image\n"
         "image 0: offset 0, disk_size 348848, media 0x00, title SAMPLE DISK 1\n";
}

// The text of image i of the sample set read whole.
std::string SetImageText(int image) {
  const std::string disk = std::to_string(image + 1);
  return "image " + std::to_string(image) + ": offset " + std::to_string(image * kImageBytes) +
         ", disk_size 348848, media 0x00, title SAMPLE DISK " + disk + "\n  d88cut: disk " + disk +
         " (identification byte 0x0" + std::to_string(image) + ")\n  tracks: 80 present, 0-79\n" +
         (image == 0 ? "  cuts: 36 of 36 files whole\n" : "");
}

std::vector<Scenario> InfoRows() {
  const std::string eio = "Input/output error";
  return {
      // The first header: the file's error says where and why, status 1,
      // and nothing is said of what could not be read ("fewer than the 688
      // bytes of an image header" would be false).
      Scenario("json_first_header_fails")
          .Image(kSet)
          .Args({"--json", kImageArg})
          .ReadsFailOver({{0, kHeader}})
          .Status(1)
          .Out(Text("{\"d88info_version\":3,\"schema_revision\":4,\"files\":[{\"path\":\"@IMAGE\","
                    "\"size\":1395392,\"images_read\":0,\"facts\":[{\"key\":\"scan_read_failed\","
                    "\"text\":\"the scan stops at the image header at offset 0: a read of the file "
                    "failed at offset 0: " +
                    eio +
                    "\"}],\"images\":[],\"not_d88_reason\":null,\"error\":\"a read of the "
                    "file failed at offset 0: " +
                    eio + "\"}]," + kVocabulary + "}\n"))
          .Err(InfoError("a read of the file failed at offset 0: " + eio)),
      // PROG's sectors: its two tracks and its cut say that a read failed,
      // not that they are irregular or hold no record with this ID.
      Scenario("prog_sectors_fail")
          .Image(kDisk1)
          .ReadsFailOver({{RecordAt(0, 1, 1), DataOf(0, 2, 14) + 256}})
          .Status(1)
          .Out(Text(Disk1Head() +
                    "  d88cut: disk 1 (identification byte 0x00)\n"
                    "  tracks: 80 present, 0-79\n"
                    "  read failed: 1-2\n"
                    "  cuts: 35 of 36 files whole\n"
                    "  PROG: read failed: 0 of 30 sectors; stopped at track 1 C0 H1 R1 N1: the "
                    "read of record 1 of the track failed at offset 5040: " +
                    eio + "\n"))
          .Err(InfoError("a read of the file failed at offset 5040: " + eio)),
      // The identification sector's data: no verdict, as d88cut gives none.
      Scenario("identification_sector_fails")
          .Image(kDisk1)
          .Args({"--tracks", kImageArg})
          .ReadsFailOver({{DataOf(0, 0, 1) + 100, DataOf(0, 0, 1) + 101}})
          .Status(1)
          .Out(Text(Disk1Head() +
                    "  d88cut: no verdict: track 0 C0 H0 R1 N1: the read of its record's data "
                    "failed at offset 804: " +
                    eio +
                    "\n"
                    "  tracks: 80 present, 0-79\n" +
                    [] {
                      std::string lines;
                      for (int t = 0; t < 80; ++t) {
                        lines += "  track " + std::to_string(t) + " C" + std::to_string(t / 2) +
                                 " H" + std::to_string(t % 2) + ": entry " +
                                 std::to_string(kHeader + t * kTrackBytes) +
                                 ", 16 sectors: R1-16 N1\n";
                      }
                      return lines;
                    }()))
          .Err(InfoError("a read of the file failed at offset 804: " + eio)),
      // Disk 2's header read whole by the scan, not when its image is
      // gathered: the image says so, the others are shown.
      Scenario("header_fails_when_read_again")
          .Image(kSet)
          .ReadsFailOver({{kImageBytes, kImageBytes + kHeader}})
          .ReadsFailFrom(5)
          .Status(1)
          .Out(Text("file @IMAGE: 1395392 bytes, 4 images\n" + SetImageText(0) +
                    "image 1: its header cannot be read\n" + SetImageText(2) + SetImageText(3)))
          .Err(InfoError("a read of the file failed at offset 348848: " + eio)),
      // Written meanwhile: what was read is shown, and the error says the
      // file changed.
      Scenario("input_changes_while_read")
          .Image(kDisk1)
          .ChangesAfterReads(1)
          .Status(1)
          .Out(Text(Disk1Head() + "  d88cut: disk 1 (identification byte 0x00)\n"
                                  "  tracks: 80 present, 0-79\n"
                                  "  cuts: 36 of 36 files whole\n"))
          .Err(InfoError("the file changed while it was read")),
  };
}

std::vector<Scenario> FuseRows(std::vector<Scenario> rows) {
  for (Scenario& row : rows) row.ThroughFuse();
  return rows;
}

class CutReadFailureTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(CutReadFailureTest, SaysTheFileCannotBeReadAndWritesNoRunItMet) {
  RunScenario(kTool, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shim, CutReadFailureTest, ::testing::ValuesIn(CutRows()), ScenarioName());
INSTANTIATE_TEST_SUITE_P(Fuse, CutReadFailureTest, ::testing::ValuesIn(FuseRows(CutRows())),
                         ScenarioName());

class InfoReadFailureTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(InfoReadFailureTest, ErrorSaysWhereAndWhy) { RunScenario(kInfo, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Shim, InfoReadFailureTest, ::testing::ValuesIn(InfoRows()),
                         ScenarioName());
INSTANTIATE_TEST_SUITE_P(Fuse, InfoReadFailureTest, ::testing::ValuesIn(FuseRows(InfoRows())),
                         ScenarioName());

}  // namespace
