// Preloaded into the tool to stand for a file system that keeps no Unix
// modes (FAT, exFAT, many FUSE mounts): every change of a mode fails, as
// it does there. The cut must not depend on one.
#include <cerrno>

extern "C" {

int chmod(const char*, unsigned int) {
  errno = EPERM;
  return -1;
}

int fchmod(int, unsigned int) {
  errno = EPERM;
  return -1;
}

int fchmodat(int, const char*, unsigned int, int) {
  errno = EPERM;
  return -1;
}

}  // extern "C"
