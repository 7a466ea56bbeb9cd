// The cut of disk 1 through the built d88cut: which files appear, with
// which bytes, what is announced and what is left alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/d88_builder.h"
#include "tests/disk1_files.h"
#include "tests/expected_text.h"
#include "tests/process.h"
#include "tests/sample_set.h"

namespace {

const std::string kTool = D88CUT_PATH;

// Disk 1 with every data byte but the identification sector's inverted.
BuiltImage InvertedDisk1() {
  BuiltImage image = SampleDisk(1);
  for (auto& [t, track] : image.tracks) {
    for (BuiltSector& sector : track.sectors) {
      if (t == 0 && sector.r == 1) continue;
      for (std::uint8_t& byte : sector.data) byte = static_cast<std::uint8_t>(~byte);
    }
  }
  return image;
}

const Bytes kOldProg = Text("an older PROG that is longer than nothing at all");

struct CutCase {
  const char* name;
  std::function<Bytes()> image;
  Files before;
  int status;
  std::function<Bytes()> out;
  Bytes err;
  std::function<Files()> after;
  long file_size_limit = -1;
};

void PrintTo(const CutCase& scenario, std::ostream* os) { *os << scenario.name; }

class CutCliTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutCliTest, WritesExactlyTheFilesExpected) {
  const CutCase& scenario = GetParam();
  const ScratchDirs dirs;
  const std::string& work = dirs.work;
  const std::string image_path = dirs.PutImage(scenario.image());
  ASSERT_FALSE(image_path.empty());
  for (const auto& [name, bytes] : scenario.before) {
    ASSERT_TRUE(WriteBytes(work + "/" + name, bytes));
  }
  RunOptions options{work};
  options.file_size_limit = scenario.file_size_limit;

  const RunResult result = RunProgram(kTool, {image_path}, options);

  EXPECT_EQ(result.status, scenario.status);
  EXPECT_EQ(result.out, scenario.out());
  EXPECT_EQ(result.err, scenario.err);
  const Files expected = scenario.after();
  const Files actual = ReadDir(work);
  EXPECT_EQ(ListDir(work).size(), expected.size()) << "a file too many or too few";
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    ASSERT_NE(found, actual.end()) << name << " is missing";
    EXPECT_EQ(found->second.size(), bytes.size()) << name;
    EXPECT_TRUE(found->second == bytes) << name << " holds other bytes";
  }
}

Files SampleFilesAnd(Files extra, const std::vector<std::string>& drop = {}) {
  Files files = ExpectedFiles(SampleDisk(1));
  for (const std::string& name : drop) files.erase(name);
  for (auto& [name, bytes] : extra) files[name] = bytes;
  return files;
}

BuiltImage Disk1Where(const std::function<void(BuiltImage*)>& damage) {
  BuiltImage image = SampleDisk(1);
  damage(&image);
  return image;
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, CutCliTest,
    ::testing::Values(
        CutCase{"whole_disk_1_replaces_longer_files",
                [] { return BuildImage(SampleDisk(1)); },
                {{"PROG", Bytes(20000, 0x55)}, {"MUS07", Bytes(9000, 0x66)}},
                0,
                [] { return Disk1Block(AllNames()); },
                {},
                [] { return SampleFilesAnd({}); }},
        CutCase{"program_track_absent",
                [] { return BuildImage(Disk1Where([](BuiltImage* i) { i->tracks.erase(1); })); },
                {{"PROG", kOldProg}},
                0,
                [] { return Disk1Block(Without(AllNames(), "PROG")); },
                {},
                [] { return SampleFilesAnd({{"PROG", kOldProg}}); }},
        CutCase{"program_first_sector_has_n_2",
                [] {
                  return BuildImage(Disk1Where([](BuiltImage* i) { SectorRef(i, 1, 1).n = 2; }));
                },
                {},
                0,
                [] { return Disk1Block(Without(AllNames(), "PROG")); },
                {},
                [] { return SampleFilesAnd({}, {"PROG"}); }},
        CutCase{"program_first_sector_holds_255_bytes",
                [] {
                  return BuildImage(
                      Disk1Where([](BuiltImage* i) { SectorRef(i, 1, 1).data.resize(255); }));
                },
                {},
                0,
                [] { return Disk1Block(Without(AllNames(), "PROG")); },
                {},
                [] { return SampleFilesAnd({}, {"PROG"}); }},
        CutCase{"row_4_missing_keeps_later_names",
                [] { return BuildImage(Disk1Where([](BuiltImage* i) { RemoveSector(i, 10, 7); })); },
                {},
                0,
                [] { return Disk1Block(Without(AllNames(), "MUS04")); },
                {},
                [] { return SampleFilesAnd({}, {"MUS04"}); }},
        CutCase{"program_read_in_part",
                [] { return BuildImage(Disk1Where([](BuiltImage* i) { RemoveSector(i, 2, 5); })); },
                {{"PROG", kOldProg}},
                0,
                [] { return Disk1Block(Without(AllNames(), "PROG")); },
                PartReadText("PROG"),
                [] { return SampleFilesAnd({{"PROG", kOldProg}}); }},
        CutCase{"music_run_with_a_short_later_sector",
                [] {
                  return BuildImage(
                      Disk1Where([](BuiltImage* i) { SectorRef(i, 11, 1).data.resize(200); }));
                },
                {},
                0,
                [] { return Disk1Block(Without(AllNames(), "MUS06")); },
                PartReadText("MUS06"),
                [] { return SampleFilesAnd({}, {"MUS06"}); }},
        CutCase{"two_disk_1_images_the_second_wins",
                [] {
                  BuiltImage second = InvertedDisk1();
                  RemoveSector(&second, 11, 14);  // MUS10 cannot be read there
                  return BuildD88({SampleDisk(1), second});
                },
                {},
                0,
                [] {
                  return Join(
                      {Disk1Block(AllNames()), Disk1Block(Without(AllNames(), "MUS10"))});
                },
                {},
                [] {
                  Files files = ExpectedFiles(InvertedDisk1());
                  files["MUS10"] = ExpectedFiles(SampleDisk(1))["MUS10"];
                  return files;
                }},
        CutCase{"disk_1_between_disks_2_and_4",
                [] { return BuildD88({SampleDisk(2), SampleDisk(1), SampleDisk(4)}); },
                {},
                0,
                [] { return Join({DiskText(2), Disk1Block(AllNames()), DiskText(4)}); },
                {},
                [] { return SampleFilesAnd({}); }},
        CutCase{"file_size_limit_fails_only_the_program_file",
                [] { return BuildImage(SampleDisk(1)); },
                {{"PROG", kOldProg}},
                1,
                [] { return Disk1Block(AllNames()); },
                WriteFailedText("PROG"),
                [] { return SampleFilesAnd({{"PROG", kOldProg}}); },
                4096}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// The cut runs of three files, spelled out sector by sector.
TEST(CutLayout, RunsGoOnToTheNextTrack) {
  const BuiltImage disk = SampleDisk(1);
  const Files files = ExpectedFiles(disk);
  std::vector<std::pair<int, int>> program;
  for (int r = 1; r <= 16; ++r) program.push_back({1, r});
  for (int r = 1; r <= 14; ++r) program.push_back({2, r});
  EXPECT_EQ(files.at("PROG"), SectorsOf(disk, program));
  EXPECT_EQ(files.at("MUS06"), SectorsOf(disk, {{10, 15}, {10, 16}, {11, 1}}));
  EXPECT_EQ(files.at("MUS17"),
            SectorsOf(disk, {{13, 15}, {13, 16}, {14, 1}, {14, 2}, {14, 3}, {14, 4}, {14, 5}}));
  EXPECT_EQ(files.at("MUS34"), SectorsOf(disk, {{17, 7}, {17, 8}, {17, 9}, {17, 10}, {17, 11},
                                                {17, 12}, {17, 13}, {17, 14}}));
  std::size_t music = 0;
  for (const auto& [name, bytes] : files) {
    if (name != "PROG") music += bytes.size();
  }
  EXPECT_EQ(music, 35840u);
}

class CutFilesystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_path_ = dirs_.PutImage(BuildImage(SampleDisk(1)));
    ASSERT_FALSE(image_path_.empty());
  }
  const ScratchDirs dirs_;
  const std::string& inputs_ = dirs_.inputs;
  const std::string& work_ = dirs_.work;
  std::string image_path_;
};

TEST_F(CutFilesystemTest, MessagesKeepTheirPlaceWhenBothStreamsAreOne) {
  BuiltImage image = SampleDisk(1);
  SectorRef(&image, 11, 1).data.resize(200);  // MUS06 read in part
  ASSERT_TRUE(WriteBytes(image_path_, BuildImage(image)));
  ASSERT_EQ(mkdir((work_ + "/MUS07").c_str(), 0755), 0);
  RunOptions options{work_};
  options.merge_output = true;
  const RunResult result = RunProgram(kTool, {image_path_}, options);
  EXPECT_EQ(result.status, 1);
  const std::string out(result.out.begin(), result.out.end());
  const Bytes part = PartReadText("MUS06");
  const Bytes failed = WriteFailedText("MUS07");
  const std::size_t mus05 = out.find("cutting ... MUS05\n");
  const std::size_t mus06 = out.find(std::string(part.begin(), part.end()));
  const std::size_t mus07 = out.find("cutting ... MUS07\n");
  const std::size_t mus07_failed = out.find(std::string(failed.begin(), failed.end()));
  const std::size_t mus08 = out.find("cutting ... MUS08\n");
  ASSERT_NE(mus05, std::string::npos);
  EXPECT_LT(mus05, mus06);
  EXPECT_LT(mus06, mus07);
  EXPECT_LT(mus07, mus07_failed);
  EXPECT_LT(mus07_failed, mus08);
  EXPECT_NE(mus08, std::string::npos);
}

TEST_F(CutFilesystemTest, DirectoryUnderANameFailsThatFileAlone) {
  ASSERT_EQ(mkdir((work_ + "/MUS07").c_str(), 0755), 0);
  const RunResult result = RunProgram(kTool, {image_path_}, RunOptions{work_});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, Disk1Block(AllNames()));
  EXPECT_EQ(result.err, WriteFailedText("MUS07"));
  struct stat info;
  ASSERT_EQ(lstat((work_ + "/MUS07").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_TRUE(ListDir(work_ + "/MUS07").empty());
  Files expected = ExpectedFiles(SampleDisk(1));
  expected.erase("MUS07");
  Files actual = ReadDir(work_);
  actual.erase("MUS07");
  EXPECT_EQ(actual, expected);  // every other file whole, no temporary left
}

TEST_F(CutFilesystemTest, FileThatCannotBeCreatedIsReportedEveryTime) {
  // Descriptors 0 to 2 and the image take the four allowed: no output
  // file can be created, whoever runs the test.
  const Files before = {{"PROG", kOldProg}};
  ASSERT_TRUE(WriteBytes(work_ + "/PROG", kOldProg));
  RunOptions options{work_};
  options.open_files_limit = 4;
  const RunResult result = RunProgram(kTool, {image_path_}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, Disk1Block(AllNames()));
  Bytes err;
  for (const std::string& name : AllNames()) err = Join({err, WriteFailedText(name)});
  EXPECT_EQ(result.err, err);
  EXPECT_EQ(ReadDir(work_), before);
}

TEST_F(CutFilesystemTest, SymlinkIsReplacedAndModeFollowsTheUmask) {
  const std::string target = inputs_ + "/target";
  ASSERT_TRUE(WriteBytes(target, kOldProg));
  ASSERT_EQ(symlink(target.c_str(), (work_ + "/MUS00").c_str()), 0);
  const mode_t old_mask = umask(027);
  const RunResult result = RunProgram(kTool, {image_path_}, RunOptions{work_});
  umask(old_mask);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadBytes(target), kOldProg);
  struct stat info;
  ASSERT_EQ(lstat((work_ + "/MUS00").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(ReadDir(work_), ExpectedFiles(SampleDisk(1)));
}

}  // namespace
