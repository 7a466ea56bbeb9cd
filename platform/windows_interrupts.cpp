// The platform seam on Windows: the temporary file that Ctrl-C, a closed
// console or any end of the process takes along, and the wide command
// line as UTF-8 arguments.
// <windows.h> first: the headers after it need its types.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/windows_seam.h"

namespace platform {

// The temporary file being written, from its creation until it is moved
// over its name or removed. Two handles are open on it all that time: the
// one it is written through, closed before the move so that the close's
// result is known before the file takes the name, and a holder kept until
// the move is over, through which it is marked and moved. A file open in a
// process is one that no other run takes for a left one
// (RemoveLeftTemporaries opens what it removes sharing nothing). From the
// moment both are open it is marked for deletion, so that the system
// removes it when the process ends in any way, even by TerminateProcess;
// the mark is taken off only for the move, and only then, or between the
// create and the mark, can such an end leave the file, which the next run
// removes. Ctrl-C, Ctrl-Break or a closed console ends the process from a
// thread of its own, which waits for the move to be over, or removes the
// file first.
wchar_t g_pending_temp[kShortPath];
bool g_pending_set = false;
SRWLOCK g_pending_lock = SRWLOCK_INIT;

namespace {

BOOL WINAPI RemovePendingFileAndEnd(DWORD) {
  AcquireSRWLockExclusive(&g_pending_lock);
  if (g_pending_set) DeleteFileW(g_pending_temp);
  // Kept: the main thread must not start another file before the end.
  // Not handled here: the system's own handler ends the process.
  return FALSE;
}

}  // namespace

int RunMain(int argc, char** argv, int (*entry)(int, char**)) {
  SetConsoleCtrlHandler(RemovePendingFileAndEnd, TRUE);
  // The C runtime spells argv in the ANSI code page, which cannot hold
  // every path; the wide command line can. argv[0] stays as it came, for
  // the usage message.
  int wide_count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &wide_count);
  if (wide == nullptr || wide_count < 1 || argc < 1) {
    if (wide != nullptr) LocalFree(wide);
    return entry(argc, argv);
  }
  std::vector<std::string> spelled;
  for (int i = 1; i < wide_count; ++i) spelled.push_back(Utf8Of(wide[i]));
  LocalFree(wide);
  std::vector<char*> args;
  args.push_back(argv[0]);
  for (std::string& arg : spelled) args.push_back(arg.data());
  args.push_back(nullptr);
  return entry(wide_count, args.data());
}

// A write to a pipe whose reader has gone fails on Windows; no signal
// ends the process.
void SurviveClosedPipes() {}

}  // namespace platform
