// The tool's entry routine, which identifies every image of a D88 file and
// cuts disk 1.
#ifndef D88CUT_D88CUT_D88CUT_H_
#define D88CUT_D88CUT_D88CUT_H_

// The entry routine: argc and argv as main() receives them; yields the
// exit status.
int RunD88Cut(int argc, char** argv);

#endif  // D88CUT_D88CUT_D88CUT_H_
