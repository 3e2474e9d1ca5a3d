// The check values of 2007 files: two 64-bit CRCs (the header block, the system pages and the
// stored bytes of data pages), the seeds derived from lengths, the sum check of a data page's
// contents, and small values hidden in random 64-bit words. All of them feed bytes in the same
// group order: each whole group of 8 as its bytes 6, 7, 4, 5, 2, 3, 0, 1; a final group of up
// to 3 bytes in order, of 4 to 7 bytes as 2, 3, 0, 1, then 4 onwards.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC of polynomial 0x42F0E1EBA9EA3693, most significant bit first; returns NOT the
// register (0 bytes give NOT seed).
std::uint64_t qvDwgCrc64(const std::uint8_t* data, std::size_t count, std::uint64_t seed);
// The reflected CRC of 0x95AC9329AC4BC9B5, least significant bit first; returns the register
// itself (0 bytes give the seed).
std::uint64_t qvDwgCrc64Reflected(const std::uint8_t* data, std::size_t count, std::uint64_t seed);

// The seed of the header data's checks for a length.
std::uint64_t qvDwgR21LengthSeed(std::uint64_t length);
// The seed of a system page's or data page's checks (a length plus the file's check seed).
std::uint64_t qvDwgR21PageSeed(std::uint64_t length);
// The check of a data page's contents: two 16-bit sums modulo 65521 started from the size and
// the file's check seed.
std::uint64_t qvDwgR21DataCheck(const std::uint8_t* data, std::size_t count, std::uint64_t seed);

// A 10-bit value spread over bits 59, 53, ..., 5 of a random word (the other bits kept).
std::uint64_t qvDwgR21EncodeSmallValue(std::uint64_t value, std::uint64_t randomWord);
std::uint64_t qvDwgR21DecodeSmallValue(std::uint64_t word);

// 64-bit left rotation by the low five bits of by.
constexpr std::uint64_t qvDwgR21Rotate(std::uint64_t value, std::uint64_t by) {
  const unsigned n = unsigned(by & 31);
  return n == 0 ? value : (value << n) | (value >> (64 - n));
}

// Little-endian 64-bit values in byte buffers.
inline std::uint64_t qvDwgLoad64(const std::uint8_t* bytes) {
  std::uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}
inline void qvDwgStore64(std::uint8_t* bytes, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[i] = std::uint8_t(value >> (8 * i));
}
// count rounded up to a multiple of 8.
constexpr std::uint64_t qvDwgRoundUp8(std::uint64_t count) { return (count + 7) & ~std::uint64_t(7); }
