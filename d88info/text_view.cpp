// d88info's text, in the order it is written for each image:
//   the summary   the present tracks, then one line per state and absent
//                 rule that has a summary label
//   the verdict   and, for disk 1, the cuts that are not whole
//   the listing   one line per track not absent by an entry of 0 (--tracks)
//   the map       cylinders across, heads down, the cut runs, the legend
//                 (--map)
// and after the facts of the file, with the listing, the records that its
// tracks share, each once.
#include "d88info/text_view.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "d88info/explain.h"
#include "d88info/model.h"
#include "d88info/output.h"
#include "d88info/records.h"
#include "d88info/words.h"
#include "disk/d88_format.h"
#include "diskset/identify.h"
#include "platform/path_text.h"

namespace {

// A standard 2D disk has 40 cylinders; the map never shows fewer.
constexpr std::int32_t kMapMinCylinders = 40;

// The listing's line of each track, written as it is made: a track's
// records can be thousands.
void WriteTrackLines(const FileInfo& file, const ImageInfo& image, TextOut* out) {
  std::vector<RecordInfo> records;
  for (const TrackInfo& track : image.tracks) {
    if (Stopped(*out)) return;
    if (track.location.stop == WalkStop::kEntryZero) continue;
    std::string line = "  track " + Number(track.index) + " C" + Number(CylinderOf(track.index)) +
                       " H" + Number(HeadOf(track.index)) + ": entry " + Number(track.entry);
    if (track.state == TrackState::kAbsent) {
      Put(out, line + ", " + track.note + "\n");
      continue;
    }
    records.clear();
    if (RecordsTextReadsRecords(track)) ReadTrackRecords(file, image, track, &records);
    const std::string text = RecordsText(track, records);
    line += ", " + Plural(track.walk->record_count, "sector") + ":" +
            (text.empty() ? "" : " " + text) + "\n";
    if (track.state != TrackState::kRegular) {
      line += "    " + std::string(WordsOf(track.state).key) + ": " + track.note + "\n";
    }
    Put(out, line);
  }
}

// The records the file's tracks share, each once, in the order of the
// file: one line for each run of them back to back, a run starting anew
// where a walk starts. Each record says its count: it is no one track's.
void WriteSharedRecords(const FileInfo& file, TextOut* out) {
  if (file.shared_walks.empty()) return;
  Put(out, "shared records: " + Number(CountSharedRecords(file)) +
               ", each listed once for every track whose walk meets it\n");
  SharedPositions positions = StartSharedPositions(file);
  std::int64_t position = 0;
  bool starts = false;
  // The records of the run so far: the last one and how many of it in a
  // row, and where the one after it would stand.
  RecordInfo last{};
  std::int64_t same = 0;
  std::int64_t run_end = -1;
  const auto end_group = [&] {
    if (same > 1) Put(out, " x" + Number(same));
    same = 0;
  };
  while (!Stopped(*out) && NextSharedPosition(&positions, &position, &starts)) {
    RecordInfo record{};
    if (!ReadSharedRecord(&positions, position, &record)) break;
    if (starts || position != run_end) {
      end_group();
      Put(out, std::string(run_end < 0 ? "" : "\n") + "  offset " + Number(position) + ":");
    } else if (same > 0 && SameRecord(record, last)) {
      same += 1;
      run_end = position + kSectorHeaderSize + record.data_size;
      continue;
    } else {
      end_group();
    }
    Put(out, " " + RecordText(record, -1));
    last = record;
    same = 1;
    run_end = position + kSectorHeaderSize + record.data_size;
  }
  end_group();
  if (run_end >= 0) Put(out, "\n");
}

// A summary line of the tracks that match, when any do.
template <typename Matches>
void AppendTracksWhere(const ImageInfo& image, const char* label, Matches matches,
                       std::string* out) {
  bool flags[kTrackCount];
  for (std::int32_t t = 0; t < kTrackCount; ++t) {
    flags[t] = matches(image.tracks[static_cast<std::size_t>(t)]);
  }
  const std::string ranges = TrackRanges(flags, kTrackCount);
  if (!ranges.empty()) *out += "  " + std::string(label) + ": " + ranges + "\n";
}

// One line of track indexes for each state that is worth a look: present
// ones, then those of each state and each absent rule that has a summary.
void AppendTrackSummary(const ImageInfo& image, std::string* out) {
  bool present[kTrackCount];
  std::int32_t count = 0;
  for (std::int32_t t = 0; t < kTrackCount; ++t) {
    present[t] = image.tracks[static_cast<std::size_t>(t)].state != TrackState::kAbsent;
    if (present[t]) ++count;
  }
  *out += "  tracks: " + Number(count) + " present";
  if (count > 0) *out += ", " + TrackRanges(present, kTrackCount);
  *out += "\n";
  for (const TrackStateWords& words : kTrackStateWords) {
    if (words.summary == nullptr) continue;
    AppendTracksWhere(
        image, words.summary, [&](const TrackInfo& track) { return track.state == words.state; },
        out);
  }
  for (const WalkStopWords& words : kWalkStopWords) {
    if (words.summary == nullptr) continue;
    AppendTracksWhere(
        image, words.summary,
        [&](const TrackInfo& track) { return track.location.stop == words.stop; }, out);
  }
}

void AppendVerdict(const VerdictInfo& verdict, std::string* out) {
  *out += "  d88cut: ";
  if (verdict.disk_of_set > 0) {
    *out += "disk " + Number(verdict.disk_of_set) + " (identification byte " +
            Hex2(verdict.identification_byte) + ")\n";
  } else if (verdict.identification_byte == kIdReadFailed) {
    // d88cut says nothing of such an image.
    *out += "no verdict: " + verdict.reason + "\n";
  } else {
    *out += "not recognised: " + verdict.reason + "\n";
  }
}

void AppendCuts(const ImageInfo& image, std::string* out) {
  std::int32_t whole = 0;
  for (const CutInfo& cut : image.cuts) {
    if (cut.outcome == CutOutcome::kWhole) ++whole;
  }
  *out += "  cuts: " + Number(whole) + " of " +
          Number(static_cast<std::int64_t>(image.cuts.size())) + " files whole\n";
  for (const CutInfo& cut : image.cuts) {
    if (cut.outcome != CutOutcome::kWhole) {
      *out += "  " + std::string(cut.run.name) + ": " + CutReasonText(cut) + "\n";
    }
  }
}

// The track listing, where asked for, goes into listing, its records read
// again from file.
void AppendImageWith(const FileInfo* file, const ImageInfo& image, const TextOptions& options,
                     TextOut* listing, std::string* out) {
  *out += "image " + Number(image.index) + ": ";
  if (!image.header_read) {
    *out += "its header cannot be read\n";
    return;
  }
  *out += "offset " + Number(image.offset) + ", disk_size " + MaybeNegativeText(image.disk_size) +
          ", media " + Hex2(image.media_type) + ", title ";
  if (image.title_length == 0) {
    *out += "(none)";
  } else if (options.utf8) {
    *out += ShiftJisAsUtf8(image.title, image.title_length);
  } else {
    *out += ShiftJisAsAscii(image.title, image.title_length);
  }
  *out += "\n";
  for (const Fact& fact : image.facts) *out += "  " + fact.text + "\n";
  AppendVerdict(image.verdict, out);
  AppendTrackSummary(image, out);
  if (image.verdict.disk_of_set == 1) AppendCuts(image, out);
  if (options.tracks && listing != nullptr) {
    Put(listing, *out);
    out->clear();
    WriteTrackLines(*file, image, listing);
  }
  if (options.map) AppendTrackMap(image, out);
}

// The cut row under one head: the mark of a whole cut where only whole
// cuts run, the mark of a cut not whole where one runs, blank elsewhere.
std::string CutRow(const ImageInfo& image, std::int32_t head, std::int32_t cylinders) {
  const char not_whole = WordsOf(CutOutcome::kPart).mark;
  std::string row(static_cast<std::size_t>(cylinders), ' ');
  for (const CutInfo& cut : image.cuts) {
    const char mark = WordsOf(cut.outcome).mark;
    for (const RunPosition& sector : cut.sectors) {
      const std::int32_t t = sector.track_index;
      if (HeadOf(t) != head || CylinderOf(t) >= cylinders) continue;
      char& at = row[static_cast<std::size_t>(CylinderOf(t))];
      if (at != not_whole) at = mark;
    }
  }
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

// "# regular ...  ? irregular", each mark with its words: the states on
// two lines, the cut marks after the second where a map has cut runs.
void AppendLegend(bool with_cuts, std::string* out) {
  for (std::int32_t line = 1; line <= 2; ++line) {
    *out += line == 1 ? "  legend: " : "          ";
    bool first = true;
    for (const TrackStateWords& words : kTrackStateWords) {
      if (words.legend_line != line) continue;
      if (!first) *out += "  ";
      first = false;
      *out += std::string(1, words.mark) + " " + LegendOf(words);
    }
    if (line == 2 && with_cuts) {
      char shown = ' ';
      for (const CutOutcomeWords& words : kCutOutcomeWords) {
        if (words.mark == shown) continue;
        shown = words.mark;
        *out += "  " + std::string(1, words.mark) + " " + LegendOf(words);
      }
    }
    *out += "\n";
  }
}

}  // namespace

std::int32_t MapCylinders(const ImageInfo& image) {
  std::int32_t cylinders = kMapMinCylinders;
  for (const TrackInfo& track : image.tracks) {
    if (track.location.stop != WalkStop::kEntryZero) {
      if (CylinderOf(track.index) + 1 > cylinders) cylinders = CylinderOf(track.index) + 1;
    }
  }
  return cylinders;
}

void AppendImageText(const ImageInfo& image, const TextOptions& options, std::string* out) {
  AppendImageWith(nullptr, image, options, nullptr, out);
}

void AppendTrackMap(const ImageInfo& image, std::string* out) {
  const std::int32_t cylinders = MapCylinders(image);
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
      row += WordsOf(image.tracks[static_cast<std::size_t>(TrackIndexOf(c, head))].state).mark;
    }
    *out += row + "\n";
    if (!image.cuts.empty()) {
      const std::string cuts = CutRow(image, head, cylinders);
      if (!cuts.empty()) *out += "      cuts " + cuts + "\n";
    }
  }
  AppendLegend(!image.cuts.empty(), out);
}

void WriteFileText(const FileInfo& file, const TextOptions& options, TextOut* out) {
  Put(out, "file " + platform::PathText(file.path, platform::ShownTo::kPerson) + ": " +
               Plural(file.size, "byte") + ", " + Plural(file.images_read, "image") + "\n");
  std::string lines;
  for (const ImageInfo& image : file.images) {
    if (Stopped(*out)) return;
    lines.clear();
    AppendImageWith(&file, image, options, out, &lines);
    Put(out, lines);
  }
  for (const Fact& fact : file.facts) Put(out, "  " + fact.text + "\n");
  if (options.tracks) WriteSharedRecords(file, out);
}
