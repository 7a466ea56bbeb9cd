#include "d88info/words.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "d88info/model.h"
#include "disk/d88_format.h"
#include "disk/d88_reader.h"
#include "diskset/cut_list.h"
#include "diskset/identify.h"
#include "platform/path_text.h"
#include "platform/platform.h"

// --- The enumerations ------------------------------------------------

// clang-format off
constexpr TrackStateWords kTrackStateWords[kTrackStates] = {
    {TrackState::kRegular, "regular", '#', "regular", 1, true, nullptr},
    {TrackState::kIrregular, "irregular", '?', "irregular", 1, false, "irregular"},
    {TrackState::kShort, "short", '!', "short data", 1, false, "short data"},
    {TrackState::kAbsent, "absent", '.', "absent", 2, false, nullptr},
    {TrackState::kReadFailed, "read-failed", 'E', "read failed", 2, false, "read failed"},
};
// clang-format on

// clang-format off
constexpr WalkStopWords kWalkStopWords[kWalkStops] = {
    {WalkStop::kNotWalked, nullptr},
    {WalkStop::kNoSuchTrack, nullptr},
    {WalkStop::kEntryZero, nullptr},
    {WalkStop::kEntryBeyondDiskSize, "absent, entry beyond disk_size"},
    {WalkStop::kTrackPastEndOfFile, "absent, entry past the end of the file"},
    {WalkStop::kTrackBeyondOffsetLimit, "absent, entry beyond the reader's offset limit"},
    {WalkStop::kFound, nullptr},
    {WalkStop::kCountReached, nullptr},
    {WalkStop::kCountZero, nullptr},
    {WalkStop::kFileEnds, nullptr},
    {WalkStop::kOffsetLimit, nullptr},
    {WalkStop::kListFull, nullptr},
    {WalkStop::kRecordReadFailed, nullptr},
    {WalkStop::kDataReadFailed, nullptr},
};
// clang-format on

// clang-format off
constexpr CutOutcomeWords kCutOutcomeWords[kCutOutcomes] = {
    {CutOutcome::kWhole, "whole", '+', "run of a whole cut", ""},
    {CutOutcome::kPart, "part", 'X', "run of a cut not whole", "read in part"},
    {CutOutcome::kUnreadable, "unreadable", 'X', "run of a cut not whole", "unreadable"},
    {CutOutcome::kReadFailed, "read-failed", 'X', "run of a cut not whole", "read failed"},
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

namespace {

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

// Whether the table has a row for each value of the enumeration, in the
// order of the values, which run from 0 up: so that WordsOf can take a
// value's row by its number.
template <typename Row, typename Enum, std::size_t Count>
constexpr bool RowsInOrder(const Row (&table)[Count], Enum Row::*member) {
  std::size_t values = 0;
  while (IsValue(static_cast<Enum>(values))) ++values;
  if (values != Count) return false;
  for (std::size_t i = 0; i < Count; ++i) {
    if (table[i].*member != static_cast<Enum>(i)) return false;
  }
  return true;
}

static_assert(RowsInOrder(kTrackStateWords, &TrackStateWords::state),
              "kTrackStateWords: one row per TrackState, in its order");
static_assert(RowsInOrder(kWalkStopWords, &WalkStopWords::stop),
              "kWalkStopWords: one row per WalkStop, in its order");
static_assert(RowsInOrder(kCutOutcomeWords, &CutOutcomeWords::outcome),
              "kCutOutcomeWords: one row per CutOutcome, in its order");
static_assert(RowsInOrder(kFactKindWords, &FactKindWords::kind),
              "kFactKindWords: one row per FactKind, in its order");

template <typename Row, std::size_t Count, typename Enum>
const Row& RowOf(const Row (&table)[Count], Enum value) {
  return table[static_cast<std::size_t>(value)];
}

}  // namespace

const TrackStateWords& WordsOf(TrackState state) { return RowOf(kTrackStateWords, state); }

const WalkStopWords& WordsOf(WalkStop stop) { return RowOf(kWalkStopWords, stop); }

const CutOutcomeWords& WordsOf(CutOutcome outcome) { return RowOf(kCutOutcomeWords, outcome); }

const FactKindWords& WordsOf(FactKind kind) { return RowOf(kFactKindWords, kind); }

std::string TrackLayoutText() {
  const TrackLayout& layout = kSetTrackLayout;
  return "R" + Number(layout.first_sector) + "-" + Number(layout.last_sector) + " N" +
         Number(layout.n) + ", " + Number(layout.sector_size()) + " bytes each";
}

std::string LegendOf(const TrackStateWords& words) {
  std::string legend = words.legend;
  if (words.with_layout) legend += " (" + TrackLayoutText() + ")";
  return legend;
}

std::string LegendOf(const CutOutcomeWords& words) { return words.legend; }

std::string CutMeaning(const CutRun& run) {
  if (run.music_row < 0) return "the program file";
  char text[24];
  std::snprintf(text, sizeof text, "music file %02d", static_cast<int>(run.music_row));
  return text;
}

// --- The records of a track ------------------------------------------

bool RecordsAreOneRange(const std::vector<RecordInfo>& records, const TrackWalk& walk) {
  const std::int32_t count = static_cast<std::int32_t>(records.size());
  if (count == 0 || FileEndsInHeader(walk) || walk.stop == WalkStop::kCountZero ||
      HeaderBeyondOffsetLimit(walk)) {
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const RecordInfo& record = records[static_cast<std::size_t>(i)];
    if (record.c != records[0].c || record.h != records[0].h || record.n != records[0].n ||
        record.r != records[0].r + i || record.data_size != SectorSize(record.n) ||
        record.data_in_file != record.data_size || record.sector_count != count) {
      return false;
    }
  }
  return true;
}

namespace {

// "R1-16 N1", with C and H first where they are not those of the track
// index.
std::string CompactText(const TrackInfo& track) {
  const RecordInfo& first = track.walk->first_records[0];
  const std::int32_t count = track.walk->record_count;
  std::string text;
  if (first.c != CylinderOf(track.index) || first.h != HeadOf(track.index)) {
    text += "C" + Number(first.c) + " H" + Number(first.h) + " ";
  }
  text += "R" + Number(first.r);
  if (count > 1) text += "-" + Number(first.r + count - 1);
  return text + " N" + Number(first.n);
}

std::string EachRecordText(const std::vector<RecordInfo>& records) {
  std::string text_of_all;
  const std::int32_t count = static_cast<std::int32_t>(records.size());
  for (std::int32_t i = 0; i < count;) {
    const RecordInfo& record = records[static_cast<std::size_t>(i)];
    std::int32_t same = 1;
    while (i + same < count && SameRecord(records[static_cast<std::size_t>(i + same)], record)) {
      ++same;
    }
    if (!text_of_all.empty()) text_of_all += " ";
    text_of_all += RecordText(record, count);
    if (same > 1) text_of_all += " x" + Number(same);
    i += same;
  }
  return text_of_all;
}

}  // namespace

std::string RecordText(const RecordInfo& record, std::int32_t records) {
  std::string text =
      Number(record.c) + "/" + Number(record.h) + "/" + Number(record.r) + "/" + Number(record.n);
  std::string extra;
  if (record.data_size != SectorSize(record.n)) extra += Plural(record.data_size, "byte");
  if (record.data_in_file < record.data_size) {
    if (!extra.empty()) extra += ", ";
    extra += Number(record.data_in_file) + " of " + Number(record.data_size) + " in the file";
  }
  if (record.sector_count != records) {
    if (!extra.empty()) extra += ", ";
    extra += "count " + Number(record.sector_count);
  }
  if (!extra.empty()) text += " [" + extra + "]";
  return text;
}

bool SameRecord(const RecordInfo& a, const RecordInfo& b) {
  return SameId(a, b) && a.sector_count == b.sector_count && a.data_size == b.data_size &&
         a.data_in_file == b.data_in_file;
}

bool RecordsTextReadsRecords(const TrackInfo& track) {
  return track.state != TrackState::kAbsent && !track.walk->shared && !track.walk->one_range;
}

std::string RecordsText(const TrackInfo& track, const std::vector<RecordInfo>& records) {
  if (track.walk->shared) {
    // A range says all there is of its records in a few bytes.
    return (track.walk->one_range ? CompactText(track) + ", " : std::string()) +
           "shared records from offset " + Number(track.walk->first_record);
  }
  if (track.walk->one_range) return CompactText(track);
  return EachRecordText(records);
}

// --- Numbers ---------------------------------------------------------

std::string Number(std::int64_t value) { return std::to_string(value); }

std::string Plural(std::int64_t count, const char* word) {
  return Number(count) + " " + word + (count == 1 ? "" : "s");
}

std::string Hex2(std::int32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value & 0xFF));
  return text;
}

std::int32_t AsSigned(std::uint32_t value) {
  std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value & 0xFF),
                           static_cast<std::uint8_t>((value >> 8) & 0xFF),
                           static_cast<std::uint8_t>((value >> 16) & 0xFF),
                           static_cast<std::uint8_t>((value >> 24) & 0xFF)};
  return DecodeLe32(bytes);
}

std::string MaybeNegativeText(std::uint32_t value) {
  const std::int32_t as_signed = AsSigned(value);
  std::string text = Number(value);
  if (as_signed < 0) text += " (read as " + Number(as_signed) + ")";
  return text;
}

std::string OutsideOffsets() { return "outside 0 to " + Number(kLargestOffset); }

std::string ReadFailureReason(const ReadFailure& failure) {
  if (failure.error != 0) return platform::ErrorWords(failure.error);
  return "the file ends there, before the size it had when it was opened";
}

std::string ReadFailureText(const ReadFailure& failure) {
  return "a read of the file failed at offset " + Number(failure.offset) + ": " +
         ReadFailureReason(failure);
}

std::string HexBytes(const std::uint8_t* bytes, std::int32_t count) {
  std::string text;
  for (std::int32_t i = 0; i < count; ++i) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>(bytes[i]));
    text += pair;
  }
  return text;
}

std::string IdText(const SectorId& id) {
  return "C" + Number(id.c) + " H" + Number(id.h) + " R" + Number(id.r) + " N" + Number(id.n);
}

std::string TrackRanges(const bool* flags, std::int32_t count) {
  std::string text;
  for (std::int32_t t = 0; t < count;) {
    if (!flags[t]) {
      ++t;
      continue;
    }
    std::int32_t last = t;
    while (last + 1 < count && flags[last + 1]) ++last;
    if (!text.empty()) text += ", ";
    text += Number(t);
    if (last > t) text += "-" + Number(last);
    t = last + 1;
  }
  return text;
}

// --- Texts from the file -----------------------------------------------

std::string ShiftJisAsAscii(const std::uint8_t* bytes, std::int32_t count) {
  std::string text;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t byte = bytes[i];
    if (byte >= 0x20 && byte <= 0x7E && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      platform::AppendHexEscape(byte, &text);
    }
  }
  return text;
}

std::string ShiftJisAsUtf8(const std::uint8_t* bytes, std::int32_t count) {
  std::string text;
  for (std::int32_t i = 0; i < count;) {
    const std::uint8_t byte = bytes[i];
    char decoded[platform::kMaxUtf8Char];
    std::int32_t length = 0;
    std::int32_t taken = 0;
    if (byte >= 0x80) {
      const std::int32_t width = platform::IsShiftJisLead(byte) ? 2 : 1;
      if (width <= count - i) length = platform::DecodeShiftJisChar(bytes + i, width, decoded);
      // A control character of the Latin-1 block would be as invisible as
      // the byte itself.
      const bool control = length == 2 && static_cast<std::uint8_t>(decoded[0]) == 0xC2 &&
                           static_cast<std::uint8_t>(decoded[1]) < 0xA0;
      if (length > 0 && !control) taken = width;
    }
    if (taken > 0) {
      text.append(decoded, static_cast<std::size_t>(length));
      i += taken;
    } else {
      text += ShiftJisAsAscii(bytes + i, 1);
      i += 1;
    }
  }
  return text;
}
