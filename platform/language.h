// The language the tools word their own texts in, and the shape of a text
// they can say in each: the fixed Shift_JIS messages of d88cut are the
// same for everyone, every other word a person reads is in the user's
// language, Japanese or English.
#ifndef D88CUT_PLATFORM_LANGUAGE_H_
#define D88CUT_PLATFORM_LANGUAGE_H_

#include <cstddef>
#include <cstdint>

namespace platform {

enum class Language : std::uint8_t { kEnglish, kJapanese };

// The user's language (posix_text.cpp, windows_text.cpp): on Windows the
// user's interface language (GetUserDefaultUILanguage); elsewhere the
// first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, as
// gettext reads them, whether or not that locale is installed. Japanese
// where it is Japanese, English for anything else, C and POSIX included.
Language UserLanguage();

// The rule of the settings alone, null standing for one not set: a value
// starting "ja" (ja, ja_JP.UTF-8, ja_JP.eucJP) means Japanese.
Language LanguageOfSettings(const char* lc_all, const char* lc_messages, const char* lang);

// One text in both languages, each in the encoding its table says.
struct Worded {
  const char* english;
  const char* japanese;
  constexpr const char* In(Language language) const {
    return language == Language::kJapanese ? japanese : english;
  }
};

// True when every text of the table is there in both languages: a
// table's rows are held to it when compiled, so that none lacks either.
constexpr bool IsWorded(const Worded& words) {
  return words.english != nullptr && words.english[0] != '\0' && words.japanese != nullptr &&
         words.japanese[0] != '\0';
}

template <typename Row, std::size_t Count>
constexpr bool AllWorded(const Row (&rows)[Count], Worded Row::*member) {
  for (const Row& row : rows) {
    if (!IsWorded(row.*member)) return false;
  }
  return true;
}

}  // namespace platform

#endif  // D88CUT_PLATFORM_LANGUAGE_H_
