// The tool's whole walk on the input bytes taken as a D88 file: open,
// every image selected and identified, and the cut of disk 1 writing into
// a scratch directory. Every file left there must be whole. Then d88info on
// the same file, which must write no file at all.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "d88cut/d88cut.h"
#include "d88cut/shared_state.h"
#include "d88info/d88info.h"
#include "diskset/cut_list.h"
#include "fuzz/fuzz_scratch.h"

namespace {

std::string g_input_path;

// The length a cut file of this name must have, or -1 for a name the tool
// never writes.
long ExpectedLength(const char* name) {
  for (const CutRun& run : kDisk1Cuts) {
    if (std::strcmp(name, run.name) == 0) return run.length;
  }
  return -1;
}

// Checks and then removes every file of the scratch directory; with
// cut_files false there must be none.
void CheckAndClearOutputs(bool cut_files) {
  fuzz_scratch::ForEachRegularFile([cut_files](const char* name, const struct stat& info) {
    if (!cut_files) std::abort();
    const long expected = ExpectedLength(name);
    if (expected < 0 || info.st_size != expected) {
      std::fprintf(stderr, "bad output %s of %ld bytes\n", name, static_cast<long>(info.st_size));
      std::abort();
    }
    unlink(name);
  });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string base = fuzz_scratch::Make("d88cut-fuzz-walk");
  g_input_path = base + "/input.d88";
  const std::string out = base + "/out";
  if (mkdir(out.c_str(), 0700) != 0 || chdir(out.c_str()) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_scratch::WriteFile(g_input_path, data, size);

  const int status = fuzz_scratch::CallEntry(RunD88Cut, {"d88cut", g_input_path});
  if (status != 0 && status != 1) std::abort();
  g_disk.Close();
  std::fflush(stdout);
  CheckAndClearOutputs(true);

  // The companion reads the same file and must write nothing.
  if (fuzz_scratch::CallEntry(RunD88Info, {"d88info", "--tracks", g_input_path}) != 0) {
    std::abort();
  }
  std::fflush(stdout);
  CheckAndClearOutputs(false);
  return 0;
}
