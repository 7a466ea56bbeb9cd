#include "d88cut/cut_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "d88cut/shared_state.h"
#include "diskset/cut_list.h"
#include "diskset/messages.h"
#include "diskset/read_cut.h"
#include "platform/platform.h"

namespace {

// The image being read is never replaced, under whatever name or view of
// its folder it stands, and neither is any copy of it.
bool HoldsTheImage(const char* name) { return g_disk.IsFileNamed(name); }

// The bytes replace whatever stands under name only as a whole new file;
// a name that is a symbolic link is replaced, not written through.
bool WriteWholeFile(const char* name, const std::uint8_t* bytes, std::int32_t count) {
  return platform::ReplaceByNewFile(name, bytes, count, HoldsTheImage);
}

bool IsCutName(const char* name) {
  for (const CutRun& run : kDisk1Cuts) {
    if (std::strcmp(run.name, name) == 0) return true;
  }
  return false;
}

// Standard output is flushed first, so that where both streams reach one
// terminal or pipe the message stands after the lines before it; on a
// console it reads as the Japanese it is.
void ReportOnStderr(const char* format, const char* name) {
  std::fflush(stdout);
  platform::WriteFormatted(stderr, format, platform::Encoding::kShiftJis, name,
                           platform::Encoding::kShiftJis);
}

}  // namespace

NameCut CutFile(const CutRun& run) {
  const std::int32_t got = ReadCut(&g_disk, run, g_buffer);
  // A run that met a failed read is one the image may hold whole: it was
  // read in part, however little of it came, and is said to be.
  const bool read_failed = g_disk.LastRun().stop == RunStop::kReadFailed;
  if (got == 0 && !read_failed) return {FileCut::kUnreadable, 0};
  // Whatever was read of it fits the buffer (ReadCut): so does the run.
  if (got < run.skip + run.length) {
    // Past the bytes read, g_buffer holds an earlier read's data: such a
    // file would not be the image's.
    ReportOnStderr(kPartReadMessage, run.name);
    return {read_failed ? FileCut::kReadFailed : FileCut::kReadInPart, 0};
  }
  std::fprintf(stdout, kCuttingMessage, run.name);
  if (!WriteWholeFile(run.name, g_buffer + run.skip, run.length)) {
    const int reason = errno;
    ReportOnStderr(kWriteFailedMessage, run.name);
    return {FileCut::kNotWritten, reason};
  }
  return {FileCut::kWritten, 0};
}

void RemoveLeftTemporaries() { platform::RemoveLeftTemporaries(IsCutName, HoldsTheImage); }

std::int32_t CutDisk1(NameCut (&names)[kDisk1CutCount]) {
  std::int32_t not_written = 0;
  for (std::int32_t i = 0; i < kDisk1CutCount; ++i) {
    const NameCut cut = CutFile(kDisk1Cuts.runs[i]);
    if (cut.cut == FileCut::kNotWritten) ++not_written;
    if (cut.cut >= names[i].cut) names[i] = cut;
  }
  return not_written;
}
