// The walk over a track's records: a read window over the file, the
// directory of the records of the track walked last, and the cursor that
// goes from record to record through both. The cursor owns the position in
// the file, the reading of the 16-byte records, the step over a record's
// data (which is never read to be passed over), the guard against offsets
// past kLargestOffset and the end of the file; the operations that walk only
// say when they stop.
#ifndef D88CUT_DISK_TRACK_WALK_H_
#define D88CUT_DISK_TRACK_WALK_H_

#include <cstdint>
#include <cstdio>

#include "disk/d88_format.h"

constexpr std::int32_t kReadWindowSize = 64 * 1024;
// The most records a sector_count can name: a lookup never walks further.
constexpr std::int32_t kDirectoryCapacity = 65535;

// Where a read of the file failed: the first byte it could not give, and
// the system's error number, or 0 where the system gave none, the file
// ending there before the size it had when it was opened. Offset -1: no
// read failed.
struct ReadFailure {
  std::int64_t offset;
  int error;
};

constexpr ReadFailure kNoReadFailure{-1, 0};

constexpr bool ReadFailed(const ReadFailure& failure) { return failure.offset >= 0; }

// Bytes of the file from window_start on, as the last read through the
// window found them. length is below the size asked for only where the
// file ends there (reaches_end) or the read failed there (refill_failure).
struct ReadWindow {
  std::FILE* stream;
  // The file's size when it was opened, or -1 when not known. The file is
  // read as that many bytes: nothing is asked of the system at or past
  // it, and a read before it that gives fewer bytes than the file holds
  // there by that size has failed, whatever the system says.
  std::int64_t file_size;
  std::int32_t start;
  std::int32_t length;
  bool reaches_end;
  // Why the window holds fewer bytes than it asked for, where it does and
  // the file does not end there: the refill's failure.
  ReadFailure refill_failure;
  // The first read that failed since the window was reset.
  ReadFailure first_failure;
  std::uint8_t bytes[kReadWindowSize];
};

// Forgets what the window holds and reads through stream from now on
// (null: nothing can be read), the file's size not known and no read
// failed yet.
void ResetWindow(ReadWindow* window, std::FILE* stream);

// How much a read that misses the window fetches: a whole window, for
// records and data that lie close together; only the bytes asked for,
// when what follows them is likely far away; or only those, into the
// destination alone, leaving the window as it is for what is read next.
enum class ReadAhead { kWindow, kNone, kKeepWindow };

// What a read through the window gave: the bytes copied, and, where they
// are fewer than the file holds there, where and why the read failed
// (kNoReadFailure where they are all it holds).
struct WindowRead {
  std::int32_t count;
  ReadFailure failure;
};

// Copies up to count bytes at position into dest, from the window or from
// the file: fewer only where the file ends or a read failed, which the
// result tells apart. A failure is noted as the window's first where it
// is that. Where reading the window's bytes ahead fails, the bytes asked
// for are read alone: only a failure in them is theirs.
WindowRead ReadAt(ReadWindow* window, std::int32_t position, std::uint8_t* dest, std::int32_t count,
                  ReadAhead ahead);

// One record of a walked track: where it stands and what the walk uses.
struct TrackEntry {
  std::int32_t position;
  std::uint8_t c;
  std::uint8_t h;
  std::uint8_t r;
  std::uint8_t n;
  std::uint16_t sector_count;
  std::uint16_t data_size;
};

// The record read at position, as a walk notes it.
TrackEntry TrackEntryOf(std::int32_t position, const SectorHeader& record);

constexpr SectorId IdOf(const TrackEntry& entry) {
  return SectorId{entry.c, entry.h, entry.r, entry.n};
}

// Why no record follows the last one a walk met.
enum class RecordsEnd : std::uint8_t {
  // Not met yet: the walk has not looked past its last record.
  kNotYet,
  // The file ends before the next record's 16 bytes do.
  kFileEnds,
  // The next record's 16 bytes would end past kLargestOffset, the largest
  // offset the reader takes, while the file goes on.
  kOffsetLimit,
  // The file holds the next record's 16 bytes, but reading them failed.
  kReadFailed,
};

// The records met by walks from first_record, in stored order: count of
// them, and, once end is met, why no record follows the last one. The
// records depend only on the file's bytes from first_record on, so any
// walk from there, of any track or image, can take them from here.
struct TrackDirectory {
  std::int32_t first_record;
  std::int32_t count;
  RecordsEnd end;
  // The failure, where end is kReadFailed: the walks that follow meet it
  // again without asking the file once more.
  ReadFailure end_failure;
  TrackEntry entries[kDirectoryCapacity];
};

// Forgets every record: the next walk reads its track from the file.
void ClearDirectory(TrackDirectory* directory);

// A walk in progress. index counts the records it has yielded, so after
// NextRecord it is i + 1 for record i.
struct TrackCursor {
  ReadWindow* window;
  TrackDirectory* directory;
  std::int32_t index;
  // Where the data of the record yielded last begins.
  std::int32_t data_position;
  // Where the next record read from the file stands, past kLargestOffset too;
  // kept only while the walk reads the file, the directory knows the rest.
  std::int64_t next_position;
  // Whether the step over the last record's data is long enough that the
  // next record is read alone, without the bytes around it.
  bool sparse;
  // Why the walk found no next record, once NextRecord has said false,
  // and where end is kReadFailed, where and why.
  RecordsEnd end;
  ReadFailure failure;
};

// A walk from the record at first_record (a valid file offset). The
// directory is kept when it holds that track, and started afresh when not.
TrackCursor StartWalk(ReadWindow* window, TrackDirectory* directory, std::int32_t first_record);

// The next record read from the file (and noted in the directory), or
// false at the end; NextRecord's way once the directory has no more.
bool ReadNextRecord(TrackCursor* walk, SectorHeader* record);

// The next record in stored order, or false when the walk has met the end
// of the file, an offset past kLargestOffset or a failed read (walk->end
// says which). The record's data is passed over by position alone.
// Records the directory holds cost no read: this is the inner loop of
// every lookup, so it stays inline.
inline bool NextRecord(TrackCursor* walk, SectorHeader* record) {
  const TrackDirectory& directory = *walk->directory;
  if (walk->index >= directory.count) return ReadNextRecord(walk, record);
  const TrackEntry& entry = directory.entries[walk->index];
  record->c = entry.c;
  record->h = entry.h;
  record->r = entry.r;
  record->n = entry.n;
  record->sector_count = entry.sector_count;
  record->data_size = entry.data_size;
  // Known records were read whole, so this sum stays within kLargestOffset.
  walk->data_position = entry.position + kSectorHeaderSize;
  walk->index += 1;
  return true;
}

#endif  // D88CUT_DISK_TRACK_WALK_H_
