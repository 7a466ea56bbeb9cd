// What the seam's text writers note of the standard streams, which
// OutputLost (platform.h) tells: on a console a failed write leaves the
// stream's own error flag as it was.
#ifndef D88CUT_PLATFORM_LOST_OUTPUT_H_
#define D88CUT_PLATFORM_LOST_OUTPUT_H_

#include <cstdio>

namespace platform {

// Notes a write or a flush of text to stream that did (written) or did not
// take all of it, errno telling why; yields written.
bool NoteWritten(std::FILE* stream, bool written);

}  // namespace platform

#endif  // D88CUT_PLATFORM_LOST_OUTPUT_H_
