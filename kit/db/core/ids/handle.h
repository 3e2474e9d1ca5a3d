// The 64-bit handle that names an object in its database and in its files. Handles from files
// are any 64-bit values; 0 is the null handle. Handles order as unsigned numbers.
#pragma once

#include <cstdint>

using QvDbHandle = std::uint64_t;

inline constexpr QvDbHandle kQvDbNullHandle = 0;
