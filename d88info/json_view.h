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
constexpr int kInfoJsonVersion = 3;
constexpr int kInfoJsonRevision = 4;

struct InfoJsonOptions {
  // Every record, each once: with its track where that track's walk alone
  // meets it, and among the file's shared records otherwise (--tracks).
  // Without them, each track still has its count of records and their
  // text, and AppendTrackRecordsJson gives one track's records when they
  // are wanted.
  bool records = true;
  // Each text a person reads in Japanese too, beside its English under
  // the same key with "_ja" after it ("note_ja"), so that the browser page
  // can show either without reading the file again. d88info's own
  // document is English alone.
  bool japanese = false;
};

// {"d88info_version":3,"schema_revision":4,"files":[
void BeginInfoJson(JsonWriter* writer);
// One element of "files", its records read again from the file the
// gathering left open (records.h); it ends with the file's error, which
// such a read may set.
void AppendFileJson(JsonWriter* writer, const FileInfo& file,
                    const InfoJsonOptions& options = InfoJsonOptions{});
// ],"vocabulary":{...}}: the words of each enumeration of the document,
// in Japanese too where asked for.
void EndInfoJson(JsonWriter* writer, bool japanese = false);

// The whole document of one file, as the browser module gives it.
void AppendOneFileInfoJson(JsonWriter* writer, const FileInfo& file,
                           const InfoJsonOptions& options);

// The records first to first + count - 1 of the track track_index of the
// file's image at position (its place in "images"), as "records" of a
// track lists them, read again from the file the gathering left open, as
// the browser page asks for them (of a track whose records are shared
// too); [] where there is no such image, track or record, or where they
// cannot be read again. At most one walk's worth, 65,535 records.
void AppendTrackRecordsJson(JsonWriter* writer, const FileInfo& file, std::int64_t position,
                            std::int64_t track_index, std::int64_t first, std::int64_t count);

#endif  // D88CUT_D88INFO_JSON_VIEW_H_
