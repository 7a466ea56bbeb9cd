// Where d88info's text and JSON go as they are made: a buffer's worth at a
// time to standard output, so that what a file of millions of records
// shows never waits in memory, and nothing more after the first write
// that fails (a full disk, a closed pipe).
#ifndef D88CUT_D88INFO_OUTPUT_H_
#define D88CUT_D88INFO_OUTPUT_H_

#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/platform.h"

struct OutputSink {
  std::FILE* stream;
  // A write failed (the seam notes why: platform::LostOutputError).
  bool failed;
  // What the text is: for a person (the views), or a document (the JSON),
  // which goes out as UTF-8 everywhere.
  platform::Encoding encoding = platform::Encoding::kUtf8;
};

// What a view holds before it writes it into the sink.
constexpr std::size_t kOutputBuffer = 64 * 1024;

// Writes size bytes of UTF-8 text into the sink's stream, as the platform
// writes text (converted for a console), unless a write failed before;
// false once one has.
bool SinkWrite(OutputSink* sink, const char* text, std::size_t size);

// Text made a piece at a time: each piece is appended to text, which goes
// into the sink, and is emptied, once it holds a buffer's worth. Without a
// sink, all of it stays in text.
struct TextOut {
  std::string* text;
  OutputSink* sink;
};

// Appends a whole piece (whole UTF-8 characters).
void Put(TextOut* out, const std::string& piece);
// Writes what text holds into the sink.
void FlushOut(TextOut* out);
// Whether a write failed: nothing more is written, and a view stops.
bool Stopped(const TextOut& out);

#endif  // D88CUT_D88INFO_OUTPUT_H_
