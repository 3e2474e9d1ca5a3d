// The surfaces of revolution and the plane: evaluation against closed forms, parameters back
// from points, normals against the numeric partial derivatives, ranges, orientation and the
// line intersections.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "ge_test_support.h"
#include "kit/ge/cone.h"
#include "kit/ge/cylinder.h"
#include "kit/ge/sphere.h"
#include "kit/ge/torus.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

const double kRoot2 = std::sqrt(2.0);

// Asks for derivatives of order 1 because the normal comes out of the same call, then drops them.
// Pass point to get the evaluated position from that call too, as the grid test below does to
// compare it with evaluatePoint.
QvGeVector3d normalAt(const QvGeSurface& surface, double u, double v, QvGePoint3d* point = nullptr) {
  QvArray<QvGeVector3d> derivatives;
  QvGeVector3d normal;
  const QvGePoint3d p = surface.evaluateWithNormal({u, v}, 1, derivatives, normal);
  if (point != nullptr) *point = p;
  return normal;
}

// One row of the grid test. It holds a factory and not the surface itself, because the braced list
// in surfaceCases copies its rows and a unique_ptr cannot be copied.
struct SurfaceCase {
  const char* what;
  std::function<std::unique_ptr<QvGeSurface>()> make;
  double u0, u1, v0, v1;  // a patch well inside the parameter ranges, away from poles and apex
  // The elliptic kinds give the direction away from the axis in the plane of the point, the
  // apex and the axis, square to the rulings only.
  bool normalAcrossRulingsOnly = false;
};

// The frame is deliberately off the world axes, so a mix-up of coordinates shows. tilted has
// length sqrt(1 + 4 + 4) / 3 = 1, and across is square to it since 2 * 1 - 1 * 2 = 0. The
// factories run after this function has returned, so they capture these locals by value.
std::vector<SurfaceCase> surfaceCases() {
  const QvGeVector3d tilted = QvGeVector3d(1, 2, 2) * (1.0 / 3.0);
  const QvGeVector3d across = QvGeVector3d(2, -1, 0).unitCopy();
  const QvGePoint3d origin(1, -2, 0.5);
  // An interval built from a tolerance alone has no bounds; the cylinder test below confirms this
  // through isUnbounded.
  const QvGeInterval open(1e-12);
  // For the spindle torus the distance from the axis is -1 + 2 cos u, which reaches 0 at u = pi /
  // 3, about 1.05. Its patch stops at 0.5 to stay clear of that point, where all spine angles
  // meet.
  return {
      {"plane", [] { return std::make_unique<QvGePlane>(QvGePoint3d(1, 2, 3), QvGeVector3d(2, 0, 0), QvGeVector3d(0, 0, -3)); }, -2, 2, -1, 1},
      {"sphere", [=] { return std::make_unique<QvGeSphere>(2.5, origin, tilted, across, -1.5, 1.5, -3, 3); }, -1.2, 1.2, -2.9, 2.9},
      {"torus", [=] { return std::make_unique<QvGeTorus>(3.0, 1.0, origin, tilted, across, -3, 3, -3, 3); }, -3, 3, -3, 3},
      {"spindle torus", [=] { return std::make_unique<QvGeTorus>(-1.0, 2.0, origin, tilted, across, -2, 2, -3, 3); }, -0.5, 0.5, -3, 3},
      {"cylinder", [=] { return std::make_unique<QvGeCylinder>(1.5, origin, tilted, across, open, -kPi, kPi); }, -4, 4, -3, 3},
      {"elliptic cylinder", [=] { return std::make_unique<QvGeEllipCylinder>(1.0, 2.0, origin, tilted, across, open, -kPi, kPi); }, -4, 4, -3, 3, true},
      {"cone", [=] { return std::make_unique<QvGeCone>(0.8, 0.6, origin, 2.0, tilted, across, open, -kPi, kPi); }, -1, 1, -3, 3},
      {"inward cone", [=] { return std::make_unique<QvGeCone>(-0.8, 0.6, origin, 2.0, tilted, across, open, -kPi, kPi); }, -1, 1, -3, 3},
      {"elliptic cone", [=] { return std::make_unique<QvGeEllipCone>(0.8, 0.6, origin, 1.0, 2.0, tilted, across, open, -kPi, kPi); }, -1, 1, -3, 3, true},
  };
}

// Every kind: a point's parameters give the point back, and the unit normal is square to both
// partial derivatives (central differences) and on the side the orientation says.
TEST(GeSurfacesTest, ParametersAndNormalsAgreeWithTheEvaluation) {
  for (const SurfaceCase& c : surfaceCases()) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<QvGeSurface> surface = c.make();
    for (int i = 0; i <= 6; ++i) {
      for (int j = 0; j <= 6; ++j) {
        const double u = c.u0 + (c.u1 - c.u0) * i / 6.0, v = c.v0 + (c.v1 - c.v0) * j / 6.0;
        QvGePoint3d p;
        const QvGeVector3d n = normalAt(*surface, u, v, &p);
        // Tolerance 0: both evaluation paths must give the same coordinates, not merely close
        // ones.
        expectPoint(p, surface->evaluatePoint({u, v}), 0.0);
        const QvGePoint2d back = surface->parameterOf(p);
        // The plane is held to the next check only. Its two axes are independent, so a single
        // parameter pair leads back to the same point.
        if (surface->kind() != kPlane) expectPoint2d(back, {u, v}, 1e-9);
        expectPoint(surface->evaluatePoint(back), p, 1e-9);
        // Only the directions of the differences matter, so they are not divided by 2h. The step
        // keeps both the curvature error and the rounding error far below the 1e-7 allowed. On the
        // torus the patch ends at the range ends, so the outermost samples are evaluated 1e-6
        // beyond the range.
        const double h = 1e-6;
        const QvGeVector3d du = surface->evaluatePoint({u + h, v}) - surface->evaluatePoint({u - h, v});
        const QvGeVector3d dv = surface->evaluatePoint({u, v + h}) - surface->evaluatePoint({u, v - h});
        EXPECT_NEAR(n.length(), 1.0, 1e-12);
        EXPECT_NEAR(n.dot(du.unitCopy()), 0.0, 1e-7);
        // On cylinders and cones u runs along the ruling and v around the axis. The elliptic kinds
        // therefore still pass the du check above and are excused from this one alone.
        if (!c.normalAcrossRulingsOnly) EXPECT_NEAR(n.dot(dv.unitCopy()), 0.0, 1e-7);
      }
    }
  }
}

TEST(GeSurfacesTest, TheBaseReportsWhatItLeavesToTheKinds) {
  // The base class can be created by itself, so an operation that a kind lacks shows up at run
  // time as a report carrying the name of the kind.
  QvGeSurface base;
  EXPECT_EQ(notImplementedKindOf([&] { base.parameterOf(qvGeOrigin3d); }), u"kSurface");
  EXPECT_EQ(notImplementedKindOf([&] { QvArray<QvGeVector3d> d; base.evaluateDerivatives({0, 0}, 1, d); }), u"kSurface");
  const QvGeSphere sphere;
  EXPECT_EQ(notImplementedKindOf([&] { sphere.distanceTo(qvGeOrigin3d); }), u"kSphere");
  EXPECT_EQ(notImplementedKindOf([&] { QvGePoint3d p; sphere.projectPoint(qvGeOrigin3d, p); }), u"kSphere");
  // While this hook lives, reports are collected and the calls return fallback values. It has to
  // come after the checks above, which need the report to leave the call as an exception.
  QvGeRecordingHook hook;
  QvGePoint2d parameter(7, 7);
  EXPECT_FALSE(base.containsPointWithParam({1, 1, 1}, parameter));
  expectPoint(base.evaluatePoint({1, 1}), qvGeOrigin3d, 0.0);
  EXPECT_FALSE(base.isClosedInU());
  // One code for each of the three base calls above; the sphere and reversal calls below come
  // after this check.
  EXPECT_EQ(hook.codes(), (std::vector<QvResultCode>{3, 3, 3}));
  EXPECT_TRUE(sphere.isOfKind(kEntity3d));
  EXPECT_FALSE(sphere.isOfKind(kCurve3d));
  // The calls chain on the same object, so two flips cancel out.
  base.reverseNormal().reverseNormal();
  EXPECT_FALSE(base.isNormalReversed());
}

TEST(GeSurfacesTest, PlaneEvaluatesItsFrameAndKeepsTheFrameNormalWhenReversed) {
  QvGePlane skew(QvGePoint3d(1, 0, 0), QvGeVector3d(2, 0, 0), QvGeVector3d(1, 1, 0));
  // (1, 0, 0) + 1 * (2, 0, 0) + 2 * (1, 1, 0) = (5, 2, 0): the axes are used at their full length,
  // not normalised.
  expectPoint(skew.evaluatePoint({1, 2}), {5, 2, 0});
  // Axes not square to each other do not give the parameters back.
  const QvGePoint2d back = skew.parameterOf({5, 2, 0});
  EXPECT_GT(std::fabs(back.x - 1) + std::fabs(back.y - 2), 0.1);
  skew.reverseNormal();
  EXPECT_TRUE(skew.isNormalReversed());
  // Reversal changes normal() and the sign of the distance, while evaluateWithNormal keeps
  // returning the cross product of the axes, here +z. Code that mixes the two must allow for
  // opposite signs on a reversed plane.
  expectVector(skew.normal(), {0, 0, -1});
  expectVector(normalAt(skew, 0, 0), {0, 0, 1});
  EXPECT_NEAR(skew.signedDistanceTo({0, 0, 3}), -3.0, 1e-15);
  QvGePoint3d onPlane;
  EXPECT_TRUE(skew.projectPoint({3, 4, 5}, onPlane));
  expectPoint(onPlane, {3, 4, 0});
}

TEST(GeSurfacesTest, SphereAxesPolesOrientationAndClosure) {
  QvGeSphere sphere;
  // The default sphere has its poles on the y axis, with u as latitude and v as longitude.
  // Longitude starts at +x and turns right-handed about +y, so a quarter turn arrives at -z.
  expectPoint(sphere.northPole(), {0, 1, 0});
  // Every longitude meets at a pole, so the angle there is fixed at 0.
  expectPoint2d(sphere.parameterOf({0, 1, 0}), {kPi / 2, 0});
  expectPoint(sphere.evaluatePoint({0, kPi / 2}), {0, 0, -1});
  EXPECT_TRUE(sphere.isClosedInV());
  // A gap of 1e-12 in the full turn is already enough to count as open.
  sphere.setLongitudeRange(0, 2 * kPi - 1e-12);
  EXPECT_FALSE(sphere.isClosedInV());
  sphere.reverseNormal();
  // The sphere keeps its orientation in the sign of the radius, so callers that need a size must
  // take the absolute value.
  EXPECT_EQ(sphere.radius(), -1.0);
  EXPECT_FALSE(sphere.hasOuterNormal());
  expectVector(normalAt(sphere, 0, 0), {-1, 0, 0});
  // The argument is not simply stored: a negative radius given to a sphere that points inwards
  // turns it outwards.
  sphere.setRadius(-1.0);
  EXPECT_TRUE(sphere.hasOuterNormal());
  expectVector(normalAt(sphere, 0, 0), {1, 0, 0});
  QvGeRecordingHook hook;
  // The centre has no direction from itself, so no latitude or longitude exists and code 5 is
  // reported.
  sphere.parameterOf(qvGeOrigin3d);
  EXPECT_EQ(hook.codes(), std::vector<QvResultCode>{5});
}

TEST(GeSurfacesTest, SphereMeetsLines) {
  const QvGeSphere sphere(2.0, {1, 1, 1});
  // -1 is no possible count, so the checks prove that the call writes it, also when it returns
  // false.
  int count = -1;
  QvGePoint3d first, second;
  EXPECT_TRUE(sphere.intersectWithLinear(QvGeLine3d(QvGePoint3d(1, 1, 1), QvGeVector3d(0, 0, 5)), count, first, second));
  EXPECT_EQ(count, 2);
  // The point further along the line comes first here, whereas the cylinder test below gets the
  // nearer one first. The direction has length 5, yet the hits lie at the radius, 1 + 2 and 1 - 2.
  expectPoint(first, {1, 1, 3});
  expectPoint(second, {1, 1, -1});
  // x = 3 is the centre plus the radius, so the line touches the sphere and gives a single point.
  EXPECT_TRUE(sphere.intersectWithLinear(QvGeLine3d(QvGePoint3d(3, 1, 1), QvGeVector3d(0, 1, 0)), count, first, second));
  EXPECT_EQ(count, 1);
  expectPoint(first, {3, 1, 1});
  EXPECT_FALSE(sphere.intersectWithLinear(QvGeLine3d(QvGePoint3d(3.01, 1, 1), QvGeVector3d(0, 1, 0)), count, first, second));
  EXPECT_EQ(count, 0);
}

TEST(GeSurfacesTest, TorusEvaluationShapesAndClosure) {
  QvGeTorus torus;
  // u is the angle around the tube and v the angle along the spine. With radii 1 and 0.5 the tube
  // goes from 1.5 on the outside over the top at height 0.5 to 0.5 on the inside.
  expectPoint(torus.evaluatePoint({0, 0}), {1.5, 0, 0});
  expectPoint(torus.evaluatePoint({kPi / 2, 0}), {1, 0, 0.5});
  expectPoint(torus.evaluatePoint({kPi, 0}), {0.5, 0, 0});
  EXPECT_TRUE(torus.isClosedInU({1e-12, 1e-12}));
  EXPECT_TRUE(torus.isClosedInV({1e-12, 1e-12}));
  // With zero tolerance even the full default ranges do not count as closed, so callers should
  // pass a small tolerance.
  EXPECT_FALSE(torus.isClosedInU({0, 0}));
  EXPECT_FALSE(torus.isClosedInV({0, 0}));
  struct Shape {
    double major, minor;
    bool ring, horn, spindleOuter, spindleInner, degenerate;
  };
  // The major radius is compared with the minor: larger gives a ring, equal a horn, smaller a
  // spindle. The sign of the major radius then picks the outer or the inner part of the spindle.
  const Shape shapes[] = {
      {2, 0.5, true, false, false, false, false},
      {1, 1, false, true, false, false, true},
      {1, 2, false, false, true, false, true},
      {-1, 2, false, false, false, true, true},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.major);
    const QvGeTorus shaped(s.major, s.minor, qvGeOrigin3d, qvGeZAxis3d);
    EXPECT_EQ(shaped.isRingShaped(), s.ring);
    EXPECT_EQ(shaped.hasCentralHole(), s.ring);
    EXPECT_EQ(shaped.isHornShaped(), s.horn);
    EXPECT_EQ(shaped.isSpindleOuter(), s.spindleOuter);
    EXPECT_EQ(shaped.isSpindleInner(), s.spindleInner);
    EXPECT_EQ(shaped.isDegenerate(), s.degenerate);
  }
  // The inner spindle's tube starts on the side of the axis: u = 0 lies at -1 + 2 = 1 from it
  // on the far side of the spine point (-1, 0, 0).
  expectPoint(QvGeTorus(-1, 2, qvGeOrigin3d, qvGeZAxis3d).evaluatePoint({0, 0}), {1, 0, 0});
  torus.reverseNormal();
  // Orientation sits in the sign of the minor radius, since a negative major radius already means
  // the inner spindle.
  EXPECT_EQ(torus.minorRadius(), -0.5);
  EXPECT_FALSE(torus.hasOuterNormal());
  expectVector(normalAt(torus, 0, 0), {-1, 0, 0});
}

TEST(GeSurfacesTest, TorusMeetsLinesInItsRanges) {
  QvGeTorus torus;
  int count = -1;
  QvGePoint3d p[4];
  // The z axis runs through the hole, 0.5 away from the nearest point of the tube.
  EXPECT_FALSE(torus.intersectWithLinear(QvGeLine3d(qvGeOrigin3d, qvGeZAxis3d), count, p[0], p[1], p[2], p[3]));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(torus.intersectWithLinear(QvGeLine3d(qvGeOrigin3d, qvGeXAxis3d), count, p[0], p[1], p[2], p[3]));
  ASSERT_EQ(count, 4);
  std::vector<double> xs;
  for (const QvGePoint3d& point : p) xs.push_back(point.x);
  // The test does not rely on the order of the four points, so it sorts them: -1.5, -0.5, 0.5 and
  // 1.5.
  std::sort(xs.begin(), xs.end());
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(xs[i], -1.5 + i, 1e-9);
  // Half the spine (angles 0 .. pi, y >= 0) keeps the points of the line y = 0.5 on that side;
  // a segment keeps those it reaches.
  torus.setSpineAngleRange(0, kPi);
  EXPECT_TRUE(torus.intersectWithLinear(QvGeLine3d({0, 0.5, 0}, qvGeXAxis3d), count, p[0], p[1], p[2], p[3]));
  // The line crosses the outer circle at x = -sqrt(2) and sqrt(2) but only touches the inner one
  // at (0, 0.5, 0). That touching point is counted twice, which makes four.
  EXPECT_EQ(count, 4);
  torus.setSpineAngleRange(kPi, 2 * kPi);
  EXPECT_FALSE(torus.intersectWithLinear(QvGeLine3d({0, 0.5, 0}, qvGeXAxis3d), count, p[0], p[1], p[2], p[3]));
  // At y = -1 the line misses the inner circle and meets the outer one at x = -sqrt(1.25) and
  // sqrt(1.25). The segment starts at x = 0 and so keeps the positive one, which also lies in the
  // spine range set above.
  EXPECT_TRUE(torus.intersectWithLinear(QvGeLineSeg3d(QvGePoint3d(0, -1, 0), QvGePoint3d(3, -1, 0)), count, p[0], p[1], p[2], p[3]));
  EXPECT_EQ(count, 1);
  expectPoint(p[0], {std::sqrt(1.25), -1, 0});
}

TEST(GeSurfacesTest, CylinderParametersRangesAndOrientation) {
  const QvGeInterval open(1e-12);
  QvGeCylinder cylinder(2.0, {1, 1, 1}, qvGeZAxis3d, qvGeXAxis3d, QvGeInterval(0, 10), -kPi, kPi);
  // On the circular cylinder u is the height divided by the radius: u = 1 lifts the point by 2,
  // and heights 0 to 10 become u from 0 to 5 in the envelope.
  expectPoint(cylinder.evaluatePoint({1, 0}), {3, 1, 3});
  QvGeInterval u, v;
  cylinder.getEnvelope(u, v);
  EXPECT_EQ(u.lowerBound(), 0.0);
  EXPECT_EQ(u.upperBound(), 5.0);
  // On the seam the angle comes back as pi, not -pi.
  EXPECT_NEAR(cylinder.parameterOf({-1, 1, 1}).y, kPi, 1e-15);
  EXPECT_NEAR(cylinder.parameterOf({1, 3, 1}).y, kPi / 2, 1e-15);
  cylinder.setHeightRange(open);
  cylinder.getEnvelope(u, v);
  EXPECT_TRUE(u.isUnbounded());
  // Bounds given in the wrong order are swapped.
  cylinder.setAngleRange(1, -1);
  double start = 0, end = 0;
  cylinder.angleRange(start, end);
  EXPECT_EQ(start, -1.0);
  EXPECT_EQ(end, 1.0);
  // Unlike the sphere, the cylinder drops the sign of the radius and keeps its orientation apart,
  // so the later setRadius leaves the inward normal alone.
  QvGeCylinder signedRadius(-3.0, qvGeOrigin3d, qvGeZAxis3d, qvGeXAxis3d, open, -kPi, kPi);
  EXPECT_EQ(signedRadius.radius(), 3.0);
  EXPECT_TRUE(signedRadius.hasOuterNormal());
  signedRadius.setOuterNormal(false);
  signedRadius.setRadius(5.0);
  EXPECT_FALSE(signedRadius.hasOuterNormal());
  expectVector(normalAt(signedRadius, 0, 0), {-1, 0, 0});
  // A new elliptic cylinder points inwards until told otherwise; its u is the height.
  QvGeEllipCylinder ellip(1.0, 2.0, {1, 1, 1}, qvGeZAxis3d, qvGeXAxis3d, open, -kPi, kPi);
  EXPECT_FALSE(ellip.hasOuterNormal());
  // The second radius lies along the reference axis: x = 1 + 2 = 3.
  expectPoint(ellip.evaluatePoint({1, 0}), {3, 1, 2});
  ellip.setOuterNormal(true);
  expectVector(normalAt(ellip, 0, kPi / 2), {0, 1, 0});
  QvGePoint3d projected;
  // The point moves radially and keeps its height. A point on the axis has no radial direction, so
  // the last call fails.
  EXPECT_TRUE(cylinder.projectPoint({5, 1, 4}, projected));
  expectPoint(projected, {3, 1, 4});
  EXPECT_FALSE(cylinder.projectPoint({1, 1, 4}, projected));
}

TEST(GeSurfacesTest, CylinderMeetsLinesInItsRanges) {
  const QvGeCylinder whole(1.0, qvGeOrigin3d, qvGeZAxis3d, qvGeXAxis3d, QvGeInterval(0, 4), -kPi, kPi);
  int count = -1;
  QvGePoint3d first, second;
  // The line reaches x = -1 after one step and x = 1 after three, at heights 0.5 + 1 and 0.5 + 3,
  // both within 0 to 4.
  EXPECT_TRUE(whole.intersectWithLinear(QvGeLine3d(QvGePoint3d(-2, 0, 0.5), QvGeVector3d(1, 0, 1)), count, first, second));
  ASSERT_EQ(count, 2);
  expectPoint(first, {-1, 0, 1.5});
  expectPoint(second, {1, 0, 3.5});
  // Above the height range: nothing.
  EXPECT_FALSE(whole.intersectWithLinear(QvGeLine3d(QvGePoint3d(-2, 0, 5), QvGeVector3d(1, 0, 1)), count, first, second));
  // Along the axis on the surface: the two end heights; a hair away: nothing.
  EXPECT_TRUE(whole.intersectWithLinear(QvGeLine3d({0, 1, 0}, qvGeZAxis3d), count, first, second));
  EXPECT_EQ(count, 2);
  expectPoint(first, {0, 1, 0});
  expectPoint(second, {0, 1, 4});
  // No tolerance is applied to a line parallel to the axis: the next double above 1 is already off
  // the surface.
  EXPECT_FALSE(whole.intersectWithLinear(QvGeLine3d({0, std::nextafter(1.0, 2.0), 0}, qvGeZAxis3d), count, first, second));
  // Across the axis: the angle range -pi .. 3 leaves out the point at angle pi.
  const QvGeCylinder cut(1.0, qvGeOrigin3d, qvGeZAxis3d, qvGeXAxis3d, QvGeInterval(0, 4), -kPi, 3.0);
  EXPECT_TRUE(cut.intersectWithLinear(QvGeLine3d({0, 0, 2}, qvGeXAxis3d), count, first, second));
  // The point at pi is also the point at -pi, where the range starts, but its angle is taken as pi
  // and not wrapped, so it falls out.
  EXPECT_EQ(count, 1);
  expectPoint(first, {1, 0, 2});
  EXPECT_TRUE(whole.intersectWithLinear(QvGeLine3d({0, 0, 2}, qvGeXAxis3d), count, first, second));
  EXPECT_EQ(count, 2);
}

TEST(GeSurfacesTest, ConeApexRangesAndNormals) {
  const double h = kRoot2 / 2;
  const QvGePoint3d origin(1, 2, 3);
  QvGeCone cone(h, h, origin, 1.0, qvGeZAxis3d, qvGeXAxis3d, QvGeInterval(1e-12), -kPi, kPi);
  expectPoint(cone.evaluatePoint({0, 0}), {2, 2, 3});
  // With a slope of 45 degrees and base radius 1, u is measured along the ruling: -sqrt(2) * h =
  // -1 takes both the height and the radius down to the apex.
  expectPoint(cone.evaluatePoint({-kRoot2, 0}), {1, 2, 2});
  expectPoint(cone.apex(), {1, 2, 2});
  EXPECT_NEAR(cone.heightAt(1), h, 1e-15);
  QvGeInterval heights;
  cone.heightRange(heights);
  // The height range is cut at the apex, one below the base. With an open range the other end
  // reads 0; with -5 to -0.5 only the lower end is moved.
  EXPECT_NEAR(heights.lowerBound(), -1.0, 1e-15);
  EXPECT_EQ(heights.upperBound(), 0.0);
  cone.setHeightRange(QvGeInterval(-5, -0.5));
  cone.heightRange(heights);
  EXPECT_NEAR(heights.lowerBound(), -1.0, 1e-15);
  EXPECT_EQ(heights.upperBound(), -0.5);
  // The angle means nothing at the apex and comes back as 0. The normal there is the axis
  // direction, whatever angle is passed.
  EXPECT_EQ(cone.parameterOf(cone.apex()).y, 0.0);
  expectVector(normalAt(cone, -kRoot2, 1.0), qvGeZAxis3d);
  expectVector(normalAt(cone, 0, 0), QvGeVector3d(1, 0, -1) * h);
  QvGePoint3d projected;
  EXPECT_TRUE(cone.projectPoint({3, 2, 3}, projected));
  // Seen from the apex the point lies 2 out and 1 up. Its foot on the 45 degree ruling is (2 + 1)
  // / 2 = 1.5 in both directions, which gives x = 1 + 1.5 and z = 2 + 1.5.
  expectPoint(projected, {2.5, 2, 3.5});
  // A negative first argument makes the cone narrow upwards, so the apex and the height limit move
  // to +1 and the normal points inwards.
  QvGeCone inward(-h, h, origin, 1.0, qvGeZAxis3d, qvGeXAxis3d, QvGeInterval(1e-12), -kPi, kPi);
  expectPoint(inward.apex(), {1, 2, 4});
  EXPECT_FALSE(inward.hasOuterNormal());
  inward.heightRange(heights);
  EXPECT_EQ(heights.lowerBound(), 0.0);
  EXPECT_NEAR(heights.upperBound(), 1.0, 1e-15);
  QvGeEllipCone ellip(h, h, qvGeOrigin3d, 1.0, 2.0, qvGeZAxis3d, qvGeXAxis3d, QvGeInterval(1e-12), -kPi, kPi);
  // Here u is the plain height. The second radius grows as 2 + u and the first in proportion: at u
  // = 1 they are 3 and 1.5, and at u = -2 both are 0, whatever the angle.
  expectPoint(ellip.evaluatePoint({1, 0}), {3, 0, 1});
  expectPoint(ellip.evaluatePoint({1, kPi / 2}), {0, 1.5, 1});
  expectPoint(ellip.evaluatePoint({-2, 0.7}), {0, 0, -2});
  expectPoint(ellip.apex(), {0, 0, -2});
  EXPECT_EQ(notImplementedKindOf([&] {
    int count = 0;
    cone.intersectWithLinear(QvGeLine3d(), count, projected, projected);
  }), u"kCone");
}

}  // namespace
