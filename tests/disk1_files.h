// What the cut of disk 1 must leave behind, worked out from the sectors of
// a built image independently of the tool's own cut list.
#ifndef D88CUT_TESTS_DISK1_FILES_H_
#define D88CUT_TESTS_DISK1_FILES_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/builder/d88_builder.h"
#include "tests/expected_text.h"

using Files = std::map<std::string, Bytes>;

// The files of disk 1 in cut order with their lengths in bytes.
const std::vector<std::pair<std::string, int>>& CutLengths();
std::vector<std::string> AllNames();

// The data of sectors (track index, R) of a built image, end to end.
Bytes SectorsOf(const BuiltImage& image, const std::vector<std::pair<int, int>>& places);

// What each file of disk 1 must hold for a whole image: "PROG" from track
// index 1, R 1, and the music files one after another from track index 9,
// R 1, with R 16 of track indexes 9 and 14 left between them.
Files ExpectedFiles(const BuiltImage& image);

// The files the cut of the sample set's disk 1 leaves: extra added or
// put in place of the cut's own, the names in drop left out.
Files SampleFilesAnd(const Files& extra, const std::vector<std::string>& drop = {});
Files SampleFilesWithout(const std::string& name);

// What a directory may hold under PROG before a cut.
inline const Bytes kOldProg = Text("an older PROG that is longer than nothing at all");

// The disk-1 message followed by one announcement per name.
Bytes Disk1Block(const std::vector<std::string>& announced);

std::vector<std::string> Without(std::vector<std::string> names, const std::string& gone);

// Every entry of a directory; one that is no regular file reads as a
// marker text.
Files ReadDir(const std::string& dir);

#endif  // D88CUT_TESTS_DISK1_FILES_H_
