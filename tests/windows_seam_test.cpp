// The Windows seam itself, called in this process, for what a program run
// by the tests cannot show: the identity of a file by FILE_ID_INFO and raw
// devices refused; which files a killed run left are removed, and which a
// live run holds; whether the program was started alone on a console of
// its own (as from Explorer), the text it puts on a console, which no test
// can capture; wildcards (the folder of a dropped file is in
// dropped_folder_test.cpp). Built for Windows only. The tests that need a
// console (OnConsole) run where there is one: windows_console_test.sh runs
// them under script.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "tests/builder/d88_builder.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"
#include "tests/runner/wide_path.h"

namespace {

using platform::Encoding;

// A file of one byte under a path in any script.
bool WriteByteAnyPath(const std::string& path) {
  std::FILE* file = _wfopen(Widen(path).c_str(), L"wb");
  if (file == nullptr) return false;
  const bool written = std::fputc(1, file) == 1;
  return std::fclose(file) == 0 && written;
}

// Whether this process has a console it can write to and read back. Under
// ctest it has none (its output is captured); ctest runs the OnConsole
// tests a second time under script, on a pseudo-terminal, where Wine
// gives it one as Explorer's would be: it alone on it.
bool HasConsole() {
  const HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  const bool usable = screen != INVALID_HANDLE_VALUE && GetConsoleMode(screen, &mode);
  if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
  return usable;
}

// The tests that need a console: skipped without one, unless the run is
// the one made for them (D88CUT_ON_CONSOLE=1), where that is a failure.
class OnConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    if (HasConsole()) return;
    const char* required = std::getenv("D88CUT_ON_CONSOLE");
    if (required != nullptr && std::strcmp(required, "1") == 0) {
      FAIL() << "no console, in the run made for the tests that need one";
    }
    GTEST_SKIP() << "needs a console: ctest runs it under script";
  }
};

template <typename Row>
class OnConsoleWithRows : public OnConsole, public ::testing::WithParamInterface<Row> {};

// How the C runtime's standard input and output stand while a row runs.
enum class Streams { kOnTheConsole, kOutputToAFile, kInputFromAFile };

// The runtime's standard input or output put on a file for as long as
// this lives, as a shell's redirection does, and put back at the end: the
// test's own output goes to the console again.
class Redirected {
 public:
  Redirected(Streams streams, const std::string& scratch) {
    if (streams == Streams::kOnTheConsole) return;
    fd_ = streams == Streams::kOutputToAFile ? 1 : 0;
    const std::string file = scratch + "\\stream";
    if (fd_ == 0) WriteBytes(file, Bytes{'x', '\n'});
    std::fflush(stdout);
    saved_ = _dup(fd_);
    const int opened = _wopen(Widen(file).c_str(),
                              (fd_ == 0 ? _O_RDONLY : _O_WRONLY | _O_CREAT) | _O_BINARY, 0666);
    if (opened >= 0) {
      _dup2(opened, fd_);
      _close(opened);
    }
  }
  ~Redirected() {
    if (fd_ < 0) return;
    std::fflush(stdout);
    _dup2(saved_, fd_);
    _close(saved_);
    std::clearerr(fd_ == 0 ? stdin : stdout);
  }
  Redirected(const Redirected&) = delete;
  Redirected& operator=(const Redirected&) = delete;

 private:
  int fd_ = -1;
  int saved_ = -1;
};

// --- Started alone on a console --------------------------------------

// As ctest runs the suite: output captured, no console at all.
TEST(StartedAlone, NotWithoutAConsole) { EXPECT_FALSE(platform::IsAloneOnConsole()); }

struct AloneRow {
  const char* name;
  Streams streams;
  // A shell (cmd waiting for input) shares the console.
  bool shell_beside;
  bool alone;
};

void PrintTo(const AloneRow& row, std::ostream* os) { *os << row.name; }

// Another process on this process's console, as cmd is for a program it
// starts; ended with the row.
struct ShellBeside {
  ShellBeside() {
    wchar_t line[] = L"cmd.exe /k";
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    ZeroMemory(&process, sizeof process);
    started = CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process) != 0;
    // Attached once it shows on the console's list.
    for (int i = 0; started && i < 1000; ++i) {
      DWORD ids[4];
      if (GetConsoleProcessList(ids, 4) >= 2) break;
      Sleep(10);
    }
  }
  ~ShellBeside() {
    if (!started) return;
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  ShellBeside(const ShellBeside&) = delete;
  ShellBeside& operator=(const ShellBeside&) = delete;
  bool started = false;
  PROCESS_INFORMATION process;
};

using OnConsoleAloneTest = OnConsoleWithRows<AloneRow>;

TEST_P(OnConsoleAloneTest, DecidesAsExplorerAndShellsStartIt) {
  const AloneRow& row = GetParam();
  const ScratchDirs dirs;
  bool alone = false;
  bool shell_started = true;
  {
    const Redirected redirected(row.streams, dirs.work);
    if (row.shell_beside) {
      const ShellBeside shell;
      shell_started = shell.started;
      alone = platform::IsAloneOnConsole();
    } else {
      alone = platform::IsAloneOnConsole();
    }
  }
  ASSERT_TRUE(shell_started) << "no shell could be started";
  EXPECT_EQ(alone, row.alone);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, OnConsoleAloneTest,
    ::testing::Values(
        AloneRow{"as_from_explorer", Streams::kOnTheConsole, false, true},
        AloneRow{"output_redirected", Streams::kOutputToAFile, false, false},
        AloneRow{"input_redirected", Streams::kInputFromAFile, false, false},
        AloneRow{"console_shared_with_a_shell", Streams::kOnTheConsole, true, false}),
    [](const ::testing::TestParamInfo<AloneRow>& info) { return std::string(info.param.name); });
// clang-format on

// --- Text on a console and into files -------------------------------

HANDLE OpenScreen() {
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// An empty screen of 200 by 200 cells, the cursor at its top left, for
// the text of one test alone.
void ClearScreen() {
  std::fflush(stdout);
  const HANDLE screen = OpenScreen();
  SetConsoleScreenBufferSize(screen, COORD{200, 200});
  CONSOLE_SCREEN_BUFFER_INFO info;
  GetConsoleScreenBufferInfo(screen, &info);
  DWORD written = 0;
  FillConsoleOutputCharacterW(screen, L' ',
                              static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y),
                              COORD{0, 0}, &written);
  SetConsoleCursorPosition(screen, COORD{0, 0});
  CloseHandle(screen);
}

// The console's screen from its top line to the cursor's, each line
// without its trailing blanks, joined by "\n".
std::wstring ScreenText() {
  const HANDLE screen = OpenScreen();
  std::wstring text;
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) return text;
  const SHORT width = info.dwSize.X;
  for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
    std::wstring line(static_cast<std::size_t>(width), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(width), COORD{0, y}, &read);
    line.resize(read);
    while (!line.empty() && line.back() == L' ') line.pop_back();
    if (y > 0) text += L'\n';
    text += line;
  }
  CloseHandle(screen);
  return text;
}

struct ConsoleTextRow {
  const char* name;
  Encoding encoding;
  std::string bytes;
  // What the console shows, whatever its code page.
  std::wstring shown;
};

void PrintTo(const ConsoleTextRow& row, std::ostream* os) { *os << row.name; }

// clang-format off
const ConsoleTextRow kConsoleTextRows[] = {
    // Disk 1 を認識しました.
    ConsoleTextRow{"shift_jis_message", Encoding::kShiftJis,
                   "Disk 1 \x82\xf0\x94\x46\x8e\xaf\x82\xb5\x82\xdc\x82\xb5\x82\xbd.\n",
                   L"Disk 1 \u3092\u8a8d\u8b58\u3057\u307e\u3057\u305f.\n"},
    // d88info's line for a file in ディスク\ with é in its name.
    ConsoleTextRow{"utf8_path", Encoding::kUtf8,
                   "file C:\\\xe3\x83\x87\xe3\x82\xa3\xe3\x82\xb9\xe3\x82\xaf\\\xc3\xa9.d88\n",
                   L"file C:\\\u30c7\u30a3\u30b9\u30af\\\u00e9.d88\n"},
    // The same line in a document for programs (d88info's JSON).
    ConsoleTextRow{"utf8_document", Encoding::kUtf8Document,
                   "file C:\\\xe3\x83\x87\xe3\x82\xa3\xe3\x82\xb9\xe3\x82\xaf\\\xc3\xa9.d88\n",
                   L"file C:\\\u30c7\u30a3\u30b9\u30af\\\u00e9.d88\n"},
    // A message longer than the seam converts in one piece, a two-byte
    // character across the pieces' boundary.
    ConsoleTextRow{"long_text", Encoding::kShiftJis,
                   std::string(4095, 'x') + "\x82\xa0" + "\n",
                   std::wstring(4095, L'x') + L"\u3042" + L"\n"},
};
// clang-format on

std::string RowName(const ::testing::TestParamInfo<ConsoleTextRow>& info) {
  return info.param.name;
}

using OnConsoleTextTest = OnConsoleWithRows<ConsoleTextRow>;

TEST_P(OnConsoleTextTest, ReadsAsTheTextOnAConsoleOfAnotherCodePage) {
  const ConsoleTextRow& row = GetParam();
  ClearScreen();
  // Code page 437 shows neither Shift_JIS nor UTF-8 bytes as the text.
  const UINT code_page = GetConsoleOutputCP();
  SetConsoleOutputCP(437);
  const bool converts = platform::ConvertsText(stdout, row.encoding);
  const bool written =
      platform::WriteText(stdout, row.bytes.data(), row.bytes.size(), row.encoding);
  const std::wstring shown = ScreenText();
  SetConsoleOutputCP(code_page);
  std::printf("\n");
  EXPECT_TRUE(converts);
  EXPECT_TRUE(written);
  // The screen's lines are 200 cells wide, which the long text fills
  // several of: the text is compared without line breaks, and the line
  // is ended.
  const auto unbroken = [](std::wstring text) {
    text.erase(std::remove(text.begin(), text.end(), L'\n'), text.end());
    return text;
  };
  EXPECT_EQ(unbroken(shown), unbroken(row.shown));
  EXPECT_TRUE(!shown.empty() && shown.back() == L'\n') << "the line was not ended";
}

INSTANTIATE_TEST_SUITE_P(Rows, OnConsoleTextTest, ::testing::ValuesIn(kConsoleTextRows), RowName);

class ConsoleTextTest : public ::testing::TestWithParam<ConsoleTextRow> {};

TEST_P(ConsoleTextTest, GoesIntoAFileAsTheBytesFputsWrites) {
  const ConsoleTextRow& row = GetParam();
  const ScratchDirs dirs;
  const std::string through_seam = dirs.work + "\\seam.txt";
  const std::string through_fputs = dirs.work + "\\fputs.txt";
  std::FILE* seam = _wfopen(Widen(through_seam).c_str(), L"w");
  std::FILE* plain = _wfopen(Widen(through_fputs).c_str(), L"w");
  ASSERT_NE(seam, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(platform::ConvertsText(seam, row.encoding));
  EXPECT_TRUE(platform::WriteText(seam, row.bytes.data(), row.bytes.size(), row.encoding));
  // UTF-8 for a person goes in the code page a reader of the file takes;
  // the rest as it is.
  const std::string bytes = row.encoding == Encoding::kUtf8 ? TextForAPerson(row.bytes) : row.bytes;
  std::fputs(bytes.c_str(), plain);
  std::fclose(seam);
  std::fclose(plain);
  EXPECT_EQ(ReadBytes(through_seam), ReadBytes(through_fputs));
  EXPECT_EQ(ReadBytes(through_seam).size(), bytes.size() + 1) << "CR LF at the line's end";
}

INSTANTIATE_TEST_SUITE_P(Rows, ConsoleTextTest, ::testing::ValuesIn(kConsoleTextRows), RowName);

// --- Waiting for a key -----------------------------------------------

TEST(WaitForKeyPress, ReturnsAtOnceWithoutAConsole) {
  // As ctest runs it: were it to wait, the test would time out.
  platform::WaitForKeyPress();
  SUCCEED();
}

TEST_F(OnConsole, WaitForKeyPressReturnsOnceAKeyIsPressed) {
  std::atomic<bool> returned{false};
  int keys_given = 0;
  // A key each 20 ms until the wait is over: those before it began are
  // put aside, so one given at the start alone would not end it.
  std::thread typist([&returned, &keys_given] {
    const HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    for (int i = 0; i < 500 && !returned.load(); ++i) {
      INPUT_RECORD key;
      ZeroMemory(&key, sizeof key);
      key.EventType = KEY_EVENT;
      key.Event.KeyEvent.bKeyDown = TRUE;
      key.Event.KeyEvent.wRepeatCount = 1;
      key.Event.KeyEvent.wVirtualKeyCode = 'X';
      key.Event.KeyEvent.uChar.UnicodeChar = L'x';
      DWORD written = 0;
      WriteConsoleInputW(input, &key, 1, &written);
      keys_given += 1;
      Sleep(20);
    }
    CloseHandle(input);
  });
  platform::WaitForKeyPress();
  returned.store(true);
  typist.join();
  EXPECT_LT(keys_given, 500) << "the wait did not end on a key";
}

// --- The image file --------------------------------------------------

// The identity of the opened file is FILE_ID_INFO's where the volume
// gives it: the volume's 64-bit serial number and the whole 128-bit ID.
TEST(FileIdentity, IsTheFileIdInfoOfTheFile) {
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(BuildImage(IdImage(1)));
  platform::FileIdentity identity{};
  std::FILE* opened = platform::OpenImageFile(path.c_str(), &identity);
  ASSERT_NE(opened, nullptr);
  std::fclose(opened);

  const HANDLE file =
      CreateFileW(Widen(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  FILE_ID_INFO id;
  const bool given = GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id) != 0;
  CloseHandle(file);
  if (!given) GTEST_SKIP() << "this volume gives no FILE_ID_INFO";
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::memcpy(&low, id.FileId.Identifier, 8);
  std::memcpy(&high, id.FileId.Identifier + 8, 8);
  EXPECT_TRUE(identity.known);
  EXPECT_EQ(identity.volume, id.VolumeSerialNumber);
  EXPECT_EQ(identity.index, low);
  EXPECT_EQ(identity.index_high, high);
  EXPECT_EQ(identity.size, 960);
}

// A read at an offset tells the file's end from a failure, and gives the
// failure's errno: here a stream that may not read (opened for writing
// only), whose ReadFile fails as a failing disk's does.
TEST(ImageRead, TellsTheFileEndFromAFailedRead) {
  const ScratchDirs dirs;
  Bytes file(1000);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7);
  const std::string path = dirs.PutImage(file);
  platform::FileIdentity identity{};
  std::FILE* opened = platform::OpenImageFile(path.c_str(), &identity);
  ASSERT_NE(opened, nullptr);
  std::uint8_t dest[256];
  platform::FileRead read = platform::ReadFileAt(opened, 100, dest, 200);
  EXPECT_EQ(read.count, 200);
  EXPECT_EQ(read.error, 0);
  EXPECT_EQ(dest[0], file[100]);
  read = platform::ReadFileAt(opened, 900, dest, 200);
  EXPECT_EQ(read.count, 100) << "the bytes there are, then the end";
  EXPECT_EQ(read.error, 0);
  read = platform::ReadFileAt(opened, 5000, dest, 10);
  EXPECT_EQ(read.count, 0);
  EXPECT_EQ(read.error, 0);

  std::fclose(opened);

  std::FILE* writing = _wfopen(Widen(path).c_str(), L"ab");
  ASSERT_NE(writing, nullptr);
  read = platform::ReadFileAt(writing, 0, dest, 10);
  std::fclose(writing);
  EXPECT_EQ(read.count, 0);
  EXPECT_EQ(read.error, EACCES);
}

// The stamp taken at open sees a write through another handle: its size
// or its last-write time.
TEST(ImageStamp, SeesAWriteToTheOpenedFile) {
  const ScratchDirs dirs;
  const std::string path = dirs.PutImage(Bytes(1000, 0x41));
  platform::FileIdentity identity{};
  std::FILE* opened = platform::OpenImageFile(path.c_str(), &identity);
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(platform::FileChangedSince(opened, identity));
  const HANDLE writer =
      CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  // Its last-write time alone, set an hour back: the size is as it was.
  FILETIME written;
  ASSERT_TRUE(GetFileTime(writer, nullptr, nullptr, &written));
  ULARGE_INTEGER back;
  back.LowPart = written.dwLowDateTime;
  back.HighPart = written.dwHighDateTime;
  back.QuadPart -= 36000000000ULL;
  FILETIME earlier{back.LowPart, back.HighPart};
  ASSERT_TRUE(SetFileTime(writer, nullptr, nullptr, &earlier));
  EXPECT_TRUE(platform::FileChangedSince(opened, identity));
  // Bytes appended.
  platform::FileIdentity again{};
  std::fclose(opened);
  opened = platform::OpenImageFile(path.c_str(), &again);
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(platform::FileChangedSince(opened, again));
  DWORD done = 0;
  ASSERT_NE(SetFilePointer(writer, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  ASSERT_TRUE(WriteFile(writer, "x", 1, &done, nullptr));
  EXPECT_TRUE(platform::FileChangedSince(opened, again));
  CloseHandle(writer);
  std::fclose(opened);
}

struct DeviceRow {
  const char* name;
  // "@DIR" stands for the scratch folder that holds image.d88.
  std::string path;
  bool opens;
};

void PrintTo(const DeviceRow& row, std::ostream* os) { *os << row.name; }

class RawDeviceTest : public ::testing::TestWithParam<DeviceRow> {};

TEST_P(RawDeviceTest, VolumesAreRefusedFilesInTheDeviceNamespaceOpen) {
  const DeviceRow& row = GetParam();
  const ScratchDirs dirs;
  ASSERT_FALSE(dirs.PutImage(BuildImage(IdImage(1))).empty());
  const std::string path = ReplaceAll(row.path, "@DIR", dirs.inputs);
  platform::FileIdentity identity{};
  errno = 0;
  std::FILE* opened = platform::OpenImageFile(path.c_str(), &identity);
  const int reason = errno;
  if (opened != nullptr) std::fclose(opened);
  EXPECT_EQ(opened != nullptr, row.opens) << path;
  if (!row.opens) {
    EXPECT_EQ(reason, ENODEV) << path;
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, RawDeviceTest,
    ::testing::Values(DeviceRow{"volume", "\\\\.\\C:", false},
                      DeviceRow{"volume_in_the_win32_namespace", "\\\\?\\C:", false},
                      DeviceRow{"volume_with_forward_slashes", "//./C:", false},
                      DeviceRow{"disk", "\\\\.\\PhysicalDrive0", false},
                      DeviceRow{"volume_by_guid", "\\\\?\\Volume{00000000-0000-0000-0000-000000000000}", false},
                      DeviceRow{"file_with_the_long_path_prefix", "\\\\?\\@DIR\\image.d88", true},
                      DeviceRow{"file_in_the_device_namespace", "\\\\.\\@DIR\\image.d88", true}),
    [](const ::testing::TestParamInfo<DeviceRow>& info) { return std::string(info.param.name); });
// clang-format on

// --- Wildcards -------------------------------------------------------

std::wstring CurrentDirectory() {
  wchar_t here[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, here);
  return std::wstring(here, length);
}

struct WildcardRow {
  const char* name;
  // @DIR stands for the scratch folder, which holds a.d88, B.D88,
  // c.d88x, x.txt, ディスク.d88 and the folder sub.d88.
  std::string argument;
  std::vector<std::string> paths;
  // False for a pattern that matches nothing.
  bool matched = true;
};

void PrintTo(const WildcardRow& row, std::ostream* os) { *os << row.name; }

class WildcardTest : public ::testing::TestWithParam<WildcardRow> {};

TEST_P(WildcardTest, StandsForTheFilesItMatches) {
  const WildcardRow& row = GetParam();
  const ScratchDirs dirs;
  for (const char* name : {"a.d88", "B.D88", "c.d88x", "x.txt",
                           "\xe3\x83\x87\xe3\x82\xa3\xe3\x82\xb9\xe3\x82\xaf.d88"}) {
    ASSERT_TRUE(WriteByteAnyPath(dirs.inputs + "\\" + name)) << name;
  }
  ASSERT_TRUE(MakeDirectory(dirs.inputs + "\\sub.d88"));
  const auto with_dir = [&dirs](const std::string& text) {
    return ReplaceAll(text, "@DIR", dirs.inputs);
  };
  std::vector<std::string> paths;
  EXPECT_EQ(platform::AppendArgumentPaths(with_dir(row.argument).c_str(), &paths), row.matched);
  std::vector<std::string> expected;
  for (const std::string& path : row.paths) expected.push_back(with_dir(path));
  EXPECT_EQ(paths, expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, WildcardTest,
    ::testing::Values(
        WildcardRow{"star", "@DIR\\*.d88",
                    {"@DIR\\a.d88", "@DIR\\B.D88",
                     "@DIR\\\xe3\x83\x87\xe3\x82\xa3\xe3\x82\xb9\xe3\x82\xaf.d88"}},
        WildcardRow{"question_mark", "@DIR\\?.D88", {"@DIR\\a.d88", "@DIR\\B.D88"}},
        WildcardRow{"forward_slash", "@DIR/?.d88", {"@DIR/a.d88", "@DIR/B.D88"}},
        WildcardRow{"every_name", "@DIR\\*.*",
                    {"@DIR\\a.d88", "@DIR\\B.D88", "@DIR\\c.d88x", "@DIR\\x.txt",
                     "@DIR\\\xe3\x83\x87\xe3\x82\xa3\xe3\x82\xb9\xe3\x82\xaf.d88"}},
        WildcardRow{"star_at_the_end", "@DIR\\c*", {"@DIR\\c.d88x"}},
        WildcardRow{"no_match_stands_for_itself", "@DIR\\z*.d88", {"@DIR\\z*.d88"}, false},
        WildcardRow{"no_wildcard", "@DIR\\a.d88", {"@DIR\\a.d88"}},
        WildcardRow{"missing_file_without_wildcard", "@DIR\\none.d88", {"@DIR\\none.d88"}},
        WildcardRow{"wildcard_in_a_folder_name", "@DIR\\s*\\a.d88", {"@DIR\\s*\\a.d88"}}),
    [](const ::testing::TestParamInfo<WildcardRow>& info) { return std::string(info.param.name); });
// clang-format on

// A file in the current folder, by the pattern alone.
TEST(Wildcards, PatternWithoutAFolder) {
  const ScratchDirs dirs;
  ASSERT_TRUE(WriteByteAnyPath(dirs.inputs + "\\one.d88"));
  const std::wstring before = CurrentDirectory();
  ASSERT_TRUE(SetCurrentDirectoryW(Widen(dirs.inputs).c_str()));
  std::vector<std::string> paths;
  EXPECT_TRUE(platform::AppendArgumentPaths("*.d88", &paths));
  SetCurrentDirectoryW(before.c_str());
  EXPECT_EQ(paths, std::vector<std::string>{"one.d88"});
}

// --- What a killed run left ----------------------------------------------

// A file under a temporary name of the caller's names goes, unless a
// process holds it open, as a live run holds its own until it has moved
// it, or keeps keeps it (the input, or a file holding its bytes); what
// only looks like one stays.
struct LeftRow {
  const char* name;
  // How a live run would hold it: not at all, while it is written (the
  // handle written through and the holder), or for its move (the holder
  // alone, the written one closed).
  enum Held { kNotHeld, kWhileWritten, kForItsMove } held;
  bool goes;
};

bool IsOwnName(const char* name) {
  return std::strcmp(name, "PROG") == 0 || std::strcmp(name, "MUS05") == 0;
}

// The input, as the tool keeps it.
bool KeepsTheInput(const char* name) { return std::strcmp(name, ".PROG.d88cut-abc123") == 0; }

TEST(LeftTemporaries, GoUnlessHeldOrKept) {
  // clang-format off
  const LeftRow rows[] = {
      {".PROG.d88cut-0a1b2c", LeftRow::kNotHeld, true},
      {".MUS05.d88cut-ffffff", LeftRow::kNotHeld, true},
      {".MUS05.d88cut-123456", LeftRow::kWhileWritten, false},
      {".PROG.d88cut-654321", LeftRow::kForItsMove, false},
      {".PROG.d88cut-abc123", LeftRow::kNotHeld, false},
      {".PROGX.d88cut-abcdef", LeftRow::kNotHeld, false},
      {".PROG.d88cut-ABCDEF", LeftRow::kNotHeld, false},
      {"PROG.d88cut-abcdef", LeftRow::kNotHeld, false},
  };
  // clang-format on
  const ScratchDirs dirs;
  std::vector<HANDLE> held;
  for (const LeftRow& row : rows) {
    const std::wstring path = Widen(dirs.work + "\\" + row.name);
    ASSERT_TRUE(WriteByteAnyPath(dirs.work + "\\" + row.name)) << row.name;
    HANDLE written = INVALID_HANDLE_VALUE;
    if (row.held == LeftRow::kWhileWritten) {
      written =
          CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(written, INVALID_HANDLE_VALUE) << row.name;
      held.push_back(written);
    }
    if (row.held != LeftRow::kNotHeld) {
      const HANDLE holder = CreateFileW(path.c_str(), DELETE | FILE_WRITE_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(holder, INVALID_HANDLE_VALUE) << row.name;
      held.push_back(holder);
    }
  }
  // A folder under such a name is no file a run left.
  ASSERT_TRUE(MakeDirectory(dirs.work + "\\.MUS05.d88cut-000000"));
  const std::wstring before = CurrentDirectory();
  ASSERT_TRUE(SetCurrentDirectoryW(Widen(dirs.work).c_str()));
  platform::RemoveLeftTemporaries(IsOwnName, KeepsTheInput);
  SetCurrentDirectoryW(before.c_str());
  for (const HANDLE handle : held) CloseHandle(handle);
  for (const LeftRow& row : rows) {
    EXPECT_EQ(IsRegularFile(dirs.work + "\\" + row.name), !row.goes) << row.name;
  }
  EXPECT_TRUE(IsDirectory(dirs.work + "\\.MUS05.d88cut-000000"));
}

}  // namespace
