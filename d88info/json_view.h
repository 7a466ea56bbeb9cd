// d88info's JSON document: one object naming every file shown, written
// file by file so that a long list of files never waits in memory.
#ifndef D88CUT_D88INFO_JSON_VIEW_H_
#define D88CUT_D88INFO_JSON_VIEW_H_

#include "d88info/json_writer.h"
#include "d88info/model.h"

// The version of the document's layout: raised only when a key changes
// its meaning or goes away.
constexpr int kInfoJsonVersion = 1;

// {"d88info_version":1,"files":[
void BeginInfoJson(JsonWriter* writer);
// One element of "files".
void AppendFileJson(JsonWriter* writer, const FileInfo& file);
// ]}
void EndInfoJson(JsonWriter* writer);

#endif  // D88CUT_D88INFO_JSON_VIEW_H_
