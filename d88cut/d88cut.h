// The tool's entry routine, which identifies every image of a D88 file and
// cuts disk 1, and the cut of one D88 file that it and each file dropped
// on the program on Windows go through.
#ifndef D88CUT_D88CUT_D88CUT_H_
#define D88CUT_D88CUT_D88CUT_H_

#include <cstdint>

#include "d88cut/cut_file.h"
#include "diskset/cut_list.h"

// The entry routine: argc and argv as main() receives them; yields the
// exit status.
int RunD88Cut(int argc, char** argv);

// True when arg asks for the help (-h, --help, /?) or the version
// (--version) and no file stands under that name: a file named so is
// read like any other.
bool AsksForHelpOrVersion(const char* arg);

// The usage message on standard error, the program named name; yields the
// exit status, 1.
int ShowUsage(const char* name);

// The help or the version, as arg asks (AsksForHelpOrVersion), the
// program named name; yields the exit status: 1 where standard output did
// not take it all.
int ShowHelpOrVersion(const char* name, const char* arg);

// What the cut of one D88 file came to: whether it opened the file,
// whether any image of it was disk 1, how many of disk 1's files it wrote
// (each name once, however often the file holds disk 1), how many it
// announced but could not write, whether a read of the file failed,
// whether the file changed while it was read, and whether standard output
// failed to take any of the messages; why it could not be opened (errno),
// and what became of each name of the cut list (kUnreadable for every
// name where no disk 1 was cut).
struct CutTally {
  bool opened;
  bool disk1;
  std::int32_t written;
  std::int32_t not_written;
  bool read_failed;
  bool changed;
  bool output_lost;
  int open_error = 0;
  NameCut names[kDisk1CutCount] = {};
};

// Cuts the D88 file at path with g_disk and g_buffer: identifies every
// image, cuts each disk 1 into the current directory and says so, as the
// entry routine's run does. The tally is this file's alone: nothing of an
// earlier cut in the process counts in it.
CutTally CutD88File(const char* path);

// The exit status of a cut that came to tally: 0 when the file was opened,
// every file announced was written, every read of it succeeded, it did not
// change meanwhile and standard output took every message; 1 otherwise.
int CutStatus(const CutTally& tally);

#endif  // D88CUT_D88CUT_D88CUT_H_
