// Planar regions swept straight into solids: the faces, edges and corners a profile gives for
// either direction, every face closed and looking outwards, the body's transform kept, and the
// profiles and values the sweep refuses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/tests/acis_test_support.h"

namespace {

using namespace ACIS;
using Corners = std::set<std::array<double, 3>>;

// A parabolic arch through the three control points.
QvGeNurbCurve3d archOf(const std::vector<QvGePoint3d>& points) {
  QvGePoint3dArray arch;
  for (const QvGePoint3d& p : points) arch.append(p);
  // Degree 2 with three control points takes 3 + 2 + 1 = 6 knots, and the threefold knot at each
  // end makes the curve start and finish exactly on the outer points.
  const double knots[] = {0, 0, 0, 1, 1, 1};
  return QvGeNurbCurve3d(2, QvGeKnotVector(6, knots), arch, QvGeDoubleArray());
}

// Vertices are numbered from 1 and the walk ends at the first number without one. The set hides
// two vertices at one place, so a duplicate shows only in the separate vertex count.
Corners cornersOf(File& file) {
  Corners points;
  for (std::int32_t n = 1; auto* vertex = dynamic_cast<QvIBrVertex*>(file.indexedEntity(3, n)); ++n) {
    const QvGePoint3d p = vertex->position();
    // Rounding to nine decimals lets results be compared exactly with written corners:
    // 2.0000000001 becomes 2.0. A negative zero needs no care, as it compares equal to zero.
    points.insert({std::round(p.x * 1e9) / 1e9, std::round(p.y * 1e9) / 1e9, std::round(p.z * 1e9) / 1e9});
  }
  return points;
}

// The kinds used here are 1 for faces, 2 for edges and 3 for vertices.
std::int32_t countOf(File& file, int kind) {
  std::int32_t n = 0;
  while (file.indexedEntity(kind, n + 1) != nullptr) ++n;
  return n;
}

// A region of the curves (each ending where the next begins).
void regionOf(File& file, const std::vector<const QvGeCurve3d*>& curves) {
  ASSERT_TRUE(file.buildPlanarRegion(curves));
}

// Every plane face's normal looks away from the centre of the (convex) solid.
void expectFacesLookOutwards(File& file, const QvGePoint3d& centre) {
  for (std::int32_t n = 1; auto* face = dynamic_cast<Face*>(file.indexedEntity(1, n)); ++n) {
    QvGeVector3d normal;
    if (!face->planeNormal(&normal)) continue;
    const QvGePoint3d on = face->firstLoop()->startCoedge()->startVertex()->position();
    // Any point of the face will do on a convex solid. The top of the square swept up by 3 has
    // normal (0, 0, 1) and corners at z = 3, so with the centre at z = 1.5 the product is 1.5.
    EXPECT_GT(normal.dot(on - centre), 0) << "plane face " << n;
  }
}

// Every spline face's normal, with the face's sense, looks away from the centre at the middle
// of the surface's domain.
void expectSplineFacesLookOutwards(File& file, const QvGePoint3d& centre) {
  for (std::int32_t n = 1; auto* face = dynamic_cast<Face*>(file.indexedEntity(1, n)); ++n) {
    if (face->surfaceDefinition() == nullptr || face->surfaceDefinition()->kitKind() != kNurbSurface) continue;
    const std::unique_ptr<QvGeSurface> surface = face->surfaceDefinition()->createKitSurface();
    ASSERT_NE(surface, nullptr);
    QvGeInterval u, v;
    surface->getEnvelope(u, v);
    QvArray<QvGeVector3d> derivatives;
    QvGeVector3d normal;
    const QvGePoint3d at = surface->evaluateWithNormal(
        QvGePoint2d(u.lowerBound() + u.length() * 0.37, v.lowerBound() + v.length() / 2), 0, derivatives, normal);
    // The kit surface is made from the definition alone and knows nothing of the face's sense, so
    // the sense has to be applied here.
    EXPECT_GT((face->isForward() ? normal : -normal).dot(at - centre), 0) << "spline face " << n;
  }
}

TEST(AcisExtrudeTest, ProfilesSweepIntoClosedSolidsEitherWay) {
  const QvGePoint3d square[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  std::vector<QvGeLineSeg3d> sides;
  for (int i = 0; i < 4; ++i) sides.emplace_back(square[i], square[(i + 1) % 4]);
  const QvGeCircArc3d circle(QvGePoint3d(5, 0, 0), qvGeZAxis3d, 1.0);
  // A slot: two lines and two half circles.
  const QvGeLineSeg3d slotBottom(QvGePoint3d(0, 0, 0), QvGePoint3d(4, 0, 0));
  const QvGeLineSeg3d slotTop(QvGePoint3d(4, 2, 0), QvGePoint3d(0, 2, 0));
  // Each arc is given by its start, a point on the way and its end, so this one runs on from the
  // bottom line's end to the top line's start.
  const QvGeCircArc3d slotRight(QvGePoint3d(4, 0, 0), QvGePoint3d(5, 1, 0), QvGePoint3d(4, 2, 0));
  const QvGeCircArc3d slotLeft(QvGePoint3d(0, 2, 0), QvGePoint3d(-1, 1, 0), QvGePoint3d(0, 0, 0));
  // A bow: a chord and a parabolic arch over it; a closed spline round the origin.
  const QvGeLineSeg3d chord(QvGePoint3d(0, 0, 0), QvGePoint3d(2, 0, 0));
  // The arch runs from x = 2 back to x = 0 to close the loop with the chord. It rises to y = 0.5 *
  // 2 = 1, so the centre at y = 0.5 used below lies inside.
  const QvGeNurbCurve3d bow = archOf({{2, 0, 0}, {1, 2, 0}, {0, 0, 0}});
  QvGePoint3dArray round;
  for (const QvGePoint3d& p : {QvGePoint3d(1, 0, 0), QvGePoint3d(1, 1, 0), QvGePoint3d(-1, 1, 0),
                               QvGePoint3d(-1, -1, 0), QvGePoint3d(1, -1, 0), QvGePoint3d(1, 0, 0)})
    round.append(p);
  // Six control points of degree 2 take nine knots. The first and last points are the same, so
  // this single curve is a closed profile with one corner.
  const double roundKnots[] = {0, 0, 0, 1, 2, 3, 4, 4, 4};
  const QvGeNurbCurve3d loop(2, QvGeKnotVector(9, roundKnots), round, QvGeDoubleArray());
  struct Row {
    const char* what;
    std::vector<const QvGeCurve3d*> profile;
    double height;
    std::int32_t faces, edges, vertices;
    Corners corners;
    QvGePoint3d centre;
  };
  // A profile of n curves gives n + 2 faces, 3n edges and 2n vertices: the square's four give 6,
  // 12 and 8, the bow's two give 4, 6 and 4. The closed spline fits this too, its third edge
  // running up the side, while the circle has only its two rims as edges.
  const Row rows[] = {
      {"a square up", {&sides[0], &sides[1], &sides[2], &sides[3]}, 3, 6, 12, 8,
       {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 3}, {2, 0, 3}, {2, 2, 3}, {0, 2, 3}}, {1, 1, 1.5}},
      {"a square down", {&sides[0], &sides[1], &sides[2], &sides[3]}, -3, 6, 12, 8,
       {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, -3}, {2, 0, -3}, {2, 2, -3}, {0, 2, -3}}, {1, 1, -1.5}},
      {"a circle", {&circle}, 2, 3, 2, 2, {{6, 0, 0}, {6, 0, 2}}, {5, 0, 1}},
      {"a slot down", {&slotBottom, &slotRight, &slotTop, &slotLeft}, -1, 6, 12, 8,
       {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {0, 0, -1}, {4, 0, -1}, {4, 2, -1}, {0, 2, -1}}, {2, 1, -0.5}},
      {"a bow up", {&chord, &bow}, 1, 4, 6, 4, {{0, 0, 0}, {2, 0, 0}, {0, 0, 1}, {2, 0, 1}}, {1, 0.5, 0.5}},
      {"a bow down", {&chord, &bow}, -1, 4, 6, 4, {{0, 0, 0}, {2, 0, 0}, {0, 0, -1}, {2, 0, -1}}, {1, 0.5, -0.5}},
      {"a closed spline", {&loop}, 2, 3, 3, 2, {{1, 0, 0}, {1, 0, 2}}, {0, 0, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    File file;
    regionOf(file, row.profile);
    ASSERT_TRUE(file.extrude(row.height, 0));
    EXPECT_EQ(file.modelKind(), 1);
    EXPECT_EQ(countOf(file, 1), row.faces);
    EXPECT_EQ(countOf(file, 2), row.edges);
    EXPECT_EQ(countOf(file, 3), row.vertices);
    EXPECT_EQ(cornersOf(file), row.corners);
    expectFacesLookOutwards(file, row.centre);
    expectSplineFacesLookOutwards(file, row.centre);
    // Every edge bounds two faces, in opposite senses.
    for (std::int32_t n = 1; auto* edge = dynamic_cast<Edge*>(file.indexedEntity(2, n)); ++n) {
      Coedge* first = edge->firstCoedge();
      // Two coedges that are each other's partner mean the edge is used exactly twice; an edge on
      // an open border would have no partner. This is an ASSERT because the next check goes
      // through the partner.
      ASSERT_TRUE(first != nullptr && first->partner() != nullptr && first->partner()->partner() == first) << n;
      EXPECT_NE(first->isForward(), first->partner()->isForward()) << n;
    }
    // The solid is written at 400 and read back the same.
    File again;
    ASSERT_TRUE(readModel(again, written(file, kQvAcisSat | 400)));
    EXPECT_EQ(satRecords(again), satRecords(file, 400));
  }
}

TEST(AcisExtrudeTest, TheBodysTransformStaysAndHeightsAreInDrawingUnits) {
  const QvGeCircArc3d circle(QvGePoint3d(0, 0, 0), qvGeZAxis3d, 1.0);
  File file;
  regionOf(file, {&circle});
  const QvGeTransform3d placed = QvGeTransform3d::translation({0, 0, 10}) * QvGeTransform3d::uniformScaling(2);
  dynamic_cast<Body&>(*file.firstBody()).setTransform(placed);
  ASSERT_TRUE(file.extrude(4, 0));
  QvGeTransform3d kept;
  ASSERT_TRUE(dynamic_cast<const Body&>(*file.firstBody()).transformMatrix(kept));
  EXPECT_TRUE(kept.equalsWithin(placed));
  // 4 drawing units are 2 of the body's own at its scale of 2.
  EXPECT_EQ(cornersOf(file), (Corners{{1, 0, 0}, {1, 0, 2}}));
}

TEST(AcisExtrudeTest, WhatCannotBeSweptLeavesTheModelAsItWas) {
  const QvGeCircArc3d circle(QvGePoint3d(0, 0, 0), qvGeZAxis3d, 1.0);
  struct Row {
    const char* what;
    std::function<void(File&)> make;
    double height, taper;
  };
  // Each row has one reason to be refused. A height of 1e-11 is not zero yet counts as none, and a
  // NaN compares false with every limit, so a plain test for small heights would not catch it.
  const Row rows[] = {
      {"a taper", [&](File& f) { regionOf(f, {&circle}); }, 1, 0.1},
      {"no height", [&](File& f) { regionOf(f, {&circle}); }, 1e-11, 0},
      {"a height that is no number", [&](File& f) { regionOf(f, {&circle}); }, std::nan(""), 0},
      {"a solid", [](File& f) { ASSERT_TRUE(f.buildBox(1, 1, 1)); }, 1, 0},
      {"no body", [](File&) {}, 1, 0},
  };
  for (const Row& row : rows) {
    File file;
    row.make(file);
    // Taken before the call, this text shows up a sweep that fails halfway and leaves changed or
    // extra records behind.
    const std::string before = satRecords(file, 700);
    EXPECT_FALSE(file.extrude(row.height, row.taper)) << row.what;
    EXPECT_EQ(satRecords(file, 700), before) << row.what;
  }
}

}  // namespace
