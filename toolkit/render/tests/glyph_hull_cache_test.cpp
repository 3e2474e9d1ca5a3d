// The hulls kept while an MText is drawn against the procedure asked every time.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/font.h"
#include "toolkit/render/detail/glyph_hull_cache.h"

namespace {

// A procedure whose answer is made from what it is asked (code, names, style, user value),
// counting its calls; codes 800 to 899 come with an outline and codes 900 to 0xFFFF fail.
struct CountingGlyphs {
  static inline int calls = 0;
  static inline std::vector<double> hull, points;
  static inline int32_t ringCount = 0;

  static int32_t outline(uint32_t code, HctTextFrame*, HctFontRequest* request, int32_t, HctGlyphShape* shape,
                         void* user) {
    ++calls;
    if (code >= 900 && code <= 0xFFFF) return 1;
    const double salt = static_cast<double>(std::strlen(request->fileName) * 7 + std::strlen(request->faceName) * 3) +
                        request->style + (user != nullptr ? 0.5 : 0);
    hull = {salt, code * 1.0, code + salt, 2.0 * code, salt - code, -1.0};
    points = {1, 1, 2, 1, 2, 2};
    ringCount = code >= 800 && code < 900 ? 1 : 0;
    *shape = HctGlyphShape{code + salt, code % 2 == 0 ? kHctGlyphFill : kHctGlyphStroke,
                           ringCount ? points.data() : nullptr, ringCount ? 3 : 0, nullptr, ringCount,
                           hull.data(), static_cast<int32_t>(hull.size() / 2)};
    return 0;
  }
  static int32_t other(uint32_t code, HctTextFrame* frame, HctFontRequest* request, int32_t wants,
                       HctGlyphShape* shape, void* user) {
    return outline(code, frame, request, wants, shape, user);
  }
};

HctFontRequest request(const char* file, const char* face, int32_t style) {
  HctFontRequest r{};
  std::strncpy(r.fileName, file, sizeof r.fileName - 1);
  std::strncpy(r.faceName, face, sizeof r.faceName - 1);
  r.style = style;
  return r;
}

std::string described(int32_t result, const HctGlyphShape& s) {
  std::string out = std::to_string(result) + ": " + std::to_string(s.advance) + " " + std::to_string(s.kind) + " " +
                    std::to_string(s.pointCount) + "/" + std::to_string(s.ringCount) + " [";
  for (int32_t i = 0; i < 2 * s.hullCount; ++i) out += std::to_string(s.hull[i]) + " ";
  return out + "]";
}

TEST(GlyphHulls, AKeptHullIsWhatTheProcedureAnswersAndIsAskedForOnce) {
  HctFontRequest arial = request("arial.ttf", "Arial", 0), times = request("times.ttf", "Times", 0);
  int userValue = 0;
  struct Ask {
    const char* name;
    uint32_t code;
    HctFontRequest* font;
    const char* rename;  // names the record's face anew before the call (null: as it is)
    bool scribble;       // changes the bytes of the face field after the name's end
    int32_t style;
    void* user;
    HctGlyphOutlineProc proc;
    bool asks;  // the procedure is called
  };
  HctGlyphOutlineProc counting = CountingGlyphs::outline, other = CountingGlyphs::other;
  const Ask asks[] = {
      {"first A", 'A', &arial, nullptr, false, 0, nullptr, counting, true},
      {"A again", 'A', &arial, nullptr, false, 0, nullptr, counting, false},
      {"B", 'B', &arial, nullptr, false, 0, nullptr, counting, true},
      {"a character beyond U+FFFF", 0x1F600, &arial, nullptr, false, 0, nullptr, counting, true},
      {"another, alike in its low 16 bits", 0x2F600, &arial, nullptr, false, 0, nullptr, counting, true},
      {"that one again", 0x2F600, &arial, nullptr, false, 0, nullptr, counting, false},
      {"A of another font", 'A', &times, nullptr, false, 0, nullptr, counting, true},
      {"A once more", 'A', &arial, nullptr, false, 0, nullptr, counting, false},
      {"A, the record's face renamed", 'A', &arial, "Arial Narrow", false, 0, nullptr, counting, true},
      {"A, the short name changed past its eighth character", 'A', &arial, "Arial Narrows", false, 0, nullptr,
       counting, true},
      {"A, the short name changed before its ninth character", 'A', &arial, "Aria  Narrows", false, 0, nullptr,
       counting, true},
      {"A, renamed back", 'A', &arial, "Arial", false, 0, nullptr, counting, true},
      {"A, bold", 'A', &arial, nullptr, false, 1, nullptr, counting, true},
      {"A, bold again", 'A', &arial, nullptr, false, 1, nullptr, counting, false},
      {"A of a face named at length", 'A', &arial, "A Face Named At Some Length", false, 1, nullptr, counting, true},
      {"that A again", 'A', &arial, nullptr, false, 1, nullptr, counting, false},
      {"that A, the bytes after the name changed", 'A', &arial, nullptr, true, 1, nullptr, counting, false},
      {"A, the long name changed past its sixteenth character", 'A', &arial, "A Face Named At Some Lengths", false,
       1, nullptr, counting, true},
      {"A, the short name again", 'A', &arial, "Arial", false, 1, nullptr, counting, true},
      {"that A, the bytes after the name changed", 'A', &arial, nullptr, true, 1, nullptr, counting, false},
      {"A for another user", 'A', &arial, nullptr, false, 1, &userValue, counting, true},
      {"A of another procedure", 'A', &arial, nullptr, false, 1, &userValue, other, true},
      {"a glyph with an outline", 800, &arial, nullptr, false, 1, &userValue, other, true},
      {"the same glyph, not kept", 800, &arial, nullptr, false, 1, &userValue, other, true},
      {"a failing glyph", 901, &arial, nullptr, false, 1, &userValue, other, true},
      {"the failing glyph again", 901, &arial, nullptr, false, 1, &userValue, other, true},
  };
  for (const bool scoped : {true, false}) {
    arial = request("arial.ttf", "Arial", 0);
    auto scope = scoped ? std::make_unique<HctGlyphHullScope>() : nullptr;
    for (const Ask& ask : asks) {
      SCOPED_TRACE(std::string(ask.name) + (scoped ? ", in a scope" : ", outside any"));
      if (ask.rename) std::strncpy(ask.font->faceName, ask.rename, sizeof ask.font->faceName - 1);
      if (ask.scribble) std::memset(ask.font->faceName + std::strlen(ask.font->faceName) + 1, 'x', 24);
      ask.font->style = ask.style;
      HctTextFrame frame{10, 20};
      HctGlyphShape plain{}, kept{};
      const int32_t expected = ask.proc(ask.code, &frame, ask.font, kHctGlyphWantHull, &plain, ask.user);
      const std::string answer = described(expected, plain);
      const int before = CountingGlyphs::calls;
      // The kept answer, found without asking, is there exactly when the call does not ask.
      HctGlyphShape peeked{};
      const HctRingBox* peekedBox = nullptr;
      const bool found = hctKeptGlyphHull(ask.proc, ask.code, ask.font, ask.user, &peeked, &peekedBox);
      EXPECT_EQ(CountingGlyphs::calls, before);
      EXPECT_EQ(found, scoped && !ask.asks);
      if (found) {
        EXPECT_EQ(described(0, peeked), answer);
      }
      const HctRingBox* hullBox = nullptr;
      const int32_t result = hctGlyphHull(ask.proc, ask.code, &frame, ask.font, &kept, ask.user, &hullBox);
      if (expected == 0) EXPECT_EQ(described(result, kept), answer);
      // A kept answer comes with its hull's box.
      EXPECT_EQ(hullBox != nullptr, scoped && (ask.code < 800 || ask.code > 0xFFFF));  // neither outline nor failure
      if (hullBox != nullptr) {
        const HctRingBox box = hctPairsRingBox(kept.hull, static_cast<size_t>(kept.hullCount));
        EXPECT_EQ(std::vector<double>({hullBox->x0, hullBox->y0, hullBox->x1, hullBox->y1}),
                  std::vector<double>({box.x0, box.y0, box.x1, box.y1}));
      }
      if (found) {
        EXPECT_EQ(peekedBox, hullBox);
      }
      EXPECT_EQ(result, expected);
      EXPECT_EQ(CountingGlyphs::calls - before, scoped && !ask.asks ? 0 : 1);
    }
  }
}

// The answers a glyph asked for again would not find kept are counted as lost: one not kept
// (outside any scope, with an outline, failing) and a kept one whose slot another answer
// takes (the same record renamed); one kept, or found kept, loses nothing.
TEST(GlyphHulls, AnswersNotKeptOrTakenOverAreCountedAsLost) {
  HctFontRequest arial = request("arial.ttf", "Arial", 0);
  const struct {
    const char* name;
    uint16_t code;
    const char* rename;  // names the record's face anew before the call (null: as it is)
    bool scoped;
    uint64_t lost;
  } asks[] = {
      {"A outside any scope", 'A', nullptr, false, 1},
      {"A", 'A', nullptr, true, 0},
      {"A again", 'A', nullptr, true, 0},
      {"B", 'B', nullptr, true, 0},
      {"A of the record renamed, in A's slot", 'A', "Arial Narrow", true, 1},
      {"a glyph with an outline", 800, nullptr, true, 1},
      {"a failing glyph", 901, nullptr, true, 1},
  };
  std::unique_ptr<HctGlyphHullScope> scope;  // made at the first ask in a scope
  for (const auto& ask : asks) {
    SCOPED_TRACE(ask.name);
    if (ask.scoped && scope == nullptr) scope = std::make_unique<HctGlyphHullScope>();
    if (ask.rename) std::strncpy(arial.faceName, ask.rename, sizeof arial.faceName - 1);
    HctTextFrame frame{10, 20};
    HctGlyphShape shape{};
    const HctRingBox* hullBox = nullptr;
    const uint64_t before = hctGlyphHullsLost();
    hctGlyphHull(CountingGlyphs::outline, ask.code, &frame, &arial, &shape, nullptr, &hullBox);
    EXPECT_EQ(hctGlyphHullsLost() - before, ask.lost);
  }
}

// Scopes nest: the inner one's end keeps the answers, the outermost one's drops them.
TEST(GlyphHulls, TheOutermostScopeKeepsTheAnswers) {
  HctFontRequest font = request("arial.ttf", "Arial", 0);
  HctTextFrame frame{0, 0};
  HctGlyphShape shape{};
  const auto asked = [&] {
    const int before = CountingGlyphs::calls;
    const HctRingBox* hullBox = nullptr;
    EXPECT_EQ(hctGlyphHull(CountingGlyphs::outline, 'Q', &frame, &font, &shape, nullptr, &hullBox), 0);
    return CountingGlyphs::calls - before;
  };
  {
    const HctGlyphHullScope outer;
    EXPECT_EQ(asked(), 1);
    {
      const HctGlyphHullScope inner;
      EXPECT_EQ(asked(), 0);
    }
    EXPECT_EQ(asked(), 0);
  }
  EXPECT_EQ(asked(), 1);
  const HctGlyphHullScope next;
  EXPECT_EQ(asked(), 1);
}

// A procedure that answers as CountingGlyphs does and, while renames is set, names that
// record's face anew during each call (as a host may change a request when it is asked).
struct RenamingGlyphs {
  static inline HctFontRequest* renames = nullptr;
  static int32_t outline(uint32_t code, HctTextFrame* frame, HctFontRequest* request, int32_t wants,
                         HctGlyphShape* shape, void* user) {
    if (renames != nullptr) std::strcpy(renames->faceName, "Renamed");
    return CountingGlyphs::outline(code, frame, request, wants, shape, user);
  }
};

// hctGlyphHull of the glyph by RenamingGlyphs, without a user value.
void lookUpHull(uint16_t code, HctFontRequest* font) {
  HctTextFrame frame{0, 0};
  HctGlyphShape shape{};
  const HctRingBox* box = nullptr;
  hctGlyphHull(RenamingGlyphs::outline, code, &frame, font, &shape, nullptr, &box);
}

// An answer held from a glyph's look-up is taken once by the next look-up of the same glyph
// (procedure, user value, code, request record) exactly as the kept answer would be found,
// and never after anything that could change the answer or the request.
TEST(GlyphHulls, AHeldAnswerIsTakenOnlyWhileNothingCouldHaveChangedIt) {
  HctGlyphOutlineProc proc = RenamingGlyphs::outline;
  int userValue = 0;
  struct Case {
    const char* name;
    bool scoped;  // held in a scope
    // what happens between the holding and the taking
    void (*between)(HctFontRequest* font, HctFontRequest* times);
    uint16_t code;
    bool times;  // taken for the other record
    void* user;
    bool taken;
  };
  const Case cases[] = {
      {"nothing between", true, [](HctFontRequest*, HctFontRequest*) {}, 'A', false, nullptr, true},
      {"a kept glyph looked up", true, [](HctFontRequest* font, HctFontRequest*) { lookUpHull('B', font); }, 'A',
       false, nullptr, true},
      {"another glyph asked, renaming the face", true,
       [](HctFontRequest* font, HctFontRequest*) {
         RenamingGlyphs::renames = font;
         lookUpHull('C', font);
         RenamingGlyphs::renames = nullptr;
       },
       'A', false, nullptr, false},
      {"another font's glyph asked", true, [](HctFontRequest*, HctFontRequest* times) { lookUpHull('C', times); }, 'A',
       false, nullptr, false},
      {"the held answer dropped", true, [](HctFontRequest*, HctFontRequest*) { hctDropHeldHull(); }, 'A', false,
       nullptr, false},
      {"an inner scope begun and ended", true,
       [](HctFontRequest*, HctFontRequest*) { const HctGlyphHullScope inner; }, 'A', false, nullptr, false},
      {"taken for another code", true, [](HctFontRequest*, HctFontRequest*) {}, 'B', false, nullptr, false},
      {"taken for another record", true, [](HctFontRequest*, HctFontRequest*) {}, 'A', true, nullptr, false},
      {"taken for another user value", true, [](HctFontRequest*, HctFontRequest*) {}, 'A', false, &userValue, false},
      {"held outside any scope", false, [](HctFontRequest*, HctFontRequest*) {}, 'A', false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HctFontRequest arial = request("arial.ttf", "Arial", 0), times = request("arial.ttf", "Arial", 0);
    auto scope = c.scoped ? std::make_unique<HctGlyphHullScope>() : nullptr;
    lookUpHull('B', &arial);
    HctTextFrame frame{0, 0};
    HctGlyphShape held{};
    const HctRingBox* heldBox = nullptr;
    ASSERT_EQ(hctGlyphHullHeld(proc, 'A', &frame, &arial, &held, nullptr, &heldBox), 0);
    c.between(&arial, &times);
    HctFontRequest* font = c.times ? &times : &arial;
    const int before = CountingGlyphs::calls;
    HctGlyphShape taken{}, kept{};
    const HctRingBox *takenBox = nullptr, *keptBox = nullptr;
    const bool wasTaken = hctTakeHeldHull(proc, c.code, font, c.user, &taken, &takenBox);
    EXPECT_EQ(wasTaken, c.taken);
    EXPECT_FALSE(hctTakeHeldHull(proc, c.code, font, c.user, &taken, &takenBox)) << "taken once only";
    EXPECT_EQ(CountingGlyphs::calls, before);
    if (wasTaken) {
      ASSERT_TRUE(hctKeptGlyphHull(proc, c.code, font, c.user, &kept, &keptBox));
      EXPECT_EQ(described(0, taken), described(0, kept));
      EXPECT_EQ(takenBox, keptBox);
    }
    hctDropHeldHull();
  }
}

}  // namespace
