// Runs a built program as a child process in a directory of the test's
// choosing and collects its exit status and both output streams.
#ifndef D88CUT_TESTS_RUNNER_PROCESS_H_
#define D88CUT_TESTS_RUNNER_PROCESS_H_

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/builder/d88_builder.h"

struct RunOptions {
  std::string cwd;
  // When 0 or more, RLIMIT_FSIZE of the child. SIGXFSZ keeps its default
  // action, as in a shell: whatever the tool does about it, it does itself.
  long file_size_limit = -1;
  // When 0 or more, RLIMIT_NOFILE of the child.
  long open_files_limit = -1;
  // When 0 or more, RLIMIT_AS of the child, in bytes.
  long memory_limit = -1;
  // Standard error joins standard output, as with 2>&1.
  bool merge_output = false;
  // Standard output goes to this path instead of being collected
  // (/dev/full, say); POSIX runs only.
  std::string stdout_path = {};
  // When 0 or more, standard output is a pipe whose reader takes that
  // many bytes (or what comes before the end) and then goes, as "| head
  // -c N" does; with 0 it is gone before the program starts, as "| true"
  // is. POSIX runs only.
  long stdout_reader_takes = -1;
  // NAME=VALUE settings added to the child's environment. On POSIX the
  // child gets none of the test's own language settings (LC_ALL,
  // LC_MESSAGES, LANG, LANGUAGE) but those given here.
  std::vector<std::string> environment = {};
};

struct RunResult {
  // The exit status, or 128 plus the signal that ended the child.
  int status = -1;
  Bytes out;
  Bytes err;
};

// args excludes the program name; argv[0] is the program path.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options);

// A fresh empty directory under the system's temporary directory.
std::string MakeTempDir();
void RemoveTree(const std::string& path);
// The names in a directory, sorted, without "." and "..".
std::vector<std::string> ListDir(const std::string& path);

Bytes ToBytes(const std::string& text);

// Links and a FIFO for scenarios that need them; false where the system
// has no such thing or it could not be made.
bool MakeHardLink(const std::string& target, const std::string& link_path);
bool MakeSymlink(const std::string& target, const std::string& link_path);
bool MakeFifo(const std::string& path);

// A directory for a test's input image and an empty one for the program
// to work in, both removed however the test ends.
struct ScratchDirs {
  ScratchDirs();
  ~ScratchDirs();
  ScratchDirs(const ScratchDirs&) = delete;
  ScratchDirs& operator=(const ScratchDirs&) = delete;

  // Writes the image into inputs; yields its path, or "" if it failed.
  std::string PutImage(const Bytes& image, const std::string& name = "image.d88") const;

  std::string inputs;
  std::string work;
};

// The current directory set to path (UTF-8) for as long as this lives, and
// put back: for what a test calls in its own process.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path) : before_(std::filesystem::current_path()) {
    std::error_code error;
    std::filesystem::current_path(std::filesystem::u8path(path), error);
    entered_ = !error;
  }
  ~InDirectory() {
    std::error_code error;
    std::filesystem::current_path(before_, error);
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;
  bool entered() const { return entered_; }

 private:
  std::filesystem::path before_;
  bool entered_ = false;
};

// What differs between the systems the tests run on, for the tests that
// are not about one of them.
//
// True when path names a regular file, or a directory, itself (a link
// under it is not followed).
bool IsRegularFile(const std::string& path);
bool IsDirectory(const std::string& path);
// A new empty directory; false when it could not be made.
bool MakeDirectory(const std::string& path);
// The bytes a program writes to a console stream for text with "\n" line
// ends: the same on POSIX; on Windows, whose streams are in text mode,
// every line ends in CR LF.
Bytes ConsoleText(const Bytes& text);
// UTF-8 text for a person as a program writes it into a file or a pipe:
// the same on POSIX; on Windows in the code page of the console's output
// (the OEM code page where there is no console), each character that code
// page lacks as the \xNN of its UTF-8 bytes.
std::string TextForAPerson(const std::string& utf8);
// True on a POSIX system; a test of a POSIX matter (modes, links, FIFOs,
// resource limits, preloading) is left out elsewhere.
bool RunsOnPosix();
// True when the programs of this build run through an emulator (qemu-user,
// for a build made for another processor): an address-space limit would
// bound the emulator's reservation of the program's memory, not the
// program.
bool RunsUnderEmulator();
// The words that start program with args on POSIX, argv[0] first: through
// the emulator for a program of this build where one is needed, which then
// takes the NAME=VALUE settings meant for the program out of settings;
// otherwise program and args, settings left for the child's environment.
std::vector<std::string> ProgramCommand(const std::string& program,
                                        const std::vector<std::string>& args,
                                        std::vector<std::string>* settings);

#endif  // D88CUT_TESTS_RUNNER_PROCESS_H_
