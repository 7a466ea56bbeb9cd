// d88info's words for the enumerations of its model: the one table of
// each (the JSON key, the mark on the map, and what a person reads of it
// in English and in Japanese). The text view, the JSON view and, through
// the JSON, the browser page take their words from here; the phrases of
// its facts and lines are in phrases.h, numbers in numbers.h, the records'
// notation in record_text.h and the texts of the file in titles.h.
#ifndef D88CUT_D88INFO_WORDS_H_
#define D88CUT_D88INFO_WORDS_H_

#include <cstdint>
#include <string>

#include "d88info/model.h"
#include "d88info/said.h"
#include "disk/d88_reader.h"
#include "disk/other_formats.h"
#include "diskset/cut_list.h"

// Each table has one row per value of its enumeration, in the order of
// the values, which words.cpp checks when it is compiled; WordsOf gives a
// value's row. A column of words may be left empty (both languages null)
// only where its comment says so.

struct TrackStateWords {
  TrackState state;
  // The JSON key.
  const char* key;
  // The word of a track's note line in the track listing: "short: ...".
  Worded listing;
  // The track's character on the map.
  char mark;
  // What the map's legend says of the mark (LegendOf), and the legend's
  // line it stands on (1 or 2).
  Worded legend;
  std::int32_t legend_line;
  // Whether the legend names the layout of the set's tracks after it.
  bool with_layout;
  // The label of the summary's line of the tracks in the state; none
  // where none is shown (the present tracks have a line of their own).
  Worded summary;
};

// In the order the legend lists them.
constexpr std::int32_t kTrackStates = 5;
extern const TrackStateWords kTrackStateWords[kTrackStates];
const TrackStateWords& WordsOf(TrackState state);

// Why the reader's walk of a track stopped where it did, or by which rule
// the track is absent (WalkStop), beside the stop's own name (StopName).
struct WalkStopWords {
  WalkStop stop;
  // The label of the summary's line of tracks absent by the rule; none
  // where none is shown (an entry of 0 is what absent means).
  Worded summary;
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
  Worded legend;
  // The word of the cut's line in the text; none for a whole one, which
  // is not listed.
  Worded line_word;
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

// What a file of another format is, as a person names it: "a ZIP
// archive"; none for kNone.
struct OtherFormatWords {
  OtherFormat format;
  Worded name;
};

constexpr std::int32_t kOtherFormats = 6;
extern const OtherFormatWords kOtherFormatWords[kOtherFormats];
const OtherFormatWords& WordsOf(OtherFormat format);

// What the legend says of a mark: "regular (R1-16 N1, 256 bytes each)".
std::string LegendOf(const TrackStateWords& words, Language language);
std::string LegendOf(const CutOutcomeWords& words, Language language);

// The layout of the set's tracks, as the legend names it: "R1-16 N1, 256
// bytes each".
std::string TrackLayoutText(Language language);

// What each file of the cut list is: "the program file", "music file 07".
Said CutMeaning(const CutRun& run);

#endif  // D88CUT_D88INFO_WORDS_H_
