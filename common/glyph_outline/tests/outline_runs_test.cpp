// The runs read from hand-made FreeType outlines: where each contour starts, how control
// points gather into quadratic runs with their implied points left implied, cubic curves
// as line runs, and outlines refused part way.
#include "common/glyph_outline/outline_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/glyph_outline/tests/hand_outline.h"

namespace {

// Runs hand-made outlines through outlineReadRuns and compares the calls the sink received,
// written as text, with the expected list. Comparing whole lists checks the order, the kind and
// the splitting of runs together. Accepted outlines and refused ones are kept in separate tables,
// and the refused ones also fix how much reached the sink before the reader gave up.
constexpr char kOn = FT_CURVE_TAG_ON;
constexpr char kConic = FT_CURVE_TAG_CONIC;
constexpr char kCubic = FT_CURVE_TAG_CUBIC;

using Outline = HandOutline;

// Every call as text: "M x,y" starts a contour, "L ..." a line run, "Q ..." a quadratic run.
class RunText : public OutlineRunSink {
 public:
  void beginContour(OutlinePoint start) override { calls.push_back("M " + point(start)); }
  // The points are turned into text during the call because the reader clears and reuses that
  // vector for its next run.
  void addRun(OutlineRunKind kind, const std::vector<OutlinePoint>& points) override {
    std::string text = kind == OutlineRunKind::Line ? "L" : "Q";
    for (const OutlinePoint& p : points) text += " " + point(p);
    calls.push_back(text);
  }
  static std::string point(OutlinePoint p) {
    char text[64];
    // %g drops trailing zeros, so 5.0 reads as 5 and 0.75 stays 0.75 in the expected texts.
    std::snprintf(text, sizeof text, "%g,%g", p.x, p.y);
    return text;
  }
  std::vector<std::string> calls;
};

TEST(OutlineRuns, ContoursStartOnTheCurveAndKeepTheirControlPoints) {
  const struct {
    const char* what;
    Outline outline;
    double scale;
    // The cubic case gets two steps: both second differences are 1, so the spread is sqrt(0.75 *
    // 1.414 / 0.5), about 1.46, rounded up to 2. At t = 0.5 the curve is at 0.5,0.75. With control
    // points only, the start 0,4 is the middle of 0,0 and 0,8.
    std::vector<std::string> calls;
  } cases[] = {
      {"points on the curve: one line run, scaled",
       {{{0, 0}, {10, 0}, {10, 10}}, {kOn, kOn, kOn}, {2}},
       0.5,
       {"M 0,0", "L 5,0 5,5"}},
      {"two control points in a row: one quadratic run, the point between them implied",
       {{{0, 0}, {4, 0}, {8, 4}, {8, 8}, {0, 8}}, {kOn, kConic, kConic, kOn, kOn}, {4}},
       1,
       {"M 0,0", "Q 4,0 8,4 8,8", "L 0,8"}},
      {"a control point before the start: the run ends on the start",
       {{{0, 0}, {8, 0}, {8, 8}}, {kOn, kOn, kConic}, {2}},
       1,
       {"M 0,0", "L 8,0", "Q 8,8 0,0"}},
      {"starting off the curve: the first point on it starts",
       {{{4, 0}, {8, 0}, {8, 8}}, {kConic, kOn, kOn}, {2}},
       1,
       {"M 8,0", "L 8,8", "Q 4,0 8,0"}},
      {"control points only: the point between the last and the first starts",
       {{{0, 8}, {8, 8}, {8, 0}, {0, 0}}, {kConic, kConic, kConic, kConic}, {3}},
       1,
       {"M 0,4", "Q 0,8 8,8 8,0 0,0 0,4"}},
      {"a cubic curve: a line run through its middle (t = 0.5) to its end point",
       {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {kOn, kCubic, kCubic, kOn}, {3}},
       1,
       {"M 0,0", "L 0.5,0.75 1,0"}},
      {"two contours",
       {{{0, 0}, {1, 0}, {5, 5}, {6, 5}}, {kOn, kOn, kOn, kOn}, {1, 3}},
       1,
       {"M 0,0", "L 1,0", "M 5,5", "L 6,5"}},
      {"runs of both kinds in turn, then a shorter contour: each run holds only its own points",
       {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 2}, {9, 9}, {10, 9}},
        {kOn, kOn, kOn, kOn, kConic, kOn, kOn, kOn, kOn},
        {6, 8}},
       1,
       {"M 0,0", "L 1,0 2,0 3,0", "Q 3,3 0,3", "L 0,2", "M 9,9", "L 10,9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A copy, because view() is not const and the case is; it must outlive the read, since the
    // FT_Outline points into its vectors.
    Outline outline = c.outline;
    RunText sink;
    EXPECT_TRUE(outlineReadRuns(outline.view(), c.scale, sink));
    EXPECT_EQ(sink.calls, c.calls);
  }
}

TEST(OutlineRuns, MalformedOutlinesAreRefusedWhereTheyGoWrong) {
  const struct {
    const char* what;
    Outline outline;
    // A contour is announced before its points are walked, so a lone cubic control point still
    // leaves its M. Cubic points only are refused while a start is sought, and an end beyond the
    // points before the contour is read, so both leave nothing. Ends 2 then 1 fail on the second
    // contour, after the first was delivered.
    std::vector<std::string> calls;  // what was read before the refusal
  } cases[] = {
      {"contour end beyond the points", {{{0, 0}, {1, 0}}, {kOn, kOn}, {2}}, {}},
      {"contour ends not ascending", {{{0, 0}, {1, 0}, {1, 1}}, {kOn, kOn, kOn}, {2, 1}}, {"M 0,0", "L 1,0 1,1"}},
      {"one cubic control point", {{{0, 0}, {1, 0}, {1, 1}}, {kOn, kCubic, kOn}, {2}}, {"M 0,0"}},
      {"cubic control points only", {{{0, 0}, {1, 0}}, {kCubic, kCubic}, {1}}, {}},
      {"a second contour with a lone cubic control point",
       {{{0, 0}, {1, 0}, {5, 5}, {6, 5}, {6, 6}}, {kOn, kOn, kOn, kCubic, kOn}, {1, 4}},
       {"M 0,0", "L 1,0", "M 5,5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outline outline = c.outline;
    RunText sink;
    EXPECT_FALSE(outlineReadRuns(outline.view(), 1, sink));
    EXPECT_EQ(sink.calls, c.calls);
  }
  // Without contours the null arrays are accepted and the sink is not called.
  FT_Outline empty{};
  RunText sink;
  EXPECT_TRUE(outlineReadRuns(empty, 1, sink));
  EXPECT_TRUE(sink.calls.empty());
}

}  // namespace
