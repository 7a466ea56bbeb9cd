// What a program alone on a console made for it does the same way on
// either system, through that system's own calls: the wait for a key
// after a prompt, and where a dropped file's name has its extension.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace platform {

void WaitForKeyAfter(const char* prompt) {
  WriteText(stdout, "\n", 1, Encoding::kShiftJis);
  WriteText(stdout, prompt, std::strlen(prompt), Encoding::kShiftJis);
  std::fflush(stdout);
  WaitForKeyPress();
}

std::size_t ExtensionStart(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

}  // namespace platform
