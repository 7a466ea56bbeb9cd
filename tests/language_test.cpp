// Which language the tools speak to a user: the settings as gettext reads
// them, whatever locales the system has, and the tables' rule that no
// text lacks either language.
#include "platform/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/platform.h"

namespace {

using platform::Language;

// One row of the table: the three settings as they would come from the environment, where nullptr
// is a variable not set and "" one that is set but empty. Rows of both kinds are needed, since
// each must let the next setting decide.
struct SettingsRow {
  const char* name;
  const char* lc_all;
  const char* lc_messages;
  const char* lang;
  Language expected;
};

class LanguageOfSettingsTest : public ::testing::TestWithParam<SettingsRow> {};

// Only the row's strings are passed in, so the outcome does not hang on the settings of the
// machine that runs the test.
TEST_P(LanguageOfSettingsTest, FirstSetAndNotEmptyDecides) {
  const SettingsRow& row = GetParam();
  EXPECT_EQ(platform::LanguageOfSettings(row.lc_all, row.lc_messages, row.lang), row.expected);
}

constexpr Language kJa = Language::kJapanese;
constexpr Language kEn = Language::kEnglish;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, LanguageOfSettingsTest,
    ::testing::Values(
        SettingsRow{"none_set",                   nullptr,        nullptr,       nullptr,          kEn},
        SettingsRow{"lang_japanese",              nullptr,        nullptr,       "ja_JP.UTF-8",    kJa},
        SettingsRow{"lang_japanese_euc",          nullptr,        nullptr,       "ja_JP.eucJP",    kJa},
        SettingsRow{"lang_bare_ja",               nullptr,        nullptr,       "ja",             kJa},
        SettingsRow{"lang_c",                     nullptr,        nullptr,       "C",              kEn},
        SettingsRow{"lang_posix",                 nullptr,        nullptr,       "POSIX",          kEn},
        SettingsRow{"lang_c_utf8",                nullptr,        nullptr,       "C.UTF-8",        kEn},
        SettingsRow{"lang_english",               nullptr,        nullptr,       "en_US.UTF-8",    kEn},
        SettingsRow{"lang_a_lone_j",              nullptr,        nullptr,       "j",              kEn},
        SettingsRow{"messages_over_lang",         nullptr,        "C",           "ja_JP.UTF-8",    kEn},
        SettingsRow{"messages_japanese",          nullptr,        "ja_JP.UTF-8", "en_GB.UTF-8",    kJa},
        SettingsRow{"all_over_messages",          "en_US.UTF-8",  "ja_JP.UTF-8", "ja_JP.UTF-8",    kEn},
        SettingsRow{"all_japanese",               "ja_JP.UTF-8",  "C",           "C",              kJa},
        SettingsRow{"empty_all_is_not_set",       "",             nullptr,       "ja_JP.UTF-8",    kJa},
        SettingsRow{"empty_messages_is_not_set",  "",             "",            "ja_JP.UTF-8",    kJa},
        SettingsRow{"all_empty",                  "",             "",            "",               kEn}),
    [](const ::testing::TestParamInfo<SettingsRow>& info) { return std::string(info.param.name); });
// clang-format on

#ifndef _WIN32
// The process's own settings, read as they stand: no locale need be
// installed for Japanese to be chosen.
class UserLanguageTest : public ::testing::Test {
 protected:
  // Each value is copied, because the text getenv points to may change or go once setenv or
  // unsetenv is called on that name. A null pointer records that the variable was not set, as
  // distinct from set to the empty string.
  void SetUp() override {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(name);
      saved_[name] = value == nullptr ? nullptr : new std::string(value);
    }
  }
  // Puts the environment back for the tests that run later in this process: a variable that was
  // not set is removed again, not left empty. The copies made in SetUp are freed here.
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value == nullptr) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value->c_str(), 1);
        delete value;
      }
    }
  }
  // By variable name, the value before the test, or null for not set. The strings are owned by the
  // fixture from SetUp to TearDown.
  std::map<std::string, std::string*> saved_;
};

TEST_F(UserLanguageTest, ReadsTheSettingsOfTheProcess) {
  // The two that come before LANG are cleared first, or a value from the caller's environment
  // would decide in its place.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "ja_JP.UTF-8", 1);
  EXPECT_EQ(platform::UserLanguage(), kJa);
  // From here each step sets a stronger variable and leaves the weaker ones, so the answer turns
  // from Japanese to English and back only if the order holds.
  setenv("LC_MESSAGES", "C", 1);
  EXPECT_EQ(platform::UserLanguage(), kEn);
  setenv("LC_ALL", "ja_JP.eucJP", 1);
  EXPECT_EQ(platform::UserLanguage(), kJa);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  unsetenv("LANG");
  EXPECT_EQ(platform::UserLanguage(), kEn);
}
#endif

struct Row {
  int value;
  platform::Worded words;
};

constexpr Row kBothWorded[] = {{1, {"one", "いち"}}, {2, {"two", "に"}}};
// One text missing in one row is enough for the whole table to fail.
constexpr Row kOneEmpty[] = {{1, {"one", "いち"}}, {2, {"two", ""}}};
constexpr Row kOneMissing[] = {{1, {nullptr, "いち"}}};
// Checked while compiling, so AllWorded must stay usable in a constant expression.
static_assert(platform::AllWorded(kBothWorded, &Row::words), "both languages in every row");
static_assert(!platform::AllWorded(kOneEmpty, &Row::words), "an empty text is no text");
static_assert(!platform::AllWorded(kOneMissing, &Row::words), "a missing text is no text");

TEST(Worded, GivesTheTextOfTheLanguage) {
  EXPECT_STREQ(kBothWorded[1].words.In(kEn), "two");
  EXPECT_STREQ(kBothWorded[1].words.In(kJa), "に");
}

}  // namespace
