// d88info's words: the one table of each enumeration of its model (the
// name every view shows, the mark on the map, the legend's text, the JSON
// key), and the numbers and escaped texts its facts are made of. The text
// view, the JSON view and, through the JSON, the browser page take their
// words from here.
#ifndef D88CUT_D88INFO_WORDS_H_
#define D88CUT_D88INFO_WORDS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "d88info/model.h"
#include "disk/d88_format.h"
#include "disk/d88_reader.h"
#include "diskset/cut_list.h"

// --- The enumerations ------------------------------------------------
//
// Each table has one row per value of its enumeration, in the order of
// the values, which words.cpp checks when it is compiled; WordsOf gives a
// value's row.

struct TrackStateWords {
  TrackState state;
  // The JSON key, and the word of a track's line in the track listing.
  const char* key;
  // The track's character on the map.
  char mark;
  // What the map's legend says of the mark (LegendOf), and the legend's
  // line it stands on (1 or 2).
  const char* legend;
  std::int32_t legend_line;
  // Whether the legend names the layout of the set's tracks after it.
  bool with_layout;
  // The label of the summary's line of the tracks in the state; null where
  // none is shown (the present tracks have a line of their own).
  const char* summary;
};

// In the order the legend lists them.
constexpr std::int32_t kTrackStates = 5;
extern const TrackStateWords kTrackStateWords[kTrackStates];
const TrackStateWords& WordsOf(TrackState state);

// Why the reader's walk of a track stopped where it did, or by which rule
// the track is absent (WalkStop), beside the stop's own name (StopName).
struct WalkStopWords {
  WalkStop stop;
  // The label of the summary's line of tracks absent by the rule; null
  // where none is shown (an entry of 0 is what absent means).
  const char* summary;
};

constexpr std::int32_t kWalkStops = 14;
extern const WalkStopWords kWalkStopWords[kWalkStops];
const WalkStopWords& WordsOf(WalkStop stop);

struct CutOutcomeWords {
  CutOutcome outcome;
  const char* key;
  // The mark of the cut's run under the map, and what the legend says of
  // it; a run not whole is one mark, however far it was read.
  char mark;
  const char* legend;
  // The cut's line in the text: "" for a whole one, which is not listed.
  const char* line_word;
};

constexpr std::int32_t kCutOutcomes = 4;
extern const CutOutcomeWords kCutOutcomeWords[kCutOutcomes];
const CutOutcomeWords& WordsOf(CutOutcome outcome);

struct FactKindWords {
  FactKind kind;
  const char* key;
};

constexpr std::int32_t kFactKinds = 9;
extern const FactKindWords kFactKindWords[kFactKinds];
const FactKindWords& WordsOf(FactKind kind);

// What the legend says of a mark: "regular (R1-16 N1, 256 bytes each)".
std::string LegendOf(const TrackStateWords& words);
std::string LegendOf(const CutOutcomeWords& words);

// The layout of the set's tracks, as the legend names it: "R1-16 N1, 256
// bytes each".
std::string TrackLayoutText();

// What each file of the cut list is: "the program file", "music file 07".
std::string CutMeaning(const CutRun& run);

// --- The records of a track ------------------------------------------

// Whether the listing gives a walk's records (all of them) as one range,
// "R1-16 N1": one C, H and N, consecutive R, the bytes their N gives and
// the count of the walk, and the walk ended at the count.
bool RecordsAreOneRange(const std::vector<RecordInfo>& records, const TrackWalk& walk);

// Whether RecordsText of the track wants its records (read again): a
// present track whose records are listed with it, not as one range.
bool RecordsTextReadsRecords(const TrackInfo& track);

// The records of a present track as the track listing gives them after
// its count, a blank between them: "R1-16 N1", or each record with what
// differs, given its records (where RecordsTextReadsRecords); empty where
// the track has none. Where they are among the file's shared records,
// where its walk starts among them: "shared records from offset 960",
// after its range where it is one. The JSON's records_text.
std::string RecordsText(const TrackInfo& track, const std::vector<RecordInfo>& records);

// C/H/R/N, then what differs from a plain record of a walk of so many
// records: its data size where it is not 128 << N, the bytes the file
// holds where it ends inside, and its sector count where it is not
// records (-1: always).
std::string RecordText(const RecordInfo& record, std::int32_t records);

// Records equal in every field read the same: a run of them is written
// once, with its length.
bool SameRecord(const RecordInfo& a, const RecordInfo& b);

// --- Numbers ---------------------------------------------------------

std::string Number(std::int64_t value);
// "1 byte", "2 bytes".
std::string Plural(std::int64_t count, const char* word);
// "0x0A": the low byte of value.
std::string Hex2(std::int32_t value);
// A stored 32-bit value as the reader takes it.
std::int32_t AsSigned(std::uint32_t value);
// A stored 32-bit value as the unsigned number it is, and how the reader
// takes it where that is negative: "4294967295 (read as -1)".
std::string MaybeNegativeText(std::uint32_t value);
// "outside 0 to 2147483647": an offset the reader does not take.
std::string OutsideOffsets();
// Why a read of the file failed, as the system says ("Input/output
// error"), or, where it gave no reason, that the file ended there before
// the size it had when it was opened.
std::string ReadFailureReason(const ReadFailure& failure);
// "a read of the file failed at offset 8192: Input/output error".
std::string ReadFailureText(const ReadFailure& failure);
// The bytes as lowercase hexadecimal pairs, nothing between them:
// "82a0ff".
std::string HexBytes(const std::uint8_t* bytes, std::int32_t count);
// "C5 H0 R7 N1".
std::string IdText(const SectorId& id);
// "0-79" style ranges of the track indexes whose flag is set, ", "
// between them.
std::string TrackRanges(const bool* flags, std::int32_t count);

// --- Texts from the file -----------------------------------------------

// A title or other Shift_JIS text as UTF-8: each valid character decoded,
// control bytes, the backslash and every byte that starts no valid
// character written as \xNN, so that nothing is dropped or mistaken.
std::string ShiftJisAsUtf8(const std::uint8_t* bytes, std::int32_t count);
// The same as plain ASCII: bytes 0x20 to 0x7E as they are (the backslash
// as \x5C), every other byte as \xNN.
std::string ShiftJisAsAscii(const std::uint8_t* bytes, std::int32_t count);

#endif  // D88CUT_D88INFO_WORDS_H_
