// What the POSIX seam's files share among themselves, and nothing outside
// the seam includes: the file being written, which an interrupt removes;
// a file's identity; the directory a run writes in.
#ifndef D88CUT_PLATFORM_POSIX_SEAM_H_
#define D88CUT_PLATFORM_POSIX_SEAM_H_

#include <sys/stat.h>

#include <atomic>
#include <cstdint>

#include "platform/platform.h"
#include "platform/temp_name.h"

namespace platform {

// A new file goes through these stages; a signal that ends the run in
// any of them leaves no entry of its making behind:
//
//   kNone      nothing is being written
//   kCreating  its temporary name is being created (open with O_EXCL):
//              whether the call made the file, or found the name taken,
//              is known only once it returns, so a signal now is noted
//              and acted on then
//   kNamed     it stands under its temporary name while it is written,
//              closed and renamed: removed by that name
//
// The rename over the final name leaves the temporary name unused, so a
// signal just after it removes nothing. Only an uncatchable end (SIGKILL,
// a crash) between the create and the rename leaves a temporary file,
// which carries the tool's name (temp_name.h) and which the next run
// removes (RemoveLeftTemporaries).

enum PendingStage : int { kNone, kCreating, kNamed };

struct Pending {
  std::atomic<int> stage;
  // The signal that came while the stage was kCreating; 0 for none.
  std::atomic<int> deferred;
  char temp_name[kTempNameSize];
};

extern Pending g_pending;

// Leaves kCreating for the stage the create's outcome gives, then acts on
// a signal that came meanwhile.
void EndCreating(PendingStage stage);

// A file's identity from what stat gave, of size bytes.
FileIdentity IdentityIn(const struct stat& info, std::int64_t size);

// The directory goes, with what was learnt of it.
void LetGoOfDirectory();

}  // namespace platform

#endif  // D88CUT_PLATFORM_POSIX_SEAM_H_
