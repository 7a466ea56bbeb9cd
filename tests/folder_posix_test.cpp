// The seam's folder of a dropped file on POSIX, where no program is alone
// on a console and so none is ever dropped on, but where the code is built
// and must keep the rules it keeps on Windows: the file named in full
// before any change of directory, its folder named after it without its
// extension, made or found and entered, refused where a file stands, and
// removed again only when empty. POSIX only.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "runner/process.h"
#include "tests/expected_text.h"

namespace {

std::string CurrentDirectory() {
  char here[4096];
  return getcwd(here, sizeof here) != nullptr ? std::string(here) : std::string();
}

// The current directory set for as long as this lives, and put back.
class InDirectory {
 public:
  explicit InDirectory(const std::string& path) : before_(CurrentDirectory()) {
    entered_ = chdir(path.c_str()) == 0;
  }
  ~InDirectory() {
    if (chdir(before_.c_str()) != 0) ADD_FAILURE() << "could not go back to " << before_;
  }
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;
  bool entered() const { return entered_; }

 private:
  std::string before_;
  bool entered_ = false;
};

struct PlaceRow {
  const char* name;
  // As given, from @DIR/sub as the current directory; @DIR stands for the
  // scratch folder.
  std::string path;
  std::string full_path;
  std::string file_name;
  std::string folder;
};

void PrintTo(const PlaceRow& row, std::ostream* os) { *os << row.name; }

class PlaceDroppedFilePosixTest : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(PlaceDroppedFilePosixTest, NamesItInFullAndItsFolderBesideIt) {
  const PlaceRow& row = GetParam();
  const ScratchDirs dirs;
  const std::string sub = dirs.inputs + "/sub";
  ASSERT_TRUE(MakeDirectory(sub));
  const auto with_dir = [&](const std::string& text) {
    return ReplaceAll(text, "@DIR", dirs.inputs);
  };
  platform::DroppedFile dropped;
  bool placed = false;
  {
    const InDirectory in(sub);
    ASSERT_TRUE(in.entered());
    placed = platform::PlaceDroppedFile(with_dir(row.path).c_str(), &dropped);
    EXPECT_EQ(CurrentDirectory(), sub) << "the current directory was changed";
  }
  ASSERT_TRUE(placed);
  EXPECT_EQ(dropped.path, with_dir(row.full_path));
  EXPECT_EQ(dropped.name, row.file_name);
  EXPECT_EQ(dropped.folder, with_dir(row.folder));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlaceDroppedFilePosixTest,
    ::testing::Values(
        PlaceRow{"full_path", "@DIR/sub/Game A.d88", "@DIR/sub/Game A.d88", "Game A.d88",
                 "@DIR/sub/Game A"},
        PlaceRow{"relative_path", "b/y.d88", "@DIR/sub/b/y.d88", "y.d88", "@DIR/sub/b/y"},
        PlaceRow{"in_the_folder_above", "../x.d88", "@DIR/sub/../x.d88", "x.d88",
                 "@DIR/sub/../x"},
        PlaceRow{"the_last_dot_only", "a.b.d88", "@DIR/sub/a.b.d88", "a.b.d88", "@DIR/sub/a.b"},
        PlaceRow{"no_extension", "game", "@DIR/sub/game", "game", "@DIR/sub/game"},
        PlaceRow{"nothing_but_an_extension", ".d88", "@DIR/sub/.d88", ".d88", "@DIR/sub/.d88"}),
    [](const ::testing::TestParamInfo<PlaceRow>& info) { return std::string(info.param.name); });

TEST(PlaceDroppedFilePosix, RefusesAPathEndingInASeparator) {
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

class EnterFolderPosixTest : public ::testing::TestWithParam<EnterRow> {};

TEST_P(EnterFolderPosixTest, MakesOrFindsTheFolderAndEntersIt) {
  const EnterRow& row = GetParam();
  const ScratchDirs dirs;
  const std::string folder = dirs.inputs + "/" + row.folder;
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
  EXPECT_EQ(IsDirectory(folder),
            row.before != "file" && row.entry != platform::FolderEntry::kNotMade);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EnterFolderPosixTest,
    ::testing::Values(
        EnterRow{"made_where_nothing_stands", "", "Game A", platform::FolderEntry::kMade},
        EnterRow{"found_where_a_folder_stands", "folder", "Game A", platform::FolderEntry::kFound},
        EnterRow{"refused_where_a_file_stands", "file", "game",
                 platform::FolderEntry::kTakenByFile},
        EnterRow{"not_made_in_a_missing_folder", "", "missing/Game A",
                 platform::FolderEntry::kNotMade}),
    [](const ::testing::TestParamInfo<EnterRow>& info) { return std::string(info.param.name); });

// One folder under two spellings is one folder; two folders are two.
TEST(EnterFolderPosix, GivesOneIdentityForOneFolderUnderAnySpelling) {
  const ScratchDirs dirs;
  const InDirectory in(dirs.work);
  platform::FileIdentity made;
  platform::FileIdentity found;
  platform::FileIdentity other;
  ASSERT_EQ(platform::EnterFolder(dirs.inputs + "/game", &made), platform::FolderEntry::kMade);
  ASSERT_EQ(platform::EnterFolder(dirs.inputs + "/./game", &found), platform::FolderEntry::kFound);
  ASSERT_EQ(platform::EnterFolder(dirs.inputs + "/game2", &other), platform::FolderEntry::kMade);
  EXPECT_TRUE(platform::SameFile(made, found));
  EXPECT_FALSE(platform::SameFile(made, other));
}

TEST(LeaveAndRemoveIfEmptyPosix, RemovesAnEmptyFolderAndKeepsOneThatHoldsAFile) {
  const ScratchDirs dirs;
  const InDirectory in(dirs.work);
  const std::string empty = dirs.inputs + "/empty";
  const std::string full = dirs.inputs + "/full";
  platform::FileIdentity identity;
  ASSERT_EQ(platform::EnterFolder(full, &identity), platform::FolderEntry::kMade);
  ASSERT_TRUE(WriteBytes(full + "/PROG", Text("x")));
  EXPECT_FALSE(platform::LeaveAndRemoveIfEmpty(full));
  EXPECT_EQ(CurrentDirectory(), dirs.inputs);
  EXPECT_EQ(ListDir(full), std::vector<std::string>{"PROG"});
  ASSERT_EQ(platform::EnterFolder(empty, &identity), platform::FolderEntry::kMade);
  EXPECT_TRUE(platform::LeaveAndRemoveIfEmpty(empty));
  EXPECT_EQ(CurrentDirectory(), dirs.inputs);
  EXPECT_FALSE(IsDirectory(empty));
}

}  // namespace
