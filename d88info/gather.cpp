// The gathering of one file's model from the reader.
//
// The flow, for each file:
//
//   open      the gathering's own reader opens the file and scans its
//             images, as d88cut's does; a file it cannot open is an error
//             and nothing more
//   images    each image is selected in turn and its header taken from the
//             reader; one at the offset of the one before (disk_size 0) is
//             that one again, counted once
//   tracks    each of its 164 tracks is located by the reader; an absent
//             one keeps the reader's report of its rule, a present one
//             what the reader's walk from its first record met and why it
//             stopped, shared by every track that starts there
//             (TrackWalk), then its state and why
//   verdict   the image identified by the function d88cut identifies it
//             with (IdentifySelected); where it falls short, the reader's
//             report of that search says why
//   cuts      for disk 1, each cut of the cut list read by the function
//             d88cut reads it with (ReadCut), with the reader's report of
//             the run; where a run falls short, the report of the search
//             of the sector it stopped at says why
//   facts     what the reader's scan met at its end: bytes after the last
//             image, headers past the 64 the reader takes, a step out of
//             range, a header it could not read
//   error     the first read of the file that failed, as the reader kept
//             it, and whether the file changed while it was read
//   sharing   which walks meet a record another walk meets too (or start
//             where another track's does): their records are listed once
//             for the file, by the positions their walks met
//
// The records the walks of one file meet are bounded (kMaxRecordsKept):
// past that an image is not shown rather than shown in part. Every read
// goes through the reader; d88info walks nothing itself. The file stays
// open after the gathering, for the views to read its records again
// (records.h).
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "d88info/explain.h"
#include "d88info/model.h"
#include "d88info/phrases.h"
#include "d88info/records.h"
#include "d88info/said.h"
#include "d88info/words.h"
#include "disk/d88_format.h"
#include "disk/d88_reader.h"
#include "disk/other_formats.h"
#include "diskset/cut_list.h"
#include "diskset/identify.h"
#include "diskset/messages.h"
#include "diskset/read_cut.h"
#include "diskset/sector_buffer.h"
#include "platform/platform.h"

namespace {

// The records the walks of the file meet in all, counting each walk once
// however many tracks start where it does, and the most of them d88info
// takes of one file. A walk meets at most 65,535 records, so a file of a
// few MiB whose tracks start at many different places in one block of
// records could otherwise cost the gathering and the views gigabytes and
// minutes; every real disk image meets far fewer (64 images of 164 tracks
// of 26 records are 272,896). Their positions are what the gathering keeps
// of them: 16 MiB at most.
constexpr std::int64_t kMaxRecordsKept = std::int64_t{1} << 22;

// What one file's gathering shares between its images and tracks, from
// the open to the close: its own reader, which reads the file as d88cut's
// does (IdentifySelected, ReadCut) so that what d88info says is what d88cut
// does, and its sector buffer. Where an allocation fails midway and unwinds
// through it, the file is closed and what the model shares of it is let
// go: the next file starts afresh. Where it ends at its last fact, the
// reader goes to the model, open for the views.
struct Gathering {
  explicit Gathering(std::shared_ptr<RecordSource> made)
      : source(std::move(made)),
        reader(source->reader),
        buffer(new std::uint8_t[kSectorBufferSize]) {}
  Gathering(const Gathering&) = delete;
  Gathering& operator=(const Gathering&) = delete;

  bool RecordsBeyondWhatIsKept() const { return records_kept > kMaxRecordsKept; }

  std::shared_ptr<RecordSource> source;
  D88Reader& reader;
  // Every sector the gathering reads lands here, from its first byte;
  // only bytes a read gave are ever looked at, so none is set before.
  std::unique_ptr<std::uint8_t[]> buffer;
  // The walks of the file, by the offset of their first record.
  std::map<std::int64_t, std::shared_ptr<TrackWalk>> walks;
  std::int64_t records_kept = 0;
  // The records of the walk made last, as the reader met them.
  std::vector<RecordInfo> records;
};

// The records of the reader's last walk, from its first on: count of them.
void CopyWalkedRecords(const D88Reader& reader, std::int32_t count,
                       std::vector<RecordInfo>* records) {
  const std::int64_t size = reader.FileSize();
  records->clear();
  for (std::int32_t i = 0; i < count; ++i) {
    records->push_back(RecordOf(reader.WalkedRecord(i), size));
  }
}

// What the walk the reader just made met, and why it ended, as the model
// keeps it; its records and their positions too, the positions kept
// exactly as many as there are.
std::shared_ptr<TrackWalk> WalkJustMade(Gathering* gathering, std::int64_t first_record) {
  const WalkReport& report = gathering->reader.LastWalk();
  const std::int64_t size = gathering->reader.FileSize();
  auto walk = std::make_shared<TrackWalk>();
  CopyWalkedRecords(gathering->reader, report.records, &gathering->records);
  walk->positions.reserve(static_cast<std::size_t>(report.records));
  for (std::int32_t i = 0; i < report.records; ++i) {
    walk->positions.push_back(gathering->reader.WalkedRecord(i).position);
  }
  walk->record_count = report.records;
  walk->stop = report.stop;
  walk->failure = report.failure;
  walk->first_record = first_record;
  walk->next_position = report.next_position;
  const std::int64_t left = size - report.next_position;
  walk->next_header_bytes =
      static_cast<std::int32_t>(left <= 0                  ? 0
                                : left < kSectorHeaderSize ? left
                                                           : kSectorHeaderSize);
  const std::vector<RecordInfo>& records = gathering->records;
  for (const RecordInfo& record : records)
    walk->records_hash = RecordsHash(walk->records_hash, record);
  walk->ends_in_data = !records.empty() && records.back().data_in_file < records.back().data_size;
  DescribeWalk(records, walk.get());
  return walk;
}

// The track as the reader finds it: absent by a rule, or the walk from
// its first record, made once for all the tracks that start there.
void WalkTrack(Gathering* gathering, TrackInfo* track) {
  const std::int64_t first_record = gathering->reader.LocateTrack(track->index);
  track->location = gathering->reader.LastWalk();
  if (first_record < 0) return;
  if (gathering->RecordsBeyondWhatIsKept()) return;
  std::shared_ptr<TrackWalk>& walk = gathering->walks[first_record];
  if (!walk) {
    gathering->reader.WalkTrack(track->index);
    walk = WalkJustMade(gathering, first_record);
    gathering->records_kept += walk->record_count;
  }
  track->walk = walk;
}

Said SayFile(FilePhrase phrase, std::initializer_list<SaidValue> values = {}) {
  return Say(PhraseOf(phrase), values);
}

// Why the reader delivered fewer bytes of the sector id than needed, from
// the report of its last search and the records that search met, after
// the sector: "track 1 C0 H1 R1 N1: no record with this ID".
Said SearchFact(Gathering* gathering, const ImageInfo& image, std::int32_t track_index,
                const SectorId& id, std::int32_t needed) {
  const WalkReport& report = gathering->reader.LastWalk();
  const std::int32_t met = report.stop == WalkStop::kFound ? report.found + 1 : report.records;
  CopyWalkedRecords(gathering->reader, met > 0 ? met : 0, &gathering->records);
  return Say(PhraseOf(TrackPhrase::kAtSector),
             {NumberValue("track", track_index), IdValue("id", id),
              SaidAs("fact", SectorFact(image, report, id, needed, gathering->records))});
}

void FillVerdict(Gathering* gathering, ImageInfo* image) {
  const std::int32_t disk_number = IdentifySelected(&gathering->reader, gathering->buffer.get());
  VerdictInfo& verdict = image->verdict;
  verdict.identification_byte = disk_number;
  verdict.disk_of_set = DiskOfSet(disk_number);
  verdict.message = DiskMessage(disk_number);
  verdict.meaning = &DiskMessageMeaning(disk_number);
  if (verdict.disk_of_set > 0) return;
  if (disk_number > kLastDiskNumber) {
    verdict.reason = SayFile(FilePhrase::kNamesNoDisk,
                             {Hex2Value("byte", disk_number), Hex2Value("first", kFirstDiskNumber),
                              Hex2Value("last", kLastDiskNumber)});
    return;
  }
  verdict.reason = SearchFact(gathering, *image, kIdTrackIndex, kIdSector, kDiskNumberByte + 1);
}

void FillCut(Gathering* gathering, ImageInfo* image, const CutRun& run) {
  CutInfo cut{};
  cut.run = run;
  ReadCut(&gathering->reader, run, gathering->buffer.get());
  cut.read = gathering->reader.LastRun();
  // Every sector the run spans, from its first on as the reader steps.
  RunPosition at = cut.read.first;
  for (std::int32_t i = 0; i < cut.read.sectors_wanted; ++i) {
    cut.sectors.push_back(at);
    StepToNextSector(&at, cut.read.first_sector, cut.read.last_sector);
  }
  if (cut.read.stop == RunStop::kWhole) {
    cut.outcome = CutOutcome::kWhole;
  } else {
    cut.outcome = cut.read.stop == RunStop::kReadFailed ? CutOutcome::kReadFailed
                  : cut.read.bytes_read == 0            ? CutOutcome::kUnreadable
                                                        : CutOutcome::kPart;
    // The reader's last search was that of the sector the run stopped at.
    const RunPosition& stop = cut.read.stopped_at;
    const SectorId id{stop.c, stop.h, stop.r, cut.read.n};
    cut.reason = SearchFact(gathering, *image, stop.track_index, id, cut.read.chunk);
  }
  image->cuts.push_back(cut);
}

// The image the reader has just selected (when selected is true) as index.
void FillImage(Gathering* gathering, std::int32_t index, bool selected, ImageInfo* image) {
  image->index = index;
  image->repeats = 1;
  image->header_read = selected;
  if (!image->header_read) return;
  image->offset = gathering->reader.ImageOffset();
  const D88Header& header = gathering->reader.Header();
  const std::int64_t file_size = gathering->reader.FileSize();
  image->disk_size_signed = header.disk_size;
  image->disk_size = static_cast<std::uint32_t>(header.disk_size);
  image->media_type = header.media_type;
  image->write_protect = header.write_protect;
  const char* title = gathering->reader.Title();
  image->title_length = static_cast<std::int32_t>(std::strlen(title));
  std::memcpy(image->title, title, static_cast<std::size_t>(image->title_length));
  std::int64_t beyond_limit = 0;
  if (image->disk_size_signed > 0) {
    const FileOffset end = OffsetAfter(image->offset, image->disk_size_signed);
    if (end.value > file_size) image->missing_bytes = end.value - file_size;
    // Said only where the file holds bytes there: what it lacks is said
    // by the end of the file.
    if (!end.in_range && file_size > kLargestOffset) beyond_limit = end.value - kLargestOffset;
  }
  image->tracks.resize(kTrackCount);
  for (std::int32_t t = 0; t < kTrackCount; ++t) {
    TrackInfo& track = image->tracks[static_cast<std::size_t>(t)];
    track.index = t;
    track.entry = static_cast<std::uint32_t>(header.track_offsets[t]);
    WalkTrack(gathering, &track);
    ClassifyTrack(*image, &track);
  }
  // An image gathered only in part is not shown: nothing more to find.
  if (gathering->RecordsBeyondWhatIsKept()) return;
  FillVerdict(gathering, image);
  if (image->verdict.disk_of_set == 1) {
    for (const CutRun& run : kDisk1Cuts) FillCut(gathering, image, run);
  }
  // In the order of the file: the offset limit comes before the end of a
  // file that goes on past it.
  if (beyond_limit > 0) {
    image->facts.push_back(
        {FactKind::kDiskSizeBeyondOffsetLimit,
         SayFile(FilePhrase::kDiskSizeBeyondLimit,
                 {NumberValue("bytes", beyond_limit), SaidAs("beyond", BeyondOffsetLimit())})});
  }
  if (image->missing_bytes > 0) {
    image->facts.push_back(
        {FactKind::kDiskSizePastEnd,
         SayFile(FilePhrase::kDiskSizePastEnd, {NumberValue("bytes", image->missing_bytes)})});
  }
}

// After the 64 images the reader takes, how the scan would go on; a read
// that fails on the way is the reader's to keep.
void NoteImagesBeyondLimit(Gathering* gathering, const ScanReport& scan, FileInfo* info) {
  // disk_size 0 keeps the scan at the last image: the image says so.
  if (scan.next_header == scan.last_header) return;
  const ScanReport past = gathering->reader.ScanPastImageLimit();
  const std::int64_t more = past.headers;
  if (more == 0) return;
  Said then;
  if (past.stop == ScanStop::kStepBack) {
    then = SayFile(FilePhrase::kScanWouldGoOn, {NumberValue("offset", scan.next_header),
                                                CountValue("headers", more, UnitOf(Unit::kHeader)),
                                                NumberValue("back", past.next_header)});
  } else {
    then = SayFile(more == 1 ? FilePhrase::kOneMoreHeader : FilePhrase::kMoreHeaders,
                   {NumberValue("count", more), NumberValue("offset", scan.next_header)});
  }
  info->facts.push_back({FactKind::kImagesBeyondLimit, SayFile(FilePhrase::kImagesReadAsMany,
                                                               {NumberValue("images", kMaxImages),
                                                                SaidAs("then", std::move(then))})});
}

// Where and why the reader's scan of images ended, when not at the file's
// end. A header it could not read is said whatever else is; the rest only
// of a file whose images are all shown: where some are left out for their
// records, where their scan ended is not told either.
void NoteScanEnd(Gathering* gathering, FileInfo* info) {
  const ScanReport& scan = gathering->reader.ImageScan();
  if (scan.stop == ScanStop::kReadFailed) {
    info->facts.push_back(
        {FactKind::kScanReadFailed, SayFile(FilePhrase::kScanStopsAtHeader,
                                            {NumberValue("offset", scan.next_header),
                                             SaidAs("failure", ReadFailureText(scan.failure))})});
    return;
  }
  if (info->images.empty() || gathering->RecordsBeyondWhatIsKept()) return;
  const ImageInfo& last = info->images.back();
  if (!last.header_read) return;
  switch (scan.stop) {
    case ScanStop::kImageLimit:
      NoteImagesBeyondLimit(gathering, scan, info);
      return;
    case ScanStop::kStepOutOfRange:
      info->facts.push_back(
          {FactKind::kScanOutOfRange,
           SayFile(FilePhrase::kScanEndsAfterImage,
                   {NumberValue("image", scan.headers - 1),
                    StoredValue("disk_size", last.disk_size), NumberValue("next", scan.next_header),
                    SaidAs("outside", Say(PhraseOf(NumberPhrase::kOutsideOffsets),
                                          {NumberValue("largest", kLargestOffset)}))})});
      return;
    case ScanStop::kFileEnds:
      if (scan.next_header < info->size) {
        info->facts.push_back({FactKind::kBytesAfterLastImage,
                               SayFile(FilePhrase::kBytesAfterLastImage,
                                       {NumberValue("bytes", info->size - scan.next_header),
                                        NumberValue("offset", scan.next_header),
                                        NumberValue("header", kD88HeaderSize)})});
      }
      return;
    case ScanStop::kNotScanned:
    case ScanStop::kStepBack:
    case ScanStop::kReadFailed:
      return;
  }
}

void GatherImages(Gathering* gathering, FileInfo* info) {
  const std::int32_t count = gathering->reader.ImageScan().headers;
  info->images_read = count;
  for (std::int32_t i = 0; i < count; ++i) {
    const bool selected = gathering->reader.SelectImage(i);
    if (!info->images.empty()) {
      ImageInfo& previous = info->images.back();
      // The same offset again (disk_size 0): the same image, shown once.
      if (previous.header_read && selected && gathering->reader.ImageOffset() == previous.offset) {
        previous.repeats += 1;
        continue;
      }
    }
    info->images.emplace_back();
    FillImage(gathering, i, selected, &info->images.back());
    if (gathering->RecordsBeyondWhatIsKept()) {
      // What is gathered of this image is not all it holds: it and the
      // images after it are not shown rather than shown wrongly.
      info->images.pop_back();
      info->facts.push_back(
          {FactKind::kRecordsBeyondKept,
           SayFile(i + 1 == count ? FilePhrase::kImageNotShown : FilePhrase::kImagesNotShown,
                   {NumberValue("first", i), NumberValue("last", count - 1),
                    NumberValue("kept", kMaxRecordsKept)})});
      info->error = SayFile(FilePhrase::kMoreRecordsThanKept);
      break;
    }
    if (!info->images.back().header_read) {
      info->error = SayFile(FilePhrase::kHeaderUnreadable, {NumberValue("image", i)});
    }
  }
  for (ImageInfo& image : info->images) {
    if (image.repeats > 1) {
      image.facts.push_back(
          {FactKind::kImageRepeated, SayFile(FilePhrase::kImagesAreThisOne,
                                             {NumberValue("first", image.index),
                                              NumberValue("last", image.index + image.repeats - 1),
                                              NumberValue("offset", image.offset)})});
    }
  }
}

// A file of another kind read as D88 names its tracks at random: none of
// them lies where the reader finds a record. Of a file a read of which
// failed, that is not known. Where its first bytes, read through the
// reader, are those of an archive or a compressed file, that is what it
// is: the D88 file is inside.
void NoteWhetherD88(D88Reader* reader, FileInfo* info) {
  if (ReadFailed(reader->FirstReadFailure())) return;
  for (const Fact& fact : info->facts) {
    // Records beyond what is kept are records all the same.
    if (fact.kind == FactKind::kRecordsBeyondKept) return;
  }
  for (const ImageInfo& image : info->images) {
    for (const TrackInfo& track : image.tracks) {
      if (track.state != TrackState::kAbsent && track.walk->record_count > 0) return;
    }
  }
  std::uint8_t first[kOtherFormatBytes];
  const std::int32_t count = reader->ReadBytesAt(0, first, kOtherFormatBytes);
  if (ReadFailed(reader->FirstReadFailure())) return;
  info->other_format = OtherFormatOf(first, count);
  if (info->other_format != OtherFormat::kNone) {
    info->not_d88_reason =
        SayFile(FilePhrase::kOtherFormat, {WordsValue("format", WordsOf(info->other_format).name)});
  } else if (info->images_read == 0) {
    info->not_d88_reason =
        SayFile(FilePhrase::kFewerThanHeader,
                {NumberValue("size", info->size), NumberValue("header", kD88HeaderSize)});
  } else {
    info->not_d88_reason = SayFile(FilePhrase::kNoRecordFound,
                                   {CountValue("images", info->images_read, UnitOf(Unit::kImage))});
  }
}

// A read that failed is what the file's error says first, before what it
// left unread ("image 3: its header cannot be read"); a change while the
// file was read after it.
void NoteReadFailureAndChange(const D88Reader& reader, FileInfo* info) {
  const ReadFailure& failure = reader.FirstReadFailure();
  if (ReadFailed(failure)) info->error = ReadFailureText(failure);
  if (reader.FileChanged()) {
    Said changed = SayFile(FilePhrase::kChangedWhileRead);
    info->error =
        info->error.empty() ? std::move(changed) : Then(std::move(info->error), std::move(changed));
  }
}

// Which walks share records. Two walks meet a record in common exactly
// where one of them meets the last record of the other: from a common
// record on, both go from record to record alike until the one that stops
// first does. So each walk's positions are looked up among the last
// records of the others, and a walk that two tracks start is shared too.
// What the others need no more, their positions, is let go.
void FindSharedWalks(Gathering* gathering, FileInfo* info) {
  std::map<std::int64_t, std::int32_t> tracks_of;
  for (const ImageInfo& image : info->images) {
    for (const TrackInfo& track : image.tracks) {
      if (track.walk->first_record >= 0) tracks_of[track.walk->first_record] += 1;
    }
  }
  std::vector<TrackWalk*> shown;
  for (auto& made : gathering->walks) {
    TrackWalk* walk = made.second.get();
    const auto tracks = tracks_of.find(made.first);
    if (tracks == tracks_of.end()) {
      // Made for an image not shown.
      std::vector<std::int32_t>().swap(walk->positions);
      continue;
    }
    // A walk of no record shares none.
    walk->shared = tracks->second > 1 && walk->record_count > 0;
    shown.push_back(walk);
  }
  // Each walk's last record and the walk it ends, or kSeveral where more
  // than one walk ends there: they all share it.
  constexpr std::int32_t kSeveral = -1;
  std::vector<std::pair<std::int32_t, std::int32_t>> lasts;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (!shown[i]->positions.empty()) {
      lasts.emplace_back(shown[i]->positions.back(), static_cast<std::int32_t>(i));
    }
  }
  std::sort(lasts.begin(), lasts.end());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < lasts.size(); ++i) {
    if (kept > 0 && lasts[kept - 1].first == lasts[i].first) {
      if (lasts[kept - 1].second != kSeveral) shown[lasts[kept - 1].second]->shared = true;
      shown[lasts[i].second]->shared = true;
      lasts[kept - 1].second = kSeveral;
    } else {
      lasts[kept++] = lasts[i];
    }
  }
  lasts.resize(kept);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto self = static_cast<std::int32_t>(i);
    for (const std::int32_t position : shown[i]->positions) {
      const auto last =
          std::lower_bound(lasts.begin(), lasts.end(), std::make_pair(position, kSeveral));
      if (last == lasts.end() || last->first != position || last->second == self) continue;
      shown[i]->shared = true;
      if (last->second != kSeveral) shown[last->second]->shared = true;
    }
  }
  for (TrackWalk* walk : shown) {
    if (!walk->shared) std::vector<std::int32_t>().swap(walk->positions);
  }
  for (const auto& made : gathering->walks) {
    if (made.second->shared) info->shared_walks.push_back(made.second);
  }
}

}  // namespace

std::shared_ptr<const TrackWalk> NoWalk() {
  static const std::shared_ptr<const TrackWalk> none = std::make_shared<const TrackWalk>();
  return none;
}

bool GatherFileInfo(const char* path, FileInfo* info) {
  // The file gathered before is closed before this one is opened.
  *info = FileInfo{};
  Gathering gathering(std::make_shared<RecordSource>());
  D88Reader& reader = gathering.reader;
  info->path = path;
  info->size = -1;
  if (!reader.Open(path)) {
    info->error = Say(PhraseOf(NumberPhrase::kSystemError), {ErrorValue("error", errno)});
    return false;
  }
  info->opened = true;
  info->size = reader.FileSize();
  if (info->size < kD88HeaderSize) {
    info->facts.push_back({FactKind::kNoImage,
                           SayFile(FilePhrase::kNoImage, {NumberValue("size", info->size),
                                                          NumberValue("header", kD88HeaderSize)})});
  }
  GatherImages(&gathering, info);
  NoteScanEnd(&gathering, info);
  NoteWhetherD88(&reader, info);
  NoteReadFailureAndChange(reader, info);
  FindSharedWalks(&gathering, info);
  info->source = gathering.source;
  return info->error.empty();
}

void CloseFileInfo(FileInfo* info) { info->source.reset(); }
