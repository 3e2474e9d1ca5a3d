// Lightweight polylines: constant against per-vertex widths, the closed and plinegen flags,
// the DWG forms of R14, 2000 and 2010 (identifiers only after 2007), the DXF reader's vertex
// completion and widths, lists a damaged DWG record announces but does not hold, and the
// audit of list lengths; the segments the vertices, bulges and closure make.
#include <cmath>
#include <limits>
#include <vector>

#include "kit/db/entities/arc.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/polyline.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Builds small lightweight polylines and checks how they are stored, repaired, cut into segments
// and transformed. The tests mostly start from made(), change one property and then either send
// the polyline through a DWG copy or a DXF write and read, compared by expectSame(), or ask it for
// segments and pieces. Where a state must be one a damaged file could hold, they write straight
// into the point and bulge lists behind polylineImpl() or fill a filer by hand. Refusals are
// compared as numeric result codes, returned by some calls and thrown by others, which
// qvCodeThrownBy() catches.
class PolylineTest : public EntityTest {
 protected:
  // Three vertices; the middle one starts an arc.
  QvDbPolylinePtr made() {
    // The polyline stays open with no widths given, so tests add closure and widths themselves.
    // The normal points down, which makes stored 2D points differ from world points; tests that
    // need the two to agree set the normal back to (0, 0, 1).
    QvDbPolylinePtr polyline = make<QvDbPolyline>();
    polyline->insertVertex(0, {0, 0});
    polyline->insertVertex(1, {10, 0}, 0.5);
    polyline->insertVertex(2, {10, 10});
    polyline->assignElevation(2);
    polyline->assignNormal({0, 0, -1});
    return polyline;
  }
  // Values are compared exactly, not within a tolerance, since a file form has to give back the
  // same doubles. Vertex identifiers and thickness are not compared, so a test about those must
  // check them itself.
  static void expectSame(const QvDbPolyline& a, const QvDbPolyline& b) {
    // This has to be an ASSERT: the loop below indexes both polylines by the count of the first,
    // and an index past the end of the second would throw.
    ASSERT_EQ(a.vertexCount(), b.vertexCount());
    for (unsigned i = 0; i < a.vertexCount(); ++i) {
      SCOPED_TRACE(i);
      QvGePoint2d p, q;
      a.pointOfVertex(i, p);
      b.pointOfVertex(i, q);
      EXPECT_EQ(p.x, q.x);
      EXPECT_EQ(p.y, q.y);
      EXPECT_EQ(a.bulgeOfVertex(i), b.bulgeOfVertex(i));
      double as = 0, ae = 0, bs = 0, be = 0;
      a.widthsOfVertex(i, as, ae);
      b.widthsOfVertex(i, bs, be);
      EXPECT_EQ(as, bs);
      EXPECT_EQ(ae, be);
    }
    EXPECT_EQ(a.isClosedCurve(), b.isClosedCurve());
    EXPECT_EQ(a.plinegen(), b.plinegen());
    EXPECT_EQ(a.elevation(), b.elevation());
    EXPECT_EQ(a.constantWidth(), b.constantWidth());
    EXPECT_TRUE(a.normal().equalsWithin(b.normal()));
  }
};

TEST_F(PolylineTest, ConstantAndPerVertexWidthsTravelThroughEveryForm) {
  struct Case {
    const char* what;
    double constant;
    bool perVertex;
    // The group codes in the order written. Group 43 (constant width) appears even when that width
    // is 0, and gives way to a 40/41 pair on all three vertices once one vertex has its own
    // widths. Group 42 follows only the middle vertex, the one with a bulge.
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"none", 0, false, {90, 70, 43, 38, 10, 10, 42, 10, 210}},
      {"constant", 1.5, false, {90, 70, 43, 38, 10, 10, 42, 10, 210}},
      {"per vertex", 0, true, {90, 70, 38, 10, 40, 41, 10, 40, 41, 42, 10, 40, 41, 210}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QvDbPolylinePtr source = made();
    source->assignConstantWidth(c.constant);
    // Only vertex 1 gets widths, yet the expected codes hold three 40/41 pairs, so the other two
    // vertices are written with widths as well.
    if (c.perVertex) source->assignWidthsOfVertex(1, 0.25, 0.75);
    // Both flags are switched on so that a form which loses one of them shows up in expectSame().
    source->assignClosed(true);
    source->assignPlinegen(true);
    EXPECT_EQ(ownCodes(dxfItems(*source)), c.codes);
    for (int version : {kR14, kR2000, kR2004, kR2010}) expectSame(*source, *dwgCopy(*source, version));
    expectSame(*source, *dxfRead<QvDbPolyline>(dxfItems(*source)));
  }
}

TEST_F(PolylineTest, IdentifiersTravelInDwgAfter2007Only) {
  QvDbPolylinePtr source = made();
  // The identifier 7 comes last, after bulge 0 and the two widths. The 2007 copy still has the
  // vertex but reports identifier 0, which is what a vertex without one answers.
  source->insertVertex(3, {0, 10}, 0, -1, -1, 7);
  EXPECT_EQ(dwgCopy(*source, kR2010)->vertexIdentifierOf(3), 7);
  EXPECT_EQ(dwgCopy(*source, kR2007)->vertexIdentifierOf(3), 0);
  EXPECT_EQ(dxfRead<QvDbPolyline>(dxfItems(*source, kR2010))->vertexIdentifierOf(3), 7);
}

TEST_F(PolylineTest, DxfReadsCompleteTwoVerticesAndWidthsNeedBothGroups) {
  struct Case {
    // The groups are fed to the reader in this order, so widths belong to the vertex whose group
    // 10 came before them. With too few vertices the reader fills up to two: no group 10 gives (0,
    // 0) twice, and a single x of 4 gives 4 twice.
    std::vector<std::pair<int, double>> groups;  // 10 carries x; its y is 0
    std::vector<double> xs;
    double startWidth;  // of vertex 0
  };
  const Case cases[] = {
      {{}, {0, 0}, 0},
      {{{10, 4}}, {4, 4}, 0},
      {{{10, 1}, {40, 2}, {10, 3}}, {1, 3}, 0},           // 40 without 41: no widths
      {{{10, 1}, {40, 2}, {41, 3}, {10, 3}}, {1, 3}, 2},
  };
  for (const Case& c : cases) {
    std::vector<RecordedItem> items;
    for (const auto& [code, value] : c.groups) {
      RecordedItem item;
      item.code = code;
      // The value goes into both the real and the point, so one loop can build width groups and
      // vertex groups alike.
      item.real = value;
      item.point = QvGePoint3d(value, 0, 0);
      items.push_back(item);
    }
    QvDbPolylinePtr read = dxfRead<QvDbPolyline>(items, true);
    ASSERT_EQ(read->vertexCount(), c.xs.size());
    for (unsigned i = 0; i < c.xs.size(); ++i) {
      QvGePoint2d point;
      read->pointOfVertex(i, point);
      EXPECT_EQ(point.x, c.xs[i]);
    }
    // Starting at -1, which no case expects, shows that the call really wrote the width.
    double start = -1, end = -1;
    read->widthsOfVertex(0, start, end);
    EXPECT_EQ(start, c.startWidth);
  }
}

// A file record that announces more widths than it holds keeps its vertices and bulges and
// drops the widths with a report; a vertex count beyond the record is refused.
TEST_F(PolylineTest, DwgListsAnnouncedButAbsentAreDroppedWithAReport) {
  struct Case {
    std::int32_t vertices, widths;
    // Code 83 means the vertex count itself was refused and nothing more is checked. Wrong width
    // counts, too large or negative, throw nothing and cost one report each.
    QvResultCode thrown;
    int reports;
  };
  const Case cases[] = {{2, 2, 0, 0}, {2, 1000, 0, 1}, {2, -5, 0, 1}, {100000, 0, 83, 0}, {-1, 0, 83, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.widths);
    QvDbPolylinePtr source = make<QvDbPolyline>();
    KindedCopyFiler filer(kQvFileFiler, kR2000);
    EntityAuditLog log;
    TestController controller;
    controller.setAuditRecord(&log);
    filer.setController(&controller);
    // The qualified call writes only the common entity fields, so the polyline's own part can be
    // laid down by hand with false counts. The order below is the record's order: flags, the three
    // counts, points, bulges, widths.
    ASSERT_EQ(source->QvDbEntity::writeDwgFields(&filer), 0u);
    filer.writeInt16(0x0010 | 0x0020);  // bulges and widths
    filer.writeInt32(c.vertices);
    filer.writeInt32(2);
    filer.writeInt32(c.widths);
    filer.writePoint2d({1, 2});
    filer.writePoint2d({3, 4});
    filer.writeDouble(0.5);
    filer.writeDouble(-0.5);
    // Two start and end pairs, (1, 1) and (2, 2). In the other cases the record ends after the
    // bulges, whatever width count it announced.
    if (c.widths == 2)
      for (double width : {1.0, 1.0, 2.0, 2.0}) filer.writeDouble(width);
    // Writing leaves the filer at its end, so it must go back to the start before the read.
    filer.seek(0, 0);
    QvDbPolylinePtr read = make<QvDbPolyline>();
    EXPECT_EQ(qvCodeThrownBy([&] { read->readDwgFields(&filer); }), c.thrown);
    if (c.thrown != 0) continue;
    ASSERT_EQ(read->vertexCount(), 2u);
    // The last bulge arriving intact shows that a bad width count does not disturb the lists that
    // precede the widths.
    EXPECT_EQ(read->bulgeOfVertex(1), -0.5);
    EXPECT_EQ(read->hasAnyWidth(), c.reports == 0);
    EXPECT_EQ(log.lines.size(), std::size_t(c.reports));
  }
}

TEST_F(PolylineTest, AuditCompletesTwoVerticesAndCutsLongLists) {
  QvDbPolylinePtr polyline = make<QvDbPolyline>();
  // The lists are set directly because insertVertex() adds a bulge entry along with a vertex. One
  // point with three bulges becomes two points with four bulges when the audit adds a vertex, and
  // the four are then cut to two; the messages depend on that order.
  polyline->polylineImpl()->points = {{1, 1}};
  polyline->polylineImpl()->bulges = {0.1, 0.2, 0.3};
  EntityAuditLog log(true);
  polyline->audit(&log);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Has only 1 vertices -> 1 vertices added",
                                                 // the added vertex took a bulge entry too
                                                 "Has 2 vertices, but 4 bulges -> Set num bulges to num vertices"}));
  EXPECT_EQ(polyline->vertexCount(), 2u);
  EXPECT_EQ(polyline->polylineImpl()->bulges.size(), 2u);
  EXPECT_EQ(log.errorsFixedCount(), 2);
}

TEST_F(PolylineTest, BadValuesAndIndexesAreRefused) {
  QvDbPolylinePtr polyline = made();
  // Gives the polyline widths that the refused constant width below could wrongly wipe out.
  polyline->assignWidthsOfVertex(0, 1, 2);
  EXPECT_EQ(qvCodeThrownBy([&] { polyline->assignConstantWidth(-1); }), 5u);
  EXPECT_TRUE(polyline->hasAnyWidth()) << "unchanged";
  EXPECT_EQ(qvCodeThrownBy([&] { polyline->bulgeOfVertex(3); }), 28u);
  // Inserting at an index equal to the count appends, as made() does; 5 is past the count of 3 and
  // is refused. The final count shows that neither refused insert left a vertex behind.
  EXPECT_EQ(qvCodeThrownBy([&] { polyline->insertVertex(5, {0, 0}); }), 28u);
  EXPECT_EQ(qvCodeThrownBy([&] { polyline->insertVertex(0, {std::nan(""), 0}); }), 5u);
  EXPECT_EQ(polyline->vertexCount(), 3u);
}

// A bulge list shorter than the point list counts as straight for the rest. Coincident ends win
// over a bulge, and a bulge of 1e-11 or one that is not finite gives a line. The last vertex of an
// open polyline starts no segment and answers kSinglePoint, while closing makes it run back to
// vertex 0, except when it is the only vertex.
TEST_F(PolylineTest, SegmentKindsFollowTheVerticesBulgesAndClosure) {
  using K = QvGiPolyline::SegmentKind;
  constexpr K L = QvGiPolyline::kLine, A = QvGiPolyline::kArc, C = QvGiPolyline::kCoincidentVertices,
              S = QvGiPolyline::kSinglePoint, E = QvGiPolyline::kPastTheEnd;
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<QvGePoint2d> points;
    std::vector<double> bulges;  // stored as a file could hold them
    bool closed;
    std::vector<K> kinds;        // for indexes 0 .. count
  };
  for (const Case& c : {
           Case{"no vertex", {}, {}, false, {E}},
           Case{"one vertex, closed", {{1, 1}}, {}, true, {S, E}},
           Case{"open", {{0, 0}, {1, 0}, {1, 1}}, {0.5}, false, {A, L, S, E}},
           Case{"closed", {{0, 0}, {1, 0}, {1, 1}}, {0, 0, -1}, true, {L, L, A, E}},
           Case{"coincident", {{0, 0}, {0, 0}, {1, 1}}, {1}, false, {C, L, S, E}},
           Case{"tiny bulge", {{0, 0}, {1, 0}}, {1e-11}, false, {L, S, E}},
           Case{"bulges not finite", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {std::nan(""), inf, -inf}, false, {L, L, L, S, E}},
       }) {
    SCOPED_TRACE(c.name);
    QvDbPolylinePtr polyline = make<QvDbPolyline>();
    polyline->polylineImpl()->points = c.points;
    polyline->polylineImpl()->bulges = c.bulges;
    polyline->assignClosed(c.closed);
    std::vector<K> kinds;
    // The loop goes one index past the last vertex on purpose, to reach kPastTheEnd; with no
    // vertices that is index 0.
    for (unsigned i = 0; i <= c.points.size(); ++i) kinds.push_back(polyline->segmentKind(i));
    EXPECT_EQ(kinds, c.kinds);
  }
}

TEST_F(PolylineTest, SegmentsRunBetweenTheWorldPointsOfTheirVertices) {
  QvDbPolylinePtr polyline = made();
  QvGePoint3d first, second, third;
  // The expected ends come from the world points, because the downward normal and the elevation of
  // 2 move them away from the stored 2D points.
  polyline->worldPointOfVertex(0, first);
  polyline->worldPointOfVertex(1, second);
  polyline->worldPointOfVertex(2, third);
  QvGeLineSeg3d line;
  polyline->lineSegment3d(0, line);
  expectNear(line.startPoint(), first);
  expectNear(line.endPoint(), second);
  QvGeCircArc3d arc;
  polyline->arcSegment3d(1, arc);
  expectNear(arc.startPoint(), second);
  expectNear(arc.endPoint(), third);
  // Bulge 0.5 over a chord of 10: radius 10 * (1 + 0.25) / (4 * 0.5).
  EXPECT_NEAR(arc.radius(), 6.25, 1e-12);
  QvGeCircArc2d flat;
  // Asking for the wrong kind of segment gives 5; an index where no segment starts gives 28. Index
  // 2 is a valid vertex, but the polyline is open, so nothing runs from it.
  EXPECT_EQ(qvCodeThrownBy([&] { polyline->arcSegment2d(0, flat); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] { polyline->lineSegment3d(1, line); }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] { polyline->lineSegment3d(2, line); }), 28u);
  EXPECT_EQ(qvCodeThrownBy([&] { polyline->arcSegment3d(7, arc); }), 28u);
}

// Each piece runs between the world points of its segment's vertices: a line from start to
// end, an arc from start to end when the bulge turns counter-clockwise and from end to start
// when it turns clockwise (arcs always run counter-clockwise about the normal).
TEST_F(PolylineTest, ExplodeGivesLinesAndArcsEndingAtTheVertices) {
  struct Case {
    const char* name;
    QvGeVector3d normal;
    std::vector<double> bulges;
    bool closed;
    // One entry for each expected piece, true for an arc: three when closed, two when open.
    std::vector<bool> arcs;
  };
  for (const Case& c : {
           Case{"flat, open", {0, 0, 1}, {0, 0.5}, false, {false, true}},
           Case{"flat, closed, clockwise", {0, 0, 1}, {-1, 0, 0.3}, true, {true, false, true}},
           Case{"upside down", {0, 0, -1}, {0, 0.5, -0.5}, true, {false, true, true}},
           Case{"tilted, bulge not finite", {1, 1, 1}, {std::numeric_limits<double>::infinity(), 2}, false, {false, true}},
       }) {
    SCOPED_TRACE(c.name);
    QvDbPolylinePtr polyline = made();
    polyline->assignNormal(c.normal.unitCopy());
    // Set directly so that the list can hold an infinite bulge, which must come out as a line.
    polyline->polylineImpl()->bulges = c.bulges;
    polyline->assignClosed(c.closed);
    polyline->assignThickness(1.5);
    QvArray<QvRxObjectPtr> pieces;
    ASSERT_EQ(polyline->explode(pieces), 0u);
    ASSERT_EQ(pieces.length(), c.arcs.size());
    for (unsigned i = 0; i < pieces.length(); ++i) {
      SCOPED_TRACE(i);
      QvGePoint3d start, end, first, second;
      polyline->worldPointOfVertex(i, first);
      // The remainder brings the closing piece, i = 2, back to vertex 0.
      polyline->worldPointOfVertex((i + 1) % 3, second);
      auto* curve = dynamic_cast<QvDbCurve*>(pieces[i].get());
      ASSERT_NE(curve, nullptr);
      EXPECT_EQ(dynamic_cast<QvDbArc*>(curve) != nullptr, bool(c.arcs[i]));
      ASSERT_EQ(curve->startPoint(start), 0u);
      ASSERT_EQ(curve->endPoint(end), 0u);
      const bool clockwise = c.arcs[i] && c.bulges[i] < 0;
      expectNear(start, clockwise ? second : first);
      expectNear(end, clockwise ? first : second);
      EXPECT_EQ(static_cast<QvDbEntity*>(curve)->layerId(), polyline->layerId());
    }
  }
  QvDbPolylinePtr empty = make<QvDbPolyline>();
  // The same array serves both calls; its length of 1 at the end also shows that the refused
  // explode added nothing.
  QvArray<QvRxObjectPtr> none;
  EXPECT_EQ(empty->explode(none), 147u);
  empty->insertVertex(0, {3, 4});
  EXPECT_EQ(empty->explode(none), 0u);
  ASSERT_EQ(none.length(), 1u);
  EXPECT_NE(dynamic_cast<QvDbLine*>(none[0].get()), nullptr) << "a line of no length";
}

TEST_F(PolylineTest, MirroringKeepsThePlaneAndTurnsTheBulges) {
  QvDbPolylinePtr polyline = made();
  // With the normal up, vertex 1 lies at (10, 0, 2) before mirroring and at (-10, 0, 2) after it.
  // Seen along the unchanged normal the arc now turns the other way, hence the bulge going from
  // 0.5 to -0.5.
  polyline->assignNormal({0, 0, 1});
  ASSERT_EQ(polyline->applyTransform(QvGeTransform3d::scaling(-1, 1, 1)), 0u);
  EXPECT_EQ(polyline->bulgeOfVertex(1), -0.5);
  QvGePoint3d point;
  polyline->worldPointOfVertex(1, point);
  expectNear(point, {-10, 0, 2});
  // Stretching x alone would turn a circular arc into an elliptical one, which a bulge cannot
  // express. The mirroring above passes because its factors have equal size.
  EXPECT_EQ(polyline->applyTransform(QvGeTransform3d::scaling(2, 1, 1)), 137u);
}

}  // namespace
