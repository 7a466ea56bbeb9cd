// d88info's plain-text renderings of a gathered file: the facts, one on
// each line in the order of the file, the track listing and the track map.
#ifndef D88CUT_D88INFO_TEXT_VIEW_H_
#define D88CUT_D88INFO_TEXT_VIEW_H_

#include <string>

#include "d88info/model.h"

struct TextOptions {
  // One line per present track with its records.
  bool tracks;
  // A picture of every image's tracks, with the cut runs marked.
  bool map;
  // Titles decoded from Shift_JIS to UTF-8 instead of escaped as ASCII.
  bool utf8;
};

void AppendFileText(const FileInfo& file, const TextOptions& options, std::string* out);

// The track map of one image, ending with its legend.
void AppendTrackMap(const ImageInfo& image, std::string* out);

#endif  // D88CUT_D88INFO_TEXT_VIEW_H_
