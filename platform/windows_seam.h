// What the Windows seam's files share among themselves, and nothing
// outside the seam includes: paths as UTF-16 and back, a file's identity
// from its handle, the file being written, which an interrupt removes.
#ifndef D88CUT_PLATFORM_WINDOWS_SEAM_H_
#define D88CUT_PLATFORM_WINDOWS_SEAM_H_

// <windows.h> first: the headers after it need its types.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace platform {

// Room for a path of the tools' own making (the cut's names, their
// temporary names) as UTF-16; a user's path is converted into a buffer of
// its own size.
constexpr int kShortPath = 128;

// windows_names.cpp: a UTF-8 path as UTF-16, allocated (null, errno set,
// where it is not UTF-8) or into a short buffer (false where it does not
// fit); UTF-16 as UTF-8, an unpaired surrogate included.
wchar_t* WidenAllocated(const char* utf8);
bool WidenShort(const char* utf8, wchar_t (&out)[kShortPath]);
std::string Utf8Of(const wchar_t* wide);

HANDLE HandleOf(std::FILE* stream);
FileStamp StampIn(const BY_HANDLE_FILE_INFORMATION& info);
// attributes, where given, receives the file's attributes.
FileIdentity IdentityOf(HANDLE handle, DWORD* attributes = nullptr);
bool IsSeparator(wchar_t c);
bool NamesDevice(const wchar_t* path);

// windows_text.cpp: a console, not merely a character device such as NUL.
bool IsConsole(HANDLE handle);

// windows_interrupts.cpp: the temporary file being written, which the
// console's handler removes.
extern wchar_t g_pending_temp[kShortPath];
extern bool g_pending_set;
extern SRWLOCK g_pending_lock;

}  // namespace platform

#endif  // D88CUT_PLATFORM_WINDOWS_SEAM_H_
