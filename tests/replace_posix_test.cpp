// How d88cut replaces a name where POSIX has the matter: a signal at any
// step of writing a file, a close that reports a failure, what a killed
// run left for the next one and what no run may take for that (another
// run's file, the input under such a name), a file system that numbers
// one file differently under each spelling of its name (as FAT through
// FUSE does, by a shim and on a real FAT volume), other views of the
// input's folder (bindfs, an overlay, a bind mount), which inputs it
// reads, and standard output that cannot take its messages or whose
// reader goes away. Built for POSIX systems only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/builder/d88_builder.h"
#include "tests/builder/damaged_disk.h"
#include "tests/builder/sample_set.h"
#include "tests/disk1_files.h"
#include "tests/disk1_fixture.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"
#include "tests/scenario.h"

namespace {

const std::string kTool = D88CUT_PATH;
const std::string kInfo = D88INFO_PATH;
const std::string kShim = D88CUT_SYSCALL_SHIM;
const Bytes kSample = BuildImage(SampleDisk(1));

// The environment that preloads the shim with these settings (a
// sanitized program would otherwise refuse a library loaded first).
std::vector<std::string> WithShim(const std::vector<std::string>& settings) {
  std::vector<std::string> environment = {"LD_PRELOAD=" + kShim,
                                          "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
  environment.insert(environment.end(), settings.begin(), settings.end());
  return environment;
}

// The file the signals are aimed at: MUS10, the twelfth written.
constexpr int kAimedFile = 12;
const char kAimedName[] = "MUS10";
const Bytes kOldMus10 = Text("an older MUS10");

// The sample's first count files in cut order as the cut writes them,
// with the aimed file's name holding what it held before unless it was
// moved into place.
Files FirstFiles(int count, bool aimed_moved) {
  const Files whole = SampleFilesAnd({});
  Files files;
  const std::vector<std::string> names = AllNames();
  for (int i = 0; i < count; ++i)
    files[names[static_cast<std::size_t>(i)]] = whole.at(names[static_cast<std::size_t>(i)]);
  files[kAimedName] = aimed_moved ? whole.at(kAimedName) : kOldMus10;
  return files;
}

struct SignalRow {
  const char* step;
  int signal_number;
  // Nothing stands under the aimed file's name before the run.
  bool new_name = false;
};

Scenario InterruptedAt(const SignalRow& row) {
  const std::string name = std::string(row.signal_number == SIGINT    ? "sigint"
                                       : row.signal_number == SIGTERM ? "sigterm"
                                                                      : "sighup") +
                           "_at_" + row.step;
  std::vector<std::string> settings = {
      "D88SHIM_SIGNAL=" + std::to_string(row.signal_number),
      std::string("D88SHIM_AT=") + row.step,
      "D88SHIM_FILE=" + std::to_string(kAimedFile),
  };
  // The file is closed before it takes its name: only a signal after the
  // rename finds it there.
  const bool moved = std::string(row.step) == "rename-after";
  Files after = FirstFiles(kAimedFile - 1, moved);
  if (row.new_name && !moved) after.erase(kAimedName);
  // The signal ends the process by its default action: the messages
  // still in its buffer go with it.
  return Scenario(ReplaceAll(name + (row.new_name ? "_of_a_new_name" : ""), "-", "_"))
      .Image(kSample)
      .Before(row.new_name ? Files{} : Files{{kAimedName, kOldMus10}})
      .Preload(kShim, settings)
      .Status(128 + row.signal_number)
      .After(after);
}

// Every step of writing a file, over a name taken and a new one.
constexpr const char* kSteps[] = {"create-before", "create",        "write",
                                  "close",         "rename-before", "rename-after"};

std::vector<Scenario> InterruptRows() {
  std::vector<SignalRow> rows;
  for (const char* step : kSteps) {
    rows.push_back({step, SIGINT});
    rows.push_back({step, SIGINT, true});
  }
  // clang-format off
  const SignalRow others[] = {
      {"create-before", SIGTERM},      {"create", SIGTERM},  {"close", SIGTERM},
      {"rename-before", SIGHUP},       {"create", SIGHUP},   {"write", SIGHUP, true},
      {"rename-after", SIGTERM, true},
  };
  // clang-format on
  rows.insert(rows.end(), std::begin(others), std::end(others));
  std::vector<Scenario> scenarios;
  for (const SignalRow& row : rows) scenarios.push_back(InterruptedAt(row));
  // Ctrl-C as the very first file, PROG, is moved into place.
  scenarios.push_back(
      Scenario("interrupted_while_writing_leaves_no_temporary_file")
          .Image(kSample)
          .Before({{"PROG", kOldProg}})
          .Preload(kShim, {"D88SHIM_SIGNAL=2", "D88SHIM_AT=rename-before", "D88SHIM_FILE=1"})
          .Status(128 + SIGINT)
          .After({{"PROG", kOldProg}}));
  return scenarios;
}

class InterruptedCutTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(InterruptedCutTest, LeavesOldOrWholeFilesAndNothingElse) { RunScenario(kTool, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Steps, InterruptedCutTest, ::testing::ValuesIn(InterruptRows()),
                         ScenarioName());

// What a SIGKILL at one step leaves: the names as they stood (each old or
// whole) and at most one temporary file, named for the tool and for the
// file it stands for; the next run removes it before it writes.
struct KillRow {
  const char* step;
  // Nothing stands under the aimed file's name before the run; otherwise
  // a first run's files stand, MUS10 with older bytes.
  bool new_name;
  // The temporary files of MUS10 left: none before it is created or once
  // it is moved, one in between.
  std::size_t temporaries;
};

void PrintTo(const KillRow& row, std::ostream* os) { *os << row.step; }

class KilledCutTest : public ::testing::TestWithParam<KillRow> {};

TEST_P(KilledCutTest, LeavesAtMostOneTemporaryFileThatTheNextRunRemoves) {
  const KillRow& row = GetParam();
  const ScratchDirs dirs;
  const std::string image = dirs.PutImage(kSample);
  ASSERT_FALSE(image.empty());
  const Files before = row.new_name ? Files{} : SampleFilesAnd({{kAimedName, kOldMus10}});
  for (const auto& [name, bytes] : before) ASSERT_TRUE(WriteBytes(dirs.work + "/" + name, bytes));
  RunOptions options;
  options.cwd = dirs.work;
  options.environment = WithShim({"D88SHIM_SIGNAL=9", std::string("D88SHIM_AT=") + row.step,
                                  "D88SHIM_FILE=" + std::to_string(kAimedFile)});
  EXPECT_EQ(RunProgram(kTool, {image}, options).status, 128 + SIGKILL);

  Files left = ReadDir(dirs.work);
  std::vector<std::string> temporaries;
  for (const auto& [name, bytes] : Files(left)) {
    if (name.rfind(".MUS10.d88cut-", 0) == 0 && name.size() == 20) {
      temporaries.push_back(name);
      left.erase(name);
    }
  }
  EXPECT_EQ(temporaries.size(), row.temporaries);
  Files expected = before;
  const Files whole = SampleFilesAnd({});
  const std::vector<std::string> names = AllNames();
  for (int i = 0; i + 1 < kAimedFile; ++i) {
    const std::string& name = names[static_cast<std::size_t>(i)];
    expected[name] = whole.at(name);
  }
  if (std::string(row.step) == "rename-after") expected[kAimedName] = whole.at(kAimedName);
  EXPECT_EQ(left, expected);

  options.environment.clear();
  const RunResult next = RunProgram(kTool, {image}, options);
  EXPECT_EQ(next.status, 0);
  EXPECT_EQ(ReadDir(dirs.work), SampleFilesAnd({}));
}

std::vector<KillRow> KillRows() {
  std::vector<KillRow> rows;
  for (const bool new_name : {false, true}) {
    for (const char* step : kSteps) {
      const std::string at = step;
      rows.push_back({step, new_name, at == "create-before" || at == "rename-after" ? 0u : 1u});
    }
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledCutTest, ::testing::ValuesIn(KillRows()),
                         [](const ::testing::TestParamInfo<KillRow>& info) {
                           return ReplaceAll(std::string(info.param.new_name ? "new_name_" : "") +
                                                 "killed_at_" + info.param.step,
                                             "-", "_");
                         });

// --- A close that fails ---------------------------------------------------

// A network file system may report a write it could not make only when
// the file is closed: such a file takes no name, whichever it is.
struct CloseRow {
  const char* name;
  const char* error;
  // Each name holds older bytes of its own before the run; otherwise
  // nothing stands under any.
  bool over_old;
};

void PrintTo(const CloseRow& row, std::ostream* os) { *os << row.name; }

Files OlderFiles() {
  Files files;
  for (const std::string& name : AllNames()) files[name] = Text("an older " + name);
  return files;
}

class FailedCloseTest : public ::testing::TestWithParam<CloseRow> {};

TEST_P(FailedCloseTest, LeavesTheOldBytesAndSaysSoOnce) {
  const CloseRow& row = GetParam();
  const std::vector<std::string> names = AllNames();
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string& name = names[k];
    SCOPED_TRACE(name);
    const Files before = row.over_old ? OlderFiles() : Files{};
    Files after = SampleFilesAnd({});
    if (row.over_old) {
      after[name] = before.at(name);
    } else {
      after.erase(name);
    }
    RunScenario(kTool, Scenario(row.name)
                           .Image(kSample)
                           .Before(before)
                           .Preload(kShim, {std::string("D88SHIM_CLOSE_FAILS=") + row.error,
                                            "D88SHIM_FILE=" + std::to_string(k + 1)})
                           .Status(1)
                           .Out(Disk1Block(AllNames()))
                           .Err(WriteFailedText(name))
                           .After(after));
  }
}

INSTANTIATE_TEST_SUITE_P(Errors, FailedCloseTest,
                         ::testing::Values(CloseRow{"eio_over_old_bytes", "EIO", true},
                                           CloseRow{"enospc_over_old_bytes", "ENOSPC", true},
                                           CloseRow{"edquot_of_new_names", "EDQUOT", false}),
                         ::testing::PrintToStringParamName());

// --- What a killed run left ----------------------------------------------

class LeftTemporariesTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(LeftTemporariesTest, GoBeforeTheCutAndNothingElseDoes) { RunScenario(kTool, GetParam()); }

const Bytes kLeft = Text("part of a file a killed run was writing");

// Names near the form of the tool's own temporary names of its own names.
const Files kNearTemporaryNames = {{".PROG.d88cut-ABCDEF", kLeft},  {".PROG.d88cut-abcde", kLeft},
                                   {".PROG.d88cut-abcdef0", kLeft}, {".PROG.d88cut-abcdeg", kLeft},
                                   {".PROG.d88cut_abcdef", kLeft},  {"PROG.d88cut-abcdef", kLeft},
                                   {".prog.d88cut-abcdef", kLeft},  {".MUS35.d88cut-000000", kLeft},
                                   {"..PROG.d88cut-abcdef", kLeft}, {".PROG.d88cut-", kLeft}};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scenarios, LeftTemporariesTest,
    ::testing::Values(
        Scenario("temporary_files_of_three_names_go")
            .Image(kSample)
            .Before({{".PROG.d88cut-0a1b2c", kLeft},
                     {".MUS05.d88cut-ffffff", kLeft},
                     {".MUS34.d88cut-123abc", kLeft},
                     {".PROGX.d88cut-abcdef", kLeft},
                     {"PROG", kOldProg}})
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd({{".PROGX.d88cut-abcdef", kLeft}})),
        // Only the exact form is taken for one.
        Scenario("names_near_the_pattern_stay")
            .Image(kSample)
            .Before(kNearTemporaryNames)
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd(kNearTemporaryNames)),
        // A run that cuts nothing writes nothing, and removes nothing.
        Scenario("a_run_without_disk_1_leaves_them")
            .Image(BuildImage(SampleDisk(2)))
            .Before({{".PROG.d88cut-0a1b2c", kLeft}})
            .Out(DiskText(2))
            .After({{".PROG.d88cut-0a1b2c", kLeft}}),
        // Where the file system keeps no locks, no run can be told to be
        // over: what may be a live run's file stays.
        Scenario("a_file_system_without_locks_keeps_them")
            .Image(kSample)
            .Before({{".PROG.d88cut-0a1b2c", kLeft}})
            .Preload(kShim, {"D88SHIM_NO_LOCKS=1"})
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd({{".PROG.d88cut-0a1b2c", kLeft}}))),
    ScenarioName());

// The input, or a file holding its bytes, under a temporary name of one of
// the cut's names is the input still: never removed, however it is given.
const char kInputAsTemporary[] = ".PROG.d88cut-abc123";

INSTANTIATE_TEST_SUITE_P(
    InputNamedLikeOne, LeftTemporariesTest,
    ::testing::Values(
        Scenario("given_bare")
            .ImageInWork(kInputAsTemporary, kSample)
            .Args({kInputAsTemporary})
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd({})),
        Scenario("given_by_its_absolute_path")
            .ImageInWork(kInputAsTemporary, kSample)
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd({})),
        Scenario("given_by_a_relative_path")
            .ImageInWork(kInputAsTemporary, kSample)
            .Args({std::string("./") + kInputAsTemporary})
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd({})),
        Scenario("given_through_a_symbolic_link")
            .ImageInWork(kInputAsTemporary, kSample)
            .SymlinkToImage("set.d88")
            .Args({"set.d88"})
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd({{"set.d88", Text("<not a regular file>")}})),
        Scenario("a_hard_link_to_the_input_elsewhere")
            .Image(kSample)
            .HardLinkToImage(".MUS05.d88cut-00ff00")
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd({{".MUS05.d88cut-00ff00", kSample}})),
        Scenario("a_copy_of_the_input_elsewhere")
            .Image(kSample)
            .Before({{".MUS34.d88cut-123abc", kSample}})
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd({{".MUS34.d88cut-123abc", kSample}})),
        // Where every spelling gives the file other numbers, the bytes
        // tell.
        Scenario("given_bare_where_each_spelling_has_its_own_numbers")
            .ImageInWork(kInputAsTemporary, kSample)
            .Args({kInputAsTemporary})
            .Preload(kShim, {"D88SHIM_INODE_PER_SPELLING=1"})
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd({}))),
    ScenarioName());
// clang-format on

// A run that holds the directory, as every run does while it writes
// there, keeps the next run from clearing it; once it lets go, the next
// run clears it.
TEST(LeftTemporaries, StayWhileAnotherRunHoldsTheDirectory) {
  const ScratchDirs dirs;
  const std::string image = dirs.PutImage(kSample);
  ASSERT_FALSE(image.empty());
  ASSERT_TRUE(WriteBytes(dirs.work + "/.PROG.d88cut-0a1b2c", kLeft));
  const int held = open(dirs.work.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_SH), 0);
  RunOptions options;
  options.cwd = dirs.work;
  const RunResult beside = RunProgram(kTool, {image}, options);
  EXPECT_EQ(beside.status, 0);
  EXPECT_EQ(ReadDir(dirs.work), SampleFilesAnd({{".PROG.d88cut-0a1b2c", kLeft}}));
  close(held);
  const RunResult alone = RunProgram(kTool, {image}, options);
  EXPECT_EQ(alone.status, 0);
  EXPECT_EQ(ReadDir(dirs.work), SampleFilesAnd({}));
}

// A directory or a symbolic link under such a name is not a file a run
// left, and neither goes; nor does the link's target.
TEST(LeftTemporaries, OnlyRegularFilesGo) {
  const ScratchDirs dirs;
  const std::string image = dirs.PutImage(kSample);
  ASSERT_FALSE(image.empty());
  const std::string target = dirs.inputs + "/target";
  ASSERT_TRUE(WriteBytes(target, kLeft));
  ASSERT_TRUE(MakeDirectory(dirs.work + "/.MUS00.d88cut-000000"));
  ASSERT_TRUE(MakeSymlink(target, dirs.work + "/.MUS01.d88cut-111111"));
  RunOptions options;
  options.cwd = dirs.work;
  EXPECT_EQ(RunProgram(kTool, {image}, options).status, 0);
  EXPECT_TRUE(IsDirectory(dirs.work + "/.MUS00.d88cut-000000"));
  struct stat info;
  EXPECT_EQ(lstat((dirs.work + "/.MUS01.d88cut-111111").c_str(), &info), 0);
  EXPECT_EQ(ReadBytes(target), kLeft);
  EXPECT_EQ(ReadDir(dirs.work).size(), 38u);
}

// --- A file system that numbers one file differently per spelling ---------

const std::vector<std::string> kPerSpelling = {"D88SHIM_INODE_PER_SPELLING=1"};

class PerSpellingCutTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(PerSpellingCutTest, NeverReplacesTheInput) { RunScenario(kTool, GetParam()); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scenarios, PerSpellingCutTest,
    ::testing::Values(
        Scenario("image_named_prog_given_by_its_bare_name")
            .ImageInWork("PROG", kSample)
            .Args({"PROG"})
            .Preload(kShim, kPerSpelling)
            .Status(1)
            .Out(Disk1Block(AllNames()))
            .Err(WriteFailedText("PROG"))
            .After(SampleFilesAnd({{"PROG", kSample}})),
        Scenario("image_named_mus05_given_by_its_absolute_path")
            .ImageInWork("MUS05", kSample)
            .Preload(kShim, kPerSpelling)
            .Status(1)
            .Out(Disk1Block(AllNames()))
            .Err(WriteFailedText("MUS05"))
            .After(SampleFilesAnd({{"MUS05", kSample}})),
        // Files of the same name but not the input are replaced as ever.
        Scenario("older_files_beside_an_image_elsewhere_are_replaced")
            .Image(kSample)
            .Before(SampleFilesAnd({{"PROG", kOldProg}, {"MUS07", kOldMus10}}))
            .Preload(kShim, kPerSpelling)
            .Out(Disk1Block(AllNames()))
            .After(SampleFilesAnd({}))),
    ScenarioName());
// clang-format on

// A file as long as the image and written at the same instant, but with
// other bytes, is not taken for it.
TEST(PerSpellingCut, SameSizeAndTimeButOtherBytesIsReplaced) {
  const ScratchDirs dirs;
  const std::string image = dirs.PutImage(kSample);
  ASSERT_FALSE(image.empty());
  Bytes other = kSample;
  other[other.size() - 1] ^= 0xFF;
  const std::string prog = dirs.work + "/PROG";
  ASSERT_TRUE(WriteBytes(prog, other));
  struct stat info;
  ASSERT_EQ(stat(image.c_str(), &info), 0);
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, prog.c_str(), times, 0), 0);
  RunOptions options;
  options.cwd = dirs.work;
  options.environment = WithShim(kPerSpelling);
  const RunResult result = RunProgram(kTool, {image}, options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadDir(dirs.work), SampleFilesAnd({}));
}

// --- A real FAT volume through FUSE --------------------------------------

bool Found(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

bool Succeeds(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A mount of a FUSE file system or the kernel's own, undone. One that will
// not unmount stays mounted: a destructor has no one to tell.
void Unmount(const std::string& dir, bool fuse) {
  const bool unmounted =
      fuse ? Succeeds("fusermount3 -u '" + dir + "'") || Succeeds("fusermount -u '" + dir + "'")
           : Succeeds("umount '" + dir + "'");
  static_cast<void>(unmounted);
}

// A FAT volume made and mounted by fusefat in a scratch directory, and
// unmounted however the test ends; mount stays empty where none can be.
struct FatVolume {
  FatVolume() : scratch(MakeTempDir()) {
    const std::string image = scratch + "/fat.img";
    const std::string dir = scratch + "/volume";
    if (access("/dev/fuse", R_OK | W_OK) != 0 || !Found("fusefat") || !Found("mkfs.vfat") ||
        !MakeDirectory(dir)) {
      return;
    }
    if (Succeeds("truncate -s 16M '" + image + "' && mkfs.vfat '" + image +
                 "' >/dev/null 2>&1 && fusefat -o rw+ '" + image + "' '" + dir + "'")) {
      mount = dir;
    }
  }
  ~FatVolume() {
    if (!mount.empty()) Unmount(mount, true);
    RemoveTree(scratch);
  }
  FatVolume(const FatVolume&) = delete;
  FatVolume& operator=(const FatVolume&) = delete;

  std::string scratch;
  std::string mount;
};

struct FatRow {
  const char* name;
  // The image's name on the volume, and how the user types it.
  const char* stored_as;
  const char* typed_as;
};

class FatVolumeTest : public ::testing::TestWithParam<FatRow> {};

void PrintTo(const FatRow& row, std::ostream* os) { *os << row.name; }

TEST_P(FatVolumeTest, ImageTypedInAnotherCaseIsNeverReplaced) {
  const FatRow& row = GetParam();
  const FatVolume fat;
  if (fat.mount.empty()) {
    GTEST_SKIP() << "no FAT volume can be mounted here (needs /dev/fuse, fusefat and mkfs.vfat)";
  }
  ASSERT_TRUE(WriteBytes(fat.mount + "/" + row.stored_as, kSample));
  RunOptions options;
  options.cwd = fat.mount;
  const RunResult result = RunProgram(kTool, {row.typed_as}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, Disk1Block(AllNames()));
  EXPECT_EQ(result.err, WriteFailedText(row.stored_as));
  EXPECT_EQ(ReadBytes(fat.mount + "/" + row.stored_as), kSample) << "the input was replaced";
  EXPECT_EQ(ReadDir(fat.mount), SampleFilesAnd({{row.stored_as, kSample}}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Spellings, FatVolumeTest,
                         ::testing::Values(FatRow{"prog_typed_lower", "PROG", "prog"},
                                           FatRow{"mus05_typed_mixed", "MUS05", "Mus05"},
                                           FatRow{"prog_typed_by_path", "PROG", "./pRoG"}),
                         ::testing::PrintToStringParamName());
// clang-format on

TEST(FatVolume, CutsEveryFileAndReplacesThemOnASecondRun) {
  const FatVolume fat;
  if (fat.mount.empty()) {
    GTEST_SKIP() << "no FAT volume can be mounted here (needs /dev/fuse, fusefat and mkfs.vfat)";
  }
  const std::string image = fat.scratch + "/sample.d88";
  ASSERT_TRUE(WriteBytes(image, kSample));
  RunOptions options;
  options.cwd = fat.mount;
  for (int run = 1; run <= 2; ++run) {
    const RunResult result = RunProgram(kTool, {image}, options);
    EXPECT_EQ(result.status, 0) << "run " << run;
    EXPECT_EQ(result.out, Disk1Block(AllNames())) << "run " << run;
    EXPECT_EQ(result.err, Bytes()) << "run " << run;
    EXPECT_EQ(ReadDir(fat.mount), SampleFilesAnd({})) << "run " << run;
  }
}

// --- Another view of the input's folder ---------------------------------

enum class ViewKind { kBindfs, kOverlay, kBindMount };

// A folder, real, and another view of it mounted in a scratch directory:
// bindfs (FUSE) or a bind mount of real, or a kernel overlay whose upper
// directory real is. Unmounted however the test ends; view stays empty
// where none can be made, and why then says what it needs.
struct FolderView {
  explicit FolderView(ViewKind view_kind) : kind(view_kind), scratch(MakeTempDir()) {
    real = scratch + "/real";
    inputs = scratch + "/inputs";
    const std::string dir = scratch + "/view";
    if (!MakeDirectory(real) || !MakeDirectory(inputs) || !MakeDirectory(dir)) {
      why = "no scratch directories";
      return;
    }
    if (kind == ViewKind::kBindfs) {
      why = "no bindfs view can be made here (needs /dev/fuse and bindfs)";
      if (access("/dev/fuse", R_OK | W_OK) == 0 && Found("bindfs") &&
          Succeeds("bindfs '" + real + "' '" + dir + "'")) {
        view = dir;
      }
    } else if (kind == ViewKind::kOverlay) {
      why = "no overlay can be mounted here (needs root and the overlay file system)";
      const std::string lower = scratch + "/lower";
      const std::string work = scratch + "/work";
      if (geteuid() == 0 && MakeDirectory(lower) && MakeDirectory(work) &&
          Succeeds("mount -t overlay overlay -o 'lowerdir=" + lower + ",upperdir=" + real +
                   ",workdir=" + work + "' '" + dir + "'")) {
        view = dir;
      }
    } else {
      why = "no bind mount can be made here (needs root)";
      if (geteuid() == 0 && Succeeds("mount --bind '" + real + "' '" + dir + "'")) view = dir;
    }
  }
  ~FolderView() {
    if (!view.empty()) Unmount(view, kind == ViewKind::kBindfs);
    RemoveTree(scratch);
  }
  FolderView(const FolderView&) = delete;
  FolderView& operator=(const FolderView&) = delete;

  ViewKind kind;
  std::string scratch;
  std::string real;
  // A folder outside the view, for an input that is not in it.
  std::string inputs;
  std::string view;
  std::string why;
};

struct ViewRow {
  const char* name;
  ViewKind kind;
  // The name in real that holds the input's bytes.
  const char* kept;
  // The input itself stands there; otherwise a copy of it does, and the
  // input is elsewhere.
  bool is_input;
};

void PrintTo(const ViewRow& row, std::ostream* os) { *os << row.name; }

class FolderViewTest : public ::testing::TestWithParam<ViewRow> {};

// The input is given by its real path, and the run is in the view.
TEST_P(FolderViewTest, NameHoldingTheInputsBytesIsNeverReplaced) {
  const ViewRow& row = GetParam();
  const FolderView folder(row.kind);
  if (folder.view.empty()) GTEST_SKIP() << folder.why;
  const std::string kept = folder.real + "/" + row.kept;
  const std::string input = row.is_input ? kept : folder.inputs + "/image.d88";
  ASSERT_TRUE(WriteBytes(kept, kSample));
  if (!row.is_input) {
    ASSERT_TRUE(WriteBytes(input, kSample));
  }
  RunOptions options;
  options.cwd = folder.view;
  const RunResult result = RunProgram(kTool, {input}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, Disk1Block(AllNames()));
  EXPECT_EQ(result.err, WriteFailedText(row.kept));
  EXPECT_EQ(ReadBytes(input), kSample) << "the input was replaced";
  EXPECT_EQ(ReadDir(folder.real), SampleFilesAnd({{row.kept, kSample}}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Views, FolderViewTest,
    ::testing::Values(ViewRow{"bindfs_input_named_prog", ViewKind::kBindfs, "PROG", true},
                      ViewRow{"bindfs_input_named_mus05", ViewKind::kBindfs, "MUS05", true},
                      ViewRow{"bindfs_copy_named_prog", ViewKind::kBindfs, "PROG", false},
                      ViewRow{"overlay_input_named_prog", ViewKind::kOverlay, "PROG", true},
                      ViewRow{"overlay_input_named_mus05", ViewKind::kOverlay, "MUS05", true},
                      ViewRow{"overlay_copy_named_prog", ViewKind::kOverlay, "PROG", false},
                      ViewRow{"bind_mount_input_named_prog", ViewKind::kBindMount, "PROG", true},
                      ViewRow{"bind_mount_input_named_mus05", ViewKind::kBindMount, "MUS05", true},
                      ViewRow{"bind_mount_copy_named_prog", ViewKind::kBindMount, "PROG", false}),
    ::testing::PrintToStringParamName());
// clang-format on

// --- What is read, and where the messages go -----------------------------

class InputKindTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(InputKindTest, ReadsFilesAndRefusesTheRest) { RunScenario(kTool, GetParam()); }

// Regular files and block devices are read (every other table reads
// files); a directory or a FIFO is refused elsewhere; character devices
// hold no image, though some can seek.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Kinds, InputKindTest,
    ::testing::Values(
        Scenario("character_device_that_seeks")
            .Args({"/dev/zero"})
            .Status(1)
            .Err(OpenFailedText())
            .WritesNothing(),
        Scenario("character_device_that_is_empty")
            .Args({"/dev/null"})
            .Status(1)
            .Err(OpenFailedText())
            .WritesNothing()),
    ScenarioName());
// clang-format on

// A reader of standard output that goes away: gone before the run
// starts, as "| true" is, or after the first byte, as "| head -c 1" is.
struct ReaderRow {
  const char* name;
  bool damaged;
  long takes;
  int status;
};

void PrintTo(const ReaderRow& row, std::ostream* os) { *os << row.name; }

class ReaderGoneTest : public ::testing::TestWithParam<ReaderRow> {};

// Every file is cut, as in a run into /dev/null; where a write found the
// reader gone, the status is 1.
TEST_P(ReaderGoneTest, CutsEveryFileAsIntoDevNull) {
  const ReaderRow& row = GetParam();
  const Bytes image = row.damaged ? BuildImage(DamagedDisk1()) : BuildSampleSet();
  const ScratchDirs null_dirs;
  const ScratchDirs piped_dirs;
  RunOptions into_null;
  into_null.cwd = null_dirs.work;
  into_null.stdout_path = "/dev/null";
  const RunResult plain = RunProgram(kTool, {null_dirs.PutImage(image)}, into_null);
  ASSERT_EQ(plain.status, 0);
  RunOptions piped;
  piped.cwd = piped_dirs.work;
  piped.stdout_reader_takes = row.takes;
  // The reader, once it has its byte, is gone before the next write.
  piped.environment = WithShim({"D88SHIM_FLUSH_AWAITS_READER=1"});
  const RunResult result = RunProgram(kTool, {piped_dirs.PutImage(image)}, piped);
  EXPECT_EQ(result.status, row.status);
  EXPECT_EQ(result.out.size(), static_cast<std::size_t>(row.takes));
  EXPECT_EQ(result.err, plain.err);
  EXPECT_EQ(ReadDir(piped_dirs.work), ReadDir(null_dirs.work));
  EXPECT_EQ(ReadDir(piped_dirs.work).size(), row.damaged ? 33u : 36u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Readers, ReaderGoneTest,
    ::testing::Values(ReaderRow{"sample_set_into_true", false, 0, 1},
                      // All the messages go in one write at the end, which
                      // the pipe takes whole before the reader has a byte:
                      // nothing was lost to the tool's knowledge.
                      ReaderRow{"sample_set_into_head_c_1", false, 1, 0},
                      ReaderRow{"damaged_disk_1_into_true", true, 0, 1},
                      // The part-read message sends the first lines before
                      // it; the later ones find the reader gone.
                      ReaderRow{"damaged_disk_1_into_head_c_1", true, 1, 1}),
    ::testing::PrintToStringParamName());
// clang-format on

// d88info writes no files: a reader that goes ends it, as it ends ls.
TEST(ReaderGone, EndsD88info) {
  const ScratchDirs dirs;
  RunOptions options;
  options.cwd = dirs.work;
  options.stdout_reader_takes = 0;
  const RunResult result = RunProgram(kInfo, {dirs.PutImage(BuildSampleSet())}, options);
  EXPECT_EQ(result.status, 128 + SIGPIPE);
}

using MessagesLostTest = Disk1InWorkTest;

// The files are cut all the same, but a run whose messages were lost is
// no success.
TEST_F(MessagesLostTest, StandardOutputThatIsFullGivesStatus1) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  RunOptions options = InWork();
  options.stdout_path = "/dev/full";
  const RunResult result = RunProgram(kTool, {image_path_}, options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, Bytes());
  EXPECT_EQ(ReadDir(work_), ExpectedFiles(SampleDisk(1)));
}

}  // namespace
