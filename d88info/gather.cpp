// The gathering of one file's model from the reader.
//
// The flow, for each file:
//
//   open      the reader opens the file and scans its images, as d88cut's
//             does; a file it cannot open is an error and nothing more
//   images    each image is selected in turn; one at the offset of the
//             one before (disk_size 0) is that one again, counted once
//   tracks    each of its 164 tracks is located by the reader; an absent
//             one keeps the reader's rule, a present one the records of
//             the reader's walk from its first record, shared by every
//             track that starts there (TrackWalk), then its state and why
//   verdict   the identification sector read as d88cut reads it; where
//             it falls short, the reader's report of that search says why
//   cuts      for disk 1, each cut of the cut list read as d88cut reads
//             it; where a run falls short, the report of the search of
//             the sector it stopped at says why
//   facts     what the scan met at its end: bytes after the last image,
//             headers past the 64 the reader takes, a step out of range
//
// The records kept of one file are bounded (kMaxRecordsKept): past that
// an image is not shown rather than shown in part. Every read goes
// through the reader; d88info walks nothing itself.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "d88info/explain.h"
#include "d88info/model.h"
#include "d88info/words.h"
#include "disk/d88_format.h"
#include "disk/d88_reader.h"
#include "diskset/cut_list.h"
#include "diskset/identify.h"
#include "diskset/messages.h"
#include "diskset/sector_buffer.h"
#include "platform/platform.h"

namespace {

// The verdict and the cuts come from the same reader, identification and
// run rule as d88cut's, so that what d88info says is what d88cut does.
D88Reader g_info_reader;
std::uint8_t g_info_buffer[kSectorBufferSize];

// The records the walks of the file hold in all, and the most the model
// keeps of one file. A walk holds at most 65,535 records, so a file of a
// few MiB whose tracks start at many different places in one block of
// records could otherwise make the model many gigabytes; every real disk
// image holds far fewer (64 images of 164 tracks of 26 records are
// 272,896), and a file of shared walks costs each walk once.
constexpr std::int64_t kMaxRecordsKept = std::int64_t{1} << 22;

// What one file's gathering shares between its images and tracks, from
// the open to the close. However it ends, at its last fact or at an
// allocation that fails midway and unwinds through it, the file is closed
// and what the model shares of it is let go: the next file starts afresh.
struct Gathering {
  Gathering() = default;
  Gathering(const Gathering&) = delete;
  Gathering& operator=(const Gathering&) = delete;
  ~Gathering() { g_info_reader.Close(); }

  bool RecordsBeyondWhatIsKept() const { return records_kept > kMaxRecordsKept; }

  // The walks of the file, by the offset of their first record.
  std::map<std::int64_t, std::shared_ptr<const TrackWalk>> walks;
  std::int64_t records_kept = 0;
  // A read of bytes the file's size says are there delivered fewer.
  bool read_failed = false;
};

// Copies count bytes at offset; false where the file holds fewer, or
// where offset is past the largest one, which the reader reads from
// nowhere.
bool ReadFileBytes(Gathering* gathering, std::int64_t offset, std::uint8_t* dest,
                   std::int32_t count) {
  if (offset < 0 || offset > INT32_MAX || offset + count > g_info_reader.FileSize()) {
    return false;
  }
  if (g_info_reader.ReadBytesAt(static_cast<std::int32_t>(offset), dest, count) < count) {
    gathering->read_failed = true;
    return false;
  }
  return true;
}

RecordInfo RecordOf(const TrackEntry& entry, std::int64_t file_size) {
  RecordInfo record{};
  record.c = entry.c;
  record.h = entry.h;
  record.r = entry.r;
  record.n = entry.n;
  record.sector_count = entry.sector_count;
  record.data_size = entry.data_size;
  const std::int64_t left = file_size - (std::int64_t{entry.position} + kSectorHeaderSize);
  record.data_in_file = left < entry.data_size ? static_cast<std::int32_t>(left) : entry.data_size;
  return record;
}

// The records of the walk the reader just made, and why it ended, as the
// model keeps them.
TrackWalk WalkJustMade(Gathering* gathering) {
  const WalkReport& report = g_info_reader.LastWalk();
  const std::int64_t size = g_info_reader.FileSize();
  TrackWalk walk{};
  for (std::int32_t i = 0; i < report.records; ++i) {
    walk.records.push_back(RecordOf(g_info_reader.WalkedRecord(i), size));
  }
  const bool data_cut =
      !walk.records.empty() && walk.records.back().data_in_file < walk.records.back().data_size;
  if (report.stop == WalkStop::kCountZero) {
    walk.stopped_at_count_zero = true;
  } else if (data_cut) {
    // The file ends inside the last record's data: that is where and why.
  } else if (report.stop == WalkStop::kFileEnds) {
    const std::int64_t left = size - report.next_position;
    // The file's size says the header is there: the read itself failed.
    if (left >= kSectorHeaderSize) {
      gathering->read_failed = true;
    } else {
      walk.file_ends_in_header = true;
      walk.header_bytes_left = static_cast<std::int32_t>(left);
    }
  } else if (report.stop == WalkStop::kOffsetLimit) {
    walk.header_beyond_offset_limit = true;
    walk.header_offset = report.next_position;
  }
  return walk;
}

AbsentRule AbsentRuleOf(WalkStop stop) {
  switch (stop) {
    case WalkStop::kEntryZero:
      return AbsentRule::kEntryZero;
    case WalkStop::kEntryBeyondDiskSize:
      return AbsentRule::kBeyondDiskSize;
    case WalkStop::kTrackPastEndOfFile:
      return AbsentRule::kPastEndOfFile;
    case WalkStop::kTrackBeyondOffsetLimit:
      return AbsentRule::kBeyondOffsetLimit;
    default:
      return AbsentRule::kNone;
  }
}

// The track as the reader finds it: absent by a rule, or the walk from
// its first record, made once for all the tracks that start there.
void WalkTrack(Gathering* gathering, TrackInfo* track) {
  const std::int64_t first_record = g_info_reader.LocateTrack(track->index);
  if (first_record < 0) {
    track->absent_rule = AbsentRuleOf(g_info_reader.LastWalk().stop);
    return;
  }
  if (gathering->RecordsBeyondWhatIsKept()) return;
  std::shared_ptr<const TrackWalk>& walk = gathering->walks[first_record];
  if (!walk) {
    g_info_reader.WalkTrack(track->index);
    walk = std::make_shared<const TrackWalk>(WalkJustMade(gathering));
    gathering->records_kept += static_cast<std::int64_t>(walk->records.size());
  }
  track->walk = walk;
}

void FillVerdict(ImageInfo* image) {
  std::int32_t id_bytes = 0;
  const std::int32_t disk_number = ReadDiskNumber(&g_info_reader, g_info_buffer, &id_bytes);
  VerdictInfo& verdict = image->verdict;
  verdict.identification_byte = disk_number >= 0 ? disk_number : -1;
  verdict.disk_of_set = DiskOfSet(disk_number);
  verdict.message = DiskMessage(disk_number);
  verdict.meaning = DiskMessageMeaning(disk_number);
  if (verdict.disk_of_set > 0) return;
  if (disk_number > 3) {
    verdict.reason = "identification byte " + Hex2(disk_number) +
                     " names no disk of the set (0x00 to 0x03)";
    return;
  }
  verdict.reason = "track 0 " + IdText(kIdSector) + ": " +
                   SectorFact(*image, g_info_reader.LastWalk(), kIdSector, kDiskNumberByte + 1);
}

void FillCut(ImageInfo* image, const CutRun& run) {
  CutInfo cut{};
  cut.run = run;
  const std::int32_t wanted = run.skip + run.length;
  const std::int32_t chunk = 128 << run.n;
  const std::int32_t sectors_wanted = (wanted + chunk - 1) / chunk;
  RunPosition at{run.track_index, run.c, run.h, run.r};
  for (std::int32_t i = 0; i < sectors_wanted; ++i) {
    cut.sectors.push_back(at);
    StepToNextSector(&at, kFirstSector, kLastSector);
  }
  cut.bytes_read = g_info_reader.ReadSectors(run.track_index, run.c, run.h, run.r, run.n,
                                             g_info_buffer, wanted);
  cut.sectors_read = cut.bytes_read / chunk;
  if (cut.bytes_read == wanted && wanted > 0) {
    cut.outcome = CutOutcome::kWhole;
  } else {
    cut.outcome = cut.bytes_read == 0 ? CutOutcome::kUnreadable : CutOutcome::kPart;
    // A run not read whole stopped at a sector it wants: sectors_read is
    // below sectors_wanted, and the reader's last search was that sector's.
    const RunPosition& stop = cut.sectors[static_cast<std::size_t>(cut.sectors_read)];
    const SectorId id{stop.c, stop.h, stop.r, run.n};
    const std::int32_t left = wanted - cut.sectors_read * chunk;
    cut.reason = "track " + Number(stop.track_index) + " " + IdText(id) + ": " +
                 SectorFact(*image, g_info_reader.LastWalk(), id, left < chunk ? left : chunk);
  }
  image->cuts.push_back(cut);
}

// The image the reader has just selected (when selected is true) as index.
void FillImage(Gathering* gathering, std::int32_t index, bool selected, ImageInfo* image) {
  image->index = index;
  image->repeats = 1;
  image->header_read = selected;
  if (!image->header_read) return;
  image->offset = g_info_reader.ImageOffset();
  std::uint8_t bytes[kD88HeaderSize];
  if (!ReadFileBytes(gathering, image->offset, bytes, kD88HeaderSize)) {
    image->header_read = false;
    return;
  }
  const D88Header header = DecodeD88Header(bytes);
  const std::int64_t file_size = g_info_reader.FileSize();
  image->disk_size_signed = g_info_reader.DiskSize();
  image->disk_size = static_cast<std::uint32_t>(header.disk_size);
  image->media_type = g_info_reader.MediaType();
  image->write_protect = header.write_protect;
  const char* title = g_info_reader.Title();
  image->title_length = static_cast<std::int32_t>(std::strlen(title));
  std::memcpy(image->title, title, static_cast<std::size_t>(image->title_length));
  std::int64_t beyond_limit = 0;
  if (image->disk_size_signed > 0) {
    const std::int64_t end = std::int64_t{image->offset} + image->disk_size_signed;
    if (end > file_size) image->missing_bytes = end - file_size;
    // Said only where the file holds bytes there: what it lacks is said
    // by the end of the file.
    if (end > INT32_MAX && file_size > INT32_MAX) beyond_limit = end - INT32_MAX;
  }
  image->tracks.resize(kTrackCount);
  for (std::int32_t t = 0; t < kTrackCount; ++t) {
    TrackInfo& track = image->tracks[static_cast<std::size_t>(t)];
    track.index = t;
    track.entry = static_cast<std::uint32_t>(header.track_offsets[t]);
    track.absent_rule = AbsentRule::kNone;
    WalkTrack(gathering, &track);
    ClassifyTrack(*image, &track);
  }
  // An image gathered only in part is not shown: nothing more to find.
  if (gathering->RecordsBeyondWhatIsKept()) return;
  g_info_reader.SetSectorRange(kFirstSector, kLastSector);
  FillVerdict(image);
  if (image->verdict.disk_of_set == 1) {
    for (const CutRun& run : kDisk1Cuts) FillCut(image, run);
  }
  // In the order of the file: the offset limit comes before the end of a
  // file that goes on past it.
  if (beyond_limit > 0) {
    image->facts.push_back({FactKind::kDiskSizeBeyondOffsetLimit,
                            "disk_size runs " + Number(beyond_limit) + " bytes " +
                                BeyondOffsetLimit()});
  }
  if (image->missing_bytes > 0) {
    image->facts.push_back({FactKind::kDiskSizePastEnd,
                            "disk_size runs " + Number(image->missing_bytes) +
                                " bytes past the end of the file"});
  }
}

// After the 64 images the reader takes, how the scan would go on.
void NoteImagesBeyondLimit(Gathering* gathering, const ImageInfo& last, FileInfo* info) {
  std::int64_t at = std::int64_t{last.offset} + last.disk_size_signed;
  std::int64_t more = 0;
  std::int64_t back_to = -1;
  const std::int64_t first = at;
  while (at >= 0 && at <= INT32_MAX && at + kD88HeaderSize <= g_info_reader.FileSize()) {
    // The whole header, as the reader reads it: its disk_size field may
    // lie past the largest offset where the header starts below it.
    std::uint8_t bytes[kD88HeaderSize];
    if (!ReadFileBytes(gathering, at, bytes, kD88HeaderSize)) break;
    ++more;
    const std::int64_t next = at + DecodeLe32(bytes + kHeaderDiskSizeOffset);
    // Only a scan that moves forward is counted on: one that steps back
    // would come round again.
    if (next <= at) {
      back_to = next;
      break;
    }
    at = next;
  }
  if (more == 0) return;
  std::string fact = Number(kMaxImages) + " images read, as many as d88cut reads; ";
  if (back_to >= 0) {
    fact += "the scan would go on from offset " + Number(first) + " (" + Plural(more, "header") +
            ", then back to offset " + Number(back_to) + ")";
  } else {
    fact += Plural(more, "more image header") + (more == 1 ? " follows" : " follow") +
            " from offset " + Number(first) + ", not read";
  }
  info->facts.push_back({FactKind::kImagesBeyondLimit, fact});
}

// Where and why the scan of images ended, when not at the file's end.
void NoteScanEnd(Gathering* gathering, FileInfo* info) {
  if (info->images.empty()) return;
  const ImageInfo& last = info->images.back();
  if (!last.header_read) return;
  if (info->images_read >= kMaxImages) {
    if (last.disk_size_signed != 0) NoteImagesBeyondLimit(gathering, last, info);
    return;
  }
  const std::int64_t next = std::int64_t{last.offset} + last.disk_size_signed;
  const std::string image = "image " + Number(info->images_read - 1);
  if (next < 0 || next > INT32_MAX) {
    info->facts.push_back({FactKind::kScanOutOfRange,
                           "the scan ends after " + image + ": disk_size " +
                               MaybeNegativeText(last.disk_size) + " leads to offset " +
                               Number(next) + ", outside 0 to 2147483647"});
    return;
  }
  if (next < info->size) {
    info->facts.push_back({FactKind::kBytesAfterLastImage,
                           Number(info->size - next) + " bytes after the last image, at offset " +
                               Number(next) + ", fewer than the 688 of an image header"});
  }
}

void GatherImages(Gathering* gathering, FileInfo* info) {
  const std::int32_t count = g_info_reader.ImageCount();
  info->images_read = count;
  for (std::int32_t i = 0; i < count; ++i) {
    const bool selected = g_info_reader.SelectImage(i);
    if (!info->images.empty()) {
      ImageInfo& previous = info->images.back();
      // The same offset again (disk_size 0): the same image, shown once.
      if (previous.header_read && selected && g_info_reader.ImageOffset() == previous.offset) {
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
      const std::string unshown =
          i + 1 == count ? "image " + Number(i) + " is"
                         : "images " + Number(i) + " to " + Number(count - 1) + " are";
      info->facts.push_back({FactKind::kRecordsBeyondKept,
                             unshown + " not shown: the tracks name more than " +
                                 Number(kMaxRecordsKept) +
                                 " records in all, more than d88info keeps"});
      info->error = "more records than d88info keeps";
      break;
    }
    if (!info->images.back().header_read) {
      info->error = "image " + Number(i) + ": its header cannot be read";
    }
  }
  for (ImageInfo& image : info->images) {
    if (image.repeats > 1) {
      image.facts.push_back({FactKind::kImageRepeated,
                             "images " + Number(image.index) + " to " +
                                 Number(image.index + image.repeats - 1) +
                                 " are this one: disk_size 0 keeps the scan at offset " +
                                 Number(image.offset)});
    }
  }
}

// A file of another kind read as D88 names its tracks at random: none of
// them lies where the reader finds a record.
void NoteWhetherD88(FileInfo* info) {
  for (const Fact& fact : info->facts) {
    // Records beyond what is kept are records all the same.
    if (fact.kind == FactKind::kRecordsBeyondKept) return;
  }
  for (const ImageInfo& image : info->images) {
    for (const TrackInfo& track : image.tracks) {
      if (track.state != TrackState::kAbsent && !track.walk->records.empty()) return;
    }
  }
  if (info->images_read == 0) {
    info->not_d88_reason = Number(info->size) + " bytes, fewer than the 688 of an image header";
  } else {
    info->not_d88_reason = "no track of its " + Plural(info->images_read, "image") +
                           " holds a record the reader can find";
  }
}

}  // namespace

std::shared_ptr<const TrackWalk> NoWalk() {
  static const std::shared_ptr<const TrackWalk> none = std::make_shared<const TrackWalk>();
  return none;
}

bool GatherFileInfo(const char* path, FileInfo* info) {
  *info = FileInfo{};
  Gathering gathering;
  info->path = path;
  info->size = -1;
  if (!g_info_reader.Open(path)) {
    info->error = platform::ErrorWords(errno);
    return false;
  }
  info->opened = true;
  info->size = g_info_reader.FileSize();
  if (info->size < kD88HeaderSize) {
    info->facts.push_back(
        {FactKind::kNoImage, "no image: " + Number(info->size) + " bytes, fewer than 688"});
  }
  GatherImages(&gathering, info);
  NoteScanEnd(&gathering, info);
  NoteWhetherD88(info);
  if (gathering.read_failed && info->error.empty()) info->error = "a read of the file failed";
  return info->error.empty();
}
