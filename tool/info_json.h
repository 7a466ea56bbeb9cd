// d88info's JSON document: one object naming every file shown, written
// file by file so that a long list of files never waits in memory.
#ifndef D88CUT_TOOL_INFO_JSON_H_
#define D88CUT_TOOL_INFO_JSON_H_

#include "tool/info_model.h"
#include "tool/json_writer.h"

// The version of the document's layout: raised only when a key changes
// its meaning or goes away.
constexpr int kInfoJsonVersion = 1;

// {"d88info_version":1,"files":[
void BeginInfoJson(JsonWriter* writer);
// One element of "files".
void AppendFileJson(JsonWriter* writer, const FileInfo& file);
// ]}
void EndInfoJson(JsonWriter* writer);

#endif  // D88CUT_TOOL_INFO_JSON_H_
