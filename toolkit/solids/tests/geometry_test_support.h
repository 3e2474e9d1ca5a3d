// Comparing the solid library's points and vectors in tests.
#pragma once

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "toolkit/solids/geometry/glent_records.h"
#include "toolkit/solids/geometry/point_vector.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

// Starts every test from the start-up tolerances and empties the old-style pools after it.
class SolidGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSolidTolerances(); }
  void TearDown() override {
    releaseGlentPools();
    resetSolidTolerances();
  }
};

inline constexpr double kTestNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kTestInf = std::numeric_limits<double>::infinity();

inline void expectClose(const aVector& v, const aVector& expected, double tol = 1e-12) {
  EXPECT_NEAR((v - expected).length(), 0, tol) << v.x << ' ' << v.y << ' ' << v.z;
}

inline void expectClose(const aPoint& p, const aPoint& expected, double tol = 1e-12) {
  expectClose(p - kOrigin, expected - kOrigin, tol);
}

// The kind and the first count fields of an old-style entity, which is released.
using OldStyleRecord = std::pair<GlentKind, std::vector<double>>;
inline OldStyleRecord takeOldStyleRecord(GlentEntityList old, size_t count) {
  if (old.first == nullptr) return {GlentKind::heapRecord, {}};
  const auto& fields = old.first->record->fields;
  OldStyleRecord record{old.first->kind, std::vector<double>(fields.begin(), fields.begin() + count)};
  releaseGlentEntity(old);
  return record;
}
