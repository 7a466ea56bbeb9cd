/*
 * Gathers text in a buffer and passes it to a stream, with one failure flag in the sink that ends
 * all later writing, so the maker of the text calls FlushOut once more for what Put left below the
 * threshold.
 */
#include "d88info/output.h"

#include <cstddef>
#include <string>

#include "platform/platform.h"

bool SinkWrite(OutputSink* sink, const char* text, std::size_t size) {
  if (sink->failed) return false;
  if (size == 0) return true;
  if (!platform::WriteText(sink->stream, text, size, sink->encoding)) sink->failed = true;
  return !sink->failed;
}

void Put(TextOut* out, const std::string& piece) {
  if (Stopped(*out)) return;
  *out->text += piece;
  if (out->sink != nullptr && out->text->size() >= kOutputBuffer) FlushOut(out);
}

void FlushOut(TextOut* out) {
  if (out->sink == nullptr) return;
  SinkWrite(out->sink, out->text->data(), out->text->size());
  // Emptied even when the write failed: the text is dropped, not tried again, since the sink
  // refuses later writes.
  out->text->clear();
}

bool Stopped(const TextOut& out) { return out.sink != nullptr && out.sink->failed; }
