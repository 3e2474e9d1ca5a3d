/*
 * Checks the geometry helpers against hand-worked results, reference values and identities such as
 * a matrix times its inverse. Small helpers build matrices from a flat list and compare points or
 * whole matrices. Most tests then walk a table of cases, with a trace message naming the case that
 * failed. Points are row vectors: a translation sits in the fourth row, and in a product the left
 * matrix acts first. Failure is tested as closely as success, because callers get both a false
 * return and defined output values.
 */
#include "toolkit/core/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// Absolute, not relative, so it suits results of about unit size; the checks on larger or longer
// calculations pass 1e-9 instead.
constexpr double kTolerance = 1e-12;

// A tolerance of 0 demands equal values, which the tests of fallback results use. A NaN coordinate
// fails at any tolerance.
void expectNear(const HctPoint3d& actual, const HctPoint3d& expected, double tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Drops the fourth column, so a test that cares about it has to check it separately.
HctPoint3d row(const HctMatrix& m, int r) { return {m.m[r][0], m.m[r][1], m.m[r][2]}; }

// Fills row by row: the value at index 6 goes to row 1, column 2. Values not given stay zero, so
// an empty list makes the all-zero matrix. More than 16 values would write past the array.
HctMatrix makeMatrix(std::initializer_list<double> values) {
  HctMatrix m{};
  int i = 0;
  for (double v : values) m.m[i / 4][i % 4] = v, ++i;
  return m;
}

void expectIdentity(const HctMatrix& m, double tolerance) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], r == c ? 1.0 : 0.0, tolerance) << r << "," << c;
}

// ---------------------------------------------------------------------------------------
// Object coordinate systems (expected axes from ezdxf's OCS).

struct OcsCase {
  // Need not have unit length. For (0.01, 0, 1) the x axis is world Y cross extrusion, (1, 0,
  // -0.01), divided by its length to give 0.99995 and -0.0099995.
  HctPoint3d extrusion;
  HctPoint3d xAxis;
  HctPoint3d yAxis;
};

TEST(ArbitraryAxis, MatchesTheDxfAlgorithm) {
  const OcsCase cases[] = {
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      // Below 1/64 in x and y: world Y is the helper axis.
      {{0.01, 0, 1}, {0.9999500037496877, 0, -0.009999500037496877}, {0, 1, 0}},
      {{0, 0.02, -1}, {-1, 0, 0}, {0, 0.9998000599800071, 0.01999600119960014}},
      {{0.2672612419124244, 0.5345224838248488, 0.8017837257372732},
       {-0.8944271909999159, 0.4472135954999579, 0},
       {-0.3585685828003181, -0.7171371656006362, 0.5976143046671968}},
  };
  // The last case has x and y above 1/64, so world Z is the helper axis: Z cross the extrusion is
  // (-0.5345, 0.2673, 0), which normalises to (-0.8944, 0.4472, 0).
  for (const OcsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.extrusion.x << " " << c.extrusion.y << " " << c.extrusion.z);
    HctMatrix m;
    ASSERT_TRUE(hctArbitraryAxisMatrix(c.extrusion, &m));
    expectNear(row(m, 0), c.xAxis);
    expectNear(row(m, 1), c.yAxis);
    expectNear(row(m, 2), c.extrusion);
    expectNear(row(m, 3), {0, 0, 0});
    // The fourth column must be exactly 0, 0, 0, 1, or transformed points would pick up a w other
    // than 1.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(m.m[r][3], 0.0);
    EXPECT_EQ(m.m[3][3], 1.0);
  }
}

TEST(ArbitraryAxis, KeepsTheExtrusionAsGivenButUnitAxes) {
  HctMatrix m;
  ASSERT_TRUE(hctArbitraryAxisMatrix({0, 0, 2.5}, &m));
  expectNear(row(m, 0), {1, 0, 0});
  expectNear(row(m, 1), {0, 1, 0});
  expectNear(row(m, 2), {0, 0, 2.5});
}

TEST(ArbitraryAxis, DegenerateExtrusionGivesIdentityAndFalse) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (HctPoint3d n : {HctPoint3d{0, 0, 0}, HctPoint3d{nan, 0, 1}}) {
    // Filled with sevens beforehand, so the identity can only come from the failing call itself.
    HctMatrix m = makeMatrix({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    EXPECT_FALSE(hctArbitraryAxisMatrix(n, &m));
    expectIdentity(m, 0.0);
  }
}

// ---------------------------------------------------------------------------------------
// Arc centres (expected values from ezdxf's bulge_center / bulge_radius).

struct BulgeCase {
  // The angle is the signed sweep in radians from p1 to p2, positive counterclockwise. The radius
  // is chord / (2 sin(angle / 2)): a chord of 2 and a sweep of pi/2 give sqrt(2). Up to a half
  // turn the centre lies left of the chord for a positive sweep and right of it for a negative
  // one.
  HctPoint3d p1, p2;
  double angle;
  double cx, cy, radius;
};

TEST(BulgeArcCenter, FindsCentreAndRadius) {
  const BulgeCase cases[] = {
      {{-1, 0, 0}, {1, 0, 0}, kPi / 2, 0, 1, std::sqrt(2.0)},
      {{-1, 0, 0}, {1, 0, 0}, kPi, 0, 0, 1},
      {{1, 0, 0}, {-1, 0, 0}, -kPi / 2, 0, 1, std::sqrt(2.0)},
      {{0, -1, 0}, {0, 1, 0}, kPi / 2, -1, 0, std::sqrt(2.0)},  // vertical chord
      {{1, 1, 0}, {4, 5, 0}, -2.0, 3.7841852318686615, 2.036861076098504, 2.970987764445303},
      {{2, 3, 0}, {-1, 7, 0}, 1.0, -3.1609754434249044, 2.254268417431323, 5.214574107333721},
      {{0, 0, 0}, {3, -3, 0}, 3.0, 1.6063722664539783, -1.3936277335460212, 2.1266476243470875},
      {{5, 5, 0}, {5, -2, 0}, -kPi / 3, -1.0621778264910713, 1.5, 7.0},
  };
  for (const BulgeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p1.x << "," << c.p1.y << " -> " << c.p2.x << "," << c.p2.y
                                    << " angle " << c.angle);
    // No case expects 99, so an output that was never written shows up as a mismatch.
    double cx = 99, cy = 99, radius = 99;
    ASSERT_TRUE(hctBulgeArcCenter(c.p1, c.p2, c.angle, &cx, &cy, &radius));
    EXPECT_NEAR(cx, c.cx, 1e-9);
    EXPECT_NEAR(cy, c.cy, 1e-9);
    EXPECT_NEAR(radius, c.radius, 1e-9);
    // Both ends lie on the circle.
    EXPECT_NEAR(std::hypot(c.p1.x - cx, c.p1.y - cy), radius, 1e-9);
  }
}

TEST(BulgeArcCenter, CoincidentPointsGiveZeroRadius) {
  // The radius starts at 5 to show that it is overwritten. With no chord the arc shrinks to the
  // point itself, and that counts as success.
  double cx, cy, radius = 5;
  EXPECT_TRUE(hctBulgeArcCenter({2, 3, 0}, {2, 3, 0}, 1.0, &cx, &cy, &radius));
  EXPECT_EQ(cx, 2);
  EXPECT_EQ(cy, 3);
  EXPECT_EQ(radius, 0);
}

TEST(BulgeArcCenter, StraightSegmentIsReportedNotInfinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Horizontal, vertical and sloped chords with no arc (angle 0, a full turn, NaN).
  for (HctPoint3d p2 : {HctPoint3d{4, 0, 0}, HctPoint3d{0, 4, 0}, HctPoint3d{3, 4, 0}}) {
    // In doubles the sine of half a full turn is about 1.2e-16, not zero. Dividing the chord of 4
    // by twice that would give a radius near 1.6e16, so a test for exactly zero does not catch a
    // full turn.
    for (double angle : {0.0, 2 * kPi, -2 * kPi, nan}) {
      SCOPED_TRACE(testing::Message() << p2.x << "," << p2.y << " angle " << angle);
      double cx, cy, radius;
      EXPECT_FALSE(hctBulgeArcCenter({0, 0, 0}, p2, angle, &cx, &cy, &radius));
      // Even when refused, the outputs hold usable values: the middle of the chord and a radius of
      // 0, also for a NaN angle.
      EXPECT_DOUBLE_EQ(cx, p2.x / 2);
      EXPECT_DOUBLE_EQ(cy, p2.y / 2);
      EXPECT_EQ(radius, 0);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Matrices

TEST(MatrixInvert, InvertsRegularMatrices) {
  // Composing and scaling multiply from the left and translating from the right, so points are
  // scaled first, then rotated, then moved. The factor -3 makes the matrix mirror as well.
  HctMatrix rotated;
  hctMatrixSetIdentity(&rotated);
  hctMatrixCompose(0.7, &rotated);
  hctMatrixScaleAbout(2, -3, 0.5, &rotated);
  hctMatrixTranslate(10, -20, 5, &rotated);
  const HctMatrix cases[] = {
      rotated,
      // Zero first pivot: needs a row exchange.
      makeMatrix({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1}),
      // A general (projective) matrix.
      makeMatrix({2, 1, 0, 0.1, 1, 3, 1, 0, 0, 1, 4, 0.2, 1, 2, 3, 1}),
      // Tiny but regular scale, large translation.
      makeMatrix({1e-9, 0, 0, 0, 0, 1e-9, 0, 0, 0, 0, 1e-9, 0, 1e7, -1e7, 3e6, 1}),
  };
  for (const HctMatrix& m : cases) {
    // Inversion works in place, so the original stays in m for the products. Both orders are
    // multiplied out and each must give the identity.
    HctMatrix inverse = m, product;
    ASSERT_TRUE(hctMatrixInvert(&inverse));
    hctMatrixMultiply(m, inverse, &product);
    expectIdentity(product, 1e-9);
    hctMatrixMultiply(inverse, m, &product);
    expectIdentity(product, 1e-9);
  }
}

TEST(MatrixInvert, SingularMatrixIsReportedAndLeftUnchanged) {
  const double inf = std::numeric_limits<double>::infinity();
  // The rank 2 case has a determinant of zero on paper, but its decimals are not exact in binary.
  // Elimination can leave a tiny pivot there, which a plain comparison with zero would accept.
  const HctMatrix cases[] = {
      makeMatrix({}),                                                     // all zero
      makeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}),       // flattened z
      makeMatrix({1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1}),       // equal rows up to 2x
      makeMatrix({0.1, 0.2, 0.3, 0, 0.4, 0.5, 0.6, 0, 0.7, 0.8, 0.9, 0, 0, 0, 0, 1}),  // rank 2 + rounding
      makeMatrix({1, 0, 0, 0, 0, inf, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}),     // not finite
  };
  for (const HctMatrix& m : cases) {
    HctMatrix copy = m;
    // The input must survive a refusal bit for bit in value, so a caller may go on using its
    // matrix after false.
    EXPECT_FALSE(hctMatrixInvert(&copy));
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(copy.m[r][c], m.m[r][c]);
  }
}

TEST(Matrix, HelpersEqualTheirProducts) {
  // Not symmetric and with a translation of its own, so swapping the factors changes the product.
  // Translating afterwards makes the fourth row (8.5, 6, 12); translating first makes it (12, 6.5,
  // 20).
  const HctMatrix base = makeMatrix({2, 1, 0, 0, -1, 3, 0.5, 0, 0, 1, 4, 0, 7, 8, 9, 1});
  HctMatrix translation, rotation, scaling, expected;
  hctMatrixSetIdentity(&translation);
  translation.m[3][0] = 1.5, translation.m[3][1] = -2, translation.m[3][2] = 3;
  hctMatrixSetIdentity(&rotation);
  const double a = 0.3;
  // The first row is where the x axis goes, so the sine is positive here and negative in the
  // second row. Column-vector texts show the transpose.
  rotation.m[0][0] = std::cos(a), rotation.m[0][1] = std::sin(a);
  rotation.m[1][0] = -std::sin(a), rotation.m[1][1] = std::cos(a);
  hctMatrixSetIdentity(&scaling);
  scaling.m[0][0] = 2, scaling.m[1][1] = -1, scaling.m[2][2] = 0.5;

  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; their arguments must
    // therefore repeat the numbers in the matrices above.
    void (*apply)(HctMatrix*);
    HctMatrix left, right;  // expected = left * right
  };
  const Case cases[] = {
      {"translate", [](HctMatrix* m) { hctMatrixTranslate(1.5, -2, 3, m); }, base, translation},
      {"pre-translate", [](HctMatrix* m) { hctMatrixPreTranslate({1.5, -2, 3}, m); }, translation, base},
      {"compose", [](HctMatrix* m) { hctMatrixCompose(0.3, m); }, rotation, base},
      {"scale", [](HctMatrix* m) { hctMatrixScaleAbout(2, -1, 0.5, m); }, scaling, base},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HctMatrix actual = base;
    c.apply(&actual);
    hctMatrixMultiply(c.left, c.right, &expected);
    for (int r = 0; r < 4; ++r)
      for (int col = 0; col < 4; ++col) EXPECT_NEAR(actual.m[r][col], expected.m[r][col], 1e-12);
  }
}

TEST(Matrix, RowVectorsTranslateInTheFourthRowAndMultiplyInPlace) {
  HctMatrix m;
  hctMatrixSetIdentity(&m);
  hctMatrixCompose(kPi / 2, &m);  // x axis onto y
  hctMatrixTranslate(10, 0, 0, &m);
  HctPoint3d p;
  hctTransformPoint3d({1, 0, 0}, m, &p);
  expectNear(p, {10, 1, 0});
  HctPoint4d q{1, 0, 0, 0};  // a direction ignores the translation
  // Input and output are the same point, so x must not be overwritten before y and z have been
  // computed from it.
  hctTransformPoint(q, m, &q);
  EXPECT_NEAR(q.x, 0, kTolerance);
  EXPECT_NEAR(q.y, 1, kTolerance);
  EXPECT_EQ(q.w, 0);
  // Aliasing output and input.
  HctMatrix square = m;
  // Both factors and the result are one matrix here, which works only if the product is complete
  // before it is stored.
  hctMatrixMultiply(square, square, &square);
  HctPoint3d points[2] = {{1, 0, 0}, {0, 0, 0}};
  hctTransformPoints(points, square, points, 2);
  expectNear(points[0], {9, 10, 0});  // (1,0,0) -> (10,1,0) -> (-1 + 10, 10, 0)
  expectNear(points[1], {10, 10, 0});  // (0,0,0) -> (10,0,0) -> (0 + 10, 10, 0)
}

// ---------------------------------------------------------------------------------------
// Angles

TEST(AngleBetween, CoversEveryDirectionAndTheEdges) {
  // Results lie in [-pi/2, 3pi/2), unlike those of atan2: the direction (-1, -1) gives 5pi/4, not
  // -3pi/4. The jump is at straight down, which belongs to the lower end.
  struct Case {
    HctPoint3d to;
    double expected;
  };
  const Case cases[] = {
      {{1, 0, 0}, 0},          {{1, 1, 0}, kPi / 4},      {{0, 1, 0}, kPi / 2},
      {{-1, 1, 0}, 3 * kPi / 4}, {{-1, 0, 0}, kPi},       {{-1, -1, 0}, 5 * kPi / 4},
      {{0, -1, 0}, -kPi / 2},  {{1, -1, 0}, -kPi / 4},
      {{0, 0, 0}, kPi / 2},    // equal points
      {{0, 0, 5}, kPi / 2},    // z is ignored
      {{-1, -1e-300, 0}, kPi},  // just below the negative x axis stays near pi
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
    double angle = hctAngleBetween({0, 0, 0}, c.to);
    EXPECT_NEAR(angle, c.expected, kTolerance);
    EXPECT_GE(angle, -kPi / 2);
    EXPECT_LT(angle, 3 * kPi / 2);
  }
  // Measured from a point that is not the origin.
  EXPECT_NEAR(hctAngleBetween({5, 5, 0}, {4, 4, 0}), 5 * kPi / 4, kTolerance);
}

// The middle argument is the vertex. The difference of the two directions is taken without sign,
// and anything above pi is replaced by 2pi minus it; pi itself stays.
TEST(LineAngle, FoldsIntoZeroToPi) {
  EXPECT_NEAR(hctLineAngle({1, 0, 0}, {0, 0, 0}, {0, 1, 0}), kPi / 2, kTolerance);
  // Directions at -pi/4 and 5pi/4 differ by 3pi/2: folded to pi/2.
  EXPECT_NEAR(hctLineAngle({1, -1, 0}, {0, 0, 0}, {-1, -1, 0}), kPi / 2, kTolerance);
  EXPECT_NEAR(hctLineAngle({1, 0, 0}, {0, 0, 0}, {-1, 0, 0}), kPi, kTolerance);
  EXPECT_NEAR(hctLineAngle({3, 3, 0}, {1, 1, 0}, {2, 2, 0}), 0, kTolerance);
}

TEST(ScaledAngle, FollowsTheScaledXAxis) {
  // The direction (cos, sin) has its x part multiplied by the scale: at pi/4 with scale 2 it
  // becomes proportional to (2, 1), about 0.4636 radians.
  EXPECT_NEAR(hctScaledAngle(kPi / 4, 2), std::atan2(1, 2), kTolerance);
  EXPECT_NEAR(hctScaledAngle(kPi / 2, 0.5), kPi / 2, kTolerance);
  EXPECT_NEAR(hctScaledAngle(kPi, 3), kPi, kTolerance);
}

// ---------------------------------------------------------------------------------------
// Rotations

TEST(Rotation, RotatesAboutAnAxisCounterClockwise) {
  HctPoint3d p{2, 1, 7};
  // The axis passes through (1, 1, 0) and its length of 3 does not matter. The offset (1, 0) turns
  // to (0, 1), giving (1, 2), and z is kept because it runs along the axis.
  ASSERT_TRUE(hctRotateAboutAxis(&p, {1, 1, 0}, {0, 0, 3}, kPi / 2));
  expectNear(p, {1, 2, 7});
  p = {0, 1, 0};
  ASSERT_TRUE(hctRotateAboutAxis(&p, {0, 0, 0}, {1, 0, 0}, kPi / 2));
  expectNear(p, {0, 0, 1});
  HctPoint3d unchanged{4, 5, 6};
  // An axis of zero length has no direction, so the call refuses and leaves the point exactly as
  // it was.
  EXPECT_FALSE(hctRotateAboutAxis(&unchanged, {0, 0, 0}, {0, 0, 0}, 1.0));
  expectNear(unchanged, {4, 5, 6}, 0);
}

TEST(Rotation, TurnsOneDirectionOntoAnother) {
  struct Case {
    HctPoint3d a, b;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 2, 0}},
      {{1, 1, 0}, {0, 0, 1}},
      {{1, 0, 0}, {-1, 1, 0}},   // more than a quarter turn
      {{0, 0, 1}, {0, 0, -3}},   // opposite
      {{1, 2, 3}, {2, 4, 6}},    // already aligned
  };
  for (const Case& c : cases) {
    HctMatrix m;
    // For opposite vectors the cross product is zero and gives no axis, so a perpendicular one has
    // to be found in another way.
    ASSERT_TRUE(hctRotationBetween(c.a, c.b, &m));
    HctPoint3d turned;
    hctTransformPoint3d(c.a, m, &turned);
    double la = std::sqrt(c.a.x * c.a.x + c.a.y * c.a.y + c.a.z * c.a.z);
    double lb = std::sqrt(c.b.x * c.b.x + c.b.y * c.b.y + c.b.z * c.b.z);
    // A rotation keeps length, so b is rescaled to the length of a: (1, 0, 0) turned towards (0,
    // 2, 0) must end at (0, 1, 0).
    expectNear(turned, {c.b.x * la / lb, c.b.y * la / lb, c.b.z * la / lb}, 1e-12);
  }
  HctMatrix m;
  EXPECT_FALSE(hctRotationBetween({0, 0, 0}, {1, 0, 0}, &m));
  expectIdentity(m, 0);
}

// ---------------------------------------------------------------------------------------
// Vectors, planes and circles

TEST(Vectors, NormaliseAndCrossProducts) {
  // Only x, y and z count towards the length, here 5. The fourth value is ignored and set to 1,
  // also when the vector is zero and the call returns false.
  HctPoint4d v{3, 0, 4, 9};
  EXPECT_TRUE(hctNormalize3d(&v));
  EXPECT_DOUBLE_EQ(v.x, 0.6);
  EXPECT_DOUBLE_EQ(v.z, 0.8);
  EXPECT_EQ(v.w, 1);
  HctPoint4d zero{0, 0, 0, 5};
  EXPECT_FALSE(hctNormalize3d(&zero));
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.w, 1);
  HctPoint4d out;
  hctCrossProduct3d({2, 0, 0, 1}, {0, 3, 0, 1}, &out);
  EXPECT_EQ(out.z, 6);
  EXPECT_TRUE(hctUnitCrossProduct({2, 0, 0, 1}, {0, 3, 0, 1}, &out));
  EXPECT_EQ(out.z, 1);
  // Parallel vectors have no unit normal. The call reports it, and its output must still be
  // finite, not the NaN of 0 / 0.
  EXPECT_FALSE(hctUnitCrossProduct({2, 0, 0, 1}, {4, 0, 0, 1}, &out));
  EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
  EXPECT_DOUBLE_EQ(hctDistance3d({1, 2, 3}, {4, 6, 3}), 5);
}

TEST(CircleThroughThreePoints, FindsTheCentreInAnyPlane) {
  // A circle of radius 2 about (1, 2, 3) in a tilted plane.
  const HctPoint3d centre{1, 2, 3};
  const HctPoint3d u{0.6, 0.8, 0}, v{0, 0, 1};
  // u and v are perpendicular unit vectors, so each t gives a point at distance 2 from the centre.
  auto on = [&](double t) {
    return HctPoint3d{centre.x + 2 * (std::cos(t) * u.x + std::sin(t) * v.x),
                      centre.y + 2 * (std::cos(t) * u.y + std::sin(t) * v.y),
                      centre.z + 2 * (std::cos(t) * u.z + std::sin(t) * v.z)};
  };
  struct Case {
    HctPoint3d p1, p2, p3, centre;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0}},
      {{0, 0, 5}, {4, 0, 5}, {0, 2, 5}, {2, 1, 5}},
      {on(0.1), on(1.7), on(4.0), centre},
  };
  for (const Case& c : cases) {
    HctPoint3d normal, found;
    ASSERT_TRUE(hctComputePlaneAxes(c.p1, c.p2, c.p3, &normal));
    EXPECT_NEAR(std::hypot(normal.x, normal.y, normal.z), 1, kTolerance);
    // The normal from the call before is an input here: equal distance to three points alone
    // allows a whole line of centres, and the plane picks one. In the second case the right angle
    // is at p1, so the centre is the middle of p2 and p3, (2, 1, 5).
    ASSERT_TRUE(hctSolveLinear3(c.p1, c.p2, c.p3, normal, &found));
    expectNear(found, c.centre, 1e-9);
  }
}

TEST(CircleThroughThreePoints, CollinearPointsAreReported) {
  HctPoint3d normal, found;
  EXPECT_FALSE(hctComputePlaneAxes({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, &normal));
  expectNear(normal, {0, 0, 0}, 0);
  // The normal is valid here, so the refusal comes from the points alone; the last check is the
  // reverse, good points with a zero normal.
  EXPECT_FALSE(hctSolveLinear3({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}, &found));
  expectNear(found, {1, 0, 0}, 0);
  EXPECT_FALSE(hctSolveLinear3({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, &found));
}

}  // namespace
