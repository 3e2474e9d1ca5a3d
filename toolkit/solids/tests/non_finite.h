// Non-finite doubles for the geometry tests' bad-input cases.
#pragma once

#include <limits>

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
