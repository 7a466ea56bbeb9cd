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
  WriteText(stdout, "\n", 1, Encoding::kShiftJis);
  std::fflush(stdout);
  WaitForKeyPress();
}

std::string FolderNameFor(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  std::string folder = name.substr(0, dot == std::string::npos || dot == 0 ? name.size() : dot);
  while (!folder.empty() && (folder.back() == '.' || folder.back() == ' ')) folder.pop_back();
  return folder == name ? std::string() : folder;
}

namespace {

// The names Windows keeps for devices in every folder, with or without an
// extension; "\xC2\xB9" and the others are the superscript digits 1 to 3
// in UTF-8, which Windows takes for 1 to 3 in COM and LPT.
constexpr const char* kDeviceNames[] = {
    "CON",         "PRN",         "AUX",         "NUL",         "CONIN$",      "CONOUT$",
    "COM1",        "COM2",        "COM3",        "COM4",        "COM5",        "COM6",
    "COM7",        "COM8",        "COM9",        "LPT1",        "LPT2",        "LPT3",
    "LPT4",        "LPT5",        "LPT6",        "LPT7",        "LPT8",        "LPT9",
    "COM\xC2\xB9", "COM\xC2\xB2", "COM\xC2\xB3", "LPT\xC2\xB9", "LPT\xC2\xB2", "LPT\xC2\xB3"};

bool SameInAsciiCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

}  // namespace

NameTrouble NameTroubleOf(const std::string& name, std::string* device) {
  if (name.empty()) return NameTrouble::kNone;
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* reserved : kDeviceNames) {
    if (SameInAsciiCase(base, reserved)) {
      if (device != nullptr) *device = base;
      return NameTrouble::kDeviceName;
    }
  }
  // "." and ".." name folders, never a dropped file.
  if ((name.back() == '.' || name.back() == ' ') && name != "." && name != "..") {
    return NameTrouble::kEndsInDotOrSpace;
  }
  return NameTrouble::kNone;
}

}  // namespace platform
