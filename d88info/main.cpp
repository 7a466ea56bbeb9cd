#include "d88info/d88info.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  return platform::RunMain(argc, argv, RunD88Info);
}
