// The system's words for an error number on POSIX, in English (the C
// texts) and in the user's language where the system has it.
#include <locale.h>
#include <string.h>

#include <cstring>
#include <string>

#include "platform/language.h"
#include "platform/platform.h"

namespace platform {

namespace {

// A locale of the user's messages, as setlocale(LC_MESSAGES, "") would
// take them, whose characters are UTF-8, as every text of the tools is;
// made once, and none where the user's locale is not installed. The
// process's own locale is left as it is.
locale_t UserMessages() {
  const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) return utf8;
  const locale_t messages = newlocale(LC_MESSAGES_MASK, "", utf8);
  if (messages == static_cast<locale_t>(0)) freelocale(utf8);
  return messages;
}

}  // namespace

std::string ErrorWords(int error) { return std::strerror(error); }

std::string ErrorWords(int error, Language language) {
  if (language == Language::kJapanese) {
    static const locale_t messages = UserMessages();
    if (messages != static_cast<locale_t>(0)) return strerror_l(error, messages);
  }
  return ErrorWords(error);
}

}  // namespace platform
