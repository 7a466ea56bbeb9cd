// d88cut's whole walk in process against the floor's walk over the same
// bytes in memory (bench/floor_walk.h): the same standard output and
// standard error bytes, the same files with the same bytes, the same exit
// status. The tool reads the input file through D88Reader, the floor reads
// the bytes straight; any difference is a fault of one of them.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/floor_walk.h"
#include "d88cut/d88cut.h"
#include "d88cut/shared_state.h"
#include "fuzz/fuzz_scratch.h"
#include "platform/platform.h"

namespace {

using fuzz_scratch::Outcome;

std::string g_base;
std::string g_input_path;

void Expect(bool same, const char* what) {
  if (same) return;
  std::fprintf(stderr, "d88cut and the floor differ in %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_base = fuzz_scratch::Make("d88cut-fuzz-differential");
  g_input_path = g_base + "/input.d88";
  if (mkdir((g_base + "/tool").c_str(), 0700) != 0 ||
      mkdir((g_base + "/floor").c_str(), 0700) != 0) {
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_scratch::WriteFile(g_input_path, data, size);

  const Outcome tool = fuzz_scratch::Run(g_base + "/tool", [] {
    const int status = fuzz_scratch::CallEntry(RunD88Cut, {"d88cut", g_input_path});
    g_disk.Close();
    return status;
  });
  const Outcome floor = fuzz_scratch::Run(g_base + "/floor", [data, size] {
    return RunFloorWalk(data, static_cast<std::int64_t>(size));
  });
  Expect(tool.status == floor.status, "exit status");
  Expect(tool.out == floor.out, "standard output");
  Expect(tool.err == floor.err, "standard error");
  Expect(tool.files == floor.files, "the files written");
  return 0;
}
