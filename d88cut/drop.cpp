#include "d88cut/drop.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "d88cut/cut_file.h"
#include "d88cut/d88cut.h"
#include "d88cut/shared_state.h"
#include "disk/other_formats.h"
#include "diskset/cut_list.h"
#include "diskset/file_kind.h"
#include "diskset/messages.h"
#include "platform/language.h"
#include "platform/path_text.h"
#include "platform/platform.h"

namespace {

using platform::Encoding;
using platform::Language;
using platform::NamedValue;

// The name the usage and help give the program, as d88info names itself:
// started from Explorer, argv[0] is its full path in the ANSI code page,
// long and with ? for what that cannot spell.
constexpr char kProgramName[] = "d88cut";

void Say(const char* text, Encoding encoding = Encoding::kShiftJis) {
  platform::WriteText(stdout, text, std::strlen(text), encoding);
}

// A row of the drop's words in the user's language, its values filled in,
// as a line of its own.
void SayLine(Language language, DropWord word, std::initializer_list<NamedValue> values) {
  platform::WriteNamed(stdout, DropText(word, language), Encoding::kShiftJis, values);
  Say("\n");
}

// A row filled with values spelled as the rows are (Shift_JIS).
std::string Filled(Language language, DropWord word, std::initializer_list<NamedValue> values) {
  return platform::FillNamed(DropText(word, language), Encoding::kShiftJis, values);
}

// A path or a name as the window shows it: so that it reads back, and
// nothing in it turns or hides the line around it.
std::string Shown(const std::string& path) {
  return platform::PathText(path, platform::ShownTo::kPerson);
}

// What ended a dropped file's run, as its closing line says.
enum class Ending : std::uint8_t {
  // Disk 1 was cut: the tally tells how much was written.
  kCut,
  kNoDisk1,
  kNotD88,
  kArchive,
  kNotOpened,
  // A read of the file failed before any disk 1 was found: whether it
  // holds one is not known.
  kNotRead,
  kFolderIsFile,
  kFolderShared,
  kFolderNotMade,
  kDeviceName,
  kEndsInDotOrSpace,
};

struct Dropped {
  // The argument as it came, for the lines about a file that could not
  // be placed.
  const char* argument;
  bool placed;
  platform::DroppedFile file;
  Ending ending;
  CutTally tally;
  // What the file is instead, for kArchive.
  OtherFormat other;
  // The device its name names, for kDeviceName.
  std::string device;
  // The names of the cut list this drop did not write under which a file
  // stands still: an earlier run's.
  bool older[kDisk1CutCount];
};

// How much of a file came out, as the total counts it.
enum class Outcome : std::uint8_t { kWhole, kInPart, kNothing };

Outcome OutcomeOf(const Dropped& dropped) {
  const CutTally& tally = dropped.tally;
  if (dropped.ending != Ending::kCut || tally.written == 0) return Outcome::kNothing;
  const bool whole = tally.written == kDisk1CutCount && !tally.read_failed && !tally.changed;
  return whole ? Outcome::kWhole : Outcome::kInPart;
}

// Why a name of the cut list was not written, each the row that lists
// such names, in the order the rows stand under a file's closing line.
DropWord WhyNotWritten(const NameCut& name) {
  switch (name.cut) {
    case FileCut::kUnreadable:
      return DropWord::kNamesNotOnImage;
    case FileCut::kReadInPart:
      return DropWord::kNamesReadInPart;
    case FileCut::kReadFailed:
      return DropWord::kNamesReadFailed;
    case FileCut::kNotWritten:
    case FileCut::kWritten:
      break;
  }
  switch (name.error) {
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
      return DropWord::kNamesInUse;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
      return DropWord::kNamesDiskFull;
    case EACCES:
    case EROFS:
      return DropWord::kNamesFolderNotWritable;
    case EISDIR:
      return DropWord::kNamesFolderUnderName;
    case EPERM:
      return DropWord::kNamesReadOnly;
    case EEXIST:
      return DropWord::kNamesHoldImage;
    default:
      return DropWord::kNamesNotWritten;
  }
}

constexpr DropWord kWhyRows[] = {DropWord::kNamesNotOnImage,      DropWord::kNamesReadInPart,
                                 DropWord::kNamesReadFailed,      DropWord::kNamesInUse,
                                 DropWord::kNamesDiskFull,        DropWord::kNamesFolderNotWritable,
                                 DropWord::kNamesFolderUnderName, DropWord::kNamesReadOnly,
                                 DropWord::kNamesHoldImage,       DropWord::kNamesNotWritten};

// Why a file could not be opened, where the words say more than that it
// could not; none (kNotOpened) for any other error.
DropWord WhyNotOpened(int error) {
  switch (error) {
    case EBUSY:
      return DropWord::kInUse;
    case ENOENT:
      return DropWord::kNotThere;
    case EISDIR:
      return DropWord::kIsFolder;
    case EACCES:
      return DropWord::kAccessDenied;
    case ENODEV:
    case ESPIPE:
      return DropWord::kNotAFile;
    default:
      return DropWord::kNotOpened;
  }
}

DropWord WhatItIs(OtherFormat format) {
  switch (format) {
    case OtherFormat::kLzh:
      return DropWord::kLzhArchive;
    case OtherFormat::kSevenZip:
      return DropWord::kSevenZipArchive;
    case OtherFormat::kRar:
      return DropWord::kRarArchive;
    case OtherFormat::kGzip:
      return DropWord::kGzipFile;
    case OtherFormat::kZip:
    case OtherFormat::kNone:
      break;
  }
  return DropWord::kZipArchive;
}

// The names of the cut list marked in chosen, in its order, a run of
// three or more music files in a row as its first and last ("PROG, MUS00
// to MUS34").
std::string NameList(Language language, const bool (&chosen)[kDisk1CutCount]) {
  std::string list;
  const char* join = DropText(DropWord::kNamesJoin, language);
  for (std::int32_t i = 0; i < kDisk1CutCount;) {
    if (!chosen[i]) {
      ++i;
      continue;
    }
    std::int32_t end = i + 1;
    while (i > 0 && end < kDisk1CutCount && chosen[end]) ++end;
    if (!list.empty()) list += join;
    const char* first = kDisk1Cuts.runs[i].name;
    if (end - i >= 3) {
      list += Filled(language, DropWord::kNamesRange,
                     {{"first", first, Encoding::kShiftJis},
                      {"last", kDisk1Cuts.runs[end - 1].name, Encoding::kShiftJis}});
    } else {
      for (std::int32_t k = i; k < end; ++k) {
        if (k > i) list += join;
        list += kDisk1Cuts.runs[k].name;
      }
    }
    i = end;
  }
  return list;
}

// Under a closing line: why each name of the cut list not written was
// not, and which of them still hold an older file; how the reads went.
void SayWhatWasNotWritten(Language language, const Dropped& dropped) {
  const CutTally& tally = dropped.tally;
  for (const DropWord row : kWhyRows) {
    bool chosen[kDisk1CutCount] = {};
    bool any = false;
    for (std::int32_t i = 0; i < kDisk1CutCount; ++i) {
      chosen[i] = tally.names[i].cut != FileCut::kWritten && WhyNotWritten(tally.names[i]) == row;
      any = any || chosen[i];
    }
    if (any)
      SayLine(language, row, {{"names", NameList(language, chosen).c_str(), Encoding::kShiftJis}});
  }
  bool any_older = false;
  for (const bool older : dropped.older) any_older = any_older || older;
  if (any_older) {
    SayLine(language, DropWord::kNamesOlder,
            {{"names", NameList(language, dropped.older).c_str(), Encoding::kShiftJis}});
  }
  if (tally.read_failed) SayLine(language, DropWord::kReadFailed, {});
  if (tally.changed) SayLine(language, DropWord::kChanged, {});
}

// The line that says what became of a dropped file.
void SayEnding(Language language, const Dropped& dropped) {
  const std::string name = Shown(dropped.placed ? dropped.file.name : dropped.argument);
  const std::string folder = Shown(dropped.file.folder);
  const NamedValue file{"name", name.c_str(), Encoding::kUtf8};
  const NamedValue in{"folder", folder.c_str(), Encoding::kUtf8};
  const std::string all = std::to_string(kDisk1CutCount);
  const std::string written = std::to_string(dropped.tally.written);
  const NamedValue of{"all", all.c_str(), Encoding::kShiftJis};
  switch (dropped.ending) {
    case Ending::kCut:
      if (dropped.tally.written > 0) {
        SayLine(language, DropWord::kWrittenTo,
                {file, of, {"written", written.c_str(), Encoding::kShiftJis}, in});
      } else {
        SayLine(language, DropWord::kNoneWritten, {file, of});
      }
      return;
    case Ending::kNoDisk1:
      SayLine(language, DropWord::kNoDisk1, {file});
      return;
    case Ending::kNotD88:
      SayLine(language, DropWord::kNotD88, {file});
      return;
    case Ending::kArchive:
      SayLine(language, DropWord::kArchive,
              {file, {"what", DropText(WhatItIs(dropped.other), language), Encoding::kShiftJis}});
      return;
    case Ending::kNotOpened: {
      const DropWord why = WhyNotOpened(dropped.tally.open_error);
      if (why == DropWord::kNotOpened) {
        SayLine(language, DropWord::kNotOpened, {file});
      } else {
        SayLine(language, DropWord::kNotOpenedBecause,
                {file, {"why", DropText(why, language), Encoding::kShiftJis}});
      }
      return;
    }
    case Ending::kNotRead:
      SayLine(language, DropWord::kNotRead, {file});
      return;
    case Ending::kFolderIsFile:
      SayLine(language, DropWord::kFolderIsFile, {file, in});
      return;
    case Ending::kFolderShared:
      SayLine(language, DropWord::kFolderShared, {file, in});
      return;
    case Ending::kFolderNotMade:
      SayLine(language, DropWord::kFolderNotMade, {file, in});
      return;
    case Ending::kDeviceName: {
      const std::string device = Shown(dropped.device);
      SayLine(language, DropWord::kDeviceName, {file, {"device", device.c_str(), Encoding::kUtf8}});
      return;
    }
    case Ending::kEndsInDotOrSpace:
      SayLine(language, DropWord::kEndsInDotOrSpace, {file});
      return;
  }
}

// After several files: how many came out whole, in part, or not at all
// ("30 files: 28 whole, 2 with nothing written"), the counts of none left
// out.
void SayTotal(Language language, const std::vector<Dropped>& files) {
  std::int32_t counts[3] = {};
  for (const Dropped& dropped : files) ++counts[static_cast<int>(OutcomeOf(dropped))];
  constexpr DropWord kCountRows[] = {DropWord::kCountWhole, DropWord::kCountInPart,
                                     DropWord::kCountNothing};
  std::string parts;
  for (int i = 0; i < 3; ++i) {
    if (counts[i] == 0) continue;
    if (!parts.empty()) parts += DropText(DropWord::kNamesJoin, language);
    const std::string count = std::to_string(counts[i]);
    parts += Filled(language, kCountRows[i], {{"count", count.c_str(), Encoding::kShiftJis}});
  }
  const std::string total = std::to_string(files.size());
  SayLine(language, DropWord::kTotal,
          {{"files", total.c_str(), Encoding::kShiftJis},
           {"counts", parts.c_str(), Encoding::kShiftJis}});
}

// The folder of a file whose name gives none of its own ("game",
// ".d88"): one that says whose it is, in the user's words ("game files"),
// as Explorer names the folders it makes.
std::string OwnFolderOf(Language language, const platform::DroppedFile& file) {
  const std::string format = platform::Utf8OfShiftJis(DropText(DropWord::kFilesOf, language));
  return file.beside + platform::FillNamed(format.c_str(), Encoding::kUtf8,
                                           {{"name", file.name.c_str(), Encoding::kUtf8}});
}

// What a file whose disk 1 was not found is.
Ending EndingWithoutDisk1(const CutTally& tally, Dropped* dropped) {
  if (tally.read_failed) return Ending::kNotRead;
  const FileNature nature = NatureOfOpenFile(&g_disk);
  dropped->other = nature.other;
  switch (nature.kind) {
    case FileKind::kNotD88:
      return Ending::kNotD88;
    case FileKind::kOther:
      return Ending::kArchive;
    case FileKind::kD88:
    case FileKind::kNotKnown:
      break;
  }
  return Ending::kNoDisk1;
}

// Marks the names of the cut list that the cut did not write and under
// which a file stands in the current directory still (not a folder, and
// not the image itself).
void NoteOlderFiles(Dropped* dropped) {
  for (std::int32_t i = 0; i < kDisk1CutCount; ++i) {
    const NameCut& name = dropped->tally.names[i];
    const bool in_the_way =
        name.cut == FileCut::kNotWritten && (name.error == EISDIR || name.error == EEXIST);
    dropped->older[i] = name.cut != FileCut::kWritten && !in_the_way &&
                        platform::PathExists(kDisk1Cuts.runs[i].name);
  }
}

// The open-failure message, as a run from a shell gives it, where both
// streams reach one window after the lines before it.
void SayOpenFailed() {
  std::fflush(stdout);
  platform::WriteText(stderr, kOpenFailedMessage, std::strlen(kOpenFailedMessage),
                      Encoding::kShiftJis);
}

// One dropped file, cut with that file alone in the folder named after
// it, beside it: there the user looks for the files, and no other image's
// files stand among them (Explorer starts a program in its own folder, the
// user's home or System32, never the image's). used holds the folders the
// files before it were cut into: two files never share one. Yields the
// exit status of its cut, which the files before it have no part in.
int CutIntoOwnFolder(Language language, Dropped* dropped,
                     std::vector<platform::FileIdentity>* used) {
  Say(Shown(dropped->placed ? dropped->file.path : dropped->argument).c_str(), Encoding::kUtf8);
  Say("\n");
  if (!dropped->placed) {
    SayOpenFailed();
    return 1;
  }
  // A name Windows takes for another file or a device is not opened.
  const platform::NameTrouble trouble =
      platform::NameTroubleOf(dropped->file.name, &dropped->device);
  if (trouble != platform::NameTrouble::kNone) {
    dropped->ending = trouble == platform::NameTrouble::kDeviceName ? Ending::kDeviceName
                                                                    : Ending::kEndsInDotOrSpace;
    SayEnding(language, *dropped);
    return 1;
  }
  // A file that cannot be opened gets no folder.
  platform::FileIdentity identity;
  std::FILE* opened = platform::OpenImageFile(dropped->file.path.c_str(), &identity);
  if (opened == nullptr) {
    dropped->tally.open_error = errno;
    SayOpenFailed();
    return 1;
  }
  std::fclose(opened);
  if (dropped->file.folder.empty()) dropped->file.folder = OwnFolderOf(language, dropped->file);
  const platform::FolderEntry entry = platform::EnterFolder(dropped->file.folder, &identity);
  bool shared = false;
  for (const platform::FileIdentity& before : *used) {
    shared = shared || platform::SameFile(before, identity);
  }
  if (entry == platform::FolderEntry::kTakenByFile || entry == platform::FolderEntry::kNotMade ||
      shared) {
    dropped->ending = shared                                         ? Ending::kFolderShared
                      : entry == platform::FolderEntry::kTakenByFile ? Ending::kFolderIsFile
                                                                     : Ending::kFolderNotMade;
    SayEnding(language, *dropped);
    return 1;
  }
  dropped->tally = CutD88File(dropped->file.path.c_str());
  dropped->ending = dropped->tally.disk1    ? Ending::kCut
                    : dropped->tally.opened ? EndingWithoutDisk1(dropped->tally, dropped)
                                            : Ending::kNotOpened;
  NoteOlderFiles(dropped);
  // The folder is named once it is known to be kept: it holds this drop's
  // files. One made for a file that gave none is taken away again, and is
  // no other file's then.
  if (dropped->tally.written > 0) {
    platform::WriteFormatted(stdout, kWritingToMessage, Encoding::kShiftJis,
                             Shown(dropped->file.folder).c_str(), Encoding::kUtf8);
  }
  if (!(entry == platform::FolderEntry::kMade && dropped->tally.written == 0 &&
        platform::LeaveAndRemoveIfEmpty(dropped->file.folder))) {
    used->push_back(identity);
  }
  return CutStatus(dropped->tally);
}

// Every file dropped is cut in turn into a folder of its own, each named
// in full first: a shortcut, Win+R or "start" may give paths relative to
// where it started. The window then ends with a line for each, the files
// that came out whole first, so that the last lines name every file that
// did not, with why, and after several files the total.
int CutEachDropped(Language language, int argc, char** argv) {
  std::vector<Dropped> files;
  for (int i = 1; i < argc; ++i) {
    Dropped dropped{argv[i],
                    false,
                    {},
                    Ending::kNotOpened,
                    {false, false, 0, 0, false, false, false},
                    OtherFormat::kNone,
                    {},
                    {}};
    dropped.placed = platform::PlaceDroppedFile(argv[i], &dropped.file);
    if (!dropped.placed) dropped.tally.open_error = errno;
    files.push_back(dropped);
  }
  int status = 0;
  std::vector<platform::FileIdentity> used;
  for (Dropped& dropped : files) {
    if (&dropped != &files.front()) Say("\n");
    if (CutIntoOwnFolder(language, &dropped, &used) != 0) status = 1;
  }
  Say("\n");
  for (const Dropped& dropped : files) {
    if (OutcomeOf(dropped) == Outcome::kWhole) SayEnding(language, dropped);
  }
  for (const Dropped& dropped : files) {
    if (OutcomeOf(dropped) == Outcome::kWhole) continue;
    SayEnding(language, dropped);
    if (dropped.ending == Ending::kCut) SayWhatWasNotWritten(language, dropped);
  }
  if (files.size() > 1) SayTotal(language, files);
  return status;
}

}  // namespace

int RunDroppedIn(Language language, int argc, char** argv) {
  platform::SurviveClosedPipes();
  int status = 0;
  if (argc < 2) {
    // The usage, as any run without a file gives it, then how to give one.
    status = ShowUsage(kProgramName);
    SayLine(language, DropWord::kDropHint, {});
  } else if (argc == 2 && AsksForHelpOrVersion(argv[1])) {
    // Win+R or a shortcut, with no shell to ask it of.
    status = ShowHelpOrVersion(kProgramName, argv[1]);
  } else {
    status = CutEachDropped(language, argc, argv);
  }
  // The console window closes the moment the program ends.
  platform::WaitForKeyAfter(DropText(DropWord::kPressAnyKey, language));
  return status;
}

int RunDropped(int argc, char** argv) { return RunDroppedIn(platform::UserLanguage(), argc, argv); }
