// Whether text written to a standard stream was lost: one flag for each,
// set by the first write that failed and kept until it is forgotten.
#include "platform/lost_output.h"

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"

namespace platform {

namespace {

struct Lost {
  bool lost;
  int error;
};

Lost g_stdout_lost{false, 0};
Lost g_stderr_lost{false, 0};

Lost* LostOf(std::FILE* stream) {
  return stream == stdout ? &g_stdout_lost : stream == stderr ? &g_stderr_lost : nullptr;
}

}  // namespace

bool NoteWritten(std::FILE* stream, bool written) {
  Lost* lost = LostOf(stream);
  if (!written && lost != nullptr && !lost->lost) *lost = Lost{true, errno};
  return written;
}

bool OutputLost(std::FILE* stream) {
  // What the stream holds counts too, and so does a write that set its
  // error flag without going through the seam.
  const bool flushed = FlushText(stream);
  const bool clean = NoteWritten(stream, std::ferror(stream) == 0);
  const Lost* lost = LostOf(stream);
  return lost != nullptr ? lost->lost : !(flushed && clean);
}

int LostOutputError(std::FILE* stream) {
  const Lost* lost = LostOf(stream);
  return lost != nullptr && lost->lost ? lost->error : 0;
}

void ForgetLostOutput(std::FILE* stream) {
  std::clearerr(stream);
  if (Lost* lost = LostOf(stream)) *lost = Lost{false, 0};
}

}  // namespace platform
