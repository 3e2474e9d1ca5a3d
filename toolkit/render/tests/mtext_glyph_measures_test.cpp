// An MText's measuring of glyphs through its kept glyph measures against stroking every
// glyph: the same text box and the same pen, bit for bit, after each glyph of a sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "toolkit/core/font.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/detail/glyph_hull_cache.h"
#include "toolkit/render/detail/mtext_layout.h"
#include "toolkit/render/detail/text_glyph_procs.h"
#include "toolkit/render/tests/mtext_fixture.h"
#include "toolkit/text/font_bytes.h"
#include "toolkit/text/font_search.h"
#include "toolkit/text/text_stroke.h"

namespace mtext_glyph_measures_test {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Codes this far apart in one font share a slot of the kept hulls: each pushes the other out.
constexpr uint16_t kPushesOut = 512;

// Hulls by code, no outline: 'A' a box with a -0 corner, 'B' one of odd fractions below the
// baseline, 'C' one with a point that is not finite (and the same kPushesOut further on);
// 'X' is refused (a glyph the font lacks).
struct HullHost {
  static inline int calls = 0;
  static int32_t outline(uint32_t code, HctTextFrame*, HctFontRequest*, int32_t, HctGlyphShape* shape, void*) {
    ++calls;
    static const double a[] = {-0.0, 0, 512.5, 0, 512.5, 700.25, -0.0, 700.25};
    static const double b[] = {0.1, -0.3, 333.3, -211.7, 0.7, 999.9};
    static const double c[] = {10, 10, kInf, 20, 400, 600};
    static const double none[] = {0, 0};
    const uint16_t base = code % kPushesOut;
    const double* hull = base == 'A' ? a : base == 'B' ? b : base == 'C' ? c : none;
    const int32_t count = base == 'A' ? 4 : base == 'B' || base == 'C' ? 3 : 0;
    if (code == 'X') return 1;
    *shape = HctGlyphShape{code == 'B' ? 611.1 : 600, kHctGlyphFill, nullptr, 0, nullptr, 0, hull, count};
    return 0;
  }
};

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// One glyph measured: the font (0 box shapes, 1 the other shape font, 2 TrueType), the
// formatting and the pen it is measured at.
struct Step {
  uint16_t code;
  int font;
  double height = 10, widthFactor = 1, oblique = 0;
  double penU = 0, penV = 0;  // NaN: where the glyph before left it
  uint8_t lineFlags = 0;
};

constexpr double kHere = std::numeric_limits<double>::quiet_NaN();

struct Case {
  const char* name;
  std::vector<Step> steps;
};

class MTextGlyphMeasures : public mtext_test::MTextFixture {
 protected:
  void SetUp() override {
    mtext_test::MTextFixture::SetUp();
    // Another shape font: 'w' a slanted stroke, an arc and a position kept and taken back;
    // 'i' keeps a position it leaves on the stack, 'v' takes one back.
    addFont("other.shx", text_render::shpText(7, 2, {{32, "space", "2,8,(7,0),0"},
                                                     {119, "w", "1,8,(3,7),5,10,(3,-043),6,2,8,(9,-1),0"},
                                                     {105, "i", "2,8,(1,0),5,1,8,(0,7),2,8,(2,-7),0"},
                                                     {118, "v", "6,1,8,(2,2),2,8,(3,0),0"}}));
    hctSetTrueTypeFontProc(text_render::SyntheticGlyphs::trueTypeFont);
    hctSetGlyphOutlineProc(HullHost::outline);
    fonts[0] = find("layout");
    fonts[1] = find("other");
    fonts[2] = find("synthetic.ttf");
  }
  void TearDown() override {
    hctSetGlyphOutlineProc(nullptr);
    hctSetTrueTypeFontProc(nullptr);
    mtext_test::MTextFixture::TearDown();
  }

  HctFont* find(const char* name) {
    return hctFindFontFileInternal(drawing, name, kHctFontKindsShapeOrTrueType, nullptr, nullptr, -1);
  }

  // The box and pen after each step, as bits, measured through measures when not null.
  std::vector<std::string> measured(const std::vector<Step>& steps, HctMTextGlyphMeasures* measures) {
    const HctGlyphHullScope hulls;
    const HctGlyphProcs saved = hctSetGlyphProcs(HctGlyphProcs{nullptr, hctArcExtents, hctDrawTrueTypeChar, 1});
    HctMTextPass pass{};
    pass.drawing = drawing;
    pass.glyphMeasures = measures;
    HctMTextRun run{};
    hctTextBoxReset(&run.box);
    std::vector<std::string> out;
    for (const Step& step : steps) {
      HctMTextState state{};
      state.font = fonts[step.font];
      state.height = step.height;
      state.unitScale = step.height / hctMTextFontUnits(state);
      state.widthFactor = step.widthFactor;
      state.obliqueAngle = step.oblique;
      state.lineFlags = step.lineFlags;
      if (!std::isnan(step.penU)) {
        run.penU = step.penU;
        run.penV = step.penV;
      }
      hctGlyphContext().penDown = 1;  // as a glyph drawn before leaves it
      hctMTextGlyph(&pass, &run, state, step.code, 0);
      std::string bits;
      for (const double v : {run.box.min.x, run.box.min.y, run.box.max.x, run.box.max.y, run.penU, run.penV}) {
        uint64_t word;
        std::memcpy(&word, &v, sizeof word);
        bits += std::to_string(word) + " ";
      }
      // What the stroker leaves for what follows: its pen state and the shape font's read
      // position.
      bits += "pen " + std::to_string(hctGlyphContext().penDown);
      if (step.font != 2) bits += " at " + std::to_string(hctFontTell(fonts[step.font]));
      out.push_back(bits);
    }
    hctSetGlyphProcs(saved);
    return out;
  }

  HctFont* fonts[3] = {};
};

TEST_F(MTextGlyphMeasures, MeasuringThroughKeptMeasuresGivesWhatStrokingGives) {
  ASSERT_NE(fonts[0], nullptr);
  ASSERT_NE(fonts[1], nullptr);
  ASSERT_NE(fonts[2], nullptr);
  ASSERT_TRUE((fonts[2]->fontKind & kHctFontTrueType) != 0);
  const double big = 1e200, tiny = std::numeric_limits<double>::denorm_min();
  const Case cases[] = {
      {"a word of shapes, glyphs met again", {{'w', 0}, {'i', 0, 10, 1, 0, kHere}, {'w', 0, 10, 1, 0, kHere},
                                              {' ', 0, 10, 1, 0, kHere}, {'w', 0, 10, 1, 0, kHere}}},
      {"TrueType glyphs met again", {{'A', 2}, {'B', 2, 10, 1, 0, kHere}, {'A', 2, 10, 1, 0, kHere},
                                     {'B', 2, 10, 1, 0, kHere}, {'C', 2, 10, 1, 0, kHere}, {'C', 2, 10, 1, 0, kHere}}},
      {"a glyph the font lacks", {{'X', 2}, {'X', 2, 10, 1, 0, kHere}, {'A', 2, 10, 1, 0, kHere}, {'Q', 0},
                                  {'Q', 0, 10, 1, 0, kHere}}},
      {"the same code in one font and then another", {{'w', 0}, {'w', 1}, {'w', 0}, {'w', 1, 10, 1, 0, kHere},
                                                       {'A', 2, 10, 1, 0, kHere}, {'w', 0, 10, 1, 0, kHere}}},
      {"width factors", {{'w', 0}, {'w', 0, 10, 2}, {'w', 0, 10, 0.75}, {'A', 2, 10, 1}, {'A', 2, 10, 1.5}}},
      {"oblique angles", {{'w', 1}, {'w', 1, 10, 1, 0.26}, {'w', 1, 10, 1, -0.26}, {'B', 2, 10, 1, 0.26},
                          {'B', 2, 10, 1}}},
      {"heights of zero and below", {{'w', 0, 0}, {'w', 0, -10}, {'w', 0, 10}, {'A', 2, 0}, {'A', 2, -10},
                                     {'A', 2, 10}, {'w', 1, -0.0}}},
      {"mirrored", {{'w', 1, 10, -1}, {'w', 1, -10, -1}, {'B', 2, 10, -1}, {'B', 2, -10, -1}, {'w', 1, 10, 1}}},
      {"pens at -0 and at signed zeros' edges",
       {{'w', 0, 10, 1, 0, -0.0, -0.0}, {'A', 2, 10, 1, 0, -0.0, -0.0}, {'w', 0, 10, 1, 0, -0.0, 0.0},
        {'A', 2, 10, 1, 0, 0.0, -0.0}, {'A', 2, 10, 1, 0, -512.5 / 100, -0.0}, {'A', 2, 10, -1, 0, 5.125, 0}}},
      {"pens far off and fractions that round", {{'w', 1, 10, 1, 0, 1e15, -1e15}, {'B', 2, 10, 1, 0, 0.1, 0.2},
                                                  {'B', 2, 10, 1, 0, 1e16 + 2, 3}, {'w', 1, 10, 1, 0, 0.1, 0.7},
                                                  {'B', 2, 3.3, 1, 0.1, 1e-300, tiny}}},
      {"big heights", {{'w', 0, big}, {'w', 0, big, 1, 0, kHere}, {'A', 2, big}, {'A', 2, big, 1, 0, 1e300, 1e300},
                       {'A', 2, 1e305, 1e5, 0, kHere}}},
      {"pens that are not finite", {{'w', 0, 10, 1, 0, kInf, 0}, {'w', 0, 10, 1, 0, 0, 0}, {'A', 2, 10, 1, 0, kInf, 0},
                                    {'A', 2, 10, 1, 0, 1, 2}}},
      {"positions kept on the stack from glyph to glyph",
       {{'i', 1}, {'v', 1, 10, 1, 0, kHere}, {'v', 1, 10, 1, 0, kHere}, {'i', 1, 10, 1, 0, kHere},
        {'w', 1, 10, 1, 0, kHere}, {'v', 1, 10, 1, 0, kHere}, {'v', 1, 10, 1, 0, kHere}}},
      {"glyphs whose kept hulls push each other out",
       {{'A', 2}, {'A' + kPushesOut, 2, 10, 1, 0, kHere}, {'A', 2, 10, 1, 0, kHere}, {'A', 2, 10, 1, 0, kHere},
        {'A' + kPushesOut, 2, 10, 1, 0, kHere}, {'A' + kPushesOut, 2, 10, 1, 0, kHere}}},
      {"over- and underlines", {{'w', 0, 10, 1, 0, 0, 0, kHctLineOver}, {'w', 0, 10, 1, 0, kHere, 0, kHctLineUnder},
                                {'w', 0, 10, 1, 0, kHere, 0, 0}, {'A', 2, 10, 1, 0, kHere, 0, kHctLineUnder},
                                {'A', 2, 10, 1, 0, kHere, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HctMTextGlyphMeasures measures;
    const int before = HullHost::calls;
    const std::vector<std::string> stroked = measured(c.steps, nullptr);
    const int strokedCalls = HullHost::calls - before;
    const std::vector<std::string> kept = measured(c.steps, &measures);
    ASSERT_EQ(kept.size(), stroked.size());
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], stroked[i]) << "after glyph " << i;
    // The host is asked as often: a glyph whose hull is not kept is stroked again.
    EXPECT_EQ(HullHost::calls - before - strokedCalls, strokedCalls);
  }
}

}  // namespace mtext_glyph_measures_test
