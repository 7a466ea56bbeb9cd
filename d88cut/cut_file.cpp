#include "d88cut/cut_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "d88cut/shared_state.h"
#include "diskset/cut_list.h"
#include "diskset/messages.h"
#include "platform/platform.h"

namespace {

std::int32_t g_write_failures = 0;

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

bool CutFile(const char* name, std::int32_t track_index, std::int32_t c, std::int32_t h,
             std::int32_t r, std::int32_t n, std::int32_t skip, std::int32_t length) {
  // The run must fit g_buffer; every cut of the tool does by far.
  if (skip < 0 || length < 0 || skip > kSectorBufferSize - length) return false;
  const std::int32_t wanted = skip + length;
  const std::int32_t got = g_disk.ReadSectors(track_index, c, h, r, n, g_buffer, wanted);
  // A run that met a failed read is one the image may hold whole: it was
  // read in part, however little of it came, and is said to be.
  const bool read_failed = g_disk.LastRun().stop == RunStop::kReadFailed;
  if (got == 0 && !read_failed) return false;
  if (got < wanted) {
    // Past the bytes read, g_buffer holds an earlier read's data: such a
    // file would not be the image's.
    ReportOnStderr(kPartReadMessage, name);
    return false;
  }
  std::fprintf(stdout, kCuttingMessage, name);
  if (!WriteWholeFile(name, g_buffer + skip, length)) {
    ReportOnStderr(kWriteFailedMessage, name);
    ++g_write_failures;
    return false;
  }
  return true;
}

void RemoveLeftTemporaries() { platform::RemoveLeftTemporaries(IsCutName, HoldsTheImage); }

void CutDisk1(bool (&written)[kDisk1CutCount]) {
  for (std::int32_t i = 0; i < kDisk1CutCount; ++i) {
    const CutRun& run = kDisk1Cuts.runs[i];
    if (CutFile(run.name, run.track_index, run.c, run.h, run.r, run.n, run.skip, run.length)) {
      written[i] = true;
    }
  }
}

std::int32_t WriteFailureCount() { return g_write_failures; }
