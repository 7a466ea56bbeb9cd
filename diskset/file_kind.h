// What a file is, told by how the reader finds it: a D88 file, or none,
// and then maybe an archive or a compressed file that holds one. A tool
// asks where no image of it is a disk of the set.
#ifndef D88CUT_DISKSET_FILE_KIND_H_
#define D88CUT_DISKSET_FILE_KIND_H_

#include <cstdint>

#include "disk/d88_reader.h"
#include "disk/other_formats.h"

enum class FileKind : std::uint8_t {
  // A track of one of its images holds a record the reader finds.
  kD88,
  // None does, and it starts as no archive does (or holds no image).
  kNotD88,
  // None does, and it starts as an archive or a compressed file does
  // (FileNature::other says which).
  kOther,
  // A read of it failed: what it is cannot be told.
  kNotKnown,
};

struct FileNature {
  FileKind kind;
  OtherFormat other;
};

// What the file open in disk is: a file of another kind read as D88
// names its tracks at random, and none of them lies where the reader
// finds a record. Walks the tracks of every image until one holds a
// record (selecting each image in turn, so that none stays selected as
// it was), reading no data; a D88 file may start with any bytes (its
// title), so its first bytes are asked only of a file that holds none.
FileNature NatureOfOpenFile(D88Reader* disk);

#endif  // D88CUT_DISKSET_FILE_KIND_H_
