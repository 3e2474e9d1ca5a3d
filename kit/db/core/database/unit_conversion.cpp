#include "kit/db/core/database/unit_conversion.h"

#include <iterator>

namespace {

// Metres in one unit, by code (code 0, unitless, has none).
constexpr double kMetresPerUnit[] = {
    0.0,                // unitless
    0.0254,             // inch
    0.3048,             // foot
    1609.344,           // mile
    0.001,              // millimetre
    0.01,               // centimetre
    1.0,                // metre
    1000.0,             // kilometre
    25.4 * 1e-9,        // microinch
    25.4 * 1e-6,        // mil
    0.9144,             // yard
    1e-10,              // angstrom
    1e-9,               // nanometre
    1e-6,               // micron
    0.1,                // decimetre
    10.0,               // decametre
    100.0,              // hectometre
    1e9,                // gigametre
    149598000000.0,     // astronomical unit
    9.4605284e15,       // light year
    3.08568025e16,      // parsec
};
bool isUnitCode(std::int32_t code) { return code >= 1 && code < std::int32_t(std::size(kMetresPerUnit)); }

}  // namespace

double qvUnitConversionFactor(std::int32_t from, std::int32_t to) {
  if (!isUnitCode(from) || !isUnitCode(to)) return 1.0;
  return kMetresPerUnit[from] / kMetresPerUnit[to];
}
