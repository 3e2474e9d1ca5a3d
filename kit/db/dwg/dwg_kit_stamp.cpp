#include "kit/db/dwg/dwg_kit_stamp.h"

#include <cstring>

namespace {

constexpr std::uint8_t kStampMask = 0x5A;
constexpr std::uint8_t kStampAddend = 0x3D;
constexpr std::size_t kNameSize = sizeof kQvDwgKitProductName - 1;

std::uint8_t scramble(std::uint8_t clear, std::uint8_t previous) {
  return std::uint8_t((clear ^ previous ^ kStampMask) + kStampAddend);
}

std::uint8_t unscramble(std::uint8_t stored, std::uint8_t previous) {
  return std::uint8_t(std::uint8_t(stored - kStampAddend) ^ previous ^ kStampMask);
}

}  // namespace

std::array<std::uint8_t, kQvDwgKitStampSize> qvDwgKitStamp(std::uint8_t chainStart) {
  std::array<std::uint8_t, kQvDwgKitStampSize> clear{};
  std::memcpy(clear.data(), kQvDwgKitProductName, kNameSize);
  for (std::size_t i = 0; i < 4; ++i) clear[kNameSize + i] = std::uint8_t(kQvDwgKitVersion >> (8 * i));
  std::array<std::uint8_t, kQvDwgKitStampSize> stored{};
  std::uint8_t previous = chainStart;
  for (std::size_t i = 0; i < kQvDwgKitStampSize; ++i) previous = stored[i] = scramble(clear[i], previous);
  return stored;
}

std::optional<std::uint32_t> qvDwgReadKitStamp(const std::uint8_t* stored, std::uint8_t chainStart) {
  std::uint8_t clear[kNameSize + 4];
  std::uint8_t previous = chainStart;
  for (std::size_t i = 0; i < sizeof clear; ++i) {
    clear[i] = unscramble(stored[i], previous);
    previous = stored[i];
  }
  if (std::memcmp(clear, kQvDwgKitProductName, kNameSize) != 0) return std::nullopt;
  std::uint32_t version = 0;
  for (std::size_t i = 0; i < 4; ++i) version |= std::uint32_t(clear[kNameSize + i]) << (8 * i);
  return version;
}
