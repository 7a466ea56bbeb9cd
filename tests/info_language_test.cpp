// The tools in their users' language, run as a user runs them: under a
// Japanese LANG, LC_ALL or LC_MESSAGES (the first of them set decides),
// no English word reaches the user in any text view of the sample, damaged
// and titled sets, in the help or in an error d88info words itself; the
// system's words for an error are Japanese where the locale is installed;
// the JSON stays English; d88cut's help is Japanese and its fixed messages
// are what they are for everyone. The settings are POSIX's: Windows takes
// the user's interface language, which windows_language_test.sh tries.
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/builder/d88_builder.h"
#include "tests/builder/damaged_disk.h"
#include "tests/builder/sample_set.h"
#include "tests/builder/shared_walks.h"
#include "tests/english_words.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"

namespace {

const std::string kInfo = D88INFO_PATH;
const std::string kTool = D88CUT_PATH;
const std::string kReadShim = D88CUT_READ_FAULT_SHIM;

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The names of the sets' files and their titles, which are theirs.
const std::set<std::string> kSetNames = {"sample", "damaged", "titled", "d88", "SAMPLE", "DISK"};

struct LanguageRow {
  const char* name;
  std::vector<std::string> settings;
};

void PrintTo(const LanguageRow& row, std::ostream* os) { *os << row.name; }

const LanguageRow kJapaneseRows[] = {
    {"lang", {"LANG=ja_JP.UTF-8"}},
    {"lc_all_over_lang", {"LC_ALL=ja_JP.UTF-8", "LANG=C"}},
    {"lc_messages_over_lang", {"LC_MESSAGES=ja_JP.UTF-8", "LANG=en_US.UTF-8"}},
    {"lang_not_utf8", {"LANG=ja_JP.eucJP"}},
};

struct SetFile {
  const char* name;
  Bytes bytes;
};

std::vector<SetFile> Sets() {
  return {{"sample.d88", BuildSampleSet()},
          {"damaged.d88", BuildImage(DamagedDisk1())},
          {"titled.d88", BuildShiftJisTitledSet()}};
}

const std::vector<std::vector<std::string>> kTextViews = {
    {}, {"--utf8"}, {"--tracks"}, {"--map"}, {"--tracks", "--map", "--utf8"}};

RunResult RunIn(const std::string& program, const std::vector<std::string>& args,
                const std::string& cwd, std::vector<std::string> settings) {
  RunOptions options;
  options.cwd = cwd;
  options.environment = std::move(settings);
  return RunProgram(program, args, options);
}

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class JapaneseTest : public ::testing::TestWithParam<LanguageRow> {};

TEST_P(JapaneseTest, NoEnglishWordInAnyTextViewOfTheSets) {
  const ScratchDirs dirs;
  std::vector<std::string> names;
  for (const SetFile& set : Sets()) {
    ASSERT_FALSE(dirs.PutImage(set.bytes, set.name).empty());
    names.push_back(set.name);
  }
  for (const std::vector<std::string>& view : kTextViews) {
    std::vector<std::string> args = view;
    args.insert(args.end(), names.begin(), names.end());
    const RunResult japanese = RunIn(kInfo, args, dirs.inputs, GetParam().settings);
    const RunResult english = RunIn(kInfo, args, dirs.inputs, {"LANG=C"});
    const std::string out = AsText(japanese.out);
    EXPECT_EQ(japanese.status, 0);
    EXPECT_EQ(AsText(japanese.err), "");
    EXPECT_EQ(EnglishWords(out, kSetNames), std::vector<std::string>{}) << out;
    // The same lines as the English, each in the other language.
    EXPECT_EQ(Lines(out), Lines(AsText(english.out)));
    EXPECT_NE(out, AsText(english.out));
    EXPECT_NE(out.find("イメージ"), std::string::npos);
  }
}

TEST_P(JapaneseTest, TheJsonStaysEnglish) {
  const ScratchDirs dirs;
  for (const SetFile& set : Sets()) ASSERT_FALSE(dirs.PutImage(set.bytes, set.name).empty());
  const std::vector<std::string> args = {"--json", "--tracks", "sample.d88", "damaged.d88",
                                         "titled.d88"};
  const RunResult japanese = RunIn(kInfo, args, dirs.inputs, GetParam().settings);
  const RunResult english = RunIn(kInfo, args, dirs.inputs, {});
  EXPECT_EQ(japanese.status, 0);
  EXPECT_EQ(japanese.out, english.out);
}

INSTANTIATE_TEST_SUITE_P(Settings, JapaneseTest, ::testing::ValuesIn(kJapaneseRows),
                         [](const ::testing::TestParamInfo<LanguageRow>& info) {
                           return std::string(info.param.name);
                         });

// Settings that are not Japanese, or that a Japanese one comes after:
// the text of the C locale, byte for byte.
TEST(Language, OtherSettingsSpeakEnglish) {
  const ScratchDirs dirs;
  ASSERT_FALSE(dirs.PutImage(BuildImage(DamagedDisk1()), "damaged.d88").empty());
  const std::vector<std::string> args = {"--tracks", "--map", "damaged.d88"};
  const Bytes c = RunIn(kInfo, args, dirs.inputs, {"LANG=C"}).out;
  const std::vector<std::vector<std::string>> rows = {
      {},
      {"LANG=POSIX"},
      {"LANG=en_GB.UTF-8"},
      {"LC_ALL=C", "LANG=ja_JP.UTF-8"},
      {"LC_MESSAGES=C", "LANG=ja_JP.UTF-8"},
      {"LC_ALL=de_DE.UTF-8", "LC_MESSAGES=ja_JP.UTF-8"},
      {"LANG=jp"}};
  for (const std::vector<std::string>& settings : rows) {
    EXPECT_EQ(RunIn(kInfo, args, dirs.inputs, settings).out, c)
        << (settings.empty() ? "(none)" : settings[0]);
  }
}

// Whether the Japanese locale is installed, whose messages strerror gives.
bool JapaneseLocaleInstalled() {
  const locale_t japanese = newlocale(LC_MESSAGES_MASK, "ja_JP.UTF-8", static_cast<locale_t>(0));
  if (japanese == static_cast<locale_t>(0)) return false;
  freelocale(japanese);
  return true;
}

// One error, help or message of d88info's own, run in Japanese.
struct ErrorRow {
  const char* name;
  std::vector<std::string> args;
  // Besides the set's names, the words the row's arguments give.
  std::set<std::string> allowed;
  int status;
  // Where the text ends with the system's words for that error, which
  // are English where the Japanese locale is not installed.
  int system_error;
  // Standard output goes to /dev/full, which takes nothing.
  bool output_full = false;
  // The reads of damaged.d88 fail over its first track's records.
  bool reads_fail = false;
  // Its modification time moves after its first read.
  bool changes = false;
};

void PrintTo(const ErrorRow& row, std::ostream* os) { *os << row.name; }

class JapaneseErrorTest : public ::testing::TestWithParam<ErrorRow> {};

TEST_P(JapaneseErrorTest, SaysItInJapanese) {
  const ErrorRow& row = GetParam();
  const ScratchDirs dirs;
  ASSERT_FALSE(dirs.PutImage(BuildImage(DamagedDisk1()), "damaged.d88").empty());
  ASSERT_FALSE(dirs.PutImage(BuildManyStartsIntoOneBlock(), "many.d88").empty());
  ASSERT_TRUE(MakeDirectory(dirs.inputs + "/folder"));
  RunOptions options;
  options.cwd = dirs.inputs;
  options.environment = {"LANG=ja_JP.UTF-8"};
  if (row.output_full) options.stdout_path = "/dev/full";
  if (row.reads_fail || row.changes) {
    options.environment.push_back("LD_PRELOAD=" + kReadShim);
    options.environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0");
    options.environment.push_back("D88SHIM_READ_FILE=" + dirs.inputs + "/damaged.d88");
    if (row.reads_fail) options.environment.push_back("D88SHIM_FAIL_READS=700-720");
    if (row.changes) options.environment.push_back("D88SHIM_TOUCH_AFTER_READS=1");
  }
  const RunResult result = RunProgram(kInfo, row.args, options);
  EXPECT_EQ(result.status, row.status);
  std::string text = AsText(result.out) + AsText(result.err);
  // Said, and in Japanese; where the system's words are all a row says,
  // only where the locale can be loaded (a locale archive of another
  // byte order, as under qemu for s390x, cannot).
  const bool system_japanese = JapaneseLocaleInstalled();
  if (row.system_error == 0 || system_japanese) {
    EXPECT_NE(std::find_if(text.begin(), text.end(),
                           [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
              text.end())
        << text;
  }
  if (row.system_error != 0) {
    const std::string english = platform::ErrorWords(row.system_error);
    if (system_japanese) {
      EXPECT_EQ(text.find(english), std::string::npos)
          << "the system's words in English where it has Japanese";
    }
    // The C texts, where the locale cannot be loaded, are the system's,
    // on every line that gives them.
    for (std::size_t at = text.find(english); !system_japanese && at != std::string::npos;
         at = text.find(english, at)) {
      text.erase(at, english.size());
    }
  }
  std::set<std::string> allowed = kSetNames;
  allowed.insert(row.allowed.begin(), row.allowed.end());
  allowed.insert("many");
  EXPECT_EQ(EnglishWords(text, allowed), std::vector<std::string>{}) << text;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, JapaneseErrorTest,
    ::testing::Values(
        ErrorRow{"help", {"--help"}, {}, 0, 0},
        ErrorRow{"no_file_given", {}, {}, 2, 0},
        ErrorRow{"unknown_option", {"--bogus", "damaged.d88"}, {"bogus"}, 2, 0},
        ErrorRow{"no_such_file", {"missing.d88"}, {"missing"}, 1, ENOENT},
        ErrorRow{"a_folder", {"folder"}, {"folder"}, 1, EISDIR},
        ErrorRow{"standard_output_full", {"damaged.d88"}, {}, 1, ENOSPC, true},
        ErrorRow{"more_records_than_kept", {"many.d88"}, {}, 1, 0},
        ErrorRow{"a_read_that_fails", {"damaged.d88"}, {}, 1, EIO, false, true},
        ErrorRow{"the_file_changes", {"damaged.d88"}, {}, 1, 0, false, false, true}),
    [](const ::testing::TestParamInfo<ErrorRow>& info) { return std::string(info.param.name); });
// clang-format on

// An archive given in place of the D88 file inside it: said so, first, in
// the user's language.
struct ArchiveRow {
  const char* name;
  Bytes bytes;
  const char* english;
  const char* japanese;
};

void PrintTo(const ArchiveRow& row, std::ostream* os) { *os << row.name; }

class ArchiveTest : public ::testing::TestWithParam<ArchiveRow> {};

TEST_P(ArchiveTest, SaysWhatTheFileIsInEitherLanguage) {
  const ArchiveRow& row = GetParam();
  const ScratchDirs dirs;
  ASSERT_FALSE(dirs.PutImage(row.bytes, "game.zip").empty());
  const std::string english = AsText(RunIn(kInfo, {"game.zip"}, dirs.inputs, {}).out);
  const std::string japanese =
      AsText(RunIn(kInfo, {"game.zip"}, dirs.inputs, {"LANG=ja_JP.UTF-8"}).out);
  const auto second_line = [](const std::string& text) {
    const std::size_t start = text.find('\n') + 1;
    return text.substr(start, text.find('\n', start) - start);
  };
  EXPECT_EQ(second_line(english),
            std::string("  ") + row.english + ": unpack it and give the D88 file inside");
  EXPECT_EQ(second_line(japanese), std::string("  ") + row.japanese +
                                       "です。展開して、中の D88 ファイルを指定してください");
}

Bytes Padded(const std::string& start, std::size_t size) {
  Bytes bytes(start.begin(), start.end());
  bytes.resize(size, 0x11);
  return bytes;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, ArchiveTest,
    ::testing::Values(
        ArchiveRow{"zip", Padded(std::string("PK\x03\x04\x14\x00", 6), 5000), "a ZIP archive", "ZIP アーカイブ"},
        ArchiveRow{"zip_shorter_than_a_header", Padded(std::string("PK\x03\x04", 4), 100), "a ZIP archive",
                   "ZIP アーカイブ"},
        ArchiveRow{"lzh", Padded(std::string("\x2a\x91-lh5-", 7), 3000), "an LZH archive", "LZH アーカイブ"},
        ArchiveRow{"seven_zip", Padded(std::string("7z\xBC\xAF\x27\x1C", 6), 2000), "a 7z archive",
                   "7z アーカイブ"},
        ArchiveRow{"rar", Padded(std::string("Rar!\x1A\x07\x00", 7), 900), "a RAR archive", "RAR アーカイブ"},
        ArchiveRow{"gzip", Padded(std::string("\x1F\x8B\x08", 3), 4000), "a gzip-compressed file",
                   "gzip で圧縮されたファイル"}),
    [](const ::testing::TestParamInfo<ArchiveRow>& info) { return std::string(info.param.name); });
// clang-format on

// Shift_JIS as UTF-8, by the tools' own table.
std::string FromShiftJis(const Bytes& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::int32_t width = bytes[i] >= 0x80 && platform::IsShiftJisLead(bytes[i]) ? 2 : 1;
    char decoded[platform::kMaxUtf8Char];
    const std::int32_t length =
        i + width <= bytes.size() ? platform::DecodeShiftJisChar(&bytes[i], width, decoded) : 0;
    if (bytes[i] < 0x80) {
      text += static_cast<char>(bytes[i]);
    } else {
      text.append(decoded, static_cast<std::size_t>(length));
    }
    i += static_cast<std::size_t>(width);
  }
  return text;
}

// d88cut's help in Japanese, after its usage line, which is its fixed
// message for everyone; its other messages too are as they are.
TEST(Language, D88cutsHelpIsJapaneseItsMessagesAsEver) {
  const ScratchDirs dirs;
  const RunResult help = RunIn(kTool, {"--help"}, dirs.work, {"LANG=ja_JP.UTF-8"});
  EXPECT_EQ(help.status, 0);
  const Bytes usage = UsageText(kTool);
  ASSERT_GE(help.out.size(), usage.size());
  EXPECT_EQ(Bytes(help.out.begin(), help.out.begin() + static_cast<std::ptrdiff_t>(usage.size())),
            usage);
  const std::string body = FromShiftJis(
      Bytes(help.out.begin() + static_cast<std::ptrdiff_t>(usage.size()), help.out.end()));
  EXPECT_EQ(EnglishWords(body), std::vector<std::string>{}) << body;
  EXPECT_NE(body.find("PROG と MUS00～MUS34"), std::string::npos) << body;
  EXPECT_NE(body, FromShiftJis(RunIn(kTool, {"--help"}, dirs.work, {}).out));

  const std::string image = dirs.PutImage(BuildImage(DamagedDisk1()));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{image}, std::vector<std::string>{}, {"missing.d88"}}) {
    const RunResult japanese = RunIn(kTool, args, dirs.work, {"LANG=ja_JP.UTF-8"});
    const ScratchDirs again;
    const RunResult english = RunIn(kTool, args, again.work, {});
    EXPECT_EQ(japanese.out, english.out);
    EXPECT_EQ(japanese.err, english.err);
    EXPECT_EQ(japanese.status, english.status);
  }
}

}  // namespace
