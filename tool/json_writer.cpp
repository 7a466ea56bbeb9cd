/*
 * Builds JSON text in a string, putting in commas and escapes as values arrive. Each key or value
 * first passes through BeforeValue, which decides on a comma from after_key and the has_member
 * flag of the innermost open container. Open and Close move depth, and Close also empties a large
 * buffer into the sink if there is one. Callers must balance their brackets and follow each key
 * with one value, as nothing here checks it.
 */
#include "tool/json_writer.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The comma before a value or key, unless it is the first in its
// container or follows its key.
void BeforeValue(JsonWriter* writer) {
  if (writer->after_key) {
    writer->after_key = false;
    return;
  }
  if (writer->depth > 0) {
    bool& has = writer->has_member[writer->depth - 1];
    if (has) *writer->out += ',';
    has = true;
  }
}

// BeforeValue runs before depth rises because the bracket counts as a member of the parent. The
// new level's flag is reset since an earlier sibling may have set it: without that, [[1],[2]]
// would come out as [[1],[,2]].
void Open(JsonWriter* writer, char bracket) {
  BeforeValue(writer);
  *writer->out += bracket;
  if (writer->depth < kJsonMaxDepth) writer->has_member[writer->depth] = false;
  writer->depth += 1;
}

constexpr std::size_t kSinkBuffer = 64 * 1024;

void Close(JsonWriter* writer, char bracket) {
  writer->depth -= 1;
  *writer->out += bracket;
  // Without a sink all text stays in out. With one, the size is tested only at a closing bracket,
  // so out can pass 64 KiB in between, and a smaller remainder is left in it.
  if (writer->sink != nullptr && writer->out->size() >= kSinkBuffer) {
    std::fwrite(writer->out->data(), 1, writer->out->size(), writer->sink);
    writer->out->clear();
  }
}

}  // namespace

std::size_t Utf8SequenceLength(const std::string& text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  std::size_t length = 0;
  std::uint32_t value = 0;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  // Refuses overlong forms and surrogates: E0 80 80 yields 0 and ED A0 80 yields 0xD800, while E3
  // 83 87 yields 0x30C7 and passes.
  if (length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) return 0;
  if (length == 4 && (value < 0x10000 || value > 0x10FFFF)) return 0;
  return length;
}

JsonWriter MakeJsonWriter(std::string* out) {
  JsonWriter writer{};
  writer.out = out;
  return writer;
}

void JsonBeginObject(JsonWriter* writer) { Open(writer, '{'); }
void JsonEndObject(JsonWriter* writer) { Close(writer, '}'); }
void JsonBeginArray(JsonWriter* writer) { Open(writer, '['); }
void JsonEndArray(JsonWriter* writer) { Close(writer, ']'); }

void JsonKey(JsonWriter* writer, const char* key) {
  BeforeValue(writer);
  *writer->out += '"';
  AppendJsonEscaped(key, writer->out);
  *writer->out += "\":";
  writer->after_key = true;
}

void JsonString(JsonWriter* writer, const std::string& value) {
  BeforeValue(writer);
  *writer->out += '"';
  AppendJsonEscaped(value, writer->out);
  *writer->out += '"';
}

void JsonInt(JsonWriter* writer, std::int64_t value) {
  BeforeValue(writer);
  *writer->out += std::to_string(value);
}

void JsonBool(JsonWriter* writer, bool value) {
  BeforeValue(writer);
  *writer->out += value ? "true" : "false";
}

void JsonNull(JsonWriter* writer) {
  BeforeValue(writer);
  *writer->out += "null";
}

// Bytes that are not valid UTF-8 become visible \xNN text, so the output remains valid JSON for
// any input.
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
      const std::size_t length = Utf8SequenceLength(value, i);
      if (length > 0) {
        out->append(value, i, length);
        // A valid sequence is copied whole; continue skips the ++i below, which would otherwise
        // drop the byte after it.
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
