// d88info's JSON document, in the order it is written: members by type,
// then a record, a track, a cut, an image, a file, and at the end the
// vocabulary of the document's enumerations.
#include "d88info/json_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "d88info/explain.h"
#include "d88info/json_writer.h"
#include "d88info/model.h"
#include "d88info/numbers.h"
#include "d88info/record_text.h"
#include "d88info/records.h"
#include "d88info/said.h"
#include "d88info/text_view.h"
#include "d88info/titles.h"
#include "d88info/words.h"
#include "platform/path_text.h"

namespace {

// One member of an object each: the key, then its value.
void IntMember(JsonWriter* writer, const char* key, std::int64_t value) {
  // The value has to be the very next write: JsonKey leaves after_key set, and the token that
  // follows clears it and so goes without a comma. The other members here rely on the same
  // pairing.
  JsonKey(writer, key);
  JsonInt(writer, value);
}

void BoolMember(JsonWriter* writer, const char* key, bool value) {
  JsonKey(writer, key);
  JsonBool(writer, value);
}

void StringMember(JsonWriter* writer, const char* key, const std::string& value) {
  JsonKey(writer, key);
  JsonString(writer, value);
}

// null where the value is not known.
void IntOrNullMember(JsonWriter* writer, const char* key, bool known, std::int64_t value) {
  // The flag alone decides, so a caller may pass a placeholder such as -1 as value when known is
  // false; it is never written.
  JsonKey(writer, key);
  if (known) {
    JsonInt(writer, value);
  } else {
    JsonNull(writer);
  }
}

// null for an empty text: none was given.
void StringOrNullMember(JsonWriter* writer, const char* key, const std::string& value) {
  JsonKey(writer, key);
  if (value.empty()) {
    JsonNull(writer);
  } else {
    JsonString(writer, value);
  }
}

// The key of a text's Japanese beside its English: "note_ja".
std::string JapaneseKey(const char* key) { return std::string(key) + "_ja"; }

// A text a person reads, in English, and in Japanese after it where the
// options ask for it; with null, where it is null, nothing said is null.
void WordsMember(JsonWriter* writer, const char* key, const std::string& english,
                 const std::string& japanese, bool with_japanese, bool with_null) {
  const auto member = with_null ? StringOrNullMember : StringMember;
  member(writer, key, english);
  if (with_japanese) member(writer, JapaneseKey(key).c_str(), japanese);
}

void SaidMember(JsonWriter* writer, const char* key, const Said& said,
                const InfoJsonOptions& options, bool with_null) {
  WordsMember(writer, key, Render(said, Language::kEnglish),
              options.japanese ? Render(said, Language::kJapanese) : std::string(),
              options.japanese, with_null);
}

void WordedMember(JsonWriter* writer, const char* key, const Worded& words,
                  const InfoJsonOptions& options) {
  WordsMember(writer, key, words.english, words.japanese, options.japanese, false);
}

// Each fact as what it is and its words.
void FactsMember(JsonWriter* writer, const std::vector<Fact>& facts,
                 const InfoJsonOptions& options) {
  JsonKey(writer, "facts");
  JsonBeginArray(writer);
  for (const Fact& fact : facts) {
    JsonBeginObject(writer);
    StringMember(writer, "key", WordsOf(fact.kind).key);
    SaidMember(writer, "text", fact.said, options, false);
    JsonEndObject(writer);
  }
  JsonEndArray(writer);
}

// The text's lines, without their newlines.
void LinesMember(JsonWriter* writer, const std::string& key, const std::string& text) {
  JsonKey(writer, key.c_str());
  JsonBeginArray(writer);
  const auto end = text.end();
  for (auto at = text.begin(); at != end;) {
    const auto stop = std::find(at, end, '\n');
    JsonString(writer, std::string(at, stop));
    at = stop == end ? end : stop + 1;
  }
  JsonEndArray(writer);
}

// d88cut's Shift_JIS line as UTF-8, without its newline.
std::string MessageText(const char* message) {
  std::int32_t length = static_cast<std::int32_t>(std::strlen(message));
  // One newline at most is dropped, and the length test keeps an empty message from being read at
  // index -1. Left in, the newline would come out of ShiftJisAsUtf8 as the visible text \x0A.
  if (length > 0 && message[length - 1] == '\n') length -= 1;
  return ShiftJisAsUtf8(reinterpret_cast<const std::uint8_t*>(message), length);
}

void VerdictJson(JsonWriter* writer, const VerdictInfo& verdict, const InfoJsonOptions& options) {
  JsonBeginObject(writer);
  IntOrNullMember(writer, "disk", verdict.disk_of_set > 0, verdict.disk_of_set);
  IntOrNullMember(writer, "identification_byte", verdict.identification_byte >= 0,
                  verdict.identification_byte);
  StringMember(writer, "message", MessageText(verdict.message));
  SaidMember(writer, "reason", verdict.reason, options, true);
  WordedMember(writer, "meaning", *verdict.meaning, options);
  JsonEndObject(writer);
}

void RecordJson(JsonWriter* writer, const RecordInfo& record) {
  JsonBeginObject(writer);
  IntMember(writer, "c", record.c);
  IntMember(writer, "h", record.h);
  IntMember(writer, "r", record.r);
  IntMember(writer, "n", record.n);
  IntMember(writer, "sector_count", record.sector_count);
  IntMember(writer, "data_size", record.data_size);
  // Less than data_size only where the file ends inside the record's data: with 100 bytes left of
  // a 256-byte record this is 100.
  IntMember(writer, "data_in_file", record.data_in_file);
  JsonEndObject(writer);
}

void RecordsJson(JsonWriter* writer, const std::vector<RecordInfo>& records, std::size_t first,
                 std::size_t end) {
  JsonBeginArray(writer);
  for (std::size_t i = first; i < end && !JsonStopped(*writer); ++i) {
    RecordJson(writer, records[i]);
  }
  JsonEndArray(writer);
}

}  // namespace

void AppendTrackRecordsJson(JsonWriter* writer, const FileInfo& file, std::int64_t position,
                            std::int64_t track_index, std::int64_t first, std::int64_t count) {
  std::vector<RecordInfo> records;
  const bool image_there =
      position >= 0 && static_cast<std::uint64_t>(position) < file.images.size();
  if (image_there && first >= 0 && count > 0) {
    const ImageInfo& image = file.images[static_cast<std::size_t>(position)];
    const std::vector<TrackInfo>& tracks = image.tracks;
    if (track_index >= 0 && static_cast<std::uint64_t>(track_index) < tracks.size()) {
      const TrackInfo& track = tracks[static_cast<std::size_t>(track_index)];
      if (track.state != TrackState::kAbsent && first < track.walk->record_count) {
        ReadTrackRecords(file, image, track, &records);
      }
    }
  }
  const std::int64_t size = static_cast<std::int64_t>(records.size());
  const std::int64_t start = first >= 0 && first < size ? first : size;
  const std::int64_t end = count <= 0 ? start : count < size - start ? start + count : size;
  RecordsJson(writer, records, static_cast<std::size_t>(start), static_cast<std::size_t>(end));
}

namespace {

// records: the track's records, read again where the document lists them
// with it or its records' text wants them.
void TrackJson(JsonWriter* writer, const FileInfo& file, const ImageInfo& image,
               const TrackInfo& track, const InfoJsonOptions& options,
               std::vector<RecordInfo>* records) {
  const bool present = track.state != TrackState::kAbsent;
  const bool own = present && !track.walk->shared;
  records->clear();
  if ((options.records && own && track.walk->record_count > 0) || RecordsTextReadsRecords(track)) {
    ReadTrackRecords(file, image, track, records);
  }
  JsonBeginObject(writer);
  IntMember(writer, "index", track.index);
  IntMember(writer, "cylinder", CylinderOf(track.index));
  IntMember(writer, "head", HeadOf(track.index));
  IntMember(writer, "entry", track.entry);
  StringMember(writer, "state", WordsOf(track.state).key);
  JsonKey(writer, "absent_reason");
  if (present) {
    JsonNull(writer);
  } else {
    JsonString(writer, StopName(track.location.stop));
  }
  SaidMember(writer, "note", track.note, options, true);
  if (options.records) {
    JsonKey(writer, "records");
    if (present && track.walk->shared) {
      JsonNull(writer);
    } else {
      RecordsJson(writer, *records, 0, records->size());
    }
  }
  IntMember(writer, "record_count", track.walk->record_count);
  if (present) {
    WordsMember(writer, "records_text", RecordsText(track, *records, Language::kEnglish),
                options.japanese ? RecordsText(track, *records, Language::kJapanese) : "",
                options.japanese, false);
  } else {
    JsonKey(writer, "records_text");
    JsonNull(writer);
    if (options.japanese) {
      JsonKey(writer, "records_text_ja");
      JsonNull(writer);
    }
  }
  IntOrNullMember(writer, "first_record", present, track.walk->first_record);
  JsonKey(writer, "walk_stop");
  if (present) {
    JsonString(writer, StopName(track.walk->stop));
  } else {
    JsonNull(writer);
  }
  BoolMember(writer, "records_shared", present && track.walk->shared);
  JsonEndObject(writer);
}

// The file's shared records in the order of the file, each once and with
// its position: a track whose walk meets any of them has its records here.
void SharedRecordsJson(JsonWriter* writer, const FileInfo& file) {
  JsonKey(writer, "shared_records");
  JsonBeginArray(writer);
  SharedPositions positions = StartSharedPositions(file);
  std::int64_t position = 0;
  bool starts = false;
  while (!JsonStopped(*writer) && NextSharedPosition(&positions, &position, &starts)) {
    RecordInfo record{};
    if (!ReadSharedRecord(&positions, position, &record)) break;
    JsonBeginObject(writer);
    IntMember(writer, "position", position);
    IntMember(writer, "c", record.c);
    IntMember(writer, "h", record.h);
    IntMember(writer, "r", record.r);
    IntMember(writer, "n", record.n);
    IntMember(writer, "sector_count", record.sector_count);
    IntMember(writer, "data_size", record.data_size);
    IntMember(writer, "data_in_file", record.data_in_file);
    JsonEndObject(writer);
  }
  JsonEndArray(writer);
}

void CutJson(JsonWriter* writer, const CutInfo& cut, const InfoJsonOptions& options) {
  JsonBeginObject(writer);
  StringMember(writer, "name", cut.run.name);
  IntMember(writer, "track_index", cut.run.track_index);
  IntMember(writer, "c", cut.run.c);
  IntMember(writer, "h", cut.run.h);
  IntMember(writer, "r", cut.run.r);
  IntMember(writer, "n", cut.run.n);
  IntMember(writer, "length", cut.run.length);
  StringMember(writer, "outcome", WordsOf(cut.outcome).key);
  IntMember(writer, "bytes_read", cut.read.bytes_read);
  IntMember(writer, "sectors_read", cut.read.sectors_read);
  IntMember(writer, "sectors_wanted", cut.read.sectors_wanted);
  JsonKey(writer, "sectors");
  JsonBeginArray(writer);
  for (const RunPosition& sector : cut.sectors) {
    JsonBeginArray(writer);
    JsonInt(writer, sector.track_index);
    JsonInt(writer, sector.r);
    JsonEndArray(writer);
  }
  JsonEndArray(writer);
  SaidMember(writer, "reason", cut.reason, options, true);
  SaidMember(writer, "meaning", CutMeaning(cut.run), options, false);
  SaidMember(writer, "reason_text", cut.outcome == CutOutcome::kWhole ? Said{} : CutReasonText(cut),
             options, true);
  JsonEndObject(writer);
}

void ImageJson(JsonWriter* writer, const FileInfo& file, const ImageInfo& image,
               const InfoJsonOptions& options, std::vector<RecordInfo>* records) {
  JsonBeginObject(writer);
  IntMember(writer, "index", image.index);
  BoolMember(writer, "header_read", image.header_read);
  if (!image.header_read) {
    JsonEndObject(writer);
    return;
  }
  IntMember(writer, "offset", image.offset);
  IntMember(writer, "disk_size", image.disk_size);
  IntMember(writer, "disk_size_signed", image.disk_size_signed);
  IntMember(writer, "missing_bytes", image.missing_bytes);
  IntMember(writer, "media_type", image.media_type);
  IntMember(writer, "write_protect", image.write_protect);
  StringMember(writer, "title", ShiftJisAsUtf8(image.title, image.title_length));
  StringMember(writer, "title_hex", HexBytes(image.title, image.title_length));
  IntMember(writer, "repeats", image.repeats);
  FactsMember(writer, image.facts, options);
  JsonKey(writer, "verdict");
  VerdictJson(writer, image.verdict, options);
  JsonKey(writer, "tracks");
  JsonBeginArray(writer);
  for (const TrackInfo& track : image.tracks) {
    if (JsonStopped(*writer)) break;
    TrackJson(writer, file, image, track, options, records);
  }
  JsonEndArray(writer);
  JsonKey(writer, "cuts");
  JsonBeginArray(writer);
  for (const CutInfo& cut : image.cuts) CutJson(writer, cut, options);
  JsonEndArray(writer);
  for (const Language language : {Language::kEnglish, Language::kJapanese}) {
    if (language == Language::kJapanese && !options.japanese) break;
    std::string text;
    AppendImageText(image, TextOptions{false, false, true, language}, &text);
    LinesMember(writer, language == Language::kEnglish ? "text" : JapaneseKey("text"), text);
  }
  IntMember(writer, "map_cylinders", MapCylinders(image));
  JsonEndObject(writer);
}

}  // namespace

// Leaves two containers open, the document and "files", which EndInfoJson closes. In between, only
// AppendFileJson may write, once per file or not at all.
void BeginInfoJson(JsonWriter* writer) {
  JsonBeginObject(writer);
  JsonKey(writer, "d88info_version");
  JsonInt(writer, kInfoJsonVersion);
  JsonKey(writer, "schema_revision");
  JsonInt(writer, kInfoJsonRevision);
  JsonKey(writer, "files");
  JsonBeginArray(writer);
}

void AppendFileJson(JsonWriter* writer, const FileInfo& file, const InfoJsonOptions& options) {
  std::vector<RecordInfo> records;
  JsonBeginObject(writer);
  StringMember(writer, "path", platform::PathText(file.path, platform::ShownTo::kProgram));
  IntOrNullMember(writer, "size", file.opened, file.size);
  IntMember(writer, "images_read", file.images_read);
  FactsMember(writer, file.facts, options);
  JsonKey(writer, "images");
  JsonBeginArray(writer);
  for (const ImageInfo& image : file.images) {
    if (JsonStopped(*writer)) break;
    ImageJson(writer, file, image, options, &records);
  }
  JsonEndArray(writer);
  SaidMember(writer, "not_d88_reason", file.opened ? file.not_d88_reason : Said{}, options, true);
  if (options.records) SharedRecordsJson(writer, file);
  // Last, as a read of the records again may fail.
  SaidMember(writer, "error", FileErrorAfterShowing(file), options, true);
  JsonEndObject(writer);
}

namespace {

// The rows of one table of words: each row's key, and its mark and
// legend where it has them.
template <typename Row, std::int32_t Count>
void TableMember(JsonWriter* writer, const char* key, const Row (&table)[Count], bool japanese) {
  JsonKey(writer, key);
  JsonBeginArray(writer);
  for (const Row& row : table) {
    JsonBeginObject(writer);
    StringMember(writer, "key", row.key);
    StringMember(writer, "mark", std::string(1, row.mark));
    WordsMember(writer, "legend", LegendOf(row, Language::kEnglish),
                japanese ? LegendOf(row, Language::kJapanese) : "", japanese, false);
    JsonEndObject(writer);
  }
  JsonEndArray(writer);
}

}  // namespace

void EndInfoJson(JsonWriter* writer, bool japanese) {
  JsonEndArray(writer);
  JsonKey(writer, "vocabulary");
  JsonBeginObject(writer);
  TableMember(writer, "track_states", kTrackStateWords, japanese);
  TableMember(writer, "cut_outcomes", kCutOutcomeWords, japanese);
  JsonKey(writer, "fact_keys");
  JsonBeginArray(writer);
  for (const FactKindWords& row : kFactKindWords) JsonString(writer, row.key);
  JsonEndArray(writer);
  JsonEndObject(writer);
  JsonEndObject(writer);
}

void AppendOneFileInfoJson(JsonWriter* writer, const FileInfo& file,
                           const InfoJsonOptions& options) {
  BeginInfoJson(writer);
  AppendFileJson(writer, file, options);
  EndInfoJson(writer, options.japanese);
}
