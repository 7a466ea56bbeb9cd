// Cutting runs of sectors of the selected image of g_disk into files.
#ifndef D88CUT_D88CUT_CUT_FILE_H_
#define D88CUT_D88CUT_CUT_FILE_H_

#include <cstdint>

#include "diskset/cut_list.h"

// Reads skip + length bytes of the run that starts at the given track
// index and sector ID into g_buffer and writes the length bytes after the
// first skip ones to the file name in the current directory. The file is
// replaced only by a whole new one. Yields true once it is written; false
// when the run cannot be read whole (nothing is touched) or the file
// cannot be written (whatever stood under the name stays).
bool CutFile(const char* name, std::int32_t track_index, std::int32_t c, std::int32_t h,
             std::int32_t r, std::int32_t n, std::int32_t skip, std::int32_t length);

// Removes from the current directory the temporary files of the cut's
// names that a run ended by SIGKILL, a crash or a power cut left there;
// nothing a live run holds, nothing holding the image's bytes, nothing else.
void RemoveLeftTemporaries();

// Cuts "PROG" and "MUS00" to "MUS34" out of the selected image, setting
// written[i] for each cut of kDisk1Cuts whose file it wrote.
void CutDisk1(bool (&written)[kDisk1CutCount]);

// How many announced files could not be written during this process.
std::int32_t WriteFailureCount();

#endif  // D88CUT_D88CUT_CUT_FILE_H_
