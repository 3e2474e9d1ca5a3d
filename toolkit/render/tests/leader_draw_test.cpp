#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "toolkit/render/drawing_warnings.h"
#include "toolkit/render/detail/leader_draw.h"
#include "toolkit/render/mtext_draw.h"
#include "toolkit/render/tests/leader_fixture.h"

namespace {

HctPoint3d plus(const HctPoint3d& p, const HctPoint3d& v, double k) {
  return {p.x + k * v.x, p.y + k * v.y, p.z + k * v.z};
}

void expectNear(const HctPoint3d& got, const HctPoint3d& want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
  EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}

// Each built-in shape against its base and wings from the shape constants, for a tip at
// (1, 2, 3) pointing along (0.6, 0.8, 0) with arrow size L = 2a = 3.
TEST(BuiltinArrowGeometry, ShapesFromTheirConstants) {
  const HctPoint3d tip{1, 2, 3}, u{0.6, 0.8, 0}, w{-0.8, 0.6, 0};
  const double a = 1.5, L = 3.0, k = 2.777777;
  struct Case {
    int16_t shape;
    double base, wing;  // base = tip + base L u, wings = base +- wing L w
  };
  const Case cases[] = {{0, 1, 1.0 / 6}, {1, 1, 1.0 / 6}, {2, 1, 1.0 / 6}, {5, k / 3, k / 6}, {3, 0.5, 0}, {4, 0.5, 0}};
  for (const Case& c : cases) {
    const HctArrowGeometry g = hctBuiltinArrowGeometry(tip, plus(tip, u, 10), {0, 0, 1}, a, c.shape);
    SCOPED_TRACE(c.shape);
    ASSERT_TRUE(g.drawn);
    EXPECT_TRUE(g.hasBase);
    const HctPoint3d base = plus(tip, u, c.base * L);
    expectNear(g.base, base, "base");
    if (c.wing != 0) {
      expectNear(g.wing1, plus(base, w, c.wing * L), "wing 1");
      expectNear(g.wing2, plus(base, w, -c.wing * L), "wing 2");
    }
  }
  const HctArrowGeometry oblique = hctBuiltinArrowGeometry(tip, plus(tip, u, 10), {0, 0, 1}, a, 7);
  ASSERT_TRUE(oblique.drawn);
  EXPECT_FALSE(oblique.hasBase);
  const HctPoint3d uw{u.x + w.x, u.y + w.y, 0};
  expectNear(oblique.wing1, plus(tip, uw, L / 2), "oblique wing 1");
  expectNear(oblique.wing2, plus(tip, uw, -L / 2), "oblique wing 2");

  // Nothing under 2L, for "_NONE", for a user block's name, or for sizes that are not finite.
  EXPECT_FALSE(hctBuiltinArrowGeometry(tip, plus(tip, u, 2 * L - 1e-6), {0, 0, 1}, a, 0).drawn);
  EXPECT_TRUE(hctBuiltinArrowGeometry(tip, plus(tip, u, 2 * L), {0, 0, 1}, a, 0).drawn);
  EXPECT_FALSE(hctBuiltinArrowGeometry(tip, plus(tip, u, 10), {0, 0, 1}, a, 6).drawn);
  EXPECT_FALSE(hctBuiltinArrowGeometry(tip, plus(tip, u, 10), {0, 0, 1}, a, 8).drawn);
  EXPECT_FALSE(hctBuiltinArrowGeometry(tip, plus(tip, u, 10), {0, 0, 1}, NAN, 0).drawn);
}

// The leader's segment that ends at (x, y): where its path starts after the arrowhead.
const DeviceSegment* segmentEndingAt(const std::vector<DeviceSegment>& segments, int32_t x, int32_t y) {
  for (const DeviceSegment& s : segments) {
    if (s[2] == x && s[3] == y) return &s;
  }
  return nullptr;
}

TEST_F(LeaderTest, BuiltinArrowheadStrokesFillAndMovesTheTip) {
  const auto segments = drawOne(leader({{100, 500, 0}, {400, 500, 0}}));
  // Closed filled (no arrow block): three strokes, one fill, the path from the base.
  ASSERT_EQ(segments.size(), 4u);
  EXPECT_EQ(segments[0], (DeviceSegment{100, 500, 120, 503}));
  EXPECT_EQ(device.callsNamed("polygon").size(), 1u);
  EXPECT_EQ(segments[3], (DeviceSegment{120, 500, 400, 500}));
}

// DIMSCALE 0: the paper viewport's model units per paper unit (here 2) while model space is
// drawn in it, else 1. The closed filled arrowhead pulls the path back by 2a.
TEST_F(LeaderTest, ZeroScaleTakesThePaperViewportsRatio) {
  style.dimscale = 0;
  updateStyle();
  for (const uint8_t paper : {0, 1}) {
    SCOPED_TRACE(int(paper));
    view->paperMode = paper;
    view->recordCount = static_cast<int16_t>(paper ? 2 : 1);
    view->records[1] = view->records[0];
    view->records[1].viewHeight = 200;
    view->records[1].paperHeight = 100;
    list = hctSearchBlockByHandle(dwg(), built.addBlock(paper ? "*INPAPER" : "*INMODEL"));
    device.clear();
    const auto segments = drawOne(leader({{100, 500, 0}, {400, 500, 0}}));
    ASSERT_FALSE(segments.empty());
    EXPECT_EQ(segments.back(), (DeviceSegment{paper ? 140 : 120, 500, 400, 500}));
  }
}

TEST_F(LeaderTest, ShortFirstSegmentDrawsNoArrowheadAndKeepsItsPoint) {
  const auto segments = drawOne(leader({{100, 500, 0}, {139, 500, 0}, {300, 600, 0}}));
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0], (DeviceSegment{100, 500, 139, 500}));
  EXPECT_TRUE(device.callsNamed("polygon").empty());
}

// Block arrowheads: the names that keep the tip leave the path on it, others pull it back
// by a; "_NONE" draws no block.
TEST_F(LeaderTest, BlockArrowheadsKeepOrPullBackTheTip) {
  struct Case {
    const char* name;
    int32_t pathStart;
    size_t blockSegments;
  };
  const Case cases[] = {{"_NONE", 100, 0},    {"_OBLIQUE", 100, 1}, {"_ARCHTICK", 100, 1}, {"_DOTSMALL", 100, 1},
                        {"_INTEGRAL", 100, 1}, {"MYARROW", 110, 1},   {"_OPEN", 110, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    style.dimldrblk = arrowBlock(c.name);
    updateStyle();
    list = hctSearchBlockByHandle(dwg(), built.addBlock((std::string("*L") + c.name).c_str()));
    device.clear();
    const auto segments = drawOne(leader({{100, 500, 0}, {400, 500, 0}}));
    ASSERT_EQ(segments.size(), c.blockSegments + 1);
    EXPECT_EQ(segments.back(), (DeviceSegment{c.pathStart, 500, 400, 500}));
    // The block's shaft from the tip back along the leader, 2a long.
    if (c.blockSegments) EXPECT_EQ(segments[0], (DeviceSegment{100, 500, 120, 500}));
  }
}

// The hook point lies 2a along the x direction on the hook's side (-x when the hook line is
// not on the x direction); the underline (DIMGAP 5 + box width 30) runs the other way.
TEST_F(LeaderTest, HookPointAndUnderlineOnBothSides) {
  style.dimtad = 1;
  updateStyle();
  struct Case {
    uint8_t hookOnX;
    DeviceSegment path, hook, underline;
  };
  const Case cases[] = {{0, {100, 100, 180, 300}, {180, 300, 200, 300}, {200, 300, 235, 300}},
                        {1, {100, 100, 220, 300}, {220, 300, 200, 300}, {200, 300, 165, 300}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.hookOnX));
    list = hctSearchBlockByHandle(dwg(), built.addBlock(c.hookOnX ? "*ONX" : "*OFFX"));
    device.clear();
    TestEntity e = leader({{100, 100, 0}, {200, 300, 0}});
    e.data->leader.arrowhead = 0;
    e.data->leader.steepLastSegment = 1;
    e.data->leader.hookLineOnX = c.hookOnX;
    e.data->leader.annotationType = 0;
    e.data->leader.boxWidth = 30;
    const std::vector<DeviceSegment> want = {c.path, c.hook, c.underline};
    EXPECT_EQ(drawOne(e), want);
  }
}

TEST_F(LeaderTest, NegativeGapAsksTheAnnotationForAFrame) {
  style.dimgap = -2.5;
  updateStyle();
  TestEntity e = leader({{100, 100, 0}, {200, 300, 0}});
  e.data->leader.annotationType = 0;
  e.data->leader.annotation = hctHandleFromU32(0x777);
  drawOne(e);
  EXPECT_EQ(hctMTextFrameRequest().handle, hctHandleFromU32(0x777));
  EXPECT_EQ(hctMTextFrameRequest().margin, 2.5);

  // The next leader without one forgets it.
  style.dimgap = 2.5;
  updateStyle();
  list = hctSearchBlockByHandle(dwg(), built.addBlock("*SECOND"));
  TestEntity again = leader({{100, 100, 0}, {200, 300, 0}});
  again.data->leader.annotationType = 0;
  again.data->leader.annotation = hctHandleFromU32(0x777);
  drawOne(again);
  EXPECT_TRUE(hctHandleIsNull(hctMTextFrameRequest().handle));
}

// The annotation drawn after a leader with a negative gap is framed that far from its text.
TEST_F(LeaderTest, NegativeGapFramesTheNextMText) {
  for (const double gap : {2.5, -5.0}) {
    SCOPED_TRACE(gap);
    style.dimgap = gap;
    updateStyle();
    list = hctSearchBlockByHandle(dwg(), built.addBlock(gap > 0 ? "*PLAIN" : "*FRAMED"));
    TestEntity text = make(kHctEntMText);
    HctMTextData& m = text.data->mtext;
    std::strcpy(m.shortText, "AB");
    m.insertion = {300, 500, 0};
    m.xAxisDirection = {1, 0, 0};
    m.textHeight = 20;
    m.attachment = 1;
    m.drawingDirection = 1;
    m.lineSpacingStyle = 1;
    m.lineSpacingFactor = 1;
    TestEntity e = leader({{100, 400, 0}, {290, 490, 0}});
    e.data->leader.arrowhead = 0;
    e.data->leader.annotationType = 0;
    e.data->leader.annotation = text.header.handle;
    add(list, e);
    add(list, text);
    device.clear();
    ASSERT_EQ(draw(list), 1);
    const auto all = segments();
    // Rectangle sides: a horizontal pair 5 above the top (500) and below the text.
    const bool framed = std::any_of(all.begin(), all.end(), [](const DeviceSegment& s) {
      return s[1] == 505 && s[3] == 505 && s[0] != s[2];
    });
    EXPECT_EQ(framed, gap < 0);
  }
}

TEST_F(LeaderTest, SizesThatAreNotFiniteDrawThePathAlone) {
  style.dimscale = INFINITY;
  style.dimgap = -1;
  updateStyle();
  TestEntity e = leader({{100, 100, 0}, {200, 300, 0}});
  e.data->leader.steepLastSegment = 1;
  e.data->leader.annotationType = 0;
  e.data->leader.annotation = hctHandleFromU32(0x777);
  const auto segments = drawOne(e);
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_EQ(segments[0], (DeviceSegment{100, 100, 200, 300}));
  EXPECT_TRUE(hctHandleIsNull(hctMTextFrameRequest().handle));
}

TEST_F(LeaderTest, PointCountBeyondTheBlobDrawsTheStoredPoints) {
  hctTakeDrawingWarnings();
  TestEntity e = leader({{100, 100, 0}, {200, 100, 0}, {200, 200, 0}}, 9);
  e.data->leader.arrowhead = 0;
  EXPECT_EQ(drawOne(e).size(), 2u);
  const std::vector<std::string> warnings = hctTakeDrawingWarnings();
  ASSERT_FALSE(warnings.empty());
  EXPECT_EQ(warnings[0], hctWarningEntityName("LEADER", e.header.handle) + ": its data is damaged; what is sound is drawn");
}

TEST_F(LeaderTest, SplinePathStartsAtTheMovedTipAndEndsOnTheLastPoint) {
  TestEntity e = leader({{100, 100, 0}, {200, 200, 0}, {300, 150, 0}, {400, 400, 0}});
  e.data->leader.pathType = 1;
  const auto segments = drawOne(e);
  ASSERT_GT(segments.size(), 10u);
  // The arrowhead's three strokes, then the chords from the base (a = 10, L = 20 along 45°).
  EXPECT_EQ(segments[3][0], 114);
  EXPECT_EQ(segments[3][1], 114);
  EXPECT_EQ(segments.back()[2], 400);
  EXPECT_EQ(segments.back()[3], 400);
  // The steep last segment gets the extra point (380, 390) before the last vertex.
  EXPECT_NE(segmentEndingAt(segments, 380, 390), nullptr);
}

TEST_F(LeaderTest, ColourFromTheDimensionStyle) {
  style.dimclrd = 3;
  updateStyle();
  drawOne(leader({{100, 500, 0}, {400, 500, 0}}));
  for (int32_t colour : segmentColours()) EXPECT_EQ(colour, 3);
}

}  // namespace
