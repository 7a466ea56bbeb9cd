// d88info: shows what D88 files hold and what d88cut would make of each
// image, without writing any file.
#ifndef D88CUT_D88INFO_D88INFO_H_
#define D88CUT_D88INFO_D88INFO_H_

// Exit statuses: every file shown, one that could not be opened or read,
// a wrong command line.
constexpr int kInfoAllShown = 0;
constexpr int kInfoFileFailed = 1;
constexpr int kInfoBadCommandLine = 2;

// argc and argv as main() receives them; yields the exit status.
int RunD88Info(int argc, char** argv);

#endif  // D88CUT_D88INFO_D88INFO_H_
