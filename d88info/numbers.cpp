/*
 * Renders numbers, bytes, sector IDs and track ranges as text by returning fresh strings, with no
 * state kept between calls.
 */
#include "d88info/numbers.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "disk/d88_format.h"

std::string Number(std::int64_t value) { return std::to_string(value); }

std::string Hex2(std::int32_t value) {
  char text[8];
  // The mask keeps a negative value to two digits: -1 gives 0xFF.
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(value & 0xFF));
  return text;
}

std::int32_t AsSigned(std::uint32_t value) {
  // Laid out low byte first by shifts, so DecodeLe32 settles the sign whatever the host's byte
  // order.
  std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value & 0xFF),
                           static_cast<std::uint8_t>((value >> 8) & 0xFF),
                           static_cast<std::uint8_t>((value >> 16) & 0xFF),
                           static_cast<std::uint8_t>((value >> 24) & 0xFF)};
  return DecodeLe32(bytes);
}

std::string HexBytes(const std::uint8_t* bytes, std::int32_t count) {
  std::string text;
  for (std::int32_t i = 0; i < count; ++i) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>(bytes[i]));
    text += pair;
  }
  return text;
}

std::string IdText(const SectorId& id) {
  return "C" + Number(id.c) + " H" + Number(id.h) + " R" + Number(id.r) + " N" + Number(id.n);
}

std::string TrackRanges(const bool* flags, std::int32_t count) {
  std::string text;
  for (std::int32_t t = 0; t < count;) {
    if (!flags[t]) {
      ++t;
      continue;
    }
    // Extends the run while the next flag is set, testing the bound before reading it: flags 1, 1,
    // 0, 1 give "0-1, 3".
    std::int32_t last = t;
    while (last + 1 < count && flags[last + 1]) ++last;
    if (!text.empty()) text += ", ";
    text += Number(t);
    if (last > t) text += "-" + Number(last);
    t = last + 1;
  }
  return text;
}
