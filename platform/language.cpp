/*
 * Picks Japanese or English from the first locale setting that has a value.
 */
#include "platform/language.h"

#include <initializer_list>

namespace platform {

Language LanguageOfSettings(const char* lc_all, const char* lc_messages, const char* lang) {
  for (const char* value : {lc_all, lc_messages, lang}) {
    if (value == nullptr || value[0] == '\0') continue;
    // Decides at once: "C" ahead of "ja_JP" gives English. A lone "j" compares its NUL, within
    // bounds.
    return value[0] == 'j' && value[1] == 'a' ? Language::kJapanese : Language::kEnglish;
  }
  return Language::kEnglish;
}

}  // namespace platform
