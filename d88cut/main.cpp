#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "d88cut/d88cut.h"
#include "diskset/cut_list.h"
#include "diskset/messages.h"
#include "platform/path_text.h"
#include "platform/platform.h"

namespace {

using platform::Encoding;

// The name the usage and help give the program, as d88info names itself:
// started from Explorer, argv[0] is its full path in the ANSI code page,
// long and with ? for what that cannot spell.
constexpr char kProgramName[] = "d88cut";

void Say(std::FILE* stream, const char* text, Encoding encoding) {
  platform::WriteText(stream, text, std::strlen(text), encoding);
}

// A part of a line and how it is spelled.
struct Piece {
  const char* text;
  Encoding encoding;
};

// format (Shift_JIS) on standard output, each "%s" in it replaced by the
// next of pieces; pieces past its last "%s" are not shown.
void SayFilled(const char* format, std::initializer_list<Piece> pieces) {
  for (const Piece& piece : pieces) {
    const char* mark = std::strstr(format, "%s");
    if (mark == nullptr) break;
    const std::string head(format, mark + 2);
    platform::WriteFormatted(stdout, head.c_str(), Encoding::kShiftJis, piece.text, piece.encoding);
    format = mark + 2;
  }
  Say(stdout, format, Encoding::kShiftJis);
}

// What became of a dropped file, as the line that closes the run says.
enum class Ending {
  kWritten,
  kNoDisk1,
  // A read of the file failed before any disk 1 was found: whether it
  // holds one is not known.
  kNotRead,
  kFolderNotWritable,
  kNotOpened,
  kFolderIsFile,
  kFolderShared,
};

struct Dropped {
  // The argument as it came, for the lines about a file that could not
  // be placed.
  const char* argument;
  bool placed;
  platform::DroppedFile file;
  Ending ending;
  std::int32_t written;
};

// The line for an ending in which nothing was written: the file's name,
// then the folder's where it has a place for one.
const char* NothingWrittenMessage(Ending ending) {
  switch (ending) {
    case Ending::kNoDisk1:
      return kNoDisk1Message;
    case Ending::kNotRead:
      return kNotReadMessage;
    case Ending::kFolderNotWritable:
      return kFolderNotWritableMessage;
    case Ending::kFolderIsFile:
      return kFolderIsFileMessage;
    case Ending::kFolderShared:
      return kFolderSharedMessage;
    case Ending::kWritten:
    case Ending::kNotOpened:
      break;
  }
  return kNotOpenedMessage;
}

// A path or a name as the window shows it: so that it reads back, and
// nothing in it turns or hides the line around it.
std::string Shown(const std::string& path) {
  return platform::PathText(path, platform::ShownTo::kPerson);
}

void SayEnding(const Dropped& dropped) {
  const std::string name = Shown(dropped.placed ? dropped.file.name : dropped.argument);
  const std::string folder_name = Shown(dropped.file.folder);
  const Piece file{name.c_str(), Encoding::kUtf8};
  const Piece folder{folder_name.c_str(), Encoding::kUtf8};
  if (dropped.ending != Ending::kWritten) {
    SayFilled(NothingWrittenMessage(dropped.ending), {file, folder});
    return;
  }
  const std::string all = std::to_string(kDisk1CutCount);
  const std::string count = std::to_string(dropped.written);
  const Piece of{all.c_str(), Encoding::kShiftJis};
  const Piece written{count.c_str(), Encoding::kShiftJis};
  SayFilled(kWrittenToMessage, {file, of, written, written, of, folder});
}

// What a run over a file whose folder was entered came to.
Ending EndingOf(const CutTally& tally) {
  if (!tally.opened) return Ending::kNotOpened;
  if (!tally.disk1) return tally.read_failed ? Ending::kNotRead : Ending::kNoDisk1;
  if (tally.written == 0 && tally.not_written > 0) return Ending::kFolderNotWritable;
  return Ending::kWritten;
}

// One dropped file, cut with that file alone in the folder named after
// it, beside it: there the user looks for the files, and no other image's
// files stand among them (Explorer starts a program in its own folder, the
// user's home or System32, never the image's). used holds the folders the
// files before it were cut into: two files never share one. Yields the
// exit status of its cut, which the files before it have no part in.
int CutIntoOwnFolder(Dropped* dropped, std::vector<platform::FileIdentity>* used) {
  Say(stdout, Shown(dropped->placed ? dropped->file.path : dropped->argument).c_str(),
      Encoding::kUtf8);
  Say(stdout, "\n", Encoding::kShiftJis);
  // A file that cannot be opened gets no folder.
  platform::FileIdentity identity;
  std::FILE* opened =
      dropped->placed ? platform::OpenImageFile(dropped->file.path.c_str(), &identity) : nullptr;
  if (opened == nullptr) {
    std::fflush(stdout);
    Say(stderr, kOpenFailedMessage, Encoding::kShiftJis);
    dropped->ending = Ending::kNotOpened;
    return 1;
  }
  std::fclose(opened);
  const platform::FolderEntry entry = platform::EnterFolder(dropped->file.folder, &identity);
  bool shared = false;
  for (const platform::FileIdentity& before : *used) {
    shared = shared || platform::SameFile(before, identity);
  }
  if (entry == platform::FolderEntry::kTakenByFile || entry == platform::FolderEntry::kNotMade ||
      shared) {
    dropped->ending = shared                                         ? Ending::kFolderShared
                      : entry == platform::FolderEntry::kTakenByFile ? Ending::kFolderIsFile
                                                                     : Ending::kFolderNotWritable;
    SayEnding(*dropped);
    return 1;
  }
  platform::WriteFormatted(stdout, kWritingToMessage, Encoding::kShiftJis,
                           Shown(dropped->file.folder).c_str(), Encoding::kUtf8);
  const CutTally tally = CutD88File(dropped->file.path.c_str());
  dropped->ending = EndingOf(tally);
  dropped->written = tally.written;
  // A folder made for a file that gave none is taken away again, and is
  // no other file's then.
  const bool gave_none = dropped->ending != Ending::kWritten;
  if (!(entry == platform::FolderEntry::kMade && gave_none &&
        platform::LeaveAndRemoveIfEmpty(dropped->file.folder))) {
    used->push_back(identity);
  }
  return CutStatus(tally);
}

// Started from Explorer: the console window closes the moment the program
// ends, so it waits for a key after the last file, and after the usage
// when it was double-clicked with no file. Every file dropped on it is
// cut in turn into a folder of its own, each named in full first: a
// shortcut, Win+R or "start" may give paths relative to where it started.
int RunDropped(int argc, char** argv) {
  platform::SurviveClosedPipes();
  int status = 0;
  if (argc < 2) {
    // The usage, as any run without a file gives it, then how to give one.
    status = ShowUsage(kProgramName);
    Say(stdout, kDropHintMessage, Encoding::kShiftJis);
  } else if (argc == 2 && AsksForHelpOrVersion(argv[1])) {
    // Win+R or a shortcut, with no shell to ask it of.
    status = ShowHelpOrVersion(kProgramName, argv[1]);
  } else {
    std::vector<Dropped> files;
    for (int i = 1; i < argc; ++i) {
      Dropped dropped{argv[i], false, {}, Ending::kNotOpened, 0};
      dropped.placed = platform::PlaceDroppedFile(argv[i], &dropped.file);
      files.push_back(dropped);
    }
    std::vector<platform::FileIdentity> used;
    for (Dropped& dropped : files) {
      if (&dropped != &files.front()) Say(stdout, "\n", Encoding::kShiftJis);
      if (CutIntoOwnFolder(&dropped, &used) != 0) status = 1;
    }
    // What happened to each, where the window shows it still.
    Say(stdout, "\n", Encoding::kShiftJis);
    for (const Dropped& dropped : files) SayEnding(dropped);
  }
  platform::WaitForKeyAfter(kPressAnyKeyMessage);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  return platform::RunMain(argc, argv, platform::IsAloneOnConsole() ? RunDropped : RunD88Cut);
}
