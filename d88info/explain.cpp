#include "d88info/explain.h"

#include <cstdint>
#include <string>

#include "d88info/model.h"
#include "d88info/words.h"
#include "disk/d88_format.h"
#include "disk/d88_reader.h"

namespace {

// What every track of the set's disks is: 16 records R 1 to 16, each
// once, of N 1 with 256 data bytes, C and H those of the track index.
constexpr std::int32_t kRegularRecords = 16;
constexpr std::int32_t kRegularN = 1;
constexpr std::int32_t kRegularDataSize = 256;

std::string RecordIdText(const RecordInfo& record) {
  return IdText(SectorId{record.c, record.h, record.r, record.n});
}

std::string AbsentWords(const TrackInfo& track, const ImageInfo& image) {
  switch (track.absent_rule) {
    case AbsentRule::kEntryZero:
      return "entry 0";
    case AbsentRule::kBeyondDiskSize:
      return "entry " + MaybeNegativeText(track.entry) + " beyond disk_size " +
             MaybeNegativeText(image.disk_size);
    case AbsentRule::kPastEndOfFile:
      return "entry " + Number(track.entry) + " at offset " +
             Number(std::int64_t{image.offset} + track.entry) + ", past the end of the file";
    case AbsentRule::kBeyondOffsetLimit:
      return "entry " + Number(track.entry) + " at offset " +
             Number(std::int64_t{image.offset} + track.entry) + ", " + BeyondOffsetLimit();
    case AbsentRule::kNone:
      break;
  }
  return "";
}

// Where the walk of a track ended early, as a clause; empty when it
// ended at the record count.
std::string WalkEndWords(const TrackInfo& track) {
  const std::int32_t next = static_cast<std::int32_t>(track.walk->records.size()) + 1;
  if (track.walk->file_ends_in_header) {
    if (track.walk->header_bytes_left == 0) {
      return "the file ends before record " + Number(next) + " of the track";
    }
    return "the file ends inside the header of record " + Number(next) + " of the track (" +
           Number(track.walk->header_bytes_left) + " of 16 bytes)";
  }
  if (track.walk->header_beyond_offset_limit) {
    return "the header of record " + Number(next) + " of the track, at offset " +
           Number(track.walk->header_offset) + ", ends " + BeyondOffsetLimit();
  }
  if (track.walk->stopped_at_count_zero) {
    return "record " + Number(next - 1) +
           " of the track says sector count 0, where the reader stops";
  }
  if (!track.walk->records.empty()) {
    const RecordInfo& last = track.walk->records.back();
    if (last.data_in_file < last.data_size) {
      return "the file ends inside the data of record " + Number(next - 1) + " of the track";
    }
  }
  return "";
}

// The first reason a present track is not regular, or empty.
std::string IrregularWords(const TrackInfo& track) {
  const std::int32_t count = static_cast<std::int32_t>(track.walk->records.size());
  if (track.walk->stopped_at_count_zero) return WalkEndWords(track);
  if (count != kRegularRecords) {
    return Plural(count, "record") + ", not 16";
  }
  bool seen[kRegularRecords + 1] = {};
  for (std::int32_t i = 0; i < count; ++i) {
    const RecordInfo& record = track.walk->records[static_cast<std::size_t>(i)];
    const std::string which = "record " + Number(i + 1) + " is " + RecordIdText(record);
    if (record.c != track.index / 2 || record.h != track.index % 2) {
      return which + ", another cylinder or head";
    }
    if (record.n != kRegularN) return which + ", not N1";
    if (record.r < 1 || record.r > kRegularRecords) return which + ", outside R1-16";
    if (seen[record.r]) return which + ", a second R" + Number(record.r);
    seen[record.r] = true;
    if (record.data_size != kRegularDataSize) {
      return "record " + Number(i + 1) + " (" + RecordIdText(record) + ") holds " +
             Number(record.data_size) + " data bytes, not 256";
    }
  }
  return "";
}

// The first record with fewer data bytes than its N gives, or the file's
// end inside the track; empty when there is none.
std::string ShortWords(const TrackInfo& track) {
  for (std::size_t i = 0; i < track.walk->records.size(); ++i) {
    const RecordInfo& record = track.walk->records[i];
    if (record.data_in_file < record.data_size) return WalkEndWords(track);
    if (record.data_size < SizeOfN(record.n)) {
      return "record " + Number(static_cast<std::int64_t>(i) + 1) + " (" + RecordIdText(record) +
             ") holds " + Number(record.data_size) + " data bytes, fewer than " +
             Number(SizeOfN(record.n));
    }
  }
  if (track.walk->file_ends_in_header || track.walk->header_beyond_offset_limit) {
    return WalkEndWords(track);
  }
  return "";
}

}  // namespace

std::string BeyondOffsetLimit() {
  return "beyond the reader's offset limit of " + Number(INT32_MAX);
}

void ClassifyTrack(const ImageInfo& image, TrackInfo* track) {
  if (track->absent_rule != AbsentRule::kNone) {
    track->state = TrackState::kAbsent;
    track->note = "absent track (" + AbsentWords(*track, image) + ")";
    return;
  }
  track->note = ShortWords(*track);
  if (!track->note.empty()) {
    track->state = TrackState::kShort;
    return;
  }
  track->note = IrregularWords(*track);
  track->state = track->note.empty() ? TrackState::kRegular : TrackState::kIrregular;
}

std::string SectorFact(const ImageInfo& image, const WalkReport& report, const SectorId& id,
                       std::int32_t needed) {
  if (report.stop == WalkStop::kNoSuchTrack) {
    return "track index " + Number(report.track_index) + " is past the last track";
  }
  const TrackInfo& track = image.tracks[static_cast<std::size_t>(report.track_index)];
  if (track.state == TrackState::kAbsent) return track.note;
  if (report.stop != WalkStop::kFound) {
    std::string words = "no record with this ID";
    for (const RecordInfo& record : track.walk->records) {
      if (record.c == id.c && record.h == id.h && record.r == id.r && record.n != id.n) {
        words += "; a record " + RecordIdText(record) + " is there";
        break;
      }
    }
    const std::string end = WalkEndWords(track);
    if (!end.empty()) words += "; " + end;
    return words;
  }
  const RecordInfo& record = track.walk->records[static_cast<std::size_t>(report.found)];
  if (record.data_in_file < record.data_size) {
    return "the file ends inside its record's data: " + Number(record.data_in_file) + " of its " +
           Number(record.data_size) + " data bytes are there";
  }
  if (record.data_size < needed) {
    return "its record holds " + Number(record.data_size) + " data bytes, fewer than " +
           Number(needed);
  }
  // The structure says the bytes are there: the read itself failed.
  return "the read of its record failed";
}

std::string CutReasonText(const CutInfo& cut) {
  std::string text = std::string(WordsOf(cut.outcome).line_word) + ": ";
  if (cut.outcome == CutOutcome::kPart) {
    text += Number(cut.sectors_read) + " of " +
            Plural(static_cast<std::int64_t>(cut.sectors.size()), "sector") + "; stopped at ";
  }
  return text + cut.reason;
}
