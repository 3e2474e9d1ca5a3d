// The layout of linear dimensions measuring from (0, 0) to (length, 0) with the dimension
// line at y = 1, the text a box of the given width and height: the DIMATFIT table, DIMTIX, the text above the line,
// text the user moved under DIMTMOVE 0, 1 and 2, and the jag.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/recompute/recomputor_engine.h"

namespace {

constexpr double kArrow = 1.0;
constexpr double kGap = 0.1;
constexpr double kHeight = 0.5;

// An engine over the line, DIMJUST 0, its text of width w centred at at (the midpoint when not
// given), the arrows of size kArrow.
QvAlignedRecomputorEngine engineFor(double length, double w, int tad = 0, const QvGePoint3d* at = nullptr) {
  QvAlignedRecomputorEngine engine;
  engine.extLine1Origin = {0.0, 0.0, 0.0};
  engine.extLine2Origin = {length, 0.0, 0.0};
  engine.definitionPoint = {length, 1.0, 0.0};
  engine.setTextParams(0, tad, kGap);
  engine.setArrowParams(kArrow, kArrow, kArrow, false, false);
  engine.setupDirections(0.0, false, 0.0);
  engine.textLocation = at != nullptr ? *at : engine.dimLineMidpoint;
  engine.textExtMin = {engine.textLocation.x - w / 2.0, engine.textLocation.y - kHeight / 2.0, 0.0};
  engine.textExtMax = {engine.textLocation.x + w / 2.0, engine.textLocation.y + kHeight / 2.0, 0.0};
  return engine;
}

TEST(AlignedEngineTest, FitTableDecidesWhereArrowsAndTextGo) {
  struct Case {
    const char* name;
    double length, width;
    int atfit;
    bool tix;
    bool arrowsInside, textInside;
  } cases[] = {
      {"everything fits", 4.0, 1.0, 0, false, true, true},
      {"DIMATFIT 0 moves both", 4.0, 2.0, 0, false, false, false},
      {"DIMATFIT 1 moves the arrows first", 4.0, 2.0, 1, false, false, true},
      {"DIMATFIT 2 moves the text first", 4.0, 2.0, 2, false, true, false},
      {"DIMATFIT 3, wide text stays inside", 4.0, 2.0, 3, false, false, true},
      {"DIMATFIT 3, narrow text goes out", 4.0, 1.9, 3, false, true, false},
      {"DIMATFIT 1, only the arrows fit", 4.0, 4.0, 1, false, true, false},
      {"nothing fits", 2.0, 2.0, 1, false, false, false},
      {"DIMTIX keeps the text inside", 4.0, 2.0, 2, true, false, true},
      {"DIMTIX with room for both", 4.0, 1.0, 0, true, true, true},
      {"DIMATFIT out of range keeps both inside", 4.0, 2.0, 5, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvAlignedRecomputorEngine engine = engineFor(c.length, c.width);
    engine.decideDefaultFit(c.atfit, c.tix);
    EXPECT_EQ(engine.arrowsInside, c.arrowsInside);
    EXPECT_EQ(engine.textInside, c.textInside);
    if (!c.textInside) EXPECT_EQ(engine.dimLinePieceCount, 1);
  }
}

TEST(AlignedEngineTest, DefaultTextPlacesOnOrAboveTheLine) {
  // DIMTAD 0: centred in the line, which the text breaks.
  QvAlignedRecomputorEngine centred = engineFor(10.0, 2.0, 0);
  centred.decideDefaultFit(3, false);
  centred.placeDefaultText(0, 0.18);
  EXPECT_NEAR(centred.textLocation.y, 1.0, 1e-12);
  EXPECT_TRUE(centred.breakDimLine);
  centred.breakDimLineAtText();
  EXPECT_NEAR(centred.textGapStart.x, 5.0 - 1.0 - kGap, 1e-9);
  EXPECT_NEAR(centred.textGapEnd.x, 5.0 + 1.0 + kGap, 1e-9);
  // DIMTAD 1: half the text height and the gap above the line, which stays whole.
  QvAlignedRecomputorEngine above = engineFor(10.0, 2.0, 1);
  above.decideDefaultFit(3, false);
  above.placeDefaultText(0, 0.18);
  EXPECT_NEAR(above.textLocation.y, 1.0 + kHeight / 2.0 + kGap, 1e-9);
  EXPECT_FALSE(above.breakDimLine);
  // Text outside with DIMTMOVE 0 goes beyond the second arrow with a hook line.
  QvAlignedRecomputorEngine outside = engineFor(2.5, 2.0, 0);
  outside.decideDefaultFit(2, false);
  ASSERT_FALSE(outside.textInside);
  outside.placeDefaultText(0, 0.18);
  EXPECT_GT(outside.textLocation.x, 2.5 + kArrow);
  EXPECT_TRUE(outside.hookLinePresent);
  // Text outside with DIMTMOVE 1 goes over the line, with a leader to the midpoint when it
  // stands at least an arrow's length off the line.
  QvAlignedRecomputorEngine over = engineFor(2.5, 2.0, 0);
  over.decideDefaultFit(2, false);
  over.placeDefaultText(1, 1.5);
  EXPECT_GT(over.textLocation.y, 2.5);
  EXPECT_TRUE(over.hasLeader);
  EXPECT_NEAR(over.leaderEnd.x, 1.25, 1e-9);
  EXPECT_NEAR(over.leaderEnd.y, 1.0, 1e-9);
  QvAlignedRecomputorEngine low = engineFor(2.5, 2.0, 0);
  low.decideDefaultFit(2, false);
  low.placeDefaultText(1, 0.18);
  EXPECT_FALSE(low.hasLeader);
}

TEST(AlignedEngineTest, MovedTextFollowsItsRule) {
  const double beyond = 0.18;
  // DIMTMOVE 0: the line moves through the text between the extension lines.
  const QvGePoint3d between{5.0, 3.0, 0.0};
  QvAlignedRecomputorEngine follows = engineFor(10.0, 2.0, 0, &between);
  follows.userPositioned = true;
  follows.placeMovedText(0, kArrow, beyond);
  EXPECT_NEAR(follows.extLine1Foot.y, 3.0, 1e-9);
  EXPECT_NEAR(follows.extLine2Foot.y, 3.0, 1e-9);
  EXPECT_TRUE(follows.textInside);
  EXPECT_FALSE(follows.hasLeader);
  // DIMTMOVE 1: far above, a leader from the text to the line's midpoint; the line stays.
  const QvGePoint3d far{5.0, 6.0, 0.0};
  QvAlignedRecomputorEngine leader = engineFor(10.0, 2.0, 0, &far);
  leader.userPositioned = true;
  leader.placeMovedText(1, kArrow, beyond);
  EXPECT_TRUE(leader.hasLeader);
  EXPECT_NEAR(leader.leaderEnd.x, 5.0, 1e-9);
  EXPECT_NEAR(leader.leaderEnd.y, 1.0, 1e-9);
  EXPECT_NEAR(leader.extLine2Foot.y, 1.0, 1e-9);
  // DIMTMOVE 1: close to the line beyond the second arrow, no leader: a hook along the line's
  // extension to the text's near edge, the text snapped onto that extension.
  const QvGePoint3d beside{14.0, 1.2, 0.0};
  QvAlignedRecomputorEngine hooked = engineFor(10.0, 2.0, 0, &beside);
  hooked.userPositioned = true;
  hooked.placeMovedText(1, kArrow, beyond);
  EXPECT_FALSE(hooked.hasLeader);
  ASSERT_TRUE(hooked.hookLinePresent);
  EXPECT_NEAR(hooked.hookStart.x, 10.0, 1e-9);
  EXPECT_NEAR(hooked.hookEnd.x, 14.0 - 1.0 - kGap, 1e-9);
  EXPECT_NEAR(hooked.textLocation.y, 1.0, 1e-9);
  // DIMTMOVE 2: the text stands free; no leader, no hook, the line whole.
  QvAlignedRecomputorEngine free = engineFor(10.0, 2.0, 0, &far);
  free.userPositioned = true;
  free.placeMovedText(2, kArrow, beyond);
  EXPECT_FALSE(free.hasLeader);
  EXPECT_FALSE(free.hookLinePresent);
  EXPECT_FALSE(free.textInside);
  EXPECT_EQ(free.dimLinePieceCount, 1);
  EXPECT_NEAR(free.textLocation.y, 6.0, 1e-12);
}

TEST(AlignedEngineTest, JagFitsOnlyWithRoomOnTheLine) {
  struct Case {
    const char* name;
    double length, position;
    bool drawn;
  } cases[] = {
      {"in the middle of a long line", 20.0, 4.0, true},
      {"too near an extension line", 20.0, 1.0, false},
      {"on a line shorter than the jag and two arrows", 2.0, 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvAlignedRecomputorEngine engine = engineFor(c.length, 1.0);
    engine.decideDefaultFit(3, false);
    engine.placeDefaultText(0, 0.18);
    engine.breakDimLineAtText();
    engine.computeArrowDirections();
    engine.computeDimLineEnds();
    std::vector<QvGePoint3d> jag;
    EXPECT_EQ(engine.computeJag({c.position, 3.0, 0.0}, 1.5, jag, true, true), c.drawn);
    if (!c.drawn) continue;
    ASSERT_EQ(jag.size(), 4u);
    // The zigzag spans the jag height (1.5 text heights) along the line around the position.
    EXPECT_NEAR(jag[0].x - jag[3].x, 1.5 * kHeight, 1e-9);
    EXPECT_NEAR((jag[0].x + jag[3].x) / 2.0, c.position, 1e-9);
  }
}

TEST(AlignedEngineTest, EqualOriginsLayOutAlongTheXAxis) {
  QvAlignedRecomputorEngine engine = engineFor(0.0, 1.0);
  EXPECT_NEAR(engine.dimDirection.x, 1.0, 1e-12);
  EXPECT_NEAR(engine.extDirection.y, 1.0, 1e-12);
  engine.decideDefaultFit(3, false);
  engine.placeDefaultText(0, 0.18);
  EXPECT_FALSE(engine.arrowsInside);
}

}  // namespace
