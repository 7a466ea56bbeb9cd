// The few things the tools need of the operating system that POSIX and
// Windows do differently: opening an image by a path in any script,
// telling whether what was opened can be read as an image, reading at an
// offset, knowing whether a name is the opened file itself, and replacing
// a file only by a whole new one. One implementation per system is built
// (posix.cpp or windows.cpp); nothing outside them asks which.
#ifndef D88CUT_PLATFORM_PLATFORM_H_
#define D88CUT_PLATFORM_PLATFORM_H_

#include <cstdint>
#include <cstdio>

namespace platform {

// Process set-up before the entry routine runs, then the routine itself.
// On Windows the arguments after the first are taken from the wide
// command line as UTF-8, so that a path in any script reaches
// OpenImageFile intact; the first stays as the system gave it, for the
// usage message. A write past a file-size limit fails like any other
// write instead of ending the process, and an interrupt that ends it
// (Ctrl-C; on POSIX also SIGTERM and SIGHUP) removes the temporary file
// being written, so that no stray file is left behind.
int RunMain(int argc, char** argv, int (*entry)(int, char**));

// Opens path for binary reading when it names something an image can be
// read from: a file (or a block device) on which a seek from the start
// works. A directory, a pipe, a terminal or a socket yields null, as a
// missing file does, with errno telling why.
std::FILE* OpenImageFile(const char* path);

// Reads up to count bytes at offset from the start of the opened file,
// without regard to the stream's own position or buffer; yields the
// bytes read, fewer at the end of the file, 0 on failure.
std::int32_t ReadFileAt(std::FILE* stream, std::int32_t offset,
                        std::uint8_t* dest, std::int32_t count);

// What makes a file the same file under two names: device and inode on
// POSIX, volume serial number and file index on Windows.
struct FileIdentity {
  bool known;
  std::uint64_t volume;
  std::uint64_t index;
};

FileIdentity IdentifyOpenFile(std::FILE* stream);

// True when name, as it stands in the current directory, is the file of
// that identity: a link to it or the file itself. A symbolic link under
// name is not followed: replacing it leaves its target alone.
bool NameIsFile(const char* name, const FileIdentity& identity);

// A whole new file being written beside the name it is to replace.
struct PendingFile {
  // The temporary file's name, beside the final one; empty when none.
  char temp_name[64];
  char final_name[32];
};

// Creates a new, empty temporary file beside name, with the mode a plain
// create would give, and yields a binary stream on it; null on failure,
// with nothing left behind.
std::FILE* CreatePendingFile(const char* name, PendingFile* pending);

// Moves the closed temporary file over its name in one step, so the name
// holds either what it held before or the whole new file. On failure the
// temporary file is removed and the name keeps its old content.
bool CommitPendingFile(PendingFile* pending);

// Removes the temporary file after a failed write.
void DiscardPendingFile(PendingFile* pending);

// Converts one Shift_JIS (code page 932) character, the width bytes (1 or
// 2) at bytes, into UTF-8 at out, which has room for kMaxUtf8Char bytes
// and gets no NUL. Yields the UTF-8 bytes written, or 0 when those bytes
// are no valid character.
constexpr std::int32_t kMaxUtf8Char = 8;
std::int32_t DecodeShiftJisChar(const std::uint8_t* bytes, std::int32_t width,
                                char* out);

// True when stream is a terminal that shows UTF-8 text.
bool IsUtf8Terminal(std::FILE* stream);

}  // namespace platform

#endif  // D88CUT_PLATFORM_PLATFORM_H_
