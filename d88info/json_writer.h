// A small JSON writer (RFC 8259) appending to a string: objects, arrays,
// strings, integers, booleans and null, with the commas between members
// kept by the writer. Strings are taken as UTF-8; a byte that is not part
// of a valid UTF-8 sequence is written as the text \xNN, so the document
// stays valid JSON and the byte stays visible.
#ifndef D88CUT_D88INFO_JSON_WRITER_H_
#define D88CUT_D88INFO_JSON_WRITER_H_

#include <cstdint>
#include <string>

#include "d88info/output.h"

constexpr std::int32_t kJsonMaxDepth = 16;

struct JsonWriter {
  std::string* out;
  std::int32_t depth;
  // Per open object or array: whether a member was written in it yet,
  // and the bracket that closes it.
  bool has_member[kJsonMaxDepth];
  char closer[kJsonMaxDepth];
  // A key was just written: the next value follows it without a comma.
  bool after_key;
  // Where out is written, and emptied, each time it has grown past a
  // buffer's worth at the end of an object or array; null keeps the whole
  // document in out. Once a write into it failed, nothing more is
  // appended (JsonStopped).
  OutputSink* sink;
  // The key or string being written, made whole before it is appended
  // to out, so that an allocation that fails never leaves a part of one
  // in the document.
  std::string token;
};

JsonWriter MakeJsonWriter(std::string* out);

// Whether a write into the sink failed: every operation below then
// appends nothing, and a view stops.
bool JsonStopped(const JsonWriter& writer);

// Writes what out holds into the sink.
void JsonFlush(JsonWriter* writer);

void JsonBeginObject(JsonWriter* writer);
void JsonEndObject(JsonWriter* writer);
void JsonBeginArray(JsonWriter* writer);
void JsonEndArray(JsonWriter* writer);
void JsonKey(JsonWriter* writer, const char* key);
void JsonString(JsonWriter* writer, const std::string& value);
void JsonInt(JsonWriter* writer, std::int64_t value);
void JsonBool(JsonWriter* writer, bool value);
void JsonNull(JsonWriter* writer);

// Ends every object and array open deeper than depth, and gives a key
// written last its value, null, so that a document cut short (by an
// allocation that failed: every operation above either writes all of its
// text or nothing) stays valid JSON. It allocates nothing: each operation
// leaves out room for this.
void JsonCloseDownTo(JsonWriter* writer, std::int32_t depth);

// Appends value as the body of a JSON string (without the quotes).
void AppendJsonEscaped(const std::string& value, std::string* out);

#endif  // D88CUT_D88INFO_JSON_WRITER_H_
