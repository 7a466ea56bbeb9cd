// d88info's JSON document: one object naming every file shown, written
// file by file so that a long list of files never waits in memory.
#ifndef D88CUT_D88INFO_JSON_VIEW_H_
#define D88CUT_D88INFO_JSON_VIEW_H_

#include "d88info/json_writer.h"
#include "d88info/model.h"

// The version of the document's layout: raised only when a key changes
// its meaning or goes away. The revision is raised whenever keys are
// added; the manual says which keys each revision added.
constexpr int kInfoJsonVersion = 1;
constexpr int kInfoJsonRevision = 2;

struct InfoJsonOptions {
  // Every record of every track; without them, each track still has its
  // count of records and their text, and AppendTrackRecordsJson gives one
  // track's records when they are wanted.
  bool records = true;
};

// {"d88info_version":1,"schema_revision":2,"files":[
void BeginInfoJson(JsonWriter* writer);
// One element of "files".
void AppendFileJson(JsonWriter* writer, const FileInfo& file,
                    const InfoJsonOptions& options = InfoJsonOptions{});
// ],"vocabulary":{...}}: the words of each enumeration of the document.
void EndInfoJson(JsonWriter* writer);

// The records of one track, as "records" of a track lists them.
void AppendTrackRecordsJson(JsonWriter* writer, const TrackInfo& track);

#endif  // D88CUT_D88INFO_JSON_VIEW_H_
