// A face's loops as chains of graph nodes: how edges join (splines, seams, gaps, pole sides),
// which loops are dropped as degenerate, and the loops of real bodies with their poles'
// runs, entered into the graph and refined.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/render/edge_table.h"
#include "kit/modeler/render/face_loops.h"
#include "kit/modeler/render/face_table.h"
#include "kit/modeler/render/tests/body_tables.h"
#include "kit/modeler/render/tests/corpus_bodies.h"
#include "kit/modeler/render/tests/face_on_kind.h"
#include "tests/support/test_paths.h"

namespace {

constexpr double kHalfTurn = 3.141592653589793;
constexpr double kQuarterTurn = kHalfTurn / 2;

struct Edge {
  std::vector<QvGePoint2d> points;
  bool spline;
};

struct JoinCase {
  const char* name;
  QvGeEntityKind kind;  // of the surface
  std::vector<Edge> edges;
  std::vector<QvGePoint2d> nodes;  // the loop's nodes after it is ended
  bool closedByFirst;              // the last entry is the first node again
};

// A body with a face on the surface kind.
std::unique_ptr<ACIS::File> bodyOn(QvGeEntityKind kind) {
  auto model = std::make_unique<ACIS::File>();
  const bool built = kind == kSphere ? model->buildSphere(5) : kind == kCylinder ? model->buildFrustum(10, 5, 5, 5) : model->buildBox(2, 2, 2);
  EXPECT_TRUE(built);
  return model;
}

TEST(FaceLoopsTest, EdgesJoinByTheirKindsAcrossSeamsAndAlongPoleSides) {
  const double turn = 2 * kHalfTurn;
  const std::vector<JoinCase> cases = {
      // Splines meeting exactly: every edge after the first gives all its points but its first;
      // the loop's first edge counts as no spline, so the last spline's end gives way to it.
      {"splines meeting", kPlane, {{{{0, 0}, {1, 0}}, true}, {{{1, 0}, {1, 1}}, true}, {{{1, 1}, {0, 0}}, true}},
       {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, true},
      // A spline's end gives way to the next edge's exact start.
      {"spline then line", kPlane, {{{{0, 0}, {1, 0}}, true}, {{{1, 1e-6}, {1, 1}, {0, 1}}, false}},
       {{0, 0}, {1, 1e-6}, {1, 1}, {0, 0}}, true},
      // Apart in (u, v) but one point of the cylinder: the seam's two sides both stay.
      {"across the seam", kCylinder, {{{{0, 1}, {0, turn}}, false}, {{{0, 0}, {1, 0}, {1, 1}}, false}},
       {{0, 1}, {0, turn}, {0, 0}, {1, 0}, {0, 1}}, true},
      // Apart on the surface too: the gap is closed by going straight on.
      {"across a gap", kPlane, {{{{0, 0}, {1, 0}}, false}, {{{1, 0.5}, {1, 1}, {0, 1}}, false}},
       {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, true},
      // The step closing the loop runs along the sphere's pole: a real segment of the loop.
      {"closing along a pole", kSphere, {{{{kQuarterTurn, 0}, {0, 1}}, false}, {{{0, 1}, {kQuarterTurn, 2}}, false}},
       {{kQuarterTurn, 0}, {0, 1}, {kQuarterTurn, 2}, {kQuarterTurn, 0}}, true},
  };
  for (const JoinCase& c : cases) {
    const std::unique_ptr<ACIS::File> model = bodyOn(c.kind);
    const FaceOnKind face = faceOnKind(*model, c.kind);
    ASSERT_NE(face.wrapper, nullptr) << c.name;
    std::vector<QvGePoint3d> points;
    QvBrepNodePool nodes;
    QvBrepFaceLoops loops(*face.wrapper, points, nodes);
    loops.beginLoop();
    for (const Edge& e : c.edges) loops.appendEdgePoints(e.points, e.spline);
    loops.endLoop();
    ASSERT_EQ(loops.loops().size(), 1u) << c.name;
    const std::vector<QvBrepGraphNode*>& n = loops.loops()[0].nodes;
    ASSERT_EQ(n.size(), c.nodes.size()) << c.name;
    for (std::size_t i = 0; i < n.size(); ++i) {
      EXPECT_NEAR(n[i]->uv.x, c.nodes[i].x, 1e-12) << c.name << " " << i;
      EXPECT_NEAR(n[i]->uv.y, c.nodes[i].y, 1e-12) << c.name << " " << i;
    }
    EXPECT_EQ(n.back() == n.front(), c.closedByFirst) << c.name;
  }
}

TEST(FaceLoopsTest, DegenerateLoopsAreDroppedAndOrientationsFlip) {
  const std::unique_ptr<ACIS::File> model = bodyOn(kPlane);
  const FaceOnKind face = faceOnKind(*model, kPlane);
  std::vector<QvGePoint3d> points;
  QvBrepNodePool nodes;
  QvBrepFaceLoops loops(*face.wrapper, points, nodes);
  const std::vector<std::vector<QvGePoint2d>> outlines = {
      {{0, 0}, {1, 0}},                     // two nodes
      {{0, 0}, {1, 0}, {1, 5e-8}},          // a sliver: its shoelace sum is 5e-8
      {{0, 0}, {1, 0}, {1, 1}, {0, 1}},     // kept
  };
  for (const std::vector<QvGePoint2d>& outline : outlines) {
    loops.loops().emplace_back();
    loops.loops().back().appendPoints(outline.data(), outline.size(), nodes);
  }
  EXPECT_FALSE(loops.removeDegenerateLoops(1e-7));
  ASSERT_EQ(loops.loops().size(), 1u);
  EXPECT_EQ(loops.loops()[0].nodes.size(), 4u);
  EXPECT_EQ(loops.nodeCount(), 4u);
  EXPECT_EQ(loops.nodeAndLoopCount(), 5u);
  EXPECT_EQ(loops.paramBox().high.x, 1.0);

  for (const auto& [before, after] : std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 2}, {2, 1}, {0, 1}, {13, 14}}) {
    loops.loops()[0].kind = before;
    loops.flipOrientation();
    EXPECT_EQ(loops.loops()[0].kind, after) << before;
    EXPECT_EQ(loops.allCounterClockwise(), (after & 2) == 0) << before;
  }
  loops.loops()[0].kind = 1;
  loops.loops()[0].cut = true;
  EXPECT_FALSE(loops.allCounterClockwise());
  loops.loops().clear();
  EXPECT_TRUE(loops.removeDegenerateLoops(1e-7));
}

// The turns a loop makes round the closed direction v.
double turnsInV(const QvBrepFaceLoop& loop, double period) {
  double sum = 0;
  for (std::size_t i = 0; i < loop.nodes.size(); ++i) {
    double d = loop.nodes[(i + 1) % loop.nodes.size()]->uv.y - loop.nodes[i]->uv.y;
    sum += d - std::round(d / period) * period;
  }
  return std::round(sum / period);
}

struct BodyCase {
  const char* name;
  std::function<bool(ACIS::File&)> build;
  QvGeEntityKind kind;
  std::size_t loops, poleRuns;
};

TEST(FaceLoopsTest, ABodysLoopsWithTheirPolesRunsGoRoundAgainstEachOther) {
  // A cone's apex and the points where a torus's tube crosses its axis are loops of one
  // vertex: each becomes the run along its pole's side, going round against the face's other
  // loops, so that the face's loops go round no turn in all.
  const std::vector<BodyCase> cases = {
      {"cylinder", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 5); }, kCylinder, 2, 0},
      {"cone to its apex", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 0); }, kCone, 2, 1},
      {"apple torus", [](ACIS::File& m) { return m.buildTorus(3, 5); }, kTorus, 2, 2},
      {"lemon torus", [](ACIS::File& m) { return m.buildTorus(-3, 5); }, kTorus, 2, 2},
  };
  for (const BodyCase& c : cases) {
    ACIS::File model;
    ASSERT_TRUE(c.build(model)) << c.name;
    // The loops from the isoline drawer's samples and from the body's edge table alike.
    BodyTables body(model);
    ASSERT_TRUE(body.built) << c.name;
    QvBrepFaceTable& faces = body.faces;
    const QvBrepEdgeTable& table = body.table;
    int found = 0;
    std::vector<double> sampledTurns;  // each loop's turns as the samples give it
    for (std::size_t index = 0; index < faces.size(); ++index)
      for (const bool fromTable : {false, true}) {
      const QvBrepFaceEntry& entry = faces.entryAt(index);
      const QvBrepSurfaceWrapper* wrapper = entry.surface.get();
      if (found == 2 || wrapper == nullptr || wrapper->kind() != c.kind) continue;
      ++found;
      const std::string name = std::string(c.name) + (fromTable ? " from the table" : " from the samples");
      const QvBrFace& face = entry.face;
      std::vector<QvGePoint3d> points;
      QvBrepNodePool nodes;
      QvBrepEdgePool edges;
      QvBrepEdgeSamples samples;
      QvBrepFaceLoops loops(*wrapper, points, nodes, &edges);
      ASSERT_TRUE(fromTable ? loops.collect(face, table) : loops.collect(face, samples, 1e-3)) << name;
      ASSERT_EQ(loops.loops().size(), c.loops) << name;
      std::size_t poleRuns = 0;
      double turns = 0;
      for (const QvBrepFaceLoop& loop : loops.loops()) {
        const bool run = std::all_of(loop.nodes.begin(), loop.nodes.end(), [&](const QvBrepGraphNode* n) { return wrapper->isPole(n->uv); });
        poleRuns += run;
        turns += turnsInV(loop, wrapper->periodV());
        EXPECT_NE(turnsInV(loop, wrapper->periodV()), 0.0) << name;
        if (run) EXPECT_TRUE(std::all_of(loop.nodes.begin(), loop.nodes.end(), [&](const QvBrepGraphNode* n) { return n->pointIndex == loop.nodes.front()->pointIndex && n->pointIndex >= 0; })) << name;
      }
      EXPECT_EQ(poleRuns, c.poleRuns) << name;
      EXPECT_EQ(turns, 0.0) << name;
      // Both ways of collecting go round the same way, loop by loop.
      std::vector<double> each;
      for (const QvBrepFaceLoop& loop : loops.loops()) each.push_back(turnsInV(loop, wrapper->periodV()));
      if (fromTable) {
        EXPECT_EQ(each, sampledTurns) << name;
      } else {
        sampledTurns = each;
      }

      // Into the graph and refined to the surface's steps: every step joined by an edge.
      loops.closeAll();
      loops.insertBoundaryEdges();
      double du = 0, dv = 0;
      wrapper->stepLimits(QvBrepTessellationSettings{}, du, dv);
      const std::function<bool(const QvGePoint2d&)> pole = [&](const QvGePoint2d& p) { return wrapper->isPole(p); };
      qvBrepRefineLoops(loops.loops(), wrapper->surface(), pole, {du, dv}, true, nodes, edges, points);
      for (const QvBrepFaceLoop& loop : loops.loops())
        for (std::size_t i = 0; i + 1 < loop.nodes.size(); ++i) {
          const QvBrepGraphNode* a = loop.nodes[i];
          const QvBrepGraphNode* b = loop.nodes[i + 1];
          if (!qvBrepNodesDiffer(*a, *b)) continue;
          EXPECT_TRUE(a->hasEdgeTo(b)) << name << " " << i;
          if (du > 0) EXPECT_LE(std::abs(a->uv.x - b->uv.x), du + 1e-9) << name;
          if (dv > 0) EXPECT_LE(std::abs(a->uv.y - b->uv.y), dv + 1e-9) << name;
        }
      EXPECT_NE(loops.boundaryEdgeAt(0), nullptr) << name;
      EXPECT_THROW(loops.boundaryEdgeAt(loops.nodeCount()), QvError) << name;
    }
    EXPECT_EQ(found, 2) << c.name;
  }
}

}  // namespace

namespace {

TEST(FaceLoopsTest, LoopsEnterTheGraphAndNodesAtOnePlaceMergeThere) {
  const std::unique_ptr<ACIS::File> model = bodyOn(kPlane);
  const FaceOnKind face = faceOnKind(*model, kPlane);
  std::vector<QvGePoint3d> points;
  QvBrepNodePool nodes;
  QvBrepEdgePool edges;
  QvBrepFaceLoops loops(*face.wrapper, points, nodes, &edges);
  // B and its twin stand at (1, 0); the loop runs A B B' C D and back to A.
  const std::vector<QvGePoint2d> outline = {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}};
  loops.loops().emplace_back();
  loops.loops().back().appendPoints(outline.data(), outline.size(), nodes);
  const std::vector<QvGePoint2d> added = {{3, 0}, {4, 0}, {4, 1}};
  loops.loops().emplace_back();
  loops.loops().back().appendPoints(added.data(), added.size(), nodes);
  loops.loops().back().kind = QvBrepFaceLoop::kAddedByMesher | QvBrepFaceLoop::kClockwise;
  loops.closeAll();
  loops.insertBoundaryEdges();
  const std::vector<QvBrepGraphNode*> own = loops.loops()[0].nodes;
  QvBrepGraphNode* b = own[1];
  QvBrepGraphNode* twin = own[2];
  EXPECT_FALSE(b->hasEdgeTo(twin));  // one place: no edge between them
  EXPECT_EQ(b->findEdgeTo(own[0])->kind(), 1);
  EXPECT_EQ(loops.loops()[1].nodes[0]->findEdgeTo(loops.loops()[1].nodes[1])->kind(), 0);
  // A third node joined to both, and one joined to the twin only.
  QvBrepGraphNode* x = nodes.newNode(QvGePoint2d(5, 5));
  QvBrepGraphNode* y = nodes.newNode(QvGePoint2d(2, -3));
  edges.newConnectedEdge(b, x, 0);
  edges.newConnectedEdge(twin, x, 0);
  edges.newConnectedEdge(twin, y, 0);

  loops.mergeCoincidentNodes();
  const std::vector<QvBrepGraphNode*>& merged = loops.loops()[0].nodes;
  // The closing repeat of A goes too: the loop is its cycle B C D A.
  ASSERT_EQ(merged.size(), 4u);
  EXPECT_EQ(merged[0], b);
  EXPECT_TRUE(twin->isReleased());
  EXPECT_EQ(b->edgeCount(), 4);  // to A, C, x once and y
  EXPECT_TRUE(b->hasEdgeTo(own[3]) && b->hasEdgeTo(x) && b->hasEdgeTo(y));
  EXPECT_EQ(x->edgeCount(), 1);
  EXPECT_TRUE(b->hasBoundaryEdgeTo(own[3]));
  for (std::int32_t k = 0; k + 1 < b->edgeCount(); ++k)
    EXPECT_LE(b->edgeAt(k)->angleFrom(b), b->edgeAt(k + 1)->angleFrom(b));  // still in angular order

  // Every boundary edge gets one direction flag, all of a loop the same way round.
  loops.markBoundarySides();
  for (const QvBrepFaceLoop& loop : loops.loops()) {
    int forward = 0, backward = 0;
    const std::size_t n = loop.nodes.size();
    for (std::size_t i = 0; i < n; ++i) {
      const QvBrepGraphNode* a = loop.nodes[i];
      const QvBrepGraphNode* next = loop.nodes[(i + 1) % n];
      const QvBrepGraphEdge* e = a->findEdgeTo(next);
      ASSERT_NE(e, nullptr);
      EXPECT_NE(e->sideFlag(a), e->sideFlag(next));
      (e->sideFlag(a) ? forward : backward) += 1;
    }
    EXPECT_TRUE(forward == 0 || backward == 0);
  }
}

}  // namespace

namespace {

// box_400.sat with coedge 23 of the first loop leading back to coedge 13 instead of on to 12:
// the ring 13, 23 that is left does not close, which the joining of its edges alone would
// have papered over.
TEST(FaceLoopsTest, ALoopThatDoesNotCloseFailsItsFace) {
  const std::string text = boxWithLoopRunningBack();
  ASSERT_FALSE(text.empty());
  ACIS::File model;
  ASSERT_TRUE(model.readModelText(text));
  QvBrBrep brep;
  brep.set(&model, nullptr);
  int failed = 0, faces = 0;
  qvBrepEachFace(brep, [&](const QvBrFace& face, int) {
    auto wrapper = qvBrepCreateSurfaceWrapper(face.surfaceOfFace());
    ASSERT_NE(wrapper, nullptr);
    std::vector<QvGePoint3d> points;
    QvBrepNodePool nodes;
    QvBrepEdgeSamples samples;
    QvBrepFaceLoops loops(*wrapper, points, nodes);
    failed += !loops.collect(face, samples, 1e-3);
    ++faces;
  });
  EXPECT_EQ(faces, 6);
  EXPECT_EQ(failed, 1);
  // From the edge table the same face fails, however far its walk got when the table was
  // filled.
  BodyTables body(model);
  QvBrepFaceTable& table = body.faces;
  const QvBrepEdgeTable& edges = body.table;
  failed = 0;
  for (std::size_t index = 0; index < table.size(); ++index) {
    std::vector<QvGePoint3d> points;
    QvBrepNodePool nodes;
    QvBrepFaceLoops loops(*table.entryAt(index).surface, points, nodes);
    failed += !loops.collect(table.entryAt(index).face, edges);
  }
  EXPECT_EQ(failed, 1);
}

}  // namespace
