// Damaged copies of R2000 DWG files for tests of the damage check and of the programs that
// report it: the position of the first object the object map lists and of its check value,
// a copy whose check value no longer matches, and a copy with an entity the reader cannot
// read whose check values all match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/codec/crc.h"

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

// Reads a modular char of the object map at p (moving p past it): unsigned for handle
// deltas, signed for position deltas.
inline int64_t MapModular(const std::vector<uint8_t>& b, std::size_t* p, bool isSigned) {
  int64_t value = 0;
  unsigned shift = 0;
  for (; b[*p] & 0x80; ++*p, shift += 7) value |= int64_t(b[*p] & 0x7F) << shift;
  const uint8_t last = b[(*p)++];
  if (!isSigned) return value | int64_t(last) << shift;
  value |= int64_t(last & 0x3F) << shift;
  return (last & 0x40) != 0 ? -value : value;
}

// The file position of the object with the handle, from the object map (0 when the map
// does not list it).
inline uint32_t ObjectOffset(const std::vector<uint8_t>& b, uint64_t handle) {
  std::size_t section = uint32_t{b[44]} | uint32_t{b[45]} << 8 | uint32_t{b[46]} << 16 | uint32_t{b[47]} << 24;
  for (;;) {
    const std::size_t size = std::size_t{b[section]} << 8 | b[section + 1];  // big-endian
    if (size <= 2) return 0;
    int64_t h = 0, position = 0;
    for (std::size_t p = section + 2; p < section + size;) {
      h += MapModular(b, &p, false);
      position += MapModular(b, &p, true);
      if (uint64_t(h) == handle) return static_cast<uint32_t>(position);
    }
    section += size + 2;
  }
}

// The bytes of an R2000 file whose entity with the handle (a type below 256 and a handle
// of one byte) can no longer be read: the size of its extended data, after its handle,
// becomes -1. Its check value is made to match, so the check passes; the readers skip the
// entity and cannot follow its link to the next one.
inline std::vector<uint8_t> WithUnreadableEntity(std::vector<uint8_t> bytes, uint64_t handle) {
  const uint32_t object = ObjectOffset(bytes, handle);
  const std::size_t size = bytes[object] | bytes[object + 1] << 8;
  uint8_t* data = bytes.data() + object + 2;
  const auto setBit = [&](unsigned bit, bool on) {
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
    data[bit / 8] = static_cast<uint8_t>(on ? data[bit / 8] | mask : data[bit / 8] & ~mask);
  };
  // Type (2 + 8 bits), bit size (32), handle (code byte and one byte): the extended data
  // size follows at bit 58, made a full 16-bit short (code 00) of all ones.
  constexpr unsigned kEedSize = 58;
  setBit(kEedSize, false);
  setBit(kEedSize + 1, false);
  for (unsigned bit = kEedSize + 2; bit < kEedSize + 18; ++bit) setBit(bit, true);
  const uint16_t crc = hctCrc16(0xC0C1, bytes.data() + object, static_cast<uint32_t>(size + 2));
  bytes[object + 2 + size] = static_cast<uint8_t>(crc);
  bytes[object + 3 + size] = static_cast<uint8_t>(crc >> 8);
  return bytes;
}

}  // namespace damaged_copy
