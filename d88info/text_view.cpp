// d88info's text, in the order it is written for each image:
//   the summary   the present tracks, then one line per state and absent
//                 rule that has a summary label
//   the verdict   and, for disk 1, the cuts that are not whole
//   the listing   one line per track not absent by an entry of 0 (--tracks)
//   the map       cylinders across, heads down, the cut runs, the legend
//                 (--map)
// and after the facts of the file, with the listing, the records that its
// tracks share, each once. Every word is the options' language's.
#include "d88info/text_view.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "d88info/explain.h"
#include "d88info/model.h"
#include "d88info/numbers.h"
#include "d88info/output.h"
#include "d88info/phrases.h"
#include "d88info/record_text.h"
#include "d88info/records.h"
#include "d88info/said.h"
#include "d88info/titles.h"
#include "d88info/words.h"
#include "disk/d88_format.h"
#include "diskset/identify.h"
#include "platform/path_text.h"

namespace {

using P = ViewPhrase;

// A standard 2D disk has 40 cylinders; the map never shows fewer.
constexpr std::int32_t kMapMinCylinders = 40;

std::string Line(ViewPhrase phrase, Language language,
                 std::initializer_list<SaidValue> values = {}) {
  return Render(PhraseOf(phrase), language, values);
}

// "track 3 C1 H1: entry 13472": where each line of the listing starts.
SaidValue TrackIndex(const TrackInfo& track) { return NumberValue("index", track.index); }
SaidValue TrackC(const TrackInfo& track) { return NumberValue("c", CylinderOf(track.index)); }
SaidValue TrackH(const TrackInfo& track) { return NumberValue("h", HeadOf(track.index)); }
SaidValue TrackEntry(const TrackInfo& track) { return NumberValue("entry", track.entry); }

// The listing's line of each track, written as it is made: a track's
// records can be thousands.
void WriteTrackLines(const FileInfo& file, const ImageInfo& image, Language language,
                     TextOut* out) {
  std::vector<RecordInfo> records;
  for (const TrackInfo& track : image.tracks) {
    if (Stopped(*out)) return;
    if (track.location.stop == WalkStop::kEntryZero) continue;
    if (track.state == TrackState::kAbsent) {
      Put(out, Line(P::kTrackAbsent, language,
                    {TrackIndex(track), TrackC(track), TrackH(track), TrackEntry(track),
                     TextValue("note", Render(track.note, language))}));
      continue;
    }
    records.clear();
    if (RecordsTextReadsRecords(track)) ReadTrackRecords(file, image, track, &records);
    const std::string text = RecordsText(track, records, language);
    const SaidValue sectors =
        CountValue("sectors", track.walk->record_count, UnitOf(Unit::kSector));
    std::string line =
        text.empty()
            ? Line(P::kTrackPresent, language,
                   {TrackIndex(track), TrackC(track), TrackH(track), TrackEntry(track), sectors})
            : Line(P::kTrackPresentWith, language,
                   {TrackIndex(track), TrackC(track), TrackH(track), TrackEntry(track), sectors,
                    TextValue("records", text)});
    if (track.state != TrackState::kRegular) {
      line += Line(P::kTrackNote, language,
                   {WordsValue("state", WordsOf(track.state).listing),
                    TextValue("note", Render(track.note, language))});
    }
    Put(out, line);
  }
}

// The records the file's tracks share, each once, in the order of the
// file: one line for each run of them back to back, a run starting anew
// where a walk starts. Each record says its count: it is no one track's.
void WriteSharedRecords(const FileInfo& file, Language language, TextOut* out) {
  if (file.shared_walks.empty()) return;
  Put(out, Line(P::kSharedRecords, language, {NumberValue("count", CountSharedRecords(file))}));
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
      Put(out, std::string(run_end < 0 ? "" : "\n") +
                   Line(P::kSharedAt, language, {NumberValue("offset", position)}));
    } else if (same > 0 && SameRecord(record, last)) {
      same += 1;
      run_end = position + kSectorHeaderSize + record.data_size;
      continue;
    } else {
      end_group();
    }
    Put(out, " " + RecordText(record, -1, language));
    last = record;
    same = 1;
    run_end = position + kSectorHeaderSize + record.data_size;
  }
  end_group();
  if (run_end >= 0) Put(out, "\n");
}

// A summary line of the tracks that match, when any do.
template <typename Matches>
void AppendTracksWhere(const ImageInfo& image, const Worded& label, Language language,
                       Matches matches, std::string* out) {
  bool flags[kTrackCount];
  for (std::int32_t t = 0; t < kTrackCount; ++t) {
    flags[t] = matches(image.tracks[static_cast<std::size_t>(t)]);
  }
  const std::string ranges = TrackRanges(flags, kTrackCount);
  if (!ranges.empty()) {
    *out +=
        Line(P::kSummaryLine, language, {WordsValue("label", label), TextValue("ranges", ranges)});
  }
}

// One line of track indexes for each state that is worth a look: present
// ones, then those of each state and each absent rule that has a summary.
void AppendTrackSummary(const ImageInfo& image, Language language, std::string* out) {
  bool present[kTrackCount];
  std::int32_t count = 0;
  for (std::int32_t t = 0; t < kTrackCount; ++t) {
    present[t] = image.tracks[static_cast<std::size_t>(t)].state != TrackState::kAbsent;
    if (present[t]) ++count;
  }
  *out += count > 0 ? Line(P::kTracksPresentAt, language,
                           {NumberValue("count", count),
                            TextValue("ranges", TrackRanges(present, kTrackCount))})
                    : Line(P::kTracksPresent, language, {NumberValue("count", count)});
  for (const TrackStateWords& words : kTrackStateWords) {
    if (words.summary.english == nullptr) continue;
    AppendTracksWhere(
        image, words.summary, language,
        [&](const TrackInfo& track) { return track.state == words.state; }, out);
  }
  for (const WalkStopWords& words : kWalkStopWords) {
    if (words.summary.english == nullptr) continue;
    AppendTracksWhere(
        image, words.summary, language,
        [&](const TrackInfo& track) { return track.location.stop == words.stop; }, out);
  }
}

void AppendVerdict(const VerdictInfo& verdict, Language language, std::string* out) {
  if (verdict.disk_of_set > 0) {
    *out += Line(
        P::kVerdictDisk, language,
        {NumberValue("disk", verdict.disk_of_set), Hex2Value("byte", verdict.identification_byte)});
  } else {
    // d88cut says nothing of an image whose identification sector could
    // not be read.
    *out += Line(
        verdict.identification_byte == kIdReadFailed ? P::kVerdictNone : P::kVerdictNotRecognised,
        language, {TextValue("reason", Render(verdict.reason, language))});
  }
}

void AppendCuts(const ImageInfo& image, Language language, std::string* out) {
  std::int32_t whole = 0;
  for (const CutInfo& cut : image.cuts) {
    if (cut.outcome == CutOutcome::kWhole) ++whole;
  }
  *out += Line(P::kCutsWhole, language,
               {NumberValue("whole", whole),
                NumberValue("all", static_cast<std::int64_t>(image.cuts.size()))});
  for (const CutInfo& cut : image.cuts) {
    if (cut.outcome != CutOutcome::kWhole) {
      *out += Line(P::kCutLine, language,
                   {TextValue("name", cut.run.name),
                    TextValue("reason", Render(CutReasonText(cut), language))});
    }
  }
}

// The track listing, where asked for, goes into listing, its records read
// again from file.
void AppendImageWith(const FileInfo* file, const ImageInfo& image, const TextOptions& options,
                     TextOut* listing, std::string* out) {
  const Language language = options.language;
  if (!image.header_read) {
    *out += Render(PhraseOf(FilePhrase::kHeaderUnreadable), language,
                   {NumberValue("image", image.index)}) +
            "\n";
    return;
  }
  std::string title;
  if (image.title_length == 0) {
    title = PhraseOf(P::kNoTitle).In(language);
  } else if (options.utf8) {
    title = ShiftJisAsUtf8(image.title, image.title_length);
  } else {
    title = ShiftJisAsAscii(image.title, image.title_length);
  }
  *out += Line(P::kImageLine, language,
               {NumberValue("image", image.index), NumberValue("offset", image.offset),
                StoredValue("disk_size", image.disk_size), Hex2Value("media", image.media_type),
                TextValue("title", title)});
  for (const Fact& fact : image.facts) *out += "  " + Render(fact.said, language) + "\n";
  AppendVerdict(image.verdict, language, out);
  AppendTrackSummary(image, language, out);
  if (image.verdict.disk_of_set == 1) AppendCuts(image, language, out);
  if (options.tracks && listing != nullptr) {
    Put(listing, *out);
    out->clear();
    WriteTrackLines(*file, image, language, listing);
  }
  if (options.map) AppendTrackMap(image, language, out);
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
// two lines, the second under the first's words, the cut marks after the
// second where a map has cut runs.
void AppendLegend(bool with_cuts, Language language, std::string* out) {
  const std::string label = PhraseOf(P::kLegend).In(language);
  for (std::int32_t line = 1; line <= 2; ++line) {
    *out += line == 1 ? label : std::string(static_cast<std::size_t>(DisplayWidth(label)), ' ');
    bool first = true;
    for (const TrackStateWords& words : kTrackStateWords) {
      if (words.legend_line != line) continue;
      if (!first) *out += "  ";
      first = false;
      *out += std::string(1, words.mark) + " " + LegendOf(words, language);
    }
    if (line == 2 && with_cuts) {
      char shown = ' ';
      for (const CutOutcomeWords& words : kCutOutcomeWords) {
        if (words.mark == shown) continue;
        shown = words.mark;
        *out += "  " + std::string(1, words.mark) + " " + LegendOf(words, language);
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

void AppendTrackMap(const ImageInfo& image, Language language, std::string* out) {
  const std::int32_t cylinders = MapCylinders(image);
  // As wide as the label of a head's row, "    head 0 ", so that every
  // row's columns line up.
  const std::string margin = std::string(
      static_cast<std::size_t>(DisplayWidth(Line(P::kMapHead, language, {NumberValue("head", 0)}))),
      ' ');
  *out += Line(P::kMapLine, language, {NumberValue("last", cylinders - 1)});
  std::string tens = margin;
  std::string units = margin;
  for (std::int32_t c = 0; c < cylinders; ++c) {
    tens += c % 10 == 0 ? static_cast<char>('0' + (c / 10) % 10) : ' ';
    units += static_cast<char>('0' + c % 10);
  }
  while (tens.back() == ' ') tens.pop_back();
  *out += tens + "\n" + units + "\n";
  for (std::int32_t head = 0; head < 2; ++head) {
    std::string row = Line(P::kMapHead, language, {NumberValue("head", head)});
    for (std::int32_t c = 0; c < cylinders; ++c) {
      row += WordsOf(image.tracks[static_cast<std::size_t>(TrackIndexOf(c, head))].state).mark;
    }
    *out += row + "\n";
    if (!image.cuts.empty()) {
      const std::string cuts = CutRow(image, head, cylinders);
      if (!cuts.empty()) *out += PhraseOf(P::kMapCuts).In(language) + cuts + "\n";
    }
  }
  AppendLegend(!image.cuts.empty(), language, out);
}

void WriteFileText(const FileInfo& file, const TextOptions& options, TextOut* out) {
  const Language language = options.language;
  Put(out, Line(P::kFileLine, language,
                {TextValue("path", platform::PathText(file.path, platform::ShownTo::kPerson)),
                 CountValue("size", file.size, UnitOf(Unit::kByte)),
                 CountValue("images", file.images_read, UnitOf(Unit::kImage))}));
  // A file that is an archive, not a D88 file, says so before all else.
  if (file.other_format != OtherFormat::kNone) {
    Put(out, "  " + Render(file.not_d88_reason, language) + "\n");
  }
  std::string lines;
  for (const ImageInfo& image : file.images) {
    if (Stopped(*out)) return;
    lines.clear();
    AppendImageWith(&file, image, options, out, &lines);
    Put(out, lines);
  }
  for (const Fact& fact : file.facts) Put(out, "  " + Render(fact.said, language) + "\n");
  if (options.tracks) WriteSharedRecords(file, language, out);
}
