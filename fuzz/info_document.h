// fuzz_info's reader of d88info's JSON documents, by a parser of its own
// (nlohmann::json, event by event), and what it reads of them.
#ifndef D88CUT_FUZZ_INFO_DOCUMENT_H_
#define D88CUT_FUZZ_INFO_DOCUMENT_H_

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/info_text_checks.h"

namespace info_fuzz {

using Json = nlohmann::json;

// A record as the document gives it: c, h, r, n, sector_count, data_size,
// data_in_file; and, among the shared records, its position first.
using RecordSeen = std::vector<std::int64_t>;

// What the checks read of a document: its revision, and of each file its
// images read, its error (and whether it is the file's last key), its
// shared records, and its images, each with its header, repeats, verdict,
// tracks and cuts; and whether every fact is a key and a text.
struct CutSeen {
  std::string name;
  std::string outcome;
  std::int64_t bytes_read = -1;
};

struct TrackSeen {
  std::string state;
  // -1 for null.
  std::int64_t first_record = -1;
  std::int64_t record_count = -1;
  bool records_shared = false;
  bool records_null = false;
  std::vector<RecordSeen> records;
};

struct ImageSeen {
  bool header_read = false;
  std::int64_t repeats = 0;
  // -1 for null.
  std::int64_t identification_byte = -1;
  std::int64_t disk = -1;
  std::int64_t present = 0;
  std::vector<TrackSeen> tracks;
  std::vector<CutSeen> cuts;
};

struct FileSeen {
  std::int64_t images_read = -1;
  bool error = false;
  std::string last_key;
  bool has_shared = false;
  std::vector<RecordSeen> shared;
  std::vector<ImageSeen> images;
};

struct DocumentSeen {
  std::int64_t version = -1;
  std::int64_t revision = -1;
  bool facts_hold = true;
  std::vector<FileSeen> files;
};

// The document read back whole, with its revision and its facts checked,
// and the error of each file its last key.
DocumentSeen ReadDocument(const std::string& text, const char* what);

// The counts of the text, as a document says them.
TextCounts CountJson(const DocumentSeen& doc);

// The document with every member whose key ends in "_ja" taken out.
Json WithoutJapanese(const Json& value);

// The document with its records, its records taken out: what is left is
// the document without them, as the module gives it. A track's records
// hold no array, nor do the shared records.
std::string WithoutTheRecords(const std::string& with);

}  // namespace info_fuzz

#endif  // D88CUT_FUZZ_INFO_DOCUMENT_H_
