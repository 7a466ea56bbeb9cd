// The built d88cut run as a process: command line, open failures and the
// identification of every image, one row per scenario.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d88cut/d88cut.h"
#include "tests/builder/d88_builder.h"
#include "tests/builder/sample_set.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"
#include "tests/scenario.h"

namespace {

// Checks which disk the tool names for each image in a file, and how it answers bad arguments and
// unopenable paths. Small builders shape images around the identification record, and the table
// pairs each with expected text, which RunScenario compares after running the program at this
// path. Where the scan is the subject, rows chain several images, up to the limit of 64 read. The
// last test calls RunD88Cut in this process instead, with an argument count of zero.
const std::string kTool = D88CUT_PATH;

// The data byte would name disk 1, so the row's unrecognised result can come only from the zero
// count: the reader stops at a record that says 0, even when that record is the one sought.
BuiltImage IdFirstRecordCountZero() {
  BuiltImage image = IdImage(0);
  image.tracks[0].sectors[0].sector_count = 0;
  return image;
}

// The sought record, C0 H0 R1 N1, stands third, behind one that differs only in R and one that
// differs in N. Both decoys are filled with 3, so a lookup that ignored R or N would report disk
// 4; with disk_byte 2 the right answer is disk 3.
BuiltImage IdAfterOtherSectors(std::uint8_t disk_byte) {
  BuiltImage image;
  image.tracks[0].sectors.push_back(MakeSector(0, 0, 2, 1, Bytes(256, 3)));
  image.tracks[0].sectors.push_back(MakeSector(0, 0, 1, 2, Bytes(512, 3)));
  Bytes data(256, 0);
  // The disk number is the third data byte, counted from 0, which is why a record of 3 bytes is
  // enough and one of 2 is not.
  data[2] = disk_byte;
  image.tracks[0].sectors.push_back(MakeSector(0, 0, 1, 1, data));
  return image;
}

// Disk 2, then an image whose disk_size is minus the first image's length:
// the scan steps back to offset 0 and alternates between the two. Every
// track entry of the second lies above its negative disk_size, so none of
// its tracks is present.
Bytes StepBackPair() {
  // Its length, 960 bytes, is also the offset of the second image.
  const Bytes first = BuildImage(IdImage(1));
  Bytes second = BuildImage(IdImage(3));
  // Negated in 64 bits and then wrapped to 32: 960 is stored as 0xFFFFFC40, read back as -960, and
  // 960 - 960 leads to offset 0. The limit of 64 images ends the loop, giving 32 pairs.
  PutLe32(&second, 0x1C, static_cast<std::uint32_t>(-static_cast<std::int64_t>(first.size())));
  return Join({first, second});
}

class IdentifyCliTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(IdentifyCliTest, PrintsExactBytesAndStatus) { RunScenario(kTool, GetParam()); }

// Zero-byte input for the empty_file row; the row after it covers the other edge, 687 bytes, one
// short of a header.
const Bytes kNone;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scenarios, IdentifyCliTest,
    ::testing::Values(
        Scenario("no_argument").Args({}).Status(1).Err(UsageText(kToolArg)).WritesNothing(),
        Scenario("two_arguments")
            .Image(BuildImage(IdImage(1)))
            .Args({kImageArg, kImageArg})
            .Status(1)
            .Err(UsageText(kToolArg))
            .WritesNothing(),
        Scenario("missing_path")
            .Args({"/nonexistent/disk.d88"})
            .Status(1)
            .Err(OpenFailedText())
            .WritesNothing(),
        Scenario("empty_path").Args({""}).Status(1).Err(OpenFailedText()).WritesNothing(),
        Scenario("directory_path").Args({"/"}).Status(1).Err(OpenFailedText()).WritesNothing(),
        Scenario("fifo_path").ImageIsFifo().Status(1).Err(OpenFailedText()).WritesNothing(),
        Scenario("empty_file").Image(kNone).WritesNothing(),
        Scenario("shorter_than_a_header").Image(Bytes(687, 0)).WritesNothing(),
        Scenario("disks_2_1_4")
            .Image(BuildD88({IdImage(1), IdImage(0), IdImage(3)}))
            .Out(Join({DiskText(2), DiskText(1), DiskText(4)}))
            .WritesNothing(),
        Scenario("disk_3_found_after_other_ids")
            .Image(BuildImage(IdAfterOtherSectors(2)))
            .Out(DiskText(3))
            .WritesNothing(),
        Scenario("disk_byte_4_and_255_then_disk_2")
            .Image(BuildD88({IdImage(4), IdImage(255), IdImage(1)}))
            .Out(Join({UnrecognisedText(), UnrecognisedText(), DiskText(2)}))
            .WritesNothing(),
        Scenario("no_track_0")
            .Image(BuildImage(BuiltImage{}))
            .Out(UnrecognisedText())
            .WritesNothing(),
        Scenario("id_sector_with_n_2")
            .Image(BuildImage(IdImage(0, 2, 512)))
            .Out(UnrecognisedText())
            .WritesNothing(),
        Scenario("id_sector_of_2_bytes_after_a_disk_1")
            .Image(BuildD88({IdImage(1), IdImage(0, 1, 2)}))
            .Out(Join({DiskText(2), UnrecognisedText()}))
            .WritesNothing(),
        Scenario("id_sector_of_3_bytes")
            .Image(BuildImage(IdImage(3, 1, 3)))
            .Out(DiskText(4))
            .WritesNothing(),
        Scenario("first_record_count_0")
            .Image(BuildImage(IdFirstRecordCountZero()))
            .Out(UnrecognisedText())
            .WritesNothing(),
        Scenario("only_the_first_64_images")
            .Image(Repeat(BuildImage(IdImage(2)), 65))
            .Out(Repeat(DiskText(3), 64))
            .WritesNothing(),
        Scenario("negative_disk_size_steps_back_to_the_first_image")
            .Image(StepBackPair())
            .Out(Repeat(Join({DiskText(2), UnrecognisedText()}), 32))
            .WritesNothing(),
        Scenario("sample_disks_2_to_4")
            .Image(BuildD88({SampleDisk(2), SampleDisk(3), SampleDisk(4)}))
            .Out(Join({DiskText(2), DiskText(3), DiskText(4)}))
            .WritesNothing()),
    ScenarioName());
// clang-format on

TEST(IdentifyInProcess, EmptyArgumentVectorGetsTheToolsName) {
  // With a count of 0, argv[0] is the terminating null pointer, so the usage line cannot take the
  // program's name from it.
  char* argv[] = {nullptr};
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  const int status = RunD88Cut(0, argv);
  // Both captures are ended before the first expectation, since GoogleTest prints its failures to
  // standard output.
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "Usage: d88cut [d88file]\n");
}

}  // namespace
