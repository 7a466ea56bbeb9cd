// The seam's folder of a file dropped on d88cut, called in this process:
// the file named in full before any change of directory, its folder named
// after it beside it, made or found and entered, refused where a file
// stands, told apart from any other folder under any spelling, and removed
// again only when empty. Only Windows starts a program alone on a console
// with files dropped on it, but POSIX builds the same code, which keeps
// the same rules; each row is written with slashes, which Windows takes
// as well, and expected with the system's own separator.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "tests/builder/d88_builder.h"
#include "tests/expected_text.h"
#include "tests/runner/process.h"

namespace {

// A row's path as the system spells it.
std::string Native(const std::string& path) {
  return RunsOnPosix() ? path : ReplaceAll(path, "/", "\\");
}

std::string CurrentDirectory() {
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  if (error) return std::string();
  const auto text = here.u8string();
  return std::string(text.begin(), text.end());
}

const char kJapaneseFolder[] = "\xe3\x83\x87\xe3\x82\xa3\xe3\x82\xb9\xe3\x82\xaf A";

struct PlaceRow {
  const char* name;
  // As given, from the folder @SUB (@DIR/ディスク A) as the current
  // directory; @DIR stands for the scratch folder.
  std::string path;
  std::string full_path;
  std::string file_name;
  std::string folder;
};

void PrintTo(const PlaceRow& row, std::ostream* os) { *os << row.name; }

class PlaceDroppedFileTest : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(PlaceDroppedFileTest, NamesItInFullAndItsFolderBesideIt) {
  const PlaceRow& row = GetParam();
  const ScratchDirs dirs;
  const std::string sub = Native(dirs.inputs + "/" + kJapaneseFolder);
  ASSERT_TRUE(MakeDirectory(sub));
  const auto with_dirs = [&](const std::string& text) {
    return ReplaceAll(ReplaceAll(text, "@SUB", sub), "@DIR", dirs.inputs);
  };
  platform::DroppedFile dropped;
  bool placed = false;
  {
    const InDirectory in(sub);
    ASSERT_TRUE(in.entered());
    placed = platform::PlaceDroppedFile(with_dirs(row.path).c_str(), &dropped);
    EXPECT_EQ(CurrentDirectory(), sub) << "the current directory was changed";
  }
  ASSERT_TRUE(placed);
  EXPECT_EQ(dropped.path, Native(with_dirs(row.full_path)));
  EXPECT_EQ(dropped.name, row.file_name);
  EXPECT_EQ(dropped.folder, Native(with_dirs(row.folder)));
  const std::string full = Native(with_dirs(row.full_path));
  EXPECT_EQ(dropped.beside, full.substr(0, full.size() - row.file_name.size()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, PlaceDroppedFileTest,
    ::testing::Values(
        PlaceRow{"full_path", "@SUB/Game A.d88", "@SUB/Game A.d88", "Game A.d88",
                 "@SUB/Game A"},
        PlaceRow{"relative_path", "Game A.d88", "@SUB/Game A.d88", "Game A.d88", "@SUB/Game A"},
        PlaceRow{"in_a_folder_below", "b/y.d88", "@SUB/b/y.d88", "y.d88", "@SUB/b/y"},
        PlaceRow{"in_the_folder_above", "../x.d88", "@DIR/x.d88", "x.d88", "@DIR/x"},
        PlaceRow{"beside_the_folder_above", "../b/./y.d88", "@DIR/b/y.d88", "y.d88",
                 "@DIR/b/y"},
        PlaceRow{"the_last_dot_only", "a.b.d88", "@SUB/a.b.d88", "a.b.d88", "@SUB/a.b"},
        // Windows drops a name's dots and spaces at its end.
        PlaceRow{"dots_and_spaces_before_the_extension", "Game A .d88", "@SUB/Game A .d88",
                 "Game A .d88", "@SUB/Game A"},
        // No folder name of its own: the file itself stands under it, and
        // the caller names one.
        PlaceRow{"no_extension", "game", "@SUB/game", "game", ""},
        PlaceRow{"nothing_but_an_extension", ".d88", "@SUB/.d88", ".d88", ""},
        // Not the folder "..", which holds the folder the file is in.
        PlaceRow{"nothing_but_dots_before_it", "...d88", "@SUB/...d88", "...d88", ""},
        // Names Windows would not keep: as given, with no folder, for the
        // drop to refuse.
        PlaceRow{"device_name", "CON.d88", "@SUB/CON.d88", "CON.d88", ""},
        PlaceRow{"dot_at_the_end", "game.", "@SUB/game.", "game.", ""},
        PlaceRow{"space_at_the_end", "b/game ", "@SUB/b/game ", "game ", ""},
        PlaceRow{"japanese_name", "\xe3\x82\xbb\xe3\x83\x83\xe3\x83\x88.D88",
                 "@SUB/\xe3\x82\xbb\xe3\x83\x83\xe3\x83\x88.D88",
                 "\xe3\x82\xbb\xe3\x83\x83\xe3\x83\x88.D88",
                 "@SUB/\xe3\x82\xbb\xe3\x83\x83\xe3\x83\x88"}),
    [](const ::testing::TestParamInfo<PlaceRow>& info) { return std::string(info.param.name); });
// clang-format on

struct TroubleRow {
  const char* name;
  std::string file_name;
  platform::NameTrouble trouble;
  // The device's name as the file's name spells it.
  std::string device;
};

void PrintTo(const TroubleRow& row, std::ostream* os) { *os << row.name; }

class NameTroubleTest : public ::testing::TestWithParam<TroubleRow> {};

TEST_P(NameTroubleTest, TellsANameWindowsWouldNotKeep) {
  const TroubleRow& row = GetParam();
  std::string device = "unset";
  EXPECT_EQ(platform::NameTroubleOf(row.file_name, &device), row.trouble);
  if (row.trouble == platform::NameTrouble::kDeviceName) {
    EXPECT_EQ(device, row.device);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, NameTroubleTest,
    ::testing::Values(
        TroubleRow{"con", "CON.d88", platform::NameTrouble::kDeviceName, "CON"},
        TroubleRow{"aux_lower_case", "aux.d88", platform::NameTrouble::kDeviceName, "aux"},
        TroubleRow{"nul", "NUL.d88", platform::NameTrouble::kDeviceName, "NUL"},
        TroubleRow{"com1", "com1.d88", platform::NameTrouble::kDeviceName, "com1"},
        TroubleRow{"lpt9_alone", "Lpt9", platform::NameTrouble::kDeviceName, "Lpt9"},
        TroubleRow{"com_superscript_one", "COM\xc2\xb9.d88", platform::NameTrouble::kDeviceName,
                   "COM\xc2\xb9"},
        TroubleRow{"spaces_before_the_dot", "con .d88", platform::NameTrouble::kDeviceName, "con"},
        TroubleRow{"two_extensions", "aux.tar.d88", platform::NameTrouble::kDeviceName, "aux"},
        TroubleRow{"conout", "CONOUT$.d88", platform::NameTrouble::kDeviceName, "CONOUT$"},
        TroubleRow{"longer_than_a_device", "CONSOLE.d88", platform::NameTrouble::kNone, ""},
        TroubleRow{"com10", "com10.d88", platform::NameTrouble::kNone, ""},
        TroubleRow{"com0", "com0.d88", platform::NameTrouble::kNone, ""},
        TroubleRow{"device_after_the_dot", "game.con", platform::NameTrouble::kNone, ""},
        TroubleRow{"dot_at_the_end", "game.", platform::NameTrouble::kEndsInDotOrSpace, ""},
        TroubleRow{"space_at_the_end", "game.d88 ", platform::NameTrouble::kEndsInDotOrSpace, ""},
        TroubleRow{"plain", "Game A.d88", platform::NameTrouble::kNone, ""},
        TroubleRow{"no_extension", "game", platform::NameTrouble::kNone, ""}),
    [](const ::testing::TestParamInfo<TroubleRow>& info) { return std::string(info.param.name); });
// clang-format on

// A path that names a folder, not a file in one, is no dropped file.
TEST(PlaceDroppedFile, RefusesAPathEndingInASeparator) {
  const ScratchDirs dirs;
  platform::DroppedFile dropped;
  EXPECT_FALSE(platform::PlaceDroppedFile((dirs.inputs + "/").c_str(), &dropped));
}

struct EnterRow {
  const char* name;
  // What stands under the folder's name first: "" nothing, "folder", or
  // "file".
  std::string before;
  // The folder, under the scratch folder.
  std::string folder;
  platform::FolderEntry entry;
};

void PrintTo(const EnterRow& row, std::ostream* os) { *os << row.name; }

class EnterFolderTest : public ::testing::TestWithParam<EnterRow> {};

TEST_P(EnterFolderTest, MakesOrFindsTheFolderAndEntersIt) {
  const EnterRow& row = GetParam();
  const ScratchDirs dirs;
  const std::string folder = Native(dirs.inputs + "/" + row.folder);
  if (row.before == "folder") {
    ASSERT_TRUE(MakeDirectory(folder));
  } else if (row.before == "file") {
    ASSERT_TRUE(WriteBytes(folder, Text("a file\n")));
  }
  platform::FileIdentity identity;
  platform::FolderEntry entry;
  std::string here;
  {
    const InDirectory in(dirs.work);
    entry = platform::EnterFolder(folder, &identity);
    here = CurrentDirectory();
  }
  EXPECT_EQ(entry, row.entry);
  const bool entered =
      row.entry == platform::FolderEntry::kMade || row.entry == platform::FolderEntry::kFound;
  EXPECT_EQ(here, entered ? folder : dirs.work);
  EXPECT_EQ(identity.known, entered);
  EXPECT_EQ(IsDirectory(folder), entered) << "a file under the name was replaced";
  if (entered) {
    EXPECT_TRUE(ListDir(folder).empty());
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, EnterFolderTest,
    ::testing::Values(
        EnterRow{"made_where_nothing_stands", "", "Game A", platform::FolderEntry::kMade},
        EnterRow{"made_in_japanese", "", kJapaneseFolder, platform::FolderEntry::kMade},
        EnterRow{"found_where_a_folder_stands", "folder", "Game A",
                 platform::FolderEntry::kFound},
        EnterRow{"refused_where_a_file_stands", "file", "game",
                 platform::FolderEntry::kTakenByFile},
        EnterRow{"not_made_in_a_missing_folder", "", "missing/Game A",
                 platform::FolderEntry::kNotMade}),
    [](const ::testing::TestParamInfo<EnterRow>& info) { return std::string(info.param.name); });
// clang-format on

// One folder under two spellings is one folder (on Windows, names that
// differ in case only; on POSIX, a path through "."); two folders are two.
TEST(EnterFolder, GivesOneIdentityForOneFolderUnderAnySpelling) {
  const ScratchDirs dirs;
  const InDirectory in(dirs.work);
  platform::FileIdentity made;
  platform::FileIdentity found;
  platform::FileIdentity other;
  const std::string again = RunsOnPosix() ? "/./game" : "\\GAME";
  ASSERT_EQ(platform::EnterFolder(Native(dirs.inputs + "/game"), &made),
            platform::FolderEntry::kMade);
  ASSERT_EQ(platform::EnterFolder(dirs.inputs + again, &found), platform::FolderEntry::kFound);
  ASSERT_EQ(platform::EnterFolder(Native(dirs.inputs + "/game2"), &other),
            platform::FolderEntry::kMade);
  EXPECT_TRUE(platform::SameFile(made, found));
  EXPECT_FALSE(platform::SameFile(made, other));
}

TEST(LeaveAndRemoveIfEmpty, RemovesAnEmptyFolderAndKeepsOneThatHoldsAFile) {
  const ScratchDirs dirs;
  const InDirectory in(dirs.work);
  const std::string empty = Native(dirs.inputs + "/empty");
  const std::string full = Native(dirs.inputs + "/full");
  platform::FileIdentity identity;
  ASSERT_EQ(platform::EnterFolder(full, &identity), platform::FolderEntry::kMade);
  ASSERT_TRUE(WriteBytes(Native(full + "/PROG"), Text("x")));
  EXPECT_FALSE(platform::LeaveAndRemoveIfEmpty(full));
  EXPECT_EQ(CurrentDirectory(), dirs.inputs);
  EXPECT_EQ(ListDir(full), std::vector<std::string>{"PROG"});
  ASSERT_EQ(platform::EnterFolder(empty, &identity), platform::FolderEntry::kMade);
  EXPECT_TRUE(platform::LeaveAndRemoveIfEmpty(empty));
  EXPECT_EQ(CurrentDirectory(), dirs.inputs);
  EXPECT_FALSE(IsDirectory(empty));
}

}  // namespace
