#include "d88info/explain.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "d88info/model.h"
#include "d88info/words.h"
#include "disk/d88_format.h"
#include "disk/d88_reader.h"
#include "diskset/identify.h"

namespace {

// What every track of the set's disks is.
constexpr TrackLayout kRegular = kSetTrackLayout;

std::string RecordIdText(const RecordInfo& record) { return IdText(IdOf(record)); }

// Why the reader finds no track there, after "absent track (": the rule
// with the values it takes, or, where it takes none, its own words
// ("entry 0").
std::string AbsentWords(const TrackInfo& track, const ImageInfo& image) {
  switch (track.location.stop) {
    case WalkStop::kEntryBeyondDiskSize:
      return "entry " + MaybeNegativeText(track.entry) + " beyond disk_size " +
             MaybeNegativeText(image.disk_size);
    case WalkStop::kTrackPastEndOfFile:
      return "entry " + Number(track.entry) + " at offset " + Number(track.location.first_record) +
             ", past the end of the file";
    case WalkStop::kTrackBeyondOffsetLimit:
      return "entry " + Number(track.entry) + " at offset " + Number(track.location.first_record) +
             ", " + BeyondOffsetLimit();
    default:
      return StopName(track.location.stop);
  }
}

// Where the walk of a track ended early, as a clause; empty when it
// ended at the record count.
std::string WalkEndWords(const TrackWalk& walk) {
  const std::int32_t next = walk.record_count + 1;
  if (FileEndsInHeader(walk)) {
    if (walk.next_header_bytes == 0) {
      return "the file ends before record " + Number(next) + " of the track";
    }
    return "the file ends inside the header of record " + Number(next) + " of the track (" +
           Number(walk.next_header_bytes) + " of " + Number(kSectorHeaderSize) + " bytes)";
  }
  if (HeaderBeyondOffsetLimit(walk)) {
    return "the header of record " + Number(next) + " of the track, at offset " +
           Number(walk.next_position) + ", ends " + BeyondOffsetLimit();
  }
  if (walk.stop == WalkStop::kCountZero) {
    return "record " + Number(next - 1) +
           " of the track says sector count 0, where the reader stops";
  }
  if (FileEndsInData(walk)) {
    return "the file ends inside the data of record " + Number(next - 1) + " of the track";
  }
  return "";
}

// The first reason a present track is not regular, or empty: past the
// count, only a walk of as many records as a regular track's is looked at
// record by record, so its first records are all of them.
std::string IrregularWords(const TrackInfo& track) {
  const std::int32_t count = track.walk->record_count;
  if (track.walk->stop == WalkStop::kCountZero) return WalkEndWords(*track.walk);
  if (count != kRegular.sectors()) {
    return Plural(count, "record") + ", not " + Number(kRegular.sectors());
  }
  bool seen[kRegular.sectors()] = {};
  for (std::int32_t i = 0; i < count; ++i) {
    const RecordInfo& record = track.walk->first_records[static_cast<std::size_t>(i)];
    const std::string which = "record " + Number(i + 1) + " is " + RecordIdText(record);
    if (record.c != CylinderOf(track.index) || record.h != HeadOf(track.index)) {
      return which + ", another cylinder or head";
    }
    if (record.n != kRegular.n) return which + ", not N" + Number(kRegular.n);
    if (record.r < kRegular.first_sector || record.r > kRegular.last_sector) {
      return which + ", outside R" + Number(kRegular.first_sector) + "-" +
             Number(kRegular.last_sector);
    }
    bool& seen_r = seen[record.r - kRegular.first_sector];
    if (seen_r) return which + ", a second R" + Number(record.r);
    seen_r = true;
    if (record.data_size != kRegular.sector_size()) {
      return "record " + Number(i + 1) + " (" + RecordIdText(record) + ") holds " +
             Number(record.data_size) + " data bytes, not " + Number(kRegular.sector_size());
    }
  }
  return "";
}

// The first record of the walk with fewer data bytes than its N gives, or
// the file's end inside the track; empty when there is none.
std::string ShortWords(const std::vector<RecordInfo>& records, const TrackWalk& walk) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    const RecordInfo& record = records[i];
    if (record.data_in_file < record.data_size) return WalkEndWords(walk);
    if (record.data_size < SectorSize(record.n)) {
      return "record " + Number(static_cast<std::int64_t>(i) + 1) + " (" + RecordIdText(record) +
             ") holds " + Number(record.data_size) + " data bytes, fewer than " +
             Number(SectorSize(record.n));
    }
  }
  if (FileEndsInHeader(walk) || HeaderBeyondOffsetLimit(walk)) return WalkEndWords(walk);
  return "";
}

// Where the walk of a track met a read that failed: the record it could
// not read, where and why.
std::string RecordReadFailedWords(std::int32_t record, const ReadFailure& failure) {
  return "the read of record " + Number(record) + " of the track failed at offset " +
         Number(failure.offset) + ": " + ReadFailureReason(failure);
}

}  // namespace

std::string BeyondOffsetLimit() {
  return "beyond the reader's offset limit of " + Number(kLargestOffset);
}

void DescribeWalk(const std::vector<RecordInfo>& records, TrackWalk* walk) {
  const std::size_t first = std::min(records.size(), static_cast<std::size_t>(kRegular.sectors()));
  walk->first_records.assign(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(first));
  walk->short_words = ShortWords(records, *walk);
  walk->one_range = RecordsAreOneRange(records, *walk);
}

void ClassifyTrack(const ImageInfo& image, TrackInfo* track) {
  if (IsAbsentTrack(track->location.stop)) {
    track->state = TrackState::kAbsent;
    track->note = "absent track (" + AbsentWords(*track, image) + ")";
    return;
  }
  // What the records after the failure would make of it is not known.
  if (IsReadFailure(track->walk->stop)) {
    track->state = TrackState::kReadFailed;
    track->note = RecordReadFailedWords(track->walk->record_count + 1, track->walk->failure);
    return;
  }
  track->note = track->walk->short_words;
  if (!track->note.empty()) {
    track->state = TrackState::kShort;
    return;
  }
  track->note = IrregularWords(*track);
  track->state = track->note.empty() ? TrackState::kRegular : TrackState::kIrregular;
}

std::string SectorFact(const ImageInfo& image, const WalkReport& report, const SectorId& id,
                       std::int32_t needed, const std::vector<RecordInfo>& met) {
  if (report.track_index < 0 ||
      static_cast<std::size_t>(report.track_index) >= image.tracks.size()) {
    return "track index " + Number(report.track_index) + " is past the last track";
  }
  const TrackInfo& track = image.tracks[static_cast<std::size_t>(report.track_index)];
  if (track.state == TrackState::kAbsent) return track.note;
  // Whether the record is there, or what its data holds, is not known.
  if (report.stop == WalkStop::kRecordReadFailed) {
    return RecordReadFailedWords(report.records + 1, report.failure);
  }
  if (report.stop == WalkStop::kDataReadFailed) {
    return "the read of its record's data failed at offset " + Number(report.failure.offset) +
           ": " + ReadFailureReason(report.failure);
  }
  if (report.stop != WalkStop::kFound) {
    std::string words = "no record with this ID";
    for (const RecordInfo& record : met) {
      // The sector sought but for its size code.
      if (record.n != id.n && SameId(record, SectorId{id.c, id.h, id.r, record.n})) {
        words += "; a record " + RecordIdText(record) + " is there";
        break;
      }
    }
    const std::string end = WalkEndWords(*track.walk);
    if (!end.empty()) words += "; " + end;
    return words;
  }
  const RecordInfo& record = met[static_cast<std::size_t>(report.found)];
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
  if (cut.outcome == CutOutcome::kPart || cut.outcome == CutOutcome::kReadFailed) {
    text += Number(cut.read.sectors_read) + " of " + Plural(cut.read.sectors_wanted, "sector") +
            "; stopped at ";
  }
  return text + cut.reason;
}
