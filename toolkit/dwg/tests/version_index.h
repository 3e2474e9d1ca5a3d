// The version indexes the DWG reader tests write records for.
#pragma once

#include <cstdint>

inline constexpr int16_t kR14 = 6;
inline constexpr int16_t kR2000 = 7;
