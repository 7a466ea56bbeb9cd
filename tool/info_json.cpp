/*
 * Turns the gathered file information into nested JSON objects. BeginInfoJson opens the document,
 * AppendFileJson adds one element per file and EndInfoJson closes it, in that order and on the
 * same writer. Within a file, ImageJson passes its parts on to VerdictJson, TrackJson and CutJson,
 * which each open and close an object of their own. The writer keeps track of commas and nesting,
 * so the code here has to follow each key with one value and balance its brackets.
 */
#include "tool/info_json.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tool/info_model.h"
#include "tool/json_writer.h"

namespace {

// Empty stands for no value in these fields, so the key stays in place with null instead of "".
void StringOrNull(JsonWriter* writer, const std::string& value) {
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

// Two lowercase digits per byte with no separator: 0x83, 0x66 gives "8366". A count of zero gives
// an empty string.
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
  // The length is tested first so that an empty message does not read message[-1]. Just one
  // trailing newline is dropped.
  if (length > 0 && message[length - 1] == '\n') length -= 1;
  return ShiftJisAsUtf8(reinterpret_cast<const std::uint8_t*>(message), length);
}

void VerdictJson(JsonWriter* writer, const VerdictInfo& verdict) {
  JsonBeginObject(writer);
  JsonKey(writer, "disk");
  if (verdict.disk > 0) {
    JsonInt(writer, verdict.disk);
  } else {
    JsonNull(writer);
  }
  JsonKey(writer, "identification_byte");
  // 0 is a possible byte value and is written as a number; only a negative one becomes null,
  // unlike disk above, where 0 is null too.
  if (verdict.identification_byte >= 0) {
    JsonInt(writer, verdict.identification_byte);
  } else {
    JsonNull(writer);
  }
  JsonKey(writer, "message");
  JsonString(writer, MessageText(verdict.message));
  JsonKey(writer, "reason");
  StringOrNull(writer, verdict.reason);
  JsonEndObject(writer);
}

void RecordJson(JsonWriter* writer, const RecordInfo& record) {
  JsonBeginObject(writer);
  JsonKey(writer, "c");
  JsonInt(writer, record.c);
  JsonKey(writer, "h");
  JsonInt(writer, record.h);
  JsonKey(writer, "r");
  JsonInt(writer, record.r);
  JsonKey(writer, "n");
  JsonInt(writer, record.n);
  JsonKey(writer, "sector_count");
  JsonInt(writer, record.sector_count);
  JsonKey(writer, "data_size");
  JsonInt(writer, record.data_size);
  JsonKey(writer, "data_in_file");
  JsonInt(writer, record.data_in_file);
  JsonEndObject(writer);
}

void TrackJson(JsonWriter* writer, const TrackInfo& track) {
  JsonBeginObject(writer);
  JsonKey(writer, "index");
  JsonInt(writer, track.index);
  JsonKey(writer, "cylinder");
  // Two indexes share a cylinder, the even one being head 0: index 33 gives cylinder 16, head 1.
  JsonInt(writer, track.index / 2);
  JsonKey(writer, "head");
  JsonInt(writer, track.index % 2);
  JsonKey(writer, "entry");
  JsonInt(writer, track.entry);
  JsonKey(writer, "state");
  JsonString(writer, TrackStateName(track.state));
  JsonKey(writer, "absent_reason");
  // absent_rule is read for an absent track only; in other states its value has no meaning here
  // and null is written.
  if (track.state == TrackState::kAbsent) {
    JsonString(writer, AbsentRuleName(track.absent_rule));
  } else {
    JsonNull(writer);
  }
  JsonKey(writer, "note");
  StringOrNull(writer, track.note);
  JsonKey(writer, "records");
  JsonBeginArray(writer);
  // walk is dereferenced whatever the state, so it must point to a walk even for an absent track;
  // a walk without records gives [].
  for (const RecordInfo& record : track.walk->records) RecordJson(writer, record);
  JsonEndArray(writer);
  JsonEndObject(writer);
}

void CutJson(JsonWriter* writer, const CutInfo& cut) {
  JsonBeginObject(writer);
  JsonKey(writer, "name");
  JsonString(writer, cut.run.name);
  JsonKey(writer, "track_index");
  JsonInt(writer, cut.run.track_index);
  JsonKey(writer, "c");
  JsonInt(writer, cut.run.c);
  JsonKey(writer, "h");
  JsonInt(writer, cut.run.h);
  JsonKey(writer, "r");
  JsonInt(writer, cut.run.r);
  JsonKey(writer, "n");
  JsonInt(writer, cut.run.n);
  JsonKey(writer, "length");
  JsonInt(writer, cut.run.length);
  JsonKey(writer, "outcome");
  JsonString(writer, CutOutcomeName(cut.outcome));
  JsonKey(writer, "bytes_read");
  JsonInt(writer, cut.bytes_read);
  JsonKey(writer, "sectors_read");
  JsonInt(writer, cut.sectors_read);
  JsonKey(writer, "sectors_wanted");
  JsonInt(writer, cut.sectors_wanted);
  JsonKey(writer, "sectors");
  JsonBeginArray(writer);
  // The two lists run in parallel and sector_tracks sets the count, so sector_rs must be at least
  // as long. Tracks {3, 4} with rs {16, 1} give [[3,16],[4,1]].
  for (std::size_t i = 0; i < cut.sector_tracks.size(); ++i) {
    JsonBeginArray(writer);
    JsonInt(writer, cut.sector_tracks[i]);
    JsonInt(writer, cut.sector_rs[i]);
    JsonEndArray(writer);
  }
  JsonEndArray(writer);
  JsonKey(writer, "reason");
  StringOrNull(writer, cut.reason);
  JsonEndObject(writer);
}

void ImageJson(JsonWriter* writer, const ImageInfo& image) {
  JsonBeginObject(writer);
  JsonKey(writer, "index");
  JsonInt(writer, image.index);
  JsonKey(writer, "header_read");
  JsonBool(writer, image.header_read);
  // An image whose header was not read has just index and header_read, so a consumer must test
  // header_read before using other keys. The object is closed before returning to keep the
  // brackets balanced.
  if (!image.header_read) {
    JsonEndObject(writer);
    return;
  }
  JsonKey(writer, "offset");
  JsonInt(writer, image.offset);
  JsonKey(writer, "disk_size");
  JsonInt(writer, image.disk_size);
  JsonKey(writer, "disk_size_signed");
  JsonInt(writer, image.disk_size_signed);
  JsonKey(writer, "missing_bytes");
  JsonInt(writer, image.missing_bytes);
  JsonKey(writer, "media_type");
  JsonInt(writer, image.media_type);
  JsonKey(writer, "write_protect");
  JsonInt(writer, image.write_protect);
  JsonKey(writer, "title");
  JsonString(writer, ShiftJisAsUtf8(image.title, image.title_length));
  JsonKey(writer, "title_hex");
  // The hex form keeps the title's exact bytes, whatever the conversion to text makes of them.
  JsonString(writer, HexBytes(image.title, image.title_length));
  JsonKey(writer, "repeats");
  JsonInt(writer, image.repeats);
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

// Leaves the object and its "files" array open, as AppendFileJson needs them. With no file added,
// EndInfoJson still completes a valid document.
void BeginInfoJson(JsonWriter* writer) {
  JsonBeginObject(writer);
  JsonKey(writer, "d88info_version");
  JsonInt(writer, kInfoJsonVersion);
  JsonKey(writer, "files");
  JsonBeginArray(writer);
}

void AppendFileJson(JsonWriter* writer, const FileInfo& file) {
  JsonBeginObject(writer);
  JsonKey(writer, "path");
  JsonString(writer, file.path);
  JsonKey(writer, "size");
  // null tells a file that was not opened from an empty one, whose size is 0.
  if (file.opened) {
    JsonInt(writer, file.size);
  } else {
    JsonNull(writer);
  }
  JsonKey(writer, "error");
  StringOrNull(writer, file.error);
  JsonKey(writer, "images_read");
  JsonInt(writer, file.images_read);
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
