// Loops brought into their face's parameter domain: snapped into its periods and onto its
// sides, pole runs collapsed, unwrapped and classified, coincident nodes merged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/render/brep_walks.h"
#include "kit/modeler/render/face_loops.h"
#include "kit/modeler/render/loop_preparation.h"

namespace {

constexpr double kTurn = 6.283185307179586;

// u closed over [0, 2 pi), v open over [0, 10]: a cylinder's domain turned round.
QvBrepParamDomain closedInU() {
  QvBrepParamDomain d;
  d.closedU = true;
  d.uMin = 0, d.uMax = kTurn, d.periodU = kTurn, d.seamGapU = 0.75 * kTurn;
  d.vMin = 0, d.vMax = 10, d.seamGapV = std::numeric_limits<double>::infinity();
  return d;
}

// A sphere's: u the latitude with its poles at both ends, v the longitude, closed.
QvBrepParamDomain sphereDomain() {
  QvBrepParamDomain d;
  d.closedV = true;
  d.uMin = -kTurn / 4, d.uMax = kTurn / 4, d.seamGapU = std::numeric_limits<double>::infinity();
  d.vMin = -kTurn / 2, d.vMax = kTurn / 2, d.periodV = kTurn, d.seamGapV = 0.75 * kTurn;
  d.poleUMin = d.poleUMax = true;
  return d;
}

QvBrepFaceLoop loopOf(const std::vector<QvGePoint2d>& points, QvBrepNodePool& pool) {
  QvBrepFaceLoop loop;
  loop.appendPoints(points.data(), points.size(), pool);
  return loop;
}

std::vector<QvGePoint2d> uvOf(const QvBrepFaceLoop& loop) {
  std::vector<QvGePoint2d> out;
  for (const QvBrepGraphNode* n : loop.nodes) out.push_back(n->uv);
  return out;
}

void expectPoints(const std::vector<QvGePoint2d>& got, const std::vector<QvGePoint2d>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << what << " " << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << what << " " << i;
  }
}

TEST(LoopPreparationTest, NodesAreSnappedIntoThePeriodsAndOntoTheSides) {
  QvBrepNodePool pool;
  QvBrepFaceLoop loop = loopOf({{kTurn + 0.1 * kTurn, 5}, {kTurn - 5e-7, 4e-7}, {1, 10 + 3e-7}, {1, 5}}, pool);
  qvBrepSnapToDomain(loop, closedInU(), 1e-6);
  expectPoints(uvOf(loop), {{0.1 * kTurn, 5}, {kTurn, 0}, {1, 10}, {1, 5}}, "closed u, open v");
}

TEST(LoopPreparationTest, RunsAlongAPoleSideKeepTheirTwoEnds) {
  const double pole = -kTurn / 4;
  struct Case {
    const char* name;
    std::vector<QvGePoint2d> loop, want;
  };
  const std::vector<Case> cases = {
      // Through the pole at one node: two nodes on it, across from the nodes before and after.
      {"one node", {{0, 0}, {pole, 0.5}, {0, 1}, {0.5, 0.5}}, {{0, 0}, {pole, 0}, {pole, 1}, {0, 1}, {0.5, 0.5}}},
      // Five nodes along it: the first and the last stay.
      {"five nodes", {{0, -1}, {pole, -1}, {pole, -0.5}, {pole, 0}, {pole, 0.5}, {pole, 1}, {0, 1}},
       {{0, -1}, {pole, -1}, {pole, 1}, {0, 1}}},
  };
  for (const Case& c : cases) {
    QvBrepNodePool pool;
    QvBrepFaceLoop loop = loopOf(c.loop, pool);
    qvBrepCollapsePoleRun(loop, pole, 0, pool);
    expectPoints(uvOf(loop), c.want, c.name);
  }
}

TEST(LoopPreparationTest, LoopsAreUnwrappedAndClassifiedByTheWayTheyGo) {
  struct Case {
    const char* name;
    QvBrepParamDomain domain;
    std::vector<QvGePoint2d> loop;
    std::int32_t kind;
  };
  const QvBrepParamDomain open;
  // A circle round the cylinder starting just short of the seam: after the unwrapping it
  // still goes round, and its kind tells the way by the step that jumps back across the
  // seam: 6 when it goes towards +u (the jump runs towards -u), 5 the other way.
  std::vector<QvGePoint2d> round, back;
  for (int k = 0; k < 8; ++k) round.emplace_back(std::fmod(kTurn - 0.3 + k * kTurn / 8, kTurn), 2);
  back.assign(round.rbegin(), round.rend());
  const std::vector<Case> cases = {
      {"counter-clockwise square", open, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
      {"clockwise square", open, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, 2},
      {"sliver of three nodes", open, {{0, 0}, {1, 0}, {1, 2e-11}}, 5},
      {"circle round the cylinder towards +u", closedInU(), round, 6},
      {"circle round the cylinder towards -u", closedInU(), back, 5},
      // A small square across the seam is unwrapped into one piece and has its area.
      {"square across the seam", closedInU(), {{kTurn - 0.1, 1}, {0.1, 1}, {0.1, 2}, {kTurn - 0.1, 2}}, 1},
  };
  for (const Case& c : cases) {
    QvBrepNodePool pool;
    QvBrepFaceLoop loop = loopOf(c.loop, pool);
    loop.cut = true;
    qvBrepClassifyOrientation(loop, c.domain, 1e-6);
    EXPECT_EQ(loop.kind, c.kind) << c.name;
    EXPECT_FALSE(loop.cut) << c.name;
  }
}

// A torus's: closed both ways over [0, 2 pi).
QvBrepParamDomain torusDomain() {
  QvBrepParamDomain d = closedInU();
  d.closedV = true;
  d.vMax = kTurn, d.periodV = kTurn, d.seamGapV = 0.75 * kTurn;
  return d;
}

TEST(LoopPreparationTest, SeamsCornersAndPoleCornersAreResolved) {
  QvBrepNodePool pool;
  // A step from the corner (u max, v max) to a node near (u min, v min) jumps both seams:
  // it passes (u min, v max), twice, and (u min, v min), all one point with the corner.
  QvBrepFaceLoop corner = loopOf({{kTurn, kTurn}, {0.1, 0.1}, {0.1, kTurn - 0.2}, {kTurn - 0.2, kTurn - 0.2}}, pool);
  corner.nodes[0]->pointIndex = 3;
  qvBrepInsertCornerNodes(corner, torusDomain(), pool);
  expectPoints(uvOf(corner),
               {{kTurn, kTurn}, {0, kTurn}, {0, kTurn}, {0, 0}, {0.1, 0.1}, {0.1, kTurn - 0.2}, {kTurn - 0.2, kTurn - 0.2}},
               "corners");
  for (std::size_t k = 1; k <= 3; ++k) EXPECT_EQ(corner.nodes[k]->pointIndex, 3) << k;

  // Consecutive nodes on u max and u min with a v step below the gap, running downwards:
  // both go to u min in a counter-clockwise loop (which has the face on that side), to u
  // max in a clockwise one.
  for (const std::int32_t kind : {QvBrepFaceLoop::kCounterClockwise, QvBrepFaceLoop::kClockwise}) {
    QvBrepFaceLoop seam = loopOf({{3, 4}, {kTurn, 4}, {0, 3}, {3, 3}}, pool);
    seam.kind = kind;
    qvBrepResolveSeamNodes(seam, closedInU(), 1e-4);
    const double side = kind == QvBrepFaceLoop::kCounterClockwise ? 0 : kTurn;
    expectPoints(uvOf(seam), {{3, 4}, {side, 4}, {side, 3}, {3, 3}}, "seam");
  }

  // On the sphere the corner (u min, v max) is also (u min, v min): a node there whose
  // neighbour before comes along the pole's side goes to v min when the face is flipped.
  const double south = -kTurn / 4, west = -kTurn / 2, east = kTurn / 2;
  for (const bool flip : {false, true}) {
    QvBrepFaceLoop pole = loopOf({{south, 1}, {south, east}, {0, east}, {0, 1}}, pool);
    qvBrepResolvePoleCorners(pole, sphereDomain(), flip, 1e-6);
    EXPECT_EQ(pole.nodes[1]->uv.y, flip ? west : east) << flip;
  }
}

TEST(LoopPreparationTest, NodesAtOnePlaceMergeIntoOneAndALoneNodeIsDropped) {
  QvBrepNodePool pool;
  QvBrepEdgePool edges;
  QvBrepFaceLoop loop = loopOf({{0, 0}, {1, 0}, {1, 1e-12}, {1, 1}, {0, 1}, {0, 0}}, pool);
  QvBrepGraphNode* twin = loop.nodes[2];
  QvBrepGraphNode* far = pool.newNode(QvGePoint2d(5, 5));
  QvBrepGraphEdge* e = edges.newConnectedEdge(twin, far, 1);
  twin->addBoundaryEdge(e);
  qvBrepMergeCoincidentNodes(loop, 1e-9, pool);
  expectPoints(uvOf(loop), {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, "merged");
  EXPECT_TRUE(twin->isReleased());
  EXPECT_TRUE(loop.nodes[1]->hasBoundaryEdgeTo(far));  // taken over from the merged node

  QvBrepFaceLoop single = loopOf({{2, 2}, {2, 2 + 1e-12}, {2, 2}}, pool);
  qvBrepMergeCoincidentNodes(single, 1e-9, pool);
  EXPECT_TRUE(single.nodes.empty());
}

TEST(LoopPreparationTest, ABodysLoopsComeOutOfPreparationOrientedAndClosedAsTheyWere) {
  // The side of a cylinder: its two circles go round against each other; the cone to its
  // apex: its base circle and its apex's run likewise.
  for (const double top : {5.0, 0.0}) {
    ACIS::File model;
    ASSERT_TRUE(model.buildFrustum(10, 5, 5, top));
    QvBrBrep brep;
    brep.set(&model, nullptr);
    int checked = 0;
    qvBrepEachFace(brep, [&](const QvBrFace& face, int) {
      auto wrapper = qvBrepCreateSurfaceWrapper(face.surfaceOfFace());
      if (wrapper == nullptr || wrapper->kind() == kPlane) return;
      std::vector<QvGePoint3d> points;
      QvBrepNodePool nodes;
      QvBrepEdgeSamples samples;
      QvBrepFaceLoops loops(*wrapper, points, nodes);
      ASSERT_TRUE(loops.collect(face, samples, 1e-3));
      loops.closeAll();
      loops.prepareLoops();
      ASSERT_EQ(loops.loops().size(), 2u) << top;
      std::int32_t kinds = 0;
      for (const QvBrepFaceLoop& loop : loops.loops()) {
        EXPECT_EQ(loop.nodes.front(), loop.nodes.back()) << top;
        EXPECT_EQ(loop.kind & QvBrepFaceLoop::kNoArea, QvBrepFaceLoop::kNoArea) << top;
        kinds |= loop.kind;
      }
      EXPECT_EQ(kinds, 7) << top;  // one each way
      ++checked;
    });
    EXPECT_EQ(checked, 1);
  }
}

}  // namespace
