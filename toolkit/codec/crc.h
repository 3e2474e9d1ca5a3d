// The 16-bit check values DWG files carry on their header, records, classes and objects.
#pragma once

#include <cstdint>

// CRC-16 with the reflected polynomial 0xA001 (CRC-16/ARC), started from seed: the value
// of, for each byte, crc = table[(crc XOR byte) AND 0xFF] XOR (crc >> 8), folded many bytes
// a step. A null buffer or length 0 returns the seed.
uint16_t hctCrc16(uint16_t seed, const uint8_t* bytes, uint32_t length);

// Computes hctCrc16 with seed 0 over the first length - 2 bytes of block, stores the result
// XOR mask little-endian in the last two bytes and returns the stored value. A block
// shorter than 2 bytes (or null) is left untouched and gives 0.
uint16_t hctStoreCrc16(uint8_t* block, uint32_t length, uint16_t mask);

// The little-endian 16-bit value at bytes.
inline uint16_t hctLoadU16(const uint8_t* bytes) {
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
// The little-endian 32-bit value at bytes.
inline uint32_t hctLoadU32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}
