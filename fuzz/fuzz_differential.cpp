// d88cut's whole walk in process against the floor's walk over the same
// bytes in memory (bench/floor_walk.h): the same standard output and
// standard error bytes, the same files with the same bytes, the same exit
// status. The tool reads the input file through D88Reader, the floor reads
// the bytes straight; any difference is a fault of one of them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/floor_walk.h"
#include "d88cut/d88cut.h"
#include "fuzz/fuzz_scratch.h"
#include "platform/platform.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Files = std::map<std::string, Bytes>;

std::string g_base;
std::string g_input_path;

// What one walk showed: its status, both streams and the files it left.
struct Outcome {
  int status = -1;
  Bytes out;
  Bytes err;
  Files files;
};

Bytes ReadWhole(const std::string& path) {
  Bytes bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) std::abort();
  std::uint8_t chunk[4096];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  std::fclose(file);
  return bytes;
}

// Takes every entry of the current directory, which must all be regular
// files, and removes them.
Files TakeFiles() {
  Files files;
  fuzz_scratch::ForEachRegularFile(
      [&files](const char* name, const struct stat&) { files[name] = ReadWhole(name); });
  for (const auto& file : files) unlink(file.first.c_str());
  return files;
}

// Standard output and standard error go to two files of the scratch
// directory while walk runs in the directory named work.
template <typename Walk>
Outcome Run(const char* work, Walk walk) {
  const std::string out_path = g_base + "/stdout";
  const std::string err_path = g_base + "/stderr";
  std::fflush(stdout);
  std::fflush(stderr);
  const int saved_out = dup(1);
  const int saved_err = dup(2);
  const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (saved_out < 0 || saved_err < 0 || out < 0 || err < 0) std::abort();
  if (dup2(out, 1) < 0 || dup2(err, 2) < 0) std::abort();
  close(out);
  close(err);
  // The fuzzer's own paths may be relative: the walk's directory is left
  // again afterwards.
  const int home = open(".", O_RDONLY | O_DIRECTORY);
  if (home < 0 || chdir((g_base + "/" + work).c_str()) != 0) std::abort();

  Outcome outcome;
  outcome.status = walk();
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(saved_out, 1);
  dup2(saved_err, 2);
  close(saved_out);
  close(saved_err);
  outcome.files = TakeFiles();
  if (fchdir(home) != 0) std::abort();
  close(home);
  outcome.out = ReadWhole(out_path);
  outcome.err = ReadWhole(err_path);
  return outcome;
}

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

  const Outcome tool = Run("tool", [] {
    char name[] = "d88cut";
    char* argv[] = {name, g_input_path.data(), nullptr};
    const int status = RunD88Cut(2, argv);
    g_disk.Close();
    return status;
  });
  const Outcome floor = Run("floor", [data, size] {
    return RunFloorWalk(data, static_cast<std::int64_t>(size));
  });
  Expect(tool.status == floor.status, "exit status");
  Expect(tool.out == floor.out, "standard output");
  Expect(tool.err == floor.err, "standard error");
  Expect(tool.files == floor.files, "the files written");
  return 0;
}
