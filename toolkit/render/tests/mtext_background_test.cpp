// The filled box an MText asks for behind its text: the block its lines cover (the reference
// width where it wraps), placed by its attachment point, widened by its border scale, in its
// colour or the paper's, filled before the text.
#include <algorithm>
#include <array>
#include <memory>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/list.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "toolkit/core/stream.h"
#include "toolkit/core/xdata_item.h"
#include "toolkit/render/detail/draw_order.h"
#include "toolkit/render/detail/entity_dispatch.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/tests/mtext_fixture.h"

namespace {

// Two lines of 'w' boxes at height 10: 20 wide and 10 + 16.667 high.
constexpr double kBlockHeight = 10 + (10.0 / 3 + 10.0 / 3 + 10);

struct Fill {
  int32_t colour;               // selected before the fill
  double left, right, top, bottom;
  size_t at;                    // its place among the calls
};

std::vector<Fill> fills(const RecordingDevice& device) {
  std::vector<Fill> out;
  int32_t colour = -1;
  const std::vector<RecordedCall>& calls = device.calls();
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].name == "color") colour = calls[i].values[0];
    if (calls[i].name != "polyPolygon") continue;
    Fill f{colour, 1e300, -1e300, -1e300, 1e300, i};
    for (size_t k = 2; k + 1 < calls[i].values.size(); k += 2) {
      const double x = calls[i].values[k] / text_render::kDeviceScale, y = calls[i].values[k + 1] / text_render::kDeviceScale;
      f.left = std::min(f.left, x);
      f.right = std::max(f.right, x);
      f.top = std::max(f.top, y);
      f.bottom = std::min(f.bottom, y);
    }
    out.push_back(f);
  }
  return out;
}

class MTextBackground : public mtext_test::MTextFixture {
 protected:
  std::vector<Fill> drawWithXdata(HctBlob* xdata, const HctHandle& handle = kHctNullHandle);
};

TEST_F(MTextBackground, TheBoxCoversTheLinesWidenedByTheBorderScale) {
  const double h = kBlockHeight;
  const struct Case {
    const char* name;
    uint8_t flags;
    int16_t colour;
    double scale, width;
    uint8_t attachment;
    int32_t drawnColour;
    double left, right, top, bottom;
  } cases[] = {
      {"top left, its colour", 1, 3, 1.5, 0, 1, 3, -5, 25, 5, -h - 5},
      {"the paper's colour", 3, 3, 1.5, 0, 1, kHctPaperColour, -5, 25, 5, -h - 5},
      {"no colour given: the paper's", 1, -1, 1.5, 0, 1, kHctPaperColour, -5, 25, 5, -h - 5},
      {"by layer", 1, 256, 1, 0, 1, 7, 0, 20, 0, -h},
      {"middle centre, the reference width", 1, 2, 2, 80, 5, 2, -50, 50, h / 2 + 10, -h / 2 - 10},
      {"bottom right", 1, 2, 1.2, 0, 9, 2, -22, 2, h + 2, -2},
      {"widened to the left", 1, 2, -1.1, 0, 1, 2, -19, 21, 1, -h - 1},
      {"raised at the top", 1, 2, -2.5, 0, 1, 2, -2.5, 22.5, 10.5, -h - 2.5},
      {"another negative scale: 1.25", 1, 2, -7, 0, 1, 2, -2.5, 22.5, 2.5, -h - 2.5},
      {"a scale below 1: the default", 1, 2, 0, 0, 1, 2, -5, 25, 5, -h - 5},
      {"a scale above 5: the default", 1, 2, 1e300, 0, 1, 2, -5, 25, 5, -h - 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    HctMTextData data = mtext("ww\\Pw", 10, c.width, c.attachment);
    data.backgroundFlags = c.flags;
    data.backgroundColour = c.colour;
    data.backgroundScale = c.scale;
    ASSERT_EQ(draw(data), 1);
    const std::vector<Fill> got = fills(device);
    ASSERT_EQ(got.size(), 1u) << device.text();
    EXPECT_EQ(got[0].colour, c.drawnColour);
    EXPECT_NEAR(got[0].left, c.left, mtext_test::kMTextNear);
    EXPECT_NEAR(got[0].right, c.right, mtext_test::kMTextNear);
    EXPECT_NEAR(got[0].top, c.top, mtext_test::kMTextNear);
    EXPECT_NEAR(got[0].bottom, c.bottom, mtext_test::kMTextNear);
    // Under the text: filled before its first stroke, which is drawn in the text's colour.
    const std::vector<RecordedCall>& calls = device.calls();
    for (size_t i = 0; i < got[0].at; ++i) EXPECT_NE(calls[i].name, "lineTo") << i;
    ASSERT_LT(got[0].at + 1, calls.size());
    EXPECT_EQ(calls[got[0].at + 1], (RecordedCall{"color", {1}}));
    EXPECT_EQ(boxes().size(), 3u);
  }
}

// The block takes in the room the indents keep beside its lines, so that the box holds the
// lines as the indents place them, whatever the attachment; an indent to the left of the
// paragraph's edge places none before it.
TEST_F(MTextBackground, TheBoxHoldsTheLinesTheIndentsMove) {
  const struct Case {
    const char* text;
    uint8_t attachment;
    double left, right;  // of the box
  } cases[] = {
      {"\\pxr4;ww", 3, -60, 0}, {"\\pxr4;ww", 2, -30, 30}, {"\\pxr4;ww", 1, 0, 60},
      {"\\pxl2,r1;ww", 3, -50, 0}, {"\\pxl2,r1;ww", 1, 0, 50},
      // A first line indented before the paragraph's left edge, or a paragraph before the
      // block's: its lines start at the edge.
      {"\\pxi-3,l1;ww\\Pww", 1, 0, 20}, {"\\pxi-3;ww", 2, -10, 10}, {"\\pxl-2;ww\\Pw", 3, -20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.attachment));
    device.clear();
    HctMTextData data = mtext(c.text, 10, 0, c.attachment);
    data.backgroundFlags = 1;
    data.backgroundColour = 3;
    data.backgroundScale = 1;
    ASSERT_EQ(draw(data), 1);
    const std::vector<Fill> got = fills(device);
    ASSERT_EQ(got.size(), 1u) << device.text();
    EXPECT_NEAR(got[0].left, c.left, mtext_test::kMTextNear);
    EXPECT_NEAR(got[0].right, c.right, mtext_test::kMTextNear);
    for (const mtext_test::MTextBox& b : boxes()) {
      EXPECT_GE(b.x, got[0].left - mtext_test::kMTextNear);
      EXPECT_LE(b.x + 10, got[0].right + mtext_test::kMTextNear);
    }
  }
}

// A box by layer or by block where the caller has no such colour takes the paper's.
TEST_F(MTextBackground, ABoxByALayerOrBlockWithoutColourTakesThePapers) {
  for (const int16_t colour : {256, 0}) {
    SCOPED_TRACE(colour);
    device.clear();
    HctMTextData data = mtext("w", 10, 0);
    data.backgroundFlags = 1;
    data.backgroundColour = colour;
    ASSERT_EQ(draw(data, 1, -1, -1), 1);
    const std::vector<Fill> got = fills(device);
    ASSERT_EQ(got.size(), 1u) << device.text();
    EXPECT_EQ(got[0].colour, kHctPaperColour);
  }
}

// No box without the fill flag, whatever the text's direction.
TEST_F(MTextBackground, NoBoxWithoutTheFillFlag) {
  for (const uint8_t direction : {1, 3}) {
    SCOPED_TRACE(direction);
    device.clear();
    HctMTextData data = mtext("ww\\Pw", 10, 0);
    data.backgroundFlags = 2;
    data.backgroundColour = 3;
    data.drawingDirection = direction;
    ASSERT_EQ(draw(data), 1);
    EXPECT_FALSE(boxes().empty());
    EXPECT_TRUE(fills(device).empty()) << device.text();
  }
}

// Vertical text (drawing direction 3, or a style with the vertical flag) gets its box around
// its columns as they are drawn (columns 20 apart, each 'w' 13.333 below the one before),
// as long as the reference width where they wrap, widened by the border scale, under them.
TEST_F(MTextBackground, VerticalTextGetsItsBoxAroundItsColumns) {
  const HctHandle upright = addStyle("UPRIGHT", "layout", "", kHctStyleVertical);
  const double drop = 10 * 4.0 / 3;
  const struct Case {
    const char* name;
    bool byStyle;
    double scale, width;
    uint8_t attachment;
    double left, right, top, bottom;
  } cases[] = {
      {"top left", false, 1, 0, 1, 0, 30, 0, -10 - drop},
      {"by the style", true, 1, 0, 1, 0, 30, 0, -10 - drop},
      {"widened", false, 1.5, 0, 1, -5, 35, 5, -15 - drop},
      {"wrapping", false, 1, 50, 1, 0, 30, 0, -50},
      {"top right: the block of columns ends at the insertion point", false, 1, 0, 3, -30, 0, 0, -10 - drop},
      {"top centre: the block's middle at the insertion point", false, 1, 0, 2, -15, 15, 0, -10 - drop},
      {"bottom left: each column raised by its length", false, 1, 0, 7, 0, 30, 10 + drop, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    HctMTextData data = mtext("ww\\Pw", 10, c.width, c.attachment);
    if (c.byStyle) data.style = upright;
    else data.drawingDirection = 3;
    data.backgroundFlags = 1;
    data.backgroundColour = 3;
    data.backgroundScale = c.scale;
    ASSERT_EQ(draw(data), 1);
    const std::vector<Fill> got = fills(device);
    ASSERT_EQ(got.size(), 1u) << device.text();
    EXPECT_EQ(got[0].colour, 3);
    EXPECT_NEAR(got[0].left, c.left, mtext_test::kMTextNear);
    EXPECT_NEAR(got[0].right, c.right, mtext_test::kMTextNear);
    EXPECT_NEAR(got[0].top, c.top, mtext_test::kMTextNear);
    EXPECT_NEAR(got[0].bottom, c.bottom, mtext_test::kMTextNear);
    const std::vector<mtext_test::MTextBox> drawn = boxes();
    ASSERT_EQ(drawn.size(), 3u);
    for (const mtext_test::MTextBox& b : drawn) {
      EXPECT_GE(b.x, got[0].left - mtext_test::kMTextNear);
      EXPECT_LE(b.x + 10, got[0].right + mtext_test::kMTextNear);
      EXPECT_GE(b.y, got[0].bottom - mtext_test::kMTextNear);
      EXPECT_LE(b.y + b.height, got[0].top + mtext_test::kMTextNear);
    }
    const std::vector<RecordedCall>& calls = device.calls();
    for (size_t i = 0; i < got[0].at; ++i) EXPECT_NE(calls[i].name, "lineTo") << i;
  }
}

// Text in columns gets a box behind each column, as wide as the column (20; gutters 5) and
// as high as its height, placed as the attachment places a block of it; static columns get
// one behind every column, the empty ones too.
TEST_F(MTextBackground, ColumnsGetABoxEach) {
  const struct Case {
    const char* name;
    uint8_t type, attachment;
    std::vector<double> heights;  // dynamic columns' own
    std::vector<std::array<double, 4>> want;  // left, right, top, bottom
  } cases[] = {
      {"static, the third empty", 1, 1, {}, {{0, 20, 0, -30}, {25, 45, 0, -30}, {50, 70, 0, -30}}},
      {"static, bottom centre", 1, 8, {}, {{-35, -15, 30, 0}, {-10, 10, 30, 0}, {15, 35, 30, 0}}},
      {"dynamic of their own heights, the third of the defined height", 2, 1, {30, 12},
       {{0, 20, 0, -30}, {25, 45, 0, -12}, {50, 70, 0, -30}}},
      {"dynamic, a negative height of the defined height", 2, 1, {30, -4}, {{0, 20, 0, -30}, {25, 45, 0, -30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device.clear();
    HctMTextData data = mtext("w\\Pw\\Pw\\Pw", 10, 20, c.attachment);
    data.columns.type = c.type;
    data.columns.count = 3;
    data.columns.width = 20;
    data.columns.gutter = 5;
    data.columns.definedHeight = 30;
    for (const double h : c.heights) data.columns.heights[data.columns.heightCount++] = h;
    data.backgroundFlags = 1;
    data.backgroundColour = 3;
    data.backgroundScale = 1;
    ASSERT_EQ(draw(data), 1);
    const std::vector<Fill> got = fills(device);
    ASSERT_EQ(got.size(), c.want.size()) << device.text();
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].left, c.want[i][0], mtext_test::kMTextNear) << i;
      EXPECT_NEAR(got[i].right, c.want[i][1], mtext_test::kMTextNear) << i;
      EXPECT_NEAR(got[i].top, c.want[i][2], mtext_test::kMTextNear) << i;
      EXPECT_NEAR(got[i].bottom, c.want[i][3], mtext_test::kMTextNear) << i;
    }
  }
}

// Static columns of a count far past what their text fills get boxes behind the columns it
// fills and behind 16 empty ones after them, not one behind every column the count gives.
TEST_F(MTextBackground, EmptyStaticColumnsGetAFewBoxes) {
  HctMTextData data = mtext("w\\Pw\\Pw\\Pw", 10, 20);
  data.columns.type = 1;
  data.columns.count = 32767;
  data.columns.width = 20;
  data.columns.gutter = 5;
  data.columns.definedHeight = 30;  // two lines a column: two columns filled
  data.backgroundFlags = 1;
  data.backgroundColour = 3;
  data.backgroundScale = 1;
  ASSERT_EQ(draw(data), 1);
  const std::vector<Fill> got = fills(device);
  ASSERT_EQ(got.size(), 18u);
  EXPECT_NEAR(got.back().left, 17 * 25, mtext_test::kMTextNear);
  EXPECT_NEAR(got.back().right, 17 * 25 + 20, mtext_test::kMTextNear);
}

using mtext_test::longItem;
using mtext_test::markerItem;
using mtext_test::realItem;
using mtext_test::shortItem;
using mtext_test::xdataItem;
using mtext_test::xdataOf;

// The "ACAD" extended data a file older than the background keeps an MText's background in,
// after another block of its, with a colour name the drawing has no use for (and without the
// colour where withColour is false).
HctBlob* backgroundXdata(uint32_t colour, bool withColour) {
  std::vector<HctXdataItem> items = {
      xdataItem(1001), xdataItem(1000, "MTEXTBEGIN"), shortItem(73), shortItem(1), xdataItem(1000, "MTEXTEND"),
      xdataItem(1000, "ACAD_MTEXT_BBRT"), shortItem(91), longItem(1), shortItem(46), realItem(1.25)};
  if (withColour) items.insert(items.end(), {shortItem(64), longItem(colour)});
  items.insert(items.end(), {shortItem(65), xdataItem(1000, "Pale"), shortItem(442), longItem(0),
                             xdataItem(1000, "ACAD_MTEXT_BERT")});
  return xdataOf(items);
}

// Draws an MText entity (in colour 2) of the handle whose extended data are xdata (freed, may
// be null) and gives its fills.
std::vector<Fill> MTextBackground::drawWithXdata(HctBlob* xdata, const HctHandle& handle) {
  device.clear();
  HctEntityHeader header{};
  header.handle = handle;
  header.type = kHctEntMText;
  header.extrusion = HctPoint3d{0, 0, 1};
  header.xdata = xdata;
  const HctMTextData data = mtext("ww\\Pw", 10, 0);
  HctMatrix identity;
  hctMatrixSetIdentity(&identity);
  EXPECT_EQ(hctDrawMTextEntity(drawing, header, &data, identity, 2, 7, 5), 1);
  hctBlobFree(header.xdata);
  return fills(device);
}

// The entity's extended data give the background where its own flags give none: the flags,
// the border scale (1.25: 2.5 past the block at height 10) and the colour index of its word
// (hctColourIndexOfWord), the paper's where the block gives none or the index is above 256.
TEST_F(MTextBackground, AnOlderFileKeepsTheBackgroundInTheExtendedData) {
  const struct Case {
    const char* name;
    uint32_t colour;
    int32_t drawnColour;
    bool withColour = true;
  } cases[] = {
      {"an index", 0xC3000003u, 3},          {"a true colour: the nearest index", 0xC2FF0000u, 1},
      {"by layer", 0xC0000000u, 7},          {"by block", 0xC1000000u, 5},
      {"none: the paper", 0xC8000000u, kHctPaperColour},
      {"by pen: 7", 0xC4000005u, 7},
      {"an index in the low 16 bits", 0xC3010003u, 3},
      {"an index above 256: the paper", 0xC30003E8u, kHctPaperColour},
      {"layer off: by block", 0xC6000000u, 5},
      {"no colour given: the paper", 0, kHctPaperColour, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Fill> got = drawWithXdata(backgroundXdata(c.colour, c.withColour));
    ASSERT_EQ(got.size(), 1u) << device.text();
    EXPECT_EQ(got[0].colour, c.drawnColour);
    EXPECT_NEAR(got[0].left, -2.5, mtext_test::kMTextNear);
    EXPECT_NEAR(got[0].right, 22.5, mtext_test::kMTextNear);
    EXPECT_NEAR(got[0].top, 2.5, mtext_test::kMTextNear);
    EXPECT_NEAR(got[0].bottom, -kBlockHeight - 2.5, mtext_test::kMTextNear);
  }
}

}  // namespace

namespace {

HctHandle addAppId(HctDrawing* drawing, const char* name) {
  HctAppIdRecord record;
  hctInitAppIdRecord(&record);
  std::strncpy(record.name, name, sizeof record.name - 1);
  EXPECT_EQ(hctNewHandle(drawing, &record.handle), 1);
  EXPECT_EQ(hctAddAppId(drawing, &record), 1);
  return record.handle;
}

// The block is read only under the marker of "ACAD" (in a drawing that has that record), and
// ends at its closing text or at the next application's marker: another application's items
// after it, or a code whose value is missing, set nothing.
TEST_F(MTextBackground, TheBackgroundBlockIsAcadsAndEndsBeforeTheNextApplication) {
  const HctHandle acad = addAppId(drawing, "ACAD"), other = addAppId(drawing, "OTHERAPP");
  const std::vector<HctXdataItem> red = {shortItem(91), longItem(1), shortItem(64), longItem(0xC3000001u)};
  const auto withRed = [&](std::vector<HctXdataItem> items) {
    items.insert(items.end(), red.begin(), red.end());
    return items;
  };
  const HctXdataItem open = xdataItem(1000, "ACAD_MTEXT_BBRT"), close = xdataItem(1000, "ACAD_MTEXT_BERT");
  const struct Case {
    const char* name;
    std::vector<HctXdataItem> items;
    std::vector<int32_t> drawnColours;
  } cases[] = {
      {"ACAD's block", withRed({markerItem(acad), open}), {1}},
      {"a code without its value ends at the closing text",
       withRed({markerItem(acad), open, shortItem(46), close, markerItem(other)}), {}},
      {"no closing text: the next marker ends it",
       withRed({markerItem(acad), open, shortItem(91), longItem(1), markerItem(other)}), {kHctPaperColour}},
      {"a code whose value is the next marker", withRed({markerItem(acad), open, shortItem(46), markerItem(other)}), {}},
      {"another application's block", withRed({markerItem(other), open}), {}},
      {"an unregistered name's block", withRed({markerItem(kHctNullHandle), open}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> colours;
    for (const Fill& f : drawWithXdata(xdataOf(c.items))) colours.push_back(f.colour);
    EXPECT_EQ(colours, c.drawnColours) << device.text();
  }
}

// The extended data of an MText filled in colour 3 that lists the column entity: the
// background block, then the column block listing it (item 10).
std::vector<HctXdataItem> filledListing(const HctHandle& column) {
  HctXdataItem listed = xdataItem(1005);
  listed.value.handle = column;
  return {xdataItem(1001), xdataItem(1000, "ACAD_MTEXT_BBRT"), shortItem(91), longItem(1), shortItem(64),
          longItem(0xC3000003u), xdataItem(1000, "ACAD_MTEXT_BERT"), xdataItem(1000, "ACAD_MTEXT_COLUMNS_BEGIN"),
          shortItem(47), shortItem(2), listed, xdataItem(1000, "ACAD_MTEXT_COLUMNS_END")};
}

// Walks the list as a layout driver does, in the order of order where it is given: colour 7
// and line weight 30 for what is by block.
void walkLayout(HctDrawing* drawing, HctList* list, const HctSortTable* order = nullptr) {
  HctDrawCall call{drawing, list, {}, 7, nullptr, nullptr, nullptr, 30, 0, 0, 0, nullptr, order, 0};
  hctMatrixSetIdentity(&call.transform);
  EXPECT_EQ(hctDrawEntity(call), 1);
}

void walkEmptyLayout(HctDrawing* drawing) {
  HctList* empty = hctListNew();
  ASSERT_NE(empty, nullptr);
  walkLayout(drawing, empty);
  hctListFree(empty);
}

// An entity list of MTEXTs that frees itself and the extended data given to them.
class MTextList {
 public:
  explicit MTextList(HctDrawing* drawing) : drawing_(drawing), list_(hctListNew()) {}
  ~MTextList() {
    hctListFree(list_);
    for (HctBlob* blob : xdata_) hctBlobFree(blob);
  }
  MTextList(const MTextList&) = delete;
  MTextList& operator=(const MTextList&) = delete;

  // Appends an MTEXT of data on layer with its own line weight, the extended data given (kept
  // until the list goes), the handle given, else a new one, and the entity flags given; its
  // handle.
  HctHandle add(const HctMTextData& data, const HctHandle& layer, int16_t lineWeight, HctBlob* xdata = nullptr,
                const HctHandle& handle = kHctNullHandle, uint8_t flags = 0) {
    HctEntityHeader header{};
    const auto entity = std::make_unique<HctEntityData>();
    hctInitNewEntity(drawing_, kHctEntMText, &header, entity.get());
    header.handle = handle;
    if (hctHandleIsNull(handle)) EXPECT_EQ(hctNewHandle(drawing_, &header.handle), 1);
    header.layer = layer;
    header.lineWeight = lineWeight;
    header.flags |= flags;
    header.xdata = xdata;
    if (xdata != nullptr) xdata_.push_back(xdata);
    entity->mtext = data;
    EXPECT_EQ(hctAppendEntity(drawing_, list_, &header, entity.get()), 1);
    return header.handle;
  }
  HctList* get() const { return list_; }

 private:
  HctDrawing* drawing_;
  HctList* list_;
  std::vector<HctBlob*> xdata_;
};

// A sort table that draws the entity first before the entity second.
struct DrawnFirst {
  DrawnFirst(const HctHandle& first, const HctHandle& second)
      : entries{{first, HctHandle{{0, 0, 0, 0, 0, 0, 0, 1}}}, {second, HctHandle{{0, 0, 0, 0, 0, 0, 0, 2}}}} {
    if (second < first) std::swap(entries[0], entries[1]);  // kept by entity handle
  }
  DrawnFirst(const DrawnFirst&) = delete;
  DrawnFirst& operator=(const DrawnFirst&) = delete;
  HctSortEntry entries[2];
  const HctSortTable table{entries, 2, 2};
};

// A layer of colour 7 and the line weight given; its handle.
HctHandle addLayer(HctDrawing* drawing, const char* name, int16_t lineWeight) {
  HctLayerRecord record;
  hctInitLayerRecord(drawing, &record);
  std::strncpy(record.name, name, sizeof record.name - 1);
  EXPECT_EQ(hctNewHandle(drawing, &record.handle), 1);
  record.colour = 7;
  record.lineWeight = lineWeight;
  EXPECT_EQ(hctAddLayer(drawing, &record), 1);
  return record.handle;
}

// A file older than columns keeps an MText's static columns after the first as MTEXTs of
// their own, listed in the MText's extended data, which alone keep the background: a column
// drawn after its MText takes its background, until a top-level walk begins; an MText it
// does not list takes none. The MText noted again (each insert of its block draws it) keeps
// its first note and leaves room for the columns of other MTexts.
TEST_F(MTextBackground, ColumnEntitiesTakeTheBackgroundOfTheirMText) {
  const HctHandle column = {{0, 0, 0, 0, 0, 0, 0x12, 0x34}}, other = {{0, 0, 0, 0, 0, 0, 0x12, 0x35}};
  const std::vector<HctXdataItem> first = filledListing(column);
  const auto coloursOf = [](const std::vector<Fill>& got) {
    std::vector<int32_t> colours;
    for (const Fill& f : got) colours.push_back(f.colour);
    return colours;
  };
  EXPECT_EQ(coloursOf(drawWithXdata(xdataOf(first))), std::vector<int32_t>{3});
  EXPECT_EQ(coloursOf(drawWithXdata(nullptr, column)), std::vector<int32_t>{3});
  EXPECT_TRUE(drawWithXdata(nullptr, other).empty());
  walkEmptyLayout(drawing);
  EXPECT_TRUE(drawWithXdata(nullptr, column).empty());

  HctBlob* again = xdataOf(first);
  HctMTextData green = mtext("w", 10, 0);
  green.backgroundFlags = 1;
  green.backgroundColour = 3;
  green.backgroundScale = 1.5;
  for (int i = 0; i < 5000; ++i) hctNoteMTextColumnBackgrounds(drawing, again, green);
  hctBlobFree(again);
  std::vector<HctXdataItem> second = first;
  second[5] = longItem(0xC3000004u);
  second[10].value.handle = other;
  EXPECT_EQ(coloursOf(drawWithXdata(xdataOf(second))), std::vector<int32_t>{4});
  EXPECT_EQ(coloursOf(drawWithXdata(nullptr, column)), std::vector<int32_t>{3});
  EXPECT_EQ(coloursOf(drawWithXdata(nullptr, other)), std::vector<int32_t>{4});

  // An MText filled by its own flags notes its background for the columns it lists.
  walkEmptyLayout(drawing);
  HctEntityHeader filled{};
  filled.type = kHctEntMText;
  filled.xdata = xdataOf({first[0], first[7], first[8], first[9], first[10], first[11]});
  HctMTextData own = mtext("w", 10, 0);
  own.backgroundFlags = 1;
  own.backgroundColour = 5;
  own.backgroundScale = 1.5;
  EXPECT_EQ(hctMTextAsDrawn(drawing, filled, own).backgroundColour, 5);
  hctBlobFree(filled.xdata);
  EXPECT_EQ(coloursOf(drawWithXdata(nullptr, column)), std::vector<int32_t>{5});
}

// A column a sort table draws before its MText takes the MText's background all the same.
TEST_F(MTextBackground, AColumnDrawnBeforeItsMTextTakesItsBackground) {
  const HctHandle layer = addLayer(drawing, "TEXTS", -3);
  MTextList list(drawing);
  HctHandle column{};
  ASSERT_EQ(hctNewHandle(drawing, &column), 1);
  const std::vector<HctXdataItem> items = filledListing(column);
  HctMTextData first = mtext("ww\\Pw", 10, 0);
  first.backgroundScale = 1.5;
  const HctHandle text = list.add(first, layer, -3, xdataOf(items));
  HctMTextData second = mtext("w", 10, 0);
  second.insertion = {100, 0, 0};
  list.add(second, layer, -3, nullptr, column);
  const DrawnFirst order(column, text);
  device.clear();
  walkLayout(drawing, list.get(), &order.table);
  const std::vector<Fill> got = fills(device);
  ASSERT_EQ(got.size(), 2u) << device.text();
  EXPECT_GT(got[0].left, 50);  // the column's, first
  EXPECT_LT(got[1].left, 50);
  for (const Fill& f : got) EXPECT_EQ(f.colour, 3);
}

// An MText the walk does not draw (on a layer frozen, off or not plotted, or itself invisible)
// notes no background, whether the sort table draws its column before it or not: the column on
// a shown layer is drawn without one.
TEST_F(MTextBackground, AColumnOfAnMTextNotDrawnTakesNoBackground) {
  struct Case {
    const char* name;
    uint8_t flags;
    int16_t colour, plots;
    uint8_t entityFlags;
  };
  const Case cases[] = {{"frozen", kHctLayerFrozen, 7, 1, 0},
                        {"off", 0, -7, 1, 0},
                        {"not plotted", 0, 7, 0, 0},
                        {"invisible", 0, 7, 1, kHctEntFlagInvisible}};
  const HctHandle shown = addLayer(drawing, "SHOWN", -3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HctLayerRecord hidden;
    hctInitLayerRecord(drawing, &hidden);
    std::snprintf(hidden.name, sizeof hidden.name, "HIDDEN %s", c.name);
    ASSERT_EQ(hctNewHandle(drawing, &hidden.handle), 1);
    hidden.flags = c.flags;
    hidden.colour = c.colour;
    hidden.plotFlag = c.plots;
    ASSERT_EQ(hctAddLayer(drawing, &hidden), 1);
    MTextList list(drawing);
    HctHandle column{};
    ASSERT_EQ(hctNewHandle(drawing, &column), 1);
    HctMTextData first = mtext("ww\\Pw", 10, 0);
    first.backgroundScale = 1.5;
    const HctHandle text =
        list.add(first, hidden.handle, -3, xdataOf(filledListing(column)), kHctNullHandle, c.entityFlags);
    HctMTextData second = mtext("w", 10, 0);
    second.insertion = {100, 0, 0};
    list.add(second, shown, -3, nullptr, column);
    const DrawnFirst order(column, text);
    for (const HctSortTable* walked : {static_cast<const HctSortTable*>(nullptr), &order.table}) {
      device.clear();
      walkLayout(drawing, list.get(), walked);
      EXPECT_TRUE(fills(device).empty()) << (walked ? "sorted " : "") << device.text();
      EXPECT_FALSE(device.calls().empty());  // the column is drawn
    }
  }
}

// A multileader's text frame is drawn in its leader lines' line weight, resolved as the walk
// resolves the text's own (13): by layer the layer's, by block the walk's.
TEST_F(MTextBackground, AMultileadersFrameTakesItsLeaderLinesWeightResolved) {
  hctSetRawLineweights(1);
  const HctHandle layer = addLayer(drawing, "NOTES", 35);
  const struct Case {
    int16_t code;
    int32_t drawn;
  } cases[] = {{-1, 35}, {-2, 30}, {20, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    MTextList list(drawing);
    HctMTextData data = mtext("ww", 10, 0);
    data.backgroundFlags = kHctMTextFramed;
    data.backgroundScale = 1.1;
    data.leaderMarks.lineWeight = c.code;
    list.add(data, layer, 13);
    device.clear();
    walkLayout(drawing, list.get());
    std::vector<int32_t> weights;
    for (const RecordedCall& call : device.callsNamed("lineweight")) weights.push_back(call.values[0]);
    EXPECT_EQ(weights, (std::vector<int32_t>{13, c.drawn}));
  }
  hctSetRawLineweights(0);
}

}  // namespace
