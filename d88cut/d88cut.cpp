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
#include "platform/platform.h"

namespace {

using platform::Encoding;

// The help, with the files of the cut list named where %s stands.
constexpr char kHelp[] =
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
    "D88 file succeeded and it did not change meanwhile; 1 otherwise.\n";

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

// "PROG and MUS00 to MUS34".
void SayHelp() {
  char files[3 * sizeof(CutRun::name) + 16];
  std::snprintf(files, sizeof files, "%s and %s to %s", kDisk1Cuts.program().name,
                kDisk1Cuts.first_music().name, kDisk1Cuts.last_music().name);
  platform::WriteFormatted(stdout, kHelp, Encoding::kShiftJis, files, Encoding::kShiftJis);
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
