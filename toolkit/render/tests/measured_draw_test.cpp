// Drawing zoomed to what is drawn: when the zoom window is a stand-in for missing extents,
// the measuring pass drawn into a user value of its own, what reaches the device and the procedure table afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/render/measured_draw.h"
#include "toolkit/render/tests/layout_fixture.h"
#include "toolkit/render/tests/test_values.h"

namespace {


struct DefaultCase {
  const char* name;
  HctPoint3d lo, hi;
  int32_t isDefault;
};

// The same boxes decide for EXTMIN..EXTMAX in model space and PEXTMIN..PEXTMAX on paper.
TEST_F(RenderTest, ZoomWindowIsAStandInWhenTheSpaceHasNoUsableExtents) {
  const DefaultCase cases[] = {
      {"defined", {10, 20, 0}, {30, 60, 0}, 0},
      {"one point", {5, 5, 0}, {5, 5, 0}, 0},
      {"undefined (1e20 marks)", {kU, kU, kU}, {-kU, -kU, -kU}, 1},
      {"only the lower corner", {-5, -5, 0}, {-kU, -kU, -kU}, 1},
      {"only the upper corner", {kU, kU, kU}, {4, 2, 0}, 1},
      {"upper corner below the lower", {30, 60, 0}, {10, 20, 0}, 1},
      {"a corner at 1e20", {0, 0, 0}, {kU, 5, 0}, 1},
      {"not a number", {0, kNaN, 0}, {10, 10, 0}, 1},
      {"infinite", {0, 0, 0}, {10, std::numeric_limits<double>::infinity(), 0}, 1},
  };
  for (const int16_t tileMode : {1, 0}) {
    for (const DefaultCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (tileMode ? " (model)" : " (paper)"));
      source().tileMode = tileMode;
      source().extMin = c.lo;
      source().extMax = c.hi;
      source().pextMin = c.lo;
      source().pextMax = c.hi;
      useSource = true;
      HctRect rect{0, 0, 1000, 1000};
      ASSERT_EQ(hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr), 1);
      ASSERT_EQ(hctViewOf(&drawing)->paperMode, tileMode ? 0 : 1);
      EXPECT_EQ(hctViewExtentsDefault(&drawing), c.isDefault);
      hctViewOf(&drawing)->extentsGathered = 1;  // gathered bounds always win
      EXPECT_EQ(hctViewExtentsDefault(&drawing), 0);
    }
  }
  hctEndView(&drawing);
  EXPECT_EQ(hctViewExtentsDefault(&drawing), 0);  // no view
}

// Output calls counted by name.
struct OutputCounts {
  size_t lines, polygons, colours, lineweights;
  bool operator==(const OutputCounts&) const = default;
};

class MeasuredDraw : public LayoutTest {
 protected:
  // Two lines and a filled SOLID, all in colour 1, spanning 0..100 x 0..50.
  void addContent() {
    addLine(built->modelSpace, {0, 0, 0}, {100, 50, 0}, 1);
    addLine(built->modelSpace, {0, 50, 0}, {100, 0, 0}, 1);
    addEntity(built->modelSpace, kHctEntSolid, [](HctEntityHeader& h, HctEntityData& d) {
      h.colour = 1;
      const HctPoint3d corners[4] = {{40, 20, 0}, {60, 20, 0}, {40, 30, 0}, {60, 30, 0}};
      std::copy(corners, corners + 4, d.trace.corners);
    });
  }

  OutputCounts counts() const {
    return {device.callsNamed("lineTo").size(),
            device.callsNamed("polygon").size() + device.callsNamed("polyPolygon").size(),
            device.callsNamed("color").size(), device.callsNamed("lineweight").size()};
  }

  // Passes drawn: each one reports progress 0 first.
  size_t passes() const {
    size_t n = 0;
    for (const RecordedCall& call : device.callsNamed("viewProgress")) n += call.values[0] == 0;
    return n;
  }

  // Smallest and largest device x of the lines.
  std::pair<int32_t, int32_t> lineXRange() const {
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (const char* name : {"moveTo", "lineTo"}) {
      for (const RecordedCall& call : device.callsNamed(name)) {
        lo = std::min(lo, call.values[0]);
        hi = std::max(hi, call.values[0]);
      }
    }
    return {lo, hi};
  }

  int32_t drawMeasured(int32_t measure) {
    HctDeviceExtents zoom{};
    EXPECT_EQ(hctGetDeviceExtents(built, &zoom), 1);
    return hctDrawViewMeasured(built, &zoom, &rect, measure, measurer.userValue());
  }

  HctRect rect{0, 0, 1000, 1000};
  RecordingDevice measurer;  // what the measuring pass draws into
};

struct MeasureCase {
  const char* name;
  HctPoint3d extMin, extMax;
  int32_t measure;
  size_t passes;
};

// Only the drawn pass reaches the device: the same output as one plain draw, with the colour
// and line weight sent again although the measuring pass already selected them; the
// measuring pass reaches the measuring user value only; after it the lines span the device.
TEST_F(MeasuredDraw, OnlyTheDrawnPassReachesTheDevice) {
  const MeasureCase cases[] = {
      {"undefined extents", {kU, kU, kU}, {-kU, -kU, -kU}, kHctMeasureWhenDefault, 2},
      {"defined extents", {0, 0, 0}, {100, 100, 0}, kHctMeasureWhenDefault, 1},
      {"defined extents, always measured", {0, 0, 0}, {100, 100, 0}, kHctMeasureAlways, 2},
  };
  addContent();
  beginModel({0, 0, 0}, {100, 100, 0}, rect);
  ASSERT_EQ(hctDrawView(built), 1);
  const OutputCounts plain = counts();
  ASSERT_EQ(plain, (OutputCounts{2, plain.polygons, 1, 1}));
  ASSERT_GT(plain.polygons, 0u);
  for (const MeasureCase& c : cases) {
    SCOPED_TRACE(c.name);
    beginModel(c.extMin, c.extMax, rect);
    measurer.clear();
    const HctDeviceProcs before = hctRenderState()->procs;
    ASSERT_EQ(drawMeasured(c.measure), 1);
    EXPECT_EQ(passes(), c.passes);
    EXPECT_EQ(counts(), plain);
    EXPECT_EQ(colours(), (std::vector<int32_t>{1}));
    EXPECT_EQ(std::memcmp(&before, &hctRenderState()->procs, sizeof before), 0);
    EXPECT_EQ(measurer.calls().empty(), c.passes == 1) << "the measuring pass draws into the measurer";
    if (c.passes == 2) {
      const auto [lo, hi] = lineXRange();
      EXPECT_LE(lo, 1);
      EXPECT_GE(hi, 999);
    }
  }
}

// The caller's zoom record follows the measured view, so a later draw keeps it.
TEST_F(MeasuredDraw, MeasuredZoomIsHandedBack) {
  addLine(built->modelSpace, {20, 30, 0}, {60, 50, 0}, 1);
  beginModel({kU, kU, kU}, {-kU, -kU, -kU}, rect);
  HctDeviceExtents zoom{};
  ASSERT_EQ(hctGetDeviceExtents(built, &zoom), 1);
  ASSERT_EQ(hctDrawViewMeasured(built, &zoom, &rect, kHctMeasureWhenDefault, nullptr), 1);
  EXPECT_NEAR(zoom.target.x, 40, 0.2);
  EXPECT_NEAR(zoom.target.y, 40, 0.2);
  EXPECT_NEAR(zoom.width, 40, 0.5);
  EXPECT_EQ(std::memcmp(&zoom, &hctViewOf(built)->activeView, sizeof zoom), 0);
}

// Some writers leave EXTMIN and EXTMAX both at the origin. Measuring from that point keeps the
// device's proportions: a line twice as wide as high spans twice as many device units across
// as down on a page that is not square.
TEST_F(MeasuredDraw, PointExtentsKeepTheDrawingsProportions) {
  addLine(built->modelSpace, {200, -300, 0}, {600, -100, 0}, 1);
  const HctRect page{0, 0, 1000, 500};
  beginModel({0, 0, 0}, {0, 0, 0}, page);
  HctDeviceExtents zoom{};
  ASSERT_EQ(hctGetDeviceExtents(built, &zoom), 1);
  ASSERT_EQ(hctDrawViewMeasured(built, &zoom, &page, kHctMeasureAlways, nullptr), 1);
  const std::vector<RecordedCall> moves = device.callsNamed("moveTo");
  const std::vector<RecordedCall> lines = device.callsNamed("lineTo");
  ASSERT_EQ(moves.size(), 1u);
  ASSERT_EQ(lines.size(), 1u);
  const double across = std::abs(lines[0].values[0] - moves[0].values[0]);
  const double down = std::abs(lines[0].values[1] - moves[0].values[1]);
  EXPECT_GE(across, 990);
  EXPECT_NEAR(across / down, 2.0, 0.01);
}

// A layer set not to plot, and "Defpoints" whatever its plot flag, are left off the page but
// still framed by the measuring pass, as a plot of the extents takes them in: the plotted
// line 0..100 then spans half the device beside the line on such a layer out to 200. A layer
// that is off is not framed.
TEST_F(MeasuredDraw, LayersThatDoNotPlotAreFramedButLeftOffThePage) {
  struct Case {
    const char* name;
    int16_t colour, plotFlag;
    int32_t plottedRight;  // device x the plotted line reaches
  };
  const Case cases[] = {
      {"NOPLOT", 2, 0, 500}, {"Defpoints", 2, 1, 500}, {"OFF", -2, 1, 1000}};
  HctLayerRecord far;
  hctInitLayerRecord(built, &far);
  std::strcpy(far.name, "FAR");
  ASSERT_EQ(hctNewHandle(built, &far.handle), 1);
  ASSERT_EQ(hctAddLayer(built, &far), 1);
  addLine(built->modelSpace, {0, 0, 0}, {100, 50, 0}, 1);
  addEntity(built->modelSpace, kHctEntLine, [&](HctEntityHeader& h, HctEntityData& d) {
    h.layer = far.handle;
    d.line.start = {100, 0, 0};
    d.line.end = {200, 0, 0};
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::strcpy(far.name, c.name);
    far.colour = c.colour;
    far.plotFlag = c.plotFlag;
    ASSERT_EQ(hctUpdateLayer(built, &far), 1);
    beginModel({0, 0, 0}, {100, 100, 0}, rect);
    device.clear();
    ASSERT_EQ(drawMeasured(kHctMeasureAlways), 1);
    EXPECT_EQ(device.callsNamed("lineTo").size(), 1u) << "only the plotted line is drawn";
    const auto [lo, hi] = lineXRange();
    EXPECT_NEAR(lo, 0, 1);
    EXPECT_NEAR(hi, c.plottedRight, 2);
  }
}

// Points on a layer named "DEFPOINTS" exactly are a dot, whatever PDMODE says (beyond 1,
// nothing); on any other layer, "Defpoints" and "defpoints" among them, bit 0 of PDMODE
// takes the dot away and PDMODE & 7 and its circle and square bits give a figure. The
// measuring pass frames each point as it would be drawn, so the frame reaches the X's
// corners only off that one layer; the page leaves every point on "Defpoints" (in any case)
// off, and draws the others. The point at x 200 with PDSIZE 50 beside a plotted line
// 0..100: a dot makes the frame 200 wide, an X 200 + 50 sqrt(2)/2, nothing 100, and the
// line spans 100 / that of the device's 1000.
TEST_F(MeasuredDraw, PointsFollowTheFigureRuleOfTheirLayersNameInBothPasses) {
  struct Case {
    const char* layer;
    int16_t pdmode;
    double framedWidth;
    bool onThePage;
  };
  const double dot = 200, figure = 200 + 50 * std::sqrt(0.5), none = 100;
  const Case cases[] = {
      {"DEFPOINTS", 0, dot, false},   {"DEFPOINTS", 1, none, false},   {"DEFPOINTS", 3, dot, false},
      {"DEFPOINTS", 35, dot, false},  {"Defpoints", 0, dot, false},    {"Defpoints", 1, none, false},
      {"Defpoints", 3, figure, false}, {"Defpoints", 35, figure, false}, {"defpoints", 0, dot, false},
      {"defpoints", 1, none, false},  {"defpoints", 3, figure, false}, {"defpoints", 35, figure, false},
      {"Other", 0, dot, true},        {"Other", 1, none, false},      {"Other", 3, figure, true},
      {"Other", 35, figure, true},
  };
  HctLayerRecord layer;
  hctInitLayerRecord(built, &layer);
  std::strcpy(layer.name, "Other");
  ASSERT_EQ(hctNewHandle(built, &layer.handle), 1);
  ASSERT_EQ(hctAddLayer(built, &layer), 1);
  addLine(built->modelSpace, {0, -10, 0}, {100, 10, 0}, 1);
  addEntity(built->modelSpace, kHctEntPoint, [&](HctEntityHeader& h, HctEntityData& d) {
    h.layer = layer.handle;
    h.colour = 3;
    d.point.position = {200, 0, 0};
  });
  built->header->pdsize = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + " PDMODE " + std::to_string(c.pdmode));
    std::strcpy(layer.name, c.layer);
    ASSERT_EQ(hctUpdateLayer(built, &layer), 1);
    built->header->pdmode = c.pdmode;
    beginModel({0, 0, 0}, {100, 100, 0}, rect);
    device.clear();
    ASSERT_EQ(drawMeasured(kHctMeasureAlways), 1);
    // The line is drawn first, one stroke, across the frame's share of the device that is its
    // own; the point's dot or figure are more strokes.
    const std::vector<RecordedCall> moves = device.callsNamed("moveTo"), lines = device.callsNamed("lineTo");
    ASSERT_FALSE(moves.empty());
    ASSERT_FALSE(lines.empty());
    EXPECT_NEAR(lines[0].values[0] - moves[0].values[0], 1000 * 100 / c.framedWidth, 2);
    EXPECT_EQ(moves.size() > 1, c.onThePage);
  }
}

// A failed measuring pass draws nothing more and leaves the host's procedures in place;
// missing arguments or view state are error 2.
TEST_F(MeasuredDraw, FailuresDrawNothing) {
  addContent();
  beginModel({kU, kU, kU}, {-kU, -kU, -kU}, rect);
  const HctDeviceProcs before = hctRenderState()->procs;
  hctSysFailAllocationAfter(0);
  EXPECT_EQ(drawMeasured(kHctMeasureWhenDefault), 0);
  hctSysFailAllocationAfter(-1);
  EXPECT_EQ(passes(), 1u);
  EXPECT_EQ(counts(), (OutputCounts{0, 0, 0, 0}));
  EXPECT_EQ(std::memcmp(&before, &hctRenderState()->procs, sizeof before), 0);

  HctDeviceExtents zoom{};
  EXPECT_EQ(hctDrawViewMeasured(built, nullptr, &rect, kHctMeasureAlways, nullptr), 0);
  EXPECT_EQ(hctGetLastError(), kHctErrGeneral);
  EXPECT_EQ(hctDrawViewMeasured(built, &zoom, nullptr, kHctMeasureAlways, nullptr), 0);
  hctEndView(built);
  EXPECT_EQ(hctDrawViewMeasured(built, &zoom, &rect, kHctMeasureAlways, nullptr), 0);
  EXPECT_EQ(hctGetLastError(), kHctErrGeneral);
}

}  // namespace
