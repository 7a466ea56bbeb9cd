// Preloaded into the tool to stand for an interrupt (Ctrl-C) that comes
// while a file is being written: SIGINT is raised when the first whole
// temporary file is about to be moved over its name. Were the process to
// survive it, the move fails like any other.
#include <cerrno>
#include <csignal>

extern "C" int rename(const char*, const char*) {
  std::raise(SIGINT);
  errno = EIO;
  return -1;
}
