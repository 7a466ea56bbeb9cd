// fuzz_info's checks of the text views, written here rather than taken
// from d88info, whose text they check: its bytes, and what it counts.
#ifndef D88CUT_FUZZ_INFO_TEXT_CHECKS_H_
#define D88CUT_FUZZ_INFO_TEXT_CHECKS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "d88info/model.h"
#include "fuzz/fuzz_scratch.h"

namespace info_fuzz {

// Ends the run with what failed, where holds is false.
void Check(bool holds, const char* what);

std::string AsText(const Bytes& bytes);

// A text view: no NUL and no control byte (C0 but the newline, DEL, C1),
// valid UTF-8, and only ASCII where titles are escaped.
void CheckTextBytes(const std::string& text, bool ascii);

// What the text says of its files: how many, the images each read and
// shows, the present tracks of each image and, for disk 1, its whole cuts;
// and with the listing, the shared records it counts and lists.
struct TextCounts {
  std::int64_t files = 0;
  std::vector<std::int64_t> images_read;
  std::vector<std::int64_t> images;
  std::vector<std::int64_t> present;
  std::vector<std::int64_t> whole_cuts;
  std::int64_t shared_said = 0;
  std::int64_t shared_listed = 0;
};

TextCounts CountText(const std::string& text);

void CheckSameCounts(const TextCounts& text, const TextCounts& json);

// Whether every text the model keeps has a value for each placeholder of
// its words, in both languages.
void CheckEverySaid(const FileInfo& file);

std::int64_t LinesOf(const std::string& text);

}  // namespace info_fuzz

#endif  // D88CUT_FUZZ_INFO_TEXT_CHECKS_H_
