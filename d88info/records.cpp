/*
 * Reads a file's records again for showing and checks them against what its walks noted earlier.
 * ReadTrackRecords does this for one track at a time. Shared records are merged from all shared
 * walks by a heap: StartSharedPositions, then NextSharedPosition and one ReadSharedRecord for each
 * position, in that order, as the read uses the walks the step left in walks_at. Both ways note a
 * mismatch in the source's reread_failed, which FileErrorAfterShowing words as an error, so it is
 * asked after the reading.
 */
#include "d88info/records.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "d88info/model.h"
#include "d88info/phrases.h"
#include "d88info/said.h"
#include "disk/d88_format.h"
#include "disk/d88_reader.h"
#include "disk/track_walk.h"

namespace {

using Next = SharedPositions::Next;

// The heap keeps the least position on top.
constexpr auto kAfter = [](const Next& a, const Next& b) { return a.position > b.position; };

// Keeps at most one entry per walk in the heap, its next position; a walk that has run out adds
// none. The merge is in order only if each walk's positions ascend.
void Push(SharedPositions* positions, std::uint32_t walk, std::uint32_t at) {
  const std::vector<std::int32_t>& of_walk = positions->file->shared_walks[walk]->positions;
  if (at >= of_walk.size()) return;
  positions->heap.push_back(Next{of_walk[at], walk, at});
  std::push_heap(positions->heap.begin(), positions->heap.end(), kAfter);
}

}  // namespace

RecordInfo RecordOf(const TrackEntry& entry, std::int64_t file_size) {
  // Counted in 64 bits from the end of the record's header: in a file of 1000 bytes, a record at
  // 800 has 1000 - 816 = 184 bytes left, so 256 data bytes are held as 184.
  const std::int64_t left = file_size - (std::int64_t{entry.position} + kSectorHeaderSize);
  // The record's 16 bytes were read, so 0 <= left.
  return RecordInfo{entry,
                    left < entry.data_size ? static_cast<std::uint16_t>(left) : entry.data_size};
}

// FNV-1a over two bytes of each field, low byte first. The result depends on order, so records
// must be fed as their walk meets them. The position is not hashed.
std::uint64_t RecordsHash(std::uint64_t hash, const RecordInfo& record) {
  const std::uint32_t fields[] = {
      record.c,         record.h,           record.r, record.n, record.sector_count,
      record.data_size, record.data_in_file};
  // 0 stands for a hash not yet begun, so a walk without records keeps 0.
  if (hash == 0) hash = 14695981039346656037u;
  for (const std::uint32_t field : fields) {
    for (int byte = 0; byte < 2; ++byte) {
      hash = (hash ^ ((field >> (8 * byte)) & 0xFF)) * 1099511628211u;
    }
  }
  return hash;
}

bool ReadTrackRecords(const FileInfo& file, const ImageInfo& image, const TrackInfo& track,
                      std::vector<RecordInfo>* records) {
  // Cleared before anything can fail, so the caller holds no records of an earlier track when this
  // returns false.
  records->clear();
  if (!file.source) return false;
  RecordSource& source = *file.source;
  D88Reader* reader = &source.reader;
  const TrackWalk& walk = *track.walk;
  if (reader->CurrentImage() != image.index && !reader->SelectImage(image.index)) {
    source.reread_failed = true;
    return false;
  }
  reader->WalkTrack(track.index);
  const WalkReport& report = reader->LastWalk();
  // The shape of the walk is compared before its records are gathered; the hash below then catches
  // changed fields in a walk of the same shape.
  if (report.first_record != walk.first_record || report.records != walk.record_count ||
      report.stop != walk.stop || report.next_position != walk.next_position) {
    source.reread_failed = true;
    return false;
  }
  const std::int64_t size = reader->FileSize();
  records->reserve(static_cast<std::size_t>(report.records));
  std::uint64_t hash = 0;
  for (std::int32_t i = 0; i < report.records; ++i) {
    records->push_back(RecordOf(reader->WalkedRecord(i), size));
    hash = RecordsHash(hash, records->back());
  }
  if (hash != walk.records_hash) {
    records->clear();
    source.reread_failed = true;
    return false;
  }
  return true;
}

SharedPositions StartSharedPositions(const FileInfo& file) {
  // Keeps a pointer to the file, which must outlive the positions. The hashes start at 0, as
  // RecordsHash expects.
  SharedPositions positions{&file, {}, {}, std::vector<std::uint64_t>(file.shared_walks.size())};
  positions.heap.reserve(file.shared_walks.size());
  for (std::size_t walk = 0; walk < file.shared_walks.size(); ++walk) {
    Push(&positions, static_cast<std::uint32_t>(walk), 0);
  }
  return positions;
}

// Gives each position once, in ascending order. Walks at {100, 400} and {400, 700} give 100, 400
// and 700; at 400 walks_at names both, and walk_starts is true because the second begins there.
bool NextSharedPosition(SharedPositions* positions, std::int64_t* position, bool* walk_starts) {
  std::vector<Next>& heap = positions->heap;
  if (heap.empty()) return false;
  *position = heap.front().position;
  *walk_starts = false;
  positions->walks_at.clear();
  // Every walk at this position moves on past it.
  while (!heap.empty() && heap.front().position == *position) {
    // Copied before the pop, since Push needs the walk and its index after the entry has left the
    // heap.
    const Next next = heap.front();
    std::pop_heap(heap.begin(), heap.end(), kAfter);
    heap.pop_back();
    if (next.at == 0) *walk_starts = true;
    positions->walks_at.push_back(next.walk);
    Push(positions, next.walk, next.at + 1);
  }
  return true;
}

// Runs a merge of its own, so a listing under way keeps its place, and a record that several walks
// meet counts once.
std::int64_t CountSharedRecords(const FileInfo& file) {
  SharedPositions positions = StartSharedPositions(file);
  std::int64_t count = 0;
  std::int64_t position = 0;
  bool starts = false;
  while (NextSharedPosition(&positions, &position, &starts)) ++count;
  return count;
}

bool ReadSharedRecord(SharedPositions* positions, std::int64_t position, RecordInfo* record) {
  if (!positions->file->source) return false;
  RecordSource& source = *positions->file->source;
  D88Reader* reader = &source.reader;
  std::uint8_t bytes[kSectorHeaderSize];
  // A position a walk met: its 16 bytes end by the offset limit.
  if (position < 0 || position > kLargestOffset - kSectorHeaderSize ||
      reader->ReadBytesAt(static_cast<std::int32_t>(position), bytes, kSectorHeaderSize) !=
          kSectorHeaderSize) {
    source.reread_failed = true;
    return false;
  }
  const TrackEntry entry =
      TrackEntryOf(static_cast<std::int32_t>(position), DecodeSectorHeader(bytes));
  *record = RecordOf(entry, reader->FileSize());
  // One read serves every walk that meets the record, so each of their hashes takes it in.
  for (const std::uint32_t walk : positions->walks_at) {
    positions->hashes[walk] = RecordsHash(positions->hashes[walk], *record);
  }
  if (positions->heap.empty()) {
    // The last record: each walk's records are all read.
    const std::vector<std::shared_ptr<const TrackWalk>>& walks = positions->file->shared_walks;
    // The hashes are complete only once the heap has run out. A mismatch sets the flag but the
    // call still returns true, since this record itself was read.
    for (std::size_t walk = 0; walk < walks.size(); ++walk) {
      if (positions->hashes[walk] != walks[walk]->records_hash) source.reread_failed = true;
    }
  }
  return true;
}

Said FileErrorAfterShowing(const FileInfo& file) {
  // An error the file already has comes before one from reading again.
  if (!file.error.empty() || !file.source || !file.source->reread_failed) return file.error;
  return Say(PhraseOf(FilePhrase::kReadAgainOtherwise));
}
