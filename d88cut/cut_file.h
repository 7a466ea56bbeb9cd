// Cutting runs of sectors of the selected image of g_disk into files.
#ifndef D88CUT_D88CUT_CUT_FILE_H_
#define D88CUT_D88CUT_CUT_FILE_H_

#include <cstdint>

#include "diskset/cut_list.h"

// What became of one cut.
enum class FileCut {
  // The run was read whole, announced, and its file written.
  kWritten,
  // No byte of the run could be read: nothing is said or touched.
  kUnreadable,
  // The run was read only in part, or a read of the file failed in it:
  // said on standard error, and nothing is touched.
  kReadInPart,
  // Announced, but its file could not be written: said on standard
  // error, and whatever stood under the name stays.
  kNotWritten,
};

// Reads the run into g_buffer (ReadCut) and writes the length bytes after
// its first skip ones to the file of its name in the current directory,
// which is replaced only by a whole new one.
FileCut CutFile(const CutRun& run);

// Removes from the current directory the temporary files of the cut's
// names that a run ended by SIGKILL, a crash or a power cut left there;
// nothing a live run holds, nothing holding the image's bytes, nothing else.
void RemoveLeftTemporaries();

// Cuts "PROG" and "MUS00" to "MUS34" out of the selected image, setting
// written[i] for each cut of kDisk1Cuts whose file it wrote; yields how
// many of them it announced but could not write.
std::int32_t CutDisk1(bool (&written)[kDisk1CutCount]);

#endif  // D88CUT_D88CUT_CUT_FILE_H_
