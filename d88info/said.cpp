/*
 * Turns a row of words and its named values into text in one language. The value makers tag each
 * value with its kind; Say keeps them with a pointer to the row, and nothing is worded until
 * Render is called with a language. Render walks the row's text, looks up each placeholder by name
 * and has ValueIn word it, which calls Render again for a text held inside another.
 * UnfilledPlaceholders walks the same texts without rendering them, to report names that have no
 * value. Numbers, counts and terminal widths are worked out at the end.
 */
#include "d88info/said.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "d88info/numbers.h"
#include "d88info/phrases.h"
#include "platform/platform.h"

namespace {

// The name is kept as a pointer, not copied, so it must outlive the value; a string literal does.
SaidValue ValueOf(const char* name, SaidValue::Kind kind) {
  SaidValue value;
  value.name = name;
  value.kind = kind;
  return value;
}

// The value named by the count characters at name; null where none is.
const SaidValue* Find(const std::vector<SaidValue>& values, const char* name, std::size_t count) {
  for (const SaidValue& value : values) {
    // The name sought is a slice of the text with no terminator, so the lengths are compared
    // first: otherwise "sector" would match a value named "sectors". Where two values share a
    // name, the first wins.
    if (std::strlen(value.name) == count && std::strncmp(value.name, name, count) == 0) {
      return &value;
    }
  }
  return nullptr;
}

// The value as a placeholder with that form ("" or "n") wants it.
std::string ValueIn(const SaidValue& value, const std::string& form, Language language) {
  switch (value.kind) {
    case SaidValue::Kind::kNumber:
      return NumberIn(value.number, language);
    case SaidValue::Kind::kCount:
      return form == "n" ? NumberIn(value.number, language)
                         : CountText(value.number, *value.unit, language);
    case SaidValue::Kind::kStored: {
      // The number was widened from 32 bits without a sign, so this cast gives the same bits back:
      // 4294967295 is then read as -1 and both are shown. The inner Render gets only plain
      // numbers, so it goes no deeper.
      const std::uint32_t stored = static_cast<std::uint32_t>(value.number);
      const std::int32_t as_signed = AsSigned(stored);
      if (as_signed >= 0) return NumberIn(stored, language);
      return Render(PhraseOf(NumberPhrase::kReadAs), language,
                    {NumberValue("value", stored), NumberValue("signed", as_signed)});
    }
    case SaidValue::Kind::kHex2:
      return Hex2(static_cast<std::int32_t>(value.number));
    case SaidValue::Kind::kId:
      return IdText(value.id);
    case SaidValue::Kind::kError:
      return platform::ErrorWords(static_cast<int>(value.number), language);
    case SaidValue::Kind::kText:
      return value.text;
    case SaidValue::Kind::kWords: {
      // A column a row may leave empty says nothing.
      const char* words = value.words->In(language);
      return words != nullptr ? words : "";
    }
    case SaidValue::Kind::kSaid:
      return Render(value.said.front(), language);
  }
  return "";
}

// Calls each(name, length) for every placeholder of text.
template <typename Each>
void ForEachPlaceholder(const char* text, Each each) {
  // Must split placeholders just as RenderText does, or the names checked would not be those
  // filled. A brace left open ends the walk.
  for (const char* at = std::strchr(text, '{'); at != nullptr; at = std::strchr(at, '{')) {
    const char* end = std::strchr(at, '}');
    if (end == nullptr) return;
    const char* form = std::strchr(at, ':');
    const char* name_end = form != nullptr && form < end ? form : end;
    each(at + 1, static_cast<std::size_t>(name_end - at - 1));
    at = end;
  }
}

// A single pass over the row's text: a value goes straight to the output and is not scanned, so
// braces inside a title or a path stay as they are.
std::string RenderText(const char* text, const std::vector<SaidValue>& values, Language language) {
  std::string out;
  const char* at = text;
  for (const char* open = std::strchr(at, '{'); open != nullptr; open = std::strchr(at, '{')) {
    const char* end = std::strchr(open, '}');
    // The text from an unclosed brace on is not lost: the return below adds all that follows the
    // last placeholder.
    if (end == nullptr) break;
    out.append(at, static_cast<std::size_t>(open - at));
    const char* form = std::strchr(open, ':');
    // The colon found may lie beyond this placeholder, as in "{a} at: {b}", so it counts only
    // before the closing brace. "{size:n}" gives the name "size" and the form "n".
    const char* name_end = form != nullptr && form < end ? form : end;
    const SaidValue* value = Find(values, open + 1, static_cast<std::size_t>(name_end - open - 1));
    if (value != nullptr) {
      const std::string form_text = name_end == end ? "" : std::string(name_end + 1, end);
      out += ValueIn(*value, form_text, language);
    } else {
      // Left as it stands, for UnfilledPlaceholders to find.
      out.append(open, static_cast<std::size_t>(end + 1 - open));
    }
    at = end + 1;
  }
  return out + at;
}

}  // namespace

// Only the row's address is kept, so the row must outlive the Said; the values are copied.
Said Say(const Worded& words, std::initializer_list<SaidValue> values) {
  return Said{&words, std::vector<SaidValue>(values)};
}

SaidValue NumberValue(const char* name, std::int64_t value) {
  SaidValue made = ValueOf(name, SaidValue::Kind::kNumber);
  made.number = value;
  return made;
}

// Keeps the unit's address, which CountText reads at rendering, so the unit must live until then.
SaidValue CountValue(const char* name, std::int64_t count, const UnitWords& unit) {
  SaidValue made = ValueOf(name, SaidValue::Kind::kCount);
  made.number = count;
  made.unit = &unit;
  return made;
}

SaidValue StoredValue(const char* name, std::uint32_t value) {
  SaidValue made = ValueOf(name, SaidValue::Kind::kStored);
  made.number = value;
  return made;
}

SaidValue Hex2Value(const char* name, std::int32_t value) {
  SaidValue made = ValueOf(name, SaidValue::Kind::kHex2);
  made.number = value;
  return made;
}

SaidValue IdValue(const char* name, const SectorId& id) {
  SaidValue made = ValueOf(name, SaidValue::Kind::kId);
  made.id = id;
  return made;
}

SaidValue ErrorValue(const char* name, int error) {
  SaidValue made = ValueOf(name, SaidValue::Kind::kError);
  made.number = error;
  return made;
}

SaidValue TextValue(const char* name, std::string text) {
  SaidValue made = ValueOf(name, SaidValue::Kind::kText);
  made.text = std::move(text);
  return made;
}

SaidValue WordsValue(const char* name, const Worded& words) {
  SaidValue made = ValueOf(name, SaidValue::Kind::kWords);
  made.words = &words;
  return made;
}

// Takes the text over as the one element that ValueIn and UnfilledPlaceholders read with front().
SaidValue SaidAs(const char* name, Said said) {
  SaidValue made = ValueOf(name, SaidValue::Kind::kSaid);
  made.said.push_back(std::move(said));
  return made;
}

std::string Render(const Said& said, Language language) {
  if (said.empty()) return "";
  return RenderText(said.words->In(language), said.values, language);
}

std::string Render(const Worded& words, Language language,
                   std::initializer_list<SaidValue> values) {
  return RenderText(words.In(language), std::vector<SaidValue>(values), language);
}

// A name that neither language can fill is listed twice, once for each. A text inside is checked
// against its own values, not those of the text around it.
std::vector<std::string> UnfilledPlaceholders(const Said& said) {
  std::vector<std::string> unfilled;
  if (said.empty()) return unfilled;
  for (const Language language : {Language::kEnglish, Language::kJapanese}) {
    ForEachPlaceholder(said.words->In(language), [&](const char* name, std::size_t count) {
      if (Find(said.values, name, count) == nullptr) unfilled.emplace_back(name, count);
    });
  }
  for (const SaidValue& value : said.values) {
    if (value.kind != SaidValue::Kind::kSaid) continue;
    const std::vector<std::string> inner = UnfilledPlaceholders(value.said.front());
    unfilled.insert(unfilled.end(), inner.begin(), inner.end());
  }
  return unfilled;
}

std::string NumberIn(std::int64_t value, Language language) {
  std::string digits = std::to_string(value);
  if (language == Language::kEnglish) return digits;
  const std::size_t first = digits[0] == '-' ? 1 : 0;
  // Works from the right, so an insertion never shifts the places still to come: "1395392" becomes
  // "1395,392", then "1,395,392". Starting after the sign keeps "-123" from becoming "-,123".
  for (std::size_t at = digits.size(); at > first + 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string CountText(std::int64_t count, const UnitWords& unit, Language language) {
  const std::string number = NumberIn(count, language);
  // Only exactly 1 takes the singular, so zero gives "0 bytes".
  if (language == Language::kEnglish) return number + " " + (count == 1 ? unit.one : unit.many);
  std::string text = unit.japanese;
  // The unit must hold "{n}": without it find gives npos and replace throws.
  return text.replace(text.find("{n}"), 3, number);
}

std::int32_t DisplayWidth(const std::string& text) {
  std::int32_t width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    // The lead byte of a UTF-8 character tells its length. Only three-byte characters are decoded,
    // since shorter ones take one column here and four-byte ones two. One cut short at the end
    // keeps code 0 and counts as one column.
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    std::uint32_t code = 0;
    if (length == 3 && i + 2 < text.size()) {
      code = ((byte & 0x0Fu) << 12) | ((static_cast<std::uint8_t>(text[i + 1]) & 0x3Fu) << 6) |
             (static_cast<std::uint8_t>(text[i + 2]) & 0x3Fu);
    }
    // For example, the bytes E3 83 90 decode to 0x30D0, a katakana within 0x2E80 to 0xA4CF, so two
    // columns. Half-width katakana, from 0xFF61, fall between the last two ranges and take one.
    const bool wide = length == 4 || (code >= 0x1100 && code <= 0x115F) ||
                      (code >= 0x2E80 && code <= 0xA4CF) || (code >= 0xAC00 && code <= 0xD7A3) ||
                      (code >= 0xF900 && code <= 0xFAFF) || (code >= 0xFE30 && code <= 0xFE4F) ||
                      (code >= 0xFF00 && code <= 0xFF60) || (code >= 0xFFE0 && code <= 0xFFE6);
    width += wide ? 2 : 1;
    i += length;
  }
  return width;
}
