// The words both programs take for help and the version, run as
// processes: -h, --help and /? (Windows' way) ask for the help, --version
// for the version, which is the project's. d88cut reads a file that
// stands under such a name as it always has; every other command line is
// as before (the identify and info suites hold those).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d88cut_version.h"
#include "tests/builder/d88_builder.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"
#include "tests/scenario.h"

namespace {

const std::string kTool = D88CUT_PATH;
const std::string kInfo = D88INFO_PATH;

// --- d88cut: a file under the name is still read --------------------

class CutWordsTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(CutWordsTest, FileUnderTheNameIsRead) { RunScenario(kTool, GetParam()); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Scenarios, CutWordsTest,
    ::testing::Values(
        Scenario("file_named_version")
            .ImageInWork("--version", BuildImage(IdImage(1)))
            .Args({"--version"})
            .Out(DiskText(2))
            .WritesNothing(),
        Scenario("file_named_help")
            .ImageInWork("--help", BuildImage(IdImage(2)))
            .Args({"--help"})
            .Out(DiskText(3))
            .WritesNothing(),
        Scenario("file_named_h")
            .ImageInWork("-h", BuildImage(IdImage(3)))
            .Args({"-h"})
            .Out(DiskText(4))
            .WritesNothing(),
        // A word beside another argument is no request: two arguments.
        Scenario("help_and_a_file")
            .Image(BuildImage(IdImage(1)))
            .Args({"--help", kImageArg})
            .Status(1)
            .Err(UsageText(kToolArg))
            .WritesNothing()),
    ScenarioName());
// clang-format on

// --- Both programs: the requests -------------------------------------

struct WordRow {
  const char* name;
  const std::string* program;
  std::vector<std::string> args;
  // Standard output starts with this (kToolArg for the program's path)
  // and, where the help is asked for, names every option in the list.
  std::string out_start;
  std::vector<std::string> mentions;
  // Standard output is exactly out_start.
  bool exact;
};

void PrintTo(const WordRow& row, std::ostream* os) { *os << row.name; }

class WordsTest : public ::testing::TestWithParam<WordRow> {};

TEST_P(WordsTest, HelpAndVersion) {
  const WordRow& row = GetParam();
  const ScratchDirs dirs;
  const RunResult result = RunProgram(*row.program, row.args, RunOptions{dirs.work});
  const std::string out(result.out.begin(), result.out.end());
  const Bytes start_bytes = ConsoleText(ToBytes(ReplaceAll(row.out_start, kToolArg, *row.program)));
  const std::string start(start_bytes.begin(), start_bytes.end());
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.err.empty()) << std::string(result.err.begin(), result.err.end());
  if (row.exact) {
    EXPECT_EQ(out, start);
  } else {
    EXPECT_EQ(out.substr(0, start.size()), start) << out;
  }
  for (const std::string& word : row.mentions) {
    EXPECT_NE(out.find(word), std::string::npos) << word << " is not in:\n" << out;
  }
  EXPECT_TRUE(ListDir(dirs.work).empty()) << "a file was written";
}

const std::string kCutUsage = std::string("Usage: ") + kToolArg + " [d88file]\n";
const std::string kInfoUsage = "Usage: d88info [OPTION]... FILE...\n";
const std::vector<std::string> kCutOptions = {"-h", "--help", "/?", "--version"};
const std::vector<std::string> kInfoOptions = {"--tracks", "--map",  "--json", "--utf8",
                                               "-h",       "--help", "/?",     "--version"};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, WordsTest,
    ::testing::Values(
        WordRow{"cut_h", &kTool, {"-h"}, kCutUsage, kCutOptions, false},
        WordRow{"cut_help", &kTool, {"--help"}, kCutUsage, kCutOptions, false},
        WordRow{"cut_slash_question_mark", &kTool, {"/?"}, kCutUsage, kCutOptions, false},
        WordRow{"cut_version", &kTool, {"--version"},
                std::string("d88cut ") + kD88cutVersion + "\n", {}, true},
        WordRow{"info_h", &kInfo, {"-h"}, kInfoUsage, kInfoOptions, false},
        WordRow{"info_slash_question_mark", &kInfo, {"/?", "x.d88"}, kInfoUsage, kInfoOptions,
                false},
        WordRow{"info_version", &kInfo, {"--version"},
                std::string("d88info (d88cut) ") + kD88cutVersion + "\n", {}, true}),
    [](const ::testing::TestParamInfo<WordRow>& info) { return std::string(info.param.name); });
// clang-format on

// After -- every argument is a file, /? and -h too.
TEST(Words, InfoTakesThemAsFilesAfterTheOptionsEnd) {
  const ScratchDirs dirs;
  const RunResult result = RunProgram(kInfo, {"--", "-h"}, RunOptions{dirs.work});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, ConsoleText(Text("d88info: -h: No such file or directory\n")));
  EXPECT_TRUE(result.out.empty());
}

}  // namespace
