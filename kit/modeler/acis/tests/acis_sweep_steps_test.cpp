// The steps the sweeps are built from: the cylinders and cones made from kit arcs and circles,
// copies of straight definitions, an edge's curve ranges, arcs swept about an axis, the axis
// projected into a profile, and the loops the straight and turning sweeps give their faces.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_point_transform.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;
constexpr double kPi = std::numbers::pi;

// The point lies on the kit surface of the definition.
bool liesOn(const SurfaceDef& definition, const QvGePoint3d& point) {
  const std::unique_ptr<QvGeSurface> surface = definition.createKitSurface();
  return surface != nullptr && surface->evaluatePoint(surface->parameterOf(point)).distance(point) < 1e-9;
}

// The outward side of a cone at the point: the kit surface's normal there.
QvGeVector3d normalAt(const SurfaceDef& definition, const QvGePoint3d& point) {
  const std::unique_ptr<QvGeSurface> surface = definition.createKitSurface();
  QvArray<QvGeVector3d> derivatives;
  QvGeVector3d normal;
  surface->evaluateWithNormal(surface->parameterOf(point), 0, derivatives, normal);
  return normal.unitCopy();
}

TEST(AcisSweepStepsTest, ConesAreMadeFromArcsAndFromTwoCircles) {
  File file;
  // A cylinder through an ellipse: its kind, points on it and its values.
  ConeDef cylinder(file);
  cylinder.fromEllipse(QvGeEllipArc3d(QvGePoint3d(1, 2, 0), qvGeXAxis3d, qvGeYAxis3d, 2.0, 1.0));
  EXPECT_EQ(cylinder.kitKind(), kEllipCylinder);
  EXPECT_TRUE(liesOn(cylinder, QvGePoint3d(3, 2, 5)));
  EXPECT_TRUE(liesOn(cylinder, QvGePoint3d(1, 3, -4)));
  EXPECT_EQ(cylinder.sineAngle(), 0);
  EXPECT_EQ(cylinder.cosineAngle(), 1);
  EXPECT_EQ(cylinder.uScale(), 2);
  // Cones between two circles about the z axis: radius 2 at z = 0 and 1 at z = 1 (either as
  // the base), and a cone to its apex; each through the points between, looking outwards.
  struct Row {
    const char* what;
    QvGePoint3d p1;
    double r1;
    QvGePoint3d p2;
    double r2;
    bool outward;
    QvGePoint3d on;
    QvGeVector3d out;
  };
  const double half = std::sqrt(0.5);
  const Row rows[] = {
      {"narrowing upwards", {0, 0, 0}, 2, {0, 0, 1}, 1, true, {1.5, 0, 0.5}, {half, 0, half}},
      {"from the top, looking in", {0, 0, 1}, 1, {0, 0, 0}, 2, false, {0, 1.5, 0.5}, {0, -half, -half}},
      {"to an apex", {0, 0, 0}, 1, {0, 0, 1}, 0, true, {0, -0.5, 0.5}, {0, -half, half}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ConeDef cone(file);
    cone.fromCircles(row.p1, row.r1, row.p2, row.r2, qvGeZAxis3d, row.outward);
    EXPECT_EQ(cone.kitKind(), kCone);
    EXPECT_NEAR(std::abs(cone.cosineAngle()), half, 1e-12);
    EXPECT_NEAR(std::abs(cone.sineAngle()), half, 1e-12);
    EXPECT_EQ(cone.uScale(), row.r1);
    EXPECT_TRUE(liesOn(cone, row.on));
    EXPECT_GT(normalAt(cone, row.on).dot(row.out), 0.99);
  }
  ConeDef none(file);
  EXPECT_THROW(none.fromCircles({0, 0, 0}, 1, {0, 0, 0}, 1, qvGeZAxis3d, true), ABException);
}

TEST(AcisSweepStepsTest, AStraightCopyAndAnEdgesCurveRanges) {
  File file;
  auto* line = file.make<Straight>(QvGePoint3d(1, 0, 0), QvGeVector3d(0, 1, 0));
  line->definition().setRange(QvGeInterval(-1, 3));
  const std::unique_ptr<StraightDef> copy = line->definition().copyInline(file);
  EXPECT_STREQ(copy->keyword(), "straight");
  EXPECT_EQ(copy->root(), QvGePoint3d(1, 0, 0));
  EXPECT_EQ(copy->direction(), QvGeVector3d(0, 1, 0));
  EXPECT_EQ(copy->range().lowerBound(), -1);
  EXPECT_EQ(copy->range().upperBound(), 3);
  // A reversed edge between y = 3 and y = 1 on the line: its curve's range along the line (the
  // same span along the edge).
  Edge* edge = file.make<Edge>(static_cast<Entity*>(line), Vertex::atPosition(file, {1, 3, 0}),
                               Vertex::atPosition(file, {1, 1, 0}), true);
  const QvGeInterval own = edge->curveRange(7), along = edge->curveRange(6), other = edge->curveRange(2);
  EXPECT_NEAR(own.lowerBound(), 1, 1e-12);
  EXPECT_NEAR(own.upperBound(), 3, 1e-12);
  EXPECT_NEAR(along.length(), 2, 1e-12);
  EXPECT_FALSE(other.isBounded());
  // What an edge tells of its ends.
  EXPECT_TRUE(edge->hasVertex(edge->startVertex()));
  EXPECT_FALSE(edge->hasVertex(Vertex::atPosition(file, {1, 3, 0})));
  EXPECT_TRUE(edge->touchesPoint({1, 1.0005, 0}, 1e-3));
  EXPECT_FALSE(edge->touchesPoint({1, 2, 0}, 1e-3));
  EXPECT_FALSE(edge->isClosedCurveEdge());
  Vertex* corner = Vertex::atPosition(file, {0, 0, 0});
  EXPECT_TRUE(file.make<Edge>(static_cast<Entity*>(line), corner, corner, false)->isClosedCurveEdge());
  EXPECT_FALSE(file.make<Edge>(static_cast<Entity*>(nullptr), corner, corner, false)->isClosedCurveEdge());
}

TEST(AcisSweepStepsTest, ArcsSweptAboutTheAxisTurnPositively) {
  File file;
  Vertex* east = Vertex::atPosition(file, {1, 0, 2});
  Vertex* north = Vertex::atPosition(file, {0, 1, 2});
  struct Row {
    Vertex* from;
    Vertex* to;
    double sweep;
  };
  for (const Row& row : {Row{east, north, kPi / 2}, Row{north, east, 3 * kPi / 2}}) {
    Coedge* coedge = qvAcisSweepArcCoedge(row.from, row.to, QvGePoint3d(0, 0, 0), qvGeZAxis3d, row.sweep);
    EXPECT_TRUE(coedge->isForward());
    EXPECT_EQ(coedge->startVertex(), row.from);
    EXPECT_EQ(coedge->endVertex(), row.to);
    QvGeEllipArc3d arc;
    QvGeInterval range;
    ASSERT_TRUE(coedge->ellipticArc(2, arc, &range));
    EXPECT_NEAR(range.upperBound() - range.lowerBound(), row.sweep, 1e-9);
    EXPECT_TRUE(arc.center().equalsWithin(QvGePoint3d(0, 0, 2)));
  }
  EXPECT_THROW(qvAcisSweepArcCoedge(nullptr, east, QvGePoint3d(), qvGeZAxis3d, 1), ABException);
  EXPECT_TRUE(qvAcisProjectOntoLine({0, 0, 1}, {0, 0, 1}, {3, 4, 5}).equalsWithin(QvGePoint3d(0, 0, 5)));
}

// A region of the rectangle between the corners in the xz plane.
void rectangle(File& file, const std::vector<QvGePoint3d>& corners) {
  std::vector<QvGeLineSeg3d> sides;
  for (std::size_t i = 0; i < corners.size(); ++i) sides.emplace_back(corners[i], corners[(i + 1) % corners.size()]);
  std::vector<const QvGeCurve3d*> curves;
  for (const QvGeLineSeg3d& side : sides) curves.push_back(&side);
  ASSERT_TRUE(file.buildPlanarRegion(curves));
}

TEST(AcisSweepStepsTest, TheAxisIsProjectedIntoTheProfilesPlane) {
  File file;
  rectangle(file, {{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}});
  QvGePoint3d point;
  QvGeVector3d direction;
  ASSERT_TRUE(file.axisInProfilePlane({0, 5, 0}, {0, 1, 1}, point, direction));
  EXPECT_TRUE(point.equalsWithin(QvGePoint3d(0, 0, 0)));
  EXPECT_TRUE(direction.equalsWithin(qvGeZAxis3d));
  // Across the plane: no direction is left.
  EXPECT_FALSE(file.axisInProfilePlane({0, 5, 0}, {0, 1, 0}, point, direction));
  EXPECT_FALSE(file.revolve({0, 0, 0}, {0, 1, 0}, kPi));
}

// The number of coedges of each loop of every face, by the face's surface kind ("plane 4").
std::map<std::string, int> loopSizes(File& file) {
  std::map<std::string, int> sizes;
  for (std::int32_t n = 1; auto* face = dynamic_cast<Face*>(file.indexedEntity(1, n)); ++n) {
    const std::string type = face->surfaceRecord()->typeName(700);
    for (Loop* loop = face->firstLoop(); loop != nullptr; loop = loop->next())
      ++sizes[type.substr(0, type.find('-')) + " " + std::to_string(loop->coedgeCount())];
  }
  return sizes;
}

TEST(AcisSweepStepsTest, TurnsAndSweepsGiveTheirFacesTheLoopsOfTheirCorners) {
  const QvGeCircArc3d tube(QvGePoint3d(2, 0, 0), QvGeVector3d(0, 1, 0), 0.5);
  const QvGeCircArc3d touching(QvGePoint3d(0.5, 0, 0), QvGeVector3d(0, 1, 0), 0.5);
  const QvGeCircArc3d circle(QvGePoint3d(0, 0, 0), qvGeZAxis3d, 1.0);
  struct Row {
    const char* what;
    std::function<void(File&)> make;
    std::map<std::string, int> loops;
  };
  const Row rows[] = {
      // Two caps, two sectors and two cylinder pieces, each side face of four coedges.
      {"a ring a quarter turn",
       [](File& f) {
         rectangle(f, {{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}});
         ASSERT_TRUE(f.revolve({0, 0, 0}, qvGeZAxis3d, kPi / 2));
       },
       {{"plane 4", 4}, {"cone 4", 2}}},
      // The edge on the axis is shared by the caps: the sectors reaching it have three coedges.
      {"a drum a quarter turn",
       [](File& f) {
         rectangle(f, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
         ASSERT_TRUE(f.revolve({0, 0, 0}, qvGeZAxis3d, kPi / 2));
       },
       {{"plane 4", 2}, {"plane 3", 2}, {"cone 4", 1}}},
      // A whole turn: the planes bounded by circles, the old body's loops gone.
      {"a ring a whole turn",
       [](File& f) {
         rectangle(f, {{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}});
         ASSERT_TRUE(f.revolve({0, 0, 0}, qvGeZAxis3d, 2 * kPi));
       },
       {{"plane 1", 4}, {"cone 1", 4}}},
      {"a circle half a turn",
       [&](File& f) {
         ASSERT_TRUE(f.buildPlanarRegion(std::vector<const QvGeCurve3d*>{&tube}));
         ASSERT_TRUE(f.revolve({0, 0, 0}, qvGeZAxis3d, kPi));
       },
       {{"plane 1", 2}, {"torus 1", 2}}},
      // Touching the axis: the caps' circles start at one shared vertex, the torus has one loop
      // of two coedges.
      {"a circle touching the axis half a turn",
       [&](File& f) {
         ASSERT_TRUE(f.buildPlanarRegion(std::vector<const QvGeCurve3d*>{&touching}));
         ASSERT_TRUE(f.revolve({0, 0, 0}, qvGeZAxis3d, kPi));
       },
       {{"plane 1", 2}, {"torus 2", 1}}},
      // A unit square swept by 2: two caps and four planes of four coedges.
      {"a square swept",
       [](File& f) {
         rectangle(f, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
         ASSERT_TRUE(f.extrude(2, 0));
       },
       {{"plane 4", 6}}},
      // A circle: one cylinder with a loop per cap circle.
      {"a circle swept",
       [&](File& f) {
         ASSERT_TRUE(f.buildPlanarRegion(std::vector<const QvGeCurve3d*>{&circle}));
         ASSERT_TRUE(f.extrude(2, 0));
       },
       {{"plane 1", 2}, {"cone 1", 2}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    File file;
    row.make(file);
    EXPECT_EQ(loopSizes(file), row.loops);
  }
}

TEST(AcisSweepStepsTest, TheSweptProfileIsTheBaseTurnedOverAndItsCopyTheTop) {
  for (const double height : {2.0, -2.0}) {
    SCOPED_TRACE(height);
    File file;
    rectangle(file, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    Face* profile = dynamic_cast<Body*>(file.firstBody())->firstLump()->firstShell()->firstFace();
    QvGeVector3d before;
    ASSERT_TRUE(profile->planeNormal(&before));
    const std::size_t records = file.size();
    ASSERT_TRUE(file.extrude(height, 0));
    // The profile face stays, looking against the sweep when it is the base (along the normal
    // when the sweep runs the other way); the copy lies at the height.
    QvGeVector3d after;
    ASSERT_TRUE(profile->planeNormal(&after));
    EXPECT_NEAR(after.dot(before), height > 0 ? -1 : 1, 1e-12);
    // The copy lies at the height and looks along the sweep when it is the top.
    int copies = 0;
    for (std::int32_t n = 1; auto* face = dynamic_cast<Face*>(file.indexedEntity(1, n)); ++n) {
      QvGeVector3d normal;
      if (face == profile || !face->planeNormal(&normal) || !normal.isParallelWith(before)) continue;
      ++copies;
      EXPECT_NEAR(face->firstLoop()->startCoedge()->startPosition().z, height * before.z, 1e-12);
      EXPECT_NEAR(normal.dot(before), height > 0 ? 1 : -1, 1e-12);
    }
    EXPECT_EQ(copies, 1);
    // The records made stand after the profile's, in the order they were made: none renumbered.
    EXPECT_GT(file.size(), records);
    for (std::size_t i = 0; i < file.size(); ++i) EXPECT_EQ(file.entityAt(std::int64_t(i))->recordIndex(), std::int32_t(i));
    // Four vertical edges of length 2.
    int verticals = 0;
    for (std::int32_t n = 1; auto* edge = dynamic_cast<Edge*>(file.indexedEntity(2, n)); ++n) {
      const QvGeVector3d span = edge->endVertex()->position() - edge->startVertex()->position();
      if (std::abs(span.x) < 1e-12 && std::abs(span.y) < 1e-12) {
        ++verticals;
        EXPECT_NEAR(span.length(), 2, 1e-12);
      }
    }
    EXPECT_EQ(verticals, 4);
  }
}

// A profile whose loop runs clockwise about its face's normal is turned first: both sweeps
// of the loop either way round give faces that look out of the solid.
TEST(AcisSweepStepsTest, AProfileRunningClockwiseIsTurnedBeforeTheSweep) {
  for (const int run : {0, 1, 2, 3}) {
    const bool turning = run >= 2, reversed = run % 2 == 1;
    SCOPED_TRACE(std::string(turning ? "turned" : "swept") + (reversed ? ", the loop reversed" : ""));
    File file;
    rectangle(file, {{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}});
    Face* profile = dynamic_cast<Body*>(file.firstBody())->firstLump()->firstShell()->firstFace();
    if (reversed) profile->firstLoop()->reverse();
    QvGeVector3d normal;
    ASSERT_TRUE(profile->planeNormal(&normal));
    ASSERT_TRUE(turning ? file.revolve({0, 0, 0}, qvGeZAxis3d, kPi / 2) : file.extrude(1, 0));
    // A point inside: the profile's middle, turned or moved half way.
    const QvGePoint3d inside = turning ? QvGePoint3d(1.5 * std::sqrt(0.5), 1.5 * std::sqrt(0.5), 0.5)
                                       : QvGePoint3d(1.5, 0, 0.5) + normal.unitCopy() * 0.5;
    int planes = 0;
    for (std::int32_t n = 1; auto* face = dynamic_cast<Face*>(file.indexedEntity(1, n)); ++n) {
      QvGeVector3d out;
      if (!face->planeNormal(&out)) continue;
      ++planes;
      EXPECT_GT(out.dot(face->firstLoop()->startCoedge()->startPosition() - inside), 0) << "plane face " << n;
    }
    EXPECT_EQ(planes, turning ? 4 : 6);
  }
}

// The arcs a partial turn's corners sweep span the turn, whichever way it goes (none goes the
// long way round from one cap to the other).
TEST(AcisSweepStepsTest, TheCornersArcsSpanTheTurn) {
  for (const double angle : {kPi / 2, -kPi / 2, kPi, 3 * kPi / 2}) {
    SCOPED_TRACE(angle);
    File file;
    rectangle(file, {{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}});
    ASSERT_TRUE(file.revolve({0, 0, 0}, qvGeZAxis3d, angle));
    int arcs = 0;
    for (std::int32_t n = 1; auto* edge = dynamic_cast<Edge*>(file.indexedEntity(2, n)); ++n) {
      if (edge->curveKind() != kEllipArc3d) continue;
      ++arcs;
      EXPECT_NEAR(edge->curveRange(7).length(), std::abs(angle), 1e-9) << n;
      // Its middle lies within the turn: at half the angle from the profile.
      const std::unique_ptr<QvGeCurve3d> curve = edge->curve();
      QvGeInterval range;
      curve->getInterval(range);
      const QvGePoint3d middle = curve->evaluatePoint((range.lowerBound() + range.upperBound()) / 2);
      EXPECT_NEAR(std::atan2(middle.y, middle.x), angle / 2, 1e-9) << n;
    }
    EXPECT_EQ(arcs, 4);
  }
}

// A closed spline swept straight gets a sum surface of the spline and the seam; it is written
// as such in SAT and SAB of 400 and 700 and read back the same.
TEST(AcisSweepStepsTest, ASweptSplinesSumSurfaceGoesThroughEveryForm) {
  QvGePoint3dArray round;
  for (const QvGePoint3d& p : {QvGePoint3d(1, 0, 0), QvGePoint3d(1, 1, 0), QvGePoint3d(-1, 1, 0),
                               QvGePoint3d(-1, -1, 0), QvGePoint3d(1, -1, 0), QvGePoint3d(1, 0, 0)})
    round.append(p);
  const double knots[] = {0, 0, 0, 1, 2, 3, 4, 4, 4};
  const QvGeNurbCurve3d loop(2, QvGeKnotVector(9, knots), round, QvGeDoubleArray());
  File file;
  ASSERT_TRUE(file.buildPlanarRegion(std::vector<const QvGeCurve3d*>{&loop}));
  ASSERT_TRUE(file.extrude(2, 0));
  for (const std::uint32_t version : {400u, 700u}) {
    SCOPED_TRACE(version);
    const std::string text = written(file, kQvAcisSat | version);
    EXPECT_NE(text.find("sumsur"), std::string::npos);
    for (const std::uint32_t form : {kQvAcisSat, kQvAcisSab}) {
      File again;
      ASSERT_TRUE(readModel(again, written(file, form | version)));
      EXPECT_EQ(satRecords(again, version), satRecords(file, version));
    }
  }
  // The side face's surface runs round the spline and up the seam: its point at the middle of
  // its ranges lies half way up, on the spline's middle moved there.
  for (std::int32_t n = 1; auto* face = dynamic_cast<Face*>(file.indexedEntity(1, n)); ++n) {
    if (face->surfaceDefinition()->kitKind() != kNurbSurface) continue;
    const std::unique_ptr<QvGeSurface> surface = face->surfaceDefinition()->createKitSurface();
    ASSERT_NE(surface, nullptr);
    QvGeInterval u, v;
    surface->getEnvelope(u, v);
    EXPECT_NEAR(v.length(), 2, 1e-9);
    const QvGePoint3d middle = surface->evaluatePoint(QvGePoint2d(u.lowerBound() + u.length() / 2, v.lowerBound() + 1));
    EXPECT_NEAR(middle.z, 1, 1e-9);
    EXPECT_LT(loop.evaluatePoint(2).distance(QvGePoint3d(middle.x, middle.y, 0)), 1e-9);
  }
}

}  // namespace
