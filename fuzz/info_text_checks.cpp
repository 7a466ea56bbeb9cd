#include "fuzz/info_text_checks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "d88info/explain.h"
#include "d88info/model.h"
#include "d88info/said.h"

namespace info_fuzz {

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz_info: %s\n", what);
  std::abort();
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

namespace {

// The length of the UTF-8 sequence at text[i] by the table of RFC 3629,
// 0 where none starts there: written here rather than taken from d88info,
// whose escaping it checks.
std::size_t Utf8Length(const std::string& text, std::size_t i) {
  const auto at = [&](std::size_t k) {
    return k < text.size() ? static_cast<std::uint8_t>(text[k]) : std::uint8_t{0};
  };
  const std::uint8_t lead = at(i);
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  }
  return i + length <= text.size() ? length : 0;
}

}  // namespace

// A text view: no NUL and no control byte (C0 but the newline, DEL, C1),
// valid UTF-8, and only ASCII where titles are escaped.
void CheckTextBytes(const std::string& text, bool ascii) {
  for (std::size_t i = 0; i < text.size();) {
    const std::uint8_t byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x80) {
      Check(byte == '\n' || (byte >= 0x20 && byte != 0x7F), "a control byte in the text");
      ++i;
      continue;
    }
    Check(!ascii, "a byte beyond ASCII in the text with titles escaped");
    const std::size_t length = Utf8Length(text, i);
    Check(length > 0, "a byte of no UTF-8 character in the text");
    Check(!(byte == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) < 0xA0),
          "a C1 control in the text");
    i += length;
  }
}

namespace {

bool StartsWith(const std::string& line, const char* start) {
  return line.compare(0, std::strlen(start), start) == 0;
}

// The number after the last occurrence of mark in line, or -1.
std::int64_t NumberAfter(const std::string& line, const char* mark) {
  const std::size_t at = line.rfind(mark);
  if (at == std::string::npos) return -1;
  return std::strtoll(line.c_str() + at + std::strlen(mark), nullptr, 10);
}

// The records a line of shared records lists: each a C/H/R/N, some of
// them " xN" of one.
std::int64_t RecordsOfLine(const std::string& line) {
  std::int64_t count = 0;
  std::size_t at = line.find(':');
  while (at != std::string::npos && at < line.size()) {
    const std::size_t next = line.find(' ', at + 1);
    const std::string word =
        line.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    if (!word.empty() && word[0] == 'x') {
      count += std::strtoll(word.c_str() + 1, nullptr, 10) - 1;
    } else if (std::count(word.begin(), word.end(), '/') == 3) {
      count += 1;
    }
    at = next;
  }
  return count;
}

}  // namespace

TextCounts CountText(const std::string& text) {
  TextCounts counts;
  bool in_shared = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (StartsWith(line, "file ")) {
      counts.files += 1;
      in_shared = false;
      // "file PATH: N bytes, K images", "1 byte" and "1 image" too.
      counts.images_read.push_back(NumberAfter(line, ", "));
      counts.images.push_back(0);
    } else if (StartsWith(line, "image ")) {
      Check(!counts.images.empty(), "an image before its file in the text");
      counts.images.back() += 1;
      counts.present.push_back(-1);
      counts.whole_cuts.push_back(-1);
    } else if (StartsWith(line, "shared records: ")) {
      in_shared = true;
      counts.shared_said += NumberAfter(line, "shared records: ");
    } else if (in_shared && StartsWith(line, "  offset ")) {
      counts.shared_listed += RecordsOfLine(line);
    } else if (StartsWith(line, "  tracks: ") && !counts.present.empty()) {
      counts.present.back() = NumberAfter(line, "  tracks: ");
    } else if (StartsWith(line, "  cuts: ") && !counts.whole_cuts.empty()) {
      counts.whole_cuts.back() = NumberAfter(line, "  cuts: ");
    }
  }
  return counts;
}

void CheckSameCounts(const TextCounts& text, const TextCounts& json) {
  Check(text.files == json.files, "the text and the JSON show other numbers of files");
  Check(text.images_read == json.images_read, "the text and the JSON read other numbers of images");
  Check(text.images == json.images, "the text and the JSON show other numbers of images");
  Check(text.present == json.present, "the text and the JSON count other present tracks");
  Check(text.whole_cuts == json.whole_cuts, "the text and the JSON count other whole cuts");
}

namespace {

// Whether every text the model keeps has a value for each placeholder of
// its words, in both languages.
void CheckSaid(const Said& said) {
  Check(UnfilledPlaceholders(said).empty(), "a text of the model with a placeholder unfilled");
}

}  // namespace

void CheckEverySaid(const FileInfo& file) {
  CheckSaid(file.error);
  CheckSaid(file.not_d88_reason);
  for (const Fact& fact : file.facts) CheckSaid(fact.said);
  for (const ImageInfo& image : file.images) {
    for (const Fact& fact : image.facts) CheckSaid(fact.said);
    CheckSaid(image.verdict.reason);
    for (const TrackInfo& track : image.tracks) {
      CheckSaid(track.note);
      CheckSaid(track.walk->short_words);
    }
    for (const CutInfo& cut : image.cuts) {
      CheckSaid(cut.reason);
      if (cut.outcome != CutOutcome::kWhole) CheckSaid(CutReasonText(cut));
    }
  }
}

std::int64_t LinesOf(const std::string& text) {
  return static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace info_fuzz
