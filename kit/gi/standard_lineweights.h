// The standard lineweights in hundredths of a millimetre, in the order of their index (index 0
// stands for 0 and for any value that is not standard).
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::array<std::int16_t, 24> kQvStandardLineweights = {
    0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

// The index of lineweight among the standard ones; 0 for one that is not standard.
constexpr int qvStandardLineweightIndex(std::int32_t lineweight) {
  for (std::size_t index = 0; index < kQvStandardLineweights.size(); ++index)
    if (kQvStandardLineweights[index] == lineweight) return int(index);
  return 0;
}
