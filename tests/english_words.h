// The checker of a text meant to be all Japanese: the ASCII words in it
// that are not names. A word is a run of ASCII letters, digits and
// underscores with two letters in a row somewhere ("the", "bytes",
// "d88cut"); notation of single letters ("C5 H0 R7 N1", "0x00", "x16",
// "R1-16") is no word. Allowed are the names every language says as they
// are (the programs, D88, the files of disk 1, options, formats and
// systems, "Disk" as the glossary writes the disks of the set) and the
// names a test gives (the files' own names, their titles).
#ifndef D88CUT_TESTS_ENGLISH_WORDS_H_
#define D88CUT_TESTS_ENGLISH_WORDS_H_

#include <cctype>
#include <cstddef>
#include <regex>
#include <set>
#include <string>
#include <vector>

// The names allowed in any Japanese text of the tools.
inline const std::set<std::string>& NamesInEveryLanguage() {
  static const std::set<std::string> names = {
      // The programs, the format and the disks of the set.
      "d88cut", "d88info", "D88", "Disk", "PROG", "exe",
      // Sector IDs, as the glossary writes them.
      "ID",
      // Options and what they stand for.
      "tracks", "map", "json", "utf8", "help", "version", "JSON",
      // Encodings, formats and systems.
      "Shift_JIS", "UTF", "ASCII", "Windows", "ZIP", "LZH", "RAR", "gzip",
      // The escape the help names.
      "xNN"};
  return names;
}

// The ASCII words of text that are neither names of every language nor
// among allowed. Escapes of bytes (\xNN) and placeholders ({offset}) are
// taken out first, the files of disk 1 (MUS00 to MUS34) and hexadecimal
// bytes (0x0A) pass as names.
inline std::vector<std::string> EnglishWords(const std::string& text,
                                             const std::set<std::string>& allowed = {}) {
  static const std::regex escapes(R"(\\x[0-9A-Fa-f]{2}|\{[a-z_]+(:n)?\})");
  static const std::regex names(R"(MUS[0-9]{2}|0x[0-9A-F]{2})");
  const std::string plain = std::regex_replace(text, escapes, " ");
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < plain.size()) {
    const auto is_word_char = [&](std::size_t at) {
      const unsigned char c = static_cast<unsigned char>(plain[at]);
      return c < 0x80 && (std::isalnum(c) || c == '_');
    };
    if (!is_word_char(i)) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < plain.size() && is_word_char(end)) ++end;
    const std::string word = plain.substr(i, end - i);
    bool letters_in_a_row = false;
    for (std::size_t k = 0; k + 1 < word.size(); ++k) {
      if (std::isalpha(static_cast<unsigned char>(word[k])) &&
          std::isalpha(static_cast<unsigned char>(word[k + 1]))) {
        letters_in_a_row = true;
      }
    }
    if (letters_in_a_row && NamesInEveryLanguage().count(word) == 0 && allowed.count(word) == 0 &&
        !std::regex_match(word, names)) {
      words.push_back(word);
    }
    i = end;
  }
  return words;
}

#endif  // D88CUT_TESTS_ENGLISH_WORDS_H_
