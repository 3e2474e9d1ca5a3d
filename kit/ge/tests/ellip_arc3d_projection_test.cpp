// The elliptic arc cast onto planes, crossing lines as seen along a direction, and its point
// nearest a plane.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ge_test_support.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/line3d.h"
#include "kit/ge/plane.h"

namespace {

const double kHalfRoot3 = std::sqrt(0.75), kHalfRoot2 = std::sqrt(0.5);

QvGeEllipArc3d arcOf(const QvGeVector3d& major, const QvGeVector3d& minor, double start, double end,
                     const QvGePoint3d& center = {0, 0, 0}) {
  return QvGeEllipArc3d(center, major, minor, major.length(), minor.length(), start, end);
}

// An affine image of an ellipse is the ellipse of the images of its axes: the projected arc
// runs through the images of the original's points at the same offsets from its start.
TEST(GeEllipArc3dProjectionTest, ArcsCastOntoPlanesAreTheImagesOfTheirPoints) {
  struct Case {
    const char* name;
    QvGeEllipArc3d arc;
    QvGePlane plane;
    QvGeVector3d direction;
  } cases[] = {
      {"quarter lifted to z = 5", arcOf({1, 0, 0}, {0, 1, 0}, 0, kPi / 2), QvGePlane({0, 0, 5}, {0, 0, 1}), {0, 0, 1}},
      {"tilted circle flattened", arcOf({1, 0, 0}, {0, kHalfRoot2, kHalfRoot2}, 0.2, 2.5), QvGePlane({0, 0, 0}, {0, 0, 1}),
       {0, 0, 1}},
      {"oblique: the axes come out skew", arcOf({2, 0, 0}, {0, 1, 0}, 1.0, 4.0, {1, 2, 3}),
       QvGePlane({0, 0, -1}, {0, 0, 1}), {1, 0.5, -2}},
      {"the minor image comes out longer", arcOf({2, 0, 0}, {0, 1.8, 0}, 0.3, 2.0), QvGePlane({0, 0, 0}, {1, 0, 1}),
       {1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<QvGeEntity3d> cast(c.arc.projectOnto(c.plane, c.direction));
    ASSERT_TRUE(cast && cast->isOfKind(kEllipArc3d));
    const auto& image = static_cast<const QvGeEllipArc3d&>(*cast);
    const double sweep = c.arc.endAngle() - c.arc.startAngle();
    EXPECT_NEAR(image.endAngle() - image.startAngle(), sweep, 1e-9);
    EXPECT_GE(image.majorRadius(), image.minorRadius());
    for (double offset : {0.0, sweep / 3, sweep}) {
      const QvGePoint3d expected = c.arc.evaluatePoint(c.arc.startAngle() + offset).projectedOnto(c.plane, c.direction);
      expectPoint(image.evaluatePoint(image.startAngle() + offset), expected, 1e-9);
    }
  }
  // Along the plane's normal, and a whole ellipse stays whole.
  const QvGeEllipArc3d whole({0, 0, 0}, {1, 0, 0}, {0, 1, 1}, 1, std::sqrt(2.0));
  const std::unique_ptr<QvGeEntity3d> flat(whole.orthoProjectOnto(QvGePlane({0, 0, 0}, {0, 0, 1})));
  ASSERT_TRUE(flat && flat->isOfKind(kEllipArc3d));
  const auto& ellipse = static_cast<const QvGeEllipArc3d&>(*flat);
  EXPECT_TRUE(ellipse.isClosed());
  EXPECT_NEAR(ellipse.majorRadius(), 1, 1e-12);
  EXPECT_NEAR(ellipse.minorRadius(), 1, 1e-12);
  expectVector(ellipse.normal(), {0, 0, 1}, 1e-12);
}

// Seen edge-on an arc covers a segment: between its two turning points, from its one turning
// point to the farther end, or between its ends.
TEST(GeEllipArc3dProjectionTest, ArcsSeenEdgeOnCastSegments) {
  const QvGePlane xz({0, 0, 0}, {0, 1, 0});
  struct Case {
    const char* name;
    QvGeEllipArc3d arc;
    QvGePoint3d start, end;
  } cases[] = {
      {"whole circle: the turning points in order", arcOf({1, 0, 0}, {0, 1, 0}, 0, 2 * kPi), {1, 0, 0}, {-1, 0, 0}},
      {"one turning point, the far end beyond it", arcOf({1, 0, 0}, {0, 1, 0}, 0, kPi / 2), {1, 0, 0}, {0, 0, 0}},
      {"one turning point, the far end before it", arcOf({1, 0, 0}, {0, 1, 0}, kPi / 2, 5 * kPi / 4), {0, 0, 0},
       {-1, 0, 0}},
      {"no turning point", arcOf({1, 0, 0}, {0, 1, 0}, kPi / 4, kPi / 2), {kHalfRoot2, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<QvGeEntity3d> cast(c.arc.projectOnto(xz, {0, 1, 0}));
    ASSERT_TRUE(cast && cast->isOfKind(kLineSeg3d));
    const auto& segment = static_cast<const QvGeLineSeg3d&>(*cast);
    expectPoint(segment.startPoint(), c.start, 1e-12);
    expectPoint(segment.endPoint(), c.end, 1e-12);
  }
}

TEST(GeEllipArc3dProjectionTest, ADirectionAlongThePlaneReportsAnInvalidAxis) {
  QvGeRecordingHook hook;
  const std::unique_ptr<QvGeEntity3d> cast(QvGeEllipArc3d().projectOnto(QvGePlane({0, 0, 1}, {0, 0, 1}), {1, 1, 0}));
  EXPECT_EQ(cast, nullptr);
  EXPECT_EQ(QvGeRecordingHook::codes(), std::vector<QvResultCode>{eQvInvalidAxis});
}

// Seen along a direction, a line crosses the arc where a ray along the direction joins a point
// of each: the pairs, in the order of the line.
TEST(GeEllipArc3dProjectionTest, LinesCrossTheArcAsSeenAlongADirection) {
  const QvGeEllipArc3d circle;
  const QvGeEllipArc3d quarter = arcOf({1, 0, 0}, {0, 1, 0}, 0, kPi / 2);
  struct Case {
    const char* name;
    const QvGeEllipArc3d* arc;
    std::shared_ptr<QvGeLinearEnt3d> line;
    QvGeVector3d direction;
    std::vector<QvGePoint3d> arcPoints, linePoints;
  } cases[] = {
      {"from above", &circle, std::make_shared<QvGeLine3d>(QvGePoint3d{0, 0.5, 3}, QvGeVector3d{1, 0, 0}), {0, 0, 1},
       {{-kHalfRoot3, 0.5, 0}, {kHalfRoot3, 0.5, 0}}, {{-kHalfRoot3, 0.5, 3}, {kHalfRoot3, 0.5, 3}}},
      {"slantwise", &circle, std::make_shared<QvGeLine3d>(QvGePoint3d{0, 1.5, 1}, QvGeVector3d{1, 0, 0}), {0, 1, 1},
       {{-kHalfRoot3, 0.5, 0}, {kHalfRoot3, 0.5, 0}}, {{-kHalfRoot3, 1.5, 1}, {kHalfRoot3, 1.5, 1}}},
      {"a segment reaching one", &circle,
       std::make_shared<QvGeLineSeg3d>(QvGePoint3d{0, 1.5, 1}, QvGePoint3d{2, 1.5, 1}), {0, 1, 1},
       {{kHalfRoot3, 0.5, 0}}, {{kHalfRoot3, 1.5, 1}}},
      {"the quarter keeps x > 0", &quarter,
       std::make_shared<QvGeLine3d>(QvGePoint3d{0, 0.5, 3}, QvGeVector3d{-2, 0, 0}), {0, 0, -1},
       {{kHalfRoot3, 0.5, 0}}, {{kHalfRoot3, 0.5, 3}}},
      {"the arc seen edge-on", &circle, std::make_shared<QvGeLine3d>(QvGePoint3d{0, 0.5, 3}, QvGeVector3d{0, 0, 1}),
       {1, 0, 0}, {}, {}},
      {"the line seen end-on", &circle, std::make_shared<QvGeLine3d>(QvGePoint3d{1, 0, 3}, QvGeVector3d{0, 0, 2}),
       {0, 0, 1}, {}, {}},
      {"passing by", &circle, std::make_shared<QvGeLine3d>(QvGePoint3d{0, 2, 3}, QvGeVector3d{1, 0, 0}), {0, 0, 1}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int count = -1;
    QvGePoint3d a[2] = {{9, 9, 9}, {9, 9, 9}}, l[2] = {{9, 9, 9}, {9, 9, 9}};
    EXPECT_EQ(c.arc->projIntersectWithLinear(*c.line, c.direction, count, a[0], a[1], l[0], l[1]), !c.arcPoints.empty());
    ASSERT_EQ(count, int(c.arcPoints.size()));
    if (count == 2 && a[0].x > a[1].x) {
      std::swap(a[0], a[1]);
      std::swap(l[0], l[1]);
    }
    for (int i = 0; i < 2; ++i) {
      expectPoint(a[i], i < count ? c.arcPoints[i] : QvGePoint3d(), 1e-9);
      expectPoint(l[i], i < count ? c.linePoints[i] : QvGePoint3d(), 1e-9);
    }
  }
  // Degenerate views give none and report nothing: a flattened ellipse, a small arc all but
  // edge-on (its axis would shrink below what can be made unit).
  {
    QvGeRecordingHook hook;
    const QvGeLine3d across({0, 0, 1}, QvGeVector3d{0, 1, 0});
    int count = -1;
    QvGePoint3d a[2], l[2];
    EXPECT_FALSE(QvGeEllipArc3d({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 0)
                     .projIntersectWithLinear(across, {0, 0, 1}, count, a[0], a[1], l[0], l[1]));
    EXPECT_EQ(count, 0);
    const QvGeEllipArc3d small({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1e-3, 1e-3);
    EXPECT_FALSE(small.projIntersectWithLinear(across, {1, 0, 1e-9}, count, a[0], a[1], l[0], l[1]));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(QvGeRecordingHook::codes().empty());
  }
  // A tilted ellipse: each pair lies on the arc and the line, joined along the direction.
  const QvGeEllipArc3d tilted({1, 2, 3}, {2, 0, 0}, {0, 0, 1}, 2, 1);
  const QvGeLine3d line({1, 5, 3}, QvGeVector3d{1, 0, 0.4});
  const QvGeVector3d direction{0.2, 1, 0.3};
  int count = 0;
  QvGePoint3d a[2], l[2];
  ASSERT_TRUE(tilted.projIntersectWithLinear(line, direction, count, a[0], a[1], l[0], l[1]));
  ASSERT_EQ(count, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(tilted.containsPoint(a[i]));
    EXPECT_TRUE(line.containsPoint(l[i]));
    EXPECT_LT((l[i] - a[i]).cross(direction).length(), 1e-9);
  }
}

// The point of the arc nearest a plane: the crossing, the ellipse's point toward the plane, the
// nearer end, the center of an arc parallel to the plane, a flattened ellipse's nearest point.
TEST(GeEllipArc3dProjectionTest, ClosestPointToAPlane) {
  const QvGeEllipArc3d wide({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 1);
  const QvGeEllipArc3d upper = arcOf({2, 0, 0}, {0, 1, 0}, 0, kPi);
  const QvGeEllipArc3d quarter = arcOf({2, 0, 0}, {0, 1, 0}, 0, kPi / 2);
  const QvGeEllipArc3d flat({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2, 0);
  const QvGePoint3d support{4 / std::sqrt(5.0), 1 / std::sqrt(5.0), 0};  // 2 cos t + sin t at its largest
  const double reach = (10 - support.x - support.y) / 2;
  struct Case {
    const char* name;
    const QvGeEllipArc3d* arc;
    QvGePlane plane;
    QvGePoint3d nearest, onPlane;
  } cases[] = {
      {"the ellipse's point toward the plane", &wide, QvGePlane({10, 0, 0}, {1, 0, 0}), {2, 0, 0}, {10, 0, 0}},
      {"toward a slanted plane", &wide, QvGePlane({5, 5, 0}, {1, 1, 0}), support,
       {support.x + reach, support.y + reach, 0}},
      {"the arc lacks it: an end (a tie: the end)", &upper, QvGePlane({0, -5, 0}, {0, 1, 0}), {-2, 0, 0}, {-2, -5, 0}},
      {"where the arc crosses", &upper, QvGePlane({1, 0, 0}, {1, 0, 0}), {1, kHalfRoot3, 0}, {1, kHalfRoot3, 0}},
      {"crossing missed: the nearer end", &quarter, QvGePlane({0, -0.5, 0}, {0, 1, 0}), {2, 0, 0}, {2, -0.5, 0}},
      {"parallel: the center", &quarter, QvGePlane({0, 0, 2}, {0, 0, 1}), {0, 0, 0}, {0, 0, 2}},
      {"flattened, clear of the plane", &flat, QvGePlane({5, 0, 0}, {1, 0, 0}), {2, 0, 0}, {5, 0, 0}},
      {"flattened, crossing it", &flat, QvGePlane({1, 0, 0}, {1, 0, 1}), {1, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvGePoint3d onPlane{9, 9, 9};
    expectPoint(c.arc->closestPointToPlane(c.plane, onPlane), c.nearest, 1e-9);
    expectPoint(onPlane, c.onPlane, 1e-9);
  }
}

}  // namespace
