// The browser build's entry: runs d88cut's own entry routine on a file of
// the module's file system (the page's File, read where it lies, at any
// size, as the native tools read a file), and gives what d88info gathers
// of the file as its JSON document, every track's records left out: a
// file whose tracks name millions of records is summed up in a few
// kilobytes. Every text of the document and of the words that a person
// reads is there in English and, beside it under its key with "_ja"
// after it, in Japanese, so that the page shows either language and
// switches between them without reading the file again. The file
// gathered last stays in the instance, open, so that one track's records
// are read again when the page asks for them. One
// instance takes any number of files, one after another: each cut's
// tally and status are its own, and each gathering has a reader of its
// own, as a process of each tool would.
// What d88cut writes on standard output and standard error reaches the
// page as bytes, unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "d88cut/d88cut.h"
#include "d88info/json_view.h"
#include "d88info/json_writer.h"
#include "d88info/model.h"
#include "d88info/numbers.h"
#include "d88info/said.h"
#include "d88info/words.h"
#include "disk/d88_format.h"
#include "diskset/cut_list.h"
#include "diskset/identify.h"
#include "platform/platform.h"

namespace {

// The file d88info gathered last, and the text the last call gave: the
// page reads it from the instance's memory (D88WebText, D88WebTextLength)
// before its next call.
FileInfo g_file;
std::string g_text;

const char* TextOf(std::string* text) {
  g_text.swap(*text);
  return g_text.c_str();
}

// A text a person reads, in English and in Japanese beside it.
void WordsMembers(JsonWriter* writer, const char* key, const Said& said) {
  JsonKey(writer, key);
  JsonString(writer, Render(said, Language::kEnglish));
  JsonKey(writer, (std::string(key) + "_ja").c_str());
  JsonString(writer, Render(said, Language::kJapanese));
}

// One of d88cut's lines for an image: the disk of the set (null for none),
// the line's Shift_JIS bytes in hexadecimal without the newline, and what
// it means, in both languages.
void VerdictWordsJson(JsonWriter* writer, std::int32_t disk_number) {
  std::string message = DiskMessage(disk_number);
  if (!message.empty() && message.back() == '\n') message.pop_back();
  JsonBeginObject(writer);
  JsonKey(writer, "disk");
  if (DiskOfSet(disk_number) > 0) {
    JsonInt(writer, DiskOfSet(disk_number));
  } else {
    JsonNull(writer);
  }
  JsonKey(writer, "message_hex");
  JsonString(writer, HexBytes(reinterpret_cast<const std::uint8_t*>(message.data()),
                              static_cast<std::int32_t>(message.size())));
  const Worded& meaning = DiskMessageMeaning(disk_number);
  JsonKey(writer, "meaning");
  JsonString(writer, meaning.english);
  JsonKey(writer, "meaning_ja");
  JsonString(writer, meaning.japanese);
  JsonEndObject(writer);
}

}  // namespace

extern "C" {

// Runs d88cut with argc and argv as main() would receive them, in
// work_dir as the current directory, and yields the exit status; -1 when
// work_dir cannot be used. Both streams are flushed before it returns, so
// the page has every byte.
int D88WebCut(const char* work_dir, int argc, char** argv) {
  if (chdir(work_dir) != 0) return -1;
  const int status = platform::RunMain(argc, argv, RunD88Cut);
  std::fflush(stdout);
  std::fflush(stderr);
  return status;
}

// What the page can know before d88info has read the file: d88cut's line
// for each kind of image with its meaning, and the files of a disk 1 in
// cut order with what each is; each meaning in English ("meaning") and in
// Japanese ("meaning_ja").
const char* D88WebWords() {
  std::string out;
  JsonWriter writer = MakeJsonWriter(&out);
  JsonBeginObject(&writer);
  JsonKey(&writer, "verdicts");
  JsonBeginArray(&writer);
  for (std::int32_t disk = 0; disk < kDisksInSet; ++disk) {
    VerdictWordsJson(&writer, kFirstDiskNumber + disk);
  }
  VerdictWordsJson(&writer, kUnrecognisedDisk);
  JsonEndArray(&writer);
  JsonKey(&writer, "cuts");
  JsonBeginArray(&writer);
  for (const CutRun& run : kDisk1Cuts) {
    JsonBeginObject(&writer);
    JsonKey(&writer, "name");
    JsonString(&writer, run.name);
    WordsMembers(&writer, "meaning", CutMeaning(run));
    JsonEndObject(&writer);
  }
  JsonEndArray(&writer);
  JsonEndObject(&writer);
  return TextOf(&out);
}

// Gathers the file at path as d88info does and gives its JSON document,
// each track with its count of records and their text but without the
// records themselves, every text a person reads in Japanese too beside
// its English ("note" and "note_ja"); the gathering, and the file, are
// kept for D88WebTrackRecords until the next call closes them.
const char* D88WebInspect(const char* path) {
  GatherFileInfo(path, &g_file);
  std::string out;
  JsonWriter writer = MakeJsonWriter(&out);
  AppendOneFileInfoJson(&writer, g_file, InfoJsonOptions{false, true});
  return TextOf(&out);
}

// The records first to first + count - 1 of one track of the gathered
// file's image at position (its place in "images"), as "records" of the
// document lists them, read again from the file: one walk of the track,
// at most 65,535 records, whatever the file; [] where there is no such
// image, track or record.
const char* D88WebTrackRecords(int position, int track_index, int first, int count) {
  std::string out;
  JsonWriter writer = MakeJsonWriter(&out);
  AppendTrackRecordsJson(&writer, g_file, position, track_index, first, count);
  return TextOf(&out);
}

// The length in bytes of the text the last call gave.
int D88WebTextLength() { return static_cast<int>(g_text.size()); }

}  // extern "C"
