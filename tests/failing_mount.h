// A read-only FUSE view of a folder (tests/failing_fs.py) whose reads fail
// with EIO over chosen byte ranges, as a failing disk's do, and whose
// files' modification time can move after a number of reads: mounted for
// as long as this lives, and unmounted however the test ends. Where the
// machine cannot mount one (no /dev/fuse, fusermount3 or Debian's
// python3-fusepy; Windows), mount stays empty and why says so.
#ifndef D88CUT_TESTS_FAILING_MOUNT_H_
#define D88CUT_TESTS_FAILING_MOUNT_H_

#include <string>
#include <vector>

// Bytes start to end - 1 of a file.
struct ByteRange {
  long long start;
  long long end;
};

// "0-688,348848-349536": the ranges as the FUSE file system and the read
// shim (read_fault_shim.cpp) take them.
std::string RangesText(const std::vector<ByteRange>& ranges);

class FailingMount {
 public:
  // The ranges fail from the fail_from_read-th read on (1 up);
  // changes_after: the files' modification time moves once that many
  // reads have been served, -1 never.
  FailingMount(const std::string& source, const std::vector<ByteRange>& failing,
               int changes_after = -1, int fail_from_read = 1);
  ~FailingMount();
  FailingMount(const FailingMount&) = delete;
  FailingMount& operator=(const FailingMount&) = delete;

  // Where source's files are seen; empty where none could be mounted.
  std::string mount;
  std::string why;

 private:
  int child_ = -1;
};

#endif  // D88CUT_TESTS_FAILING_MOUNT_H_
