// d88info's JSON document: one object naming every file shown, written
// file by file so that a long list of files never waits in memory.
#ifndef D88CUT_D88INFO_JSON_VIEW_H_
#define D88CUT_D88INFO_JSON_VIEW_H_

#include <cstdint>

#include "d88info/json_writer.h"
#include "d88info/model.h"

// The version of the document's layout: raised only when a key changes
// its meaning or goes away. The revision is raised whenever keys are
// added; the manual says which keys each revision added.
constexpr int kInfoJsonVersion = 2;
constexpr int kInfoJsonRevision = 3;

struct InfoJsonOptions {
  // Every record of every track; without them, each track still has its
  // count of records and their text, and AppendTrackRecordsJson gives one
  // track's records when they are wanted.
  bool records = true;
};

// {"d88info_version":2,"schema_revision":3,"files":[
void BeginInfoJson(JsonWriter* writer);
// One element of "files".
void AppendFileJson(JsonWriter* writer, const FileInfo& file,
                    const InfoJsonOptions& options = InfoJsonOptions{});
// ],"vocabulary":{...}}: the words of each enumeration of the document.
void EndInfoJson(JsonWriter* writer);

// The whole document of one file, as the browser module gives it.
void AppendOneFileInfoJson(JsonWriter* writer, const FileInfo& file,
                           const InfoJsonOptions& options);

// The records of one track, as "records" of a track lists them.
void AppendTrackRecordsJson(JsonWriter* writer, const TrackInfo& track);
// Its records first to first + count - 1 of the track track_index of the
// file's image at position (its place in "images"), as the browser page
// asks for them; [] where there is no such image, track or record.
void AppendTrackRecordsJson(JsonWriter* writer, const FileInfo& file, std::int64_t position,
                            std::int64_t track_index, std::int64_t first, std::int64_t count);

#endif  // D88CUT_D88INFO_JSON_VIEW_H_
