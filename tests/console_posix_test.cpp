// The programs with a standard stream on a terminal (a pseudo-terminal in
// raw mode, so that what they write arrives as written): on a terminal
// whose locale's character set is UTF-8, d88cut's Shift_JIS messages
// arrive as UTF-8; in any other locale, and on every stream that is no
// terminal, the bytes are those of a file. POSIX only.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#if __has_include(<pty.h>)
#include <pty.h>
#else
#include <util.h>
#endif

#include <gtest/gtest.h>

#include <locale.h>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/builder/d88_builder.h"
#include "tests/builder/sample_set.h"
#include "tests/disk1_files.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"

namespace {

const std::string kTool = D88CUT_PATH;
const std::string kInfo = D88INFO_PATH;

struct TerminalResult {
  int status = -1;
  std::string terminal;
  std::string err;
};

// Reads what both descriptors give until each is at its end.
void ReadBoth(int terminal, int err, TerminalResult* result) {
  pollfd fds[2] = {{terminal, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* into[2] = {&result->terminal, &result->err};
  int open_count = err >= 0 ? 2 : 1;
  if (err < 0) fds[1].fd = -1;
  while (open_count > 0 && poll(fds, 2, 30000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        into[i]->append(chunk, static_cast<std::size_t>(got));
      } else {
        // The end, or EIO once the terminal's last writer has gone.
        fds[i].fd = -1;
        open_count -= 1;
      }
    }
  }
}

// Runs program in cwd with LC_ALL=locale, its standard output on a
// terminal and its standard error on that terminal or on a pipe.
TerminalResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                             const std::string& cwd, const char* locale, bool stderr_on_terminal) {
  TerminalResult result;
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return result;
  termios mode;
  tcgetattr(slave, &mode);
  cfmakeraw(&mode);
  tcsetattr(slave, TCSANOW, &mode);
  int err_pipe[2] = {-1, -1};
  if (!stderr_on_terminal && pipe(err_pipe) != 0) return result;
  std::vector<std::string> settings = {std::string("LC_ALL=") + locale};
  std::vector<std::string> words = ProgramCommand(program, args, &settings);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(slave, 1);
    dup2(stderr_on_terminal ? slave : err_pipe[1], 2);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    for (std::string& setting : settings) putenv(setting.data());
    execv(words[0].c_str(), argv.data());
    _exit(127);
  }
  close(slave);
  if (err_pipe[1] >= 0) close(err_pipe[1]);
  ReadBoth(master, err_pipe[0], &result);
  close(master);
  if (err_pipe[0] >= 0) close(err_pipe[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  }
  return result;
}

bool HasLocale(const char* name) {
  const locale_t found = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  if (found == static_cast<locale_t>(0)) return false;
  freelocale(found);
  return true;
}

std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The cut of disk 1 with a directory under MUS07, as a file or a terminal
// receives it: the disk's line, then the write-failure message in its
// place after MUS07's line.
std::string CutWithMus07Failing(const std::string& disk_line, const std::string& failure) {
  std::string text = disk_line;
  for (const std::string& name : AllNames()) {
    text += AsString(CuttingText(name));
    if (name == "MUS07") text += failure;
  }
  return text;
}

const char kUtf8[] = "C.UTF-8";
const char kAscii[] = "C";

struct TerminalRow {
  const char* name;
  // Run through a link named in Japanese where null; @PROGRAM stands for
  // the path it was run by in the expected text.
  const std::string* program;
  // The image is put in the inputs folder as image.d88, and its path
  // stands for @IMAGE among the arguments; with a directory MUS07 in the
  // working one where asked.
  Bytes image;
  bool mus07_directory;
  std::vector<std::string> args;
  const char* locale;
  bool stderr_on_terminal;
  int status;
  std::string terminal;
  std::string err;
};

void PrintTo(const TerminalRow& row, std::ostream* os) { *os << row.name; }

class TerminalTest : public ::testing::TestWithParam<TerminalRow> {};

TEST_P(TerminalTest, TextForTheEyeOnATerminalBytesElsewhere) {
  const TerminalRow& row = GetParam();
  if (!HasLocale(row.locale)) GTEST_SKIP() << "no locale " << row.locale << " here";
  const ScratchDirs dirs;
  const std::string image = dirs.PutImage(row.image);
  ASSERT_FALSE(image.empty());
  if (row.mus07_directory) {
    ASSERT_TRUE(MakeDirectory(dirs.work + "/MUS07"));
  }
  std::string program = row.program != nullptr ? *row.program : dirs.inputs + "/ツール";
  if (row.program == nullptr) {
    ASSERT_TRUE(MakeSymlink(kTool, program));
  }
  std::vector<std::string> args;
  for (const std::string& arg : row.args) args.push_back(ReplaceAll(arg, "@IMAGE", image));
  const TerminalResult result =
      RunOnTerminal(program, args, dirs.work, row.locale, row.stderr_on_terminal);
  EXPECT_EQ(result.status, row.status);
  EXPECT_EQ(result.terminal,
            ReplaceAll(ReplaceAll(row.terminal, "@IMAGE", image), "@PROGRAM", program));
  EXPECT_EQ(result.err, row.err);
}

BuiltImage TitledImage() {
  BuiltImage image = IdImage(1);
  image.title = "\x83\x51\x81\x5b\x83\x80";  // ゲーム
  return image;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, TerminalTest,
    ::testing::Values(
        TerminalRow{"disk_message_as_utf8", &kTool, BuildImage(IdImage(1)), false, {"@IMAGE"},
                    kUtf8, false, 0, "Disk 2 を認識しました.\n", ""},
        TerminalRow{"disk_message_as_its_bytes_in_another_locale", &kTool,
                    BuildImage(IdImage(1)), false, {"@IMAGE"}, kAscii, false, 0,
                    AsString(DiskText(2)), ""},
        TerminalRow{"failure_on_a_pipe_stays_shift_jis", &kTool, BuildImage(SampleDisk(1)), true,
                    {"@IMAGE"}, kUtf8, false, 1,
                    CutWithMus07Failing("Disk 1 を認識しました.\n", ""),
                    AsString(WriteFailedText("MUS07"))},
        TerminalRow{"failure_on_the_terminal_as_utf8", &kTool, BuildImage(SampleDisk(1)), true,
                    {"@IMAGE"}, kUtf8, true, 1,
                    CutWithMus07Failing("Disk 1 を認識しました.\n", "MUS07 を書き込めません.\n"),
                    ""},
        TerminalRow{"open_failure_as_utf8", &kTool, BuildImage(IdImage(1)), false,
                    {"/nonexistent/disk.d88"}, kUtf8, true, 1,
                    "ファイルをオープンできません.\n", ""},
        // The program's name is no Shift_JIS: it reaches the terminal as
        // the bytes it was given.
        TerminalRow{"usage_keeps_the_name", nullptr, BuildImage(IdImage(1)), false, {}, kUtf8,
                    true, 1, "Usage: @PROGRAM [d88file]\n", ""},
        // d88info writes UTF-8: on a UTF-8 terminal its titles are decoded,
        // elsewhere escaped, as before.
        TerminalRow{"info_title_decoded", &kInfo, BuildImage(TitledImage()), false,
                    {"@IMAGE"}, kUtf8, false, 0,
                    "file @IMAGE: 960 bytes, 1 image\n"
                    "image 0: offset 0, disk_size 960, media 0x00, title ゲーム\n"
                    "  d88cut: disk 2 (identification byte 0x01)\n"
                    "  tracks: 1 present, 0\n"
                    "  irregular: 0\n",
                    ""},
        TerminalRow{"info_title_escaped_in_another_locale", &kInfo, BuildImage(TitledImage()),
                    false, {"@IMAGE"}, kAscii, false, 0,
                    "file @IMAGE: 960 bytes, 1 image\n"
                    "image 0: offset 0, disk_size 960, media 0x00, title \\x83Q\\x81[\\x83\\x80\n"
                    "  d88cut: disk 2 (identification byte 0x01)\n"
                    "  tracks: 1 present, 0\n"
                    "  irregular: 0\n",
                    ""}),
    [](const ::testing::TestParamInfo<TerminalRow>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
