// How both systems name the temporary file written beside a name that is
// to be replaced.
#ifndef D88CUT_PLATFORM_TEMP_NAME_H_
#define D88CUT_PLATFORM_TEMP_NAME_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace platform {

// Room for the temporary name of any name the tools write.
constexpr std::size_t kTempNameSize = 64;

// ".NAME.d88cut-xxxxxx" for final_name NAME: hidden where a leading dot
// hides, beside the name it stands for and carrying the tool's name, so
// that one left by a run that was killed is plainly this tool's. The six
// hex digits mix the process, the clock, a count of the names made and
// the attempt, so that no other run is likely to choose it. Creating the
// file exclusively settles the rare clash; the caller then tries the next
// attempt.
inline void MakeTempName(const char* final_name, std::uint64_t process,
                         std::uint64_t clock, unsigned attempt, char* out,
                         std::size_t size) {
  static unsigned counter = 0;
  const std::uint64_t mix = process * 2654435761ULL ^ clock ^
                            (std::uint64_t{++counter} << 16) ^ attempt;
  std::snprintf(out, size, ".%s.d88cut-%06llx", final_name,
                static_cast<unsigned long long>(mix & 0xFFFFFFu));
}

}  // namespace platform

#endif  // D88CUT_PLATFORM_TEMP_NAME_H_
