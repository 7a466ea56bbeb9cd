/*
 * Turns the records of a track into text, as short as they allow. RecordsText picks the form: a
 * walk among shared records gives its starting offset, a plain walk gives one range through
 * CompactText, and the rest go through EachRecordText, which folds runs by SameRecord and words
 * each by RecordText. Callers ask RecordsTextReadsRecords first, since only that last form looks
 * at the records vector.
 */
#include "d88info/record_text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "d88info/model.h"
#include "d88info/numbers.h"
#include "d88info/phrases.h"
#include "disk/d88_format.h"

bool RecordsAreOneRange(const std::vector<RecordInfo>& records, const TrackWalk& walk) {
  const std::int32_t count = static_cast<std::int32_t>(records.size());
  // An empty walk has no first record to compare with, and a walk that ended early would lose that
  // fact if written as a plain range.
  if (count == 0 || FileEndsInHeader(walk) || walk.stop == WalkStop::kCountZero ||
      HeaderBeyondOffsetLimit(walk)) {
    return false;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const RecordInfo& record = records[static_cast<std::size_t>(i)];
    // R must rise by one from the first record without wrapping: after R255 the next would have to
    // be 256, so R0 there is no range.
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
  // Needs at least one kept record. RecordsText comes here only for one_range, which
  // RecordsAreOneRange refuses to an empty walk.
  const RecordInfo& first = track.walk->first_records[0];
  const std::int32_t count = track.walk->record_count;
  std::string text;
  if (first.c != CylinderOf(track.index) || first.h != HeadOf(track.index)) {
    text += "C" + Number(first.c) + " H" + Number(first.h) + " ";
  }
  text += "R" + Number(first.r);
  // The last R is worked out, not read: R1 with 16 records gives 1 + 16 - 1 = 16, and a single
  // record gets no dash.
  if (count > 1) text += "-" + Number(first.r + count - 1);
  return text + " N" + Number(first.n);
}

std::string EachRecordText(const std::vector<RecordInfo>& records, Language language) {
  std::string text_of_all;
  const std::int32_t count = static_cast<std::int32_t>(records.size());
  for (std::int32_t i = 0; i < count;) {
    const RecordInfo& record = records[static_cast<std::size_t>(i)];
    std::int32_t same = 1;
    // Only neighbours are folded, so the order on the track stays visible. Each is compared with
    // the first of its run, and three equal records end in " x3".
    while (i + same < count && SameRecord(records[static_cast<std::size_t>(i + same)], record)) {
      ++same;
    }
    if (!text_of_all.empty()) text_of_all += " ";
    // Passes the count of the whole walk, not of the run, because RecordText measures the sector
    // count against it.
    text_of_all += RecordText(record, count, language);
    if (same > 1) text_of_all += " x" + Number(same);
    i += same;
  }
  return text_of_all;
}

}  // namespace

// A plain record is its four numbers alone. One of N1 with 256 data bytes, 100 of them in the
// file, and sector count 9 in a walk of 16 reads in English "0/0/1/1 [100 of 256 in the file,
// count 9]".
std::string RecordText(const RecordInfo& record, std::int32_t records, Language language) {
  std::string text =
      Number(record.c) + "/" + Number(record.h) + "/" + Number(record.r) + "/" + Number(record.n);
  const char* separator = PhraseOf(ViewPhrase::kRecordExtras).In(language);
  std::string extra;
  if (record.data_size != SectorSize(record.n)) {
    extra += CountText(record.data_size, UnitOf(Unit::kByte), language);
  }
  if (record.data_in_file < record.data_size) {
    if (!extra.empty()) extra += separator;
    extra +=
        Render(PhraseOf(ViewPhrase::kRecordInFile), language,
               {NumberValue("held", record.data_in_file), NumberValue("size", record.data_size)});
  }
  if (record.sector_count != records) {
    if (!extra.empty()) extra += separator;
    extra += Render(PhraseOf(ViewPhrase::kRecordCount), language,
                    {NumberValue("count", record.sector_count)});
  }
  if (!extra.empty()) text += " [" + extra + "]";
  return text;
}

bool SameRecord(const RecordInfo& a, const RecordInfo& b) {
  return SameId(a, b) && a.sector_count == b.sector_count && a.data_size == b.data_size &&
         a.data_in_file == b.data_in_file;
}

bool RecordsTextReadsRecords(const TrackInfo& track) {
  // The state is tested first so that the walk of an absent track is not touched.
  return track.state != TrackState::kAbsent && !track.walk->shared && !track.walk->one_range;
}

std::string RecordsText(const TrackInfo& track, const std::vector<RecordInfo>& records,
                        Language language) {
  if (track.walk->shared) {
    // A range says all there is of its records in a few bytes.
    const SaidValue offset = NumberValue("offset", track.walk->first_record);
    if (track.walk->one_range) {
      return Render(PhraseOf(ViewPhrase::kRangeShared), language,
                    {TextValue("range", CompactText(track)), offset});
    }
    return Render(PhraseOf(ViewPhrase::kSharedFrom), language, {offset});
  }
  if (track.walk->one_range) return CompactText(track);
  return EachRecordText(records, language);
}
