// Writes the D88 files the browser tests drop on the page into the
// directory given: the sample set, a damaged disk 1, an image that is
// none of the set's disks and the benchmark's costly disk 1.
#include <cstdio>
#include <string>

#include "builder/d88_builder.h"
#include "builder/hostile_images.h"
#include "builder/sample_set.h"

namespace {

// Disk 1 with cuts of each outcome: PROG unreadable (its first sector
// gone), MUS06 read in part (its last sector short), MUS29 unreadable (the
// first sector is missing) and MUS17 read in part (a sector gone inside
// its run).
Bytes DamagedDisk1() {
  BuiltImage image = SampleDisk(1);
  RemoveSector(&image, 1, 1);
  SectorRef(&image, 11, 1).data.resize(200);
  RemoveSector(&image, 16, 12);
  RemoveSector(&image, 14, 3);
  return BuildImage(image);
}

// The sample set's disk 1 whose identification byte names no disk of the
// set, and a second image without track 0.
Bytes UnrecognisedImages() {
  BuiltImage other_byte = SampleDisk(1);
  SectorRef(&other_byte, 0, 1).data[2] = 0x07;
  BuiltImage no_track_0 = SampleDisk(2);
  no_track_0.tracks.erase(0);
  return BuildD88({other_byte, no_track_0});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argc > 0 ? argv[0] : "d88webimages");
    return 1;
  }
  const std::string dir = std::string(argv[1]) + "/";
  const struct {
    const char* name;
    Bytes bytes;
  } files[] = {
      {"sample.d88", BuildSampleSet()},
      {"damaged.d88", DamagedDisk1()},
      {"unrecognised.d88", UnrecognisedImages()},
      {"costly.d88", BuildCostlyDisk1()},
      {"empty.d88", Bytes()},
  };
  for (const auto& file : files) {
    if (!WriteBytes(dir + file.name, file.bytes)) {
      std::perror((dir + file.name).c_str());
      return 1;
    }
  }
  return 0;
}
