// Comparing the solid library's points and vectors in tests.
#pragma once

#include <gtest/gtest.h>

#include <limits>

#include "toolkit/solids/geometry/point_vector.h"

inline constexpr double kTestNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kTestInf = std::numeric_limits<double>::infinity();

inline void expectClose(const aVector& v, const aVector& expected, double tol = 1e-12) {
  EXPECT_NEAR((v - expected).length(), 0, tol) << v.x << ' ' << v.y << ' ' << v.z;
}

inline void expectClose(const aPoint& p, const aPoint& expected, double tol = 1e-12) {
  expectClose(p - kOrigin, expected - kOrigin, tol);
}
