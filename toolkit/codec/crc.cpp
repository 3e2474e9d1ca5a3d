/*
 * Guards the shared CRC fold against null buffers and uses it to seal blocks with a masked check
 * value.
 */
#include "toolkit/codec/crc.h"

#include "common/checksums/crc_fold.h"

uint16_t hctCrc16(uint16_t seed, const uint8_t* bytes, uint32_t length) {
  if (bytes == nullptr) return seed;
  return crcFold16(seed, bytes, length);
}

uint16_t hctStoreCrc16(uint8_t* block, uint32_t length, uint16_t mask) {
  if (block == nullptr || length < 2) return 0;
  // Length 2 covers no bytes, so the mask itself is stored.
  const uint16_t value = static_cast<uint16_t>(hctCrc16(0, block, length - 2) ^ mask);
  block[length - 2] = static_cast<uint8_t>(value & 0xFF);
  block[length - 1] = static_cast<uint8_t>(value >> 8);
  return value;
}
