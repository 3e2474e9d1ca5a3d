// Splines as chords: default knots and knot checks, de Boor evaluation against ezdxf's
// B-splines, the cubic through fit points, the three outputs and what damaged data draws.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/spline_curve.h"
#include "toolkit/render/detail/spline_output.h"
#include "toolkit/render/drawing_warnings.h"
#include "toolkit/core/tests/command_output.h"
#include "toolkit/render/tests/current_entity_fixture.h"
#include "toolkit/render/tests/test_values.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

// One curve, used both as input for ezdxf and for the functions under test. The helpers index
// knots up to the control count, so a case needs control count + degree + 1 knots.
struct SplineCase {
  const char* name;
  int32_t degree;
  std::vector<double> knots;
  std::vector<HctPoint3d> controls;
  std::vector<double> weights;  // empty: not rational
};

// The span of t within the curve's domain (the last non-empty span for its end).
int32_t spanOf(const SplineCase& c, double t) {
  const int32_t n = static_cast<int32_t>(c.controls.size());
  int32_t span = c.degree;
  for (int32_t i = c.degree; i < n; ++i) {
    // The strict comparison passes over empty spans. With degree 3 and knots 0, 0, 0, 0, 0.3, 0.3,
    // 0.8, 1, 1, 1, 1, t = 0.3 skips span 4 (0.3 to 0.3) and gives 5, while t = 1 stays in span 6,
    // the last one with length.
    if (c.knots[i + 1] > c.knots[i] && c.knots[i] <= t) span = i;
  }
  return span;
}

std::vector<double> parametersOf(const SplineCase& c) {
  // The curve is defined from knots[degree] to knots[control count] only. The unclamped quadratic
  // with knots 0 to 7 and five controls therefore runs from 2 to 5.
  const double t0 = c.knots[c.degree], t1 = c.knots[c.controls.size()];
  std::vector<double> ts;
  for (int k = 0; k <= 16; ++k) ts.push_back(t0 + (t1 - t0) * k / 16.0);
  // Adds the knots themselves, where one span hands over to the next. Repeated knots give repeated
  // parameters, which does no harm because both evaluations walk the same list.
  for (size_t i = c.degree; i <= c.controls.size(); ++i) ts.push_back(c.knots[i]);
  return ts;
}

std::string joined(const std::vector<double>& values) {
  std::ostringstream out;
  // Seventeen significant digits bring a double back unchanged, so ezdxf works on the same values.
  out.precision(17);
  for (double v : values) out << v << ' ';
  return out.str();
}

// ezdxf's points of each case at parametersOf(case), case after case.
std::vector<HctPoint3d> ezdxfPoints(const std::vector<SplineCase>& cases) {
  std::string input;
  for (const SplineCase& c : cases) {
    std::vector<double> flat;
    for (const HctPoint3d& p : c.controls) flat.insert(flat.end(), {p.x, p.y, p.z});
    // Five lines to a case: degree, knots, controls as flat coordinates, weights, parameters. The
    // weights line is written even when it is empty, which keeps the count of lines fixed.
    input += std::to_string(c.degree) + "\n" + joined(c.knots) + "\n" + joined(flat) + "\n" +
             joined(c.weights) + "\n" + joined(parametersOf(c)) + "\n";
  }
  const std::string inputPath = testScratchPath("spline_cases.txt");
  FILE* file = std::fopen(inputPath.c_str(), "w");
  // Each failure here returns an empty list, which the caller notices by comparing the number of
  // points.
  if (!file) return {};
  std::fputs(input.c_str(), file);
  std::fclose(file);
  const std::string command = "/usr/bin/python3 '" + testDataDir() +
                              "/ezdxf_spline_points.py' < '" + inputPath + "'";
  std::string output;
  if (!commandOutput(command, &output)) return {};
  std::istringstream lines(output);
  lines.imbue(std::locale::classic());
  std::vector<HctPoint3d> points;
  // Stops at the first triple that does not parse, so output cut short gives too few points and
  // not wrong ones.
  for (HctPoint3d p{}; lines >> p.x >> p.y >> p.z;) points.push_back(p);
  return points;
}

TEST(SplineCurve, DeBoorMatchesEzdxfPlainAndRational) {
  // The cosine of 45 degrees, the middle weight that makes a rational quadratic over a
  // right-angled corner a circular arc.
  const double h = std::sqrt(0.5);
  const std::vector<SplineCase> cases = {
      {"clamped cubic", 3, {0, 0, 0, 0, 1, 1, 1, 1}, {{0, 0, 0}, {1, 2, 1}, {3, 2, -1}, {4, 0, 0}}, {}},
      {"cubic, double interior knot", 3, {0, 0, 0, 0, 0.3, 0.3, 0.8, 1, 1, 1, 1},
       {{0, 0, 0}, {1, 3, 0}, {2, -1, 1}, {4, 4, 0}, {5, 0, 2}, {7, 1, 0}, {8, 0, 0}}, {}},
      {"unclamped quadratic", 2, {0, 1, 2, 3, 4, 5, 6, 7},
       {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {5, 3, 0}, {3, 5, 0}}, {}},
      {"rational quarter circle", 2, {0, 0, 0, 1, 1, 1}, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, h, 1}},
      {"rational cubic", 3, {0, 0, 0, 0, 2, 5, 5, 5, 5},
       {{0, 0, 0}, {1, 4, 2}, {5, 5, -1}, {6, 1, 0}, {9, 0, 3}}, {1, 3, 0.5, 2, 1}},
  };
  const std::vector<HctPoint3d> expected = ezdxfPoints(cases);
  size_t total = 0;
  for (const SplineCase& c : cases) total += parametersOf(c).size();
  // Must stop the test here, since the loop below indexes expected without a check of its own.
  ASSERT_EQ(expected.size(), total) << "/usr/bin/python3 with ezdxf must evaluate every case";
  size_t at = 0;
  for (const SplineCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(hctSplineKnotsValid(c.degree, static_cast<int32_t>(c.controls.size()),
                                    c.knots.data(), static_cast<int32_t>(c.knots.size())));
    for (double t : parametersOf(c)) {
      const int32_t span = spanOf(c, t);
      const HctPoint3d got =
          c.weights.empty()
              ? hctDeBoor(c.degree, c.controls.data(), c.knots.data(), t, span)
              : hctRationalDeBoor(c.degree, c.controls.data(), c.weights.data(), c.knots.data(), t, span);
      // The index runs on across the cases, so both sides must take cases and parameters in the
      // same order.
      const HctPoint3d& want = expected[at++];
      EXPECT_NEAR(got.x, want.x, 1e-9) << "t " << t;
      EXPECT_NEAR(got.y, want.y, 1e-9) << "t " << t;
      EXPECT_NEAR(got.z, want.z, 1e-9) << "t " << t;
    }
  }
  // The rational quarter is a true circle arc.
  const HctPoint3d mid = hctRationalDeBoor(2, cases[3].controls.data(), cases[3].weights.data(),
                                           cases[3].knots.data(), 0.37, 2);
  // The circle has radius 1 about the origin, so every point of the arc is at distance 1. Its
  // knots 0, 0, 0, 1, 1, 1 leave span 2 as the only one with length, hence the fixed span in the
  // call.
  EXPECT_NEAR(std::hypot(mid.x, mid.y), 1.0, 1e-12);
}

TEST(SplineCurve, DefaultKnotsAndKnotChecks) {
  double knots[12];
  hctSplineDefaultKnots(3, 4, knots);
  EXPECT_EQ(std::vector<double>(knots, knots + 8), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
  // Five controls of degree 2 need 5 + 2 + 1 = 8 knots: three at each end and two between, evenly
  // spaced at 1/3 and 2/3.
  hctSplineDefaultKnots(2, 5, knots);
  EXPECT_EQ(std::vector<double>(knots, knots + 8),
            (std::vector<double>{0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1}));

  // Each bad case breaks one rule and keeps the others where it can. Three controls of degree 3
  // come with the right 3 + 3 + 1 = 7 knots, and degree 0 with the right 2 + 0 + 1 = 3, so the
  // knot count cannot be what refuses them.
  struct Case {
    const char* name;
    int32_t degree, controls;
    std::vector<double> knots;
    bool valid;
  } cases[] = {
      {"clamped cubic", 3, 4, {0, 0, 0, 0, 1, 1, 1, 1}, true},
      {"one knot short", 3, 4, {0, 0, 0, 0, 1, 1, 1}, false},
      {"one knot over", 3, 4, {0, 0, 0, 0, 1, 1, 1, 1, 1}, false},
      {"decreasing", 3, 4, {0, 0, 0, 0, 1, 0.5, 1, 1}, false},
      {"not finite", 3, 4, {0, 0, 0, 0, kNaN, 1, 1, 1}, false},
      {"control count not above the degree", 3, 3, {0, 0, 0, 0, 1, 1, 1}, false},
      {"degree 0", 0, 2, {0, 1, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hctSplineKnotsValid(c.degree, c.controls, c.knots.data(),
                                  static_cast<int32_t>(c.knots.size())), c.valid);
  }
}

// The curve of a fitted cubic at parameter t.
HctPoint3d fittedAt(const std::vector<HctPoint3d>& controls, const std::vector<double>& knots,
                    double t) {
  // Wrapped as a case only so that spanOf can find the span. It takes the control count from the
  // vector's size, so the vector must hold this curve's controls and no spare ones.
  SplineCase c{"", 3, knots, controls, {}};
  return hctDeBoor(3, controls.data(), knots.data(), t, spanOf(c, t));
}

TEST(SplineCurve, FittedCubicPassesThroughEveryFitPoint) {
  const std::vector<HctPoint3d> fit = {{0, 0, 0}, {2, 3, 1}, {5, 3, 0}, {6, -1, 2}, {9, 0, 0}, {10, 4, 1}};
  std::vector<HctPoint3d> controls(fit.size() + 2);
  // A cubic through n fit points has n + 2 controls and so (n + 2) + 3 + 1 = n + 6 knots; for the
  // six points here that is 8 and 12.
  std::vector<double> knots(fit.size() + 6);
  ASSERT_EQ(hctFitSplineThroughPoints(fit.data(), 6, controls.data(), knots.data()),
            HctFitResult::Done);
  ASSERT_TRUE(hctSplineKnotsValid(3, 8, knots.data(), 12));
  for (size_t i = 0; i < fit.size(); ++i) {
    // The first knot is repeated, so fit point i sits at knots[i + 3]: the first at knots[3], the
    // last at knots[8].
    const HctPoint3d p = fittedAt(controls, knots, knots[i + 3]);
    EXPECT_NEAR(p.x, fit[i].x, 1e-9) << i;
    EXPECT_NEAR(p.y, fit[i].y, 1e-9) << i;
    EXPECT_NEAR(p.z, fit[i].z, 1e-9) << i;
  }
  // Centripetal parameters: steps are square roots of the chords.
  EXPECT_NEAR(knots[4] - knots[3], std::sqrt(std::sqrt(14.0)), 1e-12);

  // Two points: the thirds of the segment.
  const HctPoint3d two[2] = {{0, 0, 0}, {3, 6, 9}};
  // Reuses the larger arrays; only the first four controls belong to this curve: (0, 0, 0), (1, 2,
  // 3), (2, 4, 6) and (3, 6, 9).
  ASSERT_EQ(hctFitSplineThroughPoints(two, 2, controls.data(), knots.data()), HctFitResult::Done);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(controls[k].x, k, 1e-12);
    EXPECT_NEAR(controls[k].y, 2 * k, 1e-12);
    EXPECT_NEAR(controls[k].z, 3 * k, 1e-12);
  }
  // Points too far apart for finite parameters are refused, not turned into NaN.
  const HctPoint3d huge[3] = {{0, 0, 0}, {1e308, 0, 0}, {-1e308, 1e308, 0}};
  // From 1e308 to -1e308 the difference already overflows to infinity, so no finite chord length
  // exists.
  EXPECT_EQ(hctFitSplineThroughPoints(huge, 3, controls.data(), knots.data()), HctFitResult::Failed);

  HctPoint3d repeated[5] = {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 1}};
  // Works in place and returns the new count: the points kept move to the front, so (1, 1, 1) goes
  // from index 4 to index 2.
  EXPECT_EQ(hctDropRepeatedPoints(repeated, 5), 3);
  EXPECT_EQ(repeated[2].z, 1.0);
}

// A SPLINE record with its data blob, the chords it gives through the edge-list output.
class SplineDrawTest : public CurrentEntityTest {
 protected:
  void SetUp() override {
    startWithEntity(kHctEntSpline);
    // The device box is wide enough for the finite curves drawn here, so its edges do not cut
    // their chords.
    view = identityView(HctDeviceBox{-100000, -100000, 100000, 100000});
    edges = hctBlobNew(kHctDefaultChunkSize);
  }
  void TearDown() override {
    hctBlobFree(edges);
    hctBlobFree(spline.data);
    CurrentEntityTest::TearDown();
  }

  // Lays out the blob as the record expects: all knots, then each control followed by its weight
  // if there are weights, then the fit points. The counts match the bytes written, so a test that
  // wants damaged counts changes them afterwards. Weights, when given, need one value per control.
  void setSpline(int16_t degree, std::vector<double> knots, std::vector<HctPoint3d> controls,
                 std::vector<double> weights = {}, std::vector<HctPoint3d> fit = {}) {
    // The fixture owns the data blob, so the previous one is freed before the record is reset. On
    // the first call the pointer is still null.
    hctBlobFree(spline.data);
    spline = HctSplineData{};
    spline.degree = degree;
    spline.flags = weights.empty() ? 0 : kHctSplineRational;
    spline.knotCount = static_cast<uint16_t>(knots.size());
    spline.controlCount = static_cast<uint16_t>(controls.size());
    spline.fitCount = static_cast<uint16_t>(fit.size());
    spline.data = hctBlobNew(kHctDefaultChunkSize);
    HctStream* s = hctStreamOpenWrite(spline.data);
    for (double k : knots) hctStreamWrite(s, &k, 8);
    for (size_t i = 0; i < controls.size(); ++i) {
      // A control takes 24 bytes, or 32 with its weight, so three rational controls fill 96 bytes.
      hctStreamWrite(s, &controls[i], 24);
      if (!weights.empty()) hctStreamWrite(s, &weights[i], 8);
    }
    for (const HctPoint3d& p : fit) hctStreamWrite(s, &p, 24);
    hctStreamClose(s);
  }

  // Draws into the edge list; the chords as (x0, y0, x1, y1).
  std::vector<std::array<double, 4>> chords(int32_t perSpan, int32_t* result = nullptr) {
    // Starts a new edge list on each call; otherwise the chords of an earlier draw would be read
    // back first.
    hctBlobFree(edges);
    edges = hctBlobNew(kHctDefaultChunkSize);
    int32_t count = 0;
    HctSplineOutput out{edges, &count, nullptr};
    const int32_t r = hctDrawSpline(&drawing, &spline, nullptr, matrices, nullptr, 0, nullptr,
                                    &drawing, perSpan, &out);
    if (result) *result = r;
    std::vector<std::array<double, 4>> got(static_cast<size_t>(count));
    HctStream* s = hctStreamOpenRead(edges);
    // Each chord is four reals. A count larger than what was written makes a read fail, and the
    // test with it.
    for (auto& e : got) EXPECT_EQ(hctStreamReadRealArray(s, e.data(), 4), 1);
    hctStreamFree(s);
    return got;
  }

  HctSplineData spline{};
  HctBlob* edges = nullptr;
};

TEST_F(SplineDrawTest, SpansAreCutIntoChordsOnTheCurve) {
  // Four controls without knots: one span (0, 0, 0, 0, 1, 1, 1, 1) of n chords.
  const std::vector<HctPoint3d> controls = {{0, 0, 0}, {10, 20, 0}, {30, 20, 0}, {40, 0, 0}};
  setSpline(3, {}, controls);
  auto got = chords(8);
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[0][0], 0.0);
  // Chord 3 ends at t = 4/8. There x = (0 + 3 * 10 + 3 * 30 + 40) / 8 = 20 and y = (3 * 20 + 3 *
  // 20) / 8 = 15.
  EXPECT_NEAR(got[3][2], 20.0, 1e-12);  // the middle, t = 0.5: (20, 15)
  EXPECT_NEAR(got[3][3], 15.0, 1e-12);
  EXPECT_EQ(got[7][2], 40.0);
  // Neighbouring chords must share the very same x, without tolerance, or a drawn curve could show
  // gaps.
  for (size_t k = 1; k < got.size(); ++k) EXPECT_EQ(got[k][0], got[k - 1][2]);  // connected

  EXPECT_EQ(chords(0).size(), 10u);   // no setting: 10 per span
  EXPECT_EQ(chords(-4).size(), 10u);

  // A zero-length span draws nothing: two spans of the five knot intervals are not empty.
  setSpline(3, {0, 0, 0, 0, 0.5, 0.5, 1, 1, 1, 1},
            {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}});
  // The spans run from 0 to 0.5, 0.5 to 0.5 and 0.5 to 1. The middle one is empty, which leaves 2
  // * 5 chords.
  EXPECT_EQ(chords(5).size(), 10u);
}

// A spline of degree 1 is its control polygon; one whose degree, knots or weights make no
// curve is drawn so too and told damaged, and one whose counts run past its data is told and
// not drawn.
TEST_F(SplineDrawTest, ControlPolygonForDegreeOneAndDamagedKnots) {
  const std::vector<HctPoint3d> polygon = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  struct Case {
    const char* name;
    int16_t degree;
    std::vector<double> knots;
    std::vector<double> weights;
    bool damaged;
  } cases[] = {
      {"degree 1", 1, {0, 0, 0.5, 1, 1}, {}, false},
      {"degree 1 without knots", 1, {}, {}, false},
      {"too few controls for the degree", 3, {}, {}, true},
      {"knot count wrong", 2, {0, 0, 0, 1, 1}, {}, true},
      {"decreasing knots", 2, {0, 0, 1, 0, 1, 1}, {}, true},
      {"infinite knot", 2, {0, 0, 0, 1, 1, HUGE_VAL}, {}, true},
      {"zero weight", 2, {0, 0, 0, 1, 1, 1}, {1, 0, 1}, true},
      {"degree beyond the limit", 40, {}, {}, true},
      {"negative degree", -27648, {0, 0, 0, 1, 1, 1}, {}, true},
      {"degree 0", 0, {0, 0, 1, 1}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share three controls. "Knot count wrong" has 5 knots where 3 + 2 + 1 = 6 are due,
    // while "degree 0" has the matching 4, so there the degree alone is at fault.
    setSpline(c.degree, c.knots, polygon, c.weights);
    hctBeginDrawingWarnings();  // each case tells its own line once
    // The polygon ignores the chords per span: three controls give two chords, not ten for each
    // side.
    const auto got = chords(10);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (std::array<double, 4>{0, 0, 1, 0}));
    EXPECT_EQ(got[1], (std::array<double, 4>{1, 0, 1, 1}));
    const std::vector<std::string> warnings = hctTakeDrawingWarnings();
    EXPECT_EQ(warnings.size(), c.damaged ? 1u : 0u);
    if (!warnings.empty()) EXPECT_NE(warnings[0].find(": its data is damaged; what is sound is drawn"), std::string::npos);
  }
  // Counts past the data: nothing drawn, told.
  setSpline(3, {}, polygon);
  // Nine controls need 216 bytes and the blob holds 72. Unlike a bad degree or knot, this leaves
  // no controls that could be relied on for a polygon.
  spline.controlCount = 9;
  hctBeginDrawingWarnings();
  EXPECT_TRUE(chords(10).empty());
  EXPECT_EQ(hctTakeDrawingWarnings().size(), 1u);
}

TEST_F(SplineDrawTest, FitPointsAreFittedAndRepeatsDropped) {
  // With neither knots nor controls the curve comes from the fit points. Two of them give controls
  // at x = 0, 10, 20 and 30, so x grows evenly with t and three chords are 10 long each.
  setSpline(3, {}, {}, {}, {{0, 0, 0}, {30, 0, 0}});
  const auto straight = chords(3);
  ASSERT_EQ(straight.size(), 3u);
  for (int k = 0; k < 3; ++k) {  // a straight cubic with evenly spaced controls: even chords
    EXPECT_NEAR(straight[k][0], 10.0 * k, 1e-12);
    EXPECT_NEAR(straight[k][2], 10.0 * (k + 1), 1e-12);
  }
  setSpline(3, {}, {}, {}, {{0, 0, 0}, {5, 5, 0}, {10, 0, 0}, {15, 5, 0}});
  const auto once = chords(6);
  setSpline(3, {}, {}, {}, {{0, 0, 0}, {0, 0, 0}, {5, 5, 0}, {10, 0, 0}, {10, 0, 0}, {15, 5, 0}});
  // Dropping the repeats leaves the same four points, so the chords must match exactly.
  EXPECT_EQ(chords(6), once);
  // Four fit points make three spans of six chords.
  ASSERT_EQ(once.size(), 18u);
  // Chord 5 is the last of the first span, so its end is the second fit point, (5, 5).
  EXPECT_NEAR(once[5][2], 5.0, 1e-9);  // through the second fit point
  EXPECT_NEAR(once[5][3], 5.0, 1e-9);

  // A failing fit draws nothing and reports 29.
  setSpline(3, {}, {}, {}, {{0, 0, 0}, {1e308, 0, 0}, {-1e308, 1e308, 0}});
  // Starts at 1 so that the 0 below can only come from the draw.
  int32_t result = 1;
  EXPECT_TRUE(chords(6, &result).empty());
  EXPECT_EQ(result, 0);
  // A fit that fails and a shortage of memory report the same error, so the code alone does not
  // tell them apart.
  EXPECT_EQ(hctGetLastError(), kHctErrSplineMemory);
}

TEST_F(SplineDrawTest, DamagedRecordsDrawNothingOrTheSoundPart) {
  setSpline(3, {}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  spline.controlCount = 5000;  // more than the blob holds
  EXPECT_TRUE(chords(10).empty());
  spline.controlCount = 4;
  HctBlob* data = spline.data;
  spline.data = nullptr;
  EXPECT_TRUE(chords(10).empty());
  // Put back so that the next setSpline frees it.
  spline.data = data;
  // Four cubic controls make a single span that blends all of them, so one NaN control spoils the
  // whole curve.
  setSpline(3, {}, {{0, 0, 0}, {1, 1, 0}, {kNaN, 0, 0}, {3, 1, 0}});
  EXPECT_TRUE(chords(10).empty());  // every chord touches the bad point

  // Very many spans: the chords per span are lowered to stay within the cap.
  std::vector<HctPoint3d> many(30000);
  // The y values alternate between 0 and 1, which makes a zigzag with no repeated points.
  for (size_t k = 0; k < many.size(); ++k) many[k] = {double(k), double(k % 2), 0};
  setSpline(3, {}, many);
  const size_t count = chords(50).size();
  EXPECT_LE(count, size_t(kHctMaxSplineChords));
  // 30000 controls of degree 3 have 30000 - 3 = 29997 spans. Each gets the cap divided by that
  // number, rounded down, so the spans stay evenly cut and the total stays within the cap.
  EXPECT_EQ(count, 29997u * (kHctMaxSplineChords / 29997));
}

TEST_F(SplineDrawTest, MemoryShortageReportsTwentyNine) {
  setSpline(3, {}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  // Comes after setSpline, so that the record itself is built before allocations start to fail.
  hctSysFailAllocationAfter(0);
  int32_t result = 1;
  chords(10, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(hctGetLastError(), kHctErrSplineMemory);
}

TEST_F(SplineDrawTest, DrawnChordsShareOnePatternAndPointsGoToAStream) {
  setSpline(3, {}, {{0, 0, 0}, {100, 200, 0}, {300, 200, 0}, {400, 0, 0}});
  // Switched on beforehand to show that the draw leaves the caller's setting as it found it.
  view->restartPatternPerVertex = 1;
  const int32_t before = view->primitiveCounter;
  // A null output sends the chords to the device: one move to the start, then a line for each of
  // the four chords, ending at (400, 0).
  EXPECT_EQ(hctDrawSpline(&drawing, &spline, nullptr, matrices, nullptr, 0, nullptr, &drawing, 4,
                          nullptr), 1);
  EXPECT_EQ(view->primitiveCounter, before + 1);  // one sequence for every chord
  EXPECT_EQ(view->restartPatternPerVertex, 1);
  EXPECT_EQ(device.callsNamed("moveTo").size(), 1u);
  EXPECT_EQ(device.callsNamed("lineTo").size(), 4u);
  EXPECT_EQ(device.callsNamed("lineTo").back().values, (std::vector<int32_t>{400, 0}));

  HctBlob* points = hctBlobNew(kHctDefaultChunkSize);
  HctStream* stream = hctStreamOpenWrite(points);
  HctSplineOutput out{nullptr, nullptr, stream};
  EXPECT_EQ(hctDrawSpline(&drawing, &spline, nullptr, matrices, nullptr, 0, nullptr, &drawing, 4,
                          &out), 1);
  // The stream is closed before the size is read, so that everything written is counted.
  hctStreamClose(stream);
  // Four chords have five points, each of two 8-byte reals.
  EXPECT_EQ(hctBlobSize(points), 5 * 16);  // the first point and each chord's end, 2D
  hctBlobFree(points);

  // The caller's fit points replace the record's data.
  int32_t count = 0;
  // No call to chords() has been made in this test, so the edge list from SetUp is still empty.
  HctSplineOutput list{edges, &count, nullptr};
  const HctPoint3d fit[3] = {{0, 0, 0}, {0, 0, 0}, {9, 9, 0}};
  // The record may be null when fit points are passed. The repeated first point is dropped, and
  // the two left make one span of three chords.
  EXPECT_EQ(hctDrawSpline(&drawing, nullptr, nullptr, matrices, fit, 3, nullptr, &drawing, 3,
                          &list), 1);
  EXPECT_EQ(count, 3);
}

}  // namespace
