// The built d88cut run as a process: command line, open failures and the
// identification of every image, one row per scenario.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/d88_builder.h"
#include "tests/expected_text.h"
#include "tests/process.h"
#include "tests/sample_set.h"
#include "tool/d88cut.h"

namespace {

const std::string kTool = D88CUT_PATH;
// Stands for the path of the scenario's image in an argument list.
const std::string kImageArg = "@IMAGE";

// An image holding only track 0 with the given identification sector.
BuiltImage IdOnly(std::uint8_t disk_byte, std::uint8_t n = 1, std::size_t size = 256) {
  BuiltImage image;
  Bytes data(size, 0x11);
  if (size > 2) data[2] = disk_byte;
  image.tracks[0].sectors.push_back(MakeSector(0, 0, 1, n, data));
  return image;
}

BuiltImage IdFirstRecordCountZero() {
  BuiltImage image = IdOnly(0);
  image.tracks[0].sectors[0].sector_count = 0;
  return image;
}

BuiltImage IdAfterOtherSectors(std::uint8_t disk_byte) {
  BuiltImage image;
  image.tracks[0].sectors.push_back(MakeSector(0, 0, 2, 1, Bytes(256, 3)));
  image.tracks[0].sectors.push_back(MakeSector(0, 0, 1, 2, Bytes(512, 3)));
  Bytes data(256, 0);
  data[2] = disk_byte;
  image.tracks[0].sectors.push_back(MakeSector(0, 0, 1, 1, data));
  return image;
}

Bytes Repeat(const Bytes& bytes, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

struct CliCase {
  const char* name;
  std::vector<std::string> args;
  Bytes image;
  int status;
  Bytes out;
  Bytes err;
};

void PrintTo(const CliCase& scenario, std::ostream* os) { *os << scenario.name; }

class IdentifyCliTest : public ::testing::TestWithParam<CliCase> {};

TEST_P(IdentifyCliTest, PrintsExactBytesAndStatus) {
  const CliCase& scenario = GetParam();
  const ScratchDirs dirs;
  const std::string image_path = dirs.PutImage(scenario.image);
  ASSERT_FALSE(image_path.empty());
  std::vector<std::string> args;
  for (const std::string& arg : scenario.args) {
    args.push_back(arg == kImageArg ? image_path : arg);
  }

  const RunResult result = RunProgram(kTool, args, RunOptions{dirs.work});

  EXPECT_EQ(result.status, scenario.status);
  EXPECT_EQ(result.out, scenario.out);
  // The usage text names the program as it was invoked.
  Bytes err = scenario.err;
  const std::string marker = "@TOOL";
  const std::string err_text(err.begin(), err.end());
  const std::size_t at = err_text.find(marker);
  if (at != std::string::npos) {
    err = Text(err_text.substr(0, at) + kTool + err_text.substr(at + marker.size()));
  }
  EXPECT_EQ(result.err, err);
  EXPECT_TRUE(ListDir(dirs.work).empty()) << "the tool wrote into its directory";
  EXPECT_EQ(ReadBytes(image_path), scenario.image) << "the input was changed";
}

const Bytes kNone;

INSTANTIATE_TEST_SUITE_P(
    Scenarios, IdentifyCliTest,
    ::testing::Values(
        CliCase{"no_argument", {}, kNone, 1, kNone, UsageText("@TOOL")},
        CliCase{"two_arguments", {kImageArg, kImageArg}, BuildImage(IdOnly(1)), 1, kNone,
                UsageText("@TOOL")},
        CliCase{"missing_path", {"/nonexistent/disk.d88"}, kNone, 1, kNone, OpenFailedText()},
        CliCase{"empty_path", {""}, kNone, 1, kNone, OpenFailedText()},
        CliCase{"directory_path", {"/"}, kNone, 1, kNone, OpenFailedText()},
        CliCase{"empty_file", {kImageArg}, kNone, 0, kNone, kNone},
        CliCase{"shorter_than_a_header", {kImageArg}, Bytes(687, 0), 0, kNone, kNone},
        CliCase{"disks_2_1_4",
                {kImageArg},
                BuildD88({IdOnly(1), IdOnly(0), IdOnly(3)}),
                0,
                Join({DiskText(2), DiskText(1), DiskText(4)}),
                kNone},
        CliCase{"disk_3_found_after_other_ids", {kImageArg}, BuildImage(IdAfterOtherSectors(2)),
                0, DiskText(3), kNone},
        CliCase{"disk_byte_4_and_255_then_disk_2",
                {kImageArg},
                BuildD88({IdOnly(4), IdOnly(255), IdOnly(1)}),
                0,
                Join({UnrecognisedText(), UnrecognisedText(), DiskText(2)}),
                kNone},
        CliCase{"no_track_0", {kImageArg}, BuildImage(BuiltImage{}), 0, UnrecognisedText(), kNone},
        CliCase{"id_sector_with_n_2", {kImageArg}, BuildImage(IdOnly(0, 2, 512)), 0,
                UnrecognisedText(), kNone},
        CliCase{"id_sector_of_2_bytes_after_a_disk_1",
                {kImageArg},
                BuildD88({IdOnly(1), IdOnly(0, 1, 2)}),
                0,
                Join({DiskText(2), UnrecognisedText()}),
                kNone},
        CliCase{"id_sector_of_3_bytes", {kImageArg}, BuildImage(IdOnly(3, 1, 3)), 0, DiskText(4),
                kNone},
        CliCase{"first_record_count_0", {kImageArg}, BuildImage(IdFirstRecordCountZero()), 0,
                UnrecognisedText(), kNone},
        CliCase{"only_the_first_64_images", {kImageArg}, Repeat(BuildImage(IdOnly(2)), 65), 0,
                Repeat(DiskText(3), 64), kNone},
        CliCase{"sample_disks_2_to_4",
                {kImageArg},
                BuildD88({SampleDisk(2), SampleDisk(3), SampleDisk(4)}),
                0,
                Join({DiskText(2), DiskText(3), DiskText(4)}),
                kNone}),
    [](const ::testing::TestParamInfo<CliCase>& info) { return std::string(info.param.name); });

TEST(IdentifyInProcess, EmptyArgumentVectorGetsTheToolsName) {
  char* argv[] = {nullptr};
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  const int status = RunD88Cut(0, argv);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "Usage: d88cut [d88file]\n");
}

}  // namespace
