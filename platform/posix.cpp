// The platform seam on POSIX systems (Linux, macOS, the BSDs, and the
// browser build's virtual file system).
//
// Divisions of this file:
//   1. Interrupts: what a signal that ends the run takes along.
//   2. The image: opening it, reading it, knowing it under another name.
//   3. Replacing a file: an unnamed new file where the system makes one,
//      a hidden named one where it does not.
//   4. Text written for the terminal, its Shift_JIS decoded by the table
//      every system shares (shift_jis.cpp).
//   5. Starting: what a program started alone on a console needs, which
//      on POSIX never happens, and the arguments, which the shell has
//      expanded.
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/vfs.h>
#endif

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/temp_name.h"

namespace platform {

// --- 1. Interrupts -------------------------------------------------------
//
// A new file goes through these stages; a signal that ends the run in
// any of them leaves no entry of its making behind:
//
//   kNone     nothing is being written
//   kUnnamed  written with no name at all (O_TMPFILE): the system drops
//             it with the descriptor, whatever ends the process
//   kNaming   its temporary name is being given (linkat): the name is
//             removed only if it is this very file, which the descriptor
//             tells, since the name may have been another's all along
//   kNamed    it stands under its temporary name: removed by that name
//
// The rename over the final name leaves the temporary name unused, so a
// signal just after it removes nothing. Only an uncatchable end (SIGKILL,
// a crash) between naming and renaming leaves a temporary file, which
// carries the tool's name (temp_name.h).

namespace {

enum PendingStage : int { kNone, kUnnamed, kNaming, kNamed };

struct Pending {
  std::atomic<int> stage;
  std::atomic<int> fd;
  char temp_name[kTempNameSize];
};

Pending g_pending{{kNone}, {-1}, {}};
static_assert(std::atomic<int>::is_always_lock_free,
              "the signal handler reads g_pending");

// The signals after which a run ends by a user's or the system's wish.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void RemovePendingFileAndEnd(int signal_number) {
  const int stage = g_pending.stage.load();
  if (stage == kNamed) {
    unlink(g_pending.temp_name);
  } else if (stage == kNaming) {
    struct stat named;
    struct stat written;
    if (lstat(g_pending.temp_name, &named) == 0 &&
        fstat(g_pending.fd.load(), &written) == 0 && SameFile(named, written)) {
      unlink(g_pending.temp_name);
    }
  }
  // The handler was reset to the default as it ran: the signal ends the
  // process as it would have.
  std::raise(signal_number);
}

void RemovePendingFileOn(int signal_number) {
  struct sigaction removing {};
  removing.sa_handler = RemovePendingFileAndEnd;
  sigemptyset(&removing.sa_mask);
  removing.sa_flags = SA_RESETHAND;
  struct sigaction before;
  if (sigaction(signal_number, &removing, &before) != 0) return;
  // What the shell left ignored (nohup, a background job) stays ignored.
  if (before.sa_handler == SIG_IGN) sigaction(signal_number, &before, nullptr);
}

// Holds the ending signals back while a named file is created and its
// name noted, the one step a handler cannot make safe by itself.
struct SignalsHeld {
  SignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal_number : kEndingSignals) sigaddset(&ending, signal_number);
    sigprocmask(SIG_BLOCK, &ending, &before);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  sigset_t before;
};

}  // namespace

int RunMain(int argc, char** argv, int (*entry)(int, char**)) {
  // Past RLIMIT_FSIZE the write then fails with EFBIG, which the cut
  // reports, instead of SIGXFSZ ending the process with output lost.
  std::signal(SIGXFSZ, SIG_IGN);
  for (const int signal_number : kEndingSignals) RemovePendingFileOn(signal_number);
  return entry(argc, argv);
}

// --- 2. The image --------------------------------------------------------

namespace {

// A directory opens for reading but holds no bytes, and a character
// device (a terminal, /dev/zero) holds no image. What else cannot be read
// as an image (a pipe, FIFO or socket) fails the seek.
bool IsImageKind(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) {
    errno = EISDIR;
    return false;
  }
  if (S_ISCHR(info.st_mode)) {
    errno = ENODEV;
    return false;
  }
  return true;
}

std::int64_t ModifiedOf(const struct stat& info) {
#if defined(__APPLE__)
  const struct timespec& at = info.st_mtimespec;
#else
  const struct timespec& at = info.st_mtim;
#endif
  return static_cast<std::int64_t>(at.tv_sec) * 1000000000 + at.tv_nsec;
}

FileIdentity IdentityIn(const struct stat& info, std::int64_t size) {
  return FileIdentity{true,
                      static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino),
                      size,
                      ModifiedOf(info),
                      static_cast<std::uint32_t>(info.st_nlink)};
}

// Closes fd after a failure, keeping the errno that tells why.
void CloseAfterFailure(int fd) {
  const int reason = errno;
  close(fd);
  errno = reason;
}

// Whether one file keeps one inode number under every name on the file
// system of fd. Only the local file systems named here are known to;
// everything else (FUSE, network and foreign file systems) is taken as
// one that may not.
bool NumbersAreStable(int fd) {
#if defined(__linux__)
  struct statfs volume;
  if (fstatfs(fd, &volume) != 0) return false;
  switch (static_cast<unsigned long>(volume.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x01021994UL:  // tmpfs
    case 0x58465342UL:  // xfs
    case 0x9123683EUL:  // btrfs
    case 0xF2F52010UL:  // f2fs
    case 0x2FC12FC1UL:  // zfs
      return true;
    default:
      return false;
  }
#else
  (void)fd;
  return false;
#endif
}

#if defined(__linux__)
// The name under /proc by which the file open as fd can be reached.
void LinkPathOf(int fd, char (&link)[32]) {
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
}
#endif

// Whether the file open as fd may have a name in the current directory:
// not when it has one link only, in another directory, on a file system
// whose numbers say so truly.
bool MayBeNamedHere(int fd, const FileIdentity& identity, bool numbers_stable) {
#if defined(__linux__)
  if (!numbers_stable || identity.links != 1) return true;
  // Where the file's one link stands, whatever path opened it.
  char link[32];
  LinkPathOf(fd, link);
  char path[4096];
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length <= 0 || path[0] != '/') return true;
  path[length] = '\0';
  char* slash = std::strrchr(path, '/');
  if (slash == path) slash += 1;
  *slash = '\0';
  struct stat directory;
  struct stat here;
  if (stat(path, &directory) != 0 || stat(".", &here) != 0) return true;
  return SameFile(directory, here);
#else
  (void)fd;
  (void)identity;
  (void)numbers_stable;
  return true;
#endif
}

// True when the regular file open as name_fd holds the same bytes as
// opened: compared in blocks, stopping at the first difference.
bool SameBytes(int name_fd, int opened_fd, std::int64_t size) {
  static std::uint8_t mine[64 * 1024];
  static std::uint8_t theirs[64 * 1024];
  for (std::int64_t at = 0; at < size;) {
    const std::int64_t left = size - at;
    const std::size_t want = left < static_cast<std::int64_t>(sizeof mine)
                                 ? static_cast<std::size_t>(left)
                                 : sizeof mine;
    const ssize_t got = pread(opened_fd, mine, want, static_cast<off_t>(at));
    if (got <= 0 || pread(name_fd, theirs, static_cast<std::size_t>(got),
                          static_cast<off_t>(at)) != got ||
        std::memcmp(mine, theirs, static_cast<std::size_t>(got)) != 0) {
      return false;
    }
    at += got;
  }
  return true;
}

// A file of the same size written at the same instant, on a file system
// whose numbers cannot tell: the bytes decide.
bool LooksLikeTheFile(const char* name, const struct stat& info, int opened_fd,
                      const FileIdentity& identity) {
  if (!S_ISREG(info.st_mode) || info.st_size != identity.size ||
      ModifiedOf(info) != identity.modified) {
    return false;
  }
  const int fd = open(name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return true;  // it cannot be told apart: taken as the file
  const bool same = SameBytes(fd, opened_fd, identity.size);
  close(fd);
  return same;
}

// What is known of the opened file's place, asked once per opened file:
// whether a name here may be it, and whether its file system's numbers
// tell files apart.
struct Whereabouts {
  bool asked;
  std::uint64_t volume;
  std::uint64_t index;
  bool may_be_here;
  bool numbers_stable;
};

Whereabouts g_whereabouts{false, 0, 0, true, false};

const Whereabouts& WhereaboutsOf(int fd, const FileIdentity& identity) {
  if (!g_whereabouts.asked || g_whereabouts.volume != identity.volume ||
      g_whereabouts.index != identity.index) {
    const bool stable = NumbersAreStable(fd);
    g_whereabouts =
        Whereabouts{true, identity.volume, identity.index, MayBeNamedHere(fd, identity, stable),
                    stable};
  }
  return g_whereabouts;
}

}  // namespace

std::FILE* OpenImageFile(const char* path, FileIdentity* identity) {
  *identity = FileIdentity{false, 0, 0, 0, 0, 0};
  // O_NONBLOCK keeps a FIFO without a writer from holding the open; it is
  // refused below anyway, and means nothing to a file or a block device.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !IsImageKind(info)) {
    CloseAfterFailure(fd);
    return nullptr;
  }
  // The seek to the end both refuses what cannot seek and sizes a block
  // device, whose st_size is 0. Reads are by offset, so where it leaves
  // the position does not matter.
  const off_t end = lseek(fd, 0, SEEK_END);
  if (end < 0) {
    CloseAfterFailure(fd);
    return nullptr;
  }
  std::FILE* stream = fdopen(fd, "rb");
  if (stream == nullptr) {
    CloseAfterFailure(fd);
    return nullptr;
  }
  *identity = IdentityIn(info, static_cast<std::int64_t>(end));
  return stream;
}

std::int32_t ReadFileAt(std::FILE* stream, std::int32_t offset,
                        std::uint8_t* dest, std::int32_t count) {
  if (offset < 0 || count <= 0) return 0;
  const int fd = fileno(stream);
  std::int32_t total = 0;
  while (total < count) {
    const ssize_t got =
        pread(fd, dest + total, static_cast<std::size_t>(count - total),
              static_cast<off_t>(offset) + total);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    total += static_cast<std::int32_t>(got);
  }
  return total;
}

bool NameIsFile(const char* name, std::FILE* opened, const FileIdentity& identity) {
  if (!identity.known || opened == nullptr) return false;
  const int opened_fd = fileno(opened);
  const Whereabouts& whereabouts = WhereaboutsOf(opened_fd, identity);
  if (!whereabouts.may_be_here) return false;
  struct stat info;
  if (lstat(name, &info) != 0 || S_ISLNK(info.st_mode)) return false;
  if (static_cast<std::uint64_t>(info.st_dev) == identity.volume &&
      static_cast<std::uint64_t>(info.st_ino) == identity.index) {
    return true;
  }
  return !whereabouts.numbers_stable && LooksLikeTheFile(name, info, opened_fd, identity);
}

// --- 3. Replacing a file -------------------------------------------------

namespace {

// One process id for the run's temporary names.
std::uint64_t ProcessId() {
  static const std::uint64_t id = static_cast<std::uint64_t>(getpid());
  return id;
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::int32_t count) {
  std::int32_t done = 0;
  while (done < count) {
    const ssize_t wrote = write(fd, bytes + done, static_cast<std::size_t>(count - done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::int32_t>(wrote);
  }
  return true;
}

// Closes the file being written, which is no longer pending: whatever
// name it had is dealt with by the caller.
void LetGo(int fd) {
  close(fd);
  g_pending.fd.store(-1);
  g_pending.stage.store(kNone);
}

// Closes fd, then moves the temporary name over name: the name holds the
// old file or the whole new one. The temporary name is removed when the
// move cannot be made.
bool CloseAndRename(int fd, const char* name) {
  const bool closed = close(fd) == 0;
  g_pending.fd.store(-1);
  const bool moved = closed && rename(g_pending.temp_name, name) == 0;
  if (!moved) unlink(g_pending.temp_name);
  g_pending.stage.store(kNone);
  return moved;
}

// The file created under a hidden temporary name with O_EXCL, where no
// unnamed file can be made. -1 when none can be created.
int CreateNamed(const char* name) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const SignalsHeld held;
    MakeTempName(name, ProcessId(), static_cast<std::uint64_t>(std::time(nullptr)),
                 attempt, g_pending.temp_name, sizeof g_pending.temp_name);
    // Mode 0666 at creation, less the umask by the system itself: a file
    // system that keeps no modes needs no later change of them.
    const int fd = open(g_pending.temp_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    g_pending.fd.store(fd);
    g_pending.stage.store(kNamed);
    return fd;
  }
  return -1;
}

bool ReplaceByNamedFile(const char* name, const std::uint8_t* bytes, std::int32_t count) {
  const int fd = CreateNamed(name);
  if (fd < 0) return false;
  if (!WriteAll(fd, bytes, count)) {
    unlink(g_pending.temp_name);
    LetGo(fd);
    return false;
  }
  return CloseAndRename(fd, name);
}

#if defined(__linux__) && defined(O_TMPFILE)

// Cleared for the rest of the run once the file system of the current
// directory, or the system, cannot make or name an unnamed file.
bool g_unnamed_files = true;
// Whether the last name written was taken already: then the next is
// likely taken too (a second run over the files of a first), and the
// attempt to give the new file that name directly is not made.
bool g_last_name_taken = false;

// Gives the unnamed file open as fd a hidden temporary name beside name.
// 0 once named; otherwise the errno of the failure.
int NameUnnamedFile(int fd, const char* name) {
  char link[32];
  LinkPathOf(fd, link);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    MakeTempName(name, ProcessId(), static_cast<std::uint64_t>(std::time(nullptr)),
                 attempt, g_pending.temp_name, sizeof g_pending.temp_name);
    g_pending.stage.store(kNaming);
    const int linked = linkat(AT_FDCWD, link, AT_FDCWD, g_pending.temp_name, AT_SYMLINK_FOLLOW);
    if (linked == 0) {
      g_pending.stage.store(kNamed);
      return 0;
    }
    const int reason = errno;
    g_pending.stage.store(kUnnamed);
    if (reason != EEXIST) return reason;
  }
  return EEXIST;
}

// Gives the unnamed file open as fd the name itself, where nothing stands
// under it yet: the name then holds the whole file at once, and no
// temporary name is ever made. 0 once named; otherwise the errno.
int NameUnnamedFileFinally(int fd, const char* name) {
  char link[32];
  LinkPathOf(fd, link);
  return linkat(AT_FDCWD, link, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Closes the file that stands under name since it was named; where the
// close reports a failure, the name goes again, as nothing stood there.
bool CloseNamed(int fd, const char* name) {
  const bool closed = close(fd) == 0;
  g_pending.fd.store(-1);
  g_pending.stage.store(kNone);
  if (!closed) unlink(name);
  return closed;
}

// An unnamed file is written whole before it gets any name, so nothing
// of it can be left behind until it is named, by any end of the process.
// A name already taken is replaced through a temporary name, which only
// an uncatchable end between its naming and its rename can leave.
// False with *tried unset where such a file cannot be had here.
bool ReplaceByUnnamedFile(const char* name, const std::uint8_t* bytes, std::int32_t count,
                          bool* tried) {
  *tried = false;
  if (!g_unnamed_files) return false;
  const int fd = open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    // Refused by the file system (FAT through FUSE: EOPNOTSUPP), or by a
    // kernel without O_TMPFILE, which takes it for a directory.
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) g_unnamed_files = false;
    return false;
  }
  *tried = true;
  g_pending.fd.store(fd);
  g_pending.stage.store(kUnnamed);
  if (!WriteAll(fd, bytes, count)) {
    LetGo(fd);
    return false;
  }
  int naming = g_last_name_taken ? EEXIST : NameUnnamedFileFinally(fd, name);
  g_last_name_taken = naming == EEXIST;
  if (naming == 0) return CloseNamed(fd, name);
  if (naming == EEXIST) {
    naming = NameUnnamedFile(fd, name);
    if (naming == 0) return CloseAndRename(fd, name);
  }
  LetGo(fd);
  // Without /proc the file cannot be named: the named way is taken,
  // from now on.
  if (naming != EEXIST && naming != ENOSPC && naming != EDQUOT) {
    g_unnamed_files = false;
    *tried = false;
  }
  return false;
}

#else

bool ReplaceByUnnamedFile(const char*, const std::uint8_t*, std::int32_t, bool* tried) {
  *tried = false;
  return false;
}

#endif

}  // namespace

bool ReplaceByNewFile(const char* name, const std::uint8_t* bytes, std::int32_t count) {
  bool tried = false;
  if (ReplaceByUnnamedFile(name, bytes, count, &tried)) return true;
  if (tried) return false;
  return ReplaceByNamedFile(name, bytes, count);
}

// --- 4. Text -------------------------------------------------------------

namespace {

bool AskShowsUnicode(std::FILE* stream) {
  if (!isatty(fileno(stream))) return false;
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 ||
                                std::strcmp(codeset, "utf8") == 0);
}

// The answer for standard output and standard error, asked once in a
// process: each question is a system call, and d88cut writes a line at a
// time. (An in-process caller that points them elsewhere between runs
// keeps the first answer; the fuzz targets and tests point them at files
// before the first run.)
struct StreamAnswer {
  bool asked;
  bool unicode;
};

StreamAnswer g_stdout_answer{false, false};
StreamAnswer g_stderr_answer{false, false};

// Shift_JIS text as UTF-8 into stream; a byte that starts no character
// goes as it is, so that nothing of the text is lost.
bool WriteShiftJisAsUtf8(std::FILE* stream, const char* text, std::size_t count) {
  const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(text);
  char out[1024];
  std::size_t made = 0;
  bool written = true;
  for (std::size_t i = 0; i < count;) {
    const std::int32_t width = IsShiftJisLead(bytes[i]) && count - i >= 2 ? 2 : 1;
    const std::int32_t length = DecodeShiftJisChar(bytes + i, width, out + made);
    if (length > 0) {
      made += static_cast<std::size_t>(length);
      i += static_cast<std::size_t>(width);
    } else {
      out[made++] = text[i++];
    }
    if (sizeof out - made < kMaxUtf8Char || i == count) {
      written = std::fwrite(out, 1, made, stream) == made && written;
      made = 0;
    }
  }
  return written;
}

}  // namespace

bool ShowsUnicode(std::FILE* stream) {
  StreamAnswer* answer = stream == stdout   ? &g_stdout_answer
                         : stream == stderr ? &g_stderr_answer
                                            : nullptr;
  if (answer == nullptr) return AskShowsUnicode(stream);
  if (!answer->asked) *answer = StreamAnswer{true, AskShowsUnicode(stream)};
  return answer->unicode;
}

// UTF-8 and the native spelling reach a UTF-8 terminal as they are.
bool ConvertsText(std::FILE* stream, Encoding encoding) {
  return encoding == Encoding::kShiftJis && ShowsUnicode(stream);
}

bool WriteText(std::FILE* stream, const char* text, std::size_t count, Encoding encoding) {
  if (!ConvertsText(stream, encoding)) return std::fwrite(text, 1, count, stream) == count;
  return WriteShiftJisAsUtf8(stream, text, count);
}

// --- 5. Starting ---------------------------------------------------------

// A POSIX program is started by a shell or another program, which keeps
// its terminal open after it ends.
bool IsAloneOnConsole() { return false; }

void WaitForKeyPress() {}

namespace {

std::string CurrentDirectory() {
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

}  // namespace

bool EnterFolderOf(const char* path, std::string* full_path, std::string* folder) {
  std::string full = path;
  if (full.empty()) {
    errno = ENOENT;
    return false;
  }
  if (full[0] != '/') {
    const std::string here = CurrentDirectory();
    if (here.empty()) return false;
    full = here + (here.back() == '/' ? "" : "/") + full;
  }
  const std::size_t slash = full.rfind('/');
  const std::string directory = slash == 0 ? std::string("/") : full.substr(0, slash);
  if (slash + 1 == full.size()) {
    errno = EISDIR;
    return false;
  }
  if (chdir(directory.c_str()) != 0) return false;
  *full_path = full;
  *folder = directory;
  return true;
}

bool PathExists(const char* path) {
  struct stat info;
  return lstat(path, &info) == 0;
}

void AppendArgumentPaths(const char* argument, std::vector<std::string>* paths) {
  paths->push_back(argument);
}

}  // namespace platform
