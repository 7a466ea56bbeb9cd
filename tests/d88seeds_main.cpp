// Writes the fuzzers' seed corpus, all built here: the sample set, each
// disk alone and the malformed images of the tests.
#include <cstdio>
#include <string>

#include "tests/hostile_images.h"
#include "tests/sample_set.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argc > 0 ? argv[0] : "d88seeds");
    return 1;
  }
  const std::string dir = argv[1];
  bool ok = WriteBytes(dir + "/sample_set.d88", BuildSampleSet());
  for (int disk = 1; disk <= 4; ++disk) {
    ok = WriteBytes(dir + "/disk" + std::to_string(disk) + ".d88", BuildImage(SampleDisk(disk))) && ok;
  }
  for (const NamedImage& image : HostileImages()) {
    ok = WriteBytes(dir + "/" + image.name + ".d88", image.bytes) && ok;
  }
  if (!ok) std::perror(argv[1]);
  return ok ? 0 : 1;
}
