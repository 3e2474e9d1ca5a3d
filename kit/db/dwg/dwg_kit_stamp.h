// The kit's name stamp behind the header variables of an R13-R2000 file: the product name and
// a 4-byte kit version, padded to 16 bytes, each byte scrambled with the one stored before it
// (the chain starts from the low byte of the header variables' check value).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

inline constexpr std::size_t kQvDwgKitStampSize = 16;
inline constexpr char kQvDwgKitProductName[] = "MirevalDK";  // 9 characters
inline constexpr std::uint32_t kQvDwgKitVersion = 0x01000000;

// The 16 stored bytes of the stamp for a chain starting at chainStart.
std::array<std::uint8_t, kQvDwgKitStampSize> qvDwgKitStamp(std::uint8_t chainStart);
// The kit version a stamp carries; none when its name is not the kit's (another writer).
std::optional<std::uint32_t> qvDwgReadKitStamp(const std::uint8_t* stored, std::uint8_t chainStart);
