/*
 * Checks c_Line, an unbounded line held as an origin and a unit direction. The tests go from how
 * the constructor normalises directions to point queries, equality, cloning, printing and the
 * old-style record, and end with transforms. The unit direction is what makes a parameter equal to
 * a distance along the line.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/geometry/transform_matrix.h"
#include "toolkit/solids/tests/geometry_test_support.h"

namespace line_test {  // named: the tests are built in unity batches

class LineTest : public SolidGeometryTest {};

TEST_F(LineTest, DirectionsAreUnitOrTheZAxis) {
  constexpr double inf = kTestInf, nan = kTestNaN;
  struct Case {
    aVector given, stored;
  } cases[] = {
      {{0, 3, 4}, {0, 0.6, 0.8}},   {{0, 0, 0}, {0, 0, 1}},  {{1e-7, 0, 0}, {0, 0, 1}},
      {{1e300, 0, 0}, {1, 0, 0}},   {{inf, 0, 0}, {0, 0, 1}}, {{nan, 1, 0}, {0, 0, 1}},
      {{-2e-6, 0, 0}, {-1, 0, 0}},
  };
  // Length decides: 2e-6 is still normalised, while 1e-7, zero and non-finite vectors fall back to
  // the z axis. 1e300 must give a unit vector although its square overflows a double.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.given.x << ' ' << c.given.y << ' ' << c.given.z);
    expectClose(c_Line({1, 1, 1}, c.given).getDirection(), c.stored);
  }
}

TEST_F(LineTest, ParametersAreDistancesFromTheOrigin) {
  const c_Line line({1, 0, 0}, {0, 3, 4});
  aPoint p;
  // The stored direction is (0, 0.6, 0.8), so 5 along it adds (0, 3, 4) to the origin.
  line.getPointAt(5, p);
  EXPECT_TRUE(p.equals({1, 3, 4}));
  EXPECT_DOUBLE_EQ(line.getParameterOf({7, 3, 4}), 5);  // off the line: its foot's parameter
  EXPECT_TRUE(line.projectPoint({7, 3, 4}).equals({1, 3, 4}));
  EXPECT_TRUE(line.contains({1, -0.6, -0.8}));
  EXPECT_FALSE(line.contains({1.01, 3, 4}));
  aPoint off(7, 3, 4);
  line.snapToCurve(off);
  EXPECT_TRUE(off.equals({1, 3, 4}));
  expectClose(line.tangentAt({100, 0, 0}), {0, 0.6, 0.8});
}

TEST_F(LineTest, EqualityNeedsTheSameClassACommonPointAndParallelDirections) {
  const c_Line line({0, 0, 0}, {1, 0, 0});
  EXPECT_TRUE(line.isEqualTo(c_Line({5, 0, 0}, {-2, 0, 0})));  // opposite direction
  EXPECT_FALSE(line.isEqualTo(c_Line({5, 0.1, 0}, {1, 0, 0})));
  // This line shares the origin, so only its slope of 0.01 can make it differ.
  EXPECT_FALSE(line.isEqualTo(c_Line({0, 0, 0}, {1, 0.01, 0})));
  EXPECT_FALSE(line.isEqualTo(c_Circle()));
  EXPECT_FALSE(c_Circle().isEqualTo(line));
}

TEST_F(LineTest, ClonesPrintsAndOldStyleRecords) {
  const c_Line line({1, 2, 3}, {0, 0, -2});
  const std::unique_ptr<c_Curve> copy = line.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->typeName(), "c_Line");
  EXPECT_TRUE(copy->isEqualTo(line));
  std::ostringstream text;
  copy->print(text);
  EXPECT_EQ(text.str(), "c_Line( (1,2,3) , (0,0,-1) )");

  EXPECT_EQ(takeOldStyleRecord(line.makeOldStyleEntity(), 6),
            (OldStyleRecord{GlentKind::line, {1, 2, 3, 0, 0, -1}}));
}

TEST_F(LineTest, TransformedCopiesLeaveTheOriginalAlone) {
  const c_Line line({1, 0, 0}, {1, 0, 0});
  std::unique_ptr<c_Curve> copy = line.clone();
  // A quarter turn about z through (1, 1, 0), with every length doubled.
  copy->transform(aMatrix(2.0 * aMatrix3::rotationAbout(kZAxis, kSolidHalfPi), {1, 1, 0}));
  const auto& moved = static_cast<const c_Line&>(*copy);
  // Relative to the centre the origin is (0, -1, 0); the turn gives (1, 0, 0), doubling gives (2,
  // 0, 0), and adding the centre back gives (3, 1, 0).
  expectClose(moved.getOrigin(), {3, 1, 0});
  expectClose(moved.getDirection(), {0, 1, 0});  // unit again
  expectClose(line.getDirection(), {1, 0, 0});
  // The matrix has a zero z row, so this direction maps to the zero vector, which cannot be
  // normalised.
  c_Line flattened({0, 0, 0}, {0, 0, 1});
  flattened.transform(aMatrix(std::array<double, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
  expectClose(flattened.getDirection(), {0, 0, 1});  // collapsed: the neutral direction
}

}  // namespace line_test
