// d88info: shows what D88 files hold and what d88cut would make of each
// image, without writing any file.
#ifndef D88CUT_D88INFO_D88INFO_H_
#define D88CUT_D88INFO_D88INFO_H_

#include <string>
#include <vector>

// Exit statuses: every file shown, one that could not be opened or read,
// a wrong command line.
constexpr int kInfoAllShown = 0;
constexpr int kInfoFileFailed = 1;
constexpr int kInfoBadCommandLine = 2;

// argc and argv as main() receives them; yields the exit status.
int RunD88Info(int argc, char** argv);

// RunD88Info, each line it writes on standard error for a file it could
// not show also appended to failures, for a window to repeat at its end.
int RunD88InfoNoting(int argc, char** argv, std::vector<std::string>* failures);

#endif  // D88CUT_D88INFO_D88INFO_H_
