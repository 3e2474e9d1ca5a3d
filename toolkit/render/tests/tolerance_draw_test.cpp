/*
 * Checks how tolerance frames are split into rows and fields and how they are drawn. The first
 * test calls the row splitter directly; the others build an entity, draw it through the leader
 * fixture and look at the device segments. The fixture gives frame and text different colours, so
 * a segment's colour tells borders from glyph strokes. Tests that change the dimension style must
 * call updateStyle() before they draw.
 */
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "toolkit/core/xdata_item.h"
#include "toolkit/render/detail/tolerance_draw.h"
#include "toolkit/render/tests/leader_fixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each case lists the expected rows, each a list of its fields. A newline starts a row and %%v a
// field; ^J starts a row only when caretBreaks is set, and otherwise stays in the field as text.
TEST(ToleranceRows, FieldsAndRows) {
  struct Case {
    const char* text;
    bool caretBreaks;
    Rows rows;
  };
  // Empty fields are kept, also at the end: "%%v%%vX%%v" has three separators and so gives four
  // fields. Formatting codes such as {\Fgdt;j} pass through unchanged.
  const Case cases[] = {
      {"A%%vB", false, {{"A", "B"}}},
      {"A\nB%%vC", false, {{"A"}, {"B", "C"}}},
      {"A^JB", true, {{"A"}, {"B"}}},
      {"A^JB", false, {{"A^JB"}}},
      {"%%v%%vX%%v", false, {{"", "", "X", ""}}},
      {"{\\Fgdt;j}%%v0.1", false, {{"{\\Fgdt;j}", "0.1"}}},
  };
  for (const Case& c : cases) {
    HctToleranceData data{};
    std::strcpy(data.text, c.text);
    EXPECT_EQ(hctToleranceRows(data, c.caretBreaks), c.rows) << c.text;
  }
  // A text that fills its field without a terminator is read up to the field's end.
  HctToleranceData full{};
  // Every byte is overwritten, so no terminator is left and only the field's size can end the
  // read.
  std::memset(full.text, 'x', sizeof full.text);
  EXPECT_EQ(hctToleranceRows(full, false)[0][0].size(), sizeof full.text);
}

class ToleranceTest : public LeaderTest {
 protected:
  void SetUp() override {
    LeaderTest::SetUp();
    // With a text height of 20 a row is 40 high: a first row at y 500 spans 480 to 520, a second
    // one 440 to 480.
    style.dimtxt = 20;
    style.dimclrd = 1;
    style.dimclrt = 2;
    updateStyle();
  }

  // The insertion point is the left end of the first row at mid height, so the left border is
  // expected at x 100.
  TestEntity tolerance(const char* text) {
    TestEntity e = make(kHctEntTolerance);
    HctToleranceData& t = e.data->tolerance;
    t.insertion = {100, 500, 0};
    t.xDirection = {1, 0, 0};
    t.dimStyle = style.handle;
    std::strcpy(t.text, text);
    return e;
  }

  // The device segments drawn in the colour.
  std::vector<DeviceSegment> inColour(const std::vector<DeviceSegment>& all, int32_t colour) const {
    // Colours are matched to segments by index, so all must be the whole list of a draw, not one
    // already filtered.
    const std::vector<int32_t> colours = segmentColours();
    std::vector<DeviceSegment> out;
    for (size_t i = 0; i < all.size(); ++i) {
      if (colours[i] == colour) out.push_back(all[i]);
    }
    return out;
  }

  // Keeps drawing order and repeated values, so the size counts vertical segments, not distinct
  // borders.
  static std::vector<int32_t> verticalXs(const std::vector<DeviceSegment>& frame) {
    std::vector<int32_t> xs;
    for (const DeviceSegment& s : frame) {
      if (s[0] == s[2]) xs.push_back(s[0]);
    }
    return xs;
  }

  // The result points into frame, which must outlive it; null when no segment lies wholly at y.
  static const DeviceSegment* horizontalAt(const std::vector<DeviceSegment>& frame, int32_t y) {
    for (const DeviceSegment& s : frame) {
      if (s[1] == y && s[3] == y) return &s;
    }
    return nullptr;
  }
};

// Five separators make six fields, all of them empty, and not even borders are drawn.
TEST_F(ToleranceTest, EmptyFrameTextDrawsNothing) {
  EXPECT_TRUE(drawOne(tolerance("%%v%%v%%v%%v%%v")).empty());
}

// One row of two fields: three borders, top and bottom; each field's strokes inside its cell.
TEST_F(ToleranceTest, TwoFieldsMakeOneRowOfTwoCells) {
  const auto all = drawOne(tolerance("AB%%v0.5"));
  const auto frame = inColour(all, 1), text = inColour(all, 2);
  ASSERT_EQ(frame.size(), 5u);
  const std::vector<int32_t> xs = verticalXs(frame);
  ASSERT_EQ(xs.size(), 3u);
  EXPECT_EQ(xs[0], 100);
  // The row spans h above and h below the insertion point.
  EXPECT_NE(horizontalAt(frame, 520), nullptr);
  EXPECT_NE(horizontalAt(frame, 480), nullptr);
  ASSERT_FALSE(text.empty());
  int32_t inFirst = 0, inSecond = 0;
  for (const DeviceSegment& s : text) {
    const int32_t lo = std::min(s[0], s[2]), hi = std::max(s[0], s[2]);
    EXPECT_GE(std::min(s[1], s[3]), 480);
    EXPECT_LE(std::max(s[1], s[3]), 520);
    // A stroke counts for a cell only if both its ends lie within that cell's borders; one that
    // crosses the middle border fails the test.
    if (lo >= xs[0] && hi <= xs[1]) ++inFirst;
    else if (lo >= xs[1] && hi <= xs[2]) ++inSecond;
    else ADD_FAILURE() << "stroke across a border: " << lo << ".." << hi;
  }
  EXPECT_GT(inFirst, 0);
  EXPECT_GT(inSecond, 0);
}

// The border between two rows spans the wider of them, whichever comes first.
TEST_F(ToleranceTest, MiddleBorderSpansTheWiderRow) {
  for (const char* text : {"WIDE TEXT%%vX\nA", "A\nWIDE TEXT%%vX"}) {
    SCOPED_TRACE(text);
    // Each text gets a block of its own, named after it.
    list = hctSearchBlockByHandle(dwg(), built.addBlock(text));
    device.clear();
    const auto frame = inColour(drawOne(tolerance(text)), 1);
    const std::vector<int32_t> xs = verticalXs(frame);
    const int32_t widest = *std::max_element(xs.begin(), xs.end());
    const DeviceSegment* middle = horizontalAt(frame, 480);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(std::max((*middle)[0], (*middle)[2]), widest);
    // Top and bottom lines follow their own rows.
    const DeviceSegment* bottomLine = horizontalAt(frame, 440);
    ASSERT_NE(bottomLine, nullptr);
    // The second text starts with A and has its wide row last; only then may the bottom line reach
    // the widest border.
    const bool wideLast = text[0] == 'A';
    EXPECT_EQ(std::max((*bottomLine)[0], (*bottomLine)[2]) == widest, wideLast);
  }
}

// A text style of fixed height draws the fields at that height, the first row's centred.
TEST_F(ToleranceTest, FixedHeightStyleCentresTheFirstRow) {
  HctTextStyleRecord fixed{};
  hctInitRecordDefaults(&fixed);
  std::strcpy(fixed.name, "FIXED");
  fixed.handle = built.newHandle();
  fixed.fixedHeight = 10;
  ASSERT_EQ(hctAddTextStyle(dwg(), &fixed), 1);
  style.dimtxsty = fixed.handle;
  updateStyle();
  const auto text = inColour(drawOne(tolerance("EF")), 2);
  ASSERT_FALSE(text.empty());
  // Start values lie beyond the row on the opposite sides, so the first stroke replaces both.
  int32_t low = 1000, high = 0;
  for (const DeviceSegment& s : text) {
    low = std::min({low, s[1], s[3]});
    high = std::max({high, s[1], s[3]});
  }
  // The row spans 480..520; the 10 high text hangs from 505.
  EXPECT_GE(low, 494);
  // Text from 505 down to 495 gets one unit of slack at each end; the next check rules out text
  // much smaller than 10.
  EXPECT_LE(high, 506);
  EXPECT_GE(high - low, 8);
}

TEST_F(ToleranceTest, DstyleOverridesColoursAndHeight) {
  HctHandle acad;
  ASSERT_EQ(hctFindAppIdByName(dwg(), "ACAD", &acad), 1);
  // The list holds the application, the DSTYLE name, an opening brace, three code and value pairs
  // and a closing brace: ten items, to which it is cut before writing.
  std::vector<HctXdataItem> items(13);
  items[0].code = 1001;
  items[0].value.handle = acad;
  items[1].code = 1000;
  std::strcpy(items[1].value.text, "DSTYLE");
  items[2].code = 1002;
  items[2].value.brace = '{';
  // 176 overrides the frame colour and 178 the text colour. The loop fills items 3 to 6, so the
  // height pair (140, a real) follows at 7.
  const int16_t pairs[][2] = {{176, 3}, {178, 4}};
  for (int i = 0; i < 2; ++i) {
    items[3 + 2 * i].code = 1070;
    items[3 + 2 * i].value.int16 = pairs[i][0];
    items[4 + 2 * i].code = 1070;
    items[4 + 2 * i].value.int16 = pairs[i][1];
  }
  items[7].code = 1070;
  items[7].value.int16 = 140;
  items[8].code = 1040;
  items[8].value.real = 10;
  items[9].code = 1002;
  items[9].value.brace = '}';
  items.resize(10);
  TestEntity e = tolerance("A");
  BlobWriter unused;
  HctBlob* blob = unused.finish();
  HctStream* stream = hctStreamOpenWrite(blob);
  for (HctXdataItem& item : items) hctWriteXdataItem(stream, &item);
  hctStreamClose(stream);
  e.header.xdata = blob;
  const auto all = drawOne(e);
  // The style's own frame colour, 1, must not appear once the override sets 3.
  EXPECT_EQ(inColour(all, 1).size(), 0u);
  const auto frame = inColour(all, 3);
  // One field has two vertical borders, a top and a bottom.
  EXPECT_EQ(frame.size(), 4u);
  EXPECT_NE(horizontalAt(frame, 510), nullptr);  // height 10
  EXPECT_FALSE(inColour(all, 4).empty());
}

// The style's BYBLOCK frame and text colours are the tolerance's own colour, BYLAYER its
// layer's, never the colour of the block that holds it (7 here).
TEST_F(ToleranceTest, ByBlockStyleColoursAreTheTolerancesOwn) {
  const HctHandle green = layer("GREEN", 3);
  // 0 stands for BYBLOCK and 256 for BYLAYER. In "frame by block" the frame takes the entity's own
  // 6 while the text keeps the style's 2; in "own colour by layer" both lead on to the layer's 3.
  const struct Case {
    const char* name;
    int16_t frame, text, own;
    int32_t wantFrame, wantText;
  } cases[] = {
      {"both by block", 0, 0, 5, 5, 5},
      {"frame by block", 0, 2, 6, 6, 2},
      {"text by block", 1, 0, 6, 1, 6},
      {"frame by layer", 256, 0, 5, 3, 5},
      {"own colour by layer", 0, 0, 256, 3, 3},
  };
  for (const Case& c : cases) {
    style.dimclrd = c.frame;
    style.dimclrt = c.text;
    updateStyle();
    list = hctSearchBlockByHandle(dwg(), built.addBlock(c.name));
    resetSelections();
    TestEntity e = tolerance("AB");
    e.header.colour = c.own;
    e.header.layer = green;
    drawOne(e);
    const std::vector<int32_t> colours = segmentColours();
    // Sets compare which colours occur, not how often; where frame and text want the same colour,
    // the expected set has a single element.
    EXPECT_EQ(std::set<int32_t>(colours.begin(), colours.end()), (std::set<int32_t>{c.wantFrame, c.wantText}))
        << c.name;
  }
}

}  // namespace
