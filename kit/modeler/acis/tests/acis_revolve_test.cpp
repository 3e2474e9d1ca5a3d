// Planar regions turned about an axis into solids: the faces each profile gives for full and
// partial turns either way, the caps sharing what lies on the axis, every edge between two
// faces in opposite senses, plane faces looking outwards, and the profiles and axes the
// builder refuses with the model as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/modeler/acis/acis_shape_text.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;
constexpr double kTurnPi = std::numbers::pi;

std::int32_t recordsOfKind(File& file, int kind) {
  std::int32_t n = 0;
  while (file.indexedEntity(kind, n + 1) != nullptr) ++n;
  return n;
}

// The faces by their surface's record type and number of loops ("plane 2").
std::map<std::string, int> facesOf(File& file) {
  std::map<std::string, int> faces;
  for (std::int32_t n = 1; auto* face = dynamic_cast<Face*>(file.indexedEntity(1, n)); ++n) {
    std::string type = face->surfaceRecord()->typeName(700);
    int loops = 0;
    for (Loop* loop = face->firstLoop(); loop != nullptr; loop = loop->next()) ++loops;
    ++faces[type.substr(0, type.find('-')) + " " + std::to_string(loops)];
  }
  return faces;
}

// A closed polygon of the corners as line segments.
std::vector<QvGeLineSeg3d> polygon(const std::vector<QvGePoint3d>& corners) {
  std::vector<QvGeLineSeg3d> sides;
  for (std::size_t i = 0; i < corners.size(); ++i) sides.emplace_back(corners[i], corners[(i + 1) % corners.size()]);
  return sides;
}

std::vector<const QvGeCurve3d*> curvesOf(const std::vector<QvGeLineSeg3d>& sides) {
  std::vector<const QvGeCurve3d*> curves;
  for (const QvGeLineSeg3d& side : sides) curves.push_back(&side);
  return curves;
}

const QvGePoint3d kOrigin(0, 0, 0);

// A parabolic arch from (3, 0, 0) up to z = 1 and down to (1, 0, 0), over a chord in the xz plane.
QvGeNurbCurve3d bowOver() {
  QvGePoint3dArray arch;
  for (const QvGePoint3d& p : {QvGePoint3d(3, 0, 0), QvGePoint3d(2, 0, 2), QvGePoint3d(1, 0, 0)}) arch.append(p);
  const double knots[] = {0, 0, 0, 1, 1, 1};
  return QvGeNurbCurve3d(2, QvGeKnotVector(6, knots), arch, QvGeDoubleArray());
}

// A whole ellipse in the xz plane centred 3 from the z axis, 1 across along x, 0.5 along z.
QvGeEllipArc3d ovalOff() {
  return QvGeEllipArc3d(QvGePoint3d(3, 0, 0), QvGeVector3d(1, 0, 0), QvGeVector3d(0, 0, 1), 1.0, 0.5);
}

// A half circle of radius 1 from (1, 0, 1) to (1, 0, -1) that touches the z axis at the origin
// half way (closed by the upright from (1, 0, -1) to (1, 0, 1)).
QvGeCircArc3d bulgeToAxis() {
  return QvGeCircArc3d(QvGePoint3d(1, 0, 0), QvGeVector3d(0, -1, 0), QvGeVector3d(0, 0, 1), 1.0, 0, kTurnPi);
}

// A parabola from (1, 0, 1) to (1, 0, -1) that touches the z axis at the origin half way.
QvGeNurbCurve3d parabolaToAxis() {
  QvGePoint3dArray points;
  for (const QvGePoint3d& p : {QvGePoint3d(1, 0, 1), QvGePoint3d(-1, 0, 0), QvGePoint3d(1, 0, -1)}) points.append(p);
  const double knots[] = {0, 0, 0, 1, 1, 1};
  return QvGeNurbCurve3d(2, QvGeKnotVector(6, knots), points, QvGeDoubleArray());
}

// Profiles closed by the upright from (1, 0, -1) to (1, 0, 1) that touch the z axis at the
// origin half way round: a half circle and a parabola.
struct TouchingAxis {
  QvGeLineSeg3d upright{QvGePoint3d(1, 0, -1), QvGePoint3d(1, 0, 1)};
  QvGeCircArc3d bulge = bulgeToAxis();
  QvGeNurbCurve3d parabola = parabolaToAxis();
  std::vector<const QvGeCurve3d*> arc() const { return {&upright, &bulge}; }
  std::vector<const QvGeCurve3d*> nurbs() const { return {&upright, &parabola}; }
};

TEST(AcisRevolveTest, ProfilesTurnIntoClosedSolidsFullAndPartWay) {
  const auto ring = polygon({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}});
  const auto touching = polygon({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
  const auto cone = polygon({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  const auto frustum = polygon({{1, 0, 0}, {2, 0, 0}, {1, 0, 1}});
  const QvGeLineSeg3d diameter(QvGePoint3d(0, 0, -1), QvGePoint3d(0, 0, 1));
  const QvGeCircArc3d half(kOrigin, QvGeVector3d(0, 1, 0), QvGeVector3d(0, 0, 1), 1.0, 0, kTurnPi);
  const QvGeCircArc3d tube(QvGePoint3d(2, 0, 0), QvGeVector3d(0, 1, 0), 0.5);
  const QvGeCircArc3d touchingTube(QvGePoint3d(0.5, 0, 0), QvGeVector3d(0, 1, 0), 0.5);
  const QvGeLineSeg3d chord(QvGePoint3d(1, 0, 0), QvGePoint3d(3, 0, 0));
  const QvGeNurbCurve3d bow = bowOver();
  const QvGeEllipArc3d oval = ovalOff();
  const TouchingAxis toAxis;
  struct Row {
    const char* what;
    std::vector<const QvGeCurve3d*> profile;
    double angle;
    std::map<std::string, int> faces;
    std::int32_t edges, vertices;
    double rho = 0.5, z = 0.5;  // a point inside the profile
  };
  const Row rows[] = {
      {"a ring, full turn", curvesOf(ring), 2 * kTurnPi, {{"plane 2", 2}, {"cone 2", 2}}, 4, 4, 1.5},
      {"a ring, seven radians", curvesOf(ring), 7, {{"plane 2", 2}, {"cone 2", 2}}, 4, 4, 1.5},
      {"a ring, a full turn backwards", curvesOf(ring), -2 * kTurnPi, {{"plane 2", 2}, {"cone 2", 2}}, 4, 4, 1.5},
      {"a drum touching the axis", curvesOf(touching), 2 * kTurnPi, {{"plane 1", 2}, {"cone 2", 1}}, 2, 2},
      {"a cone with its apex on the axis", curvesOf(cone), 2 * kTurnPi, {{"plane 1", 1}, {"cone 2", 1}}, 2, 2, 0.3, 0.3},
      {"a frustum", curvesOf(frustum), 2 * kTurnPi, {{"plane 2", 1}, {"cone 2", 2}}, 3, 3, 1.3, 0.3},
      {"a half disc on the axis", {&half, &diameter}, 2 * kTurnPi, {{"sphere 0", 1}}, 0, 0},
      {"a circle off the axis", {&tube}, 2 * kTurnPi, {{"torus 0", 1}}, 0, 0, 2, 0},
      {"a ring, quarter turn", curvesOf(ring), kTurnPi / 2, {{"plane 1", 4}, {"cone 1", 2}}, 12, 8, 1.5},
      {"a drum, quarter turn", curvesOf(touching), kTurnPi / 2, {{"plane 1", 4}, {"cone 1", 1}}, 9, 6},
      {"a drum, quarter turn backwards", curvesOf(touching), -kTurnPi / 2, {{"plane 1", 4}, {"cone 1", 1}}, 9, 6},
      {"a half disc, half turn", {&half, &diameter}, kTurnPi, {{"plane 1", 2}, {"sphere 1", 1}}, 3, 2, 0.5, 0},
      {"a circle, half turn", {&tube}, kTurnPi, {{"plane 1", 2}, {"torus 2", 1}}, 2, 2, 2, 0},
      // Touching the axis: the caps share the one vertex there, the torus one loop of two.
      {"a circle touching the axis, half turn", {&touchingTube}, kTurnPi, {{"plane 1", 2}, {"torus 1", 1}}, 2, 1, 0.5, 0},
      {"a bow, quarter turn", {&chord, &bow}, kTurnPi / 2, {{"plane 1", 3}, {"spline 1", 1}}, 6, 4, 2},
      {"a bow, full turn", {&chord, &bow}, 2 * kTurnPi, {{"plane 2", 1}, {"spline 1", 1}}, 3, 2, 2},
      {"an oval, half turn", {&oval}, kTurnPi, {{"plane 1", 2}, {"spline 1", 1}}, 3, 2, 3, 0},
      {"an oval, full turn", {&oval}, 2 * kTurnPi, {{"spline 1", 1}}, 2, 1, 3, 0},
      // Each torus meets the axis at a point edge with a vertex of its own.
      {"an arc touching the axis, full turn", toAxis.arc(), 2 * kTurnPi, {{"cone 2", 1}, {"torus 2", 2}}, 4, 4, 0.5, 0},
      {"an arc touching the axis, quarter turn", toAxis.arc(), kTurnPi / 2, {{"plane 1", 2}, {"cone 1", 1}, {"torus 1", 2}}, 8, 5, 0.5, 0},
      {"an arc touching the axis, quarter turn backwards", toAxis.arc(), -kTurnPi / 2, {{"plane 1", 2}, {"cone 1", 1}, {"torus 1", 2}}, 8, 5, 0.5, 0},
      {"a parabola touching the axis, full turn", toAxis.nurbs(), 2 * kTurnPi, {{"cone 2", 1}, {"spline 1", 2}}, 4, 3, 0.5, 0},
      {"a parabola touching the axis, quarter turn", toAxis.nurbs(), kTurnPi / 2, {{"plane 1", 2}, {"cone 1", 1}, {"spline 1", 2}}, 8, 5, 0.5, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    File file;
    ASSERT_TRUE(file.buildPlanarRegion(row.profile));
    ASSERT_TRUE(file.revolve(kOrigin, QvGeVector3d(0, 0, 1), row.angle));
    const bool oneFace = row.edges == 0;
    EXPECT_EQ(file.modelKind(), oneFace ? 2 : 1);
    EXPECT_EQ(facesOf(file), row.faces);
    EXPECT_EQ(recordsOfKind(file, 2), row.edges);
    EXPECT_EQ(recordsOfKind(file, 3), row.vertices);
    // Every edge with a curve bounds two faces in opposite senses and ends at its curve's ends.
    for (std::int32_t n = 1; auto* edge = dynamic_cast<Edge*>(file.indexedEntity(2, n)); ++n) {
      if (edge->curveRecord() == nullptr) continue;
      Coedge* first = edge->firstCoedge();
      ASSERT_TRUE(first != nullptr && first->partner() != nullptr && first->partner()->partner() == first) << n;
      EXPECT_NE(first->isForward(), first->partner()->isForward()) << n;
      const std::unique_ptr<QvGeCurve3d> curve = first->orientedCurve();
      ASSERT_NE(curve, nullptr);
      QvGeInterval range;
      curve->getInterval(range);
      EXPECT_LT(curve->evaluatePoint(range.lowerBound()).distance(first->startVertex()->position()), 1e-9) << n;
      EXPECT_LT(curve->evaluatePoint(range.upperBound()).distance(first->endVertex()->position()), 1e-9) << n;
    }
    // A plane face looks away from a point inside the solid (each plane face here bounds it on
    // one side): a point of the profile turned half way.
    const double middle = (std::abs(row.angle) >= 2 * kTurnPi ? kTurnPi : row.angle) / 2;
    const QvGePoint3d inside(row.rho * std::cos(middle), row.rho * std::sin(middle), row.z);
    for (std::int32_t n = 1; auto* face = dynamic_cast<Face*>(file.indexedEntity(1, n)); ++n) {
      QvGeVector3d normal;
      if (!face->planeNormal(&normal) || face->firstLoop() == nullptr) continue;
      for (Coedge* c = face->firstLoop()->startCoedge();;) {
        EXPECT_GE(normal.dot(c->startVertex()->position() - inside), -1e-9) << "plane face " << n;
        c = c->next();
        if (c == face->firstLoop()->startCoedge()) break;
      }
    }
    // The solid is written at 400 and read back the same.
    File again;
    ASSERT_TRUE(readModel(again, written(file, kQvAcisSat | 400)));
    EXPECT_EQ(satRecords(again), satRecords(file, 400));
  }
}

// The outward normal of the curved face through the point, as the face's surface and sense give
// it; zero when no curved face passes through the point.
QvGeVector3d curvedFaceNormalAt(File& file, const QvGePoint3d& point) {
  for (std::int32_t n = 1; auto* face = dynamic_cast<Face*>(file.indexedEntity(1, n)); ++n) {
    if (face->planeNormal(nullptr) || face->surfaceDefinition() == nullptr) continue;
    const std::unique_ptr<QvGeSurface> surface = face->surfaceDefinition()->createKitSurface();
    if (surface == nullptr) continue;
    const QvGePoint2d parameter = surface->parameterOf(point);
    if (surface->evaluatePoint(parameter).distance(point) > 1e-9) continue;
    QvArray<QvGeVector3d> derivatives;
    QvGeVector3d normal;
    surface->evaluateWithNormal(parameter, 0, derivatives, normal);
    return face->isForward() ? normal : -normal;
  }
  return QvGeVector3d();
}

// Cylinders, cones, tori and spheres of the side faces look away from the solid.
TEST(AcisRevolveTest, CurvedSideFacesLookOutwards) {
  const auto ring = polygon({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}});
  const auto cone = polygon({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  const auto dent = polygon({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1.5, 0, 0.5}, {1, 0, 1}});
  const QvGeCircArc3d tube(QvGePoint3d(2, 0, 0), QvGeVector3d(0, 1, 0), 0.5);
  const QvGeCircArc3d touchingTube(QvGePoint3d(0.5, 0, 0), QvGeVector3d(0, 1, 0), 0.5);
  const QvGeLineSeg3d diameter(QvGePoint3d(0, 0, -1), QvGePoint3d(0, 0, 1));
  const QvGeCircArc3d half(kOrigin, QvGeVector3d(0, 1, 0), QvGeVector3d(0, 0, 1), 1.0, 0, kTurnPi);
  const QvGeLineSeg3d chord(QvGePoint3d(1, 0, 0), QvGePoint3d(3, 0, 0));
  const QvGeNurbCurve3d bow = bowOver();
  const QvGeEllipArc3d oval = ovalOff();
  const TouchingAxis toAxis;
  struct Row {
    const char* what;
    std::vector<const QvGeCurve3d*> profile;
    QvGePoint3d at;
    QvGeVector3d outwards;
  };
  const double side = std::sqrt(0.5);
  const Row rows[] = {
      {"the ring's outer cylinder", curvesOf(ring), {0, 2, 0.5}, {0, 1, 0}},
      {"the ring's inner cylinder", curvesOf(ring), {0, 1, 0.5}, {0, -1, 0}},
      {"a cone", curvesOf(cone), {0, 0.5, 0.5}, {0, side, side}},
      {"a cone opening inwards", curvesOf(dent), {0, 1.75, 0.75}, {0, -side, side}},
      {"a torus", {&tube}, {0, 2.5, 0}, {0, 1, 0}},
      {"the torus inside", {&tube}, {0, 1.5, 0}, {0, -1, 0}},
      {"a sphere", {&half, &diameter}, {0, 1, 0}, {0, 1, 0}},
      {"a bow's spline", {&chord, &bow}, {0, 2, 1}, {0, 0, 1}},
      {"an oval's outside", {&oval}, {0, 4, 0}, {0, 1, 0}},
      {"an oval's inside", {&oval}, {0, 2, 0}, {0, -1, 0}},
      {"an arc touching the axis, above it", toAxis.arc(), {0, 1 - side, side}, {0, -side, side}},
      {"an arc touching the axis, below it", toAxis.arc(), {0, 1 - side, -side}, {0, -side, -side}},
      {"a parabola touching the axis", toAxis.nurbs(), {0, 0.25, 0.5}, {0, -side, side}},
  };
  for (const Row& row : rows) {
    for (const double angle : {2 * kTurnPi, kTurnPi, -kTurnPi}) {
      SCOPED_TRACE(std::string(row.what) + " " + std::to_string(angle));
      File file;
      ASSERT_TRUE(file.buildPlanarRegion(row.profile));
      ASSERT_TRUE(file.revolve(kOrigin, QvGeVector3d(0, 0, 1), angle));
      // A quarter turn one way or the other passes through the y axis.
      const QvGePoint3d at = angle < 0 ? QvGePoint3d(row.at.x, -row.at.y, row.at.z) : row.at;
      const QvGeVector3d outwards = angle < 0 ? QvGeVector3d(row.outwards.x, -row.outwards.y, row.outwards.z) : row.outwards;
      const QvGeVector3d normal = curvedFaceNormalAt(file, at);
      ASSERT_FALSE(normal.isZeroWithin());
      EXPECT_GT(normal.unitCopy().dot(outwards), 0.99);
    }
  }
}

// The quarter turn's corners lie where the profile's are turned to, right-handed about the
// axis, and the body keeps its transform with the axis given in drawing units.
TEST(AcisRevolveTest, CornersTurnAboutTheAxisInDrawingUnits) {
  const auto ring = polygon({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}});
  File file;
  ASSERT_TRUE(file.buildPlanarRegion(curvesOf(ring)));
  const QvGeTransform3d placed = QvGeTransform3d::translation({10, 0, 0});
  dynamic_cast<Body&>(*file.firstBody()).setTransform(placed);
  // The axis through (10, 0, 0) in the drawing is the body's own z axis; one given off the
  // profile's plane is taken into it.
  ASSERT_TRUE(file.revolve(QvGePoint3d(10, 5, 0), QvGeVector3d(0, 1, 1), kTurnPi / 2));
  QvGeTransform3d kept;
  ASSERT_TRUE(dynamic_cast<const Body&>(*file.firstBody()).transformMatrix(kept));
  EXPECT_TRUE(kept.equalsWithin(placed));
  int turned = 0;
  for (std::int32_t n = 1; auto* vertex = dynamic_cast<Vertex*>(file.indexedEntity(3, n)); ++n) {
    const QvGePoint3d p = vertex->position();
    EXPECT_NEAR(p.x * p.y, 0, 1e-9);
    if (std::abs(p.y) > 0.5) ++turned;
  }
  EXPECT_EQ(turned, 4);
  for (std::int32_t n = 1; auto* vertex = dynamic_cast<Vertex*>(file.indexedEntity(3, n)); ++n)
    if (std::abs(vertex->position().y) > 0.5) EXPECT_GT(vertex->position().y, 0);
}

// A region of two squares apart in the xz plane, each a lump of one face.
void twoSquares(File& file) {
  Shape shape;
  for (const double x : {1.0, 3.0}) {
    Shape square;
    const ShapeTriple corners[] = {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 0, 1}, {x, 0, 1}};
    for (int i = 0; i < 4; ++i) square.straightEdge(corners[i], corners[(i + 1) % 4], false);
    square.planeFace(corners[0], {0, -1, 0}, {1, 0, 0}, false, {{0, false}, {1, false}, {2, false}, {3, false}});
    shape.appendLump(square);
  }
  ASSERT_TRUE(file.readModelText(shapeText(shape, "Sat Dec 19 12:00:00 2026")));
  ASSERT_EQ(file.modelKind(), 3);
}

std::int32_t lumpsOf(File& file) {
  std::int32_t lumps = 0;
  for (Lump* lump = dynamic_cast<Body&>(*file.firstBody()).firstLump(); lump != nullptr; lump = lump->next()) ++lumps;
  return lumps;
}

// Each lump of a region is swept or turned into a lump of the solid.
TEST(AcisRevolveTest, EveryLumpOfTheRegionBecomesALumpOfTheSolid) {
  File turned, swept;
  twoSquares(turned);
  twoSquares(swept);
  ASSERT_TRUE(turned.revolve(kOrigin, QvGeVector3d(0, 0, 1), kTurnPi / 2));
  ASSERT_TRUE(swept.extrude(2, 0));
  for (File* file : {&turned, &swept}) {
    EXPECT_EQ(lumpsOf(*file), 2);
    EXPECT_EQ(recordsOfKind(*file, 1), 12);
    EXPECT_EQ(recordsOfKind(*file, 2), 24);
    EXPECT_EQ(recordsOfKind(*file, 3), 16);
    File again;
    ASSERT_TRUE(readModel(again, written(*file, kQvAcisSat | 400)));
    EXPECT_EQ(satRecords(again), satRecords(*file, 400));
  }
}

TEST(AcisRevolveTest, WhatCannotBeTurnedLeavesTheModelAsItWas) {
  const auto ring = polygon({{1, 0, 0}, {2, 0, 0}, {2, 0, 1}, {1, 0, 1}});
  const auto across = polygon({{-1, 0, 0}, {1, 0, 0}, {1, 0, 1}, {-1, 0, 1}});
  struct Row {
    const char* what;
    std::function<void(File&)> make;
    QvGeVector3d axis;
    double angle;
  };
  const auto region = [](std::vector<const QvGeCurve3d*> curves) {
    return [curves](File& f) { ASSERT_TRUE(f.buildPlanarRegion(curves)); };
  };
  const Row rows[] = {
      {"a turn of nothing", region(curvesOf(ring)), {0, 0, 1}, 1e-7},
      {"a turn that is no number", region(curvesOf(ring)), {0, 0, 1}, std::nan("")},
      {"an axis across the profile's plane", region(curvesOf(ring)), {0, 1, 0}, 1},
      {"a profile on both sides of the axis", region(curvesOf(across)), {0, 0, 1}, 1},
      {"a solid", [](File& f) { ASSERT_TRUE(f.buildBox(1, 1, 1)); }, {0, 0, 1}, 1},
      {"no body", [](File&) {}, {0, 0, 1}, 1},
  };
  for (const Row& row : rows) {
    File file;
    row.make(file);
    const std::string before = satRecords(file, 700);
    EXPECT_FALSE(file.revolve(kOrigin, row.axis, row.angle)) << row.what;
    EXPECT_EQ(satRecords(file, 700), before) << row.what;
  }
}

}  // namespace
