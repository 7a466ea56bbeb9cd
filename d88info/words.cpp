/*
 * Holds the fixed words for the values of each enumeration and hands them out by the value's
 * number. The tables are constexpr so that the static_asserts can prove, while compiling, that row
 * i belongs to value i; the lookups rely on that and index straight in, with no search and no
 * bounds check. The functions at the end join rows of these tables, or a cut's row number, with
 * phrases from phrases.h to make the legend and cut texts. Adding an enumeration value therefore
 * means changing its table, its row count in words.h and, where there is a switch here, its case
 * together.
 */
#include "d88info/words.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "d88info/model.h"
#include "d88info/phrases.h"
#include "disk/d88_reader.h"
#include "disk/other_formats.h"
#include "diskset/cut_list.h"
#include "diskset/identify.h"

// --- The enumerations ------------------------------------------------

// clang-format off
constexpr TrackStateWords kTrackStateWords[kTrackStates] = {
    {TrackState::kRegular, "regular", {"regular", "正常"}, '#', {"regular", "正常"}, 1, true,
     {nullptr, nullptr}},
    {TrackState::kIrregular, "irregular", {"irregular", "変則"}, '?', {"irregular", "変則"}, 1,
     false, {"irregular", "変則"}},
    {TrackState::kShort, "short", {"short", "データ不足"}, '!', {"short data", "データ不足"}, 1,
     false, {"short data", "データ不足"}},
    {TrackState::kAbsent, "absent", {"absent", "なし"}, '.', {"absent", "なし"}, 2, false,
     {nullptr, nullptr}},
    {TrackState::kReadFailed, "read-failed", {"read-failed", "読み込み失敗"}, 'E',
     {"read failed", "読み込み失敗"}, 2, false, {"read failed", "読み込み失敗"}},
};
// clang-format on

// clang-format off
constexpr WalkStopWords kWalkStopWords[kWalkStops] = {
    {WalkStop::kNotWalked, {nullptr, nullptr}},
    {WalkStop::kNoSuchTrack, {nullptr, nullptr}},
    {WalkStop::kEntryZero, {nullptr, nullptr}},
    {WalkStop::kEntryBeyondDiskSize,
     {"absent, entry beyond disk_size", "なし (エントリがディスクサイズを超える)"}},
    {WalkStop::kTrackPastEndOfFile,
     {"absent, entry past the end of the file", "なし (エントリがファイルの終わりより後ろ)"}},
    {WalkStop::kTrackBeyondOffsetLimit,
     {"absent, entry beyond the reader's offset limit",
      "なし (エントリが読み取りのオフセット上限を超える)"}},
    {WalkStop::kFound, {nullptr, nullptr}},
    {WalkStop::kCountReached, {nullptr, nullptr}},
    {WalkStop::kCountZero, {nullptr, nullptr}},
    {WalkStop::kFileEnds, {nullptr, nullptr}},
    {WalkStop::kOffsetLimit, {nullptr, nullptr}},
    {WalkStop::kListFull, {nullptr, nullptr}},
    {WalkStop::kRecordReadFailed, {nullptr, nullptr}},
    {WalkStop::kDataReadFailed, {nullptr, nullptr}},
};
// clang-format on

// clang-format off
constexpr CutOutcomeWords kCutOutcomeWords[kCutOutcomes] = {
    {CutOutcome::kWhole, "whole", '+', {"run of a whole cut", "完全な切り出しの範囲"},
     {nullptr, nullptr}},
    {CutOutcome::kPart, "part", 'X', {"run of a cut not whole", "完全でない切り出しの範囲"},
     {"read in part", "一部のみ"}},
    {CutOutcome::kUnreadable, "unreadable", 'X',
     {"run of a cut not whole", "完全でない切り出しの範囲"}, {"unreadable", "読み込めない"}},
    {CutOutcome::kReadFailed, "read-failed", 'X',
     {"run of a cut not whole", "完全でない切り出しの範囲"}, {"read failed", "読み込み失敗"}},
};
// clang-format on

// clang-format off
constexpr FactKindWords kFactKindWords[kFactKinds] = {
    {FactKind::kNoImage, "no_image"},
    {FactKind::kBytesAfterLastImage, "bytes_after_last_image"},
    {FactKind::kImagesBeyondLimit, "images_beyond_limit"},
    {FactKind::kScanOutOfRange, "scan_out_of_range"},
    {FactKind::kRecordsBeyondKept, "records_beyond_kept"},
    {FactKind::kDiskSizeBeyondOffsetLimit, "disk_size_beyond_offset_limit"},
    {FactKind::kDiskSizePastEnd, "disk_size_past_end"},
    {FactKind::kImageRepeated, "image_repeated"},
    {FactKind::kScanReadFailed, "scan_read_failed"},
};
// clang-format on

// clang-format off
constexpr OtherFormatWords kOtherFormatWords[kOtherFormats] = {
    {OtherFormat::kNone, {nullptr, nullptr}},
    {OtherFormat::kZip, {"a ZIP archive", "ZIP アーカイブ"}},
    {OtherFormat::kLzh, {"an LZH archive", "LZH アーカイブ"}},
    {OtherFormat::kSevenZip, {"a 7z archive", "7z アーカイブ"}},
    {OtherFormat::kRar, {"a RAR archive", "RAR アーカイブ"}},
    {OtherFormat::kGzip, {"a gzip-compressed file", "gzip で圧縮されたファイル"}},
};
// clang-format on

// --- What a count counts -----------------------------------------------

namespace {

// The unit stands beside its words only so that UnitsInOrder can compare it with the row's
// position; words alone would not show two rows swapped.
struct UnitRow {
  Unit unit;
  UnitWords words;
};

// clang-format off
constexpr UnitRow kUnits[] = {
    {Unit::kByte, {"byte", "bytes", "{n} バイト"}},
    {Unit::kImage, {"image", "images", "イメージ {n} 枚"}},
    {Unit::kRecord, {"record", "records", "レコード {n} 個"}},
    {Unit::kSector, {"sector", "sectors", "{n} セクタ"}},
    {Unit::kHeader, {"header", "headers", "ヘッダ {n} 個"}},
};
// clang-format on

constexpr bool UnitsInOrder() {
  // The size is compared first because the loop below runs to Unit::kCount and not to the table's
  // end: with a row missing it would index past the last one.
  if (sizeof kUnits / sizeof kUnits[0] != static_cast<std::size_t>(Unit::kCount)) return false;
  for (std::size_t i = 0; i < static_cast<std::size_t>(Unit::kCount); ++i) {
    if (kUnits[i].unit != static_cast<Unit>(i) || !IsUnit(kUnits[i].words)) return false;
  }
  return true;
}
static_assert(UnitsInOrder(), "kUnits: one row per Unit, in order, each in both languages");

// Whether value is one of the enumeration's: each switch names every
// value and has no default, so that -Wswitch (an error in every build)
// stops a value added without its case here, and RowsInOrder below then
// wants its row in the table.
constexpr bool IsValue(TrackState state) {
  switch (state) {
    case TrackState::kRegular:
    case TrackState::kIrregular:
    case TrackState::kShort:
    case TrackState::kAbsent:
    case TrackState::kReadFailed:
      return true;
  }
  // Reached by a number that belongs to no enumerator, such as 5 here, where the values are 0 to
  // 4. RowsInOrder counts on this false to find where the enumeration ends.
  return false;
}

// The reader's own list of its stops.
constexpr bool IsValue(WalkStop stop) { return KindOf(stop) != StopKind::kNoStop; }

constexpr bool IsValue(CutOutcome outcome) {
  switch (outcome) {
    case CutOutcome::kWhole:
    case CutOutcome::kPart:
    case CutOutcome::kUnreadable:
    case CutOutcome::kReadFailed:
      return true;
  }
  return false;
}

constexpr bool IsValue(FactKind kind) {
  switch (kind) {
    case FactKind::kNoImage:
    case FactKind::kBytesAfterLastImage:
    case FactKind::kImagesBeyondLimit:
    case FactKind::kScanOutOfRange:
    case FactKind::kRecordsBeyondKept:
    case FactKind::kDiskSizeBeyondOffsetLimit:
    case FactKind::kDiskSizePastEnd:
    case FactKind::kImageRepeated:
    case FactKind::kScanReadFailed:
      return true;
  }
  return false;
}

constexpr bool IsValue(OtherFormat format) {
  switch (format) {
    // kNone is a value like the others, numbered 0, so it needs its row although that row has no
    // name.
    case OtherFormat::kNone:
    case OtherFormat::kZip:
    case OtherFormat::kLzh:
    case OtherFormat::kSevenZip:
    case OtherFormat::kRar:
    case OtherFormat::kGzip:
      return true;
  }
  return false;
}

// Whether the table has a row for each value of the enumeration, in the
// order of the values, which run from 0 up: so that WordsOf can take a
// value's row by its number.
template <typename Row, typename Enum, std::size_t Count>
constexpr bool RowsInOrder(const Row (&table)[Count], Enum Row::*member) {
  // Counts up from 0 to the first number that is no value: for CutOutcome 0 to 3 pass and 4 stops,
  // so values is 4. A gap in the numbering would end the count early, so the values must be
  // consecutive.
  std::size_t values = 0;
  while (IsValue(static_cast<Enum>(values))) ++values;
  if (values != Count) return false;
  // The tables' sizes are fixed in words.h, so a row left out of an initializer does not shorten
  // its table: the last row is zero-filled, reads as value 0 and fails here.
  for (std::size_t i = 0; i < Count; ++i) {
    if (table[i].*member != static_cast<Enum>(i)) return false;
  }
  return true;
}

// The listing and legend words are required in every row, while the summary may be null, as it is
// for kRegular and kAbsent.
static_assert(RowsInOrder(kTrackStateWords, &TrackStateWords::state) &&
                  AllPhrases(kTrackStateWords, &TrackStateWords::listing) &&
                  AllPhrases(kTrackStateWords, &TrackStateWords::legend) &&
                  AllPhrasesOrNone(kTrackStateWords, &TrackStateWords::summary),
              "kTrackStateWords: one row per TrackState, in its order, in both languages");
// Only the three rules about a bad entry have a summary (beyond disk_size, past the file's end,
// beyond the offset limit), so a user of this column must expect null words.
static_assert(RowsInOrder(kWalkStopWords, &WalkStopWords::stop) &&
                  AllPhrasesOrNone(kWalkStopWords, &WalkStopWords::summary),
              "kWalkStopWords: one row per WalkStop, in its order, in both languages");
// Only kWhole goes without a line_word.
static_assert(RowsInOrder(kCutOutcomeWords, &CutOutcomeWords::outcome) &&
                  AllPhrases(kCutOutcomeWords, &CutOutcomeWords::legend) &&
                  AllPhrasesOrNone(kCutOutcomeWords, &CutOutcomeWords::line_word),
              "kCutOutcomeWords: one row per CutOutcome, in its order, in both languages");
// These rows carry just a key and no words in either language, so their order is all there is to
// check.
static_assert(RowsInOrder(kFactKindWords, &FactKindWords::kind),
              "kFactKindWords: one row per FactKind, in its order");
static_assert(RowsInOrder(kOtherFormatWords, &OtherFormatWords::format) &&
                  AllPhrasesOrNone(kOtherFormatWords, &OtherFormatWords::name),
              "kOtherFormatWords: one row per OtherFormat, in its order, in both languages");

// The value must be a named enumerator: a number cast from elsewhere would index outside the table
// unnoticed. The reference points into a static table, so it stays valid for the whole run.
template <typename Row, std::size_t Count, typename Enum>
const Row& RowOf(const Row (&table)[Count], Enum value) {
  return table[static_cast<std::size_t>(value)];
}

}  // namespace

// Unit::kCount is the number of rows and not a unit: passing it would index one past the last row.
const UnitWords& UnitOf(Unit unit) { return kUnits[static_cast<std::size_t>(unit)].words; }

const TrackStateWords& WordsOf(TrackState state) { return RowOf(kTrackStateWords, state); }

const WalkStopWords& WordsOf(WalkStop stop) { return RowOf(kWalkStopWords, stop); }

const CutOutcomeWords& WordsOf(CutOutcome outcome) { return RowOf(kCutOutcomeWords, outcome); }

const FactKindWords& WordsOf(FactKind kind) { return RowOf(kFactKindWords, kind); }

// For kNone the row's name is null in both languages, so test for that format before using the
// name.
const OtherFormatWords& WordsOf(OtherFormat format) { return RowOf(kOtherFormatWords, format); }

// The numbers come from kSetTrackLayout rather than from the phrase, so the legend follows a
// change of layout by itself. The size is worked out from N: N1 gives 128 << 1, 256 bytes.
std::string TrackLayoutText(Language language) {
  const TrackLayout& layout = kSetTrackLayout;
  return Render(
      PhraseOf(ViewPhrase::kLayout), language,
      {NumberValue("first", layout.first_sector), NumberValue("last", layout.last_sector),
       NumberValue("n", layout.n), CountValue("size", layout.sector_size(), UnitOf(Unit::kByte))});
}

std::string LegendOf(const TrackStateWords& words, Language language) {
  // Only the kRegular row asks for the layout; the other states return their bare legend.
  if (!words.with_layout) return words.legend.In(language);
  // The layout is rendered first, in the same language, and goes in as finished text, while the
  // legend goes in as words whose language Render picks.
  return Render(
      PhraseOf(ViewPhrase::kWithLayout), language,
      {WordsValue("legend", words.legend), TextValue("layout", TrackLayoutText(language))});
}

// The three outcomes that are not whole share one mark and one legend, so a legend built row by
// row has to merge them or it repeats the line.
std::string LegendOf(const CutOutcomeWords& words, Language language) {
  return words.legend.In(language);
}

// A negative music_row stands for the program file, and 0 or more is a music file's row. No
// language is taken here: the choice is left to whoever renders the result.
Said CutMeaning(const CutRun& run) {
  if (run.music_row < 0) return Say(PhraseOf(FilePhrase::kProgramFile));
  // A row here is 0 or more, so at most 10 digits and the NUL are written, which 16 bytes hold.
  char row[16];
  // Two digits at least, padded with 0: row 7 gives "07", row 12 gives "12", and row 123 keeps all
  // three digits.
  std::snprintf(row, sizeof row, "%02d", static_cast<int>(run.music_row));
  return Say(PhraseOf(FilePhrase::kMusicFile), {TextValue("row", row)});
}
