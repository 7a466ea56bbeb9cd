#include "d88cut/d88cut.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  return platform::RunMain(argc, argv, RunD88Cut);
}
