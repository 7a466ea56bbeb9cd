// d88info's plain-text renderings of a gathered file: the facts, one on
// each line in the order of the file, the track listing and the track map.
// The text of a file is written as it is made (output.h), its records read
// again from the file the gathering left open (records.h).
#ifndef D88CUT_D88INFO_TEXT_VIEW_H_
#define D88CUT_D88INFO_TEXT_VIEW_H_

#include <cstdint>
#include <string>

#include "d88info/model.h"
#include "d88info/output.h"
#include "d88info/said.h"

struct TextOptions {
  // One line per present track with its records.
  bool tracks;
  // A picture of every image's tracks, with the cut runs marked.
  bool map;
  // Titles decoded from Shift_JIS to UTF-8 instead of escaped as ASCII.
  bool utf8;
  // The language of every word of it.
  Language language = Language::kEnglish;
};

// The text of the file, stopped where a write fails.
void WriteFileText(const FileInfo& file, const TextOptions& options, TextOut* out);

// The track map of one image, ending with its legend.
void AppendTrackMap(const ImageInfo& image, Language language, std::string* out);

// The lines of one image, as the text shows it with these options but the
// listing of its tracks (which reads the file): the summary, the verdict,
// the cuts and the map.
void AppendImageText(const ImageInfo& image, const TextOptions& options, std::string* out);

// The cylinders the map of the image shows: 40 at least, and every one
// with a track whose entry is not 0.
std::int32_t MapCylinders(const ImageInfo& image);

#endif  // D88CUT_D88INFO_TEXT_VIEW_H_
