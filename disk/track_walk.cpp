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
  // A window that holds nothing from position on (a refill that read
  // nothing, the file cut short before it) gives no bytes, never -1.
  if (held <= 0) return 0;
  const std::int32_t copied = held < count ? static_cast<std::int32_t>(held) : count;
  if (copied > 0) {
    std::memcpy(dest, window.bytes + (position - window.start), static_cast<std::size_t>(copied));
  }
  return copied;
}

// The bytes of count from position on that the file holds by its size at
// open: count where the size is not known.
std::int32_t HeldByFile(const ReadWindow& window, std::int32_t position, std::int32_t count) {
  if (window.file_size < 0 || window.file_size - position >= count) return count;
  return static_cast<std::int32_t>(window.file_size - position);
}

// Where a read of wanted bytes at position that gave what read says fell
// short of them, and why: the system's reason, or none (0) where the file
// ended first. kNoReadFailure where it gave them all, and where the file's
// size is not known and it only ended there.
ReadFailure FailureOf(const ReadWindow& window, std::int32_t position, std::int32_t wanted,
                      const platform::FileRead& read) {
  if (read.count >= wanted) return kNoReadFailure;
  if (read.error == 0 && window.file_size < 0) return kNoReadFailure;
  return ReadFailure{std::int64_t{position} + read.count, read.error};
}

WindowRead Noted(ReadWindow* window, std::int32_t count, const ReadFailure& failure) {
  if (ReadFailed(failure) && !ReadFailed(window->first_failure)) window->first_failure = failure;
  return WindowRead{count, failure};
}

void Refill(ReadWindow* window, std::int32_t position, std::int32_t size) {
  const std::int32_t wanted = HeldByFile(*window, position, size);
  const platform::FileRead read =
      platform::ReadFileAt(window->stream, position, window->bytes, wanted);
  window->start = position;
  window->length = read.count;
  window->refill_failure = FailureOf(*window, position, wanted, read);
  window->reaches_end = !ReadFailed(window->refill_failure) && read.count < size;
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
// read, otherwise why it cannot be (and, for a failed read, *failure
// where and why). Where the file is known to end before its 16 bytes do,
// that is the reason, whatever the offset.
RecordsEnd ReadRecordAt(ReadWindow* window, std::int64_t position, ReadAhead ahead,
                        SectorHeader* record, ReadFailure* failure) {
  const FileOffset end = OffsetAfter(position, kSectorHeaderSize);
  if (window->file_size >= 0 && end.value > window->file_size) return RecordsEnd::kFileEnds;
  if (!end.in_range) return RecordsEnd::kOffsetLimit;
  std::uint8_t bytes[kSectorHeaderSize];
  const WindowRead read =
      ReadAt(window, static_cast<std::int32_t>(position), bytes, kSectorHeaderSize, ahead);
  if (ReadFailed(read.failure)) {
    *failure = read.failure;
    return RecordsEnd::kReadFailed;
  }
  if (read.count != kSectorHeaderSize) return RecordsEnd::kFileEnds;
  *record = DecodeSectorHeader(bytes);
  return RecordsEnd::kNotYet;
}

}  // namespace

TrackEntry TrackEntryOf(std::int32_t position, const SectorHeader& record) {
  TrackEntry entry{};
  entry.position = position;
  entry.c = static_cast<std::uint8_t>(record.c);
  entry.h = static_cast<std::uint8_t>(record.h);
  entry.r = static_cast<std::uint8_t>(record.r);
  entry.n = static_cast<std::uint8_t>(record.n);
  entry.sector_count = static_cast<std::uint16_t>(record.sector_count);
  entry.data_size = static_cast<std::uint16_t>(record.data_size);
  return entry;
}

void ResetWindow(ReadWindow* window, std::FILE* stream) {
  window->stream = stream;
  window->file_size = -1;
  window->start = 0;
  window->length = 0;
  window->reaches_end = false;
  window->refill_failure = kNoReadFailure;
  window->first_failure = kNoReadFailure;
}

WindowRead ReadAt(ReadWindow* window, std::int32_t position, std::uint8_t* dest, std::int32_t count,
                  ReadAhead ahead) {
  if (window->stream == nullptr || position < 0 || count <= 0) return WindowRead{0, kNoReadFailure};
  if (window->file_size >= 0 && position >= window->file_size) {
    return WindowRead{0, kNoReadFailure};
  }
  // Only what the file held when it was opened is read; all of it must
  // come.
  const std::int32_t wanted = HeldByFile(*window, position, count);
  const std::int64_t held = HeldFrom(*window, position);
  // Served from the window when it holds all of it, or all the file has.
  if (held >= wanted || (held >= 0 && window->reaches_end)) {
    return WindowRead{CopyFromWindow(*window, position, dest, wanted), kNoReadFailure};
  }
  if (wanted >= kReadWindowSize || ahead == ReadAhead::kKeepWindow) {
    const platform::FileRead read = platform::ReadFileAt(window->stream, position, dest, wanted);
    return Noted(window, read.count, FailureOf(*window, position, wanted, read));
  }
  const std::int32_t ahead_size = ahead == ReadAhead::kWindow ? kReadWindowSize : wanted;
  Refill(window, position, ahead_size);
  const std::int32_t copied = CopyFromWindow(*window, position, dest, wanted);
  // The window ends before these bytes only where its refill failed.
  if (copied == wanted) return WindowRead{copied, kNoReadFailure};
  // A read that fails may fail whole, the bytes before the failure with
  // it (as some devices and file systems do): the bytes asked for are
  // tried alone before they count as unreadable, and a failure in those
  // read ahead of them stays none of theirs.
  if (HeldByFile(*window, position, ahead_size) > wanted) {
    const platform::FileRead read = platform::ReadFileAt(window->stream, position, dest, wanted);
    return Noted(window, read.count, FailureOf(*window, position, wanted, read));
  }
  return Noted(window, copied, window->refill_failure);
}

void ClearDirectory(TrackDirectory* directory) {
  directory->first_record = -1;
  directory->count = 0;
  directory->end = RecordsEnd::kNotYet;
  directory->end_failure = kNoReadFailure;
}

TrackCursor StartWalk(ReadWindow* window, TrackDirectory* directory, std::int32_t first_record) {
  if (directory->first_record != first_record) {
    ClearDirectory(directory);
    directory->first_record = first_record;
  }
  return TrackCursor{window,        directory, 0, 0, first_record, false, RecordsEnd::kNotYet,
                     kNoReadFailure};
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
    walk->failure = directory->end_failure;
    return false;
  }
  const std::int64_t position = walk->next_position;
  const ReadAhead ahead = walk->sparse ? ReadAhead::kNone : ReadAhead::kWindow;
  walk->end = ReadRecordAt(walk->window, position, ahead, record, &walk->failure);
  if (walk->end != RecordsEnd::kNotYet) {
    if (recordable) {
      directory->end = walk->end;
      directory->end_failure = walk->failure;
    }
    return false;
  }
  // Read whole, so the record ends by kLargestOffset.
  const std::int32_t at = static_cast<std::int32_t>(position);
  if (recordable && directory->count < kDirectoryCapacity) {
    directory->entries[directory->count] = TrackEntryOf(at, *record);
    directory->count += 1;
  }
  StepPast(walk, at, record->data_size);
  walk->index += 1;
  return true;
}
