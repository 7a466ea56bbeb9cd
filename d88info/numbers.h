// The numbers and notation d88info's texts are made of, the same in every
// language: hexadecimal, sector IDs, ranges of track indexes. Numbers a
// language writes its own way are rendered by NumberIn (said.h).
#ifndef D88CUT_D88INFO_NUMBERS_H_
#define D88CUT_D88INFO_NUMBERS_H_

#include <cstdint>
#include <string>

#include "disk/d88_format.h"

// As English writes it, and the notation of IDs and ranges: "1395392".
std::string Number(std::int64_t value);
// "0x0A": the low byte of value.
std::string Hex2(std::int32_t value);
// A stored 32-bit value as the reader takes it.
std::int32_t AsSigned(std::uint32_t value);
// The bytes as lowercase hexadecimal pairs, nothing between them:
// "82a0ff".
std::string HexBytes(const std::uint8_t* bytes, std::int32_t count);
// "C5 H0 R7 N1".
std::string IdText(const SectorId& id);
// "0-79" style ranges of the track indexes whose flag is set, ", "
// between them.
std::string TrackRanges(const bool* flags, std::int32_t count);

#endif  // D88CUT_D88INFO_NUMBERS_H_
