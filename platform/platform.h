// The few things the tools need of the operating system that POSIX and
// Windows do differently: opening an image by a path in any script,
// telling whether what was opened can be read as an image, reading at an
// offset, knowing whether a name holds the opened file's bytes, replacing
// a file only by a whole new one and clearing away what a killed run left;
// writing text for a person to read where a stream is a console; and what
// a program started from Explorer needs.
// One implementation per system is built (posix.cpp or windows.cpp);
// nothing outside them asks which.
#ifndef D88CUT_PLATFORM_PLATFORM_H_
#define D88CUT_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/language.h"

namespace platform {

// Process set-up before the entry routine runs, then the routine itself.
// On Windows the arguments after the first are taken from the wide
// command line as UTF-8, so that a path in any script reaches
// OpenImageFile intact (an unpaired surrogate, which a name on NTFS may
// hold and no UTF-8 spells, as the three bytes UTF-8 would give its code
// point, which every function here reads back as that surrogate); the
// first stays as the system gave it. A write past a file-size limit fails
// like any other write instead of ending the process, and an interrupt
// that ends it (Ctrl-C; on POSIX also SIGTERM and SIGHUP) takes the file
// being written along, so that no stray file is left behind.
int RunMain(int argc, char** argv, int (*entry)(int, char**));

// What the system says of an opened file that any change of its bytes
// changes: its size and its modification and change times on POSIX (in
// nanoseconds); on Windows its size and last-write time (FILETIME units),
// change 0.
struct FileStamp {
  std::int64_t size;
  std::int64_t modified;
  std::int64_t changed;
};

// What makes a file the same file under two names (device and inode on
// POSIX; on Windows the volume serial number and the 128-bit file ID of
// FILE_ID_INFO where the volume gives one, as ReFS, whose 64-bit file
// index is not unique, does; the file index elsewhere), and its size.
struct FileIdentity {
  bool known;
  std::uint64_t volume;
  std::uint64_t index;
  std::int64_t size;
  // The high half of a 128-bit file ID; 0 where the index is 64 bits.
  std::uint64_t index_high = 0;
  // As the file stood when it was opened (OpenImageFile).
  FileStamp stamp = {};
};

// Opens path for binary reading when it names something an image can be
// read from: a regular file or a block device. A directory, a character
// device, a pipe, a terminal or a socket yields null, as a missing file
// does, with errno telling why. identity receives what the file is; its
// size is what a read from the end would find (a block device's too).
// On Windows a raw volume or disk (\\.\X:, \\.\PhysicalDriveN) yields
// null as well (ENODEV): it reads only in aligned blocks of its sector
// size, which the reader's reads are not; and a file that another program
// holds open without sharing it yields EBUSY, which ErrorWords tells from
// a file the user may not read.
std::FILE* OpenImageFile(const char* path, FileIdentity* identity);

// What a read at an offset gave: the bytes read, and why they are fewer
// than asked, where they are: error 0 where the file ends after them, the
// system's error number (errno's) where a read failed there (EIO from a
// failing disk, say), which is never the file's end.
struct FileRead {
  std::int32_t count;
  int error;
};

// Reads up to count bytes at offset from the start of the opened file,
// without regard to the stream's own position or buffer.
FileRead ReadFileAt(std::FILE* stream, std::int32_t offset, std::uint8_t* dest, std::int32_t count);

// True when the file open as stream no longer stands as identity's stamp
// says it stood when opened: its size, its modification time or its change
// time (on Windows its size or its last-write time) differ, as after any
// write to it. Asked of the system anew; false where it cannot answer.
bool FileChangedSince(std::FILE* stream, const FileIdentity& identity);

// True when name, as it stands in the current directory, holds the bytes
// of the opened file of that identity: the file itself or a link to it,
// under any spelling the file system takes for it, or any regular file of
// its size with the same bytes. The bytes decide wherever the numbers do
// not, so that no view of the file's folder (another mount of it, a FUSE
// or overlay file system over it, a file system that numbers one file
// differently under each spelling) and no copy of it is taken for another
// file. A symbolic link under name is not followed: replacing it leaves
// its target alone.
bool NameIsFile(const char* name, std::FILE* opened, const FileIdentity& identity);

// Asked by ReplaceByNewFile before it replaces a file standing under name;
// true keeps that file.
using KeepsName = bool (*)(const char* name);

// Replaces whatever stands under name in the current directory by a new
// file of exactly these bytes, in one step: the new file is written whole
// under a hidden temporary name beside name (temp_name.h), closed, and
// only then moved over name, so that the name holds either what it held
// before or the whole new file, and a failure reported by the close (as a
// network file system reports a failed write) leaves the old one. Nothing
// else is left beside it, however the run ends, but for an end nothing can
// catch (SIGKILL, TerminateProcess, a crash, a power cut), which can leave
// that one temporary file for RemoveLeftTemporaries. The new file gets the
// mode a plain create gives. keeps, where given, is asked before a file
// standing under name is replaced, and true keeps that file; where the
// system cannot tell whether one stands there without looking, it is asked
// every time. False when it could not be done or keeps kept the name; the
// name then keeps its old content, and errno says why: EEXIST where keeps
// kept it, EBUSY where another program holds the file under the name (on
// Windows), EPERM where a read-only file stands there (on Windows),
// EISDIR where a folder does, ENOSPC or EDQUOT where the disk is full,
// EACCES or EROFS where the folder may not be written to. On Windows, where a virus scanner, the
// search indexer or a sync client holds a file just written for a moment,
// the move over the name is tried again for about a second before it
// counts as failed.
//
// While a temporary file stands, it is held as this live run's: on POSIX
// by a shared lock on the directory (flock), taken before the first file
// is written there (waiting while another run clears it) and kept until
// the process ends, RemoveLeftTemporaries looks at the directory afresh,
// or EnterFolder or LeaveAndRemoveIfEmpty leaves it; on Windows by handles
// open on the file itself until it has been moved.
bool ReplaceByNewFile(const char* name, const std::uint8_t* bytes, std::int32_t count,
                      KeepsName keeps);

// Removes from the current directory the regular files named as
// temporary files of names (temp_name.h's pattern exactly) for which
// is_own_name holds: what a run of the tool ended by SIGKILL, a crash or a
// power cut left there. A file that a live run holds (ReplaceByNewFile) is
// never removed: on POSIX nothing is removed while any other run holds the
// directory, nor where the file system keeps no locks, so that no run can
// be told to be over; on Windows a file open in another process stays.
// Nor is one for which keeps holds (the input, or a file holding its
// bytes). Nothing else is touched; the directory is read once. On POSIX
// the current directory is held from then on, as for ReplaceByNewFile, and
// held alone while it is read.
void RemoveLeftTemporaries(bool (*is_own_name)(const char* name), KeepsName keeps);

// A write to a pipe or socket whose reader has gone then fails (EPIPE)
// like any other failed write, instead of ending the process by SIGPIPE.
// Programs the process would start inherit that; the tools start none.
// Nothing to do on Windows, where such a write only fails.
void SurviveClosedPipes();

// Converts one Shift_JIS (code page 932) character, the width bytes (1 or
// 2) at bytes, into UTF-8 at out, which has room for kMaxUtf8Char bytes
// and gets no NUL. Yields the UTF-8 bytes written, or 0 when those bytes
// are no valid character. The same on every system: one table
// (shift_jis.cpp), not the system's converter, which some systems lack.
constexpr std::int32_t kMaxUtf8Char = 8;
std::int32_t DecodeShiftJisChar(const std::uint8_t* bytes, std::int32_t width, char* out);

// True when byte starts a two-byte Shift_JIS character with some second
// byte; any other byte is a character alone or none.
bool IsShiftJisLead(std::uint8_t byte);

// What the bytes of a text are spelled in.
enum class Encoding {
  // Code page 932: d88cut's messages.
  kShiftJis,
  // UTF-8 text for a person: d88info's text and errors, and the
  // arguments after the first as RunMain hands them on (on POSIX as
  // given, which a UTF-8 terminal shows). On Windows it goes into a file
  // or a pipe in the console's output code page, as cmd's own commands
  // write (WriteText).
  kUtf8,
  // UTF-8 for a program to read: d88info's JSON, which goes out as UTF-8
  // everywhere (on a console shown as kUtf8 is).
  kUtf8Document,
  // The system's own narrow spelling, argv[0]'s: the ANSI code page on
  // Windows; on POSIX the bytes as given.
  kNative,
};

// Writes count bytes of text spelled in encoding to stream. Into a file or
// a pipe the bytes go exactly as fwrite writes them (on Windows' text
// streams every line end as CR LF), but for kUtf8 text on Windows, which
// goes in the code page of the console's output (GetConsoleOutputCP; the
// OEM code page where the process has no console), as cmd, more and
// PowerShell read a program's output: a character that code page lacks,
// and a byte of no UTF-8 character, as the \xNN of each of its bytes, as
// the tools escape what they cannot show; in code page 65001 unchanged. On a console they are
// written as the text they are, for the eye: on Windows decoded and written as UTF-16
// (WriteConsoleW), whatever the console's code page; on POSIX as UTF-8
// where the terminal's locale has UTF-8 as its character set (elsewhere
// unchanged). False when stream did not take all of it.
bool WriteText(std::FILE* stream, const char* text, std::size_t count, Encoding encoding);

// WriteText of format, its first "%s" (it holds no other directive)
// replaced by arg: the format's bytes in format_encoding, arg's in
// arg_encoding. Into a file or a pipe the bytes are those fprintf writes.
bool WriteFormatted(std::FILE* stream, const char* format, Encoding format_encoding,
                    const char* arg, Encoding arg_encoding);

// Flushes what stream holds; false (errno set) when it did not take it
// all. A pipe whose reader has gone gives EPIPE on either system (on
// Windows the runtime's own flush says EINVAL), as WriteText does.
bool FlushText(std::FILE* stream);

// Whether text written to stream, standard output or standard error, was
// lost since the process began or since ForgetLostOutput: a WriteText,
// WriteFormatted or FlushText of it that failed (on a console the stream's
// own error flag does not tell), or the error flag of the stream, once
// what it holds is flushed. Once lost, it stays lost until forgotten. Of
// any other stream, whether its flush or its error flag says so.
bool OutputLost(std::FILE* stream);

// errno as the first loss of stream's text left it; 0 where none was lost.
int LostOutputError(std::FILE* stream);

// Forgets what was lost of stream's text, its error flag too: what a run
// writes from now on counts alone.
void ForgetLostOutput(std::FILE* stream);

// The words for the error number error, as an error line gives them:
// strerror's, but for EBUSY from OpenImageFile on Windows, which says that
// the file is in use by another program. In English (error_words_*.cpp).
std::string ErrorWords(int error);
// The same in the language, where the system has its words in it: on
// POSIX strerror's in a locale of the user's messages (LC_ALL, LC_MESSAGES,
// LANG, as setlocale reads them) spelled in UTF-8, the C texts where that
// locale is not installed; on Windows FormatMessage's in the language, the
// English where it has none. UTF-8.
std::string ErrorWords(int error, Language language);

// Whether a backslash in a path only ever separates its parts, as on
// Windows, where no name holds one and every path comes from the wide
// command line or the system: a path is then shown with its backslashes
// as they are, one before an x too. On POSIX a name may hold a backslash,
// and one that an x follows is shown escaped, so that \x always starts an
// escape there.
bool BackslashOnlySeparates();

// A value of a text with named places: the name, without its braces, and
// the text that goes where "{name}" stands, spelled in encoding.
struct NamedValue {
  const char* name;
  const char* text;
  Encoding encoding;
};

// WriteText of format, each "{name}" in it replaced by the text of the
// value of that name (a name that no value has stays as it stands), the
// format's bytes in format_encoding: a row's words may put its values in
// any order. Shift_JIS is read a character at a time, so that no second
// byte is taken for a brace.
bool WriteNamed(std::FILE* stream, const char* format, Encoding format_encoding,
                std::initializer_list<NamedValue> values);

// format filled as WriteNamed fills it, as bytes: each value's text must
// be spelled as the format is.
std::string FillNamed(const char* format, Encoding format_encoding,
                      std::initializer_list<NamedValue> values);

// Text in Shift_JIS as UTF-8; a byte that starts no character stays as
// it is.
std::string Utf8OfShiftJis(const std::string& text);

// True when stream is a console and WriteText changes text of that
// encoding on its way there, for the eye.
bool ConvertsText(std::FILE* stream, Encoding encoding);

// True when stream is a console that shows any character of the text
// WriteText gives it: every Windows console, and a POSIX terminal whose
// locale's character set is UTF-8.
bool ShowsUnicode(std::FILE* stream);

// True when the program is alone on a console made for it, with its
// standard input and output on that console: started from Explorer (a
// double-click, files dropped on it) or by "start", whose window closes
// the moment the program ends. Started from cmd, PowerShell, a script or
// another program, or with a standard stream redirected, it is not; on
// POSIX never.
bool IsAloneOnConsole();

// Waits until a key is pressed on the console of standard input; keys
// pressed before are put aside. Returns at once where standard input is
// no console.
void WaitForKeyPress();

// Shows prompt (Shift_JIS) on standard output after a blank line, then
// waits for a key (WaitForKeyPress): how a program alone on a console
// made for it, whose window closes the moment it ends, keeps what it
// wrote in view until it has been read.
void WaitForKeyAfter(const char* prompt);

// A file dropped on the program, as it is cut into a folder of its own.
struct DroppedFile {
  // In full: Explorer, a shortcut, Win+R and "start" may give a path
  // relative to the directory the program was started in, which names
  // the file only until the first change of directory.
  std::string path;
  // Its last part, as Explorer shows it: on Windows as given, a dot or a
  // space at its end included, which the full path has lost.
  std::string name;
  // The folder that holds it, with the separator after it.
  std::string beside;
  // The folder named after it, beside it (FolderNameFor: "Game A.d88",
  // "Game A"); empty where its name gives no folder name of its own,
  // which the caller then names.
  std::string folder;
};

// The name of the folder a file named name is cut into: name without its
// extension (from its last dot, unless that is its first character:
// ".d88" has none) and without the dots and spaces at its end, which
// Windows drops from a name ("Game A .d88": "Game A"; "...d88": none,
// rather than the folder "..", which holds the file). Empty where nothing
// is left, and where that is the name itself ("game", ".d88"), which the
// file holds.
std::string FolderNameFor(const std::string& name);

// What keeps a dropped file's name from naming it and its folder on
// Windows, whose rules the drop keeps on every system.
enum class NameTrouble {
  kNone,
  // Its part before the first dot, spaces at its end aside, is a device
  // Windows keeps the name of (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to
  // LPT9, also with a superscript 1 to 3, CONIN$, CONOUT$), in any case:
  // "CON.d88" opens the console, "com1.d88" a serial port.
  kDeviceName,
  // It ends in a dot or a space, which Windows takes off any path it is
  // given, so that the path names another file.
  kEndsInDotOrSpace,
};

// The trouble with name, a file's last part; device, where given,
// receives the device's name as name spells it.
NameTrouble NameTroubleOf(const std::string& name, std::string* device = nullptr);

// Makes path (UTF-8, as given) a DroppedFile, all its parts UTF-8,
// without changing directory: its full path from the current directory,
// each "." and ".." in it taken out as Windows takes them, by the names
// alone. False (errno set) where no full path can be made of it or it
// ends in a separator. On Windows a name the full path would not keep
// (NameTroubleOf: a device's name, a dot or a space at its end) is kept as
// given, beside its folder's full path, for the caller to refuse by it.
bool PlaceDroppedFile(const char* path, DroppedFile* dropped);

// What became of a dropped file's folder.
enum class FolderEntry {
  kMade,         // nothing stood under its name: made, and entered
  kFound,        // a folder stood there already: entered
  kTakenByFile,  // something else stands under its name: not entered
  kNotMade,      // it could not be made or entered (errno set)
};

// Makes folder (a full path, UTF-8) the current directory, making it
// first where nothing stands under that name. identity receives what
// tells it apart from any other folder, under any spelling of its name,
// once it is entered.
FolderEntry EnterFolder(const std::string& folder, FileIdentity* identity);

// Leaves folder, the current directory, for the one that holds it, and
// removes it where it is empty: a dropped file that gave no file leaves
// no folder of its making behind. One that holds anything stays. True
// when it was removed.
bool LeaveAndRemoveIfEmpty(const std::string& folder);

// True when both identities are known and name one file (or folder) by
// its volume and index: a name looked at twice, under two spellings.
bool SameFile(const FileIdentity& a, const FileIdentity& b);

// True when anything at all (a file, a directory, a device, a link)
// stands under path: a word of the command line that is also a file's
// name stays the file's.
bool PathExists(const char* path);

// Appends to paths what a file argument stands for. On Windows, whose
// shells leave wildcards to the program, an argument whose last part holds
// * or ? stands for the files (not folders) of that folder matching it,
// case-insensitively, in name order, each spelled with the argument's own
// folder part; one that matches none stands for itself, as every other
// argument does, and yields false: no file can have such a name. On POSIX
// the shell has expanded them: itself, and true.
bool AppendArgumentPaths(const char* argument, std::vector<std::string>* paths);

}  // namespace platform

#endif  // D88CUT_PLATFORM_PLATFORM_H_
