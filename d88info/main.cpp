#include <cstdio>
#include <cstring>

#include "d88info/d88info.h"
#include "diskset/messages.h"
#include "platform/platform.h"

namespace {

// Started from Explorer (a file dropped on it, or a double-click): the
// console window closes the moment the program ends, so it waits for a
// key after its report, or after the usage and how to give it a file, as
// d88cut does.
int RunAlone(int argc, char** argv) {
  const int status = RunD88Info(argc, argv);
  if (argc < 2) {
    platform::WriteText(stdout, kDropHintMessage, std::strlen(kDropHintMessage),
                        platform::Encoding::kShiftJis);
  }
  platform::WaitForKeyAfter(kPressAnyKeyMessage);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  return platform::RunMain(argc, argv, platform::IsAloneOnConsole() ? RunAlone : RunD88Info);
}
