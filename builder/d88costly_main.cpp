// Writes the costliest disk 1 for the cut to the path given.
#include <cstdio>

#include "builder/hostile_images.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.d88\n", argc > 0 ? argv[0] : "d88costly");
    return 1;
  }
  if (!WriteBytes(argv[1], BuildCostlyDisk1())) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
