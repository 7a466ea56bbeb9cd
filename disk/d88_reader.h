// D88Reader: finds the disk images stored back to back in one D88 file,
// selects one of them and reads its sectors by track index and sector ID.
// It prints nothing and allocates nothing of its own; every failure shows
// only in a result.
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
void StepToNextSector(RunPosition* position, std::int32_t first_sector,
                      std::int32_t last_sector);

class D88Reader {
 public:
  D88Reader();
  ~D88Reader();
  D88Reader(const D88Reader&) = delete;
  D88Reader& operator=(const D88Reader&) = delete;

  // Opens the file and counts its images. A null path closes the reader
  // and yields true. False only when the file cannot be opened for reading.
  bool Open(const char* path);
  void Close();

  // The range of R with which a track side begins and ends, used by
  // ReadSectors when a run goes on to the next side.
  void SetSectorRange(std::int32_t first, std::int32_t last);

  std::int32_t ImageCount() const;
  std::int32_t CurrentImage() const;
  bool SelectImage(std::int32_t index);

  // The selected image's title, at most 16 bytes and NUL-terminated; the
  // reader's own storage, rewritten by the next selection.
  const char* Title() const;
  // The selected image's media byte (0 to 255), or -1 with no selection.
  std::int32_t MediaType() const;
  // The selected image's offset in the file (-1 after a failed selection)
  // and the disk_size of its header (0 with no selection).
  std::int32_t ImageOffset() const;
  std::int32_t DiskSize() const;
  // Which file the reader opened, and whether name in the current
  // directory is that file, so that it is never written over.
  const platform::FileIdentity& FileIdentity() const;
  bool IsFileNamed(const char* name) const;

  // Copies at most max_length data bytes of the sector with ID C H R N on
  // the given track into dest; yields the count, 0 when it is not found.
  std::int32_t ReadSector(std::int32_t track_index, std::int32_t c,
                          std::int32_t h, std::int32_t r, std::int32_t n,
                          std::uint8_t* dest, std::int32_t max_length);

  // Reads length bytes of consecutive sectors from C H R N on, going on
  // to the next side after last_sector. Yields length, or the bytes of the
  // whole sectors read before the first one that could not be read whole.
  std::int32_t ReadSectors(std::int32_t track_index, std::int32_t c,
                           std::int32_t h, std::int32_t r, std::int32_t n,
                           std::uint8_t* dest, std::int32_t length);

  // Lists the C H R N of the track's records in stored order, 4 bytes
  // each, as many as fit in length; yields the bytes written.
  std::int32_t ReadTrackIds(std::int32_t track_index, std::uint8_t* dest,
                            std::int32_t length);

 private:
  // A walk from a present track's first record, or false when the reader
  // is closed or the track is absent.
  bool StartTrack(std::int32_t track_index, TrackCursor* walk);
  // Reads kD88HeaderSize bytes at offset; false when the file ends first.
  bool ReadHeader(std::int32_t offset, std::uint8_t* bytes);
  void DropSelection();

  std::FILE* stream;
  std::int32_t current_image;
  std::int32_t image_count;
  std::int32_t first_sector;
  std::int32_t last_sector;
  std::int32_t image_offsets[kMaxImages];
  std::int32_t disk_size;
  std::int32_t image_offset;
  std::int32_t track_offsets[kTrackCount];
  std::int32_t media_type;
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
};

#endif  // D88CUT_DISK_D88_READER_H_
