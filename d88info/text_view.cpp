#include "d88info/text_view.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "d88info/model.h"
#include "disk/d88_format.h"

namespace {

// A standard 2D disk has 40 cylinders; the map never shows fewer.
constexpr std::int32_t kMapMinCylinders = 40;

// "R1-16 N1" is only for a track whose records all have one C, H and N,
// consecutive R, the bytes their N gives and the count of the track.
bool IsCompact(const TrackInfo& track) {
  const std::vector<RecordInfo>& records = track.walk->records;
  const std::int32_t count = static_cast<std::int32_t>(records.size());
  if (count == 0 || track.walk->file_ends_in_header || track.walk->stopped_at_count_zero ||
      track.walk->header_beyond_offset_limit) {
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const RecordInfo& record = records[static_cast<std::size_t>(i)];
    if (record.c != records[0].c || record.h != records[0].h || record.n != records[0].n ||
        record.r != records[0].r + i || record.data_size != SizeOfN(record.n) ||
        record.data_in_file != record.data_size || record.sector_count != count) {
      return false;
    }
  }
  return true;
}

void AppendCompact(const TrackInfo& track, std::string* out) {
  const RecordInfo& first = track.walk->records[0];
  const std::int32_t count = static_cast<std::int32_t>(track.walk->records.size());
  if (first.c != track.index / 2 || first.h != track.index % 2) {
    *out += " C" + Number(first.c) + " H" + Number(first.h);
  }
  *out += " R" + Number(first.r);
  if (count > 1) *out += "-" + Number(first.r + count - 1);
  *out += " N" + Number(first.n);
}

// C/H/R/N, then what differs from a plain record: its data size where it
// is not 128 << N, the bytes the file holds where it ends inside, and its
// sector count where it is not the track's number of records.
std::string RecordText(const RecordInfo& record, std::int32_t records) {
  std::string text = Number(record.c) + "/" + Number(record.h) + "/" + Number(record.r) +
                     "/" + Number(record.n);
  std::string extra;
  if (record.data_size != SizeOfN(record.n)) extra += Plural(record.data_size, "byte");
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

// The records of each walk as listed, by walk: tracks that share a walk
// share its text, which for a walk of 65,535 records is costly to make.
using RecordTexts = std::map<const TrackWalk*, std::string>;

// Records equal in every field read the same: a run of them is written
// once, with its length.
bool SameRecord(const RecordInfo& a, const RecordInfo& b) {
  return a.c == b.c && a.h == b.h && a.r == b.r && a.n == b.n &&
         a.sector_count == b.sector_count && a.data_size == b.data_size &&
         a.data_in_file == b.data_in_file;
}

std::string EachRecordText(const TrackInfo& track) {
  std::string text_of_all;
  const std::vector<RecordInfo>& records = track.walk->records;
  const std::int32_t count = static_cast<std::int32_t>(records.size());
  for (std::int32_t i = 0; i < count;) {
    const RecordInfo& record = records[static_cast<std::size_t>(i)];
    std::int32_t same = 1;
    while (i + same < count && SameRecord(records[static_cast<std::size_t>(i + same)], record)) {
      ++same;
    }
    text_of_all += " " + RecordText(record, count);
    if (same > 1) text_of_all += " x" + Number(same);
    i += same;
  }
  return text_of_all;
}

void AppendEachRecord(const TrackInfo& track, RecordTexts* texts, std::string* out) {
  std::string& text = (*texts)[track.walk.get()];
  if (text.empty()) text = EachRecordText(track);
  *out += text;
}

void AppendTrackLines(const ImageInfo& image, RecordTexts* texts, std::string* out) {
  for (const TrackInfo& track : image.tracks) {
    if (track.state == TrackState::kAbsent && track.absent_rule == AbsentRule::kEntryZero) {
      continue;
    }
    *out += "  track " + Number(track.index) + " C" + Number(track.index / 2) + " H" +
            Number(track.index % 2) + ": entry " + Number(track.entry);
    if (track.state == TrackState::kAbsent) {
      *out += ", " + track.note + "\n";
      continue;
    }
    const std::int32_t count = static_cast<std::int32_t>(track.walk->records.size());
    *out += ", " + Plural(count, "sector") + ":";
    if (IsCompact(track)) {
      AppendCompact(track, out);
    } else {
      AppendEachRecord(track, texts, out);
    }
    *out += "\n";
    if (track.state != TrackState::kRegular) {
      *out += "    " + std::string(TrackStateName(track.state)) + ": " + track.note + "\n";
    }
  }
}

// One line of track indexes for each state that is worth a look: present
// ones, then the irregular and short ones, then those absent by a rule
// other than an entry of 0.
void AppendTrackSummary(const ImageInfo& image, std::string* out) {
  bool present[kTrackCount];
  bool irregular[kTrackCount];
  bool short_data[kTrackCount];
  bool beyond[kTrackCount];
  bool past_end[kTrackCount];
  bool beyond_limit[kTrackCount];
  std::int32_t count = 0;
  for (std::int32_t t = 0; t < kTrackCount; ++t) {
    const TrackInfo& track = image.tracks[static_cast<std::size_t>(t)];
    present[t] = track.state != TrackState::kAbsent;
    irregular[t] = track.state == TrackState::kIrregular;
    short_data[t] = track.state == TrackState::kShort;
    beyond[t] = track.absent_rule == AbsentRule::kBeyondDiskSize;
    past_end[t] = track.absent_rule == AbsentRule::kPastEndOfFile;
    beyond_limit[t] = track.absent_rule == AbsentRule::kBeyondOffsetLimit;
    if (present[t]) ++count;
  }
  *out += "  tracks: " + Number(count) + " present";
  if (count > 0) *out += ", " + TrackRanges(present, kTrackCount);
  *out += "\n";
  const struct {
    const bool* flags;
    const char* label;
  } lines[] = {
      {irregular, "irregular"},
      {short_data, "short data"},
      {beyond, "absent, entry beyond disk_size"},
      {past_end, "absent, entry past the end of the file"},
      {beyond_limit, "absent, entry beyond the reader's offset limit"},
  };
  for (const auto& line : lines) {
    const std::string ranges = TrackRanges(line.flags, kTrackCount);
    if (!ranges.empty()) *out += "  " + std::string(line.label) + ": " + ranges + "\n";
  }
}

void AppendVerdict(const VerdictInfo& verdict, std::string* out) {
  *out += "  d88cut: ";
  if (verdict.disk > 0) {
    *out += "disk " + Number(verdict.disk) + " (identification byte " +
            Hex2(verdict.identification_byte) + ")\n";
  } else {
    *out += "not recognised: " + verdict.reason + "\n";
  }
}

void AppendCuts(const ImageInfo& image, std::string* out) {
  std::int32_t whole = 0;
  for (const CutInfo& cut : image.cuts) {
    if (cut.outcome == CutOutcome::kWhole) ++whole;
  }
  *out += "  cuts: " + Number(whole) + " of " + Number(static_cast<std::int64_t>(image.cuts.size())) +
          " files whole\n";
  for (const CutInfo& cut : image.cuts) {
    if (cut.outcome == CutOutcome::kUnreadable) {
      *out += "  " + std::string(cut.run.name) + ": unreadable: " + cut.reason + "\n";
    } else if (cut.outcome == CutOutcome::kPart) {
      *out += "  " + std::string(cut.run.name) + ": read in part: " +
              Number(cut.sectors_read) + " of " + Plural(static_cast<std::int64_t>(cut.sectors.size()), "sector") +
              "; stopped at " + cut.reason + "\n";
    }
  }
}

void AppendImage(const ImageInfo& image, const TextOptions& options, RecordTexts* texts,
                 std::string* out) {
  *out += "image " + Number(image.index) + ": ";
  if (!image.header_read) {
    *out += "its header cannot be read\n";
    return;
  }
  *out += "offset " + Number(image.offset) + ", disk_size " +
          MaybeNegativeText(image.disk_size) + ", media " + Hex2(image.media_type) + ", title ";
  if (image.title_length == 0) {
    *out += "(none)";
  } else if (options.utf8) {
    *out += ShiftJisAsUtf8(image.title, image.title_length);
  } else {
    *out += ShiftJisAsAscii(image.title, image.title_length);
  }
  *out += "\n";
  for (const std::string& fact : image.facts) *out += "  " + fact + "\n";
  AppendVerdict(image.verdict, out);
  AppendTrackSummary(image, out);
  if (image.verdict.disk == 1) AppendCuts(image, out);
  if (options.tracks) AppendTrackLines(image, texts, out);
  if (options.map) AppendTrackMap(image, out);
}

char TrackMark(TrackState state) {
  switch (state) {
    case TrackState::kRegular:
      return '#';
    case TrackState::kIrregular:
      return '?';
    case TrackState::kShort:
      return '!';
    case TrackState::kAbsent:
      break;
  }
  return '.';
}

// The cut row under one head: + where only whole cuts run, X where a cut
// that is not whole runs, blank elsewhere.
std::string CutRow(const ImageInfo& image, std::int32_t head, std::int32_t cylinders) {
  std::string row(static_cast<std::size_t>(cylinders), ' ');
  for (const CutInfo& cut : image.cuts) {
    const char mark = cut.outcome == CutOutcome::kWhole ? '+' : 'X';
    for (const RunPosition& sector : cut.sectors) {
      const std::int32_t t = sector.track_index;
      if (t % 2 != head || t / 2 >= cylinders) continue;
      char& at = row[static_cast<std::size_t>(t / 2)];
      if (at != 'X') at = mark;
    }
  }
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

}  // namespace

void AppendTrackMap(const ImageInfo& image, std::string* out) {
  std::int32_t cylinders = kMapMinCylinders;
  for (const TrackInfo& track : image.tracks) {
    if (track.state != TrackState::kAbsent || track.absent_rule != AbsentRule::kEntryZero) {
      if (track.index / 2 + 1 > cylinders) cylinders = track.index / 2 + 1;
    }
  }
  // As wide as "    head 0 ", so that every row's columns line up.
  const std::string margin = "           ";
  *out += "  map: cylinders 0-" + Number(cylinders - 1) + " across, heads 0 and 1 down\n";
  std::string tens = margin;
  std::string units = margin;
  for (std::int32_t c = 0; c < cylinders; ++c) {
    tens += c % 10 == 0 ? static_cast<char>('0' + (c / 10) % 10) : ' ';
    units += static_cast<char>('0' + c % 10);
  }
  while (tens.back() == ' ') tens.pop_back();
  *out += tens + "\n" + units + "\n";
  for (std::int32_t head = 0; head < 2; ++head) {
    std::string row = "    head " + Number(head) + " ";
    for (std::int32_t c = 0; c < cylinders; ++c) {
      row += TrackMark(image.tracks[static_cast<std::size_t>(c * 2 + head)].state);
    }
    *out += row + "\n";
    if (!image.cuts.empty()) {
      const std::string cuts = CutRow(image, head, cylinders);
      if (!cuts.empty()) *out += "      cuts " + cuts + "\n";
    }
  }
  *out += "  legend: # regular (R1-16 N1, 256 bytes each)  ? irregular  ! short data\n";
  *out += "          . absent";
  if (!image.cuts.empty()) *out += "  + run of a whole cut  X run of a cut not whole";
  *out += "\n";
}

void AppendFileText(const FileInfo& file, const TextOptions& options, std::string* out) {
  *out += "file " + PathText(file.path) + ": " + Plural(file.size, "byte") + ", " +
          Plural(file.images_read, "image") + "\n";
  RecordTexts texts;
  for (const ImageInfo& image : file.images) AppendImage(image, options, &texts, out);
  for (const std::string& fact : file.facts) *out += "  " + fact + "\n";
}
