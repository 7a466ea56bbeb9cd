// The reader's operations. The scan and the selection read headers (the
// scan steps from one to the next by each one's disk_size, through
// OffsetAfter, and its report says why it stopped); every reading
// operation on a track goes the same way:
//
//   locate   LocateTrack checks the track index and its entry against the
//            format's rules (entry 0; negative or past disk_size; at or
//            past the file's end; past the offset limit) and says where
//            the track's first record stands, or by which rule it is
//            absent
//   start    StartWalk keeps the directory when it holds the records from
//            that first record, and starts it afresh when not
//   walk     NextRecord yields each record in stored order, from the
//            directory or read from the file through the window (and noted
//            in the directory), until the file, the offset limit or a read
//            that fails ends it
//   stop     each operation stops by its own rule (SearchTrack: a count of
//            0, the ID found, the count reached; ReadTrackIds: the count
//            reached exactly, the destination full), and the report
//            (last_walk) says which rule and where
//
// ReadSectors is ReadSector once per sector of the run; its report (last_run)
// says how far it got and at which sector it stopped.
//
// The window reads the file as the size it had at Open: a read that gives
// fewer bytes before that size has failed, and each report says so with
// its own stop (ScanStop, WalkStop and RunStop kReadFailed, WalkStop
// kDataReadFailed), never as the file's end.
#include "disk/d88_reader.h"

#include <cstdint>
#include <cstdio>

#include "disk/track_walk.h"
#include "platform/platform.h"

namespace {

// The reports before anything is scanned or walked.
constexpr ScanReport kNoScan{ScanStop::kNotScanned, 0, -1, 0, kNoReadFailure};

constexpr WalkReport NoWalkOf(std::int32_t track_index) {
  return WalkReport{WalkStop::kNotWalked, track_index, -1, 0, -1, -1, kNoReadFailure};
}

}  // namespace

void StepToNextSector(RunPosition* position, std::int32_t first_sector, std::int32_t last_sector) {
  if (position->r == last_sector) {
    position->track_index += 1;
    if (position->h == 0) {
      position->h = 1;
    } else {
      position->h = 0;
      position->c += 1;
    }
    position->r = first_sector;
  } else {
    position->r += 1;
  }
}

D88Reader::D88Reader()
    : stream(nullptr),
      current_image(-1),
      image_count(0),
      first_sector(k2DTrack.first_sector),
      last_sector(k2DTrack.last_sector),
      image_offsets(),
      image_offset(-1),
      header(),
      title(),
      identity{},
      scan(kNoScan),
      last_walk(NoWalkOf(-1)),
      last_run{} {
  // The window's bytes and the directory's entries are only read once
  // written; they are left as they are, so that a new reader costs no
  // pass over them.
  ResetWindow(&window, nullptr);
  ClearDirectory(&directory);
}

D88Reader::~D88Reader() {
  if (stream != nullptr) std::fclose(stream);
}

bool D88Reader::Open(const char* path) {
  if (path == nullptr) {
    Close();
    return true;
  }
  // Calling Open twice without Close would otherwise leak the first file.
  if (stream != nullptr) Close();

  // Only what can be read from any offset opens: a directory, pipe or
  // terminal would otherwise open and hold no image, silently.
  std::FILE* opened = platform::OpenImageFile(path, &identity);
  if (opened == nullptr) return false;
  stream = opened;
  ResetWindow(&window, stream);
  window.file_size = identity.size;
  ClearDirectory(&directory);

  scan = kNoScan;
  std::int32_t offset = 0;
  FileOffset next{0, true};
  // The first image is selected first: its header and first tracks stay
  // in the window, which the later headers pass by.
  while (CountHeader(offset, scan.headers == 0 ? ReadAhead::kWindow : ReadAhead::kKeepWindow, &scan,
                     &next)) {
    image_offsets[scan.headers - 1] = offset;
    if (scan.headers == kMaxImages) {
      scan.stop = ScanStop::kImageLimit;
      break;
    }
    // A negative size steps back; one that would carry the next image
    // outside the range of offsets ends the scan after this image.
    if (!next.in_range) {
      scan.stop = ScanStop::kStepOutOfRange;
      break;
    }
    offset = next.at();
  }
  image_count = scan.headers;
  return true;
}

bool D88Reader::CountHeader(std::int32_t offset, ReadAhead ahead, ScanReport* report,
                            FileOffset* next) {
  std::uint8_t bytes[kD88HeaderSize];
  report->next_header = offset;
  const WindowRead read = ReadAt(&window, offset, bytes, kD88HeaderSize, ahead);
  if (ReadFailed(read.failure)) {
    report->stop = ScanStop::kReadFailed;
    report->failure = read.failure;
    return false;
  }
  if (read.count != kD88HeaderSize) {
    report->stop = ScanStop::kFileEnds;
    return false;
  }
  report->headers += 1;
  report->last_header = offset;
  *next = OffsetAfter(offset, DecodeLe32(bytes + kHeaderDiskSizeOffset));
  report->next_header = next->value;
  return true;
}

ScanReport D88Reader::ScanPastImageLimit() {
  ScanReport past{ScanStop::kNotScanned, 0, -1, scan.next_header, kNoReadFailure};
  if (stream == nullptr || scan.stop != ScanStop::kImageLimit) return past;
  FileOffset at = OffsetAfter(scan.next_header, 0);
  FileOffset next{0, true};
  // Headers past the limit lie close together where each step is short:
  // the window takes them, as nothing else is read now.
  while (at.in_range) {
    if (!CountHeader(at.at(), ReadAhead::kWindow, &past, &next)) return past;
    if (next.in_range && next.value <= at.value) {
      past.stop = ScanStop::kStepBack;
      return past;
    }
    at = next;
  }
  past.stop = ScanStop::kStepOutOfRange;
  return past;
}

void D88Reader::Close() {
  if (stream != nullptr) {
    std::fclose(stream);
    stream = nullptr;
  }
  identity = platform::FileIdentity{};
  // What was read of this file says nothing of the next one.
  ResetWindow(&window, nullptr);
  ClearDirectory(&directory);
  scan = kNoScan;
  image_count = 0;
  last_walk = NoWalkOf(-1);
  last_run = RunReport{};
  DropSelection();
}

void D88Reader::SetSectorRange(std::int32_t first, std::int32_t last) {
  first_sector = first;
  last_sector = last;
}

std::int32_t D88Reader::ImageCount() const { return image_count; }

std::int32_t D88Reader::CurrentImage() const { return current_image; }

const ScanReport& D88Reader::ImageScan() const { return scan; }

const D88Header& D88Reader::Header() const { return header; }

const char* D88Reader::Title() const { return title; }

std::int32_t D88Reader::MediaType() const { return current_image >= 0 ? header.media_type : -1; }

std::int32_t D88Reader::ImageOffset() const { return image_offset; }

bool D88Reader::IsFileNamed(const char* name) const {
  return stream != nullptr && platform::NameIsFile(name, stream, identity);
}

void D88Reader::DropSelection() {
  image_offset = -1;
  current_image = -1;
  // No track of no image is present.
  header = D88Header{};
  for (char& byte : title) byte = '\0';
}

bool D88Reader::SelectImage(std::int32_t index) {
  if (stream == nullptr) return false;
  DropSelection();
  if (index < 0 || index >= image_count) return false;

  const std::int32_t offset = image_offsets[index];
  std::uint8_t bytes[kD88HeaderSize];
  if (!ReadHeader(offset, bytes)) return false;
  header = DecodeD88Header(bytes);
  image_offset = offset;
  // Up to the first NUL, at most 16 bytes; byte 16 stays NUL for good.
  bool ended = false;
  for (std::int32_t i = 0; i < kTitleMaxLength; ++i) {
    if (header.title[i] == 0) ended = true;
    title[i] = ended ? '\0' : static_cast<char>(header.title[i]);
  }
  current_image = index;
  return true;
}

bool D88Reader::ReadHeader(std::int32_t offset, std::uint8_t* bytes) {
  // A header is followed by its first track: the window takes both.
  return ReadAt(&window, offset, bytes, kD88HeaderSize, ReadAhead::kWindow).count == kD88HeaderSize;
}

std::int64_t D88Reader::LocateTrack(std::int32_t track_index) {
  last_walk = NoWalkOf(track_index);
  if (stream == nullptr) return -1;
  if (track_index < 0 || track_index >= kTrackCount) {
    last_walk.stop = WalkStop::kNoSuchTrack;
    return -1;
  }
  const std::int32_t entry = header.track_offsets[track_index];
  // 0 marks an absent track; a negative entry lies beyond any offset the
  // reader handles, and one past the image's end is taken as absent too.
  if (entry == 0) {
    last_walk.stop = WalkStop::kEntryZero;
    return -1;
  }
  if (entry < 0 || entry > header.disk_size) {
    last_walk.stop = WalkStop::kEntryBeyondDiskSize;
    return -1;
  }
  const FileOffset first_record = OffsetAfter(image_offset, entry);
  last_walk.first_record = first_record.value;
  last_walk.next_position = first_record.value;
  // Nothing can be read there: the file ends first, or the offset is
  // past the largest the reader takes.
  if (identity.size >= 0 && first_record.value >= identity.size) {
    last_walk.stop = WalkStop::kTrackPastEndOfFile;
    return -1;
  }
  if (!first_record.in_range) {
    last_walk.stop = WalkStop::kTrackBeyondOffsetLimit;
    return -1;
  }
  return first_record.value;
}

bool D88Reader::StartTrack(std::int32_t track_index, TrackCursor* walk) {
  const std::int64_t first_record = LocateTrack(track_index);
  if (first_record < 0) return false;
  *walk = StartWalk(&window, &directory, static_cast<std::int32_t>(first_record));
  return true;
}

void D88Reader::EndWalkAtRecords(const TrackCursor& walk) {
  switch (walk.end) {
    case RecordsEnd::kOffsetLimit:
      last_walk.stop = WalkStop::kOffsetLimit;
      break;
    case RecordsEnd::kReadFailed:
      last_walk.stop = WalkStop::kRecordReadFailed;
      last_walk.failure = walk.failure;
      break;
    case RecordsEnd::kNotYet:
    case RecordsEnd::kFileEnds:
      last_walk.stop = WalkStop::kFileEnds;
      break;
  }
  last_walk.next_position = walk.next_position;
}

std::int32_t D88Reader::SearchTrack(std::int32_t track_index, const SectorId& id) {
  TrackCursor walk;
  if (!StartTrack(track_index, &walk)) return -1;
  SectorHeader record;
  while (NextRecord(&walk, &record)) {
    last_walk.records = walk.index;
    last_walk.next_position = std::int64_t{walk.data_position} + record.data_size;
    // A count of 0 ends the search before the ID is looked at.
    if (record.sector_count == 0) {
      last_walk.stop = WalkStop::kCountZero;
      return -1;
    }
    if (SameId(record, id)) {
      last_walk.stop = WalkStop::kFound;
      last_walk.found = walk.index - 1;
      return last_walk.found;
    }
    // Records of one track may disagree on the count; ending at the first
    // count reached or passed keeps the walk bounded by 65535 records.
    if (walk.index >= record.sector_count) {
      last_walk.stop = WalkStop::kCountReached;
      return -1;
    }
  }
  EndWalkAtRecords(walk);
  return -1;
}

std::int32_t D88Reader::ReadSector(std::int32_t track_index, std::int32_t c, std::int32_t h,
                                   std::int32_t r, std::int32_t n, std::uint8_t* dest,
                                   std::int32_t max_length) {
  const std::int32_t found = SearchTrack(track_index, SectorId{c, h, r, n});
  if (found < 0) return 0;
  // A search from a track's first record is noted in the directory whole,
  // and ends within a count of records it can hold.
  const TrackEntry& record = directory.entries[found];
  const std::int32_t k = record.data_size < max_length ? record.data_size : max_length;
  if (k <= 0) return 0;
  // A file that ends inside the data yields what it holds; a read that
  // fails there is said to have.
  const WindowRead read =
      ReadAt(&window, record.position + kSectorHeaderSize, dest, k, ReadAhead::kWindow);
  if (ReadFailed(read.failure)) {
    last_walk.stop = WalkStop::kDataReadFailed;
    last_walk.failure = read.failure;
  }
  return read.count;
}

std::int32_t D88Reader::ReadSectors(std::int32_t track_index, std::int32_t c, std::int32_t h,
                                    std::int32_t r, std::int32_t n, std::uint8_t* dest,
                                    std::int32_t length) {
  last_walk = NoWalkOf(track_index);
  const RunPosition first{track_index, c, h, r};
  last_run =
      RunReport{RunStop::kNothingAsked, first, n, first_sector, last_sector, 0, 0, 0, first, 0};
  if (length <= 0) return 0;
  // The chunk, 128 << N, must stay a positive signed 32-bit length.
  if (n < 0 || n > kLargestSizeCode) {
    last_run.stop = RunStop::kSizeCodeOutOfRange;
    return 0;
  }
  const std::int32_t size = static_cast<std::int32_t>(SectorSize(n));
  last_run.sectors_wanted = length / size + (length % size != 0 ? 1 : 0);
  RunPosition at = first;
  while (last_run.bytes_read < length) {
    const std::int32_t left = length - last_run.bytes_read;
    last_run.stopped_at = at;
    last_run.chunk = left < size ? left : size;
    if (ReadSector(at.track_index, at.c, at.h, at.r, n, dest + last_run.bytes_read,
                   last_run.chunk) < last_run.chunk) {
      last_run.stop = IsReadFailure(last_walk.stop) ? RunStop::kReadFailed : RunStop::kSectorShort;
      return last_run.bytes_read;
    }
    last_run.bytes_read += last_run.chunk;
    last_run.sectors_read += 1;
    // Only a sector that was just read moves the run on, so the track
    // index, C and R each grow by at most one past a value they were
    // found with: none can overflow.
    StepToNextSector(&at, first_sector, last_sector);
  }
  last_run.stop = RunStop::kWhole;
  last_run.stopped_at = at;
  last_run.chunk = 0;
  return last_run.bytes_read;
}

std::int32_t D88Reader::ReadTrackIds(std::int32_t track_index, std::uint8_t* dest,
                                     std::int32_t length) {
  TrackCursor walk;
  if (!StartTrack(track_index, &walk)) return 0;
  std::int32_t count = 0;
  SectorHeader record;
  // A count of 0 does not end the listing: only the length, the file's end
  // and a record whose count this one's number reaches exactly do.
  while (length - count >= 4) {
    if (!NextRecord(&walk, &record)) {
      EndWalkAtRecords(walk);
      return count;
    }
    dest[count + 0] = static_cast<std::uint8_t>(record.c);
    dest[count + 1] = static_cast<std::uint8_t>(record.h);
    dest[count + 2] = static_cast<std::uint8_t>(record.r);
    dest[count + 3] = static_cast<std::uint8_t>(record.n);
    count += 4;
    last_walk.records = walk.index;
    last_walk.next_position = std::int64_t{walk.data_position} + record.data_size;
    if (walk.index == record.sector_count) {
      last_walk.stop = WalkStop::kCountReached;
      return count;
    }
  }
  last_walk.stop = WalkStop::kListFull;
  return count;
}

std::int32_t D88Reader::WalkTrack(std::int32_t track_index) {
  // No record's C is -1: the search meets every record it can.
  SearchTrack(track_index, SectorId{-1, -1, -1, -1});
  return last_walk.records;
}

const WalkReport& D88Reader::LastWalk() const { return last_walk; }

const RunReport& D88Reader::LastRun() const { return last_run; }

const TrackEntry& D88Reader::WalkedRecord(std::int32_t i) const { return directory.entries[i]; }

std::int32_t D88Reader::ReadBytesAt(std::int32_t offset, std::uint8_t* dest, std::int32_t count) {
  return ReadAt(&window, offset, dest, count, ReadAhead::kWindow).count;
}

std::int64_t D88Reader::FileSize() const { return stream != nullptr ? identity.size : -1; }

const ReadFailure& D88Reader::FirstReadFailure() const { return window.first_failure; }

bool D88Reader::FileChanged() const {
  return stream != nullptr && platform::FileChangedSince(stream, identity);
}
