// Paths on Windows: the tests keep them as UTF-8 and hand them to the
// system's wide functions converted to UTF-16.
#ifndef D88CUT_RUNNER_WIDE_PATH_H_
#define D88CUT_RUNNER_WIDE_PATH_H_

#include <string>

std::wstring Widen(const std::string& utf8);

#endif  // D88CUT_RUNNER_WIDE_PATH_H_
