// The shape byte interpreter, one command at a time, on fonts made straight from bytes.
#include <numbers>

#include "toolkit/text/tests/text_test_support.h"

namespace {

using text_test::ProgramFont;
using text_test::StrokeRecorder;
using text_test::strokeShape;

// Feeds hand-assembled shape bytes to the glyph stroker and compares the segments, arcs and end
// pen with coordinates worked out by hand. A ProgramFont maps shape numbers to bytes, and
// strokeShape runs one of them and returns the final pen. The StrokeRecorder is not passed to that
// call, yet its lists are filled by it, so it has to exist before the stroke. Straight moves share
// one parameterised table, while the other tests cover arcs, the position stack, subshapes,
// damaged data and glyph lines. The last test calls hctStrokeGlyph itself to check a text box.
constexpr double kPi = std::numbers::pi;
constexpr uint16_t kShape = 65;

void expectPoint(const HctPoint3d& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-12);
  EXPECT_NEAR(p.y, y, 1e-12);
}

// A program's straight segments and its end pen.
struct StraightCase {
  const char* what;
  std::vector<uint8_t> bytes;
  uint8_t textFlags;
  double scale;
  // Each row is start x, start y, end x, end y, in the order drawn.
  std::vector<std::array<double, 4>> segments;
  double endX, endY;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name instead
// of dumping its bytes.
void PrintTo(const StraightCase& c, std::ostream* os) { *os << c.what; }

class StraightPrograms : public ::testing::TestWithParam<StraightCase> {};

TEST_P(StraightPrograms, DrawTheirSegments) {
  const StraightCase& c = GetParam();
  SCOPED_TRACE(c.what);
  ProgramFont font({{kShape, c.bytes}});
  StrokeRecorder recorder;
  const HctPoint3d end = strokeShape(font.get(), kShape, c.textFlags, c.scale);
  // Has to be an ASSERT: the loop below indexes the recording by the expected count and would run
  // past a shorter one.
  ASSERT_EQ(recorder.segments.size(), c.segments.size());
  for (size_t i = 0; i < c.segments.size(); ++i) {
    SCOPED_TRACE(i);
    expectPoint(recorder.segments[i].a, c.segments[i][0], c.segments[i][1]);
    expectPoint(recorder.segments[i].b, c.segments[i][2], c.segments[i][3]);
  }
  expectPoint(end, c.endX, c.endY);
}

// A braced vector of uint8_t rejects -3 as narrowing, so the cast stores 253, which a signed
// operand reads back as -3.
const uint8_t kM3 = static_cast<uint8_t>(-3);
const uint8_t kM1 = static_cast<uint8_t>(-1);

// In a vector byte the high digit is the length and the low digit one of 16 directions: 0x21 goes
// (2, 1), then 0x2B goes (-1, -2) and ends at (1, -1). Scale commands multiply up, so 4 6 followed
// by 3 2 makes a unit move 6 / 2 = 3 long. The two cases with bytes 14, 8, 5, -3 differ only in
// the text flag, which decides whether the 8 runs.
INSTANTIATE_TEST_SUITE_P(
    Commands, StraightPrograms,
    ::testing::Values(
        StraightCase{"vector 0x14 moves up by the scale", {0x14, 0}, 0, 1, {{0, 0, 0, 1}}, 0, 1},
        StraightCase{"vector 0x14 at scale 2", {0x14, 0}, 0, 2, {{0, 0, 0, 2}}, 0, 2},
        StraightCase{"odd directions take half steps", {0x21, 0x2B, 0}, 0, 1, {{0, 0, 2, 1}, {2, 1, 1, -1}}, 1, -1},
        StraightCase{"pen up draws nothing", {2, 0x10, 1, 0x14, 0}, 0, 1, {{1, 0, 1, 1}}, 1, 1},
        StraightCase{"8 moves by signed bytes", {8, 2, kM3, 0}, 0, 1, {{0, 0, 2, -3}}, 2, -3},
        StraightCase{
            "9 runs until 0,0", {9, 1, 0, 0, 1, 0, 0, 0x10, 0}, 0, 1, {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 2, 1}}, 2, 1},
        StraightCase{"4 n multiplies and 3 n divides", {4, 6, 3, 2, 0x10, 0}, 0, 1, {{0, 0, 3, 0}}, 3, 0},
        StraightCase{"3 0 divides by 1", {3, 0, 0x10, 0}, 0, 1, {{0, 0, 1, 0}}, 1, 0},
        StraightCase{
            "14 skips 8 with its operands in horizontal text", {14, 8, 5, kM3, 0x10, 0}, 0, 1, {{0, 0, 1, 0}}, 1, 0},
        StraightCase{"14 lets 8 run in vertical text",
                     {14, 8, 5, kM3, 0x10, 0},
                     kHctTextVertical,
                     1,
                     {{0, 0, 5, -3}, {5, -3, 6, -3}},
                     6,
                     -3},
        StraightCase{
            "a 14 after 14 is skipped and the skip goes on", {14, 14, 0x10, 0x14, 0}, 0, 1, {{0, 0, 0, 1}}, 0, 1},
        StraightCase{"14 skips a 9 run", {14, 9, 1, 1, 2, 2, 0, 0, 0x10, 0}, 0, 1, {{0, 0, 1, 0}}, 1, 0},
        StraightCase{"14 skips a scale change", {14, 4, 9, 0x10, 0}, 0, 1, {{0, 0, 1, 0}}, 1, 0},
        StraightCase{"6 on an empty stack does nothing", {6, 0x10, 0}, 0, 1, {{0, 0, 1, 0}}, 1, 0},
        StraightCase{"push and pop", {5, 0x10, 6, 0x14, 0}, 0, 1, {{0, 0, 1, 0}, {0, 0, 0, 1}}, 0, 1},
        StraightCase{"12 with bulge 0 is straight", {12, 3, kM1, 0, 0}, 0, 1, {{0, 0, 3, -1}}, 3, -1}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// An octant count of 0 means all eight. The pen lies on the circle at angle 0, so the centre is
// one radius to its left, and the pen comes back to where it began.
TEST(ShapeArcs, OctantArcTenOneZeroIsAFullCircleOfRadiusOne) {
  ProgramFont font({{kShape, {10, 1, 0x00, 0}}});
  StrokeRecorder recorder;
  const HctPoint3d end = strokeShape(font.get(), kShape);
  ASSERT_EQ(recorder.arcs.size(), 1u);
  const auto& arc = recorder.arcs[0];
  expectPoint(arc.centre, -1, 0);
  EXPECT_NEAR(arc.radius, 1, 1e-12);
  EXPECT_NEAR(arc.start, 0, 1e-12);
  EXPECT_NEAR(arc.end, 2 * kPi, 1e-12);
  expectPoint(end, 0, 0);
}

// 0xC3 is a sign bit over 0x43. The pen sits at angle pi, which puts the centre at (2, 0); 135
// degrees clockwise leads to pi / 4. The recorded arc runs counterclockwise, so its start is the
// angle where the pen finishes.
TEST(ShapeArcs, ClockwiseOctantArcIsDrawnFromItsEnd) {
  // Radius 2, start octant 4, three octants clockwise: ends at octant 1.
  ProgramFont font({{kShape, {10, 2, 0xC3, 0}}});
  StrokeRecorder recorder;
  const HctPoint3d end = strokeShape(font.get(), kShape);
  ASSERT_EQ(recorder.arcs.size(), 1u);
  expectPoint(recorder.arcs[0].centre, 2, 0);
  EXPECT_NEAR(recorder.arcs[0].start, kPi / 4, 1e-12);
  EXPECT_NEAR(recorder.arcs[0].end, kPi, 1e-12);
  expectPoint(end, 2 + std::sqrt(2.0), std::sqrt(2.0));
}

// Offsets are 256ths of an octant: 128 / 256 * 45 degrees starts the arc at pi / 8. The end offset
// of 0 leaves the end on octant 2, straight above the centre, hence an end x equal to the
// centre's.
TEST(ShapeArcs, FractionalArcUsesItsOffsetsAndTwoByteRadius) {
  // Start offset 128 (half an octant), end offset 0, radius 256 + 4, from octant 0 over 2.
  ProgramFont font({{kShape, {11, 128, 0, 1, 4, 0x02, 0}}});
  StrokeRecorder recorder;
  const HctPoint3d end = strokeShape(font.get(), kShape);
  ASSERT_EQ(recorder.arcs.size(), 1u);
  const double r = 260;
  const double start = kPi / 8;
  EXPECT_NEAR(recorder.arcs[0].radius, r, 1e-9);
  EXPECT_NEAR(recorder.arcs[0].start, start, 1e-12);
  EXPECT_NEAR(recorder.arcs[0].end, kPi / 2, 1e-12);
  expectPoint(recorder.arcs[0].centre, -r * std::cos(start), -r * std::sin(start));
  EXPECT_NEAR(end.x, -r * std::cos(start), 1e-9);
  EXPECT_NEAR(end.y, r - r * std::sin(start), 1e-9);
}

// The arc's height is bulge / 127 of half the chord. For the chord (0, 0) to (2, 0) that is 1, so
// the centre is the chord's midpoint and the radius 1.
TEST(ShapeArcs, BulgeOf127IsAHalfCircleBelowTheChord) {
  ProgramFont font({{kShape, {12, 2, 0, 127, 0}}, {66, {12, 2, 0, static_cast<uint8_t>(-127), 0}}});
  {
    StrokeRecorder recorder;
    const HctPoint3d end = strokeShape(font.get(), kShape);
    ASSERT_EQ(recorder.arcs.size(), 1u);
    expectPoint(recorder.arcs[0].centre, 1, 0);
    EXPECT_NEAR(recorder.arcs[0].radius, 1, 1e-12);
    // Counterclockwise from pi to 2 pi passes through (1, -1).
    EXPECT_NEAR(recorder.arcs[0].start, kPi, 1e-12);
    EXPECT_NEAR(recorder.arcs[0].end, 2 * kPi, 1e-12);
    expectPoint(end, 2, 0);
  }
  StrokeRecorder recorder;
  strokeShape(font.get(), 66);
  ASSERT_EQ(recorder.arcs.size(), 1u);
  // Negative bulge: the arc above, from 0 to pi.
  EXPECT_NEAR(recorder.arcs[0].start, 0, 1e-12);
  EXPECT_NEAR(recorder.arcs[0].end, kPi, 1e-12);
}

TEST(ShapeArcs, PenUpArcsMoveThePenWithoutDrawing) {
  ProgramFont font({{kShape, {2, 10, 1, 0x04, 0}}});
  StrokeRecorder recorder;
  const HctPoint3d end = strokeShape(font.get(), kShape);
  ASSERT_EQ(recorder.arcs.size(), 1u);
  // The arc still reaches the recorder with the pen up, so the flag is what tells it from a drawn
  // one.
  EXPECT_EQ(recorder.arcs[0].penDown, 0);
  expectPoint(end, -2, 0);
}

// Each pop restores y as well as x, so a mark, which leaves the pen at y 1, does not shift the
// next one. The pop on the empty stack has to leave the pen at 0.
TEST(PositionStack, ASixthPushIsIgnored) {
  // Five pushes at x = 0..4, a sixth at 5, then six pops and a mark.
  std::vector<uint8_t> bytes{2};
  for (int i = 0; i < 6; ++i) bytes.insert(bytes.end(), {5, 0x10});
  bytes.insert(bytes.end(), {6, 1, 0x14, 2});              // pops to 4 (the sixth push was dropped)
  bytes.insert(bytes.end(), {6, 6, 6, 6, 6, 1, 0x14, 0});  // four more pops reach 0; the fifth finds it empty
  ProgramFont font({{kShape, bytes}});
  StrokeRecorder recorder;
  strokeShape(font.get(), kShape);
  ASSERT_EQ(recorder.segments.size(), 2u);
  expectPoint(recorder.segments[0].a, 4, 0);
  expectPoint(recorder.segments[1].a, 0, 0);
}

// The subshape's own 0 byte returns to the caller instead of ending the glyph, and the pen stays
// at (2, 0) for the caller's next move.
TEST(Subshapes, ContinueFromTheSubshapesEnd) {
  ProgramFont font({{kShape, {7, 66, 0x14, 0}}, {66, {0x20, 0}}});
  StrokeRecorder recorder;
  const HctPoint3d end = strokeShape(font.get(), kShape);
  ASSERT_EQ(recorder.segments.size(), 2u);
  expectPoint(recorder.segments[1].a, 2, 0);
  expectPoint(end, 2, 1);
}

// The operand 99 is consumed along with the 7; read as a command, it would draw a vector of length
// 6.
TEST(Subshapes, AMissingSubshapeIsLeftOut) {
  ProgramFont font({{kShape, {7, 99, 0x10, 0}}});
  StrokeRecorder recorder;
  expectPoint(strokeShape(font.get(), kShape), 1, 0);
  EXPECT_EQ(recorder.segments.size(), 1u);
}

// The shape calls itself before its own move, so the segments are drawn as the calls unwind. The
// outermost run and kHctMaxSubshapeDepth nested ones each add one unit, including the deepest,
// whose call is passed over.
TEST(Subshapes, ASelfReferencingShapeStopsAtDepthTen) {
  ProgramFont font({{kShape, {7, kShape, 0x10, 0}}});
  StrokeRecorder recorder;
  const HctPoint3d end = strokeShape(font.get(), kShape);
  EXPECT_EQ(recorder.segments.size(), static_cast<size_t>(kHctMaxSubshapeDepth + 1));
  expectPoint(end, kHctMaxSubshapeDepth + 1, 0);
}

// The depth limit alone would still allow 50 calls at every level, a count growing as powers of
// 50. A segment costs at least one program byte, so the byte budget also bounds the segments.
TEST(Subshapes, AFanOutOfSelfReferencesEndsWithinTheByteBudget) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 50; ++i) bytes.insert(bytes.end(), {7, kShape, 0x10});
  bytes.push_back(0);
  ProgramFont font({{kShape, bytes}});
  StrokeRecorder recorder;
  strokeShape(font.get(), kShape);
  EXPECT_LE(recorder.segments.size(), static_cast<size_t>(kHctGlyphByteBudget));
}

// 0x01 0x41 names shape 0x141. Were only one byte taken, 0x41 would run as a vector of length 4.
TEST(Subshapes, UnifontNumbersTakeTwoBytesHighFirst) {
  ProgramFont font({{kShape, {7, 0x01, 0x41, 0x14, 0}}, {0x141, {0x10, 0}}}, kHctFontUnifont);
  StrokeRecorder recorder;
  expectPoint(strokeShape(font.get(), kShape), 1, 1);
  EXPECT_EQ(recorder.segments.size(), 2u);
}

TEST(DamagedShapes, ADefinitionRunningOffTheDataEnds) {
  // 9 without its closing pair and no end byte: the data end reads as 0.
  ProgramFont font({{kShape, {9, 1, 0, 1, 0, 1}}});
  font.truncate(6);
  StrokeRecorder recorder;
  strokeShape(font.get(), kShape);
  // The two whole pairs draw; the third has lost its y and adds nothing.
  EXPECT_EQ(recorder.segments.size(), 2u);
}

// Unbounded, 255 to the 200th is about 10 to the 481st, beyond a double's 1.8e308, and the 400
// divisions would then take the scale down to about 10 to the -481st, which is 0 in a double. Arcs
// are run at the high end, where radius and centre are largest.
TEST(DamagedShapes, ScalesNeverOverflow) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 200; ++i) bytes.insert(bytes.end(), {4, 255});
  bytes.insert(bytes.end(), {0x10, 10, 255, 0x00, 12, 127, 127, 127});
  for (int i = 0; i < 400; ++i) bytes.insert(bytes.end(), {3, 255});
  bytes.insert(bytes.end(), {0x10, 0});
  ProgramFont font({{kShape, bytes}});
  StrokeRecorder recorder;
  const HctPoint3d end = strokeShape(font.get(), kShape);
  EXPECT_TRUE(std::isfinite(end.x) && std::isfinite(end.y));
  for (const auto& s : recorder.segments) EXPECT_TRUE(std::isfinite(s.b.x) && s.b.x > 0);
  for (const auto& a : recorder.arcs) EXPECT_TRUE(std::isfinite(a.radius) && std::isfinite(a.centre.x));
}

// The glyph moves 4 with the pen up, so the only segments are the lines. At height 10 they lie at
// 1.2 and -0.2 heights, the overline first.
TEST(GlyphLines, UnderlineAndOverlineFollowTheAdvance) {
  ProgramFont font({{kShape, {2, 0x40, 0}}});
  StrokeRecorder recorder;
  strokeShape(font.get(), kShape, 0, 1, kHctLineOver | kHctLineUnder, 10);
  ASSERT_EQ(recorder.segments.size(), 2u);
  expectPoint(recorder.segments[0].a, 0, 12);
  expectPoint(recorder.segments[0].b, 4, 12);
  expectPoint(recorder.segments[1].a, 0, -2);
  expectPoint(recorder.segments[1].b, 4, -2);
}

// In vertical text the lines run down the glyph's stretch of its column (the pen from y 0 to
// -4): the strike-through down the middle, between where the pen started and ended across (0
// and 4 here), the overline beside it on the right and the underline on the left, 0.7 line
// heights from the middle.
TEST(GlyphLines, VerticalLinesRunBesideAndThroughTheColumn) {
  ProgramFont font({{kShape, {2, 0x40, 0x4C, 0}}});
  StrokeRecorder recorder;
  strokeShape(font.get(), kShape, kHctTextVertical, 1, kHctLineOver | kHctLineUnder | kHctLineStrike, 10);
  ASSERT_EQ(recorder.segments.size(), 3u);
  // The middle is (0 + 4) / 2 = 2, and 0.7 * 10 = 7 to either side gives 9 and -5.
  const double xs[] = {9, -5, 2};  // over, under, strike
  for (size_t i = 0; i < 3; ++i) {
    expectPoint(recorder.segments[i].a, xs[i], 0);
    expectPoint(recorder.segments[i].b, xs[i], -4);
  }
}

TEST(TextBoxes, PenDownMovesWidenTheBoxThroughItsMatrix) {
  ProgramFont font({{kShape, {0x12, 2, 0x30, 1, 0x14, 0}}});
  // Starts inside out, so the first tracked point replaces both corners.
  HctTextBox box{{1e300, 1e300, 0, 1}, {-1e300, -1e300, 0, 1}};
  HctMatrix matrix;
  hctMatrixSetIdentity(&matrix);
  matrix.m[0][0] = 2;  // x doubled
  HctStrokeState state{};
  state.drawFlag = 1;
  state.scaleX = state.scaleY = 1;
  ASSERT_EQ(hctLocateShape(font.get(), kShape), 1);
  hctStrokeGlyph(nullptr, kShape, font.get(), &state, 0, &box, &matrix);
  // Tracked: (0,0)-(1,1) and, after the pen-down, (4,1)-(4,2); the pen-up move is not.
  EXPECT_DOUBLE_EQ(box.min.x, 0);
  // The pen's largest x is 1 + 3 = 4, doubled by the matrix.
  EXPECT_DOUBLE_EQ(box.max.x, 8);
  EXPECT_DOUBLE_EQ(box.min.y, 0);
  EXPECT_DOUBLE_EQ(box.max.y, 2);
}

}  // namespace
