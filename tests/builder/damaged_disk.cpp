/*
 * Edits sample disk 1 before building, so computed counts and data sizes follow the damage.
 */
#include "tests/builder/damaged_disk.h"

#include "tests/builder/sample_set.h"

BuiltImage DamagedDisk1() {
  BuiltImage image = SampleDisk(1);
  RemoveSector(&image, 1, 1);
  SectorRef(&image, 10, 7).n = 2;
  SectorRef(&image, 11, 1).data.resize(200);
  return image;
}
