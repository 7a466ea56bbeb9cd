/*
 * Looks for a record in the images' tracks first, and matches the file's opening bytes against
 * other formats only when none turns up.
 */
#include "diskset/file_kind.h"

#include <cstdint>

#include "disk/d88_format.h"
#include "disk/d88_reader.h"
#include "disk/other_formats.h"

FileNature NatureOfOpenFile(D88Reader* disk) {
  if (ReadFailed(disk->FirstReadFailure()))
    return FileNature{FileKind::kNotKnown, OtherFormat::kNone};
  const std::int32_t count = disk->ImageCount();
  for (std::int32_t i = 0; i < count; ++i) {
    if (!disk->SelectImage(i)) continue;
    for (std::int32_t t = 0; t < kTrackCount; ++t) {
      // One record settles it, even after a failed read in an earlier track: failures are checked
      // again only past the loops.
      if (disk->WalkTrack(t) > 0) return FileNature{FileKind::kD88, OtherFormat::kNone};
    }
  }
  std::uint8_t first[kOtherFormatBytes];
  const std::int32_t got = disk->ReadBytesAt(0, first, kOtherFormatBytes);
  // A track it could not walk may hold records.
  if (ReadFailed(disk->FirstReadFailure()))
    return FileNature{FileKind::kNotKnown, OtherFormat::kNone};
  // A short file leaves the tail of first unset, so got goes along.
  const OtherFormat other = OtherFormatOf(first, got);
  return FileNature{other == OtherFormat::kNone ? FileKind::kNotD88 : FileKind::kOther, other};
}
