#include "d88cut/d88cut.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "d88cut/cut_file.h"
#include "d88cut/shared_state.h"
#include "d88cut_version.h"
#include "disk/d88_reader.h"
#include "diskset/cut_list.h"
#include "diskset/identify.h"
#include "diskset/messages.h"
#include "platform/language.h"
#include "platform/platform.h"

namespace {

using platform::Encoding;

// The help, with the files of the cut list named where %s stands, in the
// user's language: English, or Japanese as the Shift_JIS bytes that the
// tool's other messages are too.
constexpr platform::Worded kHelp{
    "Identifies every disk image of a D88 file as disk 1 to 4 of the set and\n"
    "cuts %s out of disk 1 into the current directory.\n"
    "On Windows, each D88 file dropped on d88cut.exe is cut into a folder\n"
    "beside it, named after it without its extension.\n"
    "\n"
    "  -h, --help, /?  show this help and exit\n"
    "  --version       show the version and exit\n"
    "A file of one of these names is read as a D88 file instead.\n"
    "\n"
    "Exit status: 0 when every file announced was written, every read of the\n"
    "D88 file succeeded and it did not change meanwhile; 1 otherwise.\n",
    // D88 ファイルの各ディスクイメージが 4 枚組の Disk 1〜4 のどれかを判定し、
    "D88 \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x8a\x65\x83\x66\x83\x42\x83\x58\x83\x4e"
    "\x83\x43\x83\x81\x81\x5b\x83\x57\x82\xaa 4 \x96\x87\x91\x67\x82\xcc Disk 1\x81\x60"
    "4 "
    "\x82\xcc\x82\xc7\x82\xea\x82\xa9\x82\xf0\x94\xbb\x92\xe8\x82\xb5\x81\x41\n"
    // Disk 1 から %s をカレントディレクトリに切り出します。
    "Disk 1 \x82\xa9\x82\xe7 %s \x82\xf0\x83\x4a\x83\x8c\x83\x93\x83\x67\x83\x66\x83\x42"
    "\x83\x8c\x83\x4e\x83\x67\x83\x8a\x82\xc9\x90\xd8\x82\xe8\x8f\x6f\x82\xb5\x82\xdc\x82\xb7"
    "\x81\x42\n"
    // Windows では、d88cut.exe にドロップした D88 ファイルをそれぞれ、その横に
    "Windows \x82\xc5\x82\xcd\x81\x41"
    "d88cut.exe \x82\xc9\x83\x68\x83\x8d\x83\x62\x83\x76"
    "\x82\xb5\x82\xbd D88 \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x82\xbb\x82\xea\x82\xbc"
    "\x82\xea\x81\x41\x82\xbb\x82\xcc\x89\xa1\x82\xc9\n"
    // 作る、拡張子を除いたファイル名のフォルダーに切り出します。
    "\x8d\xec\x82\xe9\x81\x41\x8a\x67\x92\xa3\x8e\x71\x82\xf0\x8f\x9c\x82\xa2\x82\xbd\x83\x74"
    "\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xcc\x83\x74\x83\x48\x83\x8b\x83\x5f\x81\x5b\x82\xc9"
    "\x90\xd8\x82\xe8\x8f\x6f\x82\xb5\x82\xdc\x82\xb7\x81\x42\n"
    "\n"
    //   -h, --help, /?  このヘルプを表示して終了する
    "  -h, --help, /?  \x82\xb1\x82\xcc\x83\x77\x83\x8b\x83\x76\x82\xf0\x95\x5c\x8e\xa6\x82\xb5"
    "\x82\xc4\x8f\x49\x97\xb9\x82\xb7\x82\xe9\n"
    //   --version       バージョンを表示して終了する
    "  --version       \x83\x6f\x81\x5b\x83\x57\x83\x87\x83\x93\x82\xf0\x95\x5c\x8e\xa6\x82\xb5"
    "\x82\xc4\x8f\x49\x97\xb9\x82\xb7\x82\xe9\n"
    // これらの名前のファイルがあるときは、それを D88 ファイルとして読みます。
    "\x82\xb1\x82\xea\x82\xe7\x82\xcc\x96\xbc\x91\x4f\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b"
    "\x82\xaa\x82\xa0\x82\xe9\x82\xc6\x82\xab\x82\xcd\x81\x41\x82\xbb\x82\xea\x82\xf0 D88 "
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc6\x82\xb5\x82\xc4\x93\xc7\x82\xdd\x82\xdc\x82\xb7"
    "\x81\x42\n"
    "\n"
    // 終了ステータス: 切り出すと表示したファイルをすべて書き込め、D88 ファイルの
    "\x8f\x49\x97\xb9\x83\x58\x83\x65\x81\x5b\x83\x5e\x83\x58: \x90\xd8\x82\xe8\x8f\x6f\x82\xb7"
    "\x82\xc6\x95\x5c\x8e\xa6\x82\xb5\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x82\xb7"
    "\x82\xd7\x82\xc4\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x81\x41"
    "D88 \x83\x74\x83\x40\x83\x43"
    "\x83\x8b\x82\xcc\n"
    // 読み込みがすべて成功し、その間にファイルが変更されなかったとき 0、
    "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xaa\x82\xb7\x82\xd7\x82\xc4\x90\xac\x8c\xf7\x82\xb5"
    "\x81\x41\x82\xbb\x82\xcc\x8a\xd4\x82\xc9\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x95\xcf"
    "\x8d\x58\x82\xb3\x82\xea\x82\xc8\x82\xa9\x82\xc1\x82\xbd\x82\xc6\x82\xab 0\x81\x41\n"
    // それ以外は 1。
    "\x82\xbb\x82\xea\x88\xc8\x8a\x4f\x82\xcd 1\x81\x42\n"};

// The files of the cut list in the help: "PROG and MUS00 to MUS34".
constexpr platform::Worded kHelpFiles{"%s and %s to %s",
                                      // %s と %s〜%s
                                      "%s \x82\xc6 %s\x81\x60%s"};
static_assert(platform::IsWorded(kHelp) && platform::IsWorded(kHelpFiles), "both languages");

void Say(std::FILE* stream, const char* message) {
  platform::WriteText(stream, message, std::strlen(message), Encoding::kShiftJis);
}

// The usage message: the program's name as the system spelled it, the
// rest the tool's own bytes.
void SayUsage(std::FILE* stream, const char* name) {
  platform::WriteFormatted(stream, kUsageMessage, Encoding::kShiftJis, name, Encoding::kNative);
}

// -h, --help and /? ask for the help, --version for the version; where a
// file stands under such a name, it is the file to read all the same.
bool AsksForHelp(const char* arg) {
  return std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0 ||
         std::strcmp(arg, "/?") == 0;
}

bool AsksForVersion(const char* arg) { return std::strcmp(arg, "--version") == 0; }

void SayHelp() {
  const platform::Language language = platform::UserLanguage();
  char files[3 * sizeof(CutRun::name) + 16];
  std::snprintf(files, sizeof files, kHelpFiles.In(language), kDisk1Cuts.program().name,
                kDisk1Cuts.first_music().name, kDisk1Cuts.last_music().name);
  platform::WriteFormatted(stdout, kHelp.In(language), Encoding::kShiftJis, files,
                           Encoding::kShiftJis);
}

}  // namespace

bool AsksForHelpOrVersion(const char* arg) {
  return (AsksForHelp(arg) || AsksForVersion(arg)) && !platform::PathExists(arg);
}

int ShowUsage(const char* name) {
  SayUsage(stderr, name);
  return 1;
}

int ShowHelpOrVersion(const char* name, const char* arg) {
  // Only what this answer writes counts for its status.
  platform::ForgetLostOutput(stdout);
  if (AsksForHelp(arg)) {
    SayUsage(stdout, name);
    SayHelp();
  } else {
    Say(stdout, "d88cut ");
    Say(stdout, kD88cutVersion);
    Say(stdout, "\n");
  }
  return platform::OutputLost(stdout) ? 1 : 0;
}

CutTally CutD88File(const char* path) {
  // What standard output lost before is no part of this file's cut.
  platform::ForgetLostOutput(stdout);
  CutTally tally{false, false, 0, 0, false, false, false};
  if (!g_disk.Open(path)) {
    tally.open_error = errno;
    Say(stderr, kOpenFailedMessage);
    return tally;
  }
  tally.opened = true;
  const std::int32_t count = g_disk.ImageCount();
  for (std::int32_t i = 0; i < count; ++i) {
    // A header that cannot be read again (a read failed) gives no verdict.
    if (!g_disk.SelectImage(i)) continue;
    const std::int32_t disk_number = IdentifySelected(&g_disk, g_buffer);
    Say(stdout, DiskMessage(disk_number));
    if (DiskOfSet(disk_number) != 1) continue;
    // What a killed run left goes before this run writes anything.
    if (!tally.disk1) RemoveLeftTemporaries();
    tally.disk1 = true;
    tally.not_written += CutDisk1(tally.names);
  }
  for (const NameCut& name : tally.names) tally.written += name.cut == FileCut::kWritten ? 1 : 0;
  // A read that failed (where the scan could not read a header, the walk
  // ended at the images before it) and a change of the file while it was
  // read are each said once, after all the walk said.
  tally.read_failed = ReadFailed(g_disk.FirstReadFailure());
  tally.changed = g_disk.FileChanged();
  // Where both streams reach one terminal or pipe, after the lines before.
  if (tally.read_failed || tally.changed) std::fflush(stdout);
  if (tally.read_failed) Say(stderr, kReadFailedMessage);
  if (tally.changed) Say(stderr, kChangedMessage);
  tally.output_lost = platform::OutputLost(stdout);
  return tally;
}

int CutStatus(const CutTally& tally) {
  // A file that was announced but could not be written is the tool's own
  // failure, and so are messages that standard output could not take (a
  // full disk), a read of the file that failed and a file that changed
  // while it was read; runs the image does not hold are not.
  const bool failed = !tally.opened || tally.not_written > 0 || tally.output_lost ||
                      tally.read_failed || tally.changed;
  return failed ? 1 : 0;
}

int RunD88Cut(int argc, char** argv) {
  // Every file is cut, whether or not a reader takes the messages; one
  // that goes away makes the run's status 1, as a full disk does.
  platform::SurviveClosedPipes();
  // A program started with an empty argument vector has no name to show.
  const char* name = (argc > 0 && argv[0] != nullptr) ? argv[0] : "d88cut";
  if (argc != 2) return ShowUsage(name);
  if (AsksForHelpOrVersion(argv[1])) return ShowHelpOrVersion(name, argv[1]);
  return CutStatus(CutD88File(argv[1]));
}
