// The plot generator: widths, caps and joins, plot-style linetypes, fill patterns and the
// style record's checks.
#include "kit/gi/simplifier/plot_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "kit/gi/conveyor/tests/conveyor_recorder.h"
#include "kit/rx/tests/kit_test_support.h"
#include "stage_context.h"

namespace {

// Joins entry point, plot generator and recorder. The linetype table is shared by the whole
// module, so the first chain destroyed clears it for any other still alive; chains that overlap
// must end together.
struct PlotChain {
  PlotChain() {
    qvBuildPlotStyleLinetypes();
    stage.input().attachSource(entry);
    stage.output().setSink(&sink);
  }
  ~PlotChain() { qvClearPlotStyleLinetypes(); }
  void style(double resolution, double lineweight, std::int16_t linetype, std::int16_t endStyle,
             std::int16_t fillStyle = 73) {
    stage.setResolution(resolution);
    QvPsPlotStyleRecord record;
    record.lineweight = lineweight;
    record.linetype = linetype;
    record.endStyle = endStyle;
    record.fillStyle = fillStyle;
    stage.setPlotStyle(record);
  }
  void line(std::vector<QvGePoint3d> points) {
    entry.sink()->onPolyline(std::int32_t(points.size()), points.data(), nullptr, nullptr, -1);
  }
  // The received primitives as letters: q a quadrilateral, d a disc, p a polyline.
  std::string shapes() const {
    std::string s;
    // The kind is tested first, since a polyline may have four points too. A disc is told only by
    // a point count other than four.
    for (const QvGiRecordedPrimitive& r : sink.received)
      s += r.kind == "polyline" ? 'p' : r.points.size() == 4 ? 'q' : 'd';
    return s;
  }
  QvGiConveyorEntryPoint entry;
  QvGiPlotGenerator stage;
  QvGiRecorder sink;
};

TEST(GiPlotGeneratorTest, WidthsCapsAndJoins) {
  // Lineweight is in millimetres and resolution in units per inch: 0.7 * 48 / 25.4 gives a width
  // of 1.3228, and half of that is the offset to each side.
  const double r = 0.7 * 48 / 25.4 / 2;  // 0.66141...
  struct Row {
    const char* what;
    double lineweight;
    std::int16_t endStyle;
    std::vector<QvGePoint3d> points;
    const char* shapes;
  };
  // Letters stand in the order of arrival; a join disc follows the quadrilateral of the later
  // segment. The zero-length row differs only in z, as length is measured in the xy plane. The
  // thin row has a width of 0.6 * 48 / 25.4 = 1.134, while 1.323 already counts as wide.
  const Row rows[] = {
      {"square-cut ends", 0.7, 0, {{0, 0, 0}, {10, 0, 0}}, "q"},
      {"round ends", 0.7, 2, {{0, 0, 0}, {10, 0, 0}}, "dqd"},
      {"an unknown end style rounds", 0.7, 77, {{0, 0, 0}, {10, 0, 0}}, "dqd"},
      {"long segments join round", 0.7, 0, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}}, "qqdqd"},
      {"a short middle segment has no joins", 0.7, 0,
       {{0, 0, 0}, {10, 0, 0}, {10, 0.5, 0}, {20, 0.5, 0}}, "qqq"},
      {"a zero-length segment is skipped", 0.7, 0, {{0, 0, 0}, {0, 0, 5}, {10, 0, 0}}, "q"},
      {"one point is a disc", 0.7, 0, {{3, 4, 0}}, "d"},
      {"thin lines stay polylines", 0.6, 2, {{0, 0, 0}, {10, 0, 0}}, "p"},
      {"no lineweight stays thin", -1.0, 2, {{0, 0, 0}, {10, 0, 0}}, "p"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new chain for each row starts with an empty sink and a fresh linetype table.
    PlotChain chain;
    chain.style(48, row.lineweight, QvPsPlotStyleRecord::kNoLinetype, row.endStyle);
    chain.line(row.points);
    EXPECT_EQ(chain.shapes(), row.shapes);
  }
  PlotChain chain;
  // The table ends at index 30, and 31 is accepted as no linetype, so the line comes out in one
  // piece.
  chain.style(48, 0.7, 31, 0);
  EXPECT_NEAR(chain.stage.width(), 1.3228346456692914, 1e-12);
  chain.line({{0, 0, 0}, {10, 0, 0}});
  ASSERT_EQ(chain.sink.received.size(), 1u);
  // The corners run along the right side from start to end, then back along the left.
  const std::vector<QvGePoint3d> expected = {{0, -r, 0}, {10, -r, 0}, {10, r, 0}, {0, r, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(chain.sink.received[0].points[i].x, expected[i].x, 1e-12);
    EXPECT_NEAR(chain.sink.received[0].points[i].y, expected[i].y, 1e-12);
  }
  // Without clearing, index 0 would still be the quadrilateral from before.
  chain.sink.received.clear();
  chain.line({{3, 4, 0}});
  for (const QvGePoint3d& p : chain.sink.received.at(0).points)
    EXPECT_NEAR((p - QvGePoint3d(3, 4, 0)).length(), r, 1e-12);
}

// A wide line of 0.5 mm at 100 units per inch with the dashed plot-style linetype 1 (16 on,
// 9 off): quadrilaterals of half-width 0.98 along the dashes, round caps only at the line's
// two ends.
TEST(GiPlotGeneratorTest, ADashedWideLine) {
  PlotChain chain;
  chain.style(100, 0.5, 1, 2);
  const double r = chain.stage.width() / 2;
  EXPECT_NEAR(r, 0.5 * 100 / 25.4 / 2, 1e-12);
  chain.line({{0, 0, 0}, {100, 0, 0}});
  // The dashes between come as they are laid; the first and the last follow with their caps.
  EXPECT_EQ(chain.shapes(), "qqdqqd");
  std::vector<std::pair<double, double>> dashes;
  // The limits start reversed, so the first cap point replaces both.
  double lowest = 1e9, highest = -1e9;
  for (const QvGiRecordedPrimitive& part : chain.sink.received) {
    if (part.points.size() != 4) {
      for (const QvGePoint3d& p : part.points) {
        lowest = std::min(lowest, p.x);
        highest = std::max(highest, p.x);
      }
      continue;
    }
    for (const QvGePoint3d& p : part.points) EXPECT_NEAR(std::fabs(p.y), r, 1e-12);
    // Points 0 and 1 are the start and end of the right side, so their x values bound the dash.
    dashes.emplace_back(part.points[0].x, part.points[1].x);
  }
  // The first dash arrives after the middle ones, so the gaps can be measured only once sorted.
  std::sort(dashes.begin(), dashes.end());
  // Four dashes and three gaps take 4 * 16 + 3 * 9 = 91 of the 100 units; a fifth dash would need
  // 116.
  ASSERT_EQ(dashes.size(), 4u);
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    EXPECT_NEAR(dashes[i].second - dashes[i].first, 16.0, 1e-9);
    if (i > 0) {
      EXPECT_NEAR(dashes[i].first - dashes[i - 1].second, 9.0, 1e-9);
    }
  }
  // The caps sit on the first dash's start and the last dash's end.
  EXPECT_NEAR(lowest, dashes.front().first - r, 1e-9);
  EXPECT_NEAR(highest, dashes.back().second + r, 1e-9);

  // Thin, the same pattern gives thin dashes facing up.
  PlotChain thin;
  // Without a lineweight the round end style has no effect: no discs appear below.
  thin.style(100, -1, 1, 2);
  thin.line({{0, 0, 0}, {100, 0, 0}});
  EXPECT_EQ(thin.shapes(), "pppp");
  // The line was sent without a normal, so this one was added by the stage.
  EXPECT_TRUE(thin.sink.received[0].hasNormal);
}

TEST(GiPlotGeneratorTest, AFillPatternStrokesThePolygonInsteadOfItsOutline) {
  PlotChain chain;
  chain.style(100, 0.7, 31, 0, 68);
  const QvGePoint3d triangle[3] = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
  chain.entry.sink()->onPolygon(3, triangle, nullptr, nullptr);
  std::vector<double> heights;
  for (const QvGiRecordedPrimitive& stroke : chain.sink.received) {
    EXPECT_EQ(stroke.kind, "polyline");
    ASSERT_EQ(stroke.points.size(), 2u);
    const double y = stroke.points[0].y;
    EXPECT_NEAR(stroke.points[1].y, y, 1e-9);
    EXPECT_NEAR(std::min(stroke.points[0].x, stroke.points[1].x), 0, 1e-9);
    // The slanted side is x + y = 100, so the stroke at y = 30 runs from x = 0 to 70. Minimum and
    // maximum are used because a stroke may run either way.
    EXPECT_NEAR(std::max(stroke.points[0].x, stroke.points[1].x), 100 - y, 1e-9);
    heights.push_back(y);
  }
  std::sort(heights.begin(), heights.end());
  // The side at y = 0 and the tip at y = 100 give no stroke.
  ASSERT_EQ(heights.size(), 9u);  // y = 10 to 90
  for (std::size_t i = 0; i < heights.size(); ++i) EXPECT_NEAR(heights[i], 10.0 * double(i + 1), 1e-9);
  EXPECT_EQ(chain.stage.fillPattern(68).size(), 1u);
  EXPECT_EQ(chain.stage.fillPattern(65).size(), 4u);
}

TEST(GiPlotGeneratorTest, PolygonsFollowTheFillTypeWithoutAPattern) {
  PlotChain chain;
  QvGiTestStageContext context;
  chain.stage.setDrawContext(&context);
  chain.style(48, 0.7, 31, 0);
  const QvGePoint3d square[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  // The fill type is read from the context for each polygon, so changing it between two calls is
  // enough.
  context.traits.setFillType(kQvGiFillAlways);
  chain.entry.sink()->onPolygon(4, square, nullptr, nullptr);
  EXPECT_EQ(chain.shapes(), "q");  // the polygon itself, unchanged
  EXPECT_EQ(chain.sink.received[0].points[2].x, 10);
  chain.sink.received.clear();
  context.traits.setFillType(kQvGiFillNever);
  chain.entry.sink()->onPolygon(4, square, nullptr, nullptr);
  // One quadrilateral for the first side, then a quadrilateral and a join for each of the other
  // three.
  EXPECT_EQ(chain.shapes(), "qqdqdqd");  // a wide closed outline, no caps
}

TEST(GiPlotGeneratorTest, ABadLinetypeIndexChangesNothing) {
  PlotChain chain;
  chain.style(100, 0.5, 1, 0);
  const double width = chain.stage.width();
  QvPsPlotStyleRecord bad;
  bad.linetype = 40;
  // Lineweight and fill style are valid and differ from those in force, so a style applied in part
  // before the index check would show below: this lineweight alone would give a width of 11.8.
  bad.lineweight = 3.0;
  bad.fillStyle = 68;
  EXPECT_EQ(qvCodeThrownBy([&] { chain.stage.setPlotStyle(bad); }), 28u);
  bad.linetype = -2;
  EXPECT_EQ(qvCodeThrownBy([&] { chain.stage.setPlotStyle(bad); }), 28u);
  EXPECT_EQ(chain.stage.plotStyle().linetype, 1);
  EXPECT_EQ(chain.stage.plotStyle().fillStyle, 73);
  // Exact equality is right here, since a refused style must not touch the width at all.
  EXPECT_EQ(chain.stage.width(), width);
  chain.line({{0, 0, 0}, {100, 0, 0}});
  EXPECT_EQ(chain.shapes(), "qqqq");  // still dashed by linetype 1
  // Without the module's table every plot-style linetype is out of range.
  qvClearPlotStyleLinetypes();
  // Index 1 was accepted at the start of this test; the range is that of the table as it stands
  // now.
  bad.linetype = 1;
  EXPECT_EQ(qvCodeThrownBy([&] { chain.stage.setPlotStyle(bad); }), 28u);
  // No linetype needs no table entry, so it passes even with the table empty.
  bad.linetype = 31;
  chain.stage.setPlotStyle(bad);
}

TEST(GiPlotGeneratorTest, TheLinetypeTable) {
  qvBuildPlotStyleLinetypes();
  const auto& table = qvPlotStyleLinetypes();
  ASSERT_EQ(table.size(), 31u);
  EXPECT_TRUE(table[0].elements.empty());
  EXPECT_EQ(table[0].flags, 4u);
  EXPECT_EQ(table[3].elements.size(), 5u);
  EXPECT_EQ(table[30].elements.size(), 10u);
  EXPECT_EQ(table[30].flags, 0u);
  // The loop counts the elements of entry 12 and uses the same index in entry 23, which must
  // therefore have at least as many.
  for (std::size_t i = 0; i < table[12].elements.size(); ++i)
    EXPECT_EQ(table[12].elements[i].length, table[23].elements[i].length);
  qvClearPlotStyleLinetypes();
  EXPECT_TRUE(qvPlotStyleLinetypes().empty());
}

TEST(GiPlotGeneratorTest, DisablingLetsEverythingThrough) {
  PlotChain chain;
  chain.style(48, 2.0, 31, 2);
  chain.stage.setEnabled(false);
  chain.line({{0, 0, 0}, {10, 0, 0}});
  EXPECT_EQ(chain.shapes(), "p");
}

}  // namespace
