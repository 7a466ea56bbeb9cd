#include <string>
#include <vector>

#include "d88info/d88info.h"
#include "diskset/messages.h"
#include "platform/language.h"
#include "platform/platform.h"

namespace {

// Started from Explorer (files dropped on it, or a double-click): the
// console window closes the moment the program ends, so it waits for a
// key after its report, or after the usage and how to give it a file, as
// d88cut does. After several files the lines of those it could not show
// stand again at the end, where the window shows them still.
int RunAlone(int argc, char** argv) {
  const platform::Language language = platform::UserLanguage();
  std::vector<std::string> failures;
  const int status = RunD88InfoNoting(argc, argv, &failures);
  if (argc < 2) {
    platform::WriteNamed(stdout, DropText(DropWord::kDropHint, language),
                         platform::Encoding::kShiftJis, {});
    platform::WriteText(stdout, "\n", 1, platform::Encoding::kShiftJis);
  }
  if (argc > 2 && !failures.empty()) {
    platform::WriteText(stdout, "\n", 1, platform::Encoding::kShiftJis);
    platform::WriteNamed(stdout, DropText(DropWord::kErrorsAgain, language),
                         platform::Encoding::kShiftJis, {});
    platform::WriteText(stdout, "\n", 1, platform::Encoding::kShiftJis);
    for (const std::string& line : failures) {
      platform::WriteText(stdout, line.data(), line.size(), platform::Encoding::kUtf8);
    }
  }
  platform::WaitForKeyAfter(DropText(DropWord::kPressAnyKey, language));
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  return platform::RunMain(argc, argv, platform::IsAloneOnConsole() ? RunAlone : RunD88Info);
}
