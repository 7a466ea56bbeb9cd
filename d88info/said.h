// What d88info says, as its model keeps it: a row of one of its tables of
// words (both languages side by side, with named placeholders such as
// "{offset}") and the values those placeholders name, rendered in either
// language only when a view writes it. So one gathered file gives the
// JSON in English and the text in the user's language, and a language can
// order a text's values as it reads naturally.
#ifndef D88CUT_D88INFO_SAID_H_
#define D88CUT_D88INFO_SAID_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "disk/d88_format.h"
#include "platform/language.h"

using platform::Language;
using platform::Worded;

// What a count counts, as each language says it: English "1 byte", "2
// bytes"; Japanese by its own form, "{n}" standing for the number ("{n}
// バイト", "イメージ {n} 枚").
struct UnitWords {
  const char* one;
  const char* many;
  const char* japanese;
};

struct Said;

// One value of a text, named as its placeholders name it.
struct SaidValue {
  enum class Kind : std::uint8_t {
    // A number: as it is in English, grouped by threes in Japanese.
    kNumber,
    // A number of something: "{name}" gives it with its unit, "{name:n}"
    // the number alone.
    kCount,
    // A stored 32-bit value, and how the reader takes it where that is
    // negative: "4294967295 (read as -1)".
    kStored,
    // "0x0A": the low byte.
    kHex2,
    // "C5 H0 R7 N1".
    kId,
    // An error number, in the system's words for the language.
    kError,
    // A text that is the same in every language: a name, a title, the
    // notation of records or of ranges of tracks.
    kText,
    // A row of another table of words.
    kWords,
    // Another text of the model.
    kSaid,
  };
  const char* name;
  Kind kind;
  std::int64_t number = 0;
  const UnitWords* unit = nullptr;
  SectorId id{};
  std::string text;
  const Worded* words = nullptr;
  // Its one element, for kSaid.
  std::vector<Said> said;
};

struct Said {
  // The row; none where nothing is said.
  const Worded* words = nullptr;
  std::vector<SaidValue> values;
  bool empty() const { return words == nullptr; }
};

// A text of the row, with its values.
Said Say(const Worded& words, std::initializer_list<SaidValue> values = {});

SaidValue NumberValue(const char* name, std::int64_t value);
SaidValue CountValue(const char* name, std::int64_t count, const UnitWords& unit);
SaidValue StoredValue(const char* name, std::uint32_t value);
SaidValue Hex2Value(const char* name, std::int32_t value);
SaidValue IdValue(const char* name, const SectorId& id);
SaidValue ErrorValue(const char* name, int error);
SaidValue TextValue(const char* name, std::string text);
SaidValue WordsValue(const char* name, const Worded& words);
SaidValue SaidAs(const char* name, Said said);

// The text in the language: each placeholder replaced by its value,
// rendered in that language too; "" for a text of nothing.
std::string Render(const Said& said, Language language);
// The row's text in the language, its placeholders filled from values.
std::string Render(const Worded& words, Language language,
                   std::initializer_list<SaidValue> values = {});

// The placeholders of the text (and of the texts inside it), in either
// language, that no value fills: none, in a text made right.
std::vector<std::string> UnfilledPlaceholders(const Said& said);

// A number as the language writes it: "1395392"; "1,395,392".
std::string NumberIn(std::int64_t value, Language language);
// A count with its unit: "1 byte", "2 bytes"; "2 バイト".
std::string CountText(std::int64_t count, const UnitWords& unit, Language language);

// The columns a text of the tools' own takes on a terminal: two for each
// character of the wide scripts (kana, kanji, full-width forms), one for
// every other.
std::int32_t DisplayWidth(const std::string& text);

// --- Checked when compiled -------------------------------------------

namespace said_check {

constexpr bool SameChars(const char* a, const char* b, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Whether text holds the placeholder named by the count characters at
// name, with or without a form (":n").
constexpr bool HoldsPlaceholder(const char* text, const char* name, std::int32_t count) {
  for (const char* at = text; *at != '\0'; ++at) {
    if (*at != '{') continue;
    const char* start = at + 1;
    std::int32_t length = 0;
    while (start[length] != '\0' && start[length] != '}' && start[length] != ':') ++length;
    if (length == count && SameChars(start, name, count)) return true;
  }
  return false;
}

// Whether every placeholder of from is in to too, and every brace is one
// of a placeholder's.
constexpr bool PlaceholdersIn(const char* from, const char* to) {
  for (const char* at = from; *at != '\0'; ++at) {
    if (*at == '}') return false;
    if (*at != '{') continue;
    const char* start = at + 1;
    std::int32_t length = 0;
    while (start[length] != '\0' && start[length] != '}' && start[length] != ':') ++length;
    if (length == 0 || !HoldsPlaceholder(to, start, length)) return false;
    at = start + length;
    while (*at != '\0' && *at != '}') ++at;
    if (*at == '\0') return false;
  }
  return true;
}

}  // namespace said_check

// Whether both languages of the text are there and name the same
// placeholders: a table's rows are held to it when compiled.
constexpr bool IsPhrase(const Worded& words) {
  return platform::IsWorded(words) && said_check::PlaceholdersIn(words.english, words.japanese) &&
         said_check::PlaceholdersIn(words.japanese, words.english);
}

template <typename Row, std::size_t Count>
constexpr bool AllPhrases(const Row (&rows)[Count], Worded Row::*member) {
  for (const Row& row : rows) {
    if (!IsPhrase(row.*member)) return false;
  }
  return true;
}

// For a column a row may leave empty: both languages, or neither.
constexpr bool IsPhraseOrNone(const Worded& words) {
  return (words.english == nullptr && words.japanese == nullptr) || IsPhrase(words);
}

template <typename Row, std::size_t Count>
constexpr bool AllPhrasesOrNone(const Row (&rows)[Count], Worded Row::*member) {
  for (const Row& row : rows) {
    if (!IsPhraseOrNone(row.*member)) return false;
  }
  return true;
}

constexpr bool IsUnit(const UnitWords& unit) {
  return unit.one != nullptr && unit.one[0] != '\0' && unit.many != nullptr &&
         unit.many[0] != '\0' && unit.japanese != nullptr &&
         said_check::HoldsPlaceholder(unit.japanese, "n", 1) &&
         said_check::PlaceholdersIn(unit.japanese, "{n}");
}

// One row of a table of phrases, which has a row for each value of its
// enumeration, in order, up to its kCount.
template <typename Enum>
struct PhraseRow {
  Enum phrase;
  Worded words;
};

template <typename Enum, std::size_t Count>
constexpr bool PhrasesInOrder(const PhraseRow<Enum> (&rows)[Count]) {
  if (Count != static_cast<std::size_t>(Enum::kCount)) return false;
  for (std::size_t i = 0; i < Count; ++i) {
    if (rows[i].phrase != static_cast<Enum>(i) || !IsPhrase(rows[i].words)) return false;
  }
  return true;
}

#endif  // D88CUT_D88INFO_SAID_H_
