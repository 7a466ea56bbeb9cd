// Paths on Windows: the tests keep them as UTF-8 and hand them to the
// system's wide functions converted to UTF-16.
#ifndef D88CUT_TESTS_RUNNER_WIDE_PATH_H_
#define D88CUT_TESTS_RUNNER_WIDE_PATH_H_

#include <string>

#include "tests/runner/process.h"

std::wstring Widen(const std::string& utf8);

// RunProgram with the command line's rest after the program's quoted name
// given as it is to be (from the space before the first argument, each
// quoted as the command line wants it): for what no UTF-8 spells, such as
// an unpaired surrogate.
RunResult RunProgramWithArguments(const std::string& program, const std::wstring& arguments,
                                  const RunOptions& options);

#endif  // D88CUT_TESTS_RUNNER_WIDE_PATH_H_
