// hctDrawSatSolid through a recording request: what reaches the caller's procedures (the
// bodies' order, transforms, curve sampling), the tolerance hint, refused texts, the vertex
// budget, and that one solid's drawing never changes another's; and the NURBS sampler.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "toolkit/solids/draw/drawn_solid_cache.h"
#include "toolkit/solids/draw/nurbs_sampler.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/draw/request_device.h"
#include "toolkit/solids/draw/sat_draw.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/solid_tolerances.h"
#include "toolkit/solids/tests/render_recording_device.h"
#include "toolkit/solids/tests/sat_test_support.h"

namespace {

// What a request's procedures received: the primitives, the warnings and the basic angle
// tolerance in force while the vertices came.
struct RenderRequestLog {
  // The text that the read procedure hands out piece by piece. position never passes its size,
  // because logRead clips each piece to what is left.
  std::string text;
  size_t position = 0;
  std::vector<RenderPrimitive> primitives;
  std::vector<std::string> warnings;
  // Stays -1 when no vertex arrives, so a solid that drew nothing cannot pass for one drawn under
  // a real tolerance.
  double angleTolerance = -1;
  // Counts the vertices past the storing limit too, so it can exceed the number held in
  // primitives.
  size_t vertices = 0;
};

// The read procedure of a log holding the text and the position read to.
template <class Log>
int32_t logRead(char* buffer, int32_t capacity, void* data) {
  auto* log = static_cast<Log*>(data);
  // The smaller of the room offered and the characters left. With 10 characters left and a
  // capacity of 4 the calls return 4, 4, 2 and then 0, which stands for the end of the text. No
  // terminating zero is written.
  const size_t n = std::min(static_cast<size_t>(capacity), log->text.size() - log->position);
  log->text.copy(buffer, n, log->position);
  log->position += n;
  return static_cast<int32_t>(n);
}

void renderBegin(int32_t kind, void* data) {
  // Each begin opens a new primitive, and renderVertex adds to the last one, so a vertex must not
  // come before the first begin.
  static_cast<RenderRequestLog*>(data)->primitives.push_back({kind, {}});
}

// Nothing to close: the next begin starts its own primitive.
void renderEnd(void*) {}

void renderVertex(double x, double y, double z, void* data) {
  auto* log = static_cast<RenderRequestLog*>(data);
  // Sampled inside the callback because the drawing puts the caller's tolerances back before it
  // returns. Each vertex overwrites it, so the value left is that of the last vertex.
  log->angleTolerance = solidTolerances().angle;
  ++log->vertices;
  // Storing stops at 100000 vertices while the count goes on, which keeps the log small when a
  // test runs into the vertex budget.
  if (log->vertices <= 100000) log->primitives.back().vertices.push_back({x, y, z});
}

void renderWarning(const char* text, void* data) {
  static_cast<RenderRequestLog*>(data)->warnings.push_back(text);
}

// Draws the text once and returns what the procedures received. The request points at the local
// log, so the whole drawing has to finish inside hctDrawSatSolid.
RenderRequestLog renderSolid(std::string text, int32_t segments = 4, int32_t hint = 0) {
  RenderRequestLog log;
  log.text = std::move(text);
  const HctSatDrawRequest request{logRead<RenderRequestLog>, renderBegin, renderEnd, renderVertex, &log, 4,
                                  segments,   hint,        0,         renderWarning};
  // A refused text is expected to return 0 as well; callers tell it by the warnings and by the
  // lack of primitives.
  EXPECT_EQ(hctDrawSatSolid(&request), 0);
  return log;
}

// A wire body of one edge on the given curve record between two points.
std::string renderWire(const std::string& curve, const std::string& start, const std::string& end) {
  // Records are numbered from 0 in text order: body 0, lump 1, shell 2, wire 3, coedge 4, edge 5,
  // vertices 6 and 7, points 8 and 9, curve 10. The coedge names itself as both neighbours, so the
  // wire is one edge long. Adding a record in the middle would shift every $ number after it.
  return sat400("body $-1 $1 $-1 $-1 #\nlump $-1 $-1 $2 $0 #\nshell $-1 $-1 $-1 $-1 $3 $1 #\n"
                "wire $-1 $-1 $4 $2 $-1 out #\ncoedge $-1 $4 $4 $-1 $5 forward $-1 $-1 #\n"
                "edge $-1 $6 $7 $4 $10 forward #\nvertex $-1 $5 $8 #\nvertex $-1 $5 $9 #\n"
                "point $-1 " + start + " #\npoint $-1 " + end + " #\n" + curve +
                "\nEnd-of-ACIS-data\n");
}

// Every coordinate of the text's numbers multiplied by factor (the cylinder fixture's
// records hold only positions, lengths and unit vectors, so the vectors are kept).
std::string renderScaledCylinder(double factor) {
  std::string text = satFixture("cylinder_400.sat");
  const auto scale = [&](const std::string& from, const std::string& to) {
    // Replaces the first match. If the fixture no longer held the searched words, find would give
    // npos and replace would throw, so a changed fixture stops the test instead of being drawn
    // unscaled.
    text.replace(text.find(from), from.size(), to);
  };
  const auto f = [&](double v) {
    std::ostringstream out;
    // Seventeen significant digits bring any double back exactly. Factor 1 writes 5 and 10 as they
    // were, so the text then equals the fixture.
    out.precision(17);
    out << v * factor;
    return out.str();
  };
  scale("cone-surface $-1 0 0 0 0 0 1 5 0 0", "cone-surface $-1 0 0 0 0 0 1 " + f(5) + " 0 0");
  scale("plane-surface $-1 0 0 10", "plane-surface $-1 0 0 " + f(10));
  scale("point $-1 5 0 0", "point $-1 " + f(5) + " 0 0");
  scale("point $-1 5 0 10", "point $-1 " + f(5) + " 0 " + f(10));
  scale("ellipse-curve $-1 0 0 0 0 0 1 5", "ellipse-curve $-1 0 0 0 0 0 1 " + f(5));
  scale("ellipse-curve $-1 0 0 10 0 0 1 5", "ellipse-curve $-1 0 0 " + f(10) + " 0 0 1 " + f(5));
  return text;
}

// The hint is seen through the angle tolerance in force during the callbacks. Hints 0, 11 and -3
// must give the 0.001 of hint 5, while the two ends of the range, 1 and 10, keep their own values.
TEST(SatDrawTest, ToleranceHintOutsideOneToTenActsAsFive) {
  const struct {
    int32_t hint;
    double angle;
  } cases[] = {{0, 0.001}, {11, 0.001}, {-3, 0.001}, {5, 0.001}, {1, 1e-5}, {10, 0.006}};
  for (const auto& c : cases) {
    const RenderRequestLog log = renderSolid(satFixture("square_400.sat"), 4, c.hint);
    EXPECT_EQ(log.angleTolerance, c.angle) << c.hint;
    // The square has four edges, and the hint must not change how many strips they make.
    EXPECT_EQ(log.primitives.size(), 4u) << c.hint;
  }
}

TEST(SatDrawTest, RefusedTextsDrawNothingWithOneWarning) {
  // The cases run from an empty text to a binary one. The binary text states its length of 27
  // because it holds zero bytes; built from the bare literal, the string would end at the first of
  // them.
  const struct {
    std::string text, warning;
  } cases[] = {
      {"", "its SAT text is empty or has no version"},
      {"400 0 1 0\n", "its SAT header cannot be read"},
      {"20800 0 1 0\n@7 unknown 17 ASM 220.0.0.1111 NT 24 Mon Dec 14 08:00:00 2026\n1 1e-06 1e-10\n",
       "its SAT version 20800 is not supported"},
      {sat400("End-of-ACIS-data\n"), "its SAT text holds no body"},
      {std::string("ACIS BinaryFile(U\0\0\0\0\0\0\2\0\0\0", 27), "its model is in the binary SAT form, which is not supported"},
  };
  for (const auto& c : cases) {
    const RenderRequestLog log = renderSolid(c.text);
    EXPECT_TRUE(log.primitives.empty()) << c.warning;
    // Comparing whole lists checks the wording and also that no second warning follows.
    EXPECT_EQ(log.warnings, std::vector<std::string>{c.warning});
  }
}

// Body 0 leads through its lump, shell, wire and coedge to edge 10 on the line y = 0, and body 1
// to edge 11 on y = 5. The strip at y = 5 is expected first, so the body read last is drawn first.
TEST(SatDrawTest, TwoBodiesComeOutInReverseOrder) {
  const std::string text = sat400(
      "body $-1 $2 $-1 $-1 #\nbody $-1 $3 $-1 $-1 #\nlump $-1 $-1 $4 $0 #\nlump $-1 $-1 $5 $1 #\n"
      "shell $-1 $-1 $-1 $-1 $6 $2 #\nshell $-1 $-1 $-1 $-1 $7 $3 #\n"
      "wire $-1 $-1 $8 $4 $-1 out #\nwire $-1 $-1 $9 $5 $-1 out #\n"
      "coedge $-1 $8 $8 $-1 $10 forward $-1 $-1 #\ncoedge $-1 $9 $9 $-1 $11 forward $-1 $-1 #\n"
      "edge $-1 $12 $13 $8 $16 forward #\nedge $-1 $14 $15 $9 $17 forward #\n"
      "vertex $-1 $10 $18 #\nvertex $-1 $10 $19 #\nvertex $-1 $11 $20 #\nvertex $-1 $11 $21 #\n"
      "straight-curve $-1 0 0 0 1 0 0 I I #\nstraight-curve $-1 0 5 0 1 0 0 I I #\n"
      "point $-1 0 0 0 #\npoint $-1 1 0 0 #\npoint $-1 0 5 0 #\npoint $-1 1 5 0 #\n"
      "End-of-ACIS-data\n");
  const RenderRequestLog log = renderSolid(text);
  ASSERT_EQ(log.primitives.size(), 2u);
  EXPECT_EQ(log.primitives[0].vertices, (std::vector<RenderVertex>{{0, 5, 0}, {1, 5, 0}}));
  EXPECT_EQ(log.primitives[1].vertices, (std::vector<RenderVertex>{{0, 0, 0}, {1, 0, 0}}));
}

TEST(SatDrawTest, QuadraticNurbsTakesTheRequestsSegmentHint) {
  // One span with control heights 0, 5, 0. At t = 0.5 the basis values are 0.25, 0.5, 0.25, so the
  // height is 0.5 * 5 = 2.5, the apex checked below.
  const WeightedPoint points[] = {{0, 0, 0, 1}, {5, 5, 0, 1}, {10, 0, 0, 1}};
  const float knots[] = {0, 0, 0, 1, 1, 1};
  const c_NURBSCurve quadratic(points, 3, knots, 6);
  // A hint of 4 segments gives 5 vertices, one more than the segments. With 0 the curve is still
  // sampled, into 7 vertices. Both counts are odd, so vertices / 2 is the middle one: index 2 or
  // 3.
  const struct {
    int32_t segments;
    size_t vertices;
  } cases[] = {{4, 5}, {0, 7}};
  for (const auto& c : cases) {
    RenderRequestLog log;
    const HctSatDrawRequest request{logRead<RenderRequestLog>, renderBegin, renderEnd, renderVertex, &log, 0,
                                    c.segments, 0,          0,         renderWarning};
    // The device is built straight on the request, without a SAT text, so the sampler and the
    // request's hint are tested apart from the parser and the body walk.
    GL_RequestDevice device(request, kHctSatVertexBudget, nullptr);
    glDrawNURBSCurve(device, quadratic);
    ASSERT_EQ(log.primitives.size(), 1u);
    EXPECT_EQ(log.primitives[0].kind, 3);
    ASSERT_EQ(log.primitives[0].vertices.size(), c.vertices) << c.segments;
    // The ends are compared exactly: the sampled curve has to start and stop on its end points
    // without rounding.
    EXPECT_EQ(log.primitives[0].vertices.front(), (RenderVertex{0, 0, 0}));
    EXPECT_EQ(log.primitives[0].vertices.back(), (RenderVertex{10, 0, 0}));
    EXPECT_NEAR(log.primitives[0].vertices[c.vertices / 2][1], 2.5, 1e-12);  // the apex
  }
}

// The start (0, 5) lies at 90 degrees and the end (5, 0) at 0. As the end is below the start, the
// arc has to run on to 360 degrees, 270 in all, instead of back over the first quadrant.
TEST(SatDrawTest, ArcEndingBelowItsStartGoesTheLongWay) {
  const RenderRequestLog log = renderSolid(
      renderWire("ellipse-curve $-1 0 0 0 0 0 1 5 0 0 1 I I #", "0 5 0", "5 0 0"));
  ASSERT_EQ(log.primitives.size(), 1u);
  const auto& v = log.primitives[0].vertices;
  ASSERT_GT(v.size(), 4u);
  EXPECT_NEAR(v.front()[0], 0, 1e-9);
  EXPECT_NEAR(v.front()[1], 5, 1e-9);
  EXPECT_NEAR(v.back()[0], 5, 1e-9);
  EXPECT_NEAR(v.back()[1], 0, 1e-9);
  // Both start at 0, and the short way has no negative coordinate, so an arc drawn that way would
  // leave them at 0 and fail the checks after the loop.
  double minX = 0, minY = 0;
  for (const RenderVertex& p : v) {
    EXPECT_NEAR(std::hypot(p[0], p[1]), 5, 1e-5);
    minX = std::min(minX, p[0]);
    minY = std::min(minY, p[1]);
  }
  EXPECT_NEAR(minX, -5, 1e-9);  // through (-5, 0) and (0, -5): three quarters of the circle
  EXPECT_NEAR(minY, -5, 1e-9);
}

TEST(SatDrawTest, BodyTransformMapsEveryVertexWithItsScale) {
  // Rows (0 1 0), (-1 0 0), (0 0 1): a quarter turn; T = (100, 200, 3), scale 2.
  std::string text = satFixture("square_400.sat");
  // Points the body's last field at record 26. The fixture holds records 0 to 25, so the transform
  // inserted before the end marker gets that number.
  text.replace(text.find("body $-1 $1 $-1 $-1 #"), 21, "body $-1 $1 $-1 $26 #");
  text.replace(text.find("End-of-ACIS-data"), 0,
               "transform $-1 0 1 0 -1 0 0 0 0 1 100 200 3 2 rotate no_reflect no_shear #\n");
  const RenderRequestLog log = renderSolid(text);
  // The square's corners become whole numbers that doubles hold exactly, so the vertices can be
  // compared without a margin. The corner at the origin lands on T itself, as the scale does not
  // apply to the translation.
  ASSERT_EQ(log.primitives.size(), 4u);
  // b -> 2 (b.x R1 + b.y R2 + b.z R3) + T: (10, 0, 0) -> (100, 220, 3), (0, 10, 0) -> (80, 200, 3).
  EXPECT_EQ(log.primitives[0].vertices, (std::vector<RenderVertex>{{100, 200, 3}, {100, 220, 3}}));
  EXPECT_EQ(log.primitives[3].vertices, (std::vector<RenderVertex>{{80, 200, 3}, {100, 200, 3}}));
}

TEST(SatDrawTest, OutputDependsNeitherOnTheSolidDrawnBeforeNorOnTheScale) {
  const RenderRequestLog alone = renderSolid(renderScaledCylinder(1));
  ASSERT_EQ(alone.primitives.size(), 3u);
  // Drawn for its side effects alone: a tolerance or size kept from this much larger solid would
  // show in the next drawing.
  renderSolid(renderScaledCylinder(10000));
  const RenderRequestLog after = renderSolid(renderScaledCylinder(1));
  ASSERT_EQ(after.primitives.size(), 3u);
  // The same text has to give identical vertices, not merely close ones.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(after.primitives[i].vertices, alone.primitives[i].vertices);
  for (double factor : {100.0, 10000.0}) {
    const RenderRequestLog scaled = renderSolid(renderScaledCylinder(factor));
    ASSERT_EQ(scaled.primitives.size(), 3u) << factor;
    for (size_t i = 0; i < 3; ++i) {
      const auto& a = alone.primitives[i].vertices;
      const auto& b = scaled.primitives[i].vertices;
      // An equal number of vertices shows that curves are divided alike at any size. Positions may
      // then differ by 1e-6 of the factor, which is 0.01 on a radius of 50000.
      ASSERT_EQ(a.size(), b.size()) << factor;
      for (size_t k = 0; k < a.size(); ++k) {
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(b[k][axis], factor * a[k][axis], 1e-6 * factor);
      }
    }
  }
}

TEST(SatDrawTest, VertexBudgetEndsARunawayBodyWithOneWarning) {
  // A hint of 1 << 30 asks for about a billion segments a curve, far more than the budget of a
  // million vertices.
  const RenderRequestLog log = renderSolid(satFixture("cylinder_400.sat"), 1 << 30);
  // The drawing has to stop exactly at the budget, neither one vertex before nor after it.
  EXPECT_EQ(log.vertices, static_cast<size_t>(kHctSatVertexBudget));
  ASSERT_EQ(log.warnings.size(), 1u);
  EXPECT_NE(log.warnings[0].find("1000000 vertices"), std::string::npos);
}

TEST(SatDrawTest, CallerToleranceStateIsLeftAsItWas) {
  resetSolidTolerances();
  // Values that no hint yields, so a tolerance left behind by the drawing cannot be mistaken for
  // the caller's own.
  solidTolerances().angle = 0.25;
  setPointTolerance(0.5);
  renderSolid(satFixture("box_400.sat"), 4, 10);
  EXPECT_EQ(solidTolerances().angle, 0.25);
  EXPECT_EQ(pointTolerance(), 0.5);
  // The tolerances outlive the test, so they are put back for the tests that follow.
  resetSolidTolerances();
}

// Every call a request's procedures received, in order, with the angle tolerance in force.
struct CallLog {
  std::string text;
  size_t position = 0;
  std::vector<std::string> calls;
};

void callNote(void* data, const std::string& call) {
  // Adds both tolerances to the call's text, so comparing lists of calls compares the tolerances
  // too. std::to_string writes six decimals: 1e-5 becomes 0.000010.
  static_cast<CallLog*>(data)->calls.push_back(call + " @" + std::to_string(solidTolerances().angle) + "/" +
                                               std::to_string(pointTolerance()));
}

std::vector<std::string> drawnCalls(const std::string& text, int32_t segments, int32_t hint) {
  CallLog log;
  log.text = text;
  // The lambdas capture nothing, as they must convert to plain function pointers; they reach the
  // log through the data pointer.
  const HctSatDrawRequest request{
      logRead<CallLog>,
      [](int32_t kind, void* data) { callNote(data, "begin " + std::to_string(kind)); },
      [](void* data) { callNote(data, "end"); },
      [](double x, double y, double z, void* data) {
        // Seventeen digits tell any two different doubles apart. A number takes at most 24
        // characters in this form, so three with their spaces fit in 96.
        char line[96];
        std::snprintf(line, sizeof line, "%.17g %.17g %.17g", x, y, z);
        callNote(data, line);
      },
      &log, 4, segments, hint, 0,
      [](const char* warning, void* data) { callNote(data, std::string("warning ") + warning); }};
  hctDrawSatSolid(&request);
  return log.calls;
}

// A text drawn again with the same settings gets the calls it got when it was drawn anew, in
// the same order and under the same tolerances, and leaves the caller's tolerances alone;
// texts and settings that differ in anything are drawn for themselves.
TEST(SatDrawTest, ATextDrawnAgainGetsTheCallsOfItsFirstDraw) {
  const std::string square = satFixture("square_400.sat"), cylinder = satFixture("cylinder_400.sat");
  std::string moved = square;
  const size_t point = moved.find("point $-1 10 ");
  ASSERT_NE(point, std::string::npos);
  // The replacement is as long as what it replaces, so this text and the square differ in their
  // characters but not in their length.
  moved.replace(point, 13, "point $-1 12 ");
  const struct {
    const char* what;
    std::string text;
    int32_t segments, hint;
  } cases[] = {
      {"square", square, 4, 0},
      {"square, a point moved", moved, 4, 0},
      {"cylinder", cylinder, 4, 0},
      {"cylinder, hint 1", cylinder, 4, 1},
      {"cylinder, 9 segments", cylinder, 9, 0},
      {"box", satFixture("box_600.sat"), 4, 10},
      {"sphere", satFixture("sphere_400.sat"), 4, 0},
      {"torus", satFixture("torus_400.sat"), 7, 3},
      {"spline", satFixture("spline_400.sat"), 4, 0},
      {"wire", satFixture("wire_400.sat"), 4, 0},
      {"refused", "400 0 1 0\n", 4, 0},
      {"empty", "", 4, 0},
      {"cut", square.substr(0, square.size() / 2), 4, 0},
      {"more calls than are kept", cylinder, 1 << 15, 0},
      {"longer than what is read ahead", square + std::string(kHctSatTextKept, ' '), 4, 0},
  };
  std::vector<std::vector<std::string>> anew;
  for (const auto& c : cases) {
    // Clearing before each case makes the reference list come from a real drawing, not from one
    // kept for an earlier case.
    drawnSolidCache().clear();
    anew.push_back(drawnCalls(c.text, c.segments, c.hint));
  }
  // Round 0 starts with nothing kept and round 1 comes after every case has been drawn, so both
  // ways to the calls are compared with the reference.
  drawnSolidCache().clear();
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(testing::Message() << cases[i].what << " round " << round);
      resetSolidTolerances();
      // Set anew before each drawing. Calls made under these values instead of the drawing's own
      // would carry 0.25 in their text and differ from the reference.
      solidTolerances().angle = 0.25;
      setPointTolerance(0.5);
      EXPECT_TRUE(drawnCalls(cases[i].text, cases[i].segments, cases[i].hint) == anew[i]);
      EXPECT_EQ(solidTolerances().angle, 0.25);
      EXPECT_EQ(pointTolerance(), 0.5);
    }
  }
  resetSolidTolerances();
  // The cases that differ from their neighbour in one thing draw differently.
  for (const size_t i : {1, 3, 4}) EXPECT_NE(anew[i], anew[i - 1]) << cases[i].what;
  // Confirms that case 13 really exceeds what a kept drawing can hold; otherwise it would test the
  // same path as the others.
  EXPECT_GT(anew[13].size(), DrawnSolid::kMaxSteps);
  // Case 14 is the square followed by spaces, which come after its last record and must not change
  // a call.
  EXPECT_EQ(anew[14], anew[0]);
  for (const size_t i : {10, 11}) EXPECT_EQ(anew[i].size(), 1u) << cases[i].what;  // the warning
}

// The sampler's ends: equal first and last knot, no segments, no basis at a parameter.
TEST(NurbsSamplerTest, DegenerateCurvesEndWithoutStrayPoints) {
  // Control points are x, y, z and weight, four floats apiece, which is the stride of 4 passed to
  // the sampler.
  const float line[] = {0, 0, 0, 1, 10, 0, 0, 1};
  const float point[] = {3, 4, 5, 1};
  const float equalKnots[] = {2, 2, 2, 2};
  const float oneSpan[] = {0, 1};
  // At t = 0 both basis functions are zero and no point may come out. At t = 1.5 they are 0.5
  // each, which gives (5, 0, 0).
  const float unclamped[] = {0, 1, 2, 3};  // order 2, two points: no basis at t = 0
  const struct {
    const char* name;
    int knotCount;
    const float* knots;
    const float* points;
    int order, hint;
    std::vector<RenderVertex> expected;
  } cases[] = {
      {"equal first and last knot", 4, equalKnots, line, 2, 4, {{10, 0, 0}}},
      {"one control point", 2, oneSpan, point, 1, 4, {{3, 4, 5}}},
      {"no basis at the first knot", 4, unclamped, line, 2, 4, {{5, 0, 0}, {10, 0, 0}}},
  };
  for (const auto& c : cases) {
    RenderRecordingDevice device;
    device.hint = c.hint;
    glDrawNURBSCurve(device, c.knotCount, c.knots, 4, c.points, c.order);
    ASSERT_EQ(device.primitives.size(), 1u) << c.name;
    EXPECT_EQ(device.primitives[0].vertices, c.expected) << c.name;
  }
  // One device takes all three refused curves: falling knots, a zero weight and no knots. Even a
  // begin without vertices would fail the check, unlike the degenerate curves above, which still
  // open one primitive.
  RenderRecordingDevice refused;
  const float decreasing[] = {0, 0, 1, 0.5};
  const float clamped[] = {0, 0, 1, 1};
  const float zeroWeight[] = {0, 0, 0, 0, 10, 0, 0, 1};
  glDrawNURBSCurve(refused, 4, decreasing, 4, line, 2);
  glDrawNURBSCurve(refused, 4, clamped, 4, zeroWeight, 2);
  glDrawNURBSCurve(refused, 0, nullptr, 4, line, 2);
  EXPECT_TRUE(refused.calls.empty());
}

TEST(NurbsSamplerTest, RationalBasisSumsToOneAndTakesTheLastKnot) {
  const float knots[] = {0, 0, 0, 1, 1, 1};
  // With a middle weight of about 0.7071, t = 0.5 gives 0.25, 0.3536, 0.25 before division by
  // their sum 0.8536, and 0.2929, 0.4142, 0.2929 after it.
  const double weights[] = {1, std::sqrt(0.5), 1};
  for (double t : {0.0, 0.25, 0.5, 1.0}) {
    double r[3];
    ASSERT_EQ(glRationalBasis(3, t, 3, knots, weights, r), 0);
    EXPECT_NEAR(r[0] + r[1] + r[2], 1, 1e-15) << t;
    // The last knot ends the final span, and with half-open spans it would belong to none. The
    // last control point has to get the whole weight there.
    if (t == 1.0) {
      EXPECT_EQ(r[2], 1.0);
    }
    if (t == 0.0) {
      EXPECT_EQ(r[0], 1.0);
    }
  }
}

}  // namespace
