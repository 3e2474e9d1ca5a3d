// Zero, huge and non-finite points, directions and radii: every curve and the plane answer
// finite, neutral values and never loop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/ellipse.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/tests/geometry_test_support.h"

namespace geometry_bad_input_test {  // named: the tests are built in unity batches

bool finite(const aPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
// Converts to a point and reuses that overload, so an infinite component fails here just as a NaN
// does.
bool finite(const aVector& v) { return finite(aPoint(v)); }

class BadGeometryInput : public SolidGeometryTest {};

TEST_F(BadGeometryInput, CurvesBuiltFromUnusableDataAnswerFiniteValues) {
  // Every component of huge is finite, but its square overflows a double, so a length taken from
  // plain squares would become infinite.
  const aPoint nanPoint(kNaN, 0, 0), infPoint(0, kInf, 0), huge(1e300, -1e300, 1e300);
  const aVector nanVector(0, kNaN, 1), huge_v(1e300, 1e300, 0);
  std::vector<std::unique_ptr<c_Curve>> curves;
  // Three positions times six constructions give 18 curves, so each unusable direction or radius
  // is also met together with each unusable position.
  for (const aPoint& at : {nanPoint, infPoint, huge}) {
    curves.push_back(std::make_unique<c_Line>(at, nanVector));
    curves.push_back(std::make_unique<c_Line>(at, huge_v));
    curves.push_back(std::make_unique<c_Circle>(at, nanVector, huge_v, kNaN));
    curves.push_back(std::make_unique<c_Circle>(at, huge_v, kZeroVector, 1e300));
    curves.push_back(std::make_unique<c_Ellipse>(at, huge_v, nanVector, kInf, 1e300));
    curves.push_back(std::make_unique<c_Ellipse>(at, kZeroVector, huge_v, 0, kNaN));
  }
  for (const auto& curve : curves) {
    std::ostringstream text;
    curve->print(text);
    SCOPED_TRACE(text.str());
    aPoint p;
    curve->getPointAt(1, p);
    EXPECT_TRUE(finite(p));
    // Besides the bad points, each curve is asked about p, the point it gave itself for parameter
    // 1.
    for (const aPoint& q : {p, nanPoint, infPoint, huge}) {
      EXPECT_FALSE(std::isnan(curve->getParameterOf(q)));  // a line may answer an infinity
      EXPECT_TRUE(finite(curve->tangentAt(q)));
      curve->contains(q);  // any answer, no trap
    }
  }
}

TEST_F(BadGeometryInput, SamplingAndPlanesStayFinite) {
  std::vector<aPoint> points;
  const c_Circle circle(aPoint(kNaN, 1, 1), kZAxis, 1e300);
  // Whatever the first argument, the count must stay between 2 and the limit of 50; 1e-300 and
  // 1e299 stand for the extremes of the double range.
  for (double x : {kNaN, kInf, 0.0, -1.0, 1e-300, 1e299}) {
    const int n = circle.samplePoints(x, points, 50, 0);
    EXPECT_TRUE(n >= 2 && n <= 50) << x;
    for (const aPoint& p : points) EXPECT_TRUE(finite(p)) << x;
  }
  // The vector is shared with the loop above, so the emptiness check shows that a negative limit
  // also clears earlier samples, besides answering 0.
  EXPECT_EQ(circle.samplePoints(0.1, points, -5, 1), 0);
  EXPECT_TRUE(points.empty());

  // Two of the three points are unusable, and the normal falls back to the z axis. The distance 3
  // of (1, 2, 3) along that normal means the plane passes through z = 0.
  const c_Plane plane(aPoint(kInf, 0, 0), aPoint(kNaN, 0, 0), aPoint(1, 2, 3));
  expectNear(plane.normal(), kZAxis);
  EXPECT_TRUE(finite(plane.origin()));
  EXPECT_DOUBLE_EQ(plane.signedDistance({1, 2, 3}), 3);
}

}  // namespace geometry_bad_input_test
