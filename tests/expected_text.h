// The tool's console texts as the bytes a test expects, spelled out here
// independently of the program's own copy.
#ifndef D88CUT_TESTS_EXPECTED_TEXT_H_
#define D88CUT_TESTS_EXPECTED_TEXT_H_

#include <string>

#include "tests/builder/d88_builder.h"

// Bytes from space-separated hex pairs, e.g. "82 f0 2e 0a".
inline Bytes Hex(const std::string& pairs) {
  Bytes bytes;
  // A byte needs two characters, so the bound is i + 1: a lone digit at the end is dropped, and an
  // empty string gives no bytes.
  for (std::size_t i = 0; i + 1 < pairs.size();) {
    if (pairs[i] == ' ') {
      ++i;
      continue;
    }
    // Base 16 reads "82" as 130; a pair that does not start as a number makes stoi throw, which
    // stops a mistyped table.
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(pairs.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

// Copied byte for byte: no terminating NUL is added, and "\n" stays a single byte.
inline Bytes Text(const std::string& ascii) { return Bytes(ascii.begin(), ascii.end()); }

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Zero or negative times gives no bytes.
inline Bytes Repeat(const Bytes& bytes, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

// text with every mark in it replaced by with.
inline std::string ReplaceAll(std::string text, const std::string& mark, const std::string& with) {
  // The search goes on behind the text just put in, so a replacement that holds the mark is not
  // replaced again: "a/b" with "/" made "//" ends as "a//b". The mark must not be empty, since an
  // empty one is found at every position and the loop would never end.
  for (std::size_t at = text.find(mark); at != std::string::npos;
       at = text.find(mark, at + with.size())) {
    text.replace(at, mark.size(), with);
  }
  return text;
}

// ファイルをオープンできません.
inline Bytes OpenFailedText() {
  return Hex(
      "83 74 83 40 83 43 83 8b 82 f0 83 49 81 5b 83 76 83 93 82 c5 82 ab 82 dc "
      "82 b9 82 f1 2e 0a");
}
// Disk N を認識しました.
inline Bytes DiskText(int disk) {
  // The number is written in decimal, so disk 2 starts with "Disk 2 ".
  return Join({Text("Disk " + std::to_string(disk) + " "),
               Hex("82 f0 94 46 8e af 82 b5 82 dc 82 b5 82 bd 2e 0a")});
}
// 認識できないディスクです.
inline Bytes UnrecognisedText() {
  return Hex("94 46 8e af 82 c5 82 ab 82 c8 82 a2 83 66 83 42 83 58 83 4e 82 c5 82 b7 2e 0a");
}
// ファイルを読み込めません.
inline Bytes ReadFailedText() {
  return Hex("83 74 83 40 83 43 83 8b 82 f0 93 c7 82 dd 8d 9e 82 df 82 dc 82 b9 82 f1 2e 0a");
}
// ファイルが読み込み中に変更されました.
inline Bytes ChangedText() {
  return Hex(
      "83 74 83 40 83 43 83 8b 82 aa 93 c7 82 dd 8d 9e 82 dd 92 86 82 c9 95 cf 8d 58 82 b3 "
      "82 ea 82 dc 82 b5 82 bd 2e 0a");
}
inline Bytes UsageText(const std::string& name) { return Text("Usage: " + name + " [d88file]\n"); }

inline Bytes CuttingText(const std::string& name) { return Text("cutting ... " + name + "\n"); }
// NAME の一部を読み込めません.
inline Bytes PartReadText(const std::string& name) {
  // The name goes in unconverted, so it must already be in the encoding the output is expected in.
  return Join({Text(name),
               Hex("20 82 cc 88 ea 95 94 82 f0 93 c7 82 dd 8d 9e 82 df 82 dc 82 b9 82 f1 2e 0a")});
}
// NAME を書き込めません.
inline Bytes WriteFailedText(const std::string& name) {
  return Join({Text(name), Hex("20 82 f0 8f 91 82 ab 8d 9e 82 df 82 dc 82 b9 82 f1 2e 0a")});
}

#endif  // D88CUT_TESTS_EXPECTED_TEXT_H_
