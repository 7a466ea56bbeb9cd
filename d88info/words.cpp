#include "d88info/words.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "d88info/json_writer.h"
#include "d88info/model.h"
#include "disk/d88_format.h"
#include "platform/platform.h"

// --- The enumerations ------------------------------------------------

const TrackStateWords kTrackStateWords[kTrackStates] = {
    {TrackState::kRegular, "regular", '#', "regular (R1-16 N1, 256 bytes each)", 1, nullptr},
    {TrackState::kIrregular, "irregular", '?', "irregular", 1, "irregular"},
    {TrackState::kShort, "short", '!', "short data", 1, "short data"},
    {TrackState::kAbsent, "absent", '.', "absent", 2, nullptr},
};

const AbsentRuleWords kAbsentRuleWords[kAbsentRules] = {
    {AbsentRule::kNone, "", nullptr},
    {AbsentRule::kEntryZero, "entry 0", nullptr},
    {AbsentRule::kBeyondDiskSize, "beyond disk_size", "absent, entry beyond disk_size"},
    {AbsentRule::kPastEndOfFile, "past end of file", "absent, entry past the end of the file"},
    {AbsentRule::kBeyondOffsetLimit, "beyond offset limit",
     "absent, entry beyond the reader's offset limit"},
};

const CutOutcomeWords kCutOutcomeWords[kCutOutcomes] = {
    {CutOutcome::kWhole, "whole", '+', "run of a whole cut", ""},
    {CutOutcome::kPart, "part", 'X', "run of a cut not whole", "read in part"},
    {CutOutcome::kUnreadable, "unreadable", 'X', "run of a cut not whole", "unreadable"},
};

const FactKindWords kFactKindWords[kFactKinds] = {
    {FactKind::kNoImage, "no_image"},
    {FactKind::kBytesAfterLastImage, "bytes_after_last_image"},
    {FactKind::kImagesBeyondLimit, "images_beyond_limit"},
    {FactKind::kScanOutOfRange, "scan_out_of_range"},
    {FactKind::kRecordsBeyondKept, "records_beyond_kept"},
    {FactKind::kDiskSizeBeyondOffsetLimit, "disk_size_beyond_offset_limit"},
    {FactKind::kDiskSizePastEnd, "disk_size_past_end"},
    {FactKind::kImageRepeated, "image_repeated"},
};

namespace {

// The row of value in a table of Count rows whose key field is member.
template <typename Row, typename Value, std::int32_t Count>
const Row& RowOf(const Row (&table)[Count], Value Row::*member, Value value) {
  for (const Row& row : table) {
    if (row.*member == value) return row;
  }
  return table[0];
}

}  // namespace

const TrackStateWords& WordsOf(TrackState state) {
  return RowOf(kTrackStateWords, &TrackStateWords::state, state);
}

const AbsentRuleWords& WordsOf(AbsentRule rule) {
  return RowOf(kAbsentRuleWords, &AbsentRuleWords::rule, rule);
}

const CutOutcomeWords& WordsOf(CutOutcome outcome) {
  return RowOf(kCutOutcomeWords, &CutOutcomeWords::outcome, outcome);
}

const FactKindWords& WordsOf(FactKind kind) {
  return RowOf(kFactKindWords, &FactKindWords::kind, kind);
}

std::string CutMeaning(const CutRun& run) {
  if (run.music_row < 0) return "the program file";
  char text[24];
  std::snprintf(text, sizeof text, "music file %02d", static_cast<int>(run.music_row));
  return text;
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

std::int64_t SizeOfN(std::int32_t n) {
  return n > 16 ? (std::int64_t{1} << 40) : (std::int64_t{128} << n);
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

namespace {

// \xNN, with uppercase hexadecimal digits.
void AppendHexEscape(std::uint8_t byte, std::string* text) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
  *text += escaped;
}

}  // namespace

std::string ShiftJisAsAscii(const std::uint8_t* bytes, std::int32_t count) {
  std::string text;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint8_t byte = bytes[i];
    if (byte >= 0x20 && byte <= 0x7E && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      AppendHexEscape(byte, &text);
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

std::string PathText(const std::string& path) {
  std::string text;
  for (std::size_t i = 0; i < path.size();) {
    const std::uint8_t byte = static_cast<std::uint8_t>(path[i]);
    std::size_t length = 1;
    // A backslash is a letter of the path unless an x follows it, when it
    // would read as the start of an escape; where it only ever separates
    // names (Windows), it reads as nothing else.
    bool escaped = byte < 0x20 || byte == 0x7F ||
                   (byte == '\\' && !platform::BackslashOnlySeparates() && i + 1 < path.size() &&
                    path[i + 1] == 'x');
    if (byte >= 0x80) {
      length = Utf8SequenceLength(path, i);
      // A C1 control (U+0080 to U+009F) moves a terminal as a C0 one does.
      const bool control =
          length == 2 && byte == 0xC2 && static_cast<std::uint8_t>(path[i + 1]) < 0xA0;
      escaped = length == 0 || control;
      if (escaped) length = 1;
    }
    if (escaped) {
      AppendHexEscape(byte, &text);
    } else {
      text.append(path, i, length);
    }
    i += length;
  }
  return text;
}
