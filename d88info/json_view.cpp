#include "d88info/json_view.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "d88info/json_writer.h"
#include "d88info/model.h"
#include "d88info/words.h"

namespace {

// One member of an object each: the key, then its value.
void IntMember(JsonWriter* writer, const char* key, std::int64_t value) {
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

void Strings(JsonWriter* writer, const std::vector<std::string>& values) {
  JsonBeginArray(writer);
  for (const std::string& value : values) JsonString(writer, value);
  JsonEndArray(writer);
}

std::string HexBytes(const std::uint8_t* bytes, std::int32_t count) {
  std::string text;
  for (std::int32_t i = 0; i < count; ++i) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>(bytes[i]));
    text += pair;
  }
  return text;
}

// d88cut's Shift_JIS line as UTF-8, without its newline.
std::string MessageText(const char* message) {
  std::int32_t length = static_cast<std::int32_t>(std::strlen(message));
  if (length > 0 && message[length - 1] == '\n') length -= 1;
  return ShiftJisAsUtf8(reinterpret_cast<const std::uint8_t*>(message), length);
}

void VerdictJson(JsonWriter* writer, const VerdictInfo& verdict) {
  JsonBeginObject(writer);
  IntOrNullMember(writer, "disk", verdict.disk_of_set > 0, verdict.disk_of_set);
  IntOrNullMember(writer, "identification_byte", verdict.identification_byte >= 0,
                  verdict.identification_byte);
  StringMember(writer, "message", MessageText(verdict.message));
  StringOrNullMember(writer, "reason", verdict.reason);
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
  IntMember(writer, "data_in_file", record.data_in_file);
  JsonEndObject(writer);
}

void TrackJson(JsonWriter* writer, const TrackInfo& track) {
  JsonBeginObject(writer);
  IntMember(writer, "index", track.index);
  IntMember(writer, "cylinder", track.index / 2);
  IntMember(writer, "head", track.index % 2);
  IntMember(writer, "entry", track.entry);
  StringMember(writer, "state", WordsOf(track.state).key);
  JsonKey(writer, "absent_reason");
  if (track.state == TrackState::kAbsent) {
    JsonString(writer, WordsOf(track.absent_rule).key);
  } else {
    JsonNull(writer);
  }
  StringOrNullMember(writer, "note", track.note);
  JsonKey(writer, "records");
  JsonBeginArray(writer);
  for (const RecordInfo& record : track.walk->records) RecordJson(writer, record);
  JsonEndArray(writer);
  JsonEndObject(writer);
}

void CutJson(JsonWriter* writer, const CutInfo& cut) {
  JsonBeginObject(writer);
  StringMember(writer, "name", cut.run.name);
  IntMember(writer, "track_index", cut.run.track_index);
  IntMember(writer, "c", cut.run.c);
  IntMember(writer, "h", cut.run.h);
  IntMember(writer, "r", cut.run.r);
  IntMember(writer, "n", cut.run.n);
  IntMember(writer, "length", cut.run.length);
  StringMember(writer, "outcome", WordsOf(cut.outcome).key);
  IntMember(writer, "bytes_read", cut.bytes_read);
  IntMember(writer, "sectors_read", cut.sectors_read);
  IntMember(writer, "sectors_wanted", static_cast<std::int64_t>(cut.sectors.size()));
  JsonKey(writer, "sectors");
  JsonBeginArray(writer);
  for (const RunPosition& sector : cut.sectors) {
    JsonBeginArray(writer);
    JsonInt(writer, sector.track_index);
    JsonInt(writer, sector.r);
    JsonEndArray(writer);
  }
  JsonEndArray(writer);
  StringOrNullMember(writer, "reason", cut.reason);
  JsonEndObject(writer);
}

void ImageJson(JsonWriter* writer, const ImageInfo& image) {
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
  JsonKey(writer, "facts");
  Strings(writer, image.facts);
  JsonKey(writer, "verdict");
  VerdictJson(writer, image.verdict);
  JsonKey(writer, "tracks");
  JsonBeginArray(writer);
  for (const TrackInfo& track : image.tracks) TrackJson(writer, track);
  JsonEndArray(writer);
  JsonKey(writer, "cuts");
  JsonBeginArray(writer);
  for (const CutInfo& cut : image.cuts) CutJson(writer, cut);
  JsonEndArray(writer);
  JsonEndObject(writer);
}

}  // namespace

void BeginInfoJson(JsonWriter* writer) {
  JsonBeginObject(writer);
  JsonKey(writer, "d88info_version");
  JsonInt(writer, kInfoJsonVersion);
  JsonKey(writer, "files");
  JsonBeginArray(writer);
}

void AppendFileJson(JsonWriter* writer, const FileInfo& file) {
  JsonBeginObject(writer);
  StringMember(writer, "path", PathText(file.path));
  IntOrNullMember(writer, "size", file.opened, file.size);
  StringOrNullMember(writer, "error", file.error);
  IntMember(writer, "images_read", file.images_read);
  JsonKey(writer, "facts");
  Strings(writer, file.facts);
  JsonKey(writer, "images");
  JsonBeginArray(writer);
  for (const ImageInfo& image : file.images) ImageJson(writer, image);
  JsonEndArray(writer);
  JsonEndObject(writer);
}

void EndInfoJson(JsonWriter* writer) {
  JsonEndArray(writer);
  JsonEndObject(writer);
}
