#include "d88info/json_writer.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/utf8.h"

namespace {

// What out always has room for beyond its text: a null for a key left
// without its value and the bracket of every open container, so that
// JsonCloseDownTo appends without allocating.
constexpr std::size_t kClosingRoom = kJsonMaxDepth + 4;

// A comma goes before a value or key, unless it is the first in its
// container or follows its key.
bool NeedsComma(const JsonWriter& writer) {
  return !writer.after_key && writer.depth > 0 && writer.depth <= kJsonMaxDepth &&
         writer.has_member[writer.depth - 1];
}

// Appends a key or value, with its comma, as one step: out grows (by
// doubling, so that the whole document costs linear time) before anything
// of it is appended. An allocation that fails leaves the document and the
// writer as they were; one that succeeds leaves the closing room.
void AppendToken(JsonWriter* writer, const char* text, std::size_t size) {
  if (JsonStopped(*writer)) return;
  std::string* out = writer->out;
  const bool comma = NeedsComma(*writer);
  const std::size_t needed = out->size() + (comma ? 1 : 0) + size + kClosingRoom;
  if (out->capacity() < needed) {
    out->reserve(needed > 2 * out->capacity() ? needed : 2 * out->capacity());
  }
  if (comma) *out += ',';
  out->append(text, size);
  if (writer->after_key) {
    writer->after_key = false;
  } else if (writer->depth > 0 && writer->depth <= kJsonMaxDepth) {
    writer->has_member[writer->depth - 1] = true;
  }
}

// The token made whole in the writer's own string first.
void AppendToken(JsonWriter* writer) {
  AppendToken(writer, writer->token.data(), writer->token.size());
}

void Open(JsonWriter* writer, char bracket, char closer) {
  AppendToken(writer, &bracket, 1);
  if (writer->depth < kJsonMaxDepth) {
    writer->has_member[writer->depth] = false;
    writer->closer[writer->depth] = closer;
  }
  writer->depth += 1;
}

// Printable ASCII with nothing to escape, as every key of d88info's is:
// written as it is, without a string made of it first.
bool IsPlainKey(const char* key) {
  for (; *key != '\0'; ++key) {
    const auto byte = static_cast<std::uint8_t>(*key);
    if (byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\') return false;
  }
  return true;
}

// Takes one byte of the closing room, which the last token left.
void Close(JsonWriter* writer, char bracket) {
  writer->depth -= 1;
  if (JsonStopped(*writer)) return;
  *writer->out += bracket;
  if (writer->sink != nullptr && writer->out->size() >= kOutputBuffer) JsonFlush(writer);
}

}  // namespace

JsonWriter MakeJsonWriter(std::string* out) {
  JsonWriter writer{};
  writer.out = out;
  return writer;
}

bool JsonStopped(const JsonWriter& writer) { return writer.sink != nullptr && writer.sink->failed; }

void JsonFlush(JsonWriter* writer) {
  if (writer->sink == nullptr) return;
  SinkWrite(writer->sink, writer->out->data(), writer->out->size());
  writer->out->clear();
}

void JsonBeginObject(JsonWriter* writer) { Open(writer, '{', '}'); }
void JsonEndObject(JsonWriter* writer) { Close(writer, '}'); }
void JsonBeginArray(JsonWriter* writer) { Open(writer, '[', ']'); }
void JsonEndArray(JsonWriter* writer) { Close(writer, ']'); }

void JsonCloseDownTo(JsonWriter* writer, std::int32_t depth) {
  if (writer->depth <= depth) return;
  if (writer->after_key) {
    if (!JsonStopped(*writer)) *writer->out += "null";
    writer->after_key = false;
  }
  while (writer->depth > depth) {
    const std::int32_t level = writer->depth - 1;
    Close(writer, level < kJsonMaxDepth ? writer->closer[level] : '}');
  }
}

void JsonKey(JsonWriter* writer, const char* key) {
  writer->token.assign(1, '"');
  if (IsPlainKey(key)) {
    writer->token += key;
  } else {
    AppendJsonEscaped(key, &writer->token);
  }
  writer->token += "\":";
  AppendToken(writer);
  writer->after_key = true;
}

void JsonString(JsonWriter* writer, const std::string& value) {
  writer->token.assign(1, '"');
  AppendJsonEscaped(value, &writer->token);
  writer->token += '"';
  AppendToken(writer);
}

void JsonInt(JsonWriter* writer, std::int64_t value) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  AppendToken(writer, digits, static_cast<std::size_t>(end.ptr - digits));
}

void JsonBool(JsonWriter* writer, bool value) {
  if (value) {
    AppendToken(writer, "true", 4);
  } else {
    AppendToken(writer, "false", 5);
  }
}

void JsonNull(JsonWriter* writer) { AppendToken(writer, "null", 4); }

void AppendJsonEscaped(const std::string& value, std::string* out) {
  for (std::size_t i = 0; i < value.size();) {
    const std::uint8_t byte = static_cast<std::uint8_t>(value[i]);
    char escaped[8];
    if (byte == '"' || byte == '\\') {
      *out += '\\';
      *out += static_cast<char>(byte);
    } else if (byte == '\n') {
      *out += "\\n";
    } else if (byte == '\t') {
      *out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
      *out += escaped;
    } else if (byte < 0x80) {
      *out += static_cast<char>(byte);
    } else {
      const std::size_t length = platform::Utf8SequenceLength(value, i);
      if (length > 0) {
        out->append(value, i, length);
        i += length;
        continue;
      }
      // The text \xNN: its backslash escaped for JSON.
      std::snprintf(escaped, sizeof escaped, "\\\\x%02X", static_cast<unsigned>(byte));
      *out += escaped;
    }
    ++i;
  }
}
