// d88info's phrases: every text it says of a file, its tracks and its
// command line, each in English and in Japanese side by side, one table
// per concern, each held when compiled to have a row for every phrase, in
// order, with both languages naming the same placeholders. The words of
// its enumerations (a track's state, a cut's outcome) are in words.h.
#ifndef D88CUT_D88INFO_PHRASES_H_
#define D88CUT_D88INFO_PHRASES_H_

#include "d88info/said.h"

// What a count counts (units.cpp).
enum class Unit { kByte, kImage, kRecord, kSector, kHeader, kCount };
const UnitWords& UnitOf(Unit unit);

// Numbers, offsets and reads, which every concern's texts take in
// (phrases_file.cpp).
enum class NumberPhrase {
  kReadAs,
  kOutsideOffsets,
  kBeyondOffsetLimit,
  kReadFailedAt,
  kEndsBeforeOpenedSize,
  kSystemError,
  kThen,
  kCount
};
const Worded& PhraseOf(NumberPhrase phrase);

// What the reader met on a track and at a sector (phrases_tracks.cpp).
enum class TrackPhrase {
  kAbsentTrack,
  kEntryZero,
  kNoSuchTrack,
  kEntryBeyondDiskSize,
  kEntryPastEnd,
  kEntryBeyondLimit,
  kEndsBeforeRecord,
  kEndsInHeader,
  kHeaderBeyondLimit,
  kCountZero,
  kEndsInData,
  kRecordCountNot,
  kOtherCylinderOrHead,
  kOtherSizeCode,
  kOutsideRange,
  kSecondR,
  kDataNot,
  kDataFewer,
  kRecordReadFailed,
  kPastLastTrack,
  kDataReadFailed,
  kNoRecordWithId,
  kRecordIsThere,
  kEndsInItsData,
  kItsDataFewer,
  kItsReadFailed,
  kAtSector,
  kCutReason,
  kCutReasonRead,
  kCount
};
const Worded& PhraseOf(TrackPhrase phrase);

// What the gathering says of a file and its images (phrases_file.cpp).
enum class FilePhrase {
  kNoImage,
  kDiskSizeBeyondLimit,
  kDiskSizePastEnd,
  kImagesReadAsMany,
  kScanWouldGoOn,
  kOneMoreHeader,
  kMoreHeaders,
  kScanStopsAtHeader,
  kScanEndsAfterImage,
  kBytesAfterLastImage,
  kImageNotShown,
  kImagesNotShown,
  kMoreRecordsThanKept,
  kHeaderUnreadable,
  kImagesAreThisOne,
  kFewerThanHeader,
  kNoRecordFound,
  kOtherFormat,
  kChangedWhileRead,
  kReadAgainOtherwise,
  kNoFileMatches,
  kNamesNoDisk,
  kProgramFile,
  kMusicFile,
  kCount
};
const Worded& PhraseOf(FilePhrase phrase);

// The lines and labels of the text and the map (phrases_view.cpp).
enum class ViewPhrase {
  kFileLine,
  kImageLine,
  kNoTitle,
  kVerdictDisk,
  kVerdictNone,
  kVerdictNotRecognised,
  kTracksPresent,
  kTracksPresentAt,
  kSummaryLine,
  kCutsWhole,
  kCutLine,
  kTrackAbsent,
  kTrackPresent,
  kTrackPresentWith,
  kTrackNote,
  kSharedRecords,
  kSharedAt,
  kRecordInFile,
  kRecordCount,
  kRecordExtras,
  kSharedFrom,
  kRangeShared,
  kLayout,
  kWithLayout,
  kMapLine,
  kMapHead,
  kMapCuts,
  kLegend,
  kCount
};
const Worded& PhraseOf(ViewPhrase phrase);

// The command line's texts (phrases_command.cpp).
enum class CommandPhrase {
  kUsage,
  kHelp,
  kUnknownOption,
  kNoFileGiven,
  kFileError,
  kOutputLost,
  kCount
};
const Worded& PhraseOf(CommandPhrase phrase);

#endif  // D88CUT_D88INFO_PHRASES_H_
