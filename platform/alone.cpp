// What a program alone on a console made for it does the same way on
// either system, through that system's own calls: the wait for a key
// after a prompt, and the name of a dropped file's folder.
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

std::string FolderNameFor(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  std::string folder = name.substr(0, dot == std::string::npos || dot == 0 ? name.size() : dot);
  while (!folder.empty() && (folder.back() == '.' || folder.back() == ' ')) folder.pop_back();
  return folder;
}

}  // namespace platform
