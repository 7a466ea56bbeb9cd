// What d88info knows of one D88 file, gathered once from the reader
// (gather.cpp) and then rendered as text, as a track map or as JSON: the
// file's own structure (header fields as stored, what each track's walk
// meets, where the file ends), what d88cut makes of every image (its
// verdict, the outcome of every cut) and why (explain.h). The records
// themselves are read again where a view lists them (records.h). Plain
// data and free functions of standard C++ only, so that any build of the
// project (the console tool, a browser build) gathers and renders the same
// facts. What it says is kept as a row of its tables of words and the
// values the row names (said.h), rendered in English for the JSON and in
// the user's language for the text; the words every view shows of its
// enumerations are in words.h.
#ifndef D88CUT_D88INFO_MODEL_H_
#define D88CUT_D88INFO_MODEL_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "d88info/said.h"
#include "disk/d88_format.h"
#include "disk/d88_reader.h"
#include "disk/other_formats.h"
#include "disk/track_walk.h"
#include "diskset/cut_list.h"

struct RecordSource;

// In the order the map's legend lists them.
enum class TrackState {
  // Laid out as every track of the set's disks is (kSetTrackLayout), each
  // record's data whole.
  kRegular,
  // Present, with other counts, IDs or sizes.
  kIrregular,
  // A record holds fewer data bytes than its N gives, or the file ends
  // inside the track, or the track goes on past the reader's offset limit.
  kShort,
  // The reader finds no record on it at all: LocateTrack says by which
  // rule.
  kAbsent,
  // A read of the file failed in its records: what follows the records
  // before the failure is not known.
  kReadFailed,
};

// The kinds of fact the model states of a file or an image's place in it.
enum class FactKind {
  // The file is shorter than one image header.
  kNoImage,
  // Fewer than 688 bytes after the last image.
  kBytesAfterLastImage,
  // Image headers follow the 64 the reader takes.
  kImagesBeyondLimit,
  // The scan's next step leaves 0 to 2^31 - 1.
  kScanOutOfRange,
  // The file's tracks name more records than are kept: images not shown.
  kRecordsBeyondKept,
  // An image's disk_size runs beyond the offset limit, or past the end.
  kDiskSizeBeyondOffsetLimit,
  kDiskSizePastEnd,
  // disk_size 0 keeps the scan at one image.
  kImageRepeated,
  // The scan could not read a header the file holds: a read failed.
  kScanReadFailed,
};

// One fact: what it is, and what it says.
struct Fact {
  FactKind kind;
  Said said;
};

// One sector record of a track as the reader met it (where it stands, its
// ID, count and data size), and how many of its data_size bytes the file
// holds: fewer only where the file ends inside the data.
struct RecordInfo : TrackEntry {
  std::uint16_t data_in_file;
};

// What the reader's walk from one position of the file met: how many
// records, why it stopped and where the record after them would stand,
// and what holds of its records for every track that starts there. What
// a walk finds depends on its starting position alone, so every track
// whose walk starts at the same position shares one. The records
// themselves are not kept: a view that lists them reads them again
// (records.h), so that a file of 1 MiB naming one block of 65,535
// records from each of its tracks costs the model a few bytes a track.
struct TrackWalk {
  std::int32_t record_count = 0;
  // Why the reader's walk stopped after them (WalkReport::stop):
  // kCountReached, kCountZero (the last record says sector count 0, and
  // the reader takes no record from it on), kFileEnds or kOffsetLimit;
  // kNotWalked for the walk of no track; kRecordReadFailed where a read
  // of the file failed at the next record, failure saying where and why.
  WalkStop stop = WalkStop::kNotWalked;
  ReadFailure failure = kNoReadFailure;
  // Where its first record stands, and where the record after the last
  // one would stand (past the offset limit too), and how many of its 16
  // bytes the file holds there: fewer where the file ends inside or before
  // it, 16 where it holds them all.
  std::int64_t first_record = -1;
  std::int64_t next_position = -1;
  std::int32_t next_header_bytes = 0;
  // Whether the file ends inside the data of its last record.
  bool ends_in_data = false;
  // Its first records, as many as a track of the set's layout holds at
  // most: all that the state of a track starting here needs beyond what
  // follows (explain.h).
  std::vector<RecordInfo> first_records;
  // Why its records are short of data (the same for every track that
  // starts here); nothing where they are not.
  Said short_words;
  // Whether the listing gives its records as one range, "R1-16 N1".
  bool one_range = false;
  // Whether another track's walk meets any of its records, or another
  // track starts where it does: its records are then listed once, with
  // the file's shared records, rather than with a track.
  bool shared = false;
  // Where each of its records stands, in stored order, for a shared walk:
  // the file's shared records are the records of these positions.
  std::vector<std::int32_t> positions;
  // Its records summed up (RecordsHash), so that a view that reads them
  // again knows them for the same.
  std::uint64_t records_hash = 0;
};

// FNV-1a over every field of each record, in order: hash is the sum of
// the records before (0 for none).
std::uint64_t RecordsHash(std::uint64_t hash, const RecordInfo& record);

// Whether the file ends inside the data of the walk's last record.
inline bool FileEndsInData(const TrackWalk& walk) { return walk.ends_in_data; }

// Whether the walk wanted one more record header and the file ended at or
// inside it (not inside a record's data; where the file holds the header
// whole, the read of it failed).
inline bool FileEndsInHeader(const TrackWalk& walk) {
  return walk.stop == WalkStop::kFileEnds && !FileEndsInData(walk) &&
         walk.next_header_bytes < kSectorHeaderSize;
}

// Whether the walk wanted one more record header, which the file holds,
// but its 16 bytes would end past the largest offset the reader takes.
inline bool HeaderBeyondOffsetLimit(const TrackWalk& walk) {
  return walk.stop == WalkStop::kOffsetLimit && !FileEndsInData(walk);
}

// The walk of every track that is absent: no record.
std::shared_ptr<const TrackWalk> NoWalk();

// A track as the reader walks it.
struct TrackInfo {
  std::int32_t index;
  std::uint32_t entry;
  TrackState state;
  // What LocateTrack reported of it: its stop is kNotWalked for a present
  // track and the rule by which it is absent otherwise; its first_record
  // where the track starts, or would start.
  WalkReport location;
  std::shared_ptr<const TrackWalk> walk = NoWalk();
  // Why the state is not regular; nothing for a regular track.
  Said note;
};

// kReadFailed: a read of the file failed in the run, however much of it
// came before; d88cut says it was read in part.
enum class CutOutcome { kWhole, kPart, kUnreadable, kReadFailed };

// One cut of disk 1 and what the reader delivers of its run.
struct CutInfo {
  CutRun run;
  CutOutcome outcome;
  // What the reader reported of the run: the sectors it wants and those
  // it read, the bytes read, where it stopped.
  RunReport read;
  // Every sector of the run, in run order: as many as the run wants.
  std::vector<RunPosition> sectors;
  // Where and why the run stopped; nothing when whole.
  Said reason;
};

struct VerdictInfo {
  // The disk of the set, 1 to 4, or 0 when the image is not one of them.
  std::int32_t disk_of_set;
  // Byte 2 of the identification sector, or -1 when fewer than 3 bytes
  // were read, kIdReadFailed (-2) where a read of the file failed there.
  std::int32_t identification_byte;
  // d88cut's line for this image as its stored Shift_JIS bytes, newline
  // included; empty where d88cut writes none.
  const char* message;
  // Why it is not recognised; nothing when it is.
  Said reason;
  // What the message means.
  const Worded* meaning;
};

struct ImageInfo {
  std::int32_t index;
  std::int32_t offset;
  std::uint32_t disk_size;
  std::int32_t disk_size_signed;
  std::int64_t missing_bytes;
  std::int32_t media_type;
  std::int32_t write_protect;
  // The title bytes up to the first NUL, at most 16.
  std::uint8_t title[kTitleMaxLength];
  std::int32_t title_length;
  // How many consecutive images of the scan are this one (a disk_size of
  // 0 keeps the scan at one offset).
  std::int32_t repeats;
  // False when its header could not be read again; nothing below is
  // then filled in.
  bool header_read;
  VerdictInfo verdict;
  std::vector<TrackInfo> tracks;
  std::vector<CutInfo> cuts;
  // Facts about this image's place in the file, one line each.
  std::vector<Fact> facts;
};

struct FileInfo {
  std::string path;
  bool opened;
  std::int64_t size;
  // The system's reason when the file could not be opened or read, or
  // what made what was read of it not the file: a read that failed (where,
  // and the system's reason), a change while it was read. Nothing where
  // there is none.
  Said error;
  // How many images the scan counted (up to 64), repeats included.
  std::int32_t images_read;
  std::vector<ImageInfo> images;
  // Facts about the file as a whole, in the order of the file.
  std::vector<Fact> facts;
  // The walks whose records are listed once for the file rather than with
  // a track (TrackWalk::shared), by the position of their first record.
  std::vector<std::shared_ptr<const TrackWalk>> shared_walks;
  // Why nothing in the file reads as a D88 image: no image at all, or no
  // image with a track the reader finds records on, or, where its first
  // bytes say so, that it is an archive or a compressed file (then
  // other_format) to take the D88 file out of; nothing when something
  // does.
  Said not_d88_reason;
  OtherFormat other_format = OtherFormat::kNone;
  // The reader the file was gathered with, open on it for the views to
  // read its records again (records.h); none where it was not opened.
  std::shared_ptr<RecordSource> source;
};

// Reads the file at path with a reader of its own and fills in everything
// above; false (with info->error set) when it cannot be opened or read.
// Writes no file. What info held before is let go first, its file closed.
// The file stays open for the views until CloseFileInfo. An allocation
// that fails throws std::bad_alloc out of it with the file closed and
// nothing kept of it but what info holds.
bool GatherFileInfo(const char* path, FileInfo* info);

// Closes the file of info, if it is open: its records are read no more.
void CloseFileInfo(FileInfo* info);

#endif  // D88CUT_D88INFO_MODEL_H_
