/*
 * Hands main's arguments and RunD88Cut to platform::RunMain, whose result becomes the exit status.
 */
#include "platform/platform.h"
#include "tool/d88cut.h"

int main(int argc, char** argv) {
  return platform::RunMain(argc, argv, RunD88Cut);
}
