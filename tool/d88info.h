// d88info: shows what a D88 file holds and what d88cut would make of each
// image, without writing any file.
#ifndef D88CUT_TOOL_D88INFO_H_
#define D88CUT_TOOL_D88INFO_H_

// argc and argv as main() receives them; yields the exit status.
int RunD88Info(int argc, char** argv);

#endif  // D88CUT_TOOL_D88INFO_H_
