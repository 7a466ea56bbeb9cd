// The records of a gathered file, read again where a view lists them. The
// model keeps none (model.h), so that the listing of a file whose tracks
// meet millions of records is read as it is written, in bounded memory.
// Every read goes through the gathering's reader, on the file it left open
// (FileInfo::source), and is checked against what the gathering met: where
// it differs (the file changed, or a read failed since), nothing is given
// and the file's error says so (FileErrorAfterShowing).
#ifndef D88CUT_D88INFO_RECORDS_H_
#define D88CUT_D88INFO_RECORDS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "d88info/model.h"
#include "d88info/said.h"
#include "disk/d88_reader.h"

// What a file's records are read again with: the reader of its gathering,
// left open on the file, and whether a read again met other records than
// the gathering did. Made once for each gathering (GatherFileInfo).
struct RecordSource {
  // The reader's storage (its window and directory, about 1 MiB) is left
  // as it is until it is written, as a new reader's is.
  RecordSource() : reread_failed(false) {}
  D88Reader reader;
  bool reread_failed;
};

// The records of a present track of the file's image, read again in
// stored order; false, and none, where the reader's walk meets other
// records than it did, or the file is not open.
bool ReadTrackRecords(const FileInfo& file, const ImageInfo& image, const TrackInfo& track,
                      std::vector<RecordInfo>* records);

// The file's shared records (FileInfo::shared_walks) in the order of the
// file, each once however many walks meet it: the positions of the walks
// merged.
struct SharedPositions {
  // The next position of a walk still to give one, the walk, and that
  // position's place in it.
  struct Next {
    std::int32_t position;
    std::uint32_t walk;
    std::uint32_t at;
  };
  const FileInfo* file;
  // A heap, the least position on top.
  std::vector<Next> heap;
  // The walks that meet the position given last, and each walk's records
  // read so far, summed up as the gathering summed them.
  std::vector<std::uint32_t> walks_at;
  std::vector<std::uint64_t> hashes;
};

SharedPositions StartSharedPositions(const FileInfo& file);
// The next position, and whether a shared walk starts there; false after
// the last.
bool NextSharedPosition(SharedPositions* positions, std::int64_t* position, bool* walk_starts);

// How many records the file's shared walks meet, each counted once.
std::int64_t CountSharedRecords(const FileInfo& file);

// The record at the position NextSharedPosition gave last, read again;
// false where it cannot be. Once every record is read, each shared walk's
// records must be those gathered.
bool ReadSharedRecord(SharedPositions* positions, std::int64_t position, RecordInfo* record);

// The record as the model keeps it: what the reader met at its position,
// and how many of its data bytes a file of file_size bytes holds.
RecordInfo RecordOf(const TrackEntry& entry, std::int64_t file_size);

// The error a file's views end with: the gathering's, or else that of a
// read of its records again; nothing where there is none.
Said FileErrorAfterShowing(const FileInfo& file);

#endif  // D88CUT_D88INFO_RECORDS_H_
