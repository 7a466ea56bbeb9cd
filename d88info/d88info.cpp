#include "d88info/d88info.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "d88cut_version.h"
#include "d88info/json_view.h"
#include "d88info/json_writer.h"
#include "d88info/model.h"
#include "d88info/output.h"
#include "d88info/phrases.h"
#include "d88info/records.h"
#include "d88info/said.h"
#include "d88info/text_view.h"
#include "platform/path_text.h"
#include "platform/platform.h"

namespace {

using platform::Encoding;

constexpr char kVersionStart[] = "d88info (d88cut) ";

// A file to show, as the command line names it.
struct FileArgument {
  std::string path;
  // A pattern that matches no file: no file can have such a name.
  bool matches_none;
};

struct CommandLine {
  TextOptions text;
  bool json;
  bool help;
  bool version;
  // Every file, in order, with the files a wildcard stands for in its
  // place.
  std::vector<FileArgument> files;
  // The first argument that is no option of the tool, or null.
  const char* unknown;
};

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line{};
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const bool option = !options_ended && arg[0] == '-' && arg[1] != '\0';
    // Windows' way of asking for help, unless a file stands under it.
    const bool slash_help =
        !options_ended && std::strcmp(arg, "/?") == 0 && !platform::PathExists(arg);
    if (slash_help) {
      line.help = true;
    } else if (!option) {
      std::vector<std::string> paths;
      const bool matches = platform::AppendArgumentPaths(arg, &paths);
      for (std::string& path : paths) line.files.push_back({std::move(path), !matches});
    } else if (std::strcmp(arg, "--") == 0) {
      options_ended = true;
    } else if (std::strcmp(arg, "--tracks") == 0) {
      line.text.tracks = true;
    } else if (std::strcmp(arg, "--map") == 0) {
      line.text.map = true;
    } else if (std::strcmp(arg, "--utf8") == 0) {
      line.text.utf8 = true;
    } else if (std::strcmp(arg, "--json") == 0) {
      line.json = true;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      line.help = true;
    } else if (std::strcmp(arg, "--version") == 0) {
      line.version = true;
    } else if (line.unknown == nullptr) {
      line.unknown = arg;
    }
  }
  return line;
}

void Write(std::FILE* stream, const std::string& text) {
  platform::WriteText(stream, text.data(), text.size(), Encoding::kUtf8);
}

std::string Text(CommandPhrase phrase, Language language,
                 std::initializer_list<SaidValue> values = {}) {
  return Render(PhraseOf(phrase), language, values);
}

void ReportFailure(const FileInfo& file, Language language, std::vector<std::string>* failures) {
  const std::string line =
      Text(CommandPhrase::kFileError, language,
           {TextValue("path", platform::PathText(file.path, platform::ShownTo::kPerson)),
            TextValue("error", Render(file.error, language))});
  // What was already shown comes first where both streams meet.
  std::fflush(stdout);
  Write(stderr, line);
  if (failures != nullptr) failures->push_back(line);
}

// A file that needed more memory than there was. What it held goes first
// (the gathering closed the file as it unwound, or it is closed now), so
// that what follows has room again; what was shown of it ends where it
// stopped: in JSON its object is closed there with its error, or, when
// none was begun, written with the error set; its text, written as it was
// made, ends where it got to. It then counts as a file that could not be
// read, with the system's words for the want of memory.
void EndFileOutOfMemory(const char* path, bool json, std::int32_t files_depth, JsonWriter* writer,
                        FileInfo* file, std::string* out) {
  CloseFileInfo(file);
  const bool begun = writer->depth > files_depth;
  FileInfo failed{};
  failed.opened = file->opened;
  failed.size = file->size;
  failed.images_read = file->images_read;
  *file = std::move(failed);
  file->path = path;
  file->error = Say(PhraseOf(NumberPhrase::kSystemError), {ErrorValue("error", ENOMEM)});
  if (!json) {
    std::string().swap(*out);
  } else if (begun) {
    JsonCloseDownTo(writer, files_depth + 1);
    JsonKey(writer, "error");
    JsonString(writer, Render(file->error, Language::kEnglish));
    JsonCloseDownTo(writer, files_depth);
  } else {
    AppendFileJson(writer, *file);
  }
}

// Nothing was shown where standard output could not take it (a full
// disk, a closed pipe): that is not a success either. The sink's writes
// are the seam's, which note their failure.
int StatusAfterOutput(int status, Language language) {
  if (platform::OutputLost(stdout)) {
    Write(stderr, Text(CommandPhrase::kOutputLost, language,
                       {ErrorValue("error", platform::LostOutputError(stdout))}));
    return kInfoFileFailed;
  }
  return status;
}

// What is shown of a pattern that matches no file: a file that could not
// be opened, under the pattern's own name.
FileInfo NoMatchFor(const std::string& pattern) {
  FileInfo file{};
  file.path = pattern;
  file.size = -1;
  file.error = Say(PhraseOf(FilePhrase::kNoFileMatches));
  return file;
}

}  // namespace

int RunD88Info(int argc, char** argv) { return RunD88InfoNoting(argc, argv, nullptr); }

int RunD88InfoNoting(int argc, char** argv, std::vector<std::string>* failures) {
  // Only what this run writes counts for its status.
  platform::ForgetLostOutput(stdout);
  // Every word of its text in the user's language; the JSON is English.
  const Language language = platform::UserLanguage();
  CommandLine line = ParseCommandLine(argc, argv);
  line.text.language = language;
  const std::string usage = Text(CommandPhrase::kUsage, language);
  if (line.unknown != nullptr) {
    Write(
        stderr,
        Text(CommandPhrase::kUnknownOption, language,
             {TextValue("option", platform::PathText(line.unknown, platform::ShownTo::kPerson))}) +
            usage);
    return kInfoBadCommandLine;
  }
  if (line.help) {
    Write(stdout, usage + Text(CommandPhrase::kHelp, language));
    return StatusAfterOutput(kInfoAllShown, language);
  }
  if (line.version) {
    Write(stdout, std::string(kVersionStart) + kD88cutVersion + "\n");
    return StatusAfterOutput(kInfoAllShown, language);
  }
  if (line.files.empty()) {
    Write(stderr, Text(CommandPhrase::kNoFileGiven, language) + usage);
    return kInfoBadCommandLine;
  }
  if (!line.json && !line.text.utf8) line.text.utf8 = platform::ShowsUnicode(stdout);

  int status = kInfoAllShown;
  // The text and the document are written into the sink as they are made,
  // and stop at the first write that fails.
  OutputSink sink{stdout, false,
                  line.json ? platform::Encoding::kUtf8Document : platform::Encoding::kUtf8};
  std::string out;
  TextOut text{&out, &sink};
  JsonWriter writer = MakeJsonWriter(&out);
  writer.sink = &sink;
  if (line.json) BeginInfoJson(&writer);
  FileInfo file;
  for (const FileArgument& argument : line.files) {
    if (sink.failed) break;
    const std::string& path = argument.path;
    const std::int32_t files_depth = writer.depth;
    bool shown = false;
    try {
      if (argument.matches_none) {
        file = NoMatchFor(path);
      } else {
        GatherFileInfo(path.c_str(), &file);
      }
      if (line.json) {
        InfoJsonOptions options;
        options.records = line.text.tracks;
        AppendFileJson(&writer, file, options);
      } else if (file.opened) {
        WriteFileText(file, line.text, &text);
      }
      file.error = FileErrorAfterShowing(file);
      shown = file.error.empty();
      CloseFileInfo(&file);
    } catch (const std::bad_alloc&) {
      shown = false;
      EndFileOutOfMemory(path.c_str(), line.json, files_depth, &writer, &file, &out);
    }
    FlushOut(&text);
    if (sink.failed) break;
    if (!shown) {
      ReportFailure(file, language, failures);
      status = kInfoFileFailed;
    }
  }
  if (line.json && !sink.failed) {
    EndInfoJson(&writer);
    out += "\n";
    FlushOut(&text);
  }
  return StatusAfterOutput(status, language);
}
