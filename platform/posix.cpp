// The platform seam on POSIX systems (Linux, macOS, the BSDs, and the
// browser build's virtual file system).
//
// Divisions of this file:
//   1. Interrupts: what a signal that ends the run takes along.
//   2. The image: opening it, reading it, knowing it under another name.
//   3. Replacing a file: an unnamed new file where the system makes one,
//      a hidden named one where it does not; what a killed run left.
//   4. Text written for the terminal, its Shift_JIS decoded by the table
//      every system shares (shift_jis.cpp).
//   5. Starting: what a program started alone on a console needs, which
//      on POSIX never happens (the folder of a dropped file is made all
//      the same, for the tests), and the arguments, which the shell has
//      expanded.
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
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
// carries the tool's name (temp_name.h) and which the next run removes
// (RemoveLeftTemporaries).

namespace {

enum PendingStage : int { kNone, kUnnamed, kNaming, kNamed };

struct Pending {
  std::atomic<int> stage;
  std::atomic<int> fd;
  char temp_name[kTempNameSize];
};

Pending g_pending{{kNone}, {-1}, {}};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads g_pending");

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
    if (lstat(g_pending.temp_name, &named) == 0 && fstat(g_pending.fd.load(), &written) == 0 &&
        SameFile(named, written)) {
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

void SurviveClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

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

std::int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// Any write to the file moves its change time, even one that keeps its
// size and sets its modification time back.
FileStamp StampOf(const struct stat& info) {
#if defined(__APPLE__)
  return FileStamp{static_cast<std::int64_t>(info.st_size), Nanoseconds(info.st_mtimespec),
                   Nanoseconds(info.st_ctimespec)};
#else
  return FileStamp{static_cast<std::int64_t>(info.st_size), Nanoseconds(info.st_mtim),
                   Nanoseconds(info.st_ctim)};
#endif
}

FileIdentity IdentityIn(const struct stat& info, std::int64_t size) {
  return FileIdentity{true,
                      static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino),
                      size,
                      0,
                      StampOf(info)};
}

// Closes fd after a failure, keeping the errno that tells why.
void CloseAfterFailure(int fd) {
  const int reason = errno;
  close(fd);
  errno = reason;
}

// Reads up to count bytes at offset into dest, by as many reads as it
// takes; yields the bytes read, fewer at the end of the file or where a
// read failed, which *failed then tells.
std::size_t ReadFully(int fd, std::uint8_t* dest, std::size_t count, off_t offset, bool* failed) {
  *failed = false;
  std::size_t total = 0;
  while (total < count) {
    const ssize_t got = pread(fd, dest + total, count - total, offset + static_cast<off_t>(total));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) *failed = true;
    if (got <= 0) break;
    total += static_cast<std::size_t>(got);
  }
  return total;
}

// False when the file open as name_fd differs from the opened one, of size
// bytes: compared in blocks, up to the first difference. Where either
// cannot be read they cannot be told apart, and count as the same.
bool SameBytes(int name_fd, int opened_fd, std::int64_t size) {
  static std::uint8_t mine[64 * 1024];
  static std::uint8_t theirs[64 * 1024];
  for (std::int64_t at = 0; at < size;) {
    const std::int64_t left = size - at;
    const std::size_t want = left < static_cast<std::int64_t>(sizeof mine)
                                 ? static_cast<std::size_t>(left)
                                 : sizeof mine;
    bool mine_failed = false;
    bool theirs_failed = false;
    const std::size_t got = ReadFully(opened_fd, mine, want, static_cast<off_t>(at), &mine_failed);
    const std::size_t got_there =
        ReadFully(name_fd, theirs, want, static_cast<off_t>(at), &theirs_failed);
    if (mine_failed || theirs_failed) return true;
    if (got != got_there || std::memcmp(mine, theirs, got) != 0) return false;
    if (got < want) return true;  // both end here
    at += static_cast<std::int64_t>(got);
  }
  return true;
}

// True when the regular file under name holds the bytes of the file open
// as opened_fd, which are size bytes: a copy of it, or the file itself
// under numbers of another view. A file that cannot be read cannot be told
// apart, and is taken as holding them.
bool HoldsSameBytes(const char* name, int opened_fd, std::int64_t size) {
  // O_NONBLOCK: should a FIFO have taken the name since it was looked at,
  // the open does not wait for a writer (and the reads then fail).
  const int fd = open(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;
  const bool same = SameBytes(fd, opened_fd, size);
  close(fd);
  return same;
}

}  // namespace

std::FILE* OpenImageFile(const char* path, FileIdentity* identity) {
  *identity = FileIdentity{};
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

FileRead ReadFileAt(std::FILE* stream, std::int32_t offset, std::uint8_t* dest,
                    std::int32_t count) {
  if (offset < 0) return FileRead{0, EINVAL};
  if (count <= 0) return FileRead{0, 0};
  bool failed = false;
  const std::size_t got = ReadFully(fileno(stream), dest, static_cast<std::size_t>(count),
                                    static_cast<off_t>(offset), &failed);
  // The failed read was ReadFully's last call: errno is still its own.
  return FileRead{static_cast<std::int32_t>(got), failed ? errno : 0};
}

bool FileChangedSince(std::FILE* stream, const FileIdentity& identity) {
  struct stat info;
  if (stream == nullptr || fstat(fileno(stream), &info) != 0) return false;
  const FileStamp now = StampOf(info);
  return now.size != identity.stamp.size || now.modified != identity.stamp.modified ||
         now.changed != identity.stamp.changed;
}

// Whatever view of a folder the current directory is, the name is looked
// up through it: its numbers are the input's only where both are seen the
// same way, and the bytes decide wherever they are not. Sizes rarely match
// (a cut is at most 7,680 bytes, an image at least 688), so the bytes are
// seldom read.
bool NameIsFile(const char* name, std::FILE* opened, const FileIdentity& identity) {
  if (!identity.known || opened == nullptr) return false;
  struct stat info;
  if (lstat(name, &info) != 0 || S_ISLNK(info.st_mode)) return false;
  if (static_cast<std::uint64_t>(info.st_dev) == identity.volume &&
      static_cast<std::uint64_t>(info.st_ino) == identity.index) {
    return true;
  }
  return S_ISREG(info.st_mode) && info.st_size == identity.size &&
         HoldsSameBytes(name, fileno(opened), identity.size);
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

// Moves the temporary name over name: the name holds the old file or the
// whole new one. The temporary name is removed when the move cannot be
// made. Where close_first, fd is closed before the move, and a failed
// close stops it: a file system without unnamed files (NFS, FUSE) may
// report the failure of a write only there, and such a file must not take
// the name. Otherwise fd is closed after it, so that nothing at all stands
// between the temporary name's creation and the move; a failed close is
// still reported.
bool MoveOverName(int fd, const char* name, bool close_first) {
  bool closed = !close_first || close(fd) == 0;
  const bool moved = closed && rename(g_pending.temp_name, name) == 0;
  if (!moved) unlink(g_pending.temp_name);
  g_pending.stage.store(kNone);
  if (!close_first) closed = close(fd) == 0;
  g_pending.fd.store(-1);
  return moved && closed;
}

// The file created under a hidden temporary name with O_EXCL, where no
// unnamed file can be made. -1 when none can be created.
int CreateNamed(const char* name) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const SignalsHeld held;
    MakeTempName(name, ProcessId(), static_cast<std::uint64_t>(std::time(nullptr)), attempt,
                 g_pending.temp_name, sizeof g_pending.temp_name);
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

// Whether the rename will replace a file cannot be known here: keeps is
// asked first, before the temporary name exists.
bool ReplaceByNamedFile(const char* name, const std::uint8_t* bytes, std::int32_t count,
                        KeepsName keeps) {
  if (keeps != nullptr && keeps(name)) return false;
  const int fd = CreateNamed(name);
  if (fd < 0) return false;
  if (!WriteAll(fd, bytes, count)) {
    unlink(g_pending.temp_name);
    LetGo(fd);
    return false;
  }
  return MoveOverName(fd, name, true);
}

#if defined(__linux__) && defined(O_TMPFILE)

// Cleared for the rest of the run once the file system of the current
// directory, or the system, cannot make or name an unnamed file.
bool g_unnamed_files = true;
// Whether the last name written was taken already: then the next is
// likely taken too (a second run over the files of a first), and the
// attempt to give the new file that name directly is not made.
bool g_last_name_taken = false;

// Whether the descriptor itself can be linked (AT_EMPTY_PATH): recent
// kernels let the process that opened the file do so, older ones only a
// process with CAP_DAC_READ_SEARCH (ENOENT for others). It spares the walk
// through /proc, much of the call's time, and the call is the whole time
// in which a SIGKILL leaves a temporary name behind.
bool g_link_by_descriptor = true;

// Gives the unnamed file open as fd the name target in the current
// directory. 0 once named; otherwise the errno of the failure.
int LinkUnnamedFile(int fd, const char* target) {
  if (g_link_by_descriptor) {
    if (linkat(fd, "", AT_FDCWD, target, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM && errno != EINVAL) return errno;
    g_link_by_descriptor = false;
  }
  char link[32];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  return linkat(AT_FDCWD, link, AT_FDCWD, target, AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Gives the unnamed file open as fd a hidden temporary name beside name.
// 0 once named; otherwise the errno of the failure.
int NameUnnamedFile(int fd, const char* name) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    MakeTempName(name, ProcessId(), static_cast<std::uint64_t>(std::time(nullptr)), attempt,
                 g_pending.temp_name, sizeof g_pending.temp_name);
    g_pending.stage.store(kNaming);
    const int reason = LinkUnnamedFile(fd, g_pending.temp_name);
    if (reason == 0) {
      g_pending.stage.store(kNamed);
      return 0;
    }
    g_pending.stage.store(kUnnamed);
    if (reason != EEXIST) return reason;
  }
  return EEXIST;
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
// A name nothing stands under gets it directly, which fails where a file
// does stand there, whatever spelling or view: only then is keeps asked,
// and the name replaced through a temporary name, which only an
// uncatchable end between its naming and its rename can leave.
// False with *tried unset where such a file cannot be had here.
bool ReplaceByUnnamedFile(const char* name, const std::uint8_t* bytes, std::int32_t count,
                          KeepsName keeps, bool* tried) {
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
  // Named directly where nothing stands under the name yet: it then holds
  // the whole file at once, and no temporary name is ever made.
  int naming = g_last_name_taken ? EEXIST : LinkUnnamedFile(fd, name);
  g_last_name_taken = naming == EEXIST;
  if (naming == 0) return CloseNamed(fd, name);
  if (naming == EEXIST) {
    if (keeps != nullptr && keeps(name)) {
      LetGo(fd);
      return false;
    }
    // The data set on their way to the disk before any name is given:
    // ext4 writes out a file renamed over another first (auto_da_alloc),
    // and a SIGKILL during that write-out can stop the rename, leaving the
    // temporary name. Started here, the rename only renames.
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    naming = NameUnnamedFile(fd, name);
    if (naming == 0) return MoveOverName(fd, name, false);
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

bool ReplaceByUnnamedFile(const char*, const std::uint8_t*, std::int32_t, KeepsName, bool* tried) {
  *tried = false;
  return false;
}

#endif

// Where an entry of the directory is a temporary name of one of the
// caller's names, a regular file under it goes.
void RemoveIfLeftTemporary(const char* entry, bool (*is_own_name)(const char* name)) {
  char name[kTempNameSize];
  if (!NameOfTempName(entry, name, sizeof name) || !is_own_name(name)) return;
  struct stat info;
  if (lstat(entry, &info) == 0 && S_ISREG(info.st_mode)) unlink(entry);
}

}  // namespace

bool ReplaceByNewFile(const char* name, const std::uint8_t* bytes, std::int32_t count,
                      KeepsName keeps) {
  bool tried = false;
  if (ReplaceByUnnamedFile(name, bytes, count, keeps, &tried)) return true;
  if (tried) return false;
  return ReplaceByNamedFile(name, bytes, count, keeps);
}

void RemoveLeftTemporaries(bool (*is_own_name)(const char* name)) {
  DIR* directory = opendir(".");
  if (directory == nullptr) return;
  while (const dirent* entry = readdir(directory)) {
    RemoveIfLeftTemporary(entry->d_name, is_own_name);
  }
  closedir(directory);
}

// --- 4. Text -------------------------------------------------------------

namespace {

bool AskShowsUnicode(std::FILE* stream) {
  if (!isatty(fileno(stream))) return false;
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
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

bool FlushText(std::FILE* stream) { return std::fflush(stream) == 0; }

std::string ErrorWords(int error) { return std::strerror(error); }

// A name may hold any byte but the slash.
bool BackslashOnlySeparates() { return false; }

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

// The folder that holds the entry path (a full path) names.
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

}  // namespace

bool PlaceDroppedFile(const char* path, DroppedFile* dropped) {
  std::string given = path;
  if (given.empty()) {
    errno = ENOENT;
    return false;
  }
  if (given.back() == '/') {
    errno = EISDIR;
    return false;
  }
  if (given[0] != '/') {
    const std::string here = CurrentDirectory();
    if (here.empty()) return false;
    given = here + "/" + given;
  }
  // Each name in turn: "." stays where it is, ".." goes back one.
  std::string full;
  for (std::size_t start = 1; start <= given.size();) {
    std::size_t end = given.find('/', start);
    if (end == std::string::npos) end = given.size();
    const std::string part = given.substr(start, end - start);
    if (part == "..") {
      full.erase(full.rfind('/') == std::string::npos ? 0 : full.rfind('/'));
    } else if (!part.empty() && part != ".") {
      full += "/" + part;
    }
    start = end + 1;
  }
  const std::size_t name_start = full.rfind('/') + 1;
  if (full.empty() || name_start == full.size()) {
    errno = EISDIR;
    return false;
  }
  dropped->path = full;
  dropped->name = full.substr(name_start);
  const std::string folder_name = FolderNameFor(dropped->name);
  dropped->folder = folder_name.empty() ? full : full.substr(0, name_start) + folder_name;
  return true;
}

FolderEntry EnterFolder(const std::string& folder, FileIdentity* identity) {
  *identity = FileIdentity{};
  FolderEntry entry = FolderEntry::kFound;
  struct stat info;
  // A symbolic link to a folder is that folder, as a Windows junction is.
  if (stat(folder.c_str(), &info) != 0) {
    if (errno != ENOENT || mkdir(folder.c_str(), 0777) != 0) return FolderEntry::kNotMade;
    entry = FolderEntry::kMade;
  } else if (!S_ISDIR(info.st_mode)) {
    return FolderEntry::kTakenByFile;
  }
  if (chdir(folder.c_str()) != 0 || stat(".", &info) != 0) return FolderEntry::kNotMade;
  *identity = IdentityIn(info, 0);
  return entry;
}

bool LeaveAndRemoveIfEmpty(const std::string& folder) {
  return chdir(ParentOf(folder).c_str()) == 0 && rmdir(folder.c_str()) == 0;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

bool PathExists(const char* path) {
  struct stat info;
  return lstat(path, &info) == 0;
}

bool AppendArgumentPaths(const char* argument, std::vector<std::string>* paths) {
  paths->push_back(argument);
  return true;
}

}  // namespace platform
