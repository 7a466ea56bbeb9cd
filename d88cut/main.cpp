#include "d88cut/d88cut.h"
#include "d88cut/drop.h"
#include "platform/platform.h"

// Started from Explorer, alone on the console made for it, the program
// takes every file dropped on it; from a shell, one D88 file.
int main(int argc, char** argv) {
  return platform::RunMain(argc, argv, platform::IsAloneOnConsole() ? RunDropped : RunD88Cut);
}
