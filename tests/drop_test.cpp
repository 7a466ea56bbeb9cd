// The files dropped on d88cut, run in this process as Explorer's drop runs
// them (RunDroppedIn): the lines that close the window, in Japanese and in
// English, name every file that did not come out whole with why, the
// names a second drop left holding an older file, and after several files
// the total; a folder is named once it is kept and removed again when
// nothing went into it; a file with no extension gets a folder that says
// whose it is; names Windows would not keep are refused. Only Windows
// starts a program so, but the code is the same on every system; the
// rows that need Windows' own holds run there (under Wine).
#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "d88cut/drop.h"
#include "platform/language.h"
#include "platform/platform.h"
#include "tests/builder/d88_builder.h"
#include "tests/builder/damaged_disk.h"
#include "tests/builder/sample_set.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"
#ifdef _WIN32
#include "tests/runner/wide_path.h"
#endif

namespace {

using platform::Language;

// A row's path or line as the system spells its paths.
std::string Native(const std::string& text) {
  return RunsOnPosix() ? text : ReplaceAll(text, "/", "\\");
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : text) {
    if (c == '\r') continue;
    if (c != '\n') {
      line += c;
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// What a drop showed: its status, its standard output read as the window
// shows it (the rows' Shift_JIS decoded; the rows' names are ASCII), and
// standard error.
struct Drop {
  int status;
  std::vector<std::string> lines;
  std::string err;
  // As written: the rows' Shift_JIS, the paths' UTF-8.
  std::vector<std::string> raw_lines;
};

Drop RunDrop(Language language, const std::string& dir, const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(Native(dir + "/" + name));
  std::vector<char*> argv{const_cast<char*>("d88cut")};
  for (std::string& path : paths) argv.push_back(path.data());
  argv.push_back(nullptr);
  Drop drop{};
  // Started anywhere but beside the files, as Explorer starts it.
  const ScratchDirs elsewhere;
  const InDirectory in(elsewhere.work);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  drop.status = RunDroppedIn(language, static_cast<int>(paths.size() + 1), argv.data());
  const std::string out = ::testing::internal::GetCapturedStdout();
  drop.lines = LinesOf(platform::Utf8OfShiftJis(out));
  drop.raw_lines = LinesOf(out);
  drop.err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(ListDir(elsewhere.work).empty()) << "files were written where it was started";
  return drop;
}

// The lines that close the window: after the last file's own lines and a
// blank line, up to the blank line before the prompt, which must be the
// language's.
std::vector<std::string> ClosingLines(const Drop& drop, Language language) {
  const std::vector<std::string>& lines = drop.lines;
  const std::string prompt = language == Language::kJapanese
                                 ? "\xe4\xbd\x95\xe3\x81\x8b\xe3\x82\xad\xe3\x83\xbc\xe3\x82\x92"
                                   "\xe6\x8a\xbc\xe3\x81\x99\xe3\x81\xa8\xe3\x82\xa6\xe3\x82\xa3"
                                   "\xe3\x83\xb3\xe3\x83\x89\xe3\x82\xa6\xe3\x82\x92\xe9\x96\x89"
                                   "\xe3\x81\x98\xe3\x81\xbe\xe3\x81\x99."
                                 : "Press any key to close the window.";
  EXPECT_GE(lines.size(), 3u);
  if (lines.size() < 3) return {};
  EXPECT_EQ(lines.back(), prompt);
  EXPECT_EQ(lines[lines.size() - 2], "");
  const auto end = lines.end() - 2;
  auto start = end;
  while (start != lines.begin() && !(start - 1)->empty()) --start;
  return std::vector<std::string>(start, end);
}

// The folders a drop announced ("書き込み先: FOLDER"), in UTF-8.
std::vector<std::string> Announced(const Drop& drop) {
  const std::string mark = "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x90\xe6: ";
  std::vector<std::string> folders;
  for (const std::string& line : drop.raw_lines) {
    if (line.rfind(mark, 0) == 0) folders.push_back(line.substr(mark.size()));
  }
  return folders;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

Bytes NotD88() { return Bytes(2000, 0xFF); }

Bytes ZipLike() {
  Bytes bytes = Text("PK\x03\x04");
  bytes.resize(2000, 0xFF);
  return bytes;
}

// Japanese of the rows, in UTF-8, so that the rows read as the window.
const std::string kOf = " \xe5\x80\x8b\xe4\xb8\xad ";  // 個中
const std::string kFilesTo =
    " \xe5\x80\x8b\xe3\x81\xae\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x82\x92"
    " ";  // 個のファイルを
const std::string kWrote =
    " \xe3\x81\xab\xe6\x9b\xb8\xe3\x81\x8d\xe8\xbe\xbc\xe3\x81\xbf\xe3\x81\xbe\xe3\x81\x97"
    "\xe3\x81\x9f.";                       // に書き込みました.
const std::string kJoin = "\xe3\x80\x81";  // 、

struct DropRow {
  const char* name;
  Language language;
  // Makes the files in dir, and what stands there before the drop;
  // yields the names dropped, in order.
  std::vector<std::string> (*make)(const std::string& dir);
  int status;
  // The closing lines, @DIR for dir, / for the separator; none where
  // they name a path in Japanese, which cannot be read back with the
  // rows' Shift_JIS (the folders then tell).
  std::vector<std::string> closing;
  // The folders named as written to, in order.
  std::vector<std::string> announced;
  // Every name in dir afterwards.
  std::vector<std::string> after;
  // A row with names only POSIX file systems take.
  bool posix_only;
};

void PrintTo(const DropRow& row, std::ostream* os) { *os << row.name; }

class DropTest : public ::testing::TestWithParam<DropRow> {};

TEST_P(DropTest, EndsWithWhatHappenedToEachFile) {
  const DropRow& row = GetParam();
  if (row.posix_only && !RunsOnPosix()) GTEST_SKIP() << "names Windows does not keep";
  const ScratchDirs dirs;
  const std::vector<std::string> names = row.make(dirs.inputs);
  ASSERT_FALSE(names.empty());
  const Drop drop = RunDrop(row.language, dirs.inputs, names);
  EXPECT_EQ(drop.status, row.status);
  std::vector<std::string> closing;
  for (const std::string& line : row.closing) {
    closing.push_back(Native(ReplaceAll(line, "@DIR", dirs.inputs)));
  }
  const std::vector<std::string> shown = ClosingLines(drop, row.language);
  if (!closing.empty()) {
    EXPECT_EQ(shown, closing);
  }
  std::vector<std::string> announced;
  for (const std::string& folder : row.announced) {
    announced.push_back(Native(ReplaceAll(folder, "@DIR", dirs.inputs)));
  }
  EXPECT_EQ(Announced(drop), announced);
  EXPECT_EQ(Sorted(ListDir(dirs.inputs)), Sorted(row.after));
}

std::vector<std::string> SecondDropOfADamagedCopy(const std::string& dir) {
  const std::string game = dir + "/Game.d88";
  if (!WriteBytes(Native(game), BuildSampleSet())) return {};
  // The first drop, whose files the second finds.
  const Drop first = RunDrop(Language::kEnglish, dir, {"Game.d88"});
  if (first.status != 0 || !WriteBytes(Native(game), BuildImage(DamagedDisk1()))) return {};
  return {"Game.d88"};
}

std::vector<std::string> SeveralFiles(const std::string& dir) {
  if (!WriteBytes(Native(dir + "/A.d88"), BuildSampleSet()) ||
      !WriteBytes(Native(dir + "/noise.d88"), NotD88()) ||
      !WriteBytes(Native(dir + "/set.zip"), ZipLike()) ||
      !WriteBytes(Native(dir + "/B.d88"), BuildSampleSet())) {
    return {};
  }
  return {"A.d88", "noise.d88", "set.zip", "B.d88", "gone.d88"};
}

// An archive of each other kind, by its first bytes.
std::vector<std::string> OtherArchives(const std::string& dir) {
  const std::pair<const char*, Bytes> files[] = {
      {"set.lzh", Text("\x24\x1a-lh5-")},
      {"set.7z", Hex("37 7a bc af 27 1c 00 04")},
      {"set.rar", Text("Rar!\x1a\x07\x01")},
      {"set.d88.gz", Hex("1f 8b 08 00")},
  };
  std::vector<std::string> names;
  for (const auto& [name, start] : files) {
    Bytes bytes = start;
    bytes.resize(2000, 0xFF);
    if (!WriteBytes(Native(dir + "/" + name), bytes)) return {};
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> NoExtension(const std::string& dir) {
  if (!WriteBytes(Native(dir + "/game"), BuildSampleSet()) ||
      !WriteBytes(Native(dir + "/.d88"), BuildSampleSet())) {
    return {};
  }
  return {"game", ".d88"};
}

std::vector<std::string> NamesWindowsDoesNotKeep(const std::string& dir) {
  if (!WriteBytes(dir + "/CON.d88", BuildSampleSet()) ||
      !WriteBytes(dir + "/game.", BuildSampleSet())) {
    return {};
  }
  return {"CON.d88", "game."};
}

// Disk 1 with its identification sector alone: none of its runs is on it.
std::vector<std::string> NothingToWrite(const std::string& dir) {
  if (!WriteBytes(Native(dir + "/x.d88"), BuildImage(IdImage(0))) ||
      !WriteBytes(Native(dir + "/y.d88"), BuildImage(IdImage(0))) ||
      !MakeDirectory(Native(dir + "/y"))) {
    return {};
  }
  return {"x.d88", "y.d88"};
}

std::vector<std::string> FolderUnderAName(const std::string& dir) {
  if (!WriteBytes(Native(dir + "/Game.d88"), BuildSampleSet()) ||
      !MakeDirectory(Native(dir + "/Game")) || !MakeDirectory(Native(dir + "/Game/MUS07"))) {
    return {};
  }
  return {"Game.d88"};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, DropTest,
    ::testing::Values(
        // Game.d88 cut, replaced by a damaged copy, dropped again: the three
        // names it did not write hold the first image's files still.
        DropRow{"second_drop_in_japanese", Language::kJapanese, SecondDropOfADamagedCopy, 0,
                {"Game.d88: 36" + kOf + "33" + kFilesTo + "@DIR/Game" + kWrote,
                 // イメージにないファイル: PROG、MUS04
                 "  \xe3\x82\xa4\xe3\x83\xa1\xe3\x83\xbc\xe3\x82\xb8\xe3\x81\xab\xe3\x81\xaa\xe3\x81"
                 "\x84\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab: PROG" + kJoin + "MUS04",
                 // 一部しか読み込めないため書き込まなかったファイル: MUS06
                 "  \xe4\xb8\x80\xe9\x83\xa8\xe3\x81\x97\xe3\x81\x8b\xe8\xaa\xad\xe3\x81\xbf\xe8\xbe"
                 "\xbc\xe3\x82\x81\xe3\x81\xaa\xe3\x81\x84\xe3\x81\x9f\xe3\x82\x81\xe6\x9b\xb8\xe3"
                 "\x81\x8d\xe8\xbe\xbc\xe3\x81\xbe\xe3\x81\xaa\xe3\x81\x8b\xe3\x81\xa3\xe3\x81\x9f"
                 "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab: MUS06",
                 // 前のファイルのまま残っているもの: PROG、MUS04、MUS06
                 "  \xe5\x89\x8d\xe3\x81\xae\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x81"
                 "\xae\xe3\x81\xbe\xe3\x81\xbe\xe6\xae\x8b\xe3\x81\xa3\xe3\x81\xa6\xe3\x81\x84\xe3"
                 "\x82\x8b\xe3\x82\x82\xe3\x81\xae: PROG" + kJoin + "MUS04" + kJoin + "MUS06"},
                {"@DIR/Game"}, {"Game.d88", "Game"}, false},
        DropRow{"second_drop_in_english", Language::kEnglish, SecondDropOfADamagedCopy, 0,
                {"Game.d88: 33 of 36 files written to @DIR/Game",
                 "  not on the image: PROG, MUS04",
                 "  read in part, not written: MUS06",
                 "  still the older file under the name: PROG, MUS04, MUS06"},
                {"@DIR/Game"}, {"Game.d88", "Game"}, false},
        // The whole ones first, then every other with why, then the total;
        // no folder stays for a file that gave none.
        DropRow{"several_files_in_english", Language::kEnglish, SeveralFiles, 1,
                {"A.d88: 36 of 36 files written to @DIR/A",
                 "B.d88: 36 of 36 files written to @DIR/B",
                 "noise.d88: nothing written: not a D88 file",
                 "set.zip: a ZIP archive: unpack it and give the D88 file inside",
                 "gone.d88: the file could not be opened: it is not there",
                 "5 files: 2 whole, 3 with nothing written"},
                {"@DIR/A", "@DIR/B"}, {"A.d88", "A", "B.d88", "B", "noise.d88", "set.zip"}, false},
        DropRow{"several_files_in_japanese", Language::kJapanese, SeveralFiles, 1,
                {"A.d88: 36" + kOf + "36" + kFilesTo + "@DIR/A" + kWrote,
                 "B.d88: 36" + kOf + "36" + kFilesTo + "@DIR/B" + kWrote,
                 // noise.d88: D88 ファイルではないため何も書き込みませんでした.
                 "noise.d88: D88 \xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x81\xa7\xe3\x81"
                 "\xaf\xe3\x81\xaa\xe3\x81\x84\xe3\x81\x9f\xe3\x82\x81\xe4\xbd\x95\xe3\x82\x82\xe6"
                 "\x9b\xb8\xe3\x81\x8d\xe8\xbe\xbc\xe3\x81\xbf\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93"
                 "\xe3\x81\xa7\xe3\x81\x97\xe3\x81\x9f.",
                 // set.zip: ZIP アーカイブです. 中の D88 ファイルを取り出してから渡してください.
                 "set.zip: ZIP \xe3\x82\xa2\xe3\x83\xbc\xe3\x82\xab\xe3\x82\xa4\xe3\x83\x96\xe3\x81"
                 "\xa7\xe3\x81\x99. \xe4\xb8\xad\xe3\x81\xae D88 \xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4"
                 "\xe3\x83\xab\xe3\x82\x92\xe5\x8f\x96\xe3\x82\x8a\xe5\x87\xba\xe3\x81\x97\xe3\x81"
                 "\xa6\xe3\x81\x8b\xe3\x82\x89\xe6\xb8\xa1\xe3\x81\x97\xe3\x81\xa6\xe3\x81\x8f\xe3"
                 "\x81\xa0\xe3\x81\x95\xe3\x81\x84.",
                 // gone.d88: ファイルをオープンできません (ファイルがありません).
                 "gone.d88: \xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x82\x92\xe3\x82\xaa"
                 "\xe3\x83\xbc\xe3\x83\x97\xe3\x83\xb3\xe3\x81\xa7\xe3\x81\x8d\xe3\x81\xbe\xe3\x81"
                 "\x9b\xe3\x82\x93 (\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x81\x8c\xe3"
                 "\x81\x82\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93).",
                 // 5 個のファイル: 完全 2 個、何も書き込めなかったもの 3 個
                 "5 \xe5\x80\x8b\xe3\x81\xae\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab: "
                 "\xe5\xae\x8c\xe5\x85\xa8 2 \xe5\x80\x8b" + kJoin + "\xe4\xbd\x95\xe3\x82\x82\xe6"
                 "\x9b\xb8\xe3\x81\x8d\xe8\xbe\xbc\xe3\x82\x81\xe3\x81\xaa\xe3\x81\x8b\xe3\x81\xa3"
                 "\xe3\x81\x9f\xe3\x82\x82\xe3\x81\xae 3 \xe5\x80\x8b"},
                {"@DIR/A", "@DIR/B"}, {"A.d88", "A", "B.d88", "B", "noise.d88", "set.zip"}, false},
        DropRow{"other_archives", Language::kEnglish, OtherArchives, 0,
                {"set.lzh: an LZH archive: unpack it and give the D88 file inside",
                 "set.7z: a 7z archive: unpack it and give the D88 file inside",
                 "set.rar: a RAR archive: unpack it and give the D88 file inside",
                 "set.d88.gz: a gzip file: unpack it and give the D88 file inside",
                 "4 files: 4 with nothing written"},
                {}, {"set.lzh", "set.7z", "set.rar", "set.d88.gz"}, false},
        // A folder of another name, which says whose it is, in the user's
        // words.
        DropRow{"no_extension_in_english", Language::kEnglish, NoExtension, 0,
                {"game: 36 of 36 files written to @DIR/game files",
                 ".d88: 36 of 36 files written to @DIR/.d88 files",
                 "2 files: 2 whole"},
                {"@DIR/game files", "@DIR/.d88 files"},
                {"game", "game files", ".d88", ".d88 files"}, false},
        DropRow{"no_extension_in_japanese", Language::kJapanese, NoExtension, 0, {},
                {"@DIR/game \xe3\x81\xae\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab",
                 "@DIR/.d88 \xe3\x81\xae\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab"},
                {"game", "game \xe3\x81\xae\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab", ".d88",
                 ".d88 \xe3\x81\xae\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab"}, false},
        // Neither is opened: on Windows CON.d88 is the console, and game.
        // is another file, game.
        DropRow{"names_windows_does_not_keep", Language::kEnglish, NamesWindowsDoesNotKeep, 1,
                {"CON.d88: nothing written: CON is a name Windows keeps for a device; rename the "
                 "file",
                 "game.: nothing written: Windows opens no file whose name ends in a dot or a "
                 "space; rename the file",
                 "2 files: 2 with nothing written"},
                {}, {"CON.d88", "game."}, true},
        // The folder made for x is removed again, and not named; y's, there
        // before, stays.
        DropRow{"nothing_to_write", Language::kEnglish, NothingToWrite, 0,
                {"x.d88: none of the 36 files written",
                 "  not on the image: PROG, MUS00 to MUS34",
                 "y.d88: none of the 36 files written",
                 "  not on the image: PROG, MUS00 to MUS34",
                 "2 files: 2 with nothing written"},
                {}, {"x.d88", "y.d88", "y"}, false},
        DropRow{"folder_under_a_name", Language::kEnglish, FolderUnderAName, 1,
                {"Game.d88: 35 of 36 files written to @DIR/Game",
                 "  a folder stands under the name, not written: MUS07"},
                {"@DIR/Game"}, {"Game.d88", "Game"}, false}),
    [](const ::testing::TestParamInfo<DropRow>& info) { return std::string(info.param.name); });
// clang-format on

// Double-clicked, with no file: the usage, then how to give one, in the
// user's words.
TEST(Drop, NoFileGivesTheUsageAndTheHint) {
  for (const Language language : {Language::kEnglish, Language::kJapanese}) {
    const ScratchDirs dirs;
    const Drop drop = RunDrop(language, dirs.inputs, {});
    EXPECT_EQ(drop.status, 1);
    const Bytes usage = UsageText("d88cut");
    EXPECT_EQ(ReplaceAll(drop.err, "\r", ""), std::string(usage.begin(), usage.end()));
    const std::vector<std::string> hint =
        language == Language::kEnglish
            ? std::vector<std::string>{"Drop a D88 file on this program's icon."}
            // D88 ファイルをこのプログラムのアイコンにドロップしてください.
            : std::vector<std::string>{
                  "D88 \xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x82\x92\xe3\x81\x93\xe3"
                  "\x81\xae\xe3\x83\x97\xe3\x83\xad\xe3\x82\xb0\xe3\x83\xa9\xe3\x83\xa0\xe3\x81\xae"
                  "\xe3\x82\xa2\xe3\x82\xa4\xe3\x82\xb3\xe3\x83\xb3\xe3\x81\xab\xe3\x83\x89\xe3\x83"
                  "\xad\xe3\x83\x83\xe3\x83\x97\xe3\x81\x97\xe3\x81\xa6\xe3\x81\x8f\xe3\x81\xa0\xe3"
                  "\x81\x95\xe3\x81\x84."};
    EXPECT_EQ(ClosingLines(drop, language), hint);
  }
}

#ifndef _WIN32

// A folder on a file system that fills up (a tmpfs of 40 KiB, reached
// through a link under the folder's name): the names that did not fit
// are said to be for a full disk, and the run fails.
TEST(Drop, AFullDiskIsSaidSo) {
  const ScratchDirs dirs;
  const std::string small = dirs.work + "/small";
  ASSERT_TRUE(MakeDirectory(small));
  const std::string mount = "mount -t tmpfs -o size=40k tmpfs '" + small + "' 2>/dev/null";
  if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
  ASSERT_TRUE(MakeSymlink(small, dirs.inputs + "/Game"));
  ASSERT_TRUE(WriteBytes(dirs.inputs + "/Game.d88", BuildSampleSet()));
  const Drop drop = RunDrop(Language::kEnglish, dirs.inputs, {"Game.d88"});
  // Lazily: the process holds the folder it last wrote into until it
  // enters another.
  const std::string unmount = "umount -l '" + small + "'";
  EXPECT_EQ(std::system(unmount.c_str()), 0);
  EXPECT_EQ(drop.status, 1);
  const std::vector<std::string> closing = ClosingLines(drop, Language::kEnglish);
  ASSERT_EQ(closing.size(), 2u);
  EXPECT_NE(closing[0].find(" of 36 files written to " + dirs.inputs + "/Game"), std::string::npos)
      << closing[0];
  EXPECT_EQ(closing[1].rfind("  disk full, not written: ", 0), 0u) << closing[1];
  EXPECT_NE(closing[1].find("MUS34"), std::string::npos) << closing[1];
}

#else

// What another program holds open without sharing: the input, which
// cannot be opened, and a name of the cut list, which cannot be replaced
// and keeps its older file.
TEST(Drop, WhatAnotherProgramHoldsIsInUse) {
  const ScratchDirs dirs;
  const std::string held_image = dirs.inputs + "\\Held.d88";
  const std::string game = dirs.inputs + "\\Game.d88";
  ASSERT_TRUE(WriteBytes(held_image, BuildSampleSet()));
  ASSERT_TRUE(WriteBytes(game, BuildSampleSet()));
  ASSERT_TRUE(MakeDirectory(dirs.inputs + "\\Game"));
  ASSERT_TRUE(WriteBytes(dirs.inputs + "\\Game\\PROG", Text("an older PROG")));
  HANDLE image = CreateFileW(Widen(held_image).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE prog = CreateFileW(Widen(dirs.inputs + "\\Game\\PROG").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(image, INVALID_HANDLE_VALUE);
  ASSERT_NE(prog, INVALID_HANDLE_VALUE);
  const Drop drop = RunDrop(Language::kEnglish, dirs.inputs, {"Held.d88", "Game.d88"});
  CloseHandle(image);
  CloseHandle(prog);
  EXPECT_EQ(drop.status, 1);
  EXPECT_EQ(
      ClosingLines(drop, Language::kEnglish),
      (std::vector<std::string>{"Held.d88: the file could not be opened: in use by another program",
                                "Game.d88: 35 of 36 files written to " + dirs.inputs + "\\Game",
                                "  in use by another program, not written: PROG",
                                "  still the older file under the name: PROG",
                                "2 files: 1 in part, 1 with nothing written"}));
  EXPECT_EQ(ReadBytes(dirs.inputs + "\\Game\\PROG"), Text("an older PROG"));
}

#endif

}  // namespace
