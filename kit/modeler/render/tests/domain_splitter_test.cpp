// Loops of graph nodes cut at the seams of closed surfaces and joined again along the domain's
// sides: the sides' crossings sort, pair and normalise; cylinder, sphere and torus faces come
// out as polygons inside the domain covering the face's area, and their triangles cover it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/render/domain_splitter.h"
#include "kit/modeler/render/edge_table.h"
#include "kit/modeler/render/face_loops.h"
#include "kit/modeler/render/face_table.h"
#include "kit/modeler/render/polygon_triangulation.h"
#include "kit/modeler/render/tests/body_tables.h"
#include "kit/modeler/render/tests/face_on_kind.h"
#include "kit/rx/error.h"

namespace {


std::vector<std::int32_t> sideDirections(const QvBrepDomainSide& side) {
  std::vector<std::int32_t> out;
  for (const QvBrepSideCrossing& c : side.crossings()) out.push_back(c.direction);
  return out;
}

TEST(DomainSplitterTest, SideCrossingsSortPairAndNormalise) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, std::int32_t>> crossings;  // parameter, direction
    std::vector<std::int32_t> normalized;
  };
  const std::vector<Case> cases = {
      {"minus then plus at one parameter", {{1, -1}, {1, 1}}, {1, -1}},
      {"the middle two at one parameter", {{0, 1}, {1, 1}, {1, -1}, {2, -1}}, {1, -1, 1, -1}},
      {"within 1e-10 counts as one parameter", {{1, -1}, {1 + 5e-11, 1}}, {1, -1}},
      {"a lone minus stays", {{3, -1}}, {-1}},
      {"distinct parameters are never altered", {{2, 1}, {0, -1}}, {-1, 1}},
  };
  for (const Case& c : cases) {
    QvBrepDomainSide side(2000);
    for (const auto& [parameter, direction] : c.crossings) side.addCrossing(parameter, direction, 0, 0, nullptr);
    side.normalize();
    EXPECT_EQ(sideDirections(side), c.normalized) << c.name;
  }

  QvBrepDomainSide side(3000);
  EXPECT_FALSE(side.startsWithPlus());
  EXPECT_FALSE(side.endsWithMinus());
  EXPECT_EQ(side.firstCrossing(), nullptr);
  EXPECT_THROW(side.lastCrossing(), QvError);
  EXPECT_EQ(side.addCrossing(0.5, -1, 0, 3, nullptr), 3000);
  EXPECT_EQ(side.addCrossing(0.7, 1, 0, 4, nullptr), 3001);
  EXPECT_EQ(side.addCrossing(0.9, -1, -1, -1, nullptr), 3002);
  // The first crossing goes -1: no partner, but it is visited all the same.
  EXPECT_EQ(side.partnerOf(3000), nullptr);
  EXPECT_TRUE(side.crossings()[0].visited);
  ASSERT_NE(side.partnerOf(3001), nullptr);
  EXPECT_EQ(side.partnerOf(3001)->id, 3002);
  EXPECT_EQ(side.partnerOf(3002)->id, 3001);
  EXPECT_EQ(side.firstOpenCrossing(), nullptr);  // the marker 3002 belongs to no loop
  EXPECT_FALSE(side.removeCrossing(3999));
  EXPECT_EQ(side.crossings().size(), 3u);
  EXPECT_TRUE(side.removeCrossing(3001));
  EXPECT_EQ(side.crossings().size(), 2u);
  side.reverseFrom(1);
  EXPECT_EQ(sideDirections(side), (std::vector<std::int32_t>{-1, 1}));

  // Ids tell their side only while a side has given out fewer than a thousand.
  QvBrepDomainSide full(1000);
  for (int i = 0; i < QvBrepDomainSide::kMostCrossings; ++i) full.addCrossing(i, 1, 0, i, nullptr);
  EXPECT_EQ(full.addCrossing(0, 1, 0, 0, nullptr), -1);
  EXPECT_EQ(full.crossings().size(), std::size_t(QvBrepDomainSide::kMostCrossings));
}

// The signed area of a loop of nodes (its first node not repeated, or repeated at its end).
double nodeLoopArea(const QvBrepFaceLoop& loop) {
  std::vector<QvGePoint2d> points;
  for (const QvBrepGraphNode* n : loop.nodes) points.push_back(n->uv);
  if (points.size() > 1 && loop.nodes.front() == loop.nodes.back()) points.pop_back();
  return qvBrepLoopArea(points);
}

struct SplitFace {
  bool split = false, consistent = false, assembled = false;
  std::size_t polygons = 0;  // of kind 2, made by the assembly
  std::size_t rectangles = 0;  // of kind 10, the domain's own
  double area = 0;           // of every loop left, by its magnitude
  double triangleArea = 0;   // of the triangles of the loops left
  bool inDomain = true;
  QvBrepParamBox box;  // of the nodes of every loop left
  std::set<std::int32_t> cornerPoints;  // the 3D points of the rectangle's corners
};

// The loops of the face from the body's edge table, prepared, cut and assembled with the
// graph, then triangulated loop by loop.
SplitFace splitFaceOfTable(const QvBrFace& face, const QvBrepSurfaceWrapper& wrapper, const QvBrepEdgeTable& table) {
  SplitFace out;
  std::vector<QvGePoint3d> points;
  QvBrepNodePool nodes;
  QvBrepEdgePool edges;
  QvBrepFaceLoops loops(wrapper, points, nodes, &edges);
  EXPECT_TRUE(loops.collect(face, table));
  loops.prepareLoops();
  loops.closeAll();
  loops.insertBoundaryEdges();
  loops.mergeCoincidentNodes();
  for (QvBrepFaceLoop& loop : loops.loops())
    if (loop.nodes.size() > 1 && loop.nodes.front() == loop.nodes.back()) loop.nodes.pop_back();
  QvBrepDomainSplitter splitter(wrapper, points, &edges, nodes);
  out.split = splitter.splitLoopsAtSeams(loops.loops());
  splitter.normalizeSides();
  out.consistent = splitter.addCorners(loops.loops());
  splitter.normalizeSides();
  out.assembled = splitter.assemblePolygons(loops.loops(), true);
  const QvBrepParamDomain domain = QvBrepParamDomain::of(wrapper);
  for (QvBrepFaceLoop& loop : loops.loops()) {
    out.polygons += loop.kind == QvBrepFaceLoop::kClockwise;
    if (loop.kind == (QvBrepFaceLoop::kClockwise | QvBrepFaceLoop::kAddedByMesher)) {
      ++out.rectangles;
      for (const QvBrepGraphNode* n : loop.nodes) out.cornerPoints.insert(n->pointIndex);
    }
    out.area += std::abs(nodeLoopArea(loop));
    for (const QvBrepGraphNode* n : loop.nodes) {
      out.box.add(n->uv);
      if (domain.closedU && (n->uv.x < domain.uMin - 1e-9 || n->uv.x > domain.uMax + 1e-9)) out.inDomain = false;
      if (domain.closedV && (n->uv.y < domain.vMin - 1e-9 || n->uv.y > domain.vMax + 1e-9)) out.inDomain = false;
    }
    std::vector<QvBrepGraphNode*> ring = loop.nodes;
    if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
    std::vector<QvBrepFaceLoop> triangles;
    qvBrepTriangulateNodes({ring}, triangles, edges);
    for (const QvBrepFaceLoop& t : triangles) out.triangleArea += std::abs(nodeLoopArea(t));
  }
  return out;
}

struct SplitBodyCase {
  const char* name;
  std::function<bool(ACIS::File&)> build;
  QvGeEntityKind kind;
  double area;  // of the face in its parameter domain; -1 for a band round v over the loops' u
  std::size_t polygons, rectangles, cornerPoints;
};

TEST(DomainSplitterTest, ClosedFacesBecomePolygonsInsideTheirDomain) {
  // The cylinder's face: u along its axis (in radii: 2 over its height), v round it; both circles cross the
  // v seam, so the face is one polygon of the two loop pieces and the seam's two sides. A whole
  // sphere or torus has no loop: the domain rectangle bounds it, its corners on a pole (the
  // sphere's u sides) or all on one point (the torus).
  const std::vector<SplitBodyCase> cases = {
      {"cylinder", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 5); }, kCylinder, 2 * 2 * std::numbers::pi, 1, 0, 0},
      {"sphere", [](ACIS::File& m) { return m.buildSphere(5); }, kSphere, std::numbers::pi * 2 * std::numbers::pi, 0, 1, 2},
      {"ring torus", [](ACIS::File& m) { return m.buildTorus(5, 2); }, kTorus, 4 * std::numbers::pi * std::numbers::pi, 0, 1, 1},
      // The apex is a pole: the loop of its one vertex runs along the pole's side, and the face
      // is the band from it to the base circle, all the way round.
      {"cone to its apex", [](ACIS::File& m) { return m.buildFrustum(10, 5, 5, 0); }, kCone, -1, 1, 0, 0},
  };
  for (const SplitBodyCase& c : cases) {
    ACIS::File model;
    ASSERT_TRUE(c.build(model)) << c.name;
    BodyTables body(model);
    ASSERT_TRUE(body.built) << c.name;
    QvBrepFaceTable& faces = body.faces;
    bool found = false;
    for (std::size_t i = 0; i < faces.size() && !found; ++i) {
      const QvBrepFaceEntry& entry = faces.entryAt(i);
      if (entry.surface == nullptr || entry.surface->kind() != c.kind) continue;
      found = true;
      const SplitFace s = splitFaceOfTable(entry.face, *entry.surface, body.table);
      EXPECT_TRUE(s.split && s.consistent && s.assembled) << c.name;
      EXPECT_EQ(s.polygons, c.polygons) << c.name;
      EXPECT_EQ(s.rectangles, c.rectangles) << c.name;
      EXPECT_EQ(s.cornerPoints.size(), c.cornerPoints) << c.name;
      EXPECT_TRUE(s.inDomain) << c.name;
      const double area = c.area > 0 ? c.area : (s.box.high.x - s.box.low.x) * 2 * std::numbers::pi;
      EXPECT_GT(area, 0) << c.name;
      EXPECT_NEAR(s.area, area, 1e-9 * area) << c.name;
      EXPECT_NEAR(s.triangleArea, area, 1e-9 * area) << c.name;
    }
    EXPECT_TRUE(found) << c.name;
  }
}

// A loop of nodes made by hand.
QvBrepFaceLoop handLoop(const std::vector<QvGePoint2d>& points, QvBrepNodePool& nodes) {
  QvBrepFaceLoop loop;
  loop.appendPoints(points.data(), points.size(), nodes);
  return loop;
}

TEST(DomainSplitterTest, CutsPutNodesOnTheSeamsSidesUnlessAnEndLiesThere) {
  ACIS::File model;
  ASSERT_TRUE(model.buildFrustum(10, 5, 5, 5));
  const FaceOnKind face = faceOnKind(model, kCylinder);
  ASSERT_NE(face.wrapper, nullptr);
  const double top = face.wrapper->rangeV().upperBound(), bottom = face.wrapper->rangeV().lowerBound();
  std::vector<QvGePoint3d> points;
  QvBrepNodePool nodes;
  QvBrepEdgePool edges;
  std::vector<QvBrepFaceLoop> loops;
  // Two runs up and down the cylinder at u 2 and 4, joined across at v 0.5 and 1 above the
  // bottom: the face is the strip between them but for the band between those two. The run at
  // u 2 steps across the seam from a node on the v max side itself, the one at u 4 from no side.
  const double b = bottom, t = top;
  loops.push_back(handLoop({{2, b + 1}, {2, b + 3}, {2, b + 5}, {2, t}, {2, b + 0.5}, {4, b + 0.5}, {4, t - 0.5},
                          {4, b + 5}, {4, b + 3}, {4, b + 1}},
                         nodes));
  QvBrepDomainSplitter splitter(*face.wrapper, points, &edges, nodes);
  ASSERT_TRUE(splitter.splitLoopsAtSeams(loops));
  EXPECT_TRUE(loops[0].cut);
  // One node made for the cut beside the node on the side, two for the other cut.
  EXPECT_EQ(loops[0].nodes.size(), 10u + 1 + 2);
  ASSERT_EQ(splitter.crossingTable().size(), 1u);
  EXPECT_EQ(splitter.crossingTable()[0].size(), loops[0].nodes.size());
  for (const int side : {QvBrepDomainSplitter::kVMax, QvBrepDomainSplitter::kVMin}) {
    ASSERT_EQ(splitter.side(side).crossings().size(), 2u) << side;
    for (const QvBrepSideCrossing& c : splitter.side(side).crossings()) {
      EXPECT_EQ(c.node->uv.y, side == QvBrepDomainSplitter::kVMax ? t : b) << side;
      EXPECT_EQ(c.node->uv.x, c.parameter) << side;
    }
  }
  // The cut from the node on the side gets a seam edge between its two nodes.
  EXPECT_EQ(loops[0].nodes[3]->boundaryEdgeCount(), 1);
  EXPECT_EQ(loops[0].nodes[3]->boundaryEdgeAt(0)->otherEnd(loops[0].nodes[3]), loops[0].nodes[4]);
  splitter.normalizeSides();
  EXPECT_TRUE(splitter.addCorners(loops));
  splitter.normalizeSides();
  ASSERT_TRUE(splitter.assemblePolygons(loops, false));
  ASSERT_EQ(loops.size(), 2u);
  double area = 0;
  for (const QvBrepFaceLoop& loop : loops) {
    EXPECT_FALSE(loop.cut);
    area += std::abs(nodeLoopArea(loop));
  }
  EXPECT_NEAR(area, 2 * (t - b) - 1, 1e-9);

  // A loop that goes round the cylinder once, with nothing coming back: its crossing on the
  // far side has no partner, so the assembly fails and keeps the loop.
  std::vector<QvBrepFaceLoop> once;
  once.push_back(handLoop({{2, b + 0.5}, {2, b + 3}, {3, b + 5.5}}, nodes));
  QvBrepDomainSplitter lone(*face.wrapper, points, nullptr, nodes);
  ASSERT_TRUE(lone.splitLoopsAtSeams(once));
  lone.normalizeSides();
  lone.addCorners(once);
  lone.normalizeSides();
  EXPECT_FALSE(lone.assemblePolygons(once, false));
  ASSERT_EQ(once.size(), 1u);
  EXPECT_TRUE(once[0].cut);

  // A square round the corner of a torus's domain crosses both seams twice. Going clockwise
  // (the face on its right, as the crossings' directions take it) its four pieces, each closed
  // along the two sides at its corner of the domain, cover the square; going counter-clockwise
  // they are joined with the sides into the rest of the torus.
  ACIS::File ring;
  ASSERT_TRUE(ring.buildTorus(5, 2));
  const FaceOnKind torus = faceOnKind(ring, kTorus);
  ASSERT_NE(torus.wrapper, nullptr);
  const QvBrepParamDomain domain = QvBrepParamDomain::of(*torus.wrapper);
  const double u0 = domain.uMin, u1 = domain.uMax, v0 = domain.vMin, v1 = domain.vMax;
  for (const bool inside : {true, false}) {
    std::vector<QvGePoint2d> square = {{u1 - 0.3, v1 - 0.3}, {u0 + 0.3, v1 - 0.3}, {u0 + 0.3, v0 + 0.3}, {u1 - 0.3, v0 + 0.3}};
    if (inside) std::reverse(square.begin(), square.end());
    std::vector<QvBrepFaceLoop> corner;
    corner.push_back(handLoop(square, nodes));
    QvBrepDomainSplitter splitter(*torus.wrapper, points, &edges, nodes);
    ASSERT_TRUE(splitter.splitLoopsAtSeams(corner)) << inside;
    EXPECT_EQ(corner[0].nodes.size(), 4u + 8) << inside;  // two nodes at each of the four cuts
    splitter.normalizeSides();
    EXPECT_TRUE(splitter.addCorners(corner)) << inside;
    splitter.normalizeSides();
    ASSERT_TRUE(splitter.assemblePolygons(corner, true)) << inside;
    double covered = 0;
    for (const QvBrepFaceLoop& loop : corner) {
      EXPECT_FALSE(loop.cut) << inside;
      covered += std::abs(nodeLoopArea(loop));
    }
    const double whole = (u1 - u0) * (v1 - v0);
    EXPECT_NEAR(covered, inside ? 0.36 : whole - 0.36, 1e-9 * whole) << inside;
  }

  // A planar face with two holes crosses no seam: nothing is cut or added.
  ACIS::File box;
  ASSERT_TRUE(box.buildBox(10, 10, 10));
  const FaceOnKind plane = faceOnKind(box, kPlane);
  std::vector<QvBrepFaceLoop> holes;
  holes.push_back(handLoop({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, nodes));
  holes.push_back(handLoop({{1, 1}, {1, 3}, {3, 3}, {3, 1}}, nodes));
  holes.push_back(handLoop({{6, 5}, {6, 8}, {9, 8}, {9, 5}}, nodes));
  QvBrepDomainSplitter flat(*plane.wrapper, points, &edges, nodes);
  ASSERT_TRUE(flat.splitLoopsAtSeams(holes));
  flat.normalizeSides();
  EXPECT_TRUE(flat.addCorners(holes));
  EXPECT_TRUE(flat.assemblePolygons(holes, true));
  ASSERT_EQ(holes.size(), 3u);
  for (int s = 0; s < 4; ++s) EXPECT_TRUE(flat.side(s).isEmpty());
  EXPECT_EQ(holes[1].nodes.size(), 4u);
}

}  // namespace

namespace {

// Loops a damaged body could give (nodes anywhere in the domain, steps jumping the seams
// every way, nodes on the sides and corners) never make the splitter run on for ever or crash:
// every face either assembles into uncut polygons or fails, on a torus, a sphere with its
// poles and a cylinder alike.
TEST(DomainSplitterTest, ArbitraryLoopsOnClosedSurfacesAssembleOrFailButAlwaysEnd) {
  ACIS::File ring, ball, drum;
  ASSERT_TRUE(ring.buildTorus(5, 2));
  ASSERT_TRUE(ball.buildSphere(5));
  ASSERT_TRUE(drum.buildFrustum(10, 5, 5, 5));
  for (const auto& [model, kind] : {std::pair(&ring, kTorus), std::pair(&ball, kSphere), std::pair(&drum, kCylinder)}) {
    const FaceOnKind surface = faceOnKind(*model, kind);
    ASSERT_NE(surface.wrapper, nullptr);
    const QvBrepParamDomain domain = QvBrepParamDomain::of(*surface.wrapper);
    std::uint32_t state = 12345;  // a fixed sequence
    const auto next = [&]() {
      state = state * 1664525u + 1013904223u;
      return double(state >> 8) / double(1u << 24);
    };
    const auto coordinate = [&](double low, double high) {
      const double r = next();
      if (r < 0.1) return low;  // on a side now and then
      if (r < 0.2) return high;
      return low + (high - low) * next();
    };
    int assembled = 0, failed = 0;
    for (int face = 0; face < 300; ++face) {
      std::vector<QvGePoint3d> points;
      QvBrepNodePool nodes;
      QvBrepEdgePool edges;
      std::vector<QvBrepFaceLoop> loops;
      const int loopCount = 1 + int(next() * 3);
      for (int k = 0; k < loopCount; ++k) {
        std::vector<QvGePoint2d> outline;
        const int count = 2 + int(next() * 10);
        for (int i = 0; i < count; ++i)
          outline.emplace_back(coordinate(domain.uMin, domain.uMax), coordinate(domain.vMin, domain.vMax));
        loops.push_back(handLoop(outline, nodes));
        loops.back().kind = next() < 0.5 ? QvBrepFaceLoop::kCounterClockwise : QvBrepFaceLoop::kClockwise;
        const std::vector<QvBrepGraphNode*>& n = loops.back().nodes;
        for (std::size_t i = 0; i < n.size(); ++i)
          if (!n[i]->hasEdgeTo(n[(i + 1) % n.size()])) edges.newConnectedEdge(n[i], n[(i + 1) % n.size()], 1);
      }
      QvBrepDomainSplitter splitter(*surface.wrapper, points, &edges, nodes);
      splitter.splitLoopsAtSeams(loops);
      if (next() < 0.3) splitter.reverseCrossings();
      splitter.normalizeSides();
      splitter.addCorners(loops);
      splitter.normalizeSides();
      if (splitter.assemblePolygons(loops, next() < 0.7)) {
        ++assembled;
        for (const QvBrepFaceLoop& loop : loops) EXPECT_FALSE(loop.cut) << face;
      } else {
        ++failed;
      }
    }
    EXPECT_GT(assembled, 0) << kind;
    EXPECT_GT(failed, 0) << kind;
  }

  // A loop jumping the cylinder's seam more often than a side can number its crossings is
  // refused rather than have its ids taken for another side's.
  const FaceOnKind cylinder = faceOnKind(drum, kCylinder);
  const QvBrepParamDomain domain = QvBrepParamDomain::of(*cylinder.wrapper);
  std::vector<QvGePoint2d> zigzag;
  for (int i = 0; i < 1200; ++i) zigzag.emplace_back(1e-3 * i, i % 2 == 0 ? domain.vMin + 0.1 : domain.vMax - 0.1);
  std::vector<QvGePoint3d> points;
  QvBrepNodePool nodes;
  std::vector<QvBrepFaceLoop> loops;
  loops.push_back(handLoop(zigzag, nodes));
  QvBrepDomainSplitter splitter(*cylinder.wrapper, points, nullptr, nodes);
  EXPECT_FALSE(splitter.splitLoopsAtSeams(loops));
  EXPECT_EQ(splitter.side(QvBrepDomainSplitter::kVMax).crossings().size(), std::size_t(QvBrepDomainSide::kMostCrossings));
  EXPECT_FALSE(splitter.addCorners(loops));
  EXPECT_FALSE(splitter.assemblePolygons(loops, false));
  EXPECT_EQ(loops.size(), 1u);
}

}  // namespace
