// d88info's words in both languages, in process: every row of every table
// has its Japanese, with no English word in it and the same placeholders
// as its English; a text renders its values as each language writes them;
// the map's labels line up in either; the system's words for an error come
// in the user's language where the system has them.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "d88info/phrases.h"
#include "d88info/said.h"
#include "d88info/words.h"
#include "diskset/cut_list.h"
#include "diskset/identify.h"
#include "platform/platform.h"
#include "tests/english_words.h"

namespace {

// Collects the texts of the phrase tables, states, stops, outcomes, formats, units and disk
// meanings into one list, which two tests walk to check the Japanese against the English. A
// parameterised suite then fills phrases with values and compares what each language renders. The
// remaining tests cover unfilled placeholders, names of cuts, display width, map labels and system
// error words. No test leaves state for another, since the list is built afresh for each walk, so
// they may run in any order.
constexpr Language kEn = Language::kEnglish;
constexpr Language kJa = Language::kJapanese;

// Every text of every table, named by where it stands.
struct NamedWords {
  // Shown when a check fails, but also read by the placeholder test, which picks out units by the
  // "unit " their names start with.
  std::string name;
  Worded words;
};

template <typename Enum>
void AddPhrases(const char* table, std::vector<NamedWords>* all) {
  // Relies on the enum counting up from 0 without gaps to kCount. A phrase added before kCount is
  // then covered with no change here.
  for (int i = 0; i < static_cast<int>(Enum::kCount); ++i) {
    all->push_back({std::string(table) + " " + std::to_string(i), PhraseOf(static_cast<Enum>(i))});
  }
}

std::vector<NamedWords> EveryText() {
  std::vector<NamedWords> all;
  AddPhrases<NumberPhrase>("number phrase", &all);
  AddPhrases<TrackPhrase>("track phrase", &all);
  AddPhrases<FilePhrase>("file phrase", &all);
  AddPhrases<ViewPhrase>("view phrase", &all);
  AddPhrases<CommandPhrase>("command phrase", &all);
  for (const TrackStateWords& row : kTrackStateWords) {
    all.push_back({std::string("state ") + row.key + " listing", row.listing});
    all.push_back({std::string("state ") + row.key + " legend", row.legend});
    // A null English text marks a state that has no summary. Only the English is looked at, so a
    // row with English but no Japanese still enters the list instead of being passed over.
    if (row.summary.english != nullptr) {
      all.push_back({std::string("state ") + row.key + " summary", row.summary});
    }
  }
  for (const WalkStopWords& row : kWalkStopWords) {
    if (row.summary.english != nullptr) {
      all.push_back({std::string("stop ") + StopName(row.stop), row.summary});
    }
  }
  for (const CutOutcomeWords& row : kCutOutcomeWords) {
    all.push_back({std::string("outcome ") + row.key + " legend", row.legend});
    if (row.line_word.english != nullptr) {
      all.push_back({std::string("outcome ") + row.key + " line", row.line_word});
    }
  }
  for (const OtherFormatWords& row : kOtherFormatWords) {
    // The English text serves as the entry's name too, so the null check has to come first: a
    // std::string must not be built from a null pointer.
    if (row.name.english != nullptr) all.push_back({row.name.english, row.name});
  }
  for (int unit = 0; unit < static_cast<int>(Unit::kCount); ++unit) {
    const UnitWords& words = UnitOf(static_cast<Unit>(unit));
    // A unit has two English forms and one Japanese. The plural is paired with the Japanese as the
    // text to check; the singular appears only in the name.
    all.push_back({std::string("unit ") + words.one, {words.many, words.japanese}});
  }
  // These numbers are listed by hand, so a further disk number is checked only once it is added
  // here.
  for (const std::int32_t disk : {0, 1, 2, 3, kUnrecognisedDisk, kIdReadFailed}) {
    all.push_back({"meaning of " + std::to_string(disk), DiskMessageMeaning(disk)});
  }
  return all;
}

TEST(Words, EveryTextHasItsJapaneseWithNoEnglishWordInIt) {
  const std::vector<NamedWords> all = EveryText();
  // Guards the loop below, which would pass without checking anything if the list came back empty.
  EXPECT_GT(all.size(), 100u);
  for (const NamedWords& text : all) {
    // ASSERT rather than EXPECT: the checks after it read both texts, so the test ends at the
    // first entry that lacks one.
    ASSERT_TRUE(platform::IsWorded(text.words)) << text.name;
    EXPECT_EQ(EnglishWords(text.words.japanese), std::vector<std::string>{})
        << text.name << ": " << text.words.japanese;
    // A text of words is said otherwise in Japanese; one of values and
    // punctuation alone ("{first}; {then}") may be the same.
    if (!EnglishWords(text.words.english).empty()) {
      EXPECT_STRNE(text.words.english, text.words.japanese) << text.name;
    }
  }
}

TEST(Words, BothLanguagesNameTheSamePlaceholders) {
  for (const NamedWords& text : EveryText()) {
    // Units are bare words put beside a number, so they need not pass as phrases. rfind with
    // position 0 matches at the start of the name only, which makes this a prefix test.
    EXPECT_TRUE(IsPhrase(text.words) || text.name.rfind("unit ", 0) == 0) << text.name;
  }
  // These try the checker itself on small faulty pairs. They are evaluated at compile time, so
  // IsPhrase must stay constexpr, and a wrong answer stops the build instead of failing a test.
  static_assert(!IsPhrase(Worded{"at {offset}", "{offst} で"}), "a misspelt placeholder");
  static_assert(!IsPhrase(Worded{"at {offset}", "そこで"}), "a placeholder left out");
  static_assert(!IsPhrase(Worded{"at {offset", "{offset} で"}), "a brace not closed");
  // A form after the colon does not make a different placeholder: {count:n} matches {count}. Nor
  // does its position in the sentence matter.
  static_assert(IsPhrase(Worded{"{count} records", "レコード {count:n} 個"}), "a form");
}

struct RenderRow {
  const char* name;
  Said said;
  const char* english;
  const char* japanese;
};

// GoogleTest finds this through the namespace of RenderRow, so the two must stay together. Without
// it a failing row would be printed as raw bytes.
void PrintTo(const RenderRow& row, std::ostream* os) { *os << row.name; }

class RenderTest : public ::testing::TestWithParam<RenderRow> {};

TEST_P(RenderTest, EachLanguageWritesTheValuesItsWay) {
  const RenderRow& row = GetParam();
  // English writes digits ungrouped and Japanese groups them by threes: 1395392 against 1,395,392,
  // while 688 is the same in both. The stored value 4294967295 is 2^32 - 1, the bits of -1 in
  // 32-bit signed form, so both texts add that reading; 348848 gets no such note.
  EXPECT_EQ(Render(row.said, kEn), row.english);
  EXPECT_EQ(Render(row.said, kJa), row.japanese);
  EXPECT_EQ(UnfilledPlaceholders(row.said), std::vector<std::string>{});
}

const UnitWords& ByteUnit() { return UnitOf(Unit::kByte); }
const UnitWords& ImageUnit() { return UnitOf(Unit::kImage); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rows, RenderTest,
    ::testing::Values(
        RenderRow{"number_grouped_in_japanese",
                  Say(PhraseOf(NumberPhrase::kSystemError), {NumberValue("error", 1395392)}),
                  "1395392", "1,395,392"},
        RenderRow{"number_of_three_digits_alone",
                  Say(PhraseOf(NumberPhrase::kSystemError), {NumberValue("error", 688)}),
                  "688", "688"},
        RenderRow{"negative_number",
                  Say(PhraseOf(NumberPhrase::kSystemError), {NumberValue("error", -2147483647)}),
                  "-2147483647", "-2,147,483,647"},
        RenderRow{"one_and_many",
                  Say(PhraseOf(ViewPhrase::kFileLine),
                      {TextValue("path", "a.d88"), CountValue("size", 1, ByteUnit()),
                       CountValue("images", 64, ImageUnit())}),
                  "file a.d88: 1 byte, 64 images\n", "ファイル a.d88: 1 バイト、イメージ 64 枚\n"},
        RenderRow{"count_by_its_number_alone",
                  Say(PhraseOf(TrackPhrase::kRecordCountNot),
                      {CountValue("records", 1234, UnitOf(Unit::kRecord)), NumberValue("regular", 16)}),
                  "1234 records, not 16", "レコードが 1,234 個 (16 個ではない)"},
        RenderRow{"stored_value_taken_as_negative",
                  Say(PhraseOf(TrackPhrase::kEntryBeyondDiskSize),
                      {StoredValue("entry", 4294967295u), StoredValue("disk_size", 348848)}),
                  "entry 4294967295 (read as -1) beyond disk_size 348848",
                  "エントリ 4,294,967,295 (-1 として読む) がディスクサイズ 348,848 を超える"},
        RenderRow{"text_inside_text",
                  Say(PhraseOf(TrackPhrase::kAbsentTrack),
                      {SaidAs("why", Say(PhraseOf(TrackPhrase::kEntryZero)))}),
                  "absent track (entry 0)", "トラックなし (エントリ 0)"},
        RenderRow{"hex_and_id_the_same_in_both",
                  Say(PhraseOf(TrackPhrase::kAtSector),
                      {NumberValue("track", 10), IdValue("id", SectorId{5, 0, 7, 1}),
                       SaidAs("fact", Say(PhraseOf(TrackPhrase::kNoRecordWithId)))}),
                  "track 10 C5 H0 R7 N1: no record with this ID",
                  "トラック 10 C5 H0 R7 N1: この ID のレコードがない"},
        RenderRow{"words_of_a_table",
                  Say(PhraseOf(FilePhrase::kOtherFormat),
                      {WordsValue("format", WordsOf(OtherFormat::kZip).name)}),
                  "a ZIP archive: unpack it and give the D88 file inside",
                  "ZIP アーカイブです。展開して、中の D88 ファイルを指定してください"},
        RenderRow{"nothing_said", Said{}, "", ""}),
    [](const ::testing::TestParamInfo<RenderRow>& info) { return std::string(info.param.name); });
// clang-format on

TEST(Words, APlaceholderWithoutAValueIsFound) {
  const Said said = Say(PhraseOf(TrackPhrase::kEntryPastEnd), {NumberValue("entry", 5)});
  // The phrase is given its entry but no offset. The list covers both languages: the English holds
  // {offset} once, as the next check shows, and the second comes from the Japanese.
  EXPECT_EQ(UnfilledPlaceholders(said), (std::vector<std::string>{"offset", "offset"}));
  // A placeholder without a value stays in the text, braces included.
  EXPECT_EQ(Render(said, kEn), "entry 5 at offset {offset}, past the end of the file");
}

TEST(Words, CutMeaningsInBothLanguages) {
  EXPECT_EQ(Render(CutMeaning(kDisk1Cuts.program()), kEn), "the program file");
  EXPECT_EQ(Render(CutMeaning(kDisk1Cuts.program()), kJa), "プログラムファイル");
  // The program file comes first in cut order, so the music files start at index 1 and index 8 is
  // number 07.
  EXPECT_EQ(Render(CutMeaning(kDisk1Cuts.runs[8]), kEn), "music file 07");
  EXPECT_EQ(Render(CutMeaning(kDisk1Cuts.runs[8]), kJa), "音楽ファイル 07");
}

struct WidthRow {
  const char* text;
  std::int32_t width;
};

TEST(Words, DisplayWidthCountsWideCharactersTwice) {
  // Worked through, "    ヘッド 0 " is 4 spaces, 3 wide characters at 2 columns each, then a space, a
  // digit and a space: 4 + 6 + 3 = 13. The half-width ｱ and the é take one column though each is
  // several bytes in UTF-8, so neither bytes nor a plain count of characters would do.
  const WidthRow rows[] = {
      {"", 0}, {"    head 0 ", 11}, {"    ヘッド 0 ", 13}, {"  凡例: ", 8}, {"ｱ", 1}, {"（〜）", 6},
      {"é", 1}};
  for (const WidthRow& row : rows) EXPECT_EQ(DisplayWidth(row.text), row.width) << row.text;
}

// The label of a cut row stands as wide as that of a head's row, so that
// its marks stand under the head's tracks, in either language.
TEST(Words, MapLabelsLineUpInEitherLanguage) {
  for (const Language language : {kEn, kJa}) {
    // The head label is rendered first because its number takes up columns; the cut label is
    // measured as it stands in the table.
    const std::string head =
        Render(PhraseOf(ViewPhrase::kMapHead), language, {NumberValue("head", 0)});
    EXPECT_EQ(DisplayWidth(PhraseOf(ViewPhrase::kMapCuts).In(language)), DisplayWidth(head))
        << PhraseOf(ViewPhrase::kMapCuts).In(language);
  }
}

// In English, the C texts as ever; the Japanese are the process's own
// settings', which the rows run with a Japanese LANG try (info_language_test).
TEST(ErrorWords, EnglishAsEver) {
  // Compares the two overloads with each other, so no system's wording is written down here.
  for (const int error : {ENOENT, EACCES, EIO, ENOSPC, EISDIR}) {
    EXPECT_EQ(platform::ErrorWords(error, kEn), platform::ErrorWords(error));
  }
#ifndef _WIN32
  // Pins one actual text, since the loop above would also pass if both overloads gave the same
  // wrong words.
  EXPECT_EQ(platform::ErrorWords(ENOENT, kEn), "No such file or directory");
#endif
}

}  // namespace
