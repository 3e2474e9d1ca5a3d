// The store of decoded glyphs: a glyph drawn from the store draws what its bytes draw, bit
// for bit, and leaves the pen, the scale, the position stack and the font's read position
// as they leave them; a font made where a freed one was finds none of its glyphs.
#include <algorithm>
#include <bit>
#include <optional>
#include <string>

#include "toolkit/text/detail/decoded_glyphs.h"
#include "toolkit/text/tests/text_test_support.h"

namespace {

using text_test::ProgramFont;
using text_test::StrokeRecorder;

constexpr uint16_t kShape = 65;
constexpr uint16_t kOther = 66;

// Everything one glyph leaves behind, compared bit for bit.
struct GlyphTrace {
  std::vector<uint64_t> bits;

  void add(double value) { bits.push_back(std::bit_cast<uint64_t>(value)); }
  void add(const HctPoint3d& p) {
    add(p.x);
    add(p.y);
    add(p.z);
  }
};

// Where a glyph is stroked from: the pen, the scale, whether a box is widened and whether it is
// drawn or only measured.
struct StrokeStart {
  double penX = 0.1, penY = -0.3;
  double scaleX = 0.7, scaleY = 1.3;
  bool box = true;
  uint8_t drawFlag = 1;
};

// Which run procedure is installed while a glyph is traced: none, one standing for the
// recorder's segment procedure, or one standing for another.
enum class Sink { None, Recorder, Other };

// A run procedure that hands a kept run's segments to the recorder, placed at the pen, and counts
// its calls.
struct RunSink {
  static inline text_test::StrokeRecorder* recorder = nullptr;
  static inline int calls = 0;
  static void run(HctDrawing*, const double* ends, uint32_t count, double x, double y, const HctMatrix*) {
    ++calls;
    for (uint32_t k = 0; k < count; ++k) {
      const double* e = ends + 4 * k;
      recorder->segments.push_back({{x + e[0], y + e[1], 0}, {x + e[2], y + e[3], 0}});
    }
  }
  static void other(HctDrawing*, const HctPoint3d&, const HctPoint3d&, const HctMatrix*) {}
};

// Strokes shape kShape of font from start (by default a pen off the origin, with a scale and a
// box) with a position stack holding one entry, and traces what it draws and leaves.
GlyphTrace traceGlyph(HctFont* font, uint8_t textFlags, const StrokeStart& start = {}, Sink sink = Sink::None) {
  StrokeRecorder recorder;
  RunSink::recorder = &recorder;
  const HctGlyphSegmentProc keyed = sink == Sink::Recorder ? hctGlyphContext().procs.segment : RunSink::other;
  const HctGlyphRunSink saved =
      hctSetGlyphRunSink(sink == Sink::None ? HctGlyphRunSink{} : HctGlyphRunSink{keyed, RunSink::run});
  HctGlyphContext& context = hctGlyphContext();
  context.stackDepth = 0;
  context.stackX[0] = -7.25;
  context.stackY[0] = 3.5;
  context.penDown = 0;  // as a glyph ending with its pen up leaves it
  HctStrokeState state{};
  state.drawFlag = start.drawFlag;
  state.font = font;
  state.penX = start.penX;
  state.penY = start.penY;
  state.scaleX = start.scaleX;
  state.scaleY = start.scaleY;
  state.textFlags = textFlags;
  HctTextBox box{{1e300, 1e300, 0, 1}, {-1e300, -1e300, 0, 1}};
  EXPECT_EQ(hctLocateShape(font, kShape), 1);
  hctStrokeGlyph(nullptr, kShape, font, &state, 0, start.box ? &box : nullptr, nullptr);
  hctSetGlyphRunSink(saved);
  GlyphTrace trace;
  for (const auto& s : recorder.segments) {
    trace.add(s.a);
    trace.add(s.b);
  }
  for (const auto& a : recorder.arcs) {
    trace.add(a.centre);
    for (const double value : {a.start, a.end, a.radius, static_cast<double>(a.penDown)}) trace.add(value);
  }
  for (const double value : {state.penX, state.penY, state.scaleX, state.scaleY, box.min.x, box.min.y, box.max.x,
                             box.max.y, static_cast<double>(context.penDown), static_cast<double>(context.stackDepth)})
    trace.add(value);
  for (int i = 0; i <= context.stackDepth; ++i) {
    trace.add(context.stackX[i]);
    trace.add(context.stackY[i]);
  }
  trace.bits.push_back(hctFontTell(font));
  trace.bits.push_back(recorder.segments.size() * 1000 + recorder.arcs.size());
  hctResetPositionStack();  // the stroker's stack is the process's: later tests start empty
  return trace;
}

struct ProgramCase {
  const char* what;
  std::map<uint16_t, std::vector<uint8_t>> shapes;
  uint8_t kind = kHctFontShx10;
  size_t cutAt = 0;  // the font's data ends here when not 0
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.what; }

std::vector<uint8_t> fanOut() {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 50; ++i) bytes.insert(bytes.end(), {7, kShape, 0x1A});
  bytes.push_back(0);
  return bytes;
}

const ProgramCase kPrograms[] = {
    {"vectors in every direction",
     {{kShape, {1, 0x10, 0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98, 0xA9, 0xBA, 0xCB, 0xDC, 0xED, 0xFE, 0x1F, 0}}}},
    {"pen up and down, moves and runs of moves",
     {{kShape, {2, 8, 2, 3, 1, 8, 0xFC, 5, 9, 1, 1, 2, 0xFD, 0xFF, 0, 0, 0, 2, 0x14, 1, 0x18, 0}}}},
    {"octant arcs", {{kShape, {1, 10, 3, 0x12, 2, 10, 2, 0xC3, 10, 1, 0, 2, 10, 1, 0x24, 1, 0x10, 0}}}},
    {"fractional arcs", {{kShape, {1, 11, 56, 28, 0, 3, 0x12, 11, 0, 100, 1, 4, 0xB4, 11, 30, 0, 0, 2, 0x45, 0}}}},
    {"bulges and runs of bulges",
     {{kShape, {1, 12, 2, 0, 127, 12, 0, 3, 0xC0, 13, 3, 3, 40, 0xFE, 1, 0x9C, 1, 0, 0, 0, 0, 12, 5, 0, 0, 0}}}},
    {"scales, a zero divisor and the position stack",
     {{kShape, {4, 2, 1, 0x12, 5, 3, 4, 0x16, 6, 2, 8, 1, 1, 1, 0x1E, 3, 2, 0x10, 3, 0, 0x10, 5, 5, 5, 5, 5, 5,
                6, 6, 6, 6, 6, 6, 6, 6, 0x10, 0}}}},
    {"vertical-only commands",
     {{kShape, {1, 0x14, 14, 8, 5, 0xFD, 0x10, 14, 10, 2, 0x12, 14, 14, 0x18, 0x12, 14, 3, 2, 0x10, 14, 7, kOther,
                14, 12, 3, 3, 60, 14, 9, 1, 2, 0, 0, 0x11, 0}},
      {kOther, {0x34, 0}}}},
    {"subshapes, one missing", {{kShape, {1, 7, kOther, 2, 8, 1, 0, 1, 7, 99, 7, kOther, 0}}, {kOther, {4, 3, 0x43, 0}}}},
    {"a shape that calls itself", {{kShape, {7, kShape, 0x1C, 0}}}},
    {"a fan-out of self calls beyond the byte budget", {{kShape, fanOut()}}},
    {"unifont subshapes", {{kShape, {7, 0x01, 0x41, 0x14, 7, 0, kOther, 0}}, {0x141, {0x10, 0}}, {kOther, {0x2C, 0}}},
     kHctFontUnifont},
    {"a program cut short inside a run", {{kShape, {9, 1, 0, 1, 0, 1}}}, kHctFontShx10, 6},
    {"the position stack alone", {{kShape, {1, 5, 0x12, 6, 0x14, 5, 5, 0x10, 6, 6, 6, 0x1C, 0}}}},
    {"a pen up all along", {{kShape, {2, 8, 8, 0, 0x14, 0}}}},
    {"a program cut short inside an arc", {{kShape, {1, 0x10, 11, 56, 28}}}, kHctFontShx10, 5},
};

class StoredPrograms : public ::testing::TestWithParam<ProgramCase> {};

// Each flag stroked fresh (the store emptied first), then again from the store, and the
// two flags one after the other on the same font: every trace is the fresh one's.
TEST_P(StoredPrograms, DrawAndLeaveWhatTheirBytesDo) {
  const ProgramCase& c = GetParam();
  ProgramFont font(c.shapes, c.kind);
  if (c.cutAt != 0) font.truncate(c.cutAt);
  const uint8_t flags[] = {0, kHctTextVertical};
  GlyphTrace fresh[2];
  for (int i = 0; i < 2; ++i) {
    hctClearDecodedGlyphs();
    fresh[i] = traceGlyph(font.get(), flags[i]);
    EXPECT_EQ(traceGlyph(font.get(), flags[i]).bits, fresh[i].bits) << "again, flags " << int{flags[i]};
  }
  hctClearDecodedGlyphs();
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(traceGlyph(font.get(), flags[i / 2]).bits, fresh[i / 2].bits) << "in turn " << i;
}

// Each flag stroked from pens a run of segments may be added to, at scale 1 with no box, and
// from pens, scales and boxes it may not, first and again from the store (where the glyph's run
// is kept), with runs and without, and with a run procedure standing for the segment procedure
// (handed every run stroked, at once) and one standing for another (handed none): every trace is
// the one performing the commands leaves.
TEST_P(StoredPrograms, RunsOfSegmentsDrawWhatTheCommandsDraw) {
  const ProgramCase& c = GetParam();
  ProgramFont font(c.shapes, c.kind);
  if (c.cutAt != 0) font.truncate(c.cutAt);
  const struct {
    const char* what;
    StrokeStart start;
  } starts[] = {
      {"at the origin", {0, 0, 1, 1, false}},
      {"off the origin in halves", {3.5, -2.25, 1, 1, false}},
      {"at the finest pen", {0x1p-20 * 3, -0x1p-20, 1, 1, false}},
      {"at the farthest pen", {0x1p30, -0x1p30, 1, 1, false}},
      {"finer than the finest", {0x1p-21, 0, 1, 1, false}},
      {"beyond the farthest", {0x1p30 + 1, 0, 1, 1, false}},
      {"where halves are lost", {0x1p52 + 1, 0x1p52 + 3, 1, 1, false}},
      {"where units are lost", {0x1p53 - 1, 0x1p54 + 4, 1, 1, false}},
      {"off the origin by tenths", {0.1, -0.3, 1, 1, false}},
      {"at a negative zero", {-0.0, -0.0, 1, 1, false}},
      {"scaled", {3.5, -2.25, 0.5, 1, false}},
      {"with a box", {3.5, -2.25, 1, 1, true}},
      {"only measured", {3.5, -2.25, 1, 1, false, 0}},
  };
  for (const uint8_t flags : {uint8_t{0}, kHctTextVertical}) {
    for (const auto& start : starts) {
      SCOPED_TRACE(std::string(start.what) + (flags != 0 ? ", vertical" : ""));
      hctUseGlyphStrokeRuns(false);
      hctClearDecodedGlyphs();
      const uint64_t runs = hctGlyphStrokeRunsStroked();
      const GlyphTrace performed = traceGlyph(font.get(), flags, start.start);
      EXPECT_EQ(traceGlyph(font.get(), flags, start.start).bits, performed.bits);
      EXPECT_EQ(hctGlyphStrokeRunsStroked(), runs);
      hctUseGlyphStrokeRuns(true);
      hctClearDecodedGlyphs();
      for (int time = 0; time < 3; ++time)
        EXPECT_EQ(traceGlyph(font.get(), flags, start.start).bits, performed.bits) << "time " << time;
      for (const Sink sink : {Sink::Recorder, Sink::Other}) {
        const uint64_t before = hctGlyphStrokeRunsStroked();
        RunSink::calls = 0;
        EXPECT_EQ(traceGlyph(font.get(), flags, start.start, sink).bits, performed.bits);
        const uint64_t stroked = hctGlyphStrokeRunsStroked() - before;
        EXPECT_EQ(static_cast<uint64_t>(RunSink::calls), sink == Sink::Recorder ? stroked : 0);
      }
    }
  }
}

// A glyph of vectors is stroked through its run each time from the store (the first time once
// its commands are decoded): at the origin and off it in halves, at scale 1, with no box; never
// scaled, with a box or from a pen of tenths.
TEST(DecodedGlyphs, VectorsAreStrokedThroughTheirRunFromTheStore) {
  ProgramFont font({{kShape, {1, 0x10, 0x21, 0x1C, 0}}});
  const struct {
    const char* what;
    StrokeStart start;
    uint64_t runs;  // of three strokes
  } cases[] = {
      {"at the origin", {0, 0, 1, 1, false}, 2},
      {"off the origin in halves", {3.5, -2.25, 1, 1, false}, 2},
      {"scaled", {0, 0, 2, 2, false}, 0},
      {"with a box", {0, 0, 1, 1, true}, 0},
      {"off the origin by tenths", {0.1, 0, 1, 1, false}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hctClearDecodedGlyphs();
    const uint64_t before = hctGlyphStrokeRunsStroked();
    for (int time = 0; time < 3; ++time) traceGlyph(font.get(), 0, c.start);
    EXPECT_EQ(hctGlyphStrokeRunsStroked() - before, c.runs);
  }
}

// The subshapes of a decoded glyph, as the store keeps them: each entered one is left again,
// in order, and they nest at most kHctMaxSubshapeDepth deep, so the stroker's frames of open
// subshapes always hold them. Returns the deepest nesting.
int deepestSubshapes(HctFont* font) {
  hctClearDecodedGlyphs();
  EXPECT_EQ(hctLocateShape(font, kShape), 1);
  const uint64_t start = hctFontTell(font);
  StrokeRecorder recorder;
  HctStrokeState state{};
  state.font = font;
  state.scaleX = state.scaleY = 1;
  hctStrokeGlyph(nullptr, kShape, font, &state, 0, nullptr, nullptr);
  HctDecodedGlyph glyph{};
  EXPECT_TRUE(hctFindDecodedGlyph(font, start, false, &glyph));
  int open = 0, deepest = 0;
  for (uint32_t i = 0; i < glyph.count; ++i) {
    if (glyph.commands[i].op == HctGlyphOp::Enter) deepest = std::max(deepest, ++open);
    if (glyph.commands[i].op == HctGlyphOp::Leave) {
      EXPECT_GE(--open, 0) << "command " << i;
    }
  }
  EXPECT_EQ(open, 0);
  EXPECT_LE(deepest, kHctMaxSubshapeDepth);
  hctResetPositionStack();
  return deepest;
}

INSTANTIATE_TEST_SUITE_P(Programs, StoredPrograms, ::testing::ValuesIn(kPrograms));

// The end pen of shape kShape stroked from the origin at scale 1.
HctPoint3d endOf(HctFont* font) {
  StrokeRecorder recorder;
  return text_test::strokeShape(font, kShape);
}

// Programs with subshapes and the depth they nest to: a shape calling itself, whole or cut
// short, reaches the full depth and no deeper.
TEST(DecodedGlyphs, SubshapesCloseInOrderWithinTheDepth) {
  const struct {
    const char* what;
    ProgramCase program;
    int deepest;
  } cases[] = {
      {"one self call", {"", {{kShape, {7, kShape, 0x1C, 0}}}}, kHctMaxSubshapeDepth},
      {"a self call cut short", {"", {{kShape, {7, kShape, 0x1C, 7, kShape}}}, kHctFontShx10, 5},
       kHctMaxSubshapeDepth},
      {"one level, one missing", {"", {{kShape, {7, kOther, 7, 99, 0}}, {kOther, {0x10, 0}}}}, 1},
      {"unifont, two levels",
       {"", {{kShape, {7, 0x01, 0x41, 0}}, {0x141, {7, 0, kOther, 0}}, {kOther, {0x10, 0}}}, kHctFontUnifont},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFont font(c.program.shapes, c.program.kind);
    if (c.program.cutAt != 0) font.truncate(c.program.cutAt);
    EXPECT_EQ(deepestSubshapes(font.get()), c.deepest);
  }
}

TEST(DecodedGlyphs, AFontMadeWhereAnotherWasFindsNoneOfItsGlyphs) {
  std::optional<ProgramFont> font;
  font.emplace(std::map<uint16_t, std::vector<uint8_t>>{{kShape, {1, 0x10, 0}}});
  HctFont* first = font->get();
  EXPECT_EQ(endOf(first).x, 1);
  font.emplace(std::map<uint16_t, std::vector<uint8_t>>{{kShape, {1, 0x40, 0}}});
  ASSERT_EQ(font->get(), first);
  for (int time = 0; time < 2; ++time) EXPECT_EQ(endOf(font->get()).x, 4) << time;
}

class DecodedGlyphFiles : public text_test::ToolkitTest {};

TEST_F(DecodedGlyphFiles, AFontLoadedAfterAFreedOneDrawsItsOwnGlyphs) {
  HctFont* first = text_test::readFontAt(addFont("one.shx", "*65,3,a\n1,010,0\n"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(endOf(first).x, 1);
  hctFreeFont(first);
  HctFont* second = text_test::readFontAt(addFont("two.shx", "*65,3,a\n1,050,0\n"));
  ASSERT_NE(second, nullptr);
  for (int time = 0; time < 2; ++time) EXPECT_EQ(endOf(second).x, 5) << time;
  hctFreeFont(second);
}

}  // namespace
