#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/topology_records.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

// An edge on the circle of radius 2 about the origin in the xy plane, between the circle's
// points at parameters ts and te (one shared vertex when they are equal).
struct RecordsArcEdge {
  RecordsArcEdge(double ts, double te) {
    resetSolidTolerances();
    circle.ellipse = c_Ellipse(kOrigin, kXAxis, kZAxis, 2, 2);
    circle.ellipse.getPointAt(ts, points[0].position);
    circle.ellipse.getPointAt(te, points[1].position);
    vertices[0].point = &points[0];
    vertices[1].point = &points[1];
    edge.startVertex = &vertices[0];
    edge.endVertex = ts == te ? &vertices[0] : &vertices[1];
    edge.curve = &circle;
    edge.sense = 0;
  }
  aPoint at(double t) const {
    aPoint p;
    circle.ellipse.getPointAt(t, p);
    return p;
  }

  acis_Ellipse circle;
  acis_Point points[2];
  acis_Vertex vertices[2];
  acis_Edge edge;
};

// Where points lie on an arc, a closed edge and an edge without a curve.
TEST(TopologyQueries, EdgeClassifiesPoints) {
  const double quarter = kSolidHalfPi;
  RecordsArcEdge arc(0, quarter);
  struct Case {
    double t;
    int sense;
    int expected;
  } cases[] = {
      {0, 0, ecOnStartV}, {quarter, 0, ecOnEndV}, {quarter / 2, 0, ecIn},  {kSolidPi, 0, ecOut},
      {quarter / 2, 1, ecOut}, {kSolidPi, 1, ecIn},  {quarter, 1, ecOnEndV},
  };
  for (const auto& c : cases) {
    arc.edge.sense = c.sense;
    EXPECT_STREQ(edgeClassName(arc.edge.classifyPoint(arc.at(c.t))), edgeClassName(c.expected))
        << c.t << " sense " << c.sense;
  }
  EXPECT_EQ(arc.edge.classifyPoint(aPoint(1, 1, 0)), ecOut);

  RecordsArcEdge closed(1, 1);
  EXPECT_EQ(closed.edge.classifyPoint(closed.at(1)), ecOnStartAndEndV);
  EXPECT_EQ(closed.edge.classifyPoint(closed.at(-2)), ecIn);

  arc.edge.curve = nullptr;
  EXPECT_EQ(arc.edge.classifyPoint(arc.at(quarter / 2)), ecOut);
  EXPECT_EQ(arc.edge.classifyPoint(arc.at(0)), ecOnStartV);
  aPoint inner(3, 3, 3);
  EXPECT_FALSE(arc.edge.innerPoint(inner));
  EXPECT_EQ(inner.distance(kOrigin), 0);
  EXPECT_STREQ(edgeClassName(ecUnknown), "ecUnknown");
  EXPECT_STREQ(edgeClassName(6), "?");
}

// A straight edge classifies points between its vertices as inside, also when it runs
// against its line.
TEST(TopologyQueries, ReversedStraightEdgeHoldsThePointsBetweenItsVertices) {
  resetSolidTolerances();
  acis_Straight line;
  line.line = c_Line(kOrigin, kXAxis);
  acis_Point points[2];
  acis_Vertex vertices[2];
  acis_Edge edge;
  for (int i = 0; i < 2; ++i) vertices[i].point = &points[i];
  edge.startVertex = &vertices[0];
  edge.endVertex = &vertices[1];
  edge.curve = &line;
  struct Case {
    double start, end;
    int sense;
  } cases[] = {{0, 10, 0}, {10, 0, 1}};
  for (const auto& c : cases) {
    points[0].position = aPoint(c.start, 0, 0);
    points[1].position = aPoint(c.end, 0, 0);
    edge.sense = c.sense;
    EXPECT_EQ(edge.classifyPoint(aPoint(4, 0, 0)), ecIn) << c.sense;
    EXPECT_EQ(edge.classifyPoint(aPoint(12, 0, 0)), ecOut) << c.sense;
    EXPECT_EQ(edge.classifyPoint(aPoint(-2, 0, 0)), ecOut) << c.sense;
    aPoint inner;
    ASSERT_TRUE(edge.innerPoint(inner));
    EXPECT_EQ(edge.classifyPoint(inner), ecIn) << c.sense;
  }
}

// The inner point is halfway between the vertices' parameters; across the circle's seam
// (parameters -pi .. pi) it is the middle of the longer of the two pieces.
TEST(TopologyQueries, InnerPointTakesTheLongerPieceAcrossTheSeam) {
  const double pi = kSolidPi;
  struct Case {
    double ts, te, inner;
  } cases[] = {
      {-1, 1, 0},
      {3, -2, (-2 - pi) / 2},  // pieces 3 .. pi (0.14) and -pi .. -2 (1.14)
      {2, -3, (2 + pi) / 2},   // pieces 2 .. pi (1.14) and -pi .. -3 (0.14)
      {1, 1, 0},               // a closed edge: the middle of the curve's range
  };
  for (const auto& c : cases) {
    RecordsArcEdge arc(c.ts, c.te);
    aPoint inner;
    ASSERT_TRUE(arc.edge.innerPoint(inner));
    EXPECT_NEAR(inner.distance(arc.at(c.inner)), 0, 1e-9) << c.ts << ' ' << c.te;
  }
}

// A coedge runs along the curve when its sense and its edge's sense agree; its tangent
// follows.
TEST(TopologyQueries, CoEdgeSenseAndTangent) {
  RecordsArcEdge arc(0, kSolidHalfPi);
  acis_CoEdge coEdge;
  EXPECT_FALSE(coEdge.sameSenseAsCurve());
  EXPECT_EQ(coEdge.tangentAt(arc.at(0)).length(), 0);
  EXPECT_EQ(coEdge.classifyPoint(arc.at(0)), ecOut);
  coEdge.edge = &arc.edge;
  struct Case {
    int edgeSense, coEdgeSense;
    bool same;
  } cases[] = {{0, 0, true}, {0, 1, false}, {1, 1, true}, {1, 0, false}, {0, -1, false}, {1, -1, true}};
  for (const auto& c : cases) {
    arc.edge.sense = c.edgeSense;
    coEdge.sense = c.coEdgeSense;
    EXPECT_EQ(coEdge.sameSenseAsCurve(), c.same) << c.edgeSense << ' ' << c.coEdgeSense;
    // At parameter 0 of the circle the curve runs along +y.
    EXPECT_NEAR(coEdge.tangentAt(arc.at(0)).y, c.same ? 1 : -1, 1e-12);
  }
  c_Plane plane;
  ASSERT_TRUE(coEdge.getPlane(plane));
  EXPECT_NEAR(std::fabs(plane.normal().z), 1, 1e-12);
  EXPECT_EQ(coEdge.glentCurve(), &arc.circle.ellipse);
}

// The square fixture's face with its ring of four coedges (straight edges from (0, 0) round
// to (0, 10)).
struct RecordsSquare {
  RecordsSquare() : sat(satFixture("square_400.sat")) {
    face = sat.all<acis_Face>().at(0);
    coEdges = sat.all<acis_CoEdge>();
  }
  ParsedSat sat;
  acis_Face* face = nullptr;
  std::vector<acis_CoEdge*> coEdges;
};

// The coedge nearest to a point by its edge's inner point; the first of equals wins.
TEST(TopologyQueries, NearestCoEdgeOfTheSquare) {
  RecordsSquare square;
  struct Case {
    aPoint p;
    int coEdge;
  } cases[] = {{{5, -1, 0}, 0}, {{11, 5, 0}, 1}, {{4, 12, 0}, 2}, {{-3, 6, 0}, 3}, {{5, 5, 0}, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(square.face->nearestCoEdge(c.p), square.coEdges[c.coEdge]) << c.p.x << ' ' << c.p.y;
  }
  EXPECT_EQ(square.face->curveCount(), 4);
  for (acis_Edge* edge : square.sat.all<acis_Edge>()) edge->curve = nullptr;
  EXPECT_EQ(square.face->nearestCoEdge(aPoint(5, 5, 0)), nullptr);
  EXPECT_EQ(square.face->curveCount(), 0);
}

// Curves count along the ring, a curve again after another; the count is kept once made.
// Faces whose loops have no curves are unbounded.
TEST(TopologyQueries, CurveCountAndUnboundedLoops) {
  RecordsSquare square;
  auto edges = square.sat.all<acis_Edge>();
  square.coEdges[2]->next = square.coEdges[0];  // a ring of three: curves A, B, A
  edges[2]->curve = edges[0]->curve;
  EXPECT_EQ(square.face->curveCount(), 3);
  edges[2]->curve = edges[1]->curve;  // A, B, B: kept count until counted again
  EXPECT_EQ(square.face->curveCount(), 3);
  square.face->nearestCoEdge(kOrigin);
  EXPECT_EQ(square.face->curveCount(), 2);
  EXPECT_FALSE(square.face->isUnbounded());
  EXPECT_FALSE(square.face->hasUnboundedLoop());

  acis_Loop bare;
  square.face->loop->next = &bare;
  EXPECT_FALSE(square.face->isUnbounded());
  EXPECT_TRUE(square.face->hasUnboundedLoop());
  edges[0]->curve = nullptr;  // only the loop's first coedge decides
  EXPECT_TRUE(square.face->isUnbounded());
  square.face->loop = nullptr;
  EXPECT_TRUE(square.face->isUnbounded());
  EXPECT_FALSE(square.face->hasUnboundedLoop());
}

// A ring whose last coedge points back into its middle (damaged pointers) is walked once.
TEST(TopologyQueries, DamagedRingEndsAtACoEdgeMetAgain) {
  RecordsSquare square;
  square.coEdges[3]->next = square.coEdges[1];
  std::vector<acis_CoEdge*> walked;
  forEachCoEdgeOfRing(square.coEdges[0], [&](acis_CoEdge* coEdge) { walked.push_back(coEdge); });
  EXPECT_EQ(walked, square.coEdges);
  EXPECT_EQ(square.face->curveCount(), 4);
  EXPECT_NE(square.face->nearestCoEdge(kOrigin), nullptr);
}

// A face whose loop list comes back to itself (damaged pointers) answers its questions after
// walking each loop once.
TEST(TopologyQueries, LoopListComingBackToItselfIsWalkedOnce) {
  RecordsSquare square;
  acis_Loop bare;
  square.face->loop->next = &bare;
  bare.next = square.face->loop;
  EXPECT_FALSE(square.face->isUnbounded());
  EXPECT_TRUE(square.face->hasUnboundedLoop());
  EXPECT_EQ(square.face->curveCount(), 4);
  bare.next = &bare;
  square.face->loop = &bare;
  EXPECT_TRUE(square.face->isUnbounded());
}

// Chains of every length up to well past the ones held in place, whose last item points back
// to an earlier one (or ends), are walked once each in order, and a search stops at its item.
TEST(TopologyQueries, ChainsOfAnyLengthAreWalkedOnce) {
  struct Item {
    Item* next = nullptr;
  };
  struct Case {
    std::size_t length;
    int backTo;  // the item the last one points to, -1 for none
  };
  const Case cases[] = {{1, 0}, {5, 2}, {16, 0}, {16, 15}, {17, 0}, {17, 16}, {40, 3}, {40, 30}, {40, -1}};
  for (const Case& c : cases) {
    std::vector<Item> items(c.length);
    for (std::size_t i = 0; i + 1 < c.length; ++i) items[i].next = &items[i + 1];
    items.back().next = c.backTo >= 0 ? &items[std::size_t(c.backTo)] : nullptr;
    std::vector<Item*> walked;
    forEachInChain(&items[0], [&](Item* item) { walked.push_back(item); });
    ASSERT_EQ(walked.size(), c.length) << c.length << " back to " << c.backTo;
    for (std::size_t i = 0; i < c.length; ++i) EXPECT_EQ(walked[i], &items[i]);
    Item* const last = &items.back();
    EXPECT_EQ(findInChain(&items[0], [&](Item* item) { return item == last; }), last);
    EXPECT_EQ(findInChain(&items[0], [](Item*) { return false; }), nullptr);
  }
}

}  // namespace
