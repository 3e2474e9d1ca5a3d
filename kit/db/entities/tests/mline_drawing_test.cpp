// The multiline's geometry and drawing: directions, miters and default element parameters made
// from the vertices and the style, the elements drawn as polylines with their breaks, the caps,
// joints and fill the style asks for, and multilines with nothing to draw.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/db/entities/mline.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/objects/mline_style.h"
#include "kit/db/proxy/tests/graphics_stream_recording.h"

namespace {

// Builds multilines through a few points on the database's CMLSTYLE style, has their geometry
// computed, and compares either the vertex values or the text recorded while drawing. A test goes
// from points to mline, then reads vertices() or hands the result to drawn, whose lines starting
// can narrow by kind. The style is one shared database object, so its flags must be set before the
// drawing meant to show them.
class MlineDrawingTest : public EntityTest {
 protected:
  QvDbMlineStylePtr standard() {
    return QvDbMlineStylePtr(database_->valueCMLSTYLE().safeOpenObject(kQvDbForWrite));
  }
  // A multiline of the standard style through points, its geometry made from them.
  QvDbMlinePtr mline(const std::vector<QvGePoint3d>& points, std::uint8_t justification = kQvMlineTop,
                     std::uint16_t flags = 0) {
    // The vertices go in with a position only, and assignVertices keeps them as given, so
    // recompute has to come last: it fills in direction, miter and elements from the style and
    // justification set before it.
    QvDbMlinePtr made = make<QvDbMline>();
    made->assignStyleId(database_->valueCMLSTYLE());
    made->assignJustification(justification);
    made->assignFlags(flags);
    std::vector<QvDbMlineVertex> vertices;
    for (const QvGePoint3d& point : points) vertices.push_back({point, {}, {}, {}});
    made->assignVertices(vertices);
    made->mlineImpl()->recompute();
    return made;
  }
  static std::vector<std::string> drawn(const QvDbMline& line) {
    RecordingDraw draw;
    line.drawWorld(&draw);
    return draw.lines;
  }
  // rfind from position 0 can match only at the start of a line, so this keeps the lines that
  // begin with head.
  static std::vector<std::string> starting(const std::vector<std::string>& lines, const std::string& head) {
    std::vector<std::string> kept;
    for (const std::string& line : lines)
      if (line.rfind(head, 0) == 0) kept.push_back(line);
    return kept;
  }
};

TEST_F(MlineDrawingTest, JustificationPlacesTheStandardElements) {
  struct Case {
    std::uint8_t justification;
    double top, bottom;  // the elements' distances along the miter
  };
  // The standard elements lie at 0.5 and -0.5. Top shifts both by -0.5 to 0 and -1, zero leaves
  // them, and bottom shifts both by 0.5 to 1 and 0.
  const Case cases[] = {{kQvMlineTop, 0.0, -1.0}, {kQvMlineZero, 0.5, -0.5}, {kQvMlineBottom, 1.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.justification));
    QvDbMlinePtr line = mline({{0, 0, 0}, {10, 0, 0}}, c.justification);
    for (const QvDbMlineVertex& vertex : line->vertices()) {
      EXPECT_TRUE(vertex.direction.equalsWithin({1, 0, 0}));
      EXPECT_TRUE(vertex.miter.equalsWithin({0, 1, 0}));
      ASSERT_EQ(vertex.elements.size(), 2u);
      EXPECT_EQ(vertex.elements[0].segments, (std::vector<double>{c.top, 0.0}));
      EXPECT_EQ(vertex.elements[1].segments, (std::vector<double>{c.bottom, 0.0}));
    }
    if (c.justification == kQvMlineTop)
      EXPECT_EQ(drawn(*line), (std::vector<std::string>{"polyline 0,0,0 10,0,0 n0,0,1", "polyline 0,-1,0 10,-1,0 n0,0,1"}));
  }
}

TEST_F(MlineDrawingTest, MitersPointLeftOfTheOutgoingDirection) {
  const QvGeVector3d up(0, 0, 1);
  const double half = std::sqrt(0.5);
  struct Case {
    const char* name;
    QvGeVector3d incoming, outgoing, miter;
  };
  // The miter halves the angle between the left-hand sides of both directions. In the left turn
  // these are (0,1,0) and (-1,0,0), whose sum (-1,1,0) has the unit vector (-half,half,0). When
  // turning back they cancel out, and the incoming direction is expected instead.
  const Case cases[] = {
      {"straight", {1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {"left turn", {1, 0, 0}, {0, 1, 0}, {-half, half, 0}},
      {"right turn", {1, 0, 0}, {0, -1, 0}, {half, half, 0}},
      {"turning back", {1, 0, 0}, {-1, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(qvMlineJointMiter(c.incoming, c.outgoing, up).equalsWithin(c.miter)) << text(qvMlineJointMiter(c.incoming, c.outgoing, up));
  }
  // At a right-angle turn the elements meet on the miter, 0.5 / |direction x miter| out.
  QvDbMlinePtr turn = mline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, kQvMlineZero);
  const QvDbMlineVertex corner = turn->vertices()[1];
  EXPECT_TRUE(corner.miter.equalsWithin({-half, half, 0}));
  // 0.5 / 0.7071 is 0.7071 along the miter, which puts the element at (9.5, 0.5), half a unit from
  // both segments.
  EXPECT_NEAR(corner.elements[0].segments[0], 0.5 / half, 1e-12);
}

TEST_F(MlineDrawingTest, ZeroLengthSegmentsBorrowANeighboursDirection) {
  QvDbMlinePtr doubled = mline({{0, 0, 0}, {0, 0, 0}, {0, 5, 0}});
  for (const QvDbMlineVertex& vertex : doubled->vertices()) EXPECT_TRUE(vertex.direction.equalsWithin({0, 1, 0}));
  // No segment has a length here, so there is no direction to borrow and the X axis is expected.
  QvDbMlinePtr collapsed = mline({{2, 2, 0}, {2, 2, 0}});
  for (const QvDbMlineVertex& vertex : collapsed->vertices()) EXPECT_TRUE(vertex.direction.equalsWithin({1, 0, 0}));
  EXPECT_EQ(drawn(*collapsed).size(), 2u) << "still one polyline per element, nothing thrown";
}

TEST_F(MlineDrawingTest, BreaksInTheParametersLeaveGaps) {
  QvDbMlinePtr line = mline({{0, 0, 0}, {10, 0, 0}});
  // The edited copy is assigned back without a recompute, which would replace the list. The
  // leading 0 is the distance along the miter; the last, unpaired 3 starts a stretch that runs to
  // the vertex at 10.
  std::vector<QvDbMlineVertex> vertices = line->vertices();
  vertices[0].elements[0].segments = {0, 1, 2, 3};  // drawn from 1 to 2, and from 3 on
  line->assignVertices(vertices);
  EXPECT_EQ(drawn(*line), (std::vector<std::string>{"polyline 1,0,0 2,0,0 n0,0,1", "polyline 3,0,0 10,0,0 n0,0,1",
                                                     "polyline 0,-1,0 10,-1,0 n0,0,1"}));
}

TEST_F(MlineDrawingTest, CapsJointsAndFillFollowTheStyle) {
  struct Case {
    const char* name;
    std::uint16_t styleFlags, lineFlags;
    std::size_t arcs, polylines, polygons;
  };
  // Two polylines are the elements themselves. Square caps add two at each end, 2 + 4 = 6; joints
  // add two at the one middle vertex, or at all three when closed, 2 + 6 = 8. In the fill case the
  // third arc is the start cap's half disc.
  const Case cases[] = {
      {"plain", 0, 0, 0, 2, 0},
      {"outer arcs: two arcs at each end", kQvMlineOuterArcStartCap | kQvMlineOuterArcEndCap, 0, 4, 2, 0},
      {"outer arcs, start caps suppressed", kQvMlineOuterArcStartCap | kQvMlineOuterArcEndCap, kQvMlineNoStartCaps, 2,
       2, 0},
      {"inner arcs need four elements", kQvMlineInnerArcStartCaps, 0, 0, 2, 0},
      {"square caps: two half lines at each end", kQvMlineSquareStartCap | kQvMlineSquareEndCap, 0, 0, 6, 0},
      {"joints at the middle vertex", kQvMlineShowJoints, 0, 0, 4, 0},
      {"closed: joints at every vertex, no arcs", kQvMlineShowJoints | kQvMlineOuterArcStartCap, kQvMlineClosed, 0, 8,
       0},
      {"fill: a polygon per segment and half discs", kQvMlineFillOn | kQvMlineOuterArcStartCap, 0, 3, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standard()->assignFlags(c.styleFlags);
    const std::vector<std::string> lines = drawn(*mline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, kQvMlineTop, c.lineFlags));
    EXPECT_EQ(starting(lines, "arc ").size(), c.arcs);
    EXPECT_EQ(starting(lines, "polyline").size(), c.polylines);
    EXPECT_EQ(starting(lines, "polygon").size(), c.polygons);
  }
}

TEST_F(MlineDrawingTest, ClosedMultilinesReturnToTheirStart) {
  const std::vector<std::string> lines = drawn(*mline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, kQvMlineZero, kQvMlineClosed));
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& line : lines) {
    // Position 9 is just past "polyline ", so first is the text of the first point. Finding it
    // again right before the normal shows that the last point is the same.
    const std::string first = line.substr(9, line.find(' ', 9) - 9);
    EXPECT_NE(line.find(" " + first + " n0,0,1"), std::string::npos) << line;
  }
}

TEST_F(MlineDrawingTest, MultilinesWithNothingToDrawDrawNothing) {
  QvDbMlinePtr empty = mline({});
  EXPECT_TRUE(drawn(*empty).empty());
  QvDbMlinePtr bare = mline({{0, 0, 0}, {1, 0, 0}});
  std::vector<QvDbMlineVertex> vertices = bare->vertices();
  for (QvDbMlineVertex& vertex : vertices) vertex.elements.clear();  // no element parameters at all
  bare->assignVertices(vertices);
  EXPECT_TRUE(drawn(*bare).empty());
  QvDbMlinePtr styleless = mline({{0, 0, 0}, {1, 0, 0}});
  // Cleared only after mline has computed the parameters, so the missing style alone leaves the
  // drawing empty.
  styleless->mlineImpl()->style = QvDbObjectId();
  EXPECT_TRUE(drawn(*styleless).empty());
}

}  // namespace
