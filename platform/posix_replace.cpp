// The platform seam on POSIX systems: replacing a file by a hidden named
// new file, closed before it takes the name, and what a killed run left,
// told from a live run's.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "platform/platform.h"
#include "platform/posix_seam.h"
#include "platform/temp_name.h"

namespace platform {

namespace {

// One process id for the run's temporary names.
std::uint64_t ProcessId() {
  static const std::uint64_t id = static_cast<std::uint64_t>(getpid());
  return id;
}

// The directory the run writes in, open from before its first temporary
// file is made there until the run ends or leaves it, and locked shared
// (flock) all that time: a run clears what killed runs left only while it
// holds that lock alone, so no live run's temporary file, whether it is
// being written, has been closed or is being renamed, is taken for one
// left behind. Null where the directory cannot be opened.
DIR* g_held_directory = nullptr;

// Takes the shared lock, waiting only while another run clears the
// directory. Where the file system keeps no locks, there is none to take.
void LockShared(DIR* directory) {
  while (flock(dirfd(directory), LOCK_SH) != 0 && errno == EINTR) {
  }
}

void HoldDirectory() {
  if (g_held_directory != nullptr) return;
  g_held_directory = opendir(".");
  if (g_held_directory != nullptr) LockShared(g_held_directory);
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::int32_t count) {
  std::int32_t done = 0;
  while (done < count) {
    const ssize_t wrote = write(fd, bytes + done, static_cast<std::size_t>(count - done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote == 0) errno = EIO;
    if (wrote <= 0) return false;
    done += static_cast<std::int32_t>(wrote);
  }
  return true;
}

// The new file, created under a hidden temporary name beside name with
// O_EXCL, so that no other file is ever opened under it; -1 when none can
// be created.
int CreateTemporary(const char* name) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    MakeTempName(name, ProcessId(), static_cast<std::uint64_t>(std::time(nullptr)), attempt,
                 g_pending.temp_name, sizeof g_pending.temp_name);
    g_pending.stage.store(kCreating);
    // Mode 0666 at creation, less the umask by the system itself: a file
    // system that keeps no modes needs no later change of them.
    const int fd = open(g_pending.temp_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const int reason = errno;
    EndCreating(fd >= 0 ? kNamed : kNone);
    if (fd >= 0) return fd;
    if (reason != EEXIST) {
      errno = reason;
      return -1;
    }
  }
  // Not the name's file that stands in the way: no temporary name is free.
  errno = EAGAIN;
  return -1;
}

// Removes the temporary name of a file that is to get no other.
void DropTemporary() {
  unlink(g_pending.temp_name);
  g_pending.stage.store(kNone);
}

#if defined(__linux__) && defined(RENAME_NOREPLACE)

// Cleared, until the directory is let go of, once a name was found taken
// (a second run over the files of a first: the next is likely taken too),
// or the file system refused a rename that replaces nothing.
bool g_rename_without_replacing = true;

// Gives the temporary file name where nothing stands under it, whatever
// spelling or view: then nothing is replaced, and keeps need not be asked.
// 0 once done; otherwise the errno of the failure, EEXIST where it must be
// replaced.
int RenameOverNothing(const char* name) {
  if (!g_rename_without_replacing) return EEXIST;
  if (renameat2(AT_FDCWD, g_pending.temp_name, AT_FDCWD, name, RENAME_NOREPLACE) == 0) return 0;
  const int reason = errno;
  if (reason != EEXIST && reason != EINVAL && reason != ENOSYS) return reason;
  g_rename_without_replacing = false;
  return EEXIST;
}

void ForgetNamesTaken() { g_rename_without_replacing = true; }

#else

int RenameOverNothing(const char*) { return EEXIST; }

void ForgetNamesTaken() {}

#endif

}  // namespace

// The directory goes, with what was learnt of it.
void LetGoOfDirectory() {
  if (g_held_directory != nullptr) closedir(g_held_directory);
  g_held_directory = nullptr;
  ForgetNamesTaken();
}

namespace {

// Moves the whole, closed file over name in one step: the name holds its
// old file or the new one. keeps is asked first where something may stand
// under name.
bool MoveOverName(const char* name, KeepsName keeps) {
  const int reason = RenameOverNothing(name);
  if (reason != EEXIST) {
    errno = reason;
    return reason == 0;
  }
  if (keeps != nullptr && keeps(name)) {
    errno = EEXIST;
    return false;
  }
  return rename(g_pending.temp_name, name) == 0;
}

// Where an entry of the directory is a temporary name of one of the
// caller's names, a regular file under it goes, unless keeps keeps it.
void RemoveIfLeftTemporary(const char* entry, bool (*is_own_name)(const char* name),
                           KeepsName keeps) {
  char name[kTempNameSize];
  if (!NameOfTempName(entry, name, sizeof name) || !is_own_name(name)) return;
  struct stat info;
  if (lstat(entry, &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (keeps != nullptr && keeps(entry)) return;
  unlink(entry);
}

}  // namespace

// The file is written whole and closed under its temporary name, and
// only then given its name: the close's result counts, since a file system
// may report a failed write (EIO, ENOSPC, EDQUOT on NFS or FUSE) only
// there, and such a file must take no name.
bool ReplaceByNewFile(const char* name, const std::uint8_t* bytes, std::int32_t count,
                      KeepsName keeps) {
  HoldDirectory();
  const int fd = CreateTemporary(name);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes, count);
  // A close that fails, EINTR included, leaves the file's bytes unknown.
  const bool closed = close(fd) == 0;
  if (!written || !closed || !MoveOverName(name, keeps)) {
    // Why it failed, for the caller to say: the removal must not change it.
    const int reason = errno;
    DropTemporary();
    errno = reason;
    return false;
  }
  g_pending.stage.store(kNone);
  return true;
}

void RemoveLeftTemporaries(bool (*is_own_name)(const char* name), KeepsName keeps) {
  LetGoOfDirectory();
  g_held_directory = opendir(".");
  if (g_held_directory == nullptr) return;
  // Another run holds the lock while it writes here: nothing is cleared.
  // Where the file system keeps no locks (flock fails otherwise), no run
  // can be told to be over, and nothing is cleared either.
  if (flock(dirfd(g_held_directory), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) LockShared(g_held_directory);
    return;
  }
  while (const dirent* entry = readdir(g_held_directory)) {
    RemoveIfLeftTemporary(entry->d_name, is_own_name, keeps);
  }
  LockShared(g_held_directory);
}

}  // namespace platform
