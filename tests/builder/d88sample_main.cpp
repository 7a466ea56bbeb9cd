// Writes the synthetic four-disk sample set to the path given, with
// --damaged the damaged disk 1 that the README shows d88info on, or with
// --titled the sample set titled in Shift_JIS, whose titles every build
// must decode alike.
#include <cstdio>
#include <cstring>

#include "tests/builder/d88_builder.h"
#include "tests/builder/damaged_disk.h"
#include "tests/builder/sample_set.h"

int main(int argc, char** argv) {
  const bool damaged = argc == 3 && std::strcmp(argv[1], "--damaged") == 0;
  const bool titled = argc == 3 && std::strcmp(argv[1], "--titled") == 0;
  // An output path that looks like an option is a mistyped option, not a
  // file to make.
  const bool path_given = argc == 2 && argv[1][0] != '-';
  if (!path_given && !damaged && !titled) {
    std::fprintf(stderr, "usage: %s [--damaged | --titled] OUTPUT.d88\n",
                 argc > 0 ? argv[0] : "d88sample");
    return 1;
  }
  const char* path = argv[argc - 1];
  const Bytes bytes = damaged  ? BuildImage(DamagedDisk1())
                      : titled ? BuildShiftJisTitledSet()
                               : BuildSampleSet();
  if (!WriteBytes(path, bytes)) {
    std::perror(path);
    return 1;
  }
  return 0;
}
