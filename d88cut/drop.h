// What d88cut does with the files dropped on it: started alone on the
// console made for it (Explorer), it cuts each into a folder of its own
// beside it and ends with what happened to each, in the user's language,
// then waits for a key. Only Windows starts a program so, but every system
// builds it, so that the tests run it in process.
#ifndef D88CUT_D88CUT_DROP_H_
#define D88CUT_D88CUT_DROP_H_

#include "platform/language.h"

// argc and argv as main() receives them, each argument after the first a
// dropped file; the words in language. Yields the exit status: 1 when any
// file's cut would have given 1 from a shell, when a file could not be
// opened or nothing was written for it because of its name or its folder,
// and when no file was given.
int RunDroppedIn(platform::Language language, int argc, char** argv);

// RunDroppedIn in the user's language (platform::UserLanguage).
int RunDropped(int argc, char** argv);

#endif  // D88CUT_D88CUT_DROP_H_
