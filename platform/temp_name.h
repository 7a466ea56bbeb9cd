// How both systems name the temporary file written beside a name that is
// to be replaced, and how one left behind is known again.
#ifndef D88CUT_PLATFORM_TEMP_NAME_H_
#define D88CUT_PLATFORM_TEMP_NAME_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform {

// Room for the temporary name of any name the tools write.
constexpr std::size_t kTempNameSize = 64;

// What follows ".NAME" in a temporary name: this mark, then six lowercase
// hex digits.
constexpr char kTempNameMark[] = ".d88cut-";
constexpr std::size_t kTempNameDigits = 6;

// ".NAME.d88cut-xxxxxx" for final_name NAME: hidden where a leading dot
// hides, beside the name it stands for and carrying the tool's name, so
// that one left by a run that was killed is plainly this tool's. The six
// hex digits mix the process, the clock, a count of the names made and
// the attempt, so that no other run is likely to choose it. Creating the
// file exclusively settles the rare clash; the caller then tries the next
// attempt.
inline void MakeTempName(const char* final_name, std::uint64_t process, std::uint64_t clock,
                         unsigned attempt, char* out, std::size_t size) {
  static unsigned counter = 0;
  const std::uint64_t mix =
      process * 2654435761ULL ^ clock ^ (std::uint64_t{++counter} << 16) ^ attempt;
  std::snprintf(out, size, ".%s%s%06llx", final_name, kTempNameMark,
                static_cast<unsigned long long>(mix & 0xFFFFFFu));
}

// True when entry has exactly the form of a name MakeTempName gives: ".",
// a name of at least one byte, the mark and six lowercase hex digits; the
// name it stands for goes to out (room for size bytes, NUL included).
// False also where that name does not fit.
inline bool NameOfTempName(const char* entry, char* out, std::size_t size) {
  const std::size_t length = std::strlen(entry);
  const std::size_t tail = sizeof kTempNameMark - 1 + kTempNameDigits;
  if (entry[0] != '.' || length < 2 + tail) return false;
  const std::size_t name_length = length - 1 - tail;
  const char* mark = entry + 1 + name_length;
  if (std::strncmp(mark, kTempNameMark, sizeof kTempNameMark - 1) != 0) return false;
  for (const char* digit = mark + sizeof kTempNameMark - 1; *digit != '\0'; ++digit) {
    if (!((*digit >= '0' && *digit <= '9') || (*digit >= 'a' && *digit <= 'f'))) return false;
  }
  if (name_length >= size) return false;
  std::memcpy(out, entry + 1, name_length);
  out[name_length] = '\0';
  return true;
}

}  // namespace platform

#endif  // D88CUT_PLATFORM_TEMP_NAME_H_
