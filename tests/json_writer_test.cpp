// The JSON writer ending a document cut short: every container open below
// a depth closed, a key's missing value given, and nothing allocated; and
// the writer and the text stopped at the first write that fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "d88info/json_writer.h"
#include "d88info/output.h"
#include "tests/builder/d88_builder.h"
#include "tests/runner/process.h"

namespace {

// Leaves a JSON document unfinished in various ways, closes it down to a chosen depth, then goes
// on writing. Each row supplies the start of a document and the text expected at both stages, and
// the one test body runs them all. It compares the string's capacity and storage around the first
// close, then writes a 7 and closes the rest, which shows that the writer's depth and comma state
// are still right.
struct CloseDownRow {
  // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // Writes the start of a document, as far as it got.
  void (*write)(JsonWriter* writer);
  // How many containers stay open, counted from the outermost: 2 keeps the top object and its
  // files array.
  std::int32_t depth;
  // The document once closed down to depth, and once a 7 is written
  // there and the rest closed.
  std::string closed;
  std::string finished;
};

// GoogleTest finds this through the row's namespace, so it must stay beside the type.
void PrintTo(const CloseDownRow& row, std::ostream* os) { *os << row.name; }

// {"files":[ : the document's start, two deep.
void BeginFiles(JsonWriter* writer) {
  JsonBeginObject(writer);
  JsonKey(writer, "files");
  JsonBeginArray(writer);
}

class JsonCloseDownTest : public ::testing::TestWithParam<CloseDownRow> {};

TEST_P(JsonCloseDownTest, ClosesWhatIsOpenWithoutAllocating) {
  const CloseDownRow& row = GetParam();
  std::string out;
  JsonWriter writer = MakeJsonWriter(&out);
  row.write(&writer);
  // Taken after the start is written, since that may grow the string; only the close must fit in
  // the room already there.
  const std::size_t capacity = out.capacity();
  const char* const storage = out.data();
  JsonCloseDownTo(&writer, row.depth);
  EXPECT_EQ(out, row.closed);
  EXPECT_EQ(writer.depth, row.depth);
  EXPECT_EQ(out.capacity(), capacity) << "the close allocated";
  EXPECT_EQ(out.data(), storage) << "the close allocated";
  // Every row's depth ends inside an array, where a bare value is allowed; an object would need a
  // key first.
  JsonInt(&writer, 7);
  JsonCloseDownTo(&writer, 0);
  EXPECT_EQ(out, row.finished);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, JsonCloseDownTest,
    ::testing::Values(
        CloseDownRow{"nothing_open_below_the_depth", [](JsonWriter* w) { BeginFiles(w); }, 2,
                     "{\"files\":[", "{\"files\":[7]}"},
        CloseDownRow{"an_object_after_its_last_value",
                     [](JsonWriter* w) {
                       BeginFiles(w);
                       JsonBeginObject(w);
                       JsonKey(w, "path");
                       JsonString(w, "x");
                       JsonKey(w, "size");
                       JsonInt(w, 3);
                     },
                     2, "{\"files\":[{\"path\":\"x\",\"size\":3}",
                     "{\"files\":[{\"path\":\"x\",\"size\":3},7]}"},
        CloseDownRow{"a_key_without_its_value",
                     [](JsonWriter* w) {
                       BeginFiles(w);
                       JsonBeginObject(w);
                       JsonKey(w, "path");
                       JsonString(w, "x");
                       // The key still awaits its value, so the close writes null before the brace
                       // to keep the JSON valid.
                       JsonKey(w, "images");
                     },
                     2, "{\"files\":[{\"path\":\"x\",\"images\":null}",
                     "{\"files\":[{\"path\":\"x\",\"images\":null},7]}"},
        CloseDownRow{"arrays_in_an_object_in_an_array",
                     [](JsonWriter* w) {
                       BeginFiles(w);
                       JsonBeginObject(w);
                       JsonKey(w, "sectors");
                       JsonBeginArray(w);
                       // Five containers are now open, so closing to 2 writes three ends,
                       // innermost first: ]]}.
                       JsonBeginArray(w);
                       JsonInt(w, 1);
                     },
                     2, "{\"files\":[{\"sectors\":[[1]]}", "{\"files\":[{\"sectors\":[[1]]},7]}"},
        CloseDownRow{"an_empty_object",
                     [](JsonWriter* w) {
                       BeginFiles(w);
                       // No key has been written, so the close adds just the brace and no null.
                       JsonBeginObject(w);
                     },
                     2, "{\"files\":[{}", "{\"files\":[{},7]}"},
        CloseDownRow{"down_to_the_document_itself",
                     [](JsonWriter* w) {
                       JsonBeginArray(w);
                       JsonBeginObject(w);
                       JsonKey(w, "a");
                       // This empty array already is the value of the key, so closing from 3 to 1
                       // adds ]} without a null.
                       JsonBeginArray(w);
                     },
                     1, "[{\"a\":[]}", "[{\"a\":[]},7]"}),
    [](const ::testing::TestParamInfo<CloseDownRow>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace

namespace {

// A sink that takes nothing: a stream opened for reading only, on which
// every write fails.
TEST(JsonSink, NothingMoreIsWrittenAfterAWriteFails) {
  const std::string path = MakeTempDir() + "/read-only";
  ASSERT_TRUE(WriteBytes(path, Bytes{}));
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  OutputSink sink{stream, false};
  std::string out;
  JsonWriter writer = MakeJsonWriter(&out);
  writer.sink = &sink;
  JsonBeginArray(&writer);
  // A buffer's worth, then the end of a container: the write is tried.
  while (out.size() < kOutputBuffer) JsonString(&writer, std::string(100, 'x'));
  EXPECT_FALSE(JsonStopped(writer));
  JsonBeginObject(&writer);
  JsonEndObject(&writer);
  EXPECT_TRUE(sink.failed);
  EXPECT_TRUE(JsonStopped(writer));
  EXPECT_EQ(out, "");
  JsonString(&writer, "more");
  JsonInt(&writer, 7);
  JsonEndArray(&writer);
  JsonFlush(&writer);
  EXPECT_EQ(out, "") << "written after the failure";
  std::fclose(stream);
  RemoveTree(path.substr(0, path.rfind('/')));
}

// The text's pieces, likewise.
TEST(TextSink, NothingMoreIsWrittenAfterAWriteFails) {
  const std::string path = MakeTempDir() + "/read-only";
  ASSERT_TRUE(WriteBytes(path, Bytes{}));
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  ASSERT_NE(stream, nullptr);
  OutputSink sink{stream, false};
  std::string text;
  TextOut out{&text, &sink};
  Put(&out, "a line\n");
  EXPECT_FALSE(Stopped(out));
  EXPECT_EQ(text, "a line\n") << "a piece waits for a buffer's worth";
  Put(&out, std::string(kOutputBuffer, 'x'));
  EXPECT_TRUE(Stopped(out));
  EXPECT_EQ(text, "");
  Put(&out, "more\n");
  FlushOut(&out);
  EXPECT_EQ(text, "");
  std::fclose(stream);
  RemoveTree(path.substr(0, path.rfind('/')));
}

}  // namespace
