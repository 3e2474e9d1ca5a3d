// The parameter-space graph: nodes keeping their edges in angular order, edges split and
// moved without leaving stale entries, pools that reuse their records, and loops refined to a
// grid step with poles and seam twins kept together.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "kit/ge/plane.h"
#include "kit/modeler/render/param_graph.h"
#include "kit/rx/error.h"

namespace {


// An edge that leaves the node at the angle: its other end placed so that the vector from it
// to the node has that direction.
QvBrepGraphEdge* edgeLeaving(QvBrepGraphNode& node, double angle, QvBrepNodePool& nodes, QvBrepEdgePool& edges) {
  QvBrepGraphNode* other = nodes.newNode(QvGePoint2d(node.uv.x - std::cos(angle), node.uv.y - std::sin(angle)));
  return edges.newEdge(&node, other, 0);
}

TEST(ParamGraphTest, NodesKeepTheirEdgesInAngularOrder) {
  struct AngleCase {
    double dx, dy, angle;
  };
  for (const AngleCase& c : {AngleCase{1, 0, 0}, {0, 1, std::numbers::pi / 2}, {0, -1, 3 * std::numbers::pi / 2}, {-1, -1e-11, std::numbers::pi}, {0, 0, 0}})
    EXPECT_NEAR(qvBrepPolarAngle(c.dx, c.dy), c.angle, 1e-12) << c.dx << " " << c.dy;

  QvBrepNodePool nodes;
  QvBrepEdgePool edges;
  QvBrepGraphNode* x = nodes.newNode(QvGePoint2d(0, 0));
  QvBrepGraphEdge* e1 = edgeLeaving(*x, 1.0, nodes, edges);
  QvBrepGraphEdge* e3 = edgeLeaving(*x, 3.0, nodes, edges);
  QvBrepGraphEdge* e2 = edgeLeaving(*x, 2.0, nodes, edges);
  for (QvBrepGraphEdge* e : {e1, e3, e2}) x->insertEdgeSorted(e);
  ASSERT_EQ(x->edgeCount(), 3);
  EXPECT_EQ(x->edgeAt(0), e1);
  EXPECT_EQ(x->edgeAt(1), e2);
  EXPECT_EQ(x->edgeAt(2), e3);
  EXPECT_THROW(x->edgeAt(3), QvError_InvalidIndex);
  // An edge leaving within 1e-10 of another is not put in.
  QvBrepGraphEdge* close = edgeLeaving(*x, 2.0 + 1e-11, nodes, edges);
  EXPECT_EQ(x->insertEdgeUnique(close), e2);
  EXPECT_EQ(x->edgeCount(), 3);
  EXPECT_EQ(x->insertEdgeUnique(edgeLeaving(*x, 2.5, nodes, edges)), nullptr);
  EXPECT_EQ(x->edgeCount(), 4);
  // The first edge's neighbour before it is the last.
  EXPECT_EQ(x->edgeBefore(e1), e3);
  EXPECT_EQ(x->edgeBefore(e2), e1);
  EXPECT_EQ(x->edgeBefore(close), nullptr);

  // Seen from its second end an edge leaves turned by pi; from no end at all, not at all.
  QvBrepGraphNode* a = nodes.newNode(QvGePoint2d(0, -1));
  QvBrepGraphNode* b = nodes.newNode(QvGePoint2d(0, 0));
  QvBrepGraphEdge* down = edges.newEdge(a, b, 0);
  EXPECT_NEAR(down->angleFrom(a), 3 * std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(down->angleFrom(b), std::numbers::pi / 2, 1e-12);
  EXPECT_EQ(down->angleFrom(x), QvBrepGraphEdge::kNoAngle);
  EXPECT_THROW(edges.newEdge(a, nullptr, 0), QvError);
}

TEST(ParamGraphTest, BoundaryEdgesMoveBetweenNodesAndPointsAreEvaluatedOnce) {
  QvBrepNodePool nodes;
  QvBrepEdgePool edges;
  QvBrepGraphNode* keep = nodes.newNode(QvGePoint2d(0, 0));
  QvBrepGraphNode* gone = nodes.newNode(QvGePoint2d(0, 0));
  QvBrepGraphNode* far = nodes.newNode(QvGePoint2d(1, 0));
  QvBrepGraphNode* shared = nodes.newNode(QvGePoint2d(0, 1));
  keep->addBoundaryEdge(edges.newEdge(keep, shared, 1));
  gone->addBoundaryEdge(edges.newEdge(gone, keep, 1));    // leads back: dropped
  gone->addBoundaryEdge(edges.newEdge(gone, shared, 1));  // keep has one to shared: dropped
  QvBrepGraphEdge* moved = edges.newEdge(far, gone, 1);
  gone->addBoundaryEdge(moved);
  keep->absorbBoundaryEdges(*gone);
  EXPECT_EQ(gone->boundaryEdgeCount(), 0);
  ASSERT_EQ(keep->boundaryEdgeCount(), 2);
  EXPECT_EQ(keep->boundaryEdgeAt(1), moved);
  EXPECT_EQ(moved->firstNode(), keep);
  EXPECT_EQ(moved->secondNode(), far);
  EXPECT_THROW(keep->boundaryEdgeAt(2), QvError_InvalidIndex);

  const QvGePlane plane(QvGePoint3d(0, 0, 5), QvGeVector3d(1, 0, 0), QvGeVector3d(0, 1, 0));
  std::vector<QvGePoint3d> points;
  far->point(plane, points);
  EXPECT_TRUE(far->point(plane, points).equalsWithin(QvGePoint3d(1, 0, 5)));
  EXPECT_EQ(points.size(), 1u);
  EXPECT_EQ(far->pointIndex, 0);
  // Apart in (u, v), together in 3D.
  QvBrepGraphNode* twin = nodes.newNode(QvGePoint2d(1, 0));
  twin->pointIndex = 0;
  shared->pointIndex = 0;
  EXPECT_TRUE(shared->coincidesWith(*twin, plane, points, 1e-10));
  EXPECT_FALSE(shared->sameUV(*twin, 1e-10));
}

TEST(ParamGraphTest, ADetourRunsRoundAnEdgeThroughABoundaryEdge) {
  // P-N1 is the edge asked about; P-N2 and N1-C are edges, C-N2 a boundary edge: the detour
  // P, N2 ~ C, N1. Without the boundary edge, or when N1's only edge is P's own, there is none.
  for (const bool boundary : {true, false}) {
    QvBrepNodePool nodes;
    QvBrepEdgePool edges;
    QvBrepGraphNode* p = nodes.newNode(QvGePoint2d(0, 0));
    QvBrepGraphNode* n1 = nodes.newNode(QvGePoint2d(1, 0));
    QvBrepGraphNode* n2 = nodes.newNode(QvGePoint2d(0, 1));
    QvBrepGraphNode* c = nodes.newNode(QvGePoint2d(1, 1));
    QvBrepGraphEdge* q = edges.newConnectedEdge(p, n1, 0);
    QvBrepGraphNode::Detour detour;
    EXPECT_FALSE(p->findBoundaryDetour(q, detour));  // P's only edge is q, N1's too
    QvBrepGraphEdge* e = edges.newConnectedEdge(p, n2, 0);
    QvBrepGraphEdge* f = edges.newConnectedEdge(n1, c, 0);
    if (boundary) c->addBoundaryEdge(edges.newEdge(c, n2, 1));
    ASSERT_EQ(p->findBoundaryDetour(q, detour), boundary);
    if (!boundary) continue;
    EXPECT_EQ(detour.e, e);
    EXPECT_EQ(detour.f, f);
    EXPECT_EQ(detour.n1, n1);
    EXPECT_EQ(detour.n2, n2);
    EXPECT_EQ(detour.c, c);
    EXPECT_FALSE(n2->findBoundaryDetour(q, detour));  // q does not end at N2
  }
}

TEST(ParamGraphTest, ANodeMergedIntoAnotherHandsOverEveryEdgeOnce) {
  // gone's two edges to a and b are boundary edges too: moving the first moves both as
  // boundary edges, and the second must still arrive at keep, alive, rather than be taken
  // for an edge keep already has. Its edge to c, which keep reaches already, goes.
  QvBrepNodePool nodes;
  QvBrepEdgePool edges;
  QvBrepGraphNode* keep = nodes.newNode(QvGePoint2d(0, 0));
  QvBrepGraphNode* gone = nodes.newNode(QvGePoint2d(0, 0));
  QvBrepGraphNode* a = nodes.newNode(QvGePoint2d(1, 0));
  QvBrepGraphNode* b = nodes.newNode(QvGePoint2d(0, 1));
  QvBrepGraphNode* c = nodes.newNode(QvGePoint2d(-1, 0));
  QvBrepGraphEdge* ga = edges.newConnectedEdge(gone, a, 1);
  QvBrepGraphEdge* gb = edges.newConnectedEdge(gone, b, 1);
  gone->addBoundaryEdge(ga);
  gone->addBoundaryEdge(gb);
  edges.newConnectedEdge(keep, c, 0);
  QvBrepGraphEdge* gc = edges.newConnectedEdge(gone, c, 0);
  qvBrepMergeNodeInto(keep, gone, nodes);
  EXPECT_TRUE(gone->isReleased());
  EXPECT_EQ(keep->edgeCount(), 3);
  for (QvBrepGraphNode* n : {a, b, c}) {
    const QvBrepGraphEdge* e = keep->findEdgeTo(n);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->isDead());
    EXPECT_EQ(n->findEdgeTo(keep), e);
    EXPECT_FALSE(n->hasEdgeTo(gone));
  }
  EXPECT_TRUE(gc->isDead());
  EXPECT_FALSE(ga->isDead() || gb->isDead());
  EXPECT_EQ(keep->boundaryEdgeCount(), 2);  // both stay boundary edges, of keep now
  for (std::int32_t k = 0; k + 1 < keep->edgeCount(); ++k)
    EXPECT_LE(keep->edgeAt(k)->angleFrom(keep), keep->edgeAt(k + 1)->angleFrom(keep));
}

TEST(ParamGraphTest, PoolsGrowByDoublingBlocksAndResetWhatTheyHandOutAgain) {
  QvBrepNodePool nodes;
  std::vector<std::size_t> blocksAt;
  QvBrepGraphNode* first = nullptr;
  for (int i = 1; i <= 61; ++i) {
    QvBrepGraphNode* node = nodes.newNode(QvGePoint2d(i, i), i);
    if (i == 1) first = node;
    if (i == 30 || i == 31 || i == 60 || i == 61) blocksAt.push_back(nodes.blockCount());
  }
  EXPECT_EQ(blocksAt, (std::vector<std::size_t>{1, 2, 2, 3}));
  EXPECT_EQ(nodes.blockSize(), 120u);  // the third block held 60
  first->mark();
  nodes.rewind();
  QvBrepGraphNode* again = nodes.newNode(QvGePoint2d(7, 7));
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->pointIndex, -1);
  EXPECT_FALSE(again->isMarked());
  EXPECT_EQ(again->edgeCount(), 0);

  QvBrepNodePool fresh;
  QvBrepFaceLoop loop;
  const std::vector<QvGePoint2d> points(50, QvGePoint2d(1, 2));
  loop.appendPoints(points.data(), 50, fresh);
  EXPECT_EQ(fresh.blockSize(), 50u);
  loop.appendPoints(points.data(), 10, fresh);
  EXPECT_GE(fresh.blockSize(), 50u);
  EXPECT_EQ(loop.nodes.size(), 60u);
  EXPECT_EQ(loop.nodes[59]->pointIndex, -1);
}

// Nodes a (0, 0), b (2, 0) joined as a boundary edge, and t (1, 0) between them, with an edge
// from t to a, to b, to both or to neither beforehand.
TEST(ParamGraphTest, SplittingAnEdgeLeavesEveryListConsistent) {
  for (const int existing : {0, 1, 2, 3}) {
    QvBrepNodePool nodes;
    QvBrepEdgePool edges;
    QvBrepGraphNode* a = nodes.newNode(QvGePoint2d(0, 0));
    QvBrepGraphNode* b = nodes.newNode(QvGePoint2d(2, 0));
    QvBrepGraphNode* t = nodes.newNode(QvGePoint2d(1, 0));
    QvBrepGraphEdge* ab = edges.newConnectedEdge(a, b, 1);
    a->addBoundaryEdge(ab);
    b->addBoundaryEdge(ab);
    if (existing & 1) edges.newConnectedEdge(t, a, 0);
    if (existing & 2) edges.newConnectedEdge(t, b, 0);
    ab->splitAt(t, edges);
    const std::string where = "edges beforehand " + std::to_string(existing);
    EXPECT_FALSE(a->hasEdgeTo(b)) << where;
    EXPECT_FALSE(b->hasEdgeTo(a)) << where;
    ASSERT_TRUE(a->hasEdgeTo(t)) << where;
    ASSERT_TRUE(b->hasEdgeTo(t)) << where;
    EXPECT_EQ(a->edgeCount(), 1) << where;
    EXPECT_EQ(b->edgeCount(), 1) << where;
    EXPECT_EQ(t->edgeCount(), 2) << where;
    EXPECT_EQ(a->findEdgeTo(t), t->findEdgeTo(a)) << where;
    EXPECT_EQ(b->findEdgeTo(t), t->findEdgeTo(b)) << where;
    EXPECT_EQ(a->findEdgeTo(t)->kind(), 1) << where;
    EXPECT_EQ(b->findEdgeTo(t)->kind(), 1) << where;
    EXPECT_FALSE(a->findEdgeTo(t)->isDead()) << where;
    // The boundary runs a, t, b now.
    EXPECT_TRUE(a->hasBoundaryEdgeTo(t) && t->hasBoundaryEdgeTo(a) && t->hasBoundaryEdgeTo(b) && b->hasBoundaryEdgeTo(t))
        << where;
    EXPECT_FALSE(a->hasBoundaryEdgeTo(b)) << where;
  }
}

struct Refined {
  QvBrepNodePool nodes;
  QvBrepEdgePool edges;
  std::vector<QvBrepFaceLoop> loops;
  std::vector<QvGePoint3d> points;
};

// One loop through the points, its consecutive nodes joined as boundary edges of kind 1 when
// graph is set.
void makeLoop(Refined& r, const std::vector<QvGePoint2d>& points, bool graph) {
  r.loops.emplace_back();
  QvBrepFaceLoop& loop = r.loops.back();
  loop.appendPoints(points.data(), points.size(), r.nodes);
  if (!graph) return;
  for (std::size_t i = 0; i < loop.nodes.size(); ++i) {
    QvBrepGraphNode* p = loop.nodes[i];
    QvBrepGraphNode* q = loop.nodes[(i + 1) % loop.nodes.size()];
    QvBrepGraphEdge* e = r.edges.newConnectedEdge(p, q, 1);
    p->addBoundaryEdge(e);
    q->addBoundaryEdge(e);
  }
}

const QvGePlane kPlane(QvGePoint3d(0, 0, 0), QvGeVector3d(1, 0, 0), QvGeVector3d(0, 1, 0));

TEST(ParamGraphTest, LongSegmentsAreSplitEvenlyToTheGridStep) {
  // The bottom side is 1 long: 1 / (0.25 - 1e-10) + 1 lies just above 5, so it is sampled into
  // 6 points and gains 4 nodes; the top's pieces of 0.2 stay as they are.
  const std::vector<QvGePoint2d> outline = {{0, 0}, {1, 0}, {1, 0.2}, {0.8, 0.2}, {0.6, 0.2}, {0.4, 0.2}, {0.2, 0.2}, {0, 0.2}};
  for (const bool graph : {false, true}) {
    Refined r;
    makeLoop(r, outline, graph);
    qvBrepRefineLoops(r.loops, kPlane, nullptr, {0.25, 0.25}, graph, r.nodes, r.edges, r.points);
    const std::vector<QvBrepGraphNode*>& n = r.loops[0].nodes;
    ASSERT_EQ(n.size(), outline.size() + 4) << graph;
    for (int k = 0; k <= 5; ++k) EXPECT_NEAR(n[std::size_t(k)]->uv.x, k == 5 ? 1.0 : 0.2 * k, 1e-12) << graph << " " << k;
    for (std::size_t i = 0; i < n.size(); ++i) {
      EXPECT_EQ(n[i]->pointIndex, -1) << graph;  // evaluated when first asked for
      if (graph) EXPECT_TRUE(n[i]->hasEdgeTo(n[(i + 1) % n.size()])) << i;
    }
    EXPECT_TRUE(r.points.empty());
  }
}

TEST(ParamGraphTest, APoleSidesNewNodesAllStandForThePole) {
  // The side u = 0 is a pole: its new nodes take its first node's point; the side u = 0.2
  // is no pole and leaves its new nodes unevaluated.
  Refined r;
  makeLoop(r, {{0, 0}, {0, 1}, {0.2, 1}, {0.2, 0}}, true);
  r.loops[0].nodes[0]->pointIndex = 7;
  const std::function<bool(const QvGePoint2d&)> pole = [](const QvGePoint2d& p) { return std::abs(p.x) <= 1e-12; };
  qvBrepRefineLoops(r.loops, kPlane, pole, {0.25, 0.25}, true, r.nodes, r.edges, r.points);
  const std::vector<QvBrepGraphNode*>& n = r.loops[0].nodes;
  ASSERT_EQ(n.size(), 12u);
  for (std::size_t k = 1; k <= 4; ++k) EXPECT_EQ(n[k]->pointIndex, 7) << k;
  for (std::size_t k = 7; k <= 10; ++k) EXPECT_EQ(n[k]->pointIndex, -1) << k;
}

TEST(ParamGraphTest, TwinSidesAcrossASeamAreSplitTogetherSharingTheirPoints) {
  // The sides u = 1 and u = 0 of the rectangle are the two sides of a seam: the first one met
  // splits both, and the walk along the second follows the nodes already put in.
  Refined r;
  makeLoop(r, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true);
  qvBrepRefineLoops(r.loops, kPlane, nullptr, {0, 0.25}, true, r.nodes, r.edges, r.points);
  const std::vector<QvBrepGraphNode*>& n = r.loops[0].nodes;
  ASSERT_EQ(n.size(), 12u);
  EXPECT_EQ(r.points.size(), 4u);  // one per new node of the first side, shared with its twin
  for (std::size_t k = 1; k <= 4; ++k) {
    QvBrepGraphNode* right = n[1 + k];   // (1, 0.2 k)
    QvBrepGraphNode* left = n[12 - k];   // (0, 0.2 k), the loop running down that side
    EXPECT_NEAR(right->uv.y, 0.2 * double(k), 1e-12);
    EXPECT_NEAR(left->uv.y, 0.2 * double(k), 1e-12);
    EXPECT_EQ(left->uv.x, 0.0);
    EXPECT_NE(right->pointIndex, -1);
    EXPECT_EQ(left->pointIndex, right->pointIndex) << k;
    ASSERT_NE(left->findEdgeTo(right), nullptr) << k;
    EXPECT_EQ(left->findEdgeTo(right)->kind(), 0);
  }
  for (std::size_t i = 0; i < n.size(); ++i) EXPECT_TRUE(n[i]->hasEdgeTo(n[(i + 1) % n.size()])) << i;
}

}  // namespace

namespace {

TEST(ParamGraphTest, AnEdgeIsClassifiedByTheNormalsOfItsTriangles) {
  const QvGeVector3d up(0, 0, 1), down(0, 0, -1), tilted(0, 1, 1), tiny(0, 0, 1e-9);
  const std::vector<QvGeVector3d> normals = {up, down, tilted, tiny, QvGeVector3d(0, 0, 5), QvGeVector3d(1e-9, 0, 1)};
  struct Case {
    std::int32_t first, second, kind;
  };
  const std::vector<Case> cases = {
      {0, 1, QvBrepGraphEdge::kSmooth},    // opposite normals still lie on one plane
      {0, 4, QvBrepGraphEdge::kSmooth},    // lengths do not matter
      {0, 5, QvBrepGraphEdge::kSmooth},    // 1e-9 apart in direction
      {0, 2, QvBrepGraphEdge::kCrease},
      {0, 3, QvBrepGraphEdge::kCrease},    // a normal of no length
      {0, -1, QvBrepGraphEdge::kBoundary}, {-1, 2, QvBrepGraphEdge::kBoundary},
  };
  for (const Case& c : cases) {
    QvBrepGraphEdge edge;
    edge.setTriangles(c.first, c.second);
    edge.classify(normals);
    EXPECT_EQ(edge.kind(), c.kind) << c.first << " " << c.second;
  }
  QvBrepGraphEdge outside;
  outside.setTriangles(0, 6);
  EXPECT_THROW(outside.classify(normals), QvError);
}

}  // namespace
