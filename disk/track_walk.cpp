#include "disk/track_walk.h"

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace {

// A step over this much data or more leaves most of a whole window unused,
// so the record after it is read alone: passing over data costs nothing
// by its size, only one read for the next record.
constexpr std::int32_t kSparseDataSize = kReadWindowSize / 4;

// The bytes of [position, position + count) that the window holds from
// position on, or -1 when it does not hold position at all.
std::int64_t HeldFrom(const ReadWindow& window, std::int32_t position) {
  if (window.length <= 0 || position < window.start) return -1;
  const std::int64_t offset = static_cast<std::int64_t>(position) - window.start;
  if (offset > window.length) return -1;
  return window.length - offset;
}

std::int32_t CopyFromWindow(const ReadWindow& window, std::int32_t position, std::uint8_t* dest,
                            std::int32_t count) {
  const std::int64_t held = HeldFrom(window, position);
  const std::int32_t copied = held < count ? static_cast<std::int32_t>(held) : count;
  if (copied > 0) {
    std::memcpy(dest, window.bytes + (position - window.start), static_cast<std::size_t>(copied));
  }
  return copied;
}

void Refill(ReadWindow* window, std::int32_t position, std::int32_t size) {
  window->start = position;
  window->length = platform::ReadFileAt(window->stream, position, window->bytes, size);
  window->reaches_end = window->length < size;
}

TrackEntry EntryOf(std::int32_t position, const SectorHeader& record) {
  TrackEntry entry;
  entry.position = position;
  entry.c = static_cast<std::uint8_t>(record.c);
  entry.h = static_cast<std::uint8_t>(record.h);
  entry.r = static_cast<std::uint8_t>(record.r);
  entry.n = static_cast<std::uint8_t>(record.n);
  entry.sector_count = static_cast<std::uint16_t>(record.sector_count);
  entry.data_size = static_cast<std::uint16_t>(record.data_size);
  return entry;
}

// Notes the step past the record at position: its data begins after the
// 16 bytes (a record read whole ends by kLargestOffset), and the next record
// after the data, wherever that is.
void StepPast(TrackCursor* walk, std::int32_t position, std::int32_t data_size) {
  walk->data_position = position + kSectorHeaderSize;
  walk->next_position = std::int64_t{walk->data_position} + data_size;
  walk->sparse = data_size >= kSparseDataSize;
}

// Reads the record at position from the file; RecordsEnd::kNotYet once
// read, otherwise why it cannot be. Where the file is known to end before
// its 16 bytes do, that is the reason, whatever the offset.
RecordsEnd ReadRecordAt(ReadWindow* window, std::int64_t position, ReadAhead ahead,
                        SectorHeader* record) {
  const FileOffset end = OffsetAfter(position, kSectorHeaderSize);
  if (window->file_size >= 0 && end.value > window->file_size) return RecordsEnd::kFileEnds;
  if (!end.in_range) return RecordsEnd::kOffsetLimit;
  std::uint8_t bytes[kSectorHeaderSize];
  if (ReadAt(window, static_cast<std::int32_t>(position), bytes, kSectorHeaderSize, ahead) !=
      kSectorHeaderSize) {
    return RecordsEnd::kFileEnds;
  }
  *record = DecodeSectorHeader(bytes);
  return RecordsEnd::kNotYet;
}

}  // namespace

void ResetWindow(ReadWindow* window, std::FILE* stream) {
  window->stream = stream;
  window->file_size = -1;
  window->start = 0;
  window->length = 0;
  window->reaches_end = false;
}

std::int32_t ReadAt(ReadWindow* window, std::int32_t position, std::uint8_t* dest,
                    std::int32_t count, ReadAhead ahead) {
  if (window->stream == nullptr || position < 0 || count <= 0) return 0;
  if (window->file_size >= 0 && position >= window->file_size) return 0;
  const std::int64_t held = HeldFrom(*window, position);
  // Served from the window when it holds all of it, or all the file has.
  if (held >= count || (held >= 0 && window->reaches_end)) {
    return CopyFromWindow(*window, position, dest, count);
  }
  if (count >= kReadWindowSize || ahead == ReadAhead::kKeepWindow) {
    return platform::ReadFileAt(window->stream, position, dest, count);
  }
  Refill(window, position, ahead == ReadAhead::kWindow ? kReadWindowSize : count);
  return CopyFromWindow(*window, position, dest, count);
}

void ClearDirectory(TrackDirectory* directory) {
  directory->first_record = -1;
  directory->count = 0;
  directory->end = RecordsEnd::kNotYet;
}

TrackCursor StartWalk(ReadWindow* window, TrackDirectory* directory, std::int32_t first_record) {
  if (directory->first_record != first_record) {
    ClearDirectory(directory);
    directory->first_record = first_record;
  }
  return TrackCursor{window, directory, 0, 0, first_record, false, RecordsEnd::kNotYet};
}

bool ReadNextRecord(TrackCursor* walk, SectorHeader* record) {
  TrackDirectory* directory = walk->directory;
  const bool recordable = walk->index == directory->count;
  if (recordable && walk->index > 0) {
    // The walk goes on from the directory's last record into the file.
    const TrackEntry& last = directory->entries[walk->index - 1];
    StepPast(walk, last.position, last.data_size);
  }
  if (recordable && directory->end != RecordsEnd::kNotYet) {
    walk->end = directory->end;
    return false;
  }
  const std::int64_t position = walk->next_position;
  const ReadAhead ahead = walk->sparse ? ReadAhead::kNone : ReadAhead::kWindow;
  walk->end = ReadRecordAt(walk->window, position, ahead, record);
  if (walk->end != RecordsEnd::kNotYet) {
    if (recordable) directory->end = walk->end;
    return false;
  }
  // Read whole, so the record ends by kLargestOffset.
  const std::int32_t at = static_cast<std::int32_t>(position);
  if (recordable && directory->count < kDirectoryCapacity) {
    directory->entries[directory->count] = EntryOf(at, *record);
    directory->count += 1;
  }
  StepPast(walk, at, record->data_size);
  walk->index += 1;
  return true;
}
