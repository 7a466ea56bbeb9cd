// The few things the tools need of the operating system that POSIX and
// Windows do differently: opening an image by a path in any script,
// telling whether what was opened can be read as an image, reading at an
// offset, knowing whether a name is the opened file itself, and replacing
// a file only by a whole new one; writing text for a person to read where
// a stream is a console; and what a program started from Explorer needs.
// One implementation per system is built (posix.cpp or windows.cpp);
// nothing outside them asks which.
#ifndef D88CUT_PLATFORM_PLATFORM_H_
#define D88CUT_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Process set-up before the entry routine runs, then the routine itself.
// On Windows the arguments after the first are taken from the wide
// command line as UTF-8, so that a path in any script reaches
// OpenImageFile intact; the first stays as the system gave it, for the
// usage message. A write past a file-size limit fails like any other
// write instead of ending the process, and an interrupt that ends it
// (Ctrl-C; on POSIX also SIGTERM and SIGHUP) takes the file being written
// along, so that no stray file is left behind.
int RunMain(int argc, char** argv, int (*entry)(int, char**));

// What makes a file the same file under two names (device and inode on
// POSIX; on Windows the volume serial number and the 128-bit file ID of
// FILE_ID_INFO where the volume gives one, as ReFS, whose 64-bit file
// index is not unique, does; the file index elsewhere), and what
// recognises it where a file system numbers one file differently under
// each spelling of its name (FAT, exFAT or NTFS through FUSE, network
// file systems): its size and the time it was last written.
struct FileIdentity {
  bool known;
  std::uint64_t volume;
  std::uint64_t index;
  std::int64_t size;
  std::int64_t modified;
  // How many names the file has.
  std::uint32_t links;
  // The high half of a 128-bit file ID; 0 where the index is 64 bits.
  std::uint64_t index_high = 0;
};

// Opens path for binary reading when it names something an image can be
// read from: a regular file or a block device. A directory, a character
// device, a pipe, a terminal or a socket yields null, as a missing file
// does, with errno telling why. identity receives what the file is; its
// size is what a read from the end would find (a block device's too).
// On Windows a raw volume or disk (\\.\X:, \\.\PhysicalDriveN) yields
// null as well (ENODEV): it reads only in aligned blocks of its sector
// size, which the reader's reads are not.
std::FILE* OpenImageFile(const char* path, FileIdentity* identity);

// Reads up to count bytes at offset from the start of the opened file,
// without regard to the stream's own position or buffer; yields the
// bytes read, fewer at the end of the file, 0 on failure.
std::int32_t ReadFileAt(std::FILE* stream, std::int32_t offset,
                        std::uint8_t* dest, std::int32_t count);

// True when name, as it stands in the current directory, is the opened
// file of that identity: a link to it or the file itself, under any
// spelling the file system takes for it. A symbolic link under name is
// not followed: replacing it leaves its target alone.
bool NameIsFile(const char* name, std::FILE* opened, const FileIdentity& identity);

// Replaces whatever stands under name in the current directory by a new
// file of exactly these bytes, in one step: the name holds either what it
// held before or the whole new file, and nothing else is left beside it,
// however the run ends. The new file gets the mode a plain create gives.
// False when it could not be done; the name then keeps its old content.
// On Windows, where a virus scanner, the search indexer or a sync client
// holds a file just written for a moment, the move over the name is tried
// again for about a second before it counts as failed.
bool ReplaceByNewFile(const char* name, const std::uint8_t* bytes, std::int32_t count);

// Converts one Shift_JIS (code page 932) character, the width bytes (1 or
// 2) at bytes, into UTF-8 at out, which has room for kMaxUtf8Char bytes
// and gets no NUL. Yields the UTF-8 bytes written, or 0 when those bytes
// are no valid character. The same on every system: one table
// (shift_jis.cpp), not the system's converter, which some systems lack.
constexpr std::int32_t kMaxUtf8Char = 8;
std::int32_t DecodeShiftJisChar(const std::uint8_t* bytes, std::int32_t width,
                                char* out);

// True when byte starts a two-byte Shift_JIS character with some second
// byte; any other byte is a character alone or none.
bool IsShiftJisLead(std::uint8_t byte);

// What the bytes of a text are spelled in.
enum class Encoding {
  // Code page 932: d88cut's messages.
  kShiftJis,
  // UTF-8: d88info's output, and the arguments after the first as RunMain
  // hands them on (on POSIX as given, which a UTF-8 terminal shows).
  kUtf8,
  // The system's own narrow spelling, argv[0]'s: the ANSI code page on
  // Windows; on POSIX the bytes as given.
  kNative,
};

// Writes count bytes of text spelled in encoding to stream. Into a file or
// a pipe the bytes go exactly as fwrite writes them (on Windows' text
// streams every line end as CR LF). On a console they are written as the
// text they are, for the eye: on Windows decoded and written as UTF-16
// (WriteConsoleW), whatever the console's code page; on POSIX as UTF-8
// where the terminal's locale has UTF-8 as its character set (elsewhere
// unchanged). False when stream did not take all of it.
bool WriteText(std::FILE* stream, const char* text, std::size_t count, Encoding encoding);

// WriteText of format, its first "%s" (it holds no other directive)
// replaced by arg: the format's bytes in format_encoding, arg's in
// arg_encoding. Into a file or a pipe the bytes are those fprintf writes.
bool WriteFormatted(std::FILE* stream, const char* format, Encoding format_encoding,
                    const char* arg, Encoding arg_encoding);

// True when WriteText would change text of that encoding on its way to
// stream, which is then a console.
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

// Makes the folder that holds path's file the current directory: full_path
// receives path in full, which names the file from there as well, and
// folder that folder as a person reads it, both UTF-8. False (errno set)
// when path names no file in a folder that can be entered.
bool EnterFolderOf(const char* path, std::string* full_path, std::string* folder);

// True when anything at all (a file, a directory, a device, a link)
// stands under path: a word of the command line that is also a file's
// name stays the file's.
bool PathExists(const char* path);

// Appends to paths what a file argument stands for. On Windows, whose
// shells leave wildcards to the program, an argument whose last part holds
// * or ? stands for the files (not folders) of that folder matching it,
// case-insensitively, in name order, each spelled with the argument's own
// folder part; one that matches none stands for itself, as every other
// argument does. On POSIX the shell has expanded them: itself.
void AppendArgumentPaths(const char* argument, std::vector<std::string>* paths);

}  // namespace platform

#endif  // D88CUT_PLATFORM_PLATFORM_H_
