// The platform seam on POSIX systems (Linux, macOS, the BSDs, and the
// browser build's virtual file system).
//
// Divisions of this file:
//   1. Interrupts: what a signal that ends the run takes along.
//   2. The image: opening it, reading it, knowing it under another name.
//   3. Replacing a file: a hidden named new file, closed before it takes
//      the name; what a killed run left, told from a live run's.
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
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/language.h"
#include "platform/lost_output.h"
#include "platform/platform.h"
#include "platform/temp_name.h"

namespace platform {

// --- 1. Interrupts -------------------------------------------------------
//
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

namespace {

enum PendingStage : int { kNone, kCreating, kNamed };

struct Pending {
  std::atomic<int> stage;
  // The signal that came while the stage was kCreating; 0 for none.
  std::atomic<int> deferred;
  char temp_name[kTempNameSize];
};

Pending g_pending{{kNone}, {0}, {}};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads g_pending");

// The signals after which a run ends by a user's or the system's wish.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Removes the temporary name where one stands, then ends the process by
// the signal's default action, as it would have ended without the
// handler. In the handler the signal is held back until it returns.
void RemovePendingFileAndEnd(int signal_number) {
  const int stage = g_pending.stage.load();
  if (stage == kCreating) {
    g_pending.deferred.store(signal_number);
    return;
  }
  if (stage == kNamed) unlink(g_pending.temp_name);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigemptyset(&plain.sa_mask);
  sigaction(signal_number, &plain, nullptr);
  std::raise(signal_number);
}

void RemovePendingFileOn(int signal_number) {
  struct sigaction removing {};
  removing.sa_handler = RemovePendingFileAndEnd;
  sigemptyset(&removing.sa_mask);
  struct sigaction before;
  if (sigaction(signal_number, &removing, &before) != 0) return;
  // What the shell left ignored (nohup, a background job) stays ignored.
  if (before.sa_handler == SIG_IGN) sigaction(signal_number, &before, nullptr);
}

// Leaves kCreating for the stage the create's outcome gives, then acts on
// a signal that came meanwhile.
void EndCreating(PendingStage stage) {
  g_pending.stage.store(stage);
  const int deferred = g_pending.deferred.exchange(0);
  if (deferred != 0) RemovePendingFileAndEnd(deferred);
}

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

// The directory goes, with what was learnt of it.
void LetGoOfDirectory() {
  if (g_held_directory != nullptr) closedir(g_held_directory);
  g_held_directory = nullptr;
  ForgetNamesTaken();
}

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
  if (!ConvertsText(stream, encoding)) {
    return NoteWritten(stream, std::fwrite(text, 1, count, stream) == count);
  }
  return NoteWritten(stream, WriteShiftJisAsUtf8(stream, text, count));
}

bool FlushText(std::FILE* stream) { return NoteWritten(stream, std::fflush(stream) == 0); }

Language UserLanguage() {
  return LanguageOfSettings(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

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
  dropped->beside = full.substr(0, name_start);
  // A name Windows would not keep gets no folder, as there.
  const std::string folder_name =
      NameTroubleOf(dropped->name) == NameTrouble::kNone ? FolderNameFor(dropped->name) : "";
  dropped->folder = folder_name.empty() ? std::string() : dropped->beside + folder_name;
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
  LetGoOfDirectory();
  if (chdir(folder.c_str()) != 0 || stat(".", &info) != 0) return FolderEntry::kNotMade;
  *identity = IdentityIn(info, 0);
  return entry;
}

bool LeaveAndRemoveIfEmpty(const std::string& folder) {
  LetGoOfDirectory();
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
