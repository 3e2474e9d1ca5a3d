/*
 * Checks a unit conversion function on pairs of unit codes, comparing each factor with a
 * written-out one and expecting 1.0 for codes that have no length.
 */
#include "kit/db/core/database/unit_conversion.h"

#include <gtest/gtest.h>

namespace unit_conversion_tests {

TEST(UnitConversion, FactorsBetweenDrawingUnitsAndOneForCodesWithoutALength) {
  const struct {
    int from, to;
    double factor;
  } cases[] = {
      {1, 4, 25.4},        {4, 1, 1 / 25.4},      {2, 1, 12.0},        {3, 2, 5280.0},   {10, 2, 3.0},
      {9, 1, 1e-3},        {8, 9, 1e-3},          {7, 6, 1000.0},      {6, 6, 1.0},      {20, 19, 3.08568025e16 / 9.4605284e15},
      {18, 6, 149598000000.0}, {11, 12, 0.1},    {13, 4, 1e-3},       {14, 15, 0.01},   {16, 17, 1e-7},
      {0, 4, 1.0},         {4, 21, 1.0},          {-1, 6, 1.0},
  };
  // The tolerance scales with the factor, so 149598000000 and 1e-7 are held to the same relative
  // precision.
  for (const auto& c : cases)
    EXPECT_NEAR(qvUnitConversionFactor(c.from, c.to), c.factor, 1e-12 * c.factor) << c.from << " to " << c.to;
}

}  // namespace unit_conversion_tests
