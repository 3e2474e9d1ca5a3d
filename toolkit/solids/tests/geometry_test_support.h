// Comparing the solid library's points and vectors in tests.
#pragma once

#include <gtest/gtest.h>

#include "toolkit/solids/geometry/point_vector.h"

inline void expectNear(const aVector& v, const aVector& expected, double tol = 1e-12) {
  EXPECT_NEAR((v - expected).length(), 0, tol) << v.x << ' ' << v.y << ' ' << v.z;
}

inline void expectNear(const aPoint& p, const aPoint& expected, double tol = 1e-12) {
  expectNear(p - kOrigin, expected - kOrigin, tol);
}
