// Writes the costliest disk 1 for the cut to the path given; with
// --info, the costliest files for d88info (shared_walks.h) into the
// directory given, one file each.
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/builder/hostile_images.h"
#include "tests/builder/shared_walks.h"

namespace {

// Builds every file in memory before the first is written. The directory must exist already, since
// fopen makes none. A failed write reports its path and stops, leaving the files already written
// in place.
bool WriteInfoFiles(const std::string& dir) {
  const struct {
    const char* name;
    Bytes bytes;
  } files[] = {
      {"costly.d88", BuildCostlyDisk1()},
      {"one_block_from_every_track.d88", BuildOneBlockFromEveryTrack(1)},
      {"one_block_from_every_image.d88", BuildOneBlockFromEveryTrack(64)},
      {"staggered_starts.d88", BuildStaggeredStarts(64)},
      {"many_starts_into_one_block.d88", BuildManyStartsIntoOneBlock()},
      {"costly_disk1_fronts.d88", BuildCostlyDisk1Fronts()},
      {"overlapping_images.d88", BuildOverlappingImages()},
      {"record_at_every_byte.d88", BuildRecordAtEveryByte()},
  };
  for (const auto& file : files) {
    const std::string path = dir + "/" + file.name;
    if (!WriteBytes(path, file.bytes)) {
      std::perror(path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Tested before the count below, which turns three arguments away; any other first word falls
  // through to the usage text.
  if (argc == 3 && std::strcmp(argv[1], "--info") == 0) return WriteInfoFiles(argv[2]) ? 0 : 1;
  if (argc != 2) {
    // argc may be 0, and argv[0] is then null, so a fixed name stands in.
    std::fprintf(stderr, "usage: %s OUTPUT.d88\n       %s --info DIRECTORY\n",
                 argc > 0 ? argv[0] : "d88costly", argc > 0 ? argv[0] : "d88costly");
    return 1;
  }
  if (!WriteBytes(argv[1], BuildCostlyDisk1())) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
