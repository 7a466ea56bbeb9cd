#include "d88info/explain.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "d88info/model.h"
#include "d88info/phrases.h"
#include "d88info/record_text.h"
#include "d88info/said.h"
#include "d88info/words.h"
#include "disk/d88_format.h"
#include "disk/d88_reader.h"
#include "diskset/identify.h"

namespace {

using P = TrackPhrase;

// What every track of the set's disks is.
constexpr TrackLayout kRegular = kSetTrackLayout;

Said SayTrack(TrackPhrase phrase, std::initializer_list<SaidValue> values = {}) {
  return Say(PhraseOf(phrase), values);
}

SaidValue RecordId(const RecordInfo& record) { return IdValue("id", IdOf(record)); }

// Why the reader finds no track there, inside "absent track (...)": the
// rule with the values it takes, or, where it takes none, its own words
// ("entry 0"). Only an absent track's stop comes here.
Said AbsentWords(const TrackInfo& track, const ImageInfo& image) {
  switch (track.location.stop) {
    case WalkStop::kEntryBeyondDiskSize:
      return SayTrack(P::kEntryBeyondDiskSize, {StoredValue("entry", track.entry),
                                                StoredValue("disk_size", image.disk_size)});
    case WalkStop::kTrackPastEndOfFile:
      return SayTrack(P::kEntryPastEnd, {NumberValue("entry", track.entry),
                                         NumberValue("offset", track.location.first_record)});
    case WalkStop::kTrackBeyondOffsetLimit:
      return SayTrack(P::kEntryBeyondLimit, {NumberValue("entry", track.entry),
                                             NumberValue("offset", track.location.first_record),
                                             SaidAs("beyond", BeyondOffsetLimit())});
    case WalkStop::kNoSuchTrack:
      return SayTrack(P::kNoSuchTrack);
    default:
      return SayTrack(P::kEntryZero);
  }
}

// Where the walk of a track ended early; nothing when it ended at the
// record count.
Said WalkEndWords(const TrackWalk& walk) {
  const std::int32_t next = walk.record_count + 1;
  if (FileEndsInHeader(walk)) {
    if (walk.next_header_bytes == 0) {
      return SayTrack(P::kEndsBeforeRecord, {NumberValue("record", next)});
    }
    return SayTrack(P::kEndsInHeader,
                    {NumberValue("record", next), NumberValue("held", walk.next_header_bytes),
                     NumberValue("size", kSectorHeaderSize)});
  }
  if (HeaderBeyondOffsetLimit(walk)) {
    return SayTrack(P::kHeaderBeyondLimit,
                    {NumberValue("record", next), NumberValue("offset", walk.next_position),
                     SaidAs("beyond", BeyondOffsetLimit())});
  }
  if (walk.stop == WalkStop::kCountZero) {
    return SayTrack(P::kCountZero, {NumberValue("record", next - 1)});
  }
  if (FileEndsInData(walk)) return SayTrack(P::kEndsInData, {NumberValue("record", next - 1)});
  return Said{};
}

// The first reason a present track is not regular, or nothing: past the
// count, only a walk of as many records as a regular track's is looked at
// record by record, so its first records are all of them.
Said IrregularWords(const TrackInfo& track) {
  const std::int32_t count = track.walk->record_count;
  if (track.walk->stop == WalkStop::kCountZero) return WalkEndWords(*track.walk);
  if (count != kRegular.sectors()) {
    return SayTrack(P::kRecordCountNot, {CountValue("records", count, UnitOf(Unit::kRecord)),
                                         NumberValue("regular", kRegular.sectors())});
  }
  bool seen[kRegular.sectors()] = {};
  for (std::int32_t i = 0; i < count; ++i) {
    const RecordInfo& record = track.walk->first_records[static_cast<std::size_t>(i)];
    const SaidValue which = NumberValue("record", i + 1);
    if (record.c != CylinderOf(track.index) || record.h != HeadOf(track.index)) {
      return SayTrack(P::kOtherCylinderOrHead, {which, RecordId(record)});
    }
    if (record.n != kRegular.n) {
      return SayTrack(P::kOtherSizeCode, {which, RecordId(record), NumberValue("n", kRegular.n)});
    }
    if (record.r < kRegular.first_sector || record.r > kRegular.last_sector) {
      return SayTrack(P::kOutsideRange,
                      {which, RecordId(record), NumberValue("first", kRegular.first_sector),
                       NumberValue("last", kRegular.last_sector)});
    }
    bool& seen_r = seen[record.r - kRegular.first_sector];
    if (seen_r) return SayTrack(P::kSecondR, {which, RecordId(record), NumberValue("r", record.r)});
    seen_r = true;
    if (record.data_size != kRegular.sector_size()) {
      return SayTrack(P::kDataNot, {which, RecordId(record), NumberValue("size", record.data_size),
                                    NumberValue("regular", kRegular.sector_size())});
    }
  }
  return Said{};
}

// The first record of the walk with fewer data bytes than its N gives, or
// the file's end inside the track; nothing when there is none.
Said ShortWords(const std::vector<RecordInfo>& records, const TrackWalk& walk) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    const RecordInfo& record = records[i];
    if (record.data_in_file < record.data_size) return WalkEndWords(walk);
    if (record.data_size < SectorSize(record.n)) {
      return SayTrack(P::kDataFewer, {NumberValue("record", static_cast<std::int64_t>(i) + 1),
                                      RecordId(record), NumberValue("size", record.data_size),
                                      NumberValue("full", SectorSize(record.n))});
    }
  }
  if (FileEndsInHeader(walk) || HeaderBeyondOffsetLimit(walk)) return WalkEndWords(walk);
  return Said{};
}

// Where the walk of a track met a read that failed: the record it could
// not read, where and why.
Said RecordReadFailedWords(std::int32_t record, const ReadFailure& failure) {
  return SayTrack(P::kRecordReadFailed,
                  {NumberValue("record", record), NumberValue("offset", failure.offset),
                   SaidAs("reason", ReadFailureReason(failure))});
}

}  // namespace

Said Then(Said first, Said then) {
  return Say(PhraseOf(NumberPhrase::kThen),
             {SaidAs("first", std::move(first)), SaidAs("then", std::move(then))});
}

Said BeyondOffsetLimit() {
  return Say(PhraseOf(NumberPhrase::kBeyondOffsetLimit), {NumberValue("limit", kLargestOffset)});
}

Said ReadFailureReason(const ReadFailure& failure) {
  if (failure.error != 0) {
    return Say(PhraseOf(NumberPhrase::kSystemError), {ErrorValue("error", failure.error)});
  }
  return Say(PhraseOf(NumberPhrase::kEndsBeforeOpenedSize));
}

Said ReadFailureText(const ReadFailure& failure) {
  return Say(PhraseOf(NumberPhrase::kReadFailedAt),
             {NumberValue("offset", failure.offset), SaidAs("reason", ReadFailureReason(failure))});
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
    track->note = SayTrack(P::kAbsentTrack, {SaidAs("why", AbsentWords(*track, image))});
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

Said SectorFact(const ImageInfo& image, const WalkReport& report, const SectorId& id,
                std::int32_t needed, const std::vector<RecordInfo>& met) {
  if (report.track_index < 0 ||
      static_cast<std::size_t>(report.track_index) >= image.tracks.size()) {
    return SayTrack(P::kPastLastTrack, {NumberValue("index", report.track_index)});
  }
  const TrackInfo& track = image.tracks[static_cast<std::size_t>(report.track_index)];
  if (track.state == TrackState::kAbsent) return track.note;
  // Whether the record is there, or what its data holds, is not known.
  if (report.stop == WalkStop::kRecordReadFailed) {
    return RecordReadFailedWords(report.records + 1, report.failure);
  }
  if (report.stop == WalkStop::kDataReadFailed) {
    return SayTrack(P::kDataReadFailed, {NumberValue("offset", report.failure.offset),
                                         SaidAs("reason", ReadFailureReason(report.failure))});
  }
  if (report.stop != WalkStop::kFound) {
    Said words = SayTrack(P::kNoRecordWithId);
    for (const RecordInfo& record : met) {
      // The sector sought but for its size code.
      if (record.n != id.n && SameId(record, SectorId{id.c, id.h, id.r, record.n})) {
        words = Then(std::move(words), SayTrack(P::kRecordIsThere, {RecordId(record)}));
        break;
      }
    }
    Said end = WalkEndWords(*track.walk);
    if (!end.empty()) words = Then(std::move(words), std::move(end));
    return words;
  }
  const RecordInfo& record = met[static_cast<std::size_t>(report.found)];
  if (record.data_in_file < record.data_size) {
    return SayTrack(P::kEndsInItsData, {NumberValue("held", record.data_in_file),
                                        NumberValue("size", record.data_size)});
  }
  if (record.data_size < needed) {
    return SayTrack(P::kItsDataFewer,
                    {NumberValue("size", record.data_size), NumberValue("needed", needed)});
  }
  // The structure says the bytes are there: the read itself failed.
  return SayTrack(P::kItsReadFailed);
}

Said CutReasonText(const CutInfo& cut) {
  const SaidValue outcome = WordsValue("outcome", WordsOf(cut.outcome).line_word);
  if (cut.outcome == CutOutcome::kPart || cut.outcome == CutOutcome::kReadFailed) {
    return SayTrack(P::kCutReasonRead,
                    {outcome, NumberValue("read", cut.read.sectors_read),
                     CountValue("wanted", cut.read.sectors_wanted, UnitOf(Unit::kSector)),
                     SaidAs("reason", cut.reason)});
  }
  return SayTrack(P::kCutReason, {outcome, SaidAs("reason", cut.reason)});
}
