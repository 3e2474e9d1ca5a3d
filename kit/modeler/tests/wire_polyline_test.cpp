// Wire bodies back to curve entities: the drawn curves chained in any drawing order (reversed
// where needed) into a 3D polyline, a lightweight polyline with arc bulges or a spline; curves
// that do not chain give no entity, and a body that draws nothing is an error.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kit/db/entities/spline.h"
#include "kit/db/entities/vertex_3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/modeler/tests/modeler_test_support.h"
#include "kit/modeler/wire_polyline.h"

namespace {

class WirePolylineTest : public StartedDwgModule {};

void line(PolylineFromSATBuilder& b, QvGePoint3d from, QvGePoint3d to) {
  const QvGePoint3d points[2] = {from, to};
  b.drawPolyline(2, points, nullptr, -1);
}

// A quarter circle of radius 1 about the origin from (1, 0, 0) to (0, 1, 0), turning about
// normal.
void quarter(PolylineFromSATBuilder& b, const QvGeVector3d& normal) {
  QvGeEllipArc3d arc(QvGeCircArc3d(QvGePoint3d(0, 0, 0), QvGeVector3d(0, 0, 1), QvGeVector3d(1, 0, 0), 1.0, 0.0,
                                   M_PI / 2));
  if (normal.z < 0) arc = QvGeEllipArc3d(QvGeCircArc3d(QvGePoint3d(0, 0, 0), normal, QvGeVector3d(0, 1, 0), 1.0,
                                                          0.0, M_PI / 2));
  b.drawEllipArc(arc, nullptr, 0);
}

// To nine places, without a negative zero.
double round(double value) { return std::round(value * 1e9) / 1e9 + 0.0; }

std::string pointsOf(const QvDbEntity* entity) {
  std::string out;
  char buffer[96];
  if (const auto* lw = dynamic_cast<const QvDbPolyline*>(entity)) {
    out = std::string("lw") + (lw->isClosedCurve() ? " closed" : "");
    for (unsigned i = 0; i < lw->vertexCount(); ++i) {
      QvGePoint3d p;
      lw->worldPointOfVertex(i, p);
      // The bulge as seen from +Z, whichever way the fitted plane faces.
      const double bulge = lw->bulgeOfVertex(i) * (lw->normal().z < 0 ? -1.0 : 1.0);
      std::snprintf(buffer, sizeof buffer, " (%.6g %.6g %.6g b%.6g)", round(p.x), round(p.y), round(p.z),
                    round(bulge));
      out += buffer;
    }
  } else if (const auto* p3 = dynamic_cast<const QvDb3dPolyline*>(entity)) {
    out = std::string("3d") + (p3->isClosedCurve() ? " closed" : "");
    for (QvDbObjectIteratorPtr it = p3->iterateVertices(); !it->done(); it->step()) {
      QvDbObjectPtr object = it->entity(kQvDbForRead);
      const auto* vertex = dynamic_cast<const QvDb3dPolylineVertex*>(object.get());
      if (vertex == nullptr) continue;
      const QvGePoint3d p = vertex->position();
      std::snprintf(buffer, sizeof buffer, " (%.6g %.6g %.6g)", round(p.x), round(p.y), round(p.z));
      out += buffer;
    }
  } else if (const auto* spline = dynamic_cast<const QvDbSpline*>(entity)) {
    std::snprintf(buffer, sizeof buffer, "spline degree %d, %d control points", spline->degree(),
                  int(spline->splineImpl()->storedControlPoints().length()));
    out = buffer;
  }
  return out;
}

struct WireCase {
  const char* name;
  std::int32_t type;
  std::function<void(PolylineFromSATBuilder&)> draw;
  const char* expected;  // "" for no entity
};

TEST_F(WirePolylineTest, DrawnCurvesChainIntoTheEntityTheTypeAsks) {
  const QvGePoint3d a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(0, 1, 0);
  const std::vector<WireCase> cases = {
      {"three edges drawn second, first, third", 16,
       [&](PolylineFromSATBuilder& w) { line(w, b, c), line(w, a, b), line(w, c, d); },
       "3d (0 0 0) (1 0 0) (1 1 0) (0 1 0)"},
      {"edges drawn backwards join the chain at its front", 16,
       [&](PolylineFromSATBuilder& w) { line(w, b, a), line(w, c, b), line(w, d, c); },
       "3d (0 1 0) (1 1 0) (1 0 0) (0 0 0)"},
      {"an edge drawn against the chain is turned round", 16,
       [&](PolylineFromSATBuilder& w) { line(w, a, b), line(w, c, b), line(w, c, d); },
       "3d (0 0 0) (1 0 0) (1 1 0) (0 1 0)"},
      {"an edge meeting the front is turned round", 16,
       [&](PolylineFromSATBuilder& w) { line(w, b, c), line(w, b, a), line(w, c, d); },
       "3d (0 0 0) (1 0 0) (1 1 0) (0 1 0)"},
      {"closed square as a 3D polyline", 16,
       [&](PolylineFromSATBuilder& w) { line(w, a, b), line(w, c, d), line(w, b, c), line(w, d, a); },
       "3d closed (0 0 0) (1 0 0) (1 1 0) (0 1 0) (0 0 0)"},
      {"closed square as a lightweight polyline", 15,
       [&](PolylineFromSATBuilder& w) { line(w, a, b), line(w, b, c), line(w, c, d), line(w, d, a); },
       "lw closed (0 0 0 b0) (1 0 0 b0) (1 1 0 b0) (0 1 0 b0) (0 0 0 b0)"},
      {"a single arc", 15, [&](PolylineFromSATBuilder& w) { quarter(w, QvGeVector3d(0, 0, 1)); },
       "lw (1 0 0 b0.414214) (0 1 0 b0)"},
      {"an arc and a line closing it", 15,
       [&](PolylineFromSATBuilder& w) { quarter(w, QvGeVector3d(0, 0, 1)), line(w, d, b); },
       "lw closed (1 0 0 b0.414214) (0 1 0 b0) (1 0 0 b0)"},
      {"two disjoint edges", 16,
       [&](PolylineFromSATBuilder& w) { line(w, a, b), line(w, c, QvGePoint3d(2, 2, 0)); }, ""},
  };
  for (const WireCase& each : cases) {
    SCOPED_TRACE(each.name);
    PolylineFromSATBuilder builder;
    each.draw(builder);
    QvDbEntityPtr entity = qvEntityFromSegments(builder, each.type);
    EXPECT_EQ(entity.isNull() ? std::string() : pointsOf(entity.get()), each.expected);
  }
}

TEST_F(WirePolylineTest, AnArcTurningAgainstTheFittedPlaneGetsANegativeBulge) {
  // With a line beside it the plane is fitted through the points; the arc turns the other way.
  PolylineFromSATBuilder builder;
  QvGeEllipArc3d arc(QvGeCircArc3d(QvGePoint3d(0, 0, 0), QvGeVector3d(0, 0, -1), QvGeVector3d(0, 1, 0), 1.0, 0.0,
                                   M_PI / 2));
  builder.drawEllipArc(arc, nullptr, 0);  // from (0, 1, 0) to (1, 0, 0)
  line(builder, QvGePoint3d(1, 0, 0), QvGePoint3d(0, 1, 0));
  QvDbEntityPtr entity = qvEntityFromSegments(builder, 15);
  ASSERT_FALSE(entity.isNull());
  const auto* lw = dynamic_cast<const QvDbPolyline*>(entity.get());
  ASSERT_NE(lw, nullptr);
  const double expected = std::tan(M_PI / 8);
  const double bulge = lw->bulgeOfVertex(0);
  // The fitted plane's normal is +Z or -Z; the bulge is negative exactly when the arc's normal
  // is against it.
  EXPECT_NEAR(std::fabs(bulge), expected, 1e-9);
  EXPECT_EQ(bulge < 0, !arc.normal().isCodirectionalWith(lw->normal()));
  EXPECT_TRUE(lw->isClosedCurve());
}

TEST_F(WirePolylineTest, ANurbsEdgeGivesItsSplineWhateverTheType) {
  QvGeKnotVector knots;
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  QvGePoint3dArray control;
  for (double x : {0.0, 1.0, 2.0, 3.0}) control.append(QvGePoint3d(x, x * x, 0));
  QvGeNurbCurve3d curve;
  curve.setDefinition(3, knots, control, QvGeDoubleArray());
  for (std::int32_t type : {15, 16}) {
    PolylineFromSATBuilder builder;
    builder.drawNurbs(curve);
    QvDbEntityPtr entity = qvEntityFromSegments(builder, type);
    ASSERT_FALSE(entity.isNull());
    EXPECT_EQ(pointsOf(entity.get()), "spline degree 3, 4 control points");
  }
}

TEST_F(WirePolylineTest, ABodyThatDrawsNothingIsAnErrorNotAnEmptyPolyline) {
  // Damaged ACIS data, an empty body and no body alike draw no curve.
  std::vector<QvModelerGeometryPtr> bodies = {modelerBody("400 0 1 0\nbroken"),
                                              modelerBody("400 0 1 0\nbody $-1 $1 $-1 $-1 #\nEnd-of-ACIS-data\n"),
                                              QvModelerGeometryPtr()};
  for (const QvModelerGeometryPtr& body : bodies) {
    try {
      qvEntityFromWireBody(body.get(), 16);
      ADD_FAILURE() << "no error";
    } catch (const QvError& error) {
      EXPECT_EQ(error.code(), eQvInvalidIndex);
    }
  }
}

}  // namespace
