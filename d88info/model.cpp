#include "d88info/model.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "d88info/json_writer.h"
#include "disk/d88_format.h"
#include "disk/d88_reader.h"
#include "disk/track_walk.h"
#include "diskset/cut_list.h"
#include "diskset/identify.h"
#include "diskset/messages.h"
#include "diskset/sector_buffer.h"
#include "platform/platform.h"

namespace {

constexpr std::int32_t kRegularRecords = 16;
constexpr std::int32_t kRegularN = 1;
constexpr std::int32_t kRegularDataSize = 256;
constexpr std::int32_t kLargestOffset = INT32_MAX;

// The verdict and the cuts come from the same reader, identification and
// run rule as d88cut's, so that what d88info says is what d88cut does.
D88Reader g_info_reader;
std::uint8_t g_info_buffer[kSectorBufferSize];

// The file's own structure is read beside the reader, through a read
// window of its own: the walk over every record header then costs one
// read per 64 KiB, not one per record.
struct FileWindow {
  ReadWindow window;
  // The file's own size, which may pass the largest offset: the reader
  // still reads a header or a record's data that starts at or below it
  // and runs past it.
  std::int64_t size;
  bool failed;
};

FileWindow g_window;

// Copies count bytes at offset; false where the file holds fewer, or
// where offset is past the largest one, which the reader reads from
// nowhere.
bool ReadFileBytes(FileWindow* file, std::int64_t offset, std::uint8_t* dest,
                   std::int32_t count) {
  if (offset < 0 || offset > kLargestOffset || offset + count > file->size) return false;
  if (ReadAt(&file->window, static_cast<std::int32_t>(offset), dest, count,
             ReadAhead::kWindow) < count) {
    file->failed = true;
    return false;
  }
  return true;
}

std::string IdText(std::int32_t c, std::int32_t h, std::int32_t r, std::int32_t n) {
  return "C" + Number(c) + " H" + Number(h) + " R" + Number(r) + " N" + Number(n);
}

std::string RecordIdText(const RecordInfo& record) {
  return IdText(record.c, record.h, record.r, record.n);
}

// A stored 32-bit value as the reader takes it.
std::int32_t AsSigned(std::uint32_t value) {
  std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value & 0xFF),
                           static_cast<std::uint8_t>((value >> 8) & 0xFF),
                           static_cast<std::uint8_t>((value >> 16) & 0xFF),
                           static_cast<std::uint8_t>((value >> 24) & 0xFF)};
  return DecodeLe32(bytes);
}

// The largest offset as a limit of the reader's, in the words of every
// fact that stops at it while the file goes on.
std::string BeyondOffsetLimit() {
  return "beyond the reader's offset limit of " + Number(kLargestOffset);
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
             Number(std::int64_t{image.offset} + track.entry) +
             ", past the end of the file";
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
    return "the file ends inside the header of record " + Number(next) +
           " of the track (" + Number(track.walk->header_bytes_left) + " of 16 bytes)";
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
      return "the file ends inside the data of record " + Number(next - 1) +
             " of the track";
    }
  }
  return "";
}

// The walks of the file being gathered, by starting position.
std::map<std::int64_t, std::shared_ptr<const TrackWalk>> g_walks;
// The records the walks of the file hold in all, and the most the model
// keeps of one file. A walk holds at most 65,535 records, so a file of a
// few MiB whose tracks start at many different places in one block of
// records could otherwise make the model many gigabytes; every real disk
// image holds far fewer (64 images of 164 tracks of 26 records are
// 272,896), and a file of shared walks costs each walk once.
std::int64_t g_records_kept = 0;
constexpr std::int64_t kMaxRecordsKept = std::int64_t{1} << 22;

bool RecordsBeyondWhatIsKept() { return g_records_kept > kMaxRecordsKept; }

TrackWalk WalkFrom(std::int64_t position) {
  TrackWalk walk{};
  for (std::int32_t i = 0;; ++i) {
    if (g_window.size - position < kSectorHeaderSize) {
      walk.file_ends_in_header = true;
      walk.header_bytes_left = static_cast<std::int32_t>(g_window.size - position);
      return walk;
    }
    // As the reader's walk: a record whose 16 bytes would end past the
    // largest offset is not read, though the file holds it.
    if (position + kSectorHeaderSize > kLargestOffset) {
      walk.header_beyond_offset_limit = true;
      walk.header_offset = position;
      return walk;
    }
    std::uint8_t bytes[kSectorHeaderSize];
    if (!ReadFileBytes(&g_window, position, bytes, kSectorHeaderSize)) return walk;
    position += kSectorHeaderSize;
    const SectorHeader header = DecodeSectorHeader(bytes);
    RecordInfo record{};
    record.c = static_cast<std::uint8_t>(header.c);
    record.h = static_cast<std::uint8_t>(header.h);
    record.r = static_cast<std::uint8_t>(header.r);
    record.n = static_cast<std::uint8_t>(header.n);
    record.sector_count = header.sector_count;
    record.data_size = header.data_size;
    const std::int64_t left = g_window.size - position;
    record.data_in_file =
        left < header.data_size ? static_cast<std::int32_t>(left) : header.data_size;
    walk.records.push_back(record);
    // As the reader's sector search: a record of count 0 ends it before
    // its ID is looked at, and the file's end inside data ends it too.
    if (header.sector_count == 0) {
      walk.stopped_at_count_zero = true;
      return walk;
    }
    if (record.data_in_file < record.data_size) return walk;
    position += header.data_size;
    if (i + 1 >= header.sector_count) return walk;
  }
}

void WalkTrack(const ImageInfo& image, TrackInfo* track) {
  const std::int32_t entry = AsSigned(track->entry);
  if (entry == 0) {
    track->absent_rule = AbsentRule::kEntryZero;
    return;
  }
  if (entry < 0 || entry > image.disk_size_signed) {
    track->absent_rule = AbsentRule::kBeyondDiskSize;
    return;
  }
  const std::int64_t position = std::int64_t{image.offset} + entry;
  if (position >= g_window.size) {
    track->absent_rule = AbsentRule::kPastEndOfFile;
    return;
  }
  if (position > kLargestOffset) {
    track->absent_rule = AbsentRule::kBeyondOffsetLimit;
    return;
  }
  if (RecordsBeyondWhatIsKept()) return;
  std::shared_ptr<const TrackWalk>& walk = g_walks[position];
  if (!walk) {
    walk = std::make_shared<const TrackWalk>(WalkFrom(position));
    g_records_kept += static_cast<std::int64_t>(walk->records.size());
  }
  track->walk = walk;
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
      return "record " + Number(static_cast<std::int64_t>(i) + 1) + " (" +
             RecordIdText(record) + ") holds " + Number(record.data_size) +
             " data bytes, fewer than " + Number(SizeOfN(record.n));
    }
  }
  if (track.walk->file_ends_in_header || track.walk->header_beyond_offset_limit) {
    return WalkEndWords(track);
  }
  return "";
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

// Why the reader delivers fewer than needed bytes of the sector C H R N
// on the track: the fact, in words.
std::string SectorFact(const ImageInfo& image, std::int32_t track_index,
                       std::int32_t c, std::int32_t h, std::int32_t r,
                       std::int32_t n, std::int32_t needed) {
  if (track_index < 0 || track_index >= kTrackCount) {
    return "track index " + Number(track_index) + " is past the last track";
  }
  const TrackInfo& track = image.tracks[static_cast<std::size_t>(track_index)];
  if (track.state == TrackState::kAbsent) return track.note;
  const std::int32_t found = FindRecordAsReader(track, c, h, r, n);
  if (found < 0) {
    std::string words = "no record with this ID";
    for (const RecordInfo& record : track.walk->records) {
      if (record.c == c && record.h == h && record.r == r && record.n != n) {
        words += "; a record " + RecordIdText(record) + " is there";
        break;
      }
    }
    const std::string end = WalkEndWords(track);
    if (!end.empty()) words += "; " + end;
    return words;
  }
  const RecordInfo& record = track.walk->records[static_cast<std::size_t>(found)];
  if (record.data_in_file < record.data_size) {
    return "the file ends inside its record's data: " + Number(record.data_in_file) +
           " of its " + Number(record.data_size) + " data bytes are there";
  }
  if (record.data_size < needed) {
    return "its record holds " + Number(record.data_size) + " data bytes, fewer than " +
           Number(needed);
  }
  // The structure says the bytes are there: the read itself failed.
  return "the read of its record failed";
}

void FillVerdict(ImageInfo* image) {
  std::int32_t id_bytes = 0;
  const std::int32_t disk_number =
      ReadDiskNumber(&g_info_reader, g_info_buffer, &id_bytes);
  VerdictInfo& verdict = image->verdict;
  verdict.identification_byte = disk_number >= 0 ? disk_number : -1;
  static const char* const kMessages[] = {kDisk1Message, kDisk2Message, kDisk3Message,
                                          kDisk4Message};
  if (disk_number >= 0 && disk_number <= 3) {
    verdict.disk = disk_number + 1;
    verdict.message = kMessages[disk_number];
    return;
  }
  verdict.disk = 0;
  verdict.message = kUnrecognisedMessage;
  if (disk_number > 3) {
    verdict.reason = "identification byte " + Hex2(disk_number) +
                     " names no disk of the set (0x00 to 0x03)";
    return;
  }
  verdict.reason = "track 0 " + IdText(0, 0, 1, 1) + ": " +
                   SectorFact(*image, kIdTrackIndex, 0, 0, 1, 1, kDiskNumberByte + 1);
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
  cut.bytes_read = g_info_reader.ReadSectors(run.track_index, run.c, run.h, run.r,
                                             run.n, g_info_buffer, wanted);
  cut.sectors_read = cut.bytes_read / chunk;
  if (cut.bytes_read == wanted && wanted > 0) {
    cut.outcome = CutOutcome::kWhole;
  } else {
    cut.outcome = cut.bytes_read == 0 ? CutOutcome::kUnreadable : CutOutcome::kPart;
    // A run not read whole stopped at a sector it wants: sectors_read is
    // below sectors_wanted.
    const RunPosition& stop = cut.sectors[static_cast<std::size_t>(cut.sectors_read)];
    const std::int32_t left = wanted - cut.sectors_read * chunk;
    cut.reason = "track " + Number(stop.track_index) + " " +
                 IdText(stop.c, stop.h, stop.r, run.n) + ": " +
                 SectorFact(*image, stop.track_index, stop.c, stop.h, stop.r, run.n,
                            left < chunk ? left : chunk);
  }
  image->cuts.push_back(cut);
}

// The image the reader has just selected (when selected is true) as index.
void FillImage(std::int32_t index, bool selected, ImageInfo* image) {
  image->index = index;
  image->repeats = 1;
  image->header_read = selected;
  if (!image->header_read) return;
  image->offset = g_info_reader.ImageOffset();
  std::uint8_t bytes[kD88HeaderSize];
  if (!ReadFileBytes(&g_window, image->offset, bytes, kD88HeaderSize)) {
    image->header_read = false;
    return;
  }
  const D88Header header = DecodeD88Header(bytes);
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
    if (end > g_window.size) image->missing_bytes = end - g_window.size;
    // Said only where the file holds bytes there: what it lacks is said
    // by the end of the file.
    if (end > kLargestOffset && g_window.size > kLargestOffset) {
      beyond_limit = end - kLargestOffset;
    }
  }
  image->tracks.resize(kTrackCount);
  for (std::int32_t t = 0; t < kTrackCount; ++t) {
    TrackInfo& track = image->tracks[static_cast<std::size_t>(t)];
    track.index = t;
    track.entry = static_cast<std::uint32_t>(header.track_offsets[t]);
    track.absent_rule = AbsentRule::kNone;
    WalkTrack(*image, &track);
    ClassifyTrack(*image, &track);
  }
  // An image gathered only in part is not shown: nothing more to find.
  if (RecordsBeyondWhatIsKept()) return;
  g_info_reader.SetSectorRange(kFirstSector, kLastSector);
  FillVerdict(image);
  if (image->verdict.disk == 1) {
    CutRun run{};
    for (std::int32_t k = 0; Disk1Cut(k, &run); ++k) FillCut(image, run);
  }
  // In the order of the file: the offset limit comes before the end of a
  // file that goes on past it.
  if (beyond_limit > 0) {
    image->facts.push_back("disk_size runs " + Number(beyond_limit) + " bytes " +
                           BeyondOffsetLimit());
  }
  if (image->missing_bytes > 0) {
    image->facts.push_back("disk_size runs " + Number(image->missing_bytes) +
                           " bytes past the end of the file");
  }
}

// After the 64 images the reader takes, how the scan would go on.
void NoteImagesBeyondLimit(const ImageInfo& last, FileInfo* info) {
  std::int64_t at = std::int64_t{last.offset} + last.disk_size_signed;
  std::int64_t more = 0;
  std::int64_t back_to = -1;
  const std::int64_t first = at;
  while (at >= 0 && at <= kLargestOffset && at + kD88HeaderSize <= g_window.size) {
    // The whole header, as the reader reads it: its disk_size field may
    // lie past the largest offset where the header starts below it.
    std::uint8_t bytes[kD88HeaderSize];
    if (!ReadFileBytes(&g_window, at, bytes, kD88HeaderSize)) break;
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
    fact += "the scan would go on from offset " + Number(first) + " (" +
            Plural(more, "header") + ", then back to offset " + Number(back_to) + ")";
  } else {
    fact += Plural(more, "more image header") + (more == 1 ? " follows" : " follow") +
            " from offset " + Number(first) +
            ", not read";
  }
  info->facts.push_back(fact);
}

// Where and why the scan of images ended, when not at the file's end.
void NoteScanEnd(FileInfo* info) {
  if (info->images.empty()) return;
  const ImageInfo& last = info->images.back();
  if (!last.header_read) return;
  if (info->images_read >= kMaxImages) {
    if (last.disk_size_signed != 0) NoteImagesBeyondLimit(last, info);
    return;
  }
  const std::int64_t next = std::int64_t{last.offset} + last.disk_size_signed;
  const std::string image = "image " + Number(info->images_read - 1);
  if (next < 0 || next > kLargestOffset) {
    info->facts.push_back("the scan ends after " + image + ": disk_size " +
                          MaybeNegativeText(last.disk_size) + " leads to offset " +
                          Number(next) + ", outside 0 to 2147483647");
    return;
  }
  if (next < info->size) {
    info->facts.push_back(Number(info->size - next) + " bytes after the last image, at offset " +
                          Number(next) + ", fewer than the 688 of an image header");
  }
}

void GatherImages(FileInfo* info) {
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
    FillImage(i, selected, &info->images.back());
    if (RecordsBeyondWhatIsKept()) {
      // What is gathered of this image is not all it holds: it and the
      // images after it are not shown rather than shown wrongly.
      info->images.pop_back();
      info->facts.push_back("images " + Number(i) + " to " + Number(count - 1) +
                            " are not shown: the tracks name more than " +
                            Number(kMaxRecordsKept) + " records in all, more than d88info keeps");
      info->error = "more records than d88info keeps";
      break;
    }
    if (!info->images.back().header_read) {
      info->error = "image " + Number(i) + ": its header cannot be read";
    }
  }
  for (ImageInfo& image : info->images) {
    if (image.repeats > 1) {
      image.facts.push_back("images " + Number(image.index) + " to " +
                            Number(image.index + image.repeats - 1) +
                            " are this one: disk_size 0 keeps the scan at offset " +
                            Number(image.offset));
    }
  }
}

bool OpenWindow(const char* path) {
  platform::FileIdentity identity;
  std::FILE* stream = platform::OpenImageFile(path, &identity);
  ResetWindow(&g_window.window, stream);
  g_window.failed = false;
  g_window.size = -1;
  if (stream == nullptr) return false;
  // The size as the open found it, in 64 bits on every system (a long,
  // what ftell gives, has 32 on Windows).
  g_window.size = identity.size;
  g_window.window.file_size = identity.size;
  return g_window.size >= 0;
}

void CloseWindow() {
  if (g_window.window.stream != nullptr) std::fclose(g_window.window.stream);
  ResetWindow(&g_window.window, nullptr);
}

// The gathering of one file, from its open to its close. However it ends,
// at its last fact or at an allocation that fails midway and unwinds
// through it, the file is closed and what the model shares of it is let
// go: the next file starts afresh.
struct Gathering {
  Gathering() = default;
  Gathering(const Gathering&) = delete;
  Gathering& operator=(const Gathering&) = delete;
  ~Gathering() {
    g_walks.clear();
    g_records_kept = 0;
    CloseWindow();
    g_info_reader.Close();
  }
};

}  // namespace

std::string Number(std::int64_t value) { return std::to_string(value); }

std::string Plural(std::int64_t count, const char* word) {
  return Number(count) + " " + word + (count == 1 ? "" : "s");
}

std::string MaybeNegativeText(std::uint32_t value) {
  const std::int32_t as_signed = AsSigned(value);
  std::string text = Number(value);
  if (as_signed < 0) text += " (read as " + Number(as_signed) + ")";
  return text;
}

std::string Hex2(std::int32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value & 0xFF));
  return text;
}

std::int64_t SizeOfN(std::int32_t n) {
  return n > 16 ? (std::int64_t{1} << 40) : (std::int64_t{128} << n);
}

std::shared_ptr<const TrackWalk> NoWalk() {
  static const std::shared_ptr<const TrackWalk> none = std::make_shared<const TrackWalk>();
  return none;
}

std::int32_t FindRecordAsReader(const TrackInfo& track, std::int32_t c,
                                std::int32_t h, std::int32_t r, std::int32_t n) {
  std::int32_t usable = static_cast<std::int32_t>(track.walk->records.size());
  if (track.walk->stopped_at_count_zero) usable -= 1;
  for (std::int32_t i = 0; i < usable; ++i) {
    const RecordInfo& record = track.walk->records[static_cast<std::size_t>(i)];
    if (record.c == c && record.h == h && record.r == r && record.n == n) return i;
  }
  return -1;
}

bool GatherFileInfo(const char* path, FileInfo* info) {
  *info = FileInfo{};
  const Gathering gathering;
  info->path = path;
  info->size = -1;
  if (!g_info_reader.Open(path) || !OpenWindow(path)) {
    info->error = std::strerror(errno);
    return false;
  }
  info->opened = true;
  info->size = g_window.size;
  if (info->size < kD88HeaderSize) {
    info->facts.push_back("no image: " + Number(info->size) + " bytes, fewer than 688");
  }
  GatherImages(info);
  NoteScanEnd(info);
  if (g_window.failed && info->error.empty()) info->error = "a read of the file failed";
  return info->error.empty();
}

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

std::string PathText(const std::string& path) {
  std::string text;
  for (std::size_t i = 0; i < path.size();) {
    const std::uint8_t byte = static_cast<std::uint8_t>(path[i]);
    std::size_t length = 1;
    // A backslash is a letter of the path unless an x follows it, when it
    // would read as the start of an escape.
    bool escaped = byte < 0x20 || byte == 0x7F ||
                   (byte == '\\' && i + 1 < path.size() && path[i + 1] == 'x');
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

namespace {

// The first byte of a two-byte character in code page 932.
bool IsShiftJisLead(std::uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace

std::string ShiftJisAsUtf8(const std::uint8_t* bytes, std::int32_t count) {
  std::string text;
  for (std::int32_t i = 0; i < count;) {
    const std::uint8_t byte = bytes[i];
    char decoded[platform::kMaxUtf8Char];
    std::int32_t length = 0;
    std::int32_t taken = 0;
    if (byte >= 0x80) {
      const std::int32_t width = IsShiftJisLead(byte) ? 2 : 1;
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

const char* TrackStateName(TrackState state) {
  switch (state) {
    case TrackState::kRegular:
      return "regular";
    case TrackState::kAbsent:
      return "absent";
    case TrackState::kIrregular:
      return "irregular";
    case TrackState::kShort:
      return "short";
  }
  return "";
}

const char* AbsentRuleName(AbsentRule rule) {
  switch (rule) {
    case AbsentRule::kEntryZero:
      return "entry 0";
    case AbsentRule::kBeyondDiskSize:
      return "beyond disk_size";
    case AbsentRule::kPastEndOfFile:
      return "past end of file";
    case AbsentRule::kBeyondOffsetLimit:
      return "beyond offset limit";
    case AbsentRule::kNone:
      break;
  }
  return "";
}

const char* CutOutcomeName(CutOutcome outcome) {
  switch (outcome) {
    case CutOutcome::kWhole:
      return "whole";
    case CutOutcome::kPart:
      return "part";
    case CutOutcome::kUnreadable:
      return "unreadable";
  }
  return "";
}
