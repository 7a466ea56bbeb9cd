// The floor program for the benchmark: reads the whole D88 file into
// memory with one read and runs the floor's walk over it (bench/floor_walk.h),
// with the tool's command line, messages, files and exit status.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/floor_walk.h"
#include "diskset/messages.h"

// d88floor [--sync] FILE: --sync forces every file written to the disk.
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--sync") {
    SyncEveryFile(true);
    argv[1] = argv[2];
    argc = 2;
  }
  if (argc != 2) {
    std::fprintf(stderr, kUsageMessage, argc > 0 ? argv[0] : "d88floor");
    return 1;
  }
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0) {
    std::fputs(kOpenFailedMessage, stderr);
    return 1;
  }
  std::vector<std::uint8_t> file(static_cast<std::size_t>(info.st_size));
  const ssize_t got = read(fd, file.data(), file.size());
  close(fd);
  file.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return RunFloorWalk(file.data(), static_cast<std::int64_t>(file.size()));
}
