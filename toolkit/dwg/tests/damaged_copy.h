// Damaged copies of R2000 DWG files for tests of the damage check and of the programs that
// report it: the position of the first object the object map lists and of its check value,
// and a copy whose check value no longer matches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace damaged_copy {

// The file position of the first object of an R2000 file's object map (its section
// locator at byte 44 gives the map): the entry's handle delta is passed over, then its
// position read as a modular char.
inline uint32_t FirstObjectOffset(const std::vector<uint8_t>& b) {
  std::size_t p = (uint32_t{b[44]} | uint32_t{b[45]} << 8 | uint32_t{b[46]} << 16 | uint32_t{b[47]} << 24) + 2;
  while (b[p] & 0x80) ++p;
  ++p;
  uint32_t value = 0;
  for (unsigned shift = 0;; shift += 7, ++p) {
    if (b[p] & 0x80) {
      value |= uint32_t(b[p] & 0x7F) << shift;
      continue;
    }
    return value | uint32_t(b[p] & 0x3F) << shift;
  }
}

// The file position of the check value (CRC) that ends the first object: after its 16-bit
// size and its data.
inline std::size_t FirstObjectCrcOffset(const std::vector<uint8_t>& b) {
  const uint32_t first = FirstObjectOffset(b);
  return first + 2 + (b[first] | b[first + 1] << 8);
}

// The bytes of an R2000 file whose first object's check value is broken, its data left
// sound: the check fails with 201 ("Bad object"), the readers still read the drawing.
inline std::vector<uint8_t> WithBrokenObjectCrc(std::vector<uint8_t> bytes) {
  bytes[FirstObjectCrcOffset(bytes)] ^= 0x10;
  return bytes;
}

}  // namespace damaged_copy
