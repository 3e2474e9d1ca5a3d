// Four UTF-16 units packed as a 64-bit word (in memory order) and their case folding while every
// unit is ASCII: shared by the case-blind compare and the case-blind hash.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// The lanes' bits that are set only for a unit outside ASCII.
inline constexpr std::uint64_t kQvNotAsciiLanes = 0xff80ff80ff80ff80u;

// Four units from units as they stand in memory.
inline std::uint64_t qvUnitsWordAt(const char16_t* units) {
  std::uint64_t word;
  std::memcpy(&word, units, sizeof word);
  return word;
}

// The order (-1 or 1) of the first unit that differs between two unequal words: the lowest in
// memory, whose lane the lowest set bit of their difference falls in on a little-endian
// machine, the word's highest lane otherwise.
inline int qvFirstUnequalUnitOrder(std::uint64_t a, std::uint64_t b) {
  if constexpr (std::endian::native == std::endian::little) {
    const int shift = std::countr_zero(a ^ b) & ~15;
    return ((a >> shift) & 0xffff) < ((b >> shift) & 0xffff) ? -1 : 1;
  } else {
    return a < b ? -1 : 1;
  }
}

// Four ASCII units with a-z made A-Z (0x20 less), as qvUpperCaseUnit maps them: a lane is lower
// case when it reaches 'a' and not past 'z' (no lane carries into the next).
constexpr std::uint64_t qvUpperAsciiLanes(std::uint64_t word) {
  const std::uint64_t fromA = word + 0x001f001f001f001fu;  // lane bit 7: unit >= 'a'
  const std::uint64_t pastZ = word + 0x0005000500050005u;  // lane bit 7: unit > 'z'
  const std::uint64_t lower = fromA & ~pastZ & 0x0080008000800080u;
  return word - (lower >> 2);
}
