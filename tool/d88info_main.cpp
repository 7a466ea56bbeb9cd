#include "tool/d88info.h"

int main(int argc, char** argv) { return RunD88Info(argc, argv); }
