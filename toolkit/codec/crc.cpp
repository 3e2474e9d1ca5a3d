#include "toolkit/codec/crc.h"

#include <array>

namespace {

constexpr std::array<uint16_t, 256> makeTable() {
  std::array<uint16_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xA001 : crc >> 1;
    table[i] = static_cast<uint16_t>(crc);
  }
  return table;
}

constexpr std::array<uint16_t, 256> kTable = makeTable();

}  // namespace

uint16_t hctCrc16(uint16_t seed, const uint8_t* bytes, uint32_t length) {
  uint16_t crc = seed;
  if (bytes == nullptr) return crc;
  for (uint32_t i = 0; i < length; ++i)
    crc = static_cast<uint16_t>(kTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8));
  return crc;
}

uint16_t hctStoreCrc16(uint8_t* block, uint32_t length, uint16_t mask) {
  if (block == nullptr || length < 2) return 0;
  const uint16_t value = static_cast<uint16_t>(hctCrc16(0, block, length - 2) ^ mask);
  block[length - 2] = static_cast<uint8_t>(value & 0xFF);
  block[length - 1] = static_cast<uint8_t>(value >> 8);
  return value;
}
