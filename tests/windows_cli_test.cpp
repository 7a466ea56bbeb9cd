// The cut through the built d88cut.exe where Windows differs from POSIX:
// a read-only file, a file another program holds open without sharing and
// a directory under a name; a hold that lets go while the tool tries
// again; a second run over the files of the first, which a plain rename
// would refuse; runs terminated while they write, and runs side by side;
// the input named like a temporary file; a path in scripts no ANSI code
// page spells. d88info's
// wildcards, which no Windows shell expands; the resources of both
// programs. Built for Windows only.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "d88cut_version.h"
#include "tests/builder/d88_builder.h"
#include "tests/builder/sample_set.h"
#include "tests/disk1_files.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"
#include "tests/runner/wide_path.h"

namespace {

const std::string kTool = D88CUT_PATH;
const std::string kInfo = D88INFO_PATH;
const std::string kSourceDir = D88CUT_SOURCE_DIR;

// Writes a file whose path may hold any script.
bool WriteBytesAnyPath(const std::string& path, const Bytes& bytes) {
  std::FILE* file = _wfopen(Widen(path).c_str(), L"wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

Bytes ReadBytesAnyPath(const std::string& path) {
  Bytes bytes;
  std::FILE* file = _wfopen(Widen(path).c_str(), L"rb");
  if (file == nullptr) return bytes;
  std::uint8_t chunk[4096];
  for (std::size_t got = 0; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  std::fclose(file);
  return bytes;
}

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()); }

// Disk 1 with every byte of the cut tracks changed, so that a file the
// second run left alone shows.
BuiltImage OtherDisk1() {
  BuiltImage image = SampleDisk(1);
  for (auto& [t, track] : image.tracks) {
    if (t == 0) continue;
    for (BuiltSector& sector : track.sectors) {
      for (std::uint8_t& byte : sector.data) byte = static_cast<std::uint8_t>(byte ^ 0xA5);
    }
  }
  return image;
}

struct WindowsCase {
  const char* name;
  // The image's directory under the inputs directory ("" for none) and
  // its file name, in UTF-8.
  std::string image_dir;
  std::string image_name;
  // A run over the same working directory before the one checked, with
  // this image; none when empty.
  Bytes first_run_image;
  Files before;
  // Names among before made read-only.
  std::vector<std::string> read_only;
  // Names that are empty directories.
  std::vector<std::string> directories;
  // A name the test holds open, sharing nothing, while the tool runs.
  std::string held;
  int status;
  Bytes out;
  Bytes err;
  // Every regular file of the working directory afterwards; directories
  // stay, empty.
  Files after;
};

void PrintTo(const WindowsCase& scenario, std::ostream* os) { *os << scenario.name; }

class WindowsCliTest : public ::testing::TestWithParam<WindowsCase> {};

TEST_P(WindowsCliTest, ReplacesOnlyWhatWindowsAllows) {
  const WindowsCase& scenario = GetParam();
  const ScratchDirs dirs;
  ASSERT_FALSE(dirs.inputs.empty());
  ASSERT_FALSE(dirs.work.empty());
  std::string image_dir = dirs.inputs;
  if (!scenario.image_dir.empty()) {
    image_dir += "\\" + scenario.image_dir;
    ASSERT_TRUE(MakeDirectory(image_dir));
  }
  const std::string image_path = image_dir + "\\" + scenario.image_name;
  const Bytes image = BuildImage(SampleDisk(1));
  ASSERT_TRUE(WriteBytesAnyPath(image_path, image));
  const std::string work = dirs.work;

  if (!scenario.first_run_image.empty()) {
    const std::string first = dirs.PutImage(scenario.first_run_image, "first.d88");
    const RunResult result = RunProgram(kTool, {first}, RunOptions{work});
    ASSERT_EQ(result.status, 0);
    ASSERT_EQ(result.out, ConsoleText(Disk1Block(AllNames())));
  }
  for (const auto& [name, bytes] : scenario.before) {
    ASSERT_TRUE(WriteBytes(work + "\\" + name, bytes)) << name;
  }
  for (const std::string& name : scenario.read_only) {
    ASSERT_TRUE(SetFileAttributesW(Widen(work + "\\" + name).c_str(), FILE_ATTRIBUTE_READONLY));
  }
  for (const std::string& name : scenario.directories) {
    ASSERT_TRUE(MakeDirectory(work + "\\" + name)) << name;
  }
  HANDLE held = INVALID_HANDLE_VALUE;
  if (!scenario.held.empty()) {
    held = CreateFileW(Widen(work + "\\" + scenario.held).c_str(), GENERIC_READ, 0, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
  }

  const RunResult result = RunProgram(kTool, {image_path}, RunOptions{work});
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);

  EXPECT_EQ(result.status, scenario.status);
  EXPECT_EQ(result.out, ConsoleText(scenario.out));
  EXPECT_EQ(result.err, ConsoleText(scenario.err));
  Files expected = scenario.after;
  for (const std::string& name : scenario.directories) {
    expected[name] = Text("<not a regular file>");
    EXPECT_TRUE(AttributesOf(work + "\\" + name) & FILE_ATTRIBUTE_DIRECTORY) << name;
    EXPECT_TRUE(ListDir(work + "\\" + name).empty()) << name << " was written into";
  }
  // Every file whole, none left alone that should be new, no temporary.
  EXPECT_EQ(ReadDir(work), expected);
  for (const std::string& name : scenario.read_only) {
    EXPECT_TRUE(AttributesOf(work + "\\" + name) & FILE_ATTRIBUTE_READONLY) << name;
  }
  EXPECT_TRUE(ReadBytesAnyPath(image_path) == image) << "the input was changed";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scenarios, WindowsCliTest,
    ::testing::Values(
        WindowsCase{"second_run_replaces_all_36_files", "", "image.d88",
                    BuildImage(OtherDisk1()), {}, {}, {}, "", 0, Disk1Block(AllNames()), {},
                    ExpectedFiles(SampleDisk(1))},
        WindowsCase{"read_only_prog_is_kept", "", "image.d88", {}, {{"PROG", kOldProg}},
                    {"PROG"}, {}, "", 1, Disk1Block(AllNames()), WriteFailedText("PROG"),
                    SampleFilesAnd({{"PROG", kOldProg}})},
        WindowsCase{"prog_held_open_without_sharing_is_kept", "", "image.d88", {},
                    {{"PROG", kOldProg}}, {}, {}, "PROG", 1, Disk1Block(AllNames()),
                    WriteFailedText("PROG"), SampleFilesAnd({{"PROG", kOldProg}})},
        WindowsCase{"directory_under_a_name", "", "image.d88", {}, {}, {}, {"MUS07"}, "", 1,
                    Disk1Block(AllNames()), WriteFailedText("MUS07"), SampleFilesWithout("MUS07")},
        // Japanese, Greek and Cyrillic: no one ANSI code page holds all three.
        WindowsCase{"path_in_several_scripts",
                    "\xe3\x83\x87\xe3\x82\xa3\xe3\x82\xb9\xe3\x82\xaf \xce\x94",
                    "\xd0\xb4\xd0\xb8\xd1\x81\xd0\xba 1.d88", {}, {}, {}, {}, "", 0,
                    Disk1Block(AllNames()), {}, ExpectedFiles(SampleDisk(1))},
        // U+1F4BE, a surrogate pair in UTF-16.
        WindowsCase{"path_beyond_the_basic_plane", "\xf0\x9f\x92\xbe", "disk \xf0\x9f\x92\xbe.d88",
                    {}, {}, {}, {}, "", 0, Disk1Block(AllNames()), {},
                    ExpectedFiles(SampleDisk(1))}),
    [](const ::testing::TestParamInfo<WindowsCase>& info) { return std::string(info.param.name); });
// clang-format on

// A virus scanner or the search indexer holds a file just written for a
// moment: PROG held open without sharing, and let go a while after the
// tool has made the new PROG beside it (and so begun to try the move),
// is replaced all the same.
TEST(WindowsReplace, HoldThatLetsGoWithinTheRetriesIsWaitedOut) {
  const ScratchDirs dirs;
  const std::string image_path = dirs.PutImage(BuildImage(SampleDisk(1)));
  ASSERT_TRUE(WriteBytes(dirs.work + "\\PROG", kOldProg));
  HANDLE held = CreateFileW(Widen(dirs.work + "\\PROG").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::atomic<bool> done{false};
  RunResult result;
  std::thread run([&] {
    result = RunProgram(kTool, {image_path}, RunOptions{dirs.work});
    done.store(true);
  });
  // The new PROG waits under its temporary name while the move is tried.
  bool seen = false;
  const std::wstring pattern = Widen(dirs.work + "\\.PROG.d88cut-*");
  for (int i = 0; i < 20000 && !seen && !done.load(); ++i) {
    WIN32_FIND_DATAW entry;
    const HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
      FindClose(find);
      seen = true;
    } else {
      Sleep(1);
    }
  }
  // Well within the second of attempts, but after several of them.
  if (seen) Sleep(150);
  CloseHandle(held);
  run.join();
  EXPECT_TRUE(seen) << "no temporary PROG was seen";
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, ConsoleText(Disk1Block(AllNames())));
  EXPECT_TRUE(result.err.empty()) << std::string(result.err.begin(), result.err.end());
  EXPECT_EQ(ReadDir(dirs.work), ExpectedFiles(SampleDisk(1)));
}

// The input under a temporary name of one of the cut's names is the input
// still: a run that clears what killed runs left keeps it.
TEST(WindowsReplace, InputNamedLikeATemporaryFileIsKept) {
  const ScratchDirs dirs;
  const Bytes image = BuildImage(SampleDisk(1));
  ASSERT_TRUE(WriteBytes(dirs.work + "\\.PROG.d88cut-abc123", image));
  const RunResult result = RunProgram(kTool, {".PROG.d88cut-abc123"}, RunOptions{dirs.work});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, ConsoleText(Disk1Block(AllNames())));
  EXPECT_EQ(ReadDir(dirs.work), SampleFilesAnd({{".PROG.d88cut-abc123", image}}));
}

// d88cut.exe started on image in cwd, its output dropped; null when it
// cannot be.
HANDLE StartCut(const std::string& image, const std::string& cwd) {
  std::wstring line = L"\"" + Widen(kTool) + L"\" \"" + Widen(image) + L"\"";
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE null =
      CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null;
  startup.hStdOutput = null;
  startup.hStdError = null;
  PROCESS_INFORMATION child;
  ZeroMemory(&child, sizeof child);
  const std::wstring program = Widen(kTool);
  const std::wstring folder = Widen(cwd);
  const bool made = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   folder.c_str(), &startup, &child) != 0;
  CloseHandle(null);
  if (!made) return nullptr;
  CloseHandle(child.hThread);
  return child.hProcess;
}

// TerminateProcess, which nothing in the process can catch, at moments
// spread over a second run's writing: the file being written is marked for
// deletion but for the instant of its move, so at most one temporary file
// is left, no name is torn, and the next run clears it.
TEST(WindowsReplace, TerminatedRunsLeaveAtMostOneTemporaryThatTheNextRunRemoves) {
  const ScratchDirs dirs;
  const std::string image = dirs.PutImage(BuildImage(SampleDisk(1)));
  const Files cut = ExpectedFiles(SampleDisk(1));
  constexpr int kKills = 40;
  int terminated = 0;
  int many = 0;
  int torn = 0;
  int not_clean = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    for (const auto& [name, bytes] : cut) {
      ASSERT_TRUE(WriteBytes(dirs.work + "\\" + name, Text("an older " + name)));
    }
    const HANDLE run = StartCut(image, dirs.work);
    ASSERT_NE(run, nullptr);
    // The moments step through the run, Wine's start of the process
    // included.
    Sleep(static_cast<DWORD>(20 + kill * 4));
    TerminateProcess(run, 99);
    WaitForSingleObject(run, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(run, &code);
    CloseHandle(run);
    terminated += code == 99 ? 1 : 0;
    int strays = 0;
    for (const auto& [name, bytes] : ReadDir(dirs.work)) {
      const auto found = cut.find(name);
      if (found == cut.end()) {
        strays += 1;
      } else if (bytes != found->second && bytes != Text("an older " + name)) {
        torn += 1;
      }
    }
    many += strays > 1 ? 1 : 0;
    const RunResult next = RunProgram(kTool, {image}, RunOptions{dirs.work});
    not_clean += next.status != 0 || ReadDir(dirs.work) != cut ? 1 : 0;
  }
  EXPECT_GT(terminated, 0) << "every run ended before it was terminated";
  EXPECT_EQ(many, 0) << "kills that left more than one temporary file";
  EXPECT_EQ(torn, 0) << "names neither old nor whole";
  EXPECT_EQ(not_clean, 0) << "next runs that did not leave the 36 names alone";
}

// Four runs at once in one folder, round after round, on two versions of
// disk 1: none takes another's file for one a killed run left, none
// fails, and every name holds one version's whole file.
TEST(WindowsReplace, RunsSideBySideNeverFail) {
  const ScratchDirs dirs;
  const std::string first = dirs.PutImage(BuildImage(SampleDisk(1)), "first.d88");
  const std::string second = dirs.PutImage(BuildImage(OtherDisk1()), "second.d88");
  const Files first_files = ExpectedFiles(SampleDisk(1));
  const Files second_files = ExpectedFiles(OtherDisk1());
  constexpr int kRunsAtOnce = 4;
  constexpr int kRounds = 25;
  int failed = 0;
  int torn = 0;
  int strays = 0;
  std::string first_failure;
  for (int round = 0; round < kRounds; ++round) {
    RunResult results[kRunsAtOnce];
    std::vector<std::thread> runs;
    for (int i = 0; i < kRunsAtOnce; ++i) {
      const std::string& image = (round + i) % 2 == 0 ? first : second;
      runs.emplace_back([&, i] { results[i] = RunProgram(kTool, {image}, RunOptions{dirs.work}); });
    }
    for (std::thread& run : runs) run.join();
    for (const RunResult& result : results) {
      if (result.status == 0 && result.err.empty()) continue;
      failed += 1;
      if (first_failure.empty()) first_failure = std::string(result.err.begin(), result.err.end());
    }
    for (const auto& [name, bytes] : ReadDir(dirs.work)) {
      const auto found = first_files.find(name);
      if (found == first_files.end()) {
        strays += 1;
      } else if (bytes != found->second && bytes != second_files.at(name)) {
        torn += 1;
      }
    }
  }
  EXPECT_EQ(failed, 0) << "the first failure: " << first_failure;
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(strays, 0);
  EXPECT_EQ(ReadDir(dirs.work).size(), first_files.size());
}

// d88info's arguments with * or ? stand for the files they match, each
// shown as the folder part of the argument and the file's name.
struct WildcardRow {
  const char* name;
  std::vector<std::string> args;
  int status;
  // Every line that introduces a file, in order; @DIR for the folder of
  // the images a.d88, b.d88 and c.txt.
  std::vector<std::string> files;
  std::string err;
};

void PrintTo(const WildcardRow& row, std::ostream* os) { *os << row.name; }

class InfoWildcardTest : public ::testing::TestWithParam<WildcardRow> {};

TEST_P(InfoWildcardTest, ShowsEveryFileMatched) {
  const WildcardRow& row = GetParam();
  const ScratchDirs dirs;
  for (const char* name : {"a.d88", "b.d88", "c.txt"}) {
    ASSERT_FALSE(dirs.PutImage(BuildImage(IdImage(1)), name).empty());
  }
  const auto with_dir = [&dirs](const std::string& text) {
    return ReplaceAll(text, "@DIR", dirs.inputs);
  };
  std::vector<std::string> args;
  for (const std::string& arg : row.args) args.push_back(with_dir(arg));
  const RunResult result = RunProgram(kInfo, args, RunOptions{dirs.work});
  EXPECT_EQ(result.status, row.status);
  std::vector<std::string> files;
  std::string line;
  for (const std::uint8_t byte : result.out) {
    if (byte == '\r') continue;
    if (byte != '\n') {
      line += static_cast<char>(byte);
      continue;
    }
    if (line.rfind("file ", 0) == 0) files.push_back(line);
    line.clear();
  }
  std::vector<std::string> expected;
  for (const std::string& file : row.files) expected.push_back(with_dir(file));
  EXPECT_EQ(files, expected);
  EXPECT_EQ(result.err, ConsoleText(ToBytes(with_dir(row.err))));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, InfoWildcardTest,
    ::testing::Values(
        WildcardRow{"star",
                    {"@DIR\\*.d88"},
                    0,
                    {"file @DIR\\a.d88: 960 bytes, 1 image", "file @DIR\\b.d88: 960 bytes, 1 image"},
                    ""},
        WildcardRow{"question_mark_after_a_file",
                    {"@DIR\\c.txt", "--tracks", "@DIR\\?.d88"},
                    0,
                    {"file @DIR\\c.txt: 960 bytes, 1 image",
                     "file @DIR\\a.d88: 960 bytes, 1 image",
                     "file @DIR\\b.d88: 960 bytes, 1 image"},
                    ""},
        WildcardRow{"no_match_is_reported_as_named",
                    {"@DIR\\z*.d88", "@DIR\\a.d88"},
                    1,
                    {"file @DIR\\a.d88: 960 bytes, 1 image"},
                    "d88info: @DIR\\z*.d88: no file matches\n"}),
    [](const ::testing::TestParamInfo<WildcardRow>& info) { return std::string(info.param.name); });
// clang-format on

// d88info shows a path as Windows writes it, in the text, the JSON and the
// error line: a backslash before an x as it is; only an unpaired
// surrogate, which no UTF-8 spells, as the \xNN of the three bytes its
// code point would take.
TEST(InfoPathsOnWindows, BackslashBeforeAnXAsItIs) {
  const ScratchDirs dirs;
  const std::string folder = dirs.inputs + "\\xiao";
  ASSERT_TRUE(MakeDirectory(folder));
  const std::string path = folder + "\\x1.d88";
  ASSERT_TRUE(WriteBytes(path, BuildImage(IdImage(1))));
  const RunResult text = RunProgram(kInfo, {path}, RunOptions{dirs.work});
  EXPECT_EQ(text.status, 0);
  const std::string out(text.out.begin(), text.out.end());
  EXPECT_EQ(out.rfind("file " + path + ": 960 bytes, 1 image\r\n", 0), 0u) << out;
  const RunResult json = RunProgram(kInfo, {"--json", path}, RunOptions{dirs.work});
  EXPECT_EQ(json.status, 0);
  const std::string document(json.out.begin(), json.out.end());
  EXPECT_NE(document.find("\"path\":\"" + ReplaceAll(path, "\\", "\\\\") + "\""), std::string::npos)
      << document;
  const RunResult missing = RunProgram(kInfo, {folder + "\\x2.d88"}, RunOptions{dirs.work});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            ConsoleText(ToBytes("d88info: " + folder + "\\x2.d88: No such file or directory\n")));
}

TEST(InfoPathsOnWindows, UnpairedSurrogateAsTheBytesOfItsCodePoint) {
  const ScratchDirs dirs;
  const RunResult result = RunProgramWithArguments(kInfo,
                                                   L" \"" + Widen(dirs.inputs) +
                                                       L"\\a\xD800"
                                                       L"b.d88\"",
                                                   RunOptions{dirs.work});
  EXPECT_EQ(result.status, 1);
  const std::string err(result.err.begin(), result.err.end());
  const std::string start = "d88info: " + dirs.inputs + "\\a\\xED\\xA0\\x80b.d88: ";
  EXPECT_EQ(err.rfind(start, 0), 0u) << err;
}

// A name with characters that turn or hide the text around them: each
// of their bytes as \xNN in the text and the error line, as on POSIX; the
// JSON keeps them.
TEST(InfoPathsOnWindows, FormatCharactersEscapedForAPersonOnly) {
  const ScratchDirs dirs;
  const std::string path = dirs.inputs + "\\evil\u202egpj\u200b.d88";
  ASSERT_TRUE(WriteBytesAnyPath(path, BuildImage(IdImage(1))));
  const std::string shown = dirs.inputs + "\\evil\\xE2\\x80\\xAEgpj\\xE2\\x80\\x8B.d88";
  const RunResult text = RunProgram(kInfo, {path}, RunOptions{dirs.work});
  EXPECT_EQ(text.status, 0);
  const std::string out(text.out.begin(), text.out.end());
  EXPECT_EQ(out.rfind("file " + shown + ": 960 bytes, 1 image\r\n", 0), 0u) << out;
  const RunResult json = RunProgram(kInfo, {"--json", path}, RunOptions{dirs.work});
  EXPECT_EQ(json.status, 0);
  const std::string document(json.out.begin(), json.out.end());
  EXPECT_NE(document.find("\"path\":\"" + ReplaceAll(path, "\\", "\\\\") + "\""), std::string::npos)
      << document;
  const RunResult missing = RunProgram(kInfo, {path + ".gone"}, RunOptions{dirs.work});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            ConsoleText(ToBytes("d88info: " + shown + ".gone: No such file or directory\n")));
}

// A file another program holds open without sharing it cannot be read:
// said in words, not as a file the user may not read.
TEST(InfoErrorsOnWindows, FileHeldOpenWithoutSharingIsInUse) {
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildImage(IdImage(1)));
  HANDLE held = CreateFileW(Widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const RunResult result = RunProgram(kInfo, {path}, RunOptions{dirs.work});
  CloseHandle(held);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, ConsoleText(ToBytes("d88info: " + path + ": in use by another program\n")));
}

// d88info's text into a pipe or a file is in the code page of the
// console's output (the OEM code page here, with no console), as cmd's
// own commands write it, so that more, type and PowerShell read it: a
// path and titles decoded from Shift_JIS (--utf8) in that code page, what
// it lacks escaped; the JSON, for programs, stays UTF-8.
TEST(InfoTextOnWindows, InTheConsolesCodePageAndTheJsonInUtf8) {
  const ScratchDirs dirs;
  const std::string folder = dirs.inputs + "\\\xe3\x83\x87\xe3\x82\xa3\xe3\x82\xb9\xe3\x82\xaf";
  ASSERT_TRUE(MakeDirectory(folder));
  const std::string path = folder + "\\titled.d88";
  ASSERT_TRUE(WriteBytesAnyPath(path, BuildShiftJisTitledSet()));
  const RunResult text = RunProgram(kInfo, {"--utf8", path}, RunOptions{dirs.work});
  EXPECT_EQ(text.status, 0);
  const std::string out(text.out.begin(), text.out.end());
  EXPECT_EQ(out.rfind("file " + TextForAPerson(path) + ": ", 0), 0u) << out;
  // Disk 1's title begins with half-width katakana, ﾃ (U+FF83).
  EXPECT_NE(out.find("title " + TextForAPerson("\xef\xbe\x83")), std::string::npos) << out;
  if (GetOEMCP() != 932) {
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](char c) { return (c & 0x80) != 0; }), 0)
        << "a character the code page lacks was not escaped: " << out;
  }
  const RunResult json = RunProgram(kInfo, {"--json", path}, RunOptions{dirs.work});
  EXPECT_EQ(json.status, 0);
  const std::string document(json.out.begin(), json.out.end());
  EXPECT_NE(document.find("\"path\":\"" + ReplaceAll(path, "\\", "\\\\") + "\""), std::string::npos)
      << document;
}

// What Explorer and the system read out of each program: the manifest,
// the version and the icon.
struct ResourceRow {
  const char* name;
  std::string path;
  std::string description;
};

void PrintTo(const ResourceRow& row, std::ostream* os) { *os << row.name; }

class ResourceTest : public ::testing::TestWithParam<ResourceRow> {};

// The bytes of one resource of module, or empty.
std::string ResourceBytes(HMODULE module, LPCWSTR type, LPCWSTR name) {
  const HRSRC found = FindResourceW(module, name, type);
  if (found == nullptr) return std::string();
  const HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::string();
  return std::string(static_cast<const char*>(bytes), SizeofResource(module, found));
}

// A string of the version resource's U.S. English, Unicode table.
std::string VersionString(const std::string& version_info, const wchar_t* key) {
  std::vector<char> copy(version_info.begin(), version_info.end());
  void* value = nullptr;
  UINT length = 0;
  const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
  if (!VerQueryValueW(copy.data(), query.c_str(), &value, &length) || length == 0) {
    return std::string();
  }
  const wchar_t* text = static_cast<const wchar_t*>(value);
  std::string narrow;
  for (UINT i = 0; i < length && text[i] != L'\0'; ++i) narrow += static_cast<char>(text[i]);
  return narrow;
}

TEST_P(ResourceTest, ManifestVersionAndIcon) {
  const ResourceRow& row = GetParam();
  const HMODULE module = LoadLibraryExW(Widen(row.path).c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr) << row.path;

  // CREATEPROCESS_MANIFEST_RESOURCE_ID: the one the loader reads.
  const std::string manifest = ResourceBytes(module, MAKEINTRESOURCEW(24), MAKEINTRESOURCEW(1));
  EXPECT_NE(manifest.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                          "WindowsSettings\">true</longPathAware>"),
            std::string::npos)
      << manifest;
  // Windows 10 and 11.
  EXPECT_NE(manifest.find("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"),
            std::string::npos)
      << manifest;
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;

  const std::string version_info = ResourceBytes(module, MAKEINTRESOURCEW(16), MAKEINTRESOURCEW(1));
  ASSERT_FALSE(version_info.empty());
  EXPECT_EQ(VersionString(version_info, L"FileVersion"), kD88cutVersion);
  EXPECT_EQ(VersionString(version_info, L"ProductVersion"), kD88cutVersion);
  EXPECT_EQ(VersionString(version_info, L"ProductName"), "d88cut");
  EXPECT_EQ(VersionString(version_info, L"FileDescription"), row.description);
  std::vector<char> copy(version_info.begin(), version_info.end());
  void* fixed = nullptr;
  UINT fixed_length = 0;
  ASSERT_TRUE(VerQueryValueW(copy.data(), L"\\", &fixed, &fixed_length));
  const auto* numbers = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  const std::string four_numbers = std::to_string(HIWORD(numbers->dwFileVersionMS)) + "." +
                                   std::to_string(LOWORD(numbers->dwFileVersionMS)) + "." +
                                   std::to_string(HIWORD(numbers->dwFileVersionLS)) + ".";
  EXPECT_EQ(four_numbers.substr(0, std::strlen(kD88cutVersion) + 1),
            std::string(kD88cutVersion) + ".")
      << four_numbers;

  // Whose they are, as the licence says: its copyright line, and the
  // holder named after the year.
  const Bytes licence = ReadBytes(kSourceDir + "/LICENSE");
  const std::string licence_text(licence.begin(), licence.end());
  const std::size_t line_start = licence_text.find("\nCopyright (c) ");
  ASSERT_NE(line_start, std::string::npos) << "LICENSE has no copyright line";
  const std::string line = licence_text.substr(
      line_start + 1, licence_text.find_first_of("\r\n", line_start + 1) - line_start - 1);
  const std::size_t year_end = line.find(' ', std::strlen("Copyright (c) "));
  EXPECT_EQ(VersionString(version_info, L"LegalCopyright"), line);
  EXPECT_EQ(VersionString(version_info, L"CompanyName"), line.substr(year_end + 1));

  // The icon group and every image it names: 16, 32, 48 and 256 pixels
  // (256 written as 0).
  const std::string group = ResourceBytes(module, MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1));
  ASSERT_GE(group.size(), 6u);
  const auto word = [&group](std::size_t at) {
    return static_cast<unsigned>(static_cast<std::uint8_t>(group[at])) |
           static_cast<unsigned>(static_cast<std::uint8_t>(group[at + 1])) << 8;
  };
  const unsigned count = word(4);
  ASSERT_EQ(group.size(), 6u + 14u * count);
  std::vector<unsigned> sizes;
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 14 * i;
    sizes.push_back(static_cast<std::uint8_t>(group[entry]));
    const unsigned id = word(entry + 12);
    EXPECT_FALSE(ResourceBytes(module, MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(id)).empty())
        << "icon image " << id;
  }
  EXPECT_EQ(sizes, (std::vector<unsigned>{16, 32, 48, 0}));
  FreeLibrary(module);
}

// The bytes of every image of a program's icon group, in its order.
std::vector<std::string> IconImages(const std::string& path) {
  const HMODULE module = LoadLibraryExW(Widen(path).c_str(), nullptr,
                                        LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (module == nullptr) return {};
  const std::string group = ResourceBytes(module, MAKEINTRESOURCEW(14), MAKEINTRESOURCEW(1));
  std::vector<std::string> images;
  for (std::size_t entry = 6; entry + 14 <= group.size(); entry += 14) {
    const unsigned id = static_cast<std::uint8_t>(group[entry + 12]) |
                        static_cast<unsigned>(static_cast<std::uint8_t>(group[entry + 13])) << 8;
    images.push_back(ResourceBytes(module, MAKEINTRESOURCEW(3), MAKEINTRESOURCEW(id)));
  }
  FreeLibrary(module);
  return images;
}

// Explorer shows the two programs side by side: their icons differ at
// every size.
TEST(Resources, TheTwoProgramsHaveIconsOfTheirOwn) {
  const std::vector<std::string> cut = IconImages(D88CUT_PATH);
  const std::vector<std::string> info = IconImages(D88INFO_PATH);
  ASSERT_EQ(cut.size(), 4u);
  ASSERT_EQ(info.size(), 4u);
  for (std::size_t i = 0; i < cut.size(); ++i) {
    EXPECT_FALSE(cut[i].empty());
    EXPECT_NE(cut[i], info[i]) << "image " << i << " is the same in both";
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, ResourceTest,
    ::testing::Values(
        ResourceRow{"d88cut", D88CUT_PATH,
                    "Cuts the program and music files out of D88 floppy-disk images"},
        ResourceRow{"d88info", D88INFO_PATH, "Shows what D88 floppy-disk image files hold"}),
    [](const ::testing::TestParamInfo<ResourceRow>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
