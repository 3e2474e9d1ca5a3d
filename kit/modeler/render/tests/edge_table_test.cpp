// The edge table: how many samples an edge gets, samples put in and taken out of every use
// at once, and the search for where an edge's image crosses a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/line3d.h"
#include "kit/modeler/render/edge_table.h"
#include "kit/modeler/render/tests/face_on_kind.h"
#include "kit/rx/error.h"

namespace {

constexpr double kRound = 6.283185307179586;

TEST(EdgeTableTest, AnEdgeGetsItsSamplesByItsKindAndTheFacesAroundIt) {
  const QvGeLineSeg3d line(QvGePoint3d(0, 0, 0), QvGePoint3d(4, 0, 0));
  const QvGeCircArc3d arc(QvGePoint3d(0, 0, 0), QvGeVector3d(0, 0, 1), 5);
  struct Case {
    const char* name;
    const QvGeCurve3d* curve;
    bool fixedAllowed;
    std::int32_t fixedCount;
    int samples;  // -1: the curve's own, more than 6 for a whole circle
  };
  const std::vector<Case> cases = {
      {"straight, whatever the settings", &line, true, 40, 2},
      {"arc beside curved faces", &arc, false, 40, 6},
      {"arc among planes, fixed count 3", &arc, true, 3, 6},
      {"arc among planes, fixed count 9", &arc, true, 9, 9},
      {"arc among planes, its own samples", &arc, true, 0, -1},
  };
  for (const Case& c : cases) {
    std::vector<QvGePoint3d> mesh;
    QvBrepEdgeTable table(mesh);
    QvBrepEdgeRecord record;
    const double t1 = c.curve == &line ? 1.0 : kRound;
    table.sampleEdge(*c.curve, c.fixedAllowed, c.fixedCount, record, 0, t1);
    if (c.samples > 0) EXPECT_EQ(record.params.size(), std::size_t(c.samples)) << c.name;
    else EXPECT_GT(record.params.size(), 6u) << c.name;
    ASSERT_EQ(record.pointIndices.size(), record.params.size()) << c.name;
    EXPECT_EQ(mesh.size(), record.params.size()) << c.name;
    EXPECT_EQ(record.params.front(), 0.0) << c.name;
    if (c.samples > 0) EXPECT_EQ(record.params.back(), t1) << c.name;  // uniform samples end with t1 itself
    else EXPECT_NEAR(record.params.back(), t1, 1e-12) << c.name;
    EXPECT_TRUE(std::is_sorted(record.params.begin(), record.params.end())) << c.name;
    for (std::size_t i = 0; i < mesh.size(); ++i)
      EXPECT_TRUE(mesh[std::size_t(record.pointIndices[i])].equalsWithin(c.curve->evaluatePoint(record.params[i]))) << c.name;
  }
}

TEST(EdgeTableTest, ASampleGoesIntoAndOutOfEveryUseAtOnce) {
  // The base circle of a cylinder is used by the cylinder's side and by the base's plane.
  ACIS::File model;
  ASSERT_TRUE(model.buildFrustum(10, 5, 5, 5));
  const FaceOnKind side = faceOnKind(model, kCylinder);
  const FaceOnKind base = faceOnKind(model, kPlane);
  ASSERT_NE(side.wrapper, nullptr);
  ASSERT_NE(base.wrapper, nullptr);
  std::vector<QvGePoint3d> mesh;
  QvBrepEdgeTable table(mesh);
  QvBrepEdgeRecord record;
  record.uses.resize(2);
  record.uses[0].face = side.wrapper.get();
  record.uses[1].face = base.wrapper.get();
  const std::size_t at = table.appendEdge(std::move(record));
  std::size_t found = 99;
  EXPECT_FALSE(table.findEdge(&model, found));
  QvBrepEdgeRecord& edge = table.edgeAt(at);

  const QvGePoint3d point = side.loops.front().empty() ? QvGePoint3d() : side.wrapper->surface().evaluatePoint(side.loops.front().front());
  const QvGePoint2d onSide = side.wrapper->surface().parameterOf(point);
  table.insertSample(edge, 7, side.wrapper->surface(), 0, 0.25, onSide, point);
  ASSERT_EQ(edge.uses[0].points.size(), 1u);
  ASSERT_EQ(edge.uses[1].points.size(), 1u);
  EXPECT_EQ(edge.uses[0].points[0].x, onSide.x);  // the caller's own face takes its point
  EXPECT_TRUE(base.wrapper->surface().evaluatePoint(edge.uses[1].points[0]).equalsWithin(point, QvGeTolerance{1e-9, 1e-9}));
  EXPECT_EQ(edge.pointIndices, std::vector<std::int32_t>{7});
  EXPECT_EQ(edge.params, std::vector<double>{0.25});
  EXPECT_THROW(table.insertSample(edge, 8, side.wrapper->surface(), 5, 0.5, onSide, point), QvError_InvalidIndex);

  // Taking out the last sample leaves every array empty.
  table.removeSample(edge, 0);
  EXPECT_TRUE(edge.pointIndices.empty() && edge.params.empty() && edge.uses[0].points.empty() && edge.uses[1].points.empty());
  EXPECT_THROW(table.removeSample(edge, 0), QvError_InvalidIndex);
}

TEST(EdgeTableTest, TheSeamCrossingOfAnEdgesImageIsFound) {
  ACIS::File model;
  ASSERT_TRUE(model.buildFrustum(10, 5, 5, 5));
  const FaceOnKind side = faceOnKind(model, kCylinder);
  ASSERT_NE(side.wrapper, nullptr);
  const QvBrepSurfaceWrapper& cylinder = *side.wrapper;
  ASSERT_GT(cylinder.periodV(), 0);
  const double low = cylinder.rangeV().lowerBound(), high = cylinder.rangeV().upperBound();
  // The base circle, started a little way round so that it passes the seam on its way.
  const QvGeCircArc3d circle(QvGePoint3d(0, 0, -5), QvGeVector3d(0, 0, 1), 5);
  const auto vAt = [&](double t) { return qvBrepEdgePointUV(nullptr, t, cylinder, circle.evaluatePoint(t)).y; };
  double ta = -1, tb = -1;
  for (int k = 0; k < 64 && ta < 0; ++k) {
    const double a = kRound * k / 64, b = kRound * (k + 1) / 64;
    if (std::abs(vAt(a) - vAt(b)) > cylinder.periodV() / 2) ta = a, tb = b;
  }
  ASSERT_GE(ta, 0);
  QvGePoint2d image;
  QvGePoint3d point;
  double t = 0;
  const bool high0 = vAt(ta) >= (low + high) / 2;
  ASSERT_TRUE(qvBrepFindSeamCrossing(1, ta, tb, circle, nullptr, 0, cylinder, low, high, high0, image, t, point));
  EXPECT_GE(t, ta);
  EXPECT_LE(t, tb);
  EXPECT_TRUE(std::abs(image.y - low) <= 1e-6 || std::abs(image.y - high) <= 1e-6) << image.y;
  EXPECT_TRUE(point.equalsWithin(circle.evaluatePoint(t)));
  // Parameters closer than 1e-10 give up at once.
  EXPECT_FALSE(qvBrepFindSeamCrossing(1, ta, ta + 5e-11, circle, nullptr, 0, cylinder, low, high, high0, image, t, point));
}

}  // namespace
