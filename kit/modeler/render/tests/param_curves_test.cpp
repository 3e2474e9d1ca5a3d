// A face's loops read through its coedges' parameter curves: a curve that lies on the edge
// gives the parameter pairs however it is stored (turned round, moved by whole periods); one
// that does not is passed over for the surface's own inversion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/ge/knot_vector.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/plane.h"
#include "kit/modeler/render/tests/corpus_bodies.h"
#include "kit/modeler/render/tests/face_on_kind.h"

namespace {

constexpr double kFullTurn = 6.283185307179586;

// The straight parameter curve from a to b over [t0, t1].
QvGeNurbCurve2d straight(const QvGePoint2d& a, const QvGePoint2d& b, double t0 = 0, double t1 = 1) {
  QvGeNurbCurve2d curve;
  QvGeDoubleArray knots;
  for (const double k : {t0, t0, t1, t1}) knots.append(k);
  QvGePoint2dArray points;
  points.append(a);
  points.append(b);
  curve.setDefinition(1, QvGeKnotVector(knots), points, QvGeDoubleArray());
  return curve;
}

TEST(ParamCurvesTest, AParameterCurveOnTheEdgeGivesItsPairsHoweverItIsStored) {
  // The plane z = 0 with u along x and v along y; the edge runs from (0, 2, 0) to (1, 2, 0).
  const QvGePlane plane(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 0, 0), QvGeVector3d(0, 1, 0));
  QvGePoint3dArray points;
  QvGeDoubleArray params;
  for (const double t : {0.0, 0.25, 0.5, 1.0}) points.append(QvGePoint3d(t, 2, 0)), params.append(t);
  QvGeDoubleArray turned;  // the same points a whole turn on along a closed curve
  for (const double t : params) turned.append(t + kFullTurn);
  struct Case {
    const char* name;
    QvGeNurbCurve2d curve;
    double period;
    const QvGeDoubleArray* params;
    bool found;
  };
  const std::vector<Case> cases = {
      {"as the edge runs", straight({0, 2}, {1, 2}), 0, &params, true},
      {"against the edge", straight({1, 2}, {0, 2}), 0, &params, true},
      {"the edge's parameters a turn on", straight({0, 2}, {1, 2}), kFullTurn, &turned, true},
      {"over the negated parameters", straight({1, 2}, {0, 2}, -1, 0), 0, &params, true},
      {"beside the edge", straight({0, 3}, {1, 3}), 0, &params, false},
      {"a turn on without a period", straight({0, 2}, {1, 2}), 0, &turned, false},
  };
  for (const Case& c : cases) {
    std::vector<QvGePoint2d> out;
    EXPECT_EQ(qvBrepParamCurvePoints(c.curve, c.period, points, *c.params, plane, 1e-9, out), c.found) << c.name;
    if (!c.found) {
      EXPECT_TRUE(out.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(out.size(), 4u) << c.name;
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(out[std::size_t(i)].x, params[i], 1e-12) << c.name;
      EXPECT_NEAR(out[std::size_t(i)].y, 2, 1e-12) << c.name;
    }
  }
  // Parameters that do not go with the points: nothing.
  std::vector<QvGePoint2d> out;
  EXPECT_FALSE(qvBrepParamCurvePoints(straight({0, 2}, {1, 2}), 0, points, QvGeDoubleArray(), plane, 1e-9, out));
}

// How many coedges of the model's faces have a parameter curve.
int paramCurveCount(ACIS::File& model) {
  QvBrBrep brep;
  brep.set(&model, nullptr);
  int count = 0;
  qvBrepEachFace(brep, [&](const QvBrFace& face, int) {
    qvBrepEachLoop(face, [&](const QvBrLoop& loop) {
      QvBrLoopEdgeTraverser walk;
      if (walk.attachToLoop(loop) != kQvBrOk) return;
      for (; !walk.isFinished(); walk.advance()) {
        QvGeNurbCurve2d curve;
        if (walk.currentPcurve(curve) == kQvBrOk) ++count;
      }
    });
  });
  return count;
}

TEST(ParamCurvesTest, AFaceTakesItsLoopFromTheParameterCurveOrElseFromTheSurface) {
  // On the sphere u is the latitude and v the longitude: the equator is u = 0 with v the
  // circle's angle.
  ACIS::File plain;
  ASSERT_TRUE(plain.readModelText(hemisphereWithParamCurve("")));
  const FaceOnKind expected = faceOnKind(plain, kSphere);
  ASSERT_EQ(expected.loops.size(), 1u);
  EXPECT_EQ(paramCurveCount(plain), 0);
  struct Case {
    const char* name;
    std::string pcurve;
  };
  const std::vector<Case> cases = {
      {"on the equator", "nubs 1 open 2 0 1 6.283185307179586 1 0 0 0 6.283185307179586"},
      {"on the equator the other way round", "nubs 1 open 2 0 1 6.283185307179586 1 0 6.283185307179586 0 0"},
      {"a turn of longitude on", "nubs 1 open 2 0 1 6.283185307179586 1 0 6.283185307179586 0 12.566370614359172"},
      {"off the equator, passed over", "nubs 1 open 2 0 1 6.283185307179586 1 0.3 0 0.3 6.283185307179586"},
  };
  for (const Case& c : cases) {
    ACIS::File model;
    ASSERT_TRUE(model.readModelText(hemisphereWithParamCurve(c.pcurve))) << c.name;
    ASSERT_EQ(paramCurveCount(model), 1) << c.name;
    const FaceOnKind face = faceOnKind(model, kSphere);
    ASSERT_EQ(face.loops.size(), 1u) << c.name;
    ASSERT_EQ(face.loops[0].size(), expected.loops[0].size()) << c.name;
    EXPECT_EQ(face.side, expected.side) << c.name;
    for (std::size_t i = 0; i < face.loops[0].size(); ++i) {
      EXPECT_NEAR(face.loops[0][i].x, expected.loops[0][i].x, 1e-9) << c.name << " " << i;
      EXPECT_NEAR(face.loops[0][i].y, expected.loops[0][i].y, 1e-9) << c.name << " " << i;
    }
  }
}

}  // namespace
