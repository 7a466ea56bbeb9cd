// The platform seam on POSIX systems: starting. What a program started
// alone on a console needs never happens on POSIX (the folder of a dropped
// file is made all the same, for the tests), and the shell has expanded
// the arguments.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix_seam.h"

namespace platform {

// A POSIX program is started by a shell or another program, which keeps
// its terminal open after it ends.
bool IsAloneOnConsole() { return false; }

void WaitForKeyPress() {}

namespace {

std::string CurrentDirectory() {
  std::vector<char> buffer(256);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

// The folder that holds the entry path (a full path) names.
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

}  // namespace

bool PlaceDroppedFile(const char* path, DroppedFile* dropped) {
  std::string given = path;
  if (given.empty()) {
    errno = ENOENT;
    return false;
  }
  if (given.back() == '/') {
    errno = EISDIR;
    return false;
  }
  if (given[0] != '/') {
    const std::string here = CurrentDirectory();
    if (here.empty()) return false;
    given = here + "/" + given;
  }
  // Each name in turn: "." stays where it is, ".." goes back one.
  std::string full;
  for (std::size_t start = 1; start <= given.size();) {
    std::size_t end = given.find('/', start);
    if (end == std::string::npos) end = given.size();
    const std::string part = given.substr(start, end - start);
    if (part == "..") {
      full.erase(full.rfind('/') == std::string::npos ? 0 : full.rfind('/'));
    } else if (!part.empty() && part != ".") {
      full += "/" + part;
    }
    start = end + 1;
  }
  const std::size_t name_start = full.rfind('/') + 1;
  if (full.empty() || name_start == full.size()) {
    errno = EISDIR;
    return false;
  }
  dropped->path = full;
  dropped->name = full.substr(name_start);
  dropped->beside = full.substr(0, name_start);
  // A name Windows would not keep gets no folder, as there.
  const std::string folder_name =
      NameTroubleOf(dropped->name) == NameTrouble::kNone ? FolderNameFor(dropped->name) : "";
  dropped->folder = folder_name.empty() ? std::string() : dropped->beside + folder_name;
  return true;
}

FolderEntry EnterFolder(const std::string& folder, FileIdentity* identity) {
  *identity = FileIdentity{};
  FolderEntry entry = FolderEntry::kFound;
  struct stat info;
  // A symbolic link to a folder is that folder, as a Windows junction is.
  if (stat(folder.c_str(), &info) != 0) {
    if (errno != ENOENT || mkdir(folder.c_str(), 0777) != 0) return FolderEntry::kNotMade;
    entry = FolderEntry::kMade;
  } else if (!S_ISDIR(info.st_mode)) {
    return FolderEntry::kTakenByFile;
  }
  LetGoOfDirectory();
  if (chdir(folder.c_str()) != 0 || stat(".", &info) != 0) return FolderEntry::kNotMade;
  *identity = IdentityIn(info, 0);
  return entry;
}

bool LeaveAndRemoveIfEmpty(const std::string& folder) {
  LetGoOfDirectory();
  return chdir(ParentOf(folder).c_str()) == 0 && rmdir(folder.c_str()) == 0;
}

bool SameFile(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

bool PathExists(const char* path) {
  struct stat info;
  return lstat(path, &info) == 0;
}

bool AppendArgumentPaths(const char* argument, std::vector<std::string>* paths) {
  paths->push_back(argument);
  return true;
}

}  // namespace platform
