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

// How the reads of a file go wrong, as the FUSE file system and the read
// shim (read_fault_shim.cpp) both make them.
struct ReadFaults {
  // EIO over these ranges: a read over one gives the bytes before it
  // first, as a short read, as a failing disk's does; or, where whole, a
  // read that meets one fails with none of its bytes, as some devices and
  // file systems do.
  std::vector<ByteRange> ranges;
  bool whole = false;
  // The ranges fail only from that read on (1 up).
  int from_read = 1;
  // The files' modification time moves once that many reads have been
  // made; -1 never.
  int changes_after = -1;

  bool any() const { return !ranges.empty() || changes_after >= 0; }
};

// "0-688,348848-349536": ranges as both take them.
std::string RangesText(const std::vector<ByteRange>& ranges);

// The read shim's NAME=VALUE settings for faults of the file at path.
std::vector<std::string> ShimSettings(const std::string& path, const ReadFaults& faults);

class FailingMount {
 public:
  FailingMount(const std::string& source, const ReadFaults& faults);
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
