/*
 * Hands main's arguments and RunD88Info to platform::RunMain, whose result becomes the exit
 * status.
 */
#include "platform/platform.h"
#include "tool/d88info.h"

int main(int argc, char** argv) {
  return platform::RunMain(argc, argv, RunD88Info);
}
