// The tool's entry routine, which identifies every image of a D88 file and
// cuts disk 1.
#ifndef D88CUT_D88CUT_D88CUT_H_
#define D88CUT_D88CUT_D88CUT_H_

#include <cstdint>

// The entry routine: argc and argv as main() receives them; yields the
// exit status.
int RunD88Cut(int argc, char** argv);

// True when arg asks for the help (-h, --help, /?) or the version
// (--version) and no file stands under that name: a file named so is
// read like any other.
bool AsksForHelpOrVersion(const char* arg);

// What one run of RunD88Cut came to: whether it opened its file, whether
// any image of it was disk 1, how many of disk 1's files it wrote (each
// name once, however often the file holds disk 1), how many it announced
// but could not write, and whether a read of the file failed.
struct CutTally {
  bool opened;
  bool disk1;
  std::int32_t written;
  std::int32_t not_written;
  bool read_failed;
};

// The tally of the last run of RunD88Cut in this process.
CutTally LastCutTally();

#endif  // D88CUT_D88CUT_D88CUT_H_
