#include <cstdio>
#include <cstring>
#include <string>

#include "d88cut/d88cut.h"
#include "diskset/messages.h"
#include "platform/platform.h"

namespace {

using platform::Encoding;

void Say(std::FILE* stream, const char* text, Encoding encoding) {
  platform::WriteText(stream, text, std::strlen(text), encoding);
}

// One dropped file, as a run of its own with that file alone, in the
// folder that holds it: there the user looks for the files, and there
// they can be written (Explorer starts a program in its own folder, the
// user's home or System32, never the image's).
int CutBesideImage(char* program, const char* path) {
  Say(stdout, path, Encoding::kUtf8);
  Say(stdout, "\n", Encoding::kShiftJis);
  std::string full_path;
  std::string folder;
  if (!platform::EnterFolderOf(path, &full_path, &folder)) {
    std::fflush(stdout);
    Say(stderr, kOpenFailedMessage, Encoding::kShiftJis);
    return 1;
  }
  platform::WriteFormatted(stdout, kWritingToMessage, Encoding::kShiftJis, folder.c_str(),
                           Encoding::kUtf8);
  char* run_argv[] = {program, full_path.data(), nullptr};
  return RunD88Cut(2, run_argv);
}

// Started from Explorer: the console window closes the moment the program
// ends, so it waits for a key after the last file, and after the usage
// when it was double-clicked with no file. Every file dropped on it is
// cut in turn.
int RunDropped(int argc, char** argv) {
  int status = 0;
  if (argc < 2) {
    // The usage, as any run without a file gives it, then how to give one.
    status = RunD88Cut(argc, argv);
    Say(stdout, kDropHintMessage, Encoding::kShiftJis);
  }
  for (int i = 1; i < argc; ++i) {
    if (i > 1) Say(stdout, "\n", Encoding::kShiftJis);
    if (CutBesideImage(argv[0], argv[i]) != 0) status = 1;
  }
  Say(stdout, "\n", Encoding::kShiftJis);
  Say(stdout, kPressAnyKeyMessage, Encoding::kShiftJis);
  std::fflush(stdout);
  platform::WaitForKeyPress();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  return platform::RunMain(argc, argv, platform::IsAloneOnConsole() ? RunDropped : RunD88Cut);
}
