// D88Reader: finds the disk images stored back to back in one D88 file,
// selects one of them and reads its sectors by track index and sector ID.
// It prints nothing and allocates nothing of its own; every failure shows
// only in a result. A read of the file that fails is never taken for the
// file's end: each report says that it stopped at one, and the reader
// keeps the first of them (FirstReadFailure).
#ifndef D88CUT_DISK_D88_READER_H_
#define D88CUT_DISK_D88_READER_H_

#include <cstdint>
#include <cstdio>

#include "disk/d88_format.h"
#include "disk/track_walk.h"
#include "platform/platform.h"

// Where a sector of a run lies: its track index and the C H R of its ID.
struct RunPosition {
  std::int32_t track_index;
  std::int32_t c;
  std::int32_t h;
  std::int32_t r;
};

// The sector after this one in a run: R up to last_sector, then R
// first_sector of the next track index, from head 0 to head 1 of the same
// cylinder and from head 1 to head 0 of the next.
void StepToNextSector(RunPosition* position, std::int32_t first_sector, std::int32_t last_sector);

// Why the reader's last reading operation on a track ended where it did.
// Each way has a name of its own, so that whoever explains a result asks
// the reader rather than walking the track again.
enum class WalkStop : std::uint8_t {
  // No track was walked: the reader is closed, nothing was asked for, or
  // LocateTrack found the track, which it does not walk.
  kNotWalked,
  // The track index is not 0 to 163.
  kNoSuchTrack,
  // The track is absent: its entry is 0; negative or greater than
  // disk_size; or it would start at or past the end of the file; or past
  // kLargestOffset, where the file goes on.
  kEntryZero,
  kEntryBeyondDiskSize,
  kTrackPastEndOfFile,
  kTrackBeyondOffsetLimit,
  // The record with the ID sought (a search).
  kFound,
  // As many records as a record's sector count says the track holds.
  kCountReached,
  // A record says sector count 0, where a search ends.
  kCountZero,
  // The file ends before the next record's 16 bytes do.
  kFileEnds,
  // The next record's 16 bytes would end past kLargestOffset.
  kOffsetLimit,
  // As many IDs as the destination holds (a listing).
  kListFull,
  // The file holds the next record's 16 bytes, but reading them failed.
  kRecordReadFailed,
  // The record with the ID sought was found, but reading its data failed
  // (ReadSector): found is that record.
  kDataReadFailed,
};

// What a stop says of the track: nothing was walked; the track is absent
// by one of LocateTrack's rules (kNoSuchTrack to kTrackBeyondOffsetLimit);
// its records were walked up to the stop; or they were walked up to a
// read of the file that failed, so that what follows is not known.
// kNoStop for a value that is none of WalkStop's.
enum class StopKind : std::uint8_t { kNotWalked, kAbsentTrack, kWalked, kReadFailed, kNoStop };

// The one list of every stop: a switch without default, so that -Wswitch
// (an error in every build) names a stop added without its kind, and every
// table of words for the stops takes its count from here.
constexpr StopKind KindOf(WalkStop stop) {
  switch (stop) {
    case WalkStop::kNotWalked:
      return StopKind::kNotWalked;
    case WalkStop::kNoSuchTrack:
    case WalkStop::kEntryZero:
    case WalkStop::kEntryBeyondDiskSize:
    case WalkStop::kTrackPastEndOfFile:
    case WalkStop::kTrackBeyondOffsetLimit:
      return StopKind::kAbsentTrack;
    case WalkStop::kFound:
    case WalkStop::kCountReached:
    case WalkStop::kCountZero:
    case WalkStop::kFileEnds:
    case WalkStop::kOffsetLimit:
    case WalkStop::kListFull:
      return StopKind::kWalked;
    case WalkStop::kRecordReadFailed:
    case WalkStop::kDataReadFailed:
      return StopKind::kReadFailed;
  }
  return StopKind::kNoStop;
}

// The stop's name ("count reached"), as d88info's JSON gives an absent
// track's rule; "no stop" for a value that is none of WalkStop's. The
// scan's and the run's stops have names of their own below.
const char* StopName(WalkStop stop);

constexpr bool IsAbsentTrack(WalkStop stop) { return KindOf(stop) == StopKind::kAbsentTrack; }

constexpr bool IsReadFailure(WalkStop stop) { return KindOf(stop) == StopKind::kReadFailed; }

// What the reader's last reading operation on a track walked, and why it
// stopped there.
struct WalkReport {
  WalkStop stop;
  std::int32_t track_index;
  // Where the track's first record stands in the file; -1 where no track
  // was found, the offset it would have had where it lies past the file
  // or the offset limit.
  std::int64_t first_record;
  // The records met, in stored order (D88Reader::WalkedRecord).
  std::int32_t records;
  // The record found, counted from 0 (kFound); -1 otherwise.
  std::int32_t found;
  // Where the record after the last one met would stand.
  std::int64_t next_position;
  // Where and why the read failed, for a stop of kind kReadFailed.
  ReadFailure failure = kNoReadFailure;
};

// Why the scan from image header to image header ended where it did.
enum class ScanStop : std::uint8_t {
  // No scan: the reader is closed, or a scan past the image limit was
  // asked for where the scan did not reach it.
  kNotScanned,
  // Fewer than 688 bytes are left at next_header: the file ends there.
  kFileEnds,
  // kMaxImages headers counted: the reader takes no more.
  kImageLimit,
  // The last header's disk_size leads to next_header, which is no offset
  // the reader takes (OffsetAfter).
  kStepOutOfRange,
  // The last header's disk_size leads back to next_header, at or before
  // it: a scan past the image limit, which counts headers only as long as
  // each step moves forward, ends there.
  kStepBack,
  // The file holds a header at next_header, but reading it failed: the
  // scan cannot tell what follows.
  kReadFailed,
};

// "image limit", "step back".
const char* StopName(ScanStop stop);

// What a scan of image headers counted, and why it stopped.
struct ScanReport {
  ScanStop stop;
  // The headers counted, and where the last of them stands (-1: none).
  std::int32_t headers;
  std::int64_t last_header;
  // Where the header after them stands or would stand: the last one's
  // offset plus its disk_size, which may lie outside every offset; the
  // scan's start where it counted none.
  std::int64_t next_header;
  // Where and why the read failed, for kReadFailed.
  ReadFailure failure = kNoReadFailure;
};

// Why ReadSectors ended where it did.
enum class RunStop : std::uint8_t {
  // Nothing asked for: a length of 0 or less.
  kNothingAsked,
  // N outside 0 to kLargestSizeCode: no sector is read.
  kSizeCodeOutOfRange,
  // Every byte of the length read.
  kWhole,
  // The sector at stopped_at gave fewer bytes than its chunk; LastWalk()
  // is the report of its search.
  kSectorShort,
  // A read of the file failed at the sector at stopped_at, in its track's
  // records or in its data; LastWalk() is the report of its search, and
  // says where.
  kReadFailed,
};

// "whole", "sector short".
const char* StopName(RunStop stop);

// What the last ReadSectors read, and where and why it stopped.
struct RunReport {
  RunStop stop;
  // The run as asked: its first sector, its size code, and the range of R
  // by which it went on from side to side.
  RunPosition first;
  std::int32_t n;
  std::int32_t first_sector;
  std::int32_t last_sector;
  // The sectors the length spans (the last one maybe in part), those read
  // whole, and the bytes read: what ReadSectors yields.
  std::int32_t sectors_wanted;
  std::int32_t sectors_read;
  std::int32_t bytes_read;
  // The sector the run stopped at, and the bytes it was to give (its
  // chunk): the one that fell short, or, for a whole run, the one after
  // its last with a chunk of 0.
  RunPosition stopped_at;
  std::int32_t chunk;
};

class D88Reader {
 public:
  D88Reader();
  ~D88Reader();
  D88Reader(const D88Reader&) = delete;
  D88Reader& operator=(const D88Reader&) = delete;

  // Opens the file and counts its images. A null path closes the reader
  // and yields true. False only when the file cannot be opened for reading.
  // The file is read as the size it had when opened: a read below it that
  // gives fewer bytes has failed, the system saying why or not.
  bool Open(const char* path);
  // Closes the file, if one is open, and drops the selection and the
  // reports of the last walk and run: nothing of it is told of the next.
  // An operation of the reader's definition; the tools close by Open.
  void Close();

  // The range of R with which a track side begins and ends, used by
  // ReadSectors when a run goes on to the next side. Until it is set, that
  // of a 2D disk's sides (k2DTrack).
  void SetSectorRange(std::int32_t first, std::int32_t last);

  std::int32_t ImageCount() const;
  std::int32_t CurrentImage() const;
  // False, and no image selected, for an index not below ImageCount(),
  // and where the image's header could not be read again (a read failed).
  bool SelectImage(std::int32_t index);

  // How the scan of Open went from header to header, and why it stopped.
  const ScanReport& ImageScan() const;
  // Where the scan stopped at the image limit, the headers that follow, as
  // the scan would go on past it while each step moves forward (one that
  // steps back would come round again); nothing is kept of them. Where the
  // scan did not stop at the limit, a report of no scan.
  ScanReport ScanPastImageLimit();

  // The selected image's header as decoded, write protect and media type
  // included; all zero with no selection. The reader's own storage,
  // rewritten by the next selection.
  const D88Header& Header() const;
  // The selected image's title, at most 16 bytes and NUL-terminated; the
  // reader's own storage, rewritten by the next selection.
  const char* Title() const;
  // The selected image's media byte (0 to 255), or -1 with no selection.
  // An operation of the reader's definition, which no tool asks for yet.
  std::int32_t MediaType() const;
  // The selected image's offset in the file (-1 with no selection).
  std::int32_t ImageOffset() const;
  // Whether name in the current directory holds the opened file's bytes
  // (that file, or a copy of it), so that it is never written over.
  bool IsFileNamed(const char* name) const;

  // Copies at most max_length data bytes of the sector with ID C H R N on
  // the given track into dest; yields the count, 0 when it is not found.
  // Where reading its data failed (LastWalk() kDataReadFailed), the count
  // is of the bytes before the failure.
  std::int32_t ReadSector(std::int32_t track_index, std::int32_t c, std::int32_t h, std::int32_t r,
                          std::int32_t n, std::uint8_t* dest, std::int32_t max_length);

  // Reads length bytes of consecutive sectors from C H R N on, going on
  // to the next side after last_sector. Yields length, or the bytes of the
  // whole sectors read before the first one that could not be read whole.
  std::int32_t ReadSectors(std::int32_t track_index, std::int32_t c, std::int32_t h, std::int32_t r,
                           std::int32_t n, std::uint8_t* dest, std::int32_t length);

  // Lists the C H R N of the track's records in stored order, 4 bytes
  // each, as many as fit in length; yields the bytes written. An operation
  // of the reader's definition, which no tool asks for yet.
  std::int32_t ReadTrackIds(std::int32_t track_index, std::uint8_t* dest, std::int32_t length);

  // Where the track's first record stands in the file, as every walk of
  // it starts; -1 when it is absent, LastWalk() saying by which rule.
  // Walks nothing.
  std::int64_t LocateTrack(std::int32_t track_index);

  // Walks the track as a search for an ID that no record has walks it,
  // reading no data: the records a sector search can meet there. Yields
  // how many it met.
  std::int32_t WalkTrack(std::int32_t track_index);

  // What the last of ReadSector, ReadSectors (its last sector), ReadTrackIds
  // and WalkTrack walked, and why it stopped; and record i (0 up) of that
  // walk, for i below both its count of records and kDirectoryCapacity.
  const WalkReport& LastWalk() const;
  const TrackEntry& WalkedRecord(std::int32_t i) const;
  // What the last ReadSectors read, and where and why it stopped.
  const RunReport& LastRun() const;

  // Copies up to count bytes of the open file at offset into dest, as the
  // file holds them, through the reader's window; yields the count copied,
  // fewer where the file ends or a read failed (FirstReadFailure).
  std::int32_t ReadBytesAt(std::int32_t offset, std::uint8_t* dest, std::int32_t count);
  // The open file's size in bytes (of a block device too), which may pass
  // the largest offset the reader takes; -1 when closed.
  std::int64_t FileSize() const;

  // The first read of the file that failed since it was opened, by any
  // operation (kNoReadFailure where none has); a failed read of bytes
  // read ahead of those asked for counts only once those are asked for.
  const ReadFailure& FirstReadFailure() const;
  // Whether the open file has changed since it was opened (its size or
  // its modification or change time), as the system says now: what was
  // read of it may then be of two versions.
  bool FileChanged() const;

 private:
  // Reads the header at offset as a scan does and counts it in report;
  // false (kFileEnds, kReadFailed) where its 688 bytes cannot be read
  // there. next is where the header after it would stand.
  bool CountHeader(std::int32_t offset, ReadAhead ahead, ScanReport* report, FileOffset* next);
  // A walk from a present track's first record, or false when the reader
  // is closed or the track is absent; the report is begun either way.
  bool StartTrack(std::int32_t track_index, TrackCursor* walk);
  // The search of ReadSector: the index of the first record with the ID,
  // or -1; the report says why it stopped.
  std::int32_t SearchTrack(std::int32_t track_index, const SectorId& id);
  // Ends the report of a walk that met no further record.
  void EndWalkAtRecords(const TrackCursor& walk);
  // Reads kD88HeaderSize bytes at offset; false when the file ends first
  // or the read fails.
  bool ReadHeader(std::int32_t offset, std::uint8_t* bytes);
  void DropSelection();

  std::FILE* stream;
  std::int32_t current_image;
  // The images Open found, 0 to kMaxImages: the headers its scan counted.
  std::int32_t image_count;
  std::int32_t first_sector;
  std::int32_t last_sector;
  std::int32_t image_offsets[kMaxImages];
  std::int32_t image_offset;
  D88Header header;
  char title[kTitleFieldSize];
  platform::FileIdentity identity;
  // Every read of the file goes through the window, by offset, so no
  // operation depends on where an earlier one left off; the stream's own
  // buffer is never filled. The directory holds the records of the track
  // walked last, so that a lookup that repeats that walk (every sector of
  // a run, one after the other) reads none of them again. Both are fixed
  // storage of the reader, valid while one file stays open.
  ReadWindow window;
  TrackDirectory directory;
  ScanReport scan;
  WalkReport last_walk;
  RunReport last_run;
};

#endif  // D88CUT_DISK_D88_READER_H_
