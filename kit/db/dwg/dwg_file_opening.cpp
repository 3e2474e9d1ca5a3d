/*
 * Translates between the fixed block at the start of a file and the struct's fields, both
 * directions using the same byte offsets, so an offset changed in one must change in the other.
 */
#include "kit/db/dwg/dwg_file_opening.h"

#include <cstring>

namespace {

constexpr std::size_t kStampSize = 6;
constexpr std::uint32_t kOpeningSizeField = 0x80;

// Works from the highest byte down, whatever the machine's byte order: 34 12 gives 0x1234.
std::uint32_t little(const std::uint8_t* bytes, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

void putLittle(std::uint8_t* bytes, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[i] = std::uint8_t(value >> (8 * i));
}

}  // namespace

void QvDwgFileOpening::fromBytes(const std::uint8_t* bytes) {
  maintenance = bytes[11];
  previewAddress = little(bytes + 13, 4);
  writerVersion = bytes[17];
  writerMaintenance = bytes[18];
  // The cast restores the sign: FF FF reads as 65535 and becomes -1.
  codePage = std::int16_t(little(bytes + 19, 2));
  securityFlags = little(bytes + 24, 4);
  summaryInfoAddress = little(bytes + 32, 4);
  vbaProjectAddress = little(bytes + 36, 4);
  appInfoAddress = little(bytes + 44, 4);
}

void QvDwgFileOpening::toBytes(const char* stamp, std::uint8_t* bytes) const {
  // Clearing first gives the bytes no field covers, such as 21 to 23, a defined value.
  std::memset(bytes, 0, kQvDwgFileOpeningSize);
  std::memcpy(bytes, stamp, kStampSize);
  bytes[11] = std::uint8_t(maintenance);
  bytes[12] = 3;
  putLittle(bytes + 13, previewAddress, 4);
  bytes[17] = 29;
  bytes[18] = 6;
  putLittle(bytes + 19, std::uint16_t(codePage), 2);
  putLittle(bytes + 24, securityFlags, 4);
  putLittle(bytes + 32, summaryInfoAddress, 4);
  putLittle(bytes + 36, vbaProjectAddress, 4);
  putLittle(bytes + 40, kOpeningSizeField, 4);
  putLittle(bytes + 44, appInfoAddress, 4);
}
