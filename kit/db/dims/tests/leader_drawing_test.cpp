// Leaders drawing themselves: the built-in arrowhead and the path trimmed under it, arrowhead
// blocks a line runs through, the hook line, the line carried under a text on top, spline paths
// and the extents of the vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/dims/arrowhead_blocks.h"
#include "kit/db/dims/dim_style_vars.h"
#include "kit/db/dims/leader.h"
#include "kit/db/dims/tests/drawing_recorder.h"
#include "kit/gi/drawable.h"
#include "kit/db/entities/line.h"
#include "kit/db/entities/solid.h"
#include "kit/db/entities/spline.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/text/mtext.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/plane.h"

namespace {

class LeaderDrawingTest : public EntityTest {
 protected:
  // A leader through points (the default style: arrow size 0.18, gap 0.09, no text on top).
  QvSmartPtr<QvDbLeader> leaderThrough(const Points& points) {
    QvSmartPtr<QvDbLeader> leader = make<QvDbLeader>();
    for (const QvGePoint3d& point : points) leader->addVertex(point);
    return leader;
  }
  static void draw(const QvDbLeader& leader, DrawingRecorder& recorder) { EXPECT_TRUE(leader.drawWorld(&recorder)); }
  static void expectPoint(const QvGePoint3d& actual, const QvGePoint3d& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
  }
};

// The arrowhead needs a first segment of twice its size; the path then starts at its back.
TEST_F(LeaderDrawingTest, TheBuiltInArrowheadSitsOnLongEnoughFirstSegments) {
  const struct {
    double length;
    bool arrow;
  } cases[] = {{1.0, true}, {0.37, true}, {0.35, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    DrawingRecorder recorder;
    draw(*leaderThrough({{0.0, 0.0, 0.0}, {0.0, c.length, 0.0}}), recorder);
    ASSERT_EQ(recorder.polygons.size(), c.arrow ? 1u : 0u);
    const Points path = recorder.path();
    ASSERT_EQ(path.size(), 2u);
    expectPoint(path[0], {0.0, c.arrow ? 0.18 : 0.0, 0.0});
    if (!c.arrow) continue;
    // Tip at the first vertex, the back a sixth of the size to each side; its outline first.
    const Points& triangle = recorder.polygons[0];
    expectPoint(triangle[1], {0.0, 0.0, 0.0});
    expectPoint(triangle[0], {0.03, 0.18, 0.0});
    expectPoint(triangle[2], {-0.03, 0.18, 0.0});
    EXPECT_TRUE(recorder.filled);
    ASSERT_EQ(recorder.polylines[0].size(), 4u);
    expectPoint(recorder.polylines[0][0], recorder.polylines[0][3]);
  }
}

// An arrowhead block is inserted at the first vertex; the path stops short of it unless a line
// runs through that kind of arrowhead.
TEST_F(LeaderDrawingTest, ArrowheadBlocksTrimThePathByTheirKind) {
  const struct {
    const char16_t* block;
    double start;
  } cases[] = {{u"_Oblique", 0.0}, {u"Oblique", 0.0}, {u"_Closed", 0.18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.block, c.block + std::char_traits<char16_t>::length(c.block)));
    const QvSmartPtr<QvDbLeader> leader = leaderThrough({{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}});
    qvOverrideDIMLDRBLK(*leader, qvBuildArrowheadBlock(*database_, QvString(c.block)));
    DrawingRecorder recorder;
    draw(*leader, recorder);
    EXPECT_EQ(recorder.drawables, 1);
    EXPECT_TRUE(recorder.polygons.empty());
    expectPoint(recorder.path()[0], {c.start, 0.0, 0.0});
  }
}

// The hook line ends at the last vertex, coming along the annotation's direction (against it
// when the hook does not run on X); a text on top carries the line on by the gap and the text's
// width. Either adds one point to the path.
TEST_F(LeaderDrawingTest, HookLineAndTheLineUnderATextOnTop) {
  const struct {
    const char* name;
    bool hook, onX;
    std::int16_t textAbove;
    Points tail;  // the path's last points
  } cases[] = {
      {"hook against X", true, false, 0, {{1.82, 1.0, 0.0}, {2.0, 1.0, 0.0}}},
      {"hook on X", true, true, 0, {{2.18, 1.0, 0.0}, {2.0, 1.0, 0.0}}},
      {"text on top", false, false, 1, {{2.0, 1.0, 0.0}, {3.59, 1.0, 0.0}}},
      // One segment from the hook's start on under the text (through the last vertex).
      {"hook and text on top", true, false, 1, {{1.82, 1.0, 0.0}, {3.59, 1.0, 0.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QvSmartPtr<QvDbLeader> leader = leaderThrough({{0.0, 0.0, 0.0}, {2.0, 1.0, 0.0}});
    QvDbLeaderImpl& impl = *leader->leaderImpl();
    impl.annotationType = 0;
    impl.hookLinePresent = c.hook;
    impl.hookLineOnXDir = c.onX;
    impl.textWidth = 1.5;
    qvOverrideDIMTAD(*leader, c.textAbove);
    DrawingRecorder recorder;
    draw(*leader, recorder);
    const Points path = recorder.path();
    ASSERT_EQ(path.size(), 3u) << "one point after the two vertices";
    for (std::size_t i = 0; i < c.tail.size(); ++i)
      expectPoint(path[path.size() - c.tail.size() + i], c.tail[i]);
  }
}

TEST_F(LeaderDrawingTest, SplinePathsNeedTwoDistinctPoints) {
  const struct {
    Points points;
    int curves;
  } cases[] = {{{{0.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {2.0, 1.0, 0.0}}, 1},
               {{{0.0, 0.0, 0.0}, {1e-12, 0.0, 0.0}}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.curves);
    const QvSmartPtr<QvDbLeader> leader = make<QvDbLeader>();
    leader->leaderImpl()->vertices = c.points;
    leader->useSplinePath();
    DrawingRecorder recorder;
    draw(*leader, recorder);
    EXPECT_EQ(recorder.curves, c.curves);
  }
}

// An exploded leader is its arrowhead's solid and its path's lines.
TEST_F(LeaderDrawingTest, ExplodeGivesTheArrowheadSolidAndThePathLines) {
  const QvSmartPtr<QvDbLeader> leader = leaderThrough({{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {2.0, 1.0, 0.0}});
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(leader->explode(pieces), eQvOk);
  ASSERT_EQ(pieces.length(), 3);
  EXPECT_TRUE(pieces[0]->runtimeClass()->isDescendantOf(QvDbSolid::staticClass()));
  for (int i = 1; i < 3; ++i) EXPECT_TRUE(pieces[i]->runtimeClass()->isDescendantOf(QvDbLine::staticClass())) << i;
}

// A spline path explodes into one spline from the path's start (the arrowhead's back) to its
// last vertex, not into the chords it is drawn with; the control frame never comes out.
TEST_F(LeaderDrawingTest, ASplinePathExplodesIntoOneSpline) {
  const QvSmartPtr<QvDbLeader> leader = leaderThrough({{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {2.0, 1.0, 0.0}});
  leader->useSplinePath();
  database_->assignSPLFRAME(true);
  QvArray<QvRxObjectPtr> pieces;
  ASSERT_EQ(leader->explode(pieces), eQvOk);
  ASSERT_EQ(pieces.length(), 2);
  EXPECT_TRUE(pieces[0]->runtimeClass()->isDescendantOf(QvDbSolid::staticClass()));
  const QvSmartPtr<QvDbSpline> spline = QvSmartPtr<QvDbSpline>::cast(pieces[1].get());
  ASSERT_TRUE(spline);
  QvGePoint3d start, end;
  ASSERT_EQ(spline->startPoint(start), eQvOk);
  ASSERT_EQ(spline->endPoint(end), eQvOk);
  expectPoint(start, {0.18, 0.0, 0.0});
  expectPoint(end, {2.0, 1.0, 0.0});
}

// Asked for its extents, a leader gives the box of its vertices alone.
TEST_F(LeaderDrawingTest, ExtentsAreTheBoxOfTheVertices) {
  const QvSmartPtr<QvDbLeader> leader = leaderThrough({{0.0, 0.0, 0.0}, {2.0, -1.0, 0.0}, {3.0, 4.0, 0.0}});
  DrawingRecorder recorder;
  recorder.kind = kQvGiRegenExtents;
  EXPECT_TRUE(leader->drawWorld(&recorder));
  EXPECT_TRUE(recorder.polylines.empty() && recorder.polygons.empty());
  expectPoint(recorder.box.first, {0.0, -1.0, 0.0});
  expectPoint(recorder.box.second, {3.0, 4.0, 0.0});
}

}  // namespace

// What a leader draws nested (its arrowhead block) takes the leader's by-block traits.
TEST_F(LeaderDrawingTest, ItsArrowheadBlockTakesItsByBlockTraits) {
  const QvSmartPtr<QvDbLeader> leader = leaderThrough({{0.0, 0.0, 0.0}, {2.0, -1.0, 0.0}});
  DrawingRecorder recorder;
  EXPECT_NE(leader->setDrawTraits(&recorder) & kQvGiDrawPassesByBlock, 0u);
}

// A negative DIMGAP frames the linked text: its box grown by the gap on each side, closed; a
// positive gap or a leader without a text draws none.
TEST_F(LeaderDrawingTest, ANegativeGapFramesTheText) {
  QvSmartPtr<QvDbMText> text = make<QvDbMText>();
  text->assignInsertionPoint({10.0, 5.0, 0.0});
  text->assignAttachment(1);
  text->mtextImpl()->actualWidth = 4.0;
  text->mtextImpl()->actualHeight = 1.0;
  const QvDbObjectId textId = text->objectId();
  text->closeObject();
  const Points framed = {{9.5, 5.5, 0.0}, {14.5, 5.5, 0.0}, {14.5, 3.5, 0.0}, {9.5, 3.5, 0.0}, {9.5, 5.5, 0.0}};
  const struct {
    const char* name;
    double gap;
    bool linked;
    bool frame;
  } cases[] = {
      {"negative gap", -0.5, true, true},
      {"positive gap", 0.5, true, false},
      {"no text", -0.5, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvSmartPtr<QvDbLeader> leader = leaderThrough({{0.0, 0.0, 0.0}, {9.0, 4.0, 0.0}});
    leader->overrideDIMGAP(c.gap);
    if (c.linked) leader->linkAnnotation(textId);
    DrawingRecorder recorder;
    draw(*leader, recorder);
    const bool drawn = !recorder.polylines.empty() && recorder.polylines.back().size() == 5;
    EXPECT_EQ(drawn, c.frame);
    if (!drawn || !c.frame) continue;
    for (std::size_t i = 0; i < 5; ++i) expectPoint(recorder.polylines.back()[i], framed[i]);
  }
}

// Moving into a plane puts every vertex in it, the first on its origin, and keeps the path's
// shape; the plane's normal becomes the leader's.
TEST_F(LeaderDrawingTest, MovingIntoAPlaneKeepsThePathsShape) {
  const Points points = {{1.0, 0.0, 0.0}, {4.0, 4.0, 0.0}, {6.0, 4.0, 0.0}};
  QvSmartPtr<QvDbLeader> leader = leaderThrough(points);
  const QvGePlane plane({0.0, 0.0, 5.0}, QvGeVector3d(1.0, 0.0, 1.0).unitCopy());
  leader->moveToPlane(plane);
  expectPoint(leader->vertexAtIndex(0), {0.0, 0.0, 5.0});
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(plane.signedDistanceTo(leader->vertexAtIndex(i)), 0.0, 1e-9);
    for (int j = i + 1; j < 3; ++j)
      EXPECT_NEAR(leader->vertexAtIndex(i).distance(leader->vertexAtIndex(j)),
                  points[std::size_t(i)].distance(points[std::size_t(j)]), 1e-9);
  }
  expectPoint(QvGePoint3d() + leader->normal(), QvGePoint3d() + plane.normal());
}
