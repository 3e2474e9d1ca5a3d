// The boxes of arcs, ellipses, splines and lightweight polylines: the curve's own extremes (not its
// end points' or its control polygon's box), arcs that cross an axis extreme or stop short of
// it, planes other than XY, bulges either way, the closing segment and the thickness.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit/db/entities/arc.h"
#include "kit/db/entities/ellipse.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/spline.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/ge/knot_vector.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class CurveExtentsTest : public EntityTest {
 protected:
  QvDbEntityPtr ellipse(const QvGeVector3d& normal, const QvGeVector3d& major, double ratio, double start,
                        double end) {
    QvDbEllipsePtr made = make<QvDbEllipse>();
    made->set({1, 2, 3}, normal, major, ratio, start, end);
    return QvDbEntityPtr::cast(made.get());
  }
  QvDbEntityPtr spline(int degree, const std::vector<QvGePoint3d>& points, const std::vector<double>& knots,
                       const std::vector<double>& weights = {}) {
    QvDbSplinePtr made = make<QvDbSpline>();
    QvGePoint3dArray controls;
    for (const QvGePoint3d& p : points) controls.append(p);
    QvGeDoubleArray knotValues, weightValues;
    for (const double k : knots) knotValues.append(k);
    for (const double w : weights) weightValues.append(w);
    made->assignNurbs(degree, !weights.empty(), false, false, controls, QvGeKnotVector(knotValues, 1e-10),
                      weightValues, 1e-10);
    return QvDbEntityPtr::cast(made.get());
  }
  struct Vertex {
    double x, y, bulge;
  };
  QvDbEntityPtr pline(const std::vector<Vertex>& vertices, bool closed = false) {
    return QvDbEntityPtr::cast(polyline(vertices, closed).get());
  }
  QvDbPolylinePtr polyline(const std::vector<Vertex>& vertices, bool closed) {
    QvDbPolylinePtr made = make<QvDbPolyline>();
    for (unsigned i = 0; i < vertices.size(); ++i)
      made->insertVertex(i, QvGePoint2d(vertices[i].x, vertices[i].y), vertices[i].bulge);
    made->assignClosed(closed);
    return made;
  }
  static void expectBox(QvDbEntity& entity, const QvGePoint3d& low, const QvGePoint3d& high) {
    QvGeExtents3d box;
    ASSERT_EQ(entity.geometricExtents(box), 0u);
    expectNear(box.minPoint(), low, 1e-12);
    expectNear(box.maxPoint(), high, 1e-12);
  }
};

TEST_F(CurveExtentsTest, EachCurveMeasuresAsItsOwnExtremes) {
  const double deg = M_PI / 180, r2 = std::sqrt(2.0), reach = std::sqrt(2.5);
  // The tilted ellipse's minor axis is (1, 1, -2)/sqrt(6); along each axis a whole ellipse
  // reaches sqrt(major² + minor²) of that axis from its centre.
  const double tiltedXY = std::sqrt(2 + 1.0 / 6), tiltedZ = std::sqrt(4.0 / 6);
  // An arc of the ellipse 2 by 1 from 30 to 60 degrees: its box is its end points'.
  const double t30 = std::atan(2 * std::tan(30 * deg)), t60 = std::atan(2 * std::tan(60 * deg));
  struct Case {
    std::string name;
    std::function<QvDbEntityPtr()> make;
    QvGePoint3d low, high;
  };
  const std::vector<Case> cases = {
      {"full ellipse", [&] { return ellipse({0, 0, 1}, {4, 0, 0}, 0.5, 0, 2 * M_PI); }, {-3, 0, 3}, {5, 4, 3}},
      // Turned 45 degrees, from parameter -45 to 45 degrees: past the extremes in x and in y.
      {"rotated arc over two extremes",
       [&] { return ellipse({0, 0, 1}, {r2, r2, 0}, 0.5, -std::atan(0.5), std::atan(0.5)); },
       {1.5, 2.5, 3},
       {1 + reach, 2 + reach, 3}},
      {"arc short of every extreme", [&] { return ellipse({0, 0, 1}, {2, 0, 0}, 0.5, 30 * deg, 60 * deg); },
       {1 + 2 * std::cos(t60), 2 + std::sin(t30), 3},
       {1 + 2 * std::cos(t30), 2 + std::sin(t60), 3}},
      {"ellipse in a tilted plane",
       [&] { return ellipse(QvGeVector3d(1, 1, 1).unitCopy(), {r2, -r2, 0}, 0.5, 0, 2 * M_PI); },
       {1 - tiltedXY, 2 - tiltedXY, 3 - tiltedZ},
       {1 + tiltedXY, 2 + tiltedXY, 3 + tiltedZ}},
      // The control polygon reaches y 2; the curve only 1 (4/3 with the middle weight 2).
      {"clamped quadratic spline", [&] { return spline(2, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {0, 0, 0, 1, 1, 1}); },
       {0, 0, 0},
       {2, 1, 0}},
      {"rational spline",
       [&] { return spline(2, {{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, {0, 0, 0, 1, 1, 1}, {1, 2, 1}); },
       {0, 0, 0},
       {2, 4.0 / 3, 0}},
      // Two spans meeting at 0.5, the curve highest at 2/3 in the second.
      {"spline of two spans",
       [&] { return spline(2, {{0, 0, 0}, {1, 0, 0}, {2, 2, 0}, {3, 0, 0}}, {0, 0, 0, 0.5, 1, 1, 1}); },
       {0, 0, 0},
       {3, 4.0 / 3, 0}},
      // (0,0) to (2,0) bulging down to y -1, then straight up.
      {"polyline with a half circle", [&] { return pline({{0, 0, 1}, {2, 0, 0}, {2, 2, 0}}); }, {0, -1, 0}, {2, 2, 0}},
      // Clockwise over y 1, then counter-clockwise round (3, 0.75) of radius 1.25 down to -0.5.
      {"polyline bulging both ways", [&] { return pline({{0, 0, -1}, {2, 0, 0.5}, {4, 0, 0}}); },
       {0, -0.5, 0},
       {4, 1, 0}},
      // The closing segment from (0, 2) back to (0, 0) bulges out to x -1.
      {"closed polyline", [&] { return pline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 1}}, true); },
       {-1, 0, 0},
       {2, 2, 0}},
      {"polyline of one vertex", [&] { return pline({{3, 4, 1}}); }, {3, 4, 0}, {3, 4, 0}},
      {"bulged segment of coincident ends", [&] { return pline({{3, 4, 1}, {3, 4, 0}}); }, {3, 4, 0}, {3, 4, 0}},
      // In the plane of (1, 1, 1) the arc from 180 to 240 degrees reaches x sqrt(2/3) at 210,
      // between the plane's quarter turns; its ends span the rest.
      {"arc in a tilted plane",
       [&] {
         QvDbArcPtr made = make<QvDbArc>();
         made->assignNormal(QvGeVector3d(1, 1, 1).unitCopy());
         made->assignRadius(1);
         made->assignStartAngle(180 * deg);
         made->assignEndAngle(240 * deg);
         return QvDbEntityPtr::cast(made.get());
       },
       {1 / r2, -1 / r2, -1 / r2},
       {std::sqrt(2.0 / 3), 0, 0}},
      // Upside down, at elevation 5 and 2 thick: plane x is world -x, and the thickness runs
      // along the normal down to z -7.
      {"polyline upside down with a thickness",
       [&] {
         QvDbPolylinePtr made = polyline({{0, 0, 1}, {2, 0, 0}}, false);
         made->assignNormal({0, 0, -1});
         made->assignElevation(5);
         made->assignThickness(2);
         return QvDbEntityPtr::cast(made.get());
       },
       {-2, -1, -7},
       {0, 0, -5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbEntityPtr entity = c.make();
    expectBox(*entity, c.low, c.high);
  }
}

// A spline of fit points only is fitted for its box; the box is the one dense points along
// the fitted curve span (to their spacing), not its control polygon's.
TEST_F(CurveExtentsTest, FitOnlySplineMeasuresItsFittedCurve) {
  QvDbSplinePtr made = make<QvDbSpline>();
  QvGePoint3dArray fit;
  for (const QvGePoint3d& p : {QvGePoint3d(0, 0, 0), QvGePoint3d(1, 3, 1), QvGePoint3d(3, -1, 0), QvGePoint3d(4, 1, 2)})
    fit.append(p);
  made->assignFitData(fit, 3, 1e-9, {0, 0, 0}, {0, 0, 0});
  QvGeExtents3d box, dense;
  ASSERT_EQ(made->geometricExtents(box), 0u);
  double start = 0, end = 0;
  ASSERT_EQ(made->startParameter(start), 0u);
  ASSERT_EQ(made->endParameter(end), 0u);
  constexpr int kSteps = 200000;
  for (int i = 0; i <= kSteps; ++i) {
    QvGePoint3d p;
    ASSERT_EQ(made->pointAtParameter(start + (end - start) * i / kSteps, p), 0u);
    dense.addPoint(p);
  }
  expectNear(box.minPoint(), dense.minPoint(), 1e-8);
  expectNear(box.maxPoint(), dense.maxPoint(), 1e-8);
}

TEST_F(CurveExtentsTest, CurvesWithNothingToMeasureAnswerInvalidExtents) {
  QvGeExtents3d box;
  EXPECT_EQ(make<QvDbPolyline>()->geometricExtents(box), 35u);
  EXPECT_EQ(make<QvDbSpline>()->geometricExtents(box), 147u);  // no control points
}

}  // namespace
