// Files whose tracks' walks meet the same records, many times over: the
// costliest files for d88info, which the tests and the benchmark share
// (d88costly --info writes them). Each is a D88 file of up to 64 images; where images
// share one block of records, they are "fronts" at 0, 688, ... whose
// disk_size reaches a header past the block (a "bounce") that steps back
// with a negative disk_size to the next front, so that every front's
// entries name the block and the scan counts 64 headers.
#ifndef D88CUT_TESTS_BUILDER_SHARED_WALKS_H_
#define D88CUT_TESTS_BUILDER_SHARED_WALKS_H_

#include <cstdint>
#include <functional>

#include "tests/builder/d88_builder.h"

// What track t of front k names: an offset in the block, or -1 for an
// entry of 0.
using EntryOf = std::function<std::int64_t(std::uint32_t front, std::uint32_t track)>;

// fronts images (1 to 32) before block and as many bounces after it; one
// front is the file's one image, its disk_size the whole file.
Bytes FrontsOverBlock(std::uint32_t fronts, const Bytes& block, const EntryOf& entry_of);

// count records of no data, each N 1 and saying 65,535 sectors; with
// distinct, each its own C and R (counting on), otherwise each 0/0/0/1.
Bytes BlockOfRecords(std::uint32_t count, bool distinct);

// Every track of one image (images 1) or of 32 fronts (images 64) names
// one block of 65,535 distinct records: 1 MiB.
Bytes BuildOneBlockFromEveryTrack(std::uint32_t images);

// 32 fronts whose 164 tracks each start at another record of one block
// of 131,070 records of no data (0/0/0/1 each): 5,248 walks of 65,535
// records, more than d88info takes of a file. 2 MiB.
Bytes BuildManyStartsIntoOneBlock();

// One image whose tracks 0 to tracks - 1 start at records 0, 1, ... of
// one block of 65,535 distinct records: walks each a part of the one
// before, all of the block listed once. 1 MiB.
Bytes BuildStaggeredStarts(std::uint32_t tracks);

// 32 fronts, each the costly disk 1 (hostile_images.h) naming its one
// block: d88cut's reads of every cut, 32 times. 1.1 MB.
Bytes BuildCostlyDisk1Fronts();

// 64 images, each 4 bytes past the one before (disk_size 4), their headers
// overlapping: every entry is 4, so 10,496 tracks in 940 bytes, each of
// a walk of a few records shared with others.
Bytes BuildOverlappingImages();

// 32 fronts whose 5,248 tracks start at consecutive bytes of one block
// of bytes 0x01, where a record stands at every byte (C H R N 1, 257
// sectors, 257 data bytes): walks of 257 records, one at every byte of the
// block, each shared.
Bytes BuildRecordAtEveryByte();

#endif  // D88CUT_TESTS_BUILDER_SHARED_WALKS_H_
