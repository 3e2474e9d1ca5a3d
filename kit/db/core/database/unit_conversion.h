// The lengths of the drawing-unit codes of INSUNITS (1 inch ... 20 parsec) and the factor
// between two of them.
#pragma once

#include <cstdint>

// The number of `to` units in one `from` unit; 1.0 when either code is outside 1 to 20.
double qvUnitConversionFactor(std::int32_t from, std::int32_t to);
