// Writes the synthetic four-disk sample set to the path given.
#include <cstdio>

#include "tests/sample_set.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.d88\n", argc > 0 ? argv[0] : "d88sample");
    return 1;
  }
  if (!WriteBytes(argv[1], BuildSampleSet())) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
