// One command-line scenario: what the world holds before a built program
// runs, how it is run, and everything that must hold afterwards. A row of
// a table sets only what it is about, through named setters:
//
//   Scenario("image_named_prog_in_the_directory")
//       .ImageInWork("PROG", BuildImage(SampleDisk(1)))
//       .Args({"PROG"})
//       .Status(1)
//       .Out(Disk1Block(AllNames()))
//       .Err(WriteFailedText("PROG"))
//       .After(SampleFilesAnd(...))
//
// RunScenario checks every stream byte for byte, the exit status, the
// whole working directory when After is set (nothing else may be there,
// no temporary file either) and that the input image is unchanged.
// kImageArg in an expected text stands for the input's path as the
// program was given it.
#ifndef D88CUT_TESTS_SCENARIO_H_
#define D88CUT_TESTS_SCENARIO_H_

#include <ostream>
#include <string>
#include <vector>

#include "tests/builder/d88_builder.h"
#include "tests/disk1_files.h"
#include "tests/failing_mount.h"

// Stands for the absolute path of the scenario's image in Args.
extern const char kImageArg[];
// Stands for the invoked program's path in an expected text.
extern const char kToolArg[];

struct Scenario {
  explicit Scenario(std::string scenario_name) : name(std::move(scenario_name)) {}

  // The program's arguments, after its own path; kImageArg by default.
  Scenario& Args(std::vector<std::string> value);
  // The input image, in a directory of its own (not the working one).
  Scenario& Image(Bytes value);
  // The input image placed in the working directory under file_name.
  Scenario& ImageInWork(std::string file_name, Bytes value);
  // The input path is a FIFO with no writer instead of a file.
  Scenario& ImageIsFifo();
  // Files in the working directory before the run.
  Scenario& Before(Files value);
  // A hard link, or a symbolic link, to the image under name in the
  // working directory.
  Scenario& HardLinkToImage(std::string link_name);
  Scenario& SymlinkToImage(std::string link_name);
  Scenario& Status(int value);
  Scenario& Out(Bytes value);
  // kToolArg in the expected text stands for the program's path.
  Scenario& Err(Bytes value);
  // Exactly these files in the working directory afterwards.
  Scenario& After(Files value);
  // Nothing at all in the working directory afterwards.
  Scenario& WritesNothing();
  Scenario& FileSizeLimit(long bytes);
  Scenario& OpenFilesLimit(long count);
  // A library preloaded into the program (LD_PRELOAD), and NAME=VALUE
  // settings of its environment that tell it what to do.
  Scenario& Preload(std::string library, std::vector<std::string> settings = {});
  // A matter of POSIX systems alone (modes, links, FIFOs, limits,
  // preloading): left out where the tests run on another system.
  Scenario& PosixOnly();
  // Reads of the input (Image) fail with EIO over these byte ranges, as a
  // failing disk's do: a read over one gives the bytes before it first.
  // Through a preloaded shim (read_fault_shim.cpp), or, ThroughFuse, a FUSE
  // file system over the input's folder (failing_fs.py); a row through
  // FUSE is skipped where none can be mounted.
  Scenario& ReadsFailOver(std::vector<ByteRange> ranges);
  // A read that meets a range fails whole, with none of its bytes.
  Scenario& ReadsFailWhole();
  // The ranges fail only from that read of the input on (1 up): bytes
  // read whole once cannot be read again.
  Scenario& ReadsFailFrom(int read);
  // The input's modification time moves once that many reads of it have
  // been made, its bytes unchanged: as though it was written meanwhile.
  Scenario& ChangesAfterReads(int reads);
  Scenario& ThroughFuse();

  std::string name;
  std::vector<std::string> args{kImageArg};
  bool has_image = false;
  Bytes image;
  std::string image_name = "image.d88";
  bool image_in_work = false;
  bool image_is_fifo = false;
  Files before;
  std::vector<std::string> hard_links;
  std::vector<std::string> symlinks;
  int status = 0;
  Bytes out;
  Bytes err;
  bool check_after = false;
  Files after;
  long file_size_limit = -1;
  long open_files_limit = -1;
  std::string preload;
  std::vector<std::string> preload_settings;
  bool posix_only = false;
  ReadFaults read_faults;
  bool through_fuse = false;
};

void PrintTo(const Scenario& scenario, std::ostream* os);

// Sets up the world of the scenario, runs program in it and checks it.
void RunScenario(const std::string& program, const Scenario& scenario);

// The test name of a row: its scenario name.
struct ScenarioName {
  template <typename Info>
  std::string operator()(const Info& info) const {
    return info.param.name;
  }
};

#endif  // D88CUT_TESTS_SCENARIO_H_
