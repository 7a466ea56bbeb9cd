// Writes the fuzzers' seed corpus, all built here: the sample set, each
// disk alone and the malformed images of the tests.
#include <cstdio>
#include <iterator>
#include <string>

#include "tests/builder/hostile_images.h"
#include "tests/builder/sample_set.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argc > 0 ? argv[0] : "d88seeds");
    return 1;
  }
  const std::string dir = argv[1];
  bool ok = WriteBytes(dir + "/sample_set.d88", BuildSampleSet());
  for (int disk = 1; disk <= 4; ++disk) {
    ok = WriteBytes(dir + "/disk" + std::to_string(disk) + ".d88", BuildImage(SampleDisk(disk))) &&
         ok;
  }
  // Disk 1 with only the tracks the tool reads, small enough to mutate.
  BuiltImage small = SampleDisk(1);
  for (auto it = small.tracks.begin(); it != small.tracks.end();) {
    const int t = it->first;
    it = (t == 0 || t == 1 || t == 2 || (t >= 9 && t <= 17)) ? std::next(it)
                                                             : small.tracks.erase(it);
  }
  ok = WriteBytes(dir + "/disk1_cut_tracks.d88", BuildImage(small)) && ok;
  BuiltImage id_only = SampleDisk(3);
  for (auto it = id_only.tracks.begin(); it != id_only.tracks.end();) {
    it = it->first == 0 ? std::next(it) : id_only.tracks.erase(it);
  }
  ok = WriteBytes(dir + "/disks_3_and_2_track_0.d88",
                  BuildD88({id_only,
                            [] {
                              BuiltImage two = SampleDisk(2);
                              two.tracks.erase(std::next(two.tracks.begin()), two.tracks.end());
                              return two;
                            }()})) &&
       ok;
  for (const NamedImage& image : HostileImages()) {
    ok = WriteBytes(dir + "/" + image.name + ".d88", image.bytes) && ok;
  }
  if (!ok) std::perror(argv[1]);
  return ok ? 0 : 1;
}
