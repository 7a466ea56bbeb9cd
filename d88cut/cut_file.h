// Cutting runs of sectors of the selected image of g_disk into files.
#ifndef D88CUT_D88CUT_CUT_FILE_H_
#define D88CUT_D88CUT_CUT_FILE_H_

#include <cstdint>

#include "diskset/cut_list.h"

// What became of one cut, from the least that was done to the most.
enum class FileCut : std::uint8_t {
  // No byte of the run could be read: nothing is said or touched. The
  // image does not hold it.
  kUnreadable,
  // The run was read only in part: said on standard error, and nothing is
  // touched.
  kReadInPart,
  // A read of the file failed in the run: said as kReadInPart is.
  kReadFailed,
  // Announced, but its file could not be written: said on standard
  // error, and whatever stood under the name stays.
  kNotWritten,
  // The run was read whole, announced, and its file written.
  kWritten,
};

// What became of one name of the cut list in the cut of a file: the most
// that was done for it over every disk 1 the file holds, and where its
// file could not be written, errno of that failure.
struct NameCut {
  FileCut cut;
  int error;
};

// Reads the run into g_buffer (ReadCut) and writes the length bytes after
// its first skip ones to the file of its name in the current directory,
// which is replaced only by a whole new one; for kNotWritten, with errno
// of the failure (platform::ReplaceByNewFile).
NameCut CutFile(const CutRun& run);

// Removes from the current directory the temporary files of the cut's
// names that a run ended by SIGKILL, a crash or a power cut left there;
// nothing a live run holds, nothing holding the image's bytes, nothing else.
void RemoveLeftTemporaries();

// Cuts "PROG" and "MUS00" to "MUS34" out of the selected image, raising
// names[i] to what became of the cut of kDisk1Cuts (a name written by an
// earlier disk 1 of the file stays written); yields how many of them it
// announced but could not write.
std::int32_t CutDisk1(NameCut (&names)[kDisk1CutCount]);

#endif  // D88CUT_D88CUT_CUT_FILE_H_
