// The glyph outline cache: least recently used glyphs go first once the limit is passed,
// and glyphs drawn from the cache are exactly the glyphs read afresh from their fonts, at
// any origin and under any limit.
#include "frontend/fonts/glyph_outline_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/fonts/glyph_device.h"
#include "frontend/fonts/tests/font_test_support.h"

namespace {

// A glyph of n points on a line.
CachedGlyph GlyphOfPoints(size_t n) {
  CachedGlyph glyph;
  glyph.outline.contours.push_back({});
  glyph.outline.runs.push_back({kOutlineLineRun, static_cast<uint16_t>(n), 0});
  glyph.outline.contours.back().runCount = 1;
  glyph.outline.points.resize(n);
  glyph.advance = static_cast<double>(n);
  return glyph;
}

TEST(GlyphOutlineCache, DropsTheLeastRecentlyUsedGlyphsBeyondItsLimit) {
  const GlyphFaceKey sans{"/fonts/sans.ttf", 0, 0.5};
  const GlyphFaceKey serif{"/fonts/serif.ttf", 0, 0.5};
  const GlyphFaceKey sansLarger{"/fonts/sans.ttf", 0, 0.75};  // another scale is another face
  GlyphOutlineCache probe;
  probe.Add(sans, 1, GlyphOfPoints(10));
  const size_t oneGlyph = probe.bytes();

  GlyphOutlineCache cache(3 * oneGlyph);
  cache.Add(sans, 1, GlyphOfPoints(10));
  cache.Add(serif, 1, GlyphOfPoints(10));
  cache.Add(sansLarger, 1, GlyphOfPoints(10));
  EXPECT_EQ(cache.glyphCount(), 3u);
  ASSERT_NE(cache.Find(sans, 1), nullptr);  // now the most recently used
  const uint64_t hits = cache.hits();
  ASSERT_NE(cache.Find(sans, 1), nullptr);  // asked again while it is the most recent
  EXPECT_EQ(cache.hits(), hits + 1);
  cache.Add(sans, 2, GlyphOfPoints(10));    // pushes out serif's glyph, the oldest
  EXPECT_EQ(cache.Find(serif, 1), nullptr);
  EXPECT_NE(cache.Find(sans, 1), nullptr);
  EXPECT_NE(cache.Find(sansLarger, 1), nullptr);
  EXPECT_EQ(cache.Find(sans, 2)->advance, 10);
  EXPECT_LE(cache.bytes(), cache.limit());

  // Adding a glyph again replaces it without counting it twice.
  const size_t before = cache.bytes();
  cache.Add(sans, 2, GlyphOfPoints(10));
  EXPECT_EQ(cache.bytes(), before);

  // A glyph larger than the whole limit is still kept, alone.
  cache.Add(serif, 7, GlyphOfPoints(1000));
  EXPECT_EQ(cache.glyphCount(), 1u);
  EXPECT_EQ(cache.Find(serif, 7)->advance, 1000);

  cache.Add(sans, 1, GlyphOfPoints(10));
  cache.ForgetFace(serif);
  EXPECT_EQ(cache.Find(serif, 7), nullptr);
  EXPECT_NE(cache.Find(sans, 1), nullptr);
  cache.Clear();
  EXPECT_EQ(cache.glyphCount(), 0u);
  EXPECT_EQ(cache.bytes(), 0u);
}

// A place finds its glyph as a search does (made the most recent, counted as a hit) until
// any glyph is dropped; then it finds nothing and counts nothing, and a search gives a new
// place.
TEST(GlyphOutlineCache, APlaceFindsItsGlyphUntilAnyGlyphIsDropped) {
  const GlyphFaceKey sans{"/fonts/sans.ttf", 0, 0.5};
  GlyphOutlineCache probe;
  probe.Add(sans, 1, GlyphOfPoints(10));
  GlyphOutlineCache cache(3 * probe.bytes());
  using Place = GlyphOutlineCache::Place;
  Place a, b, stale;
  EXPECT_EQ(cache.FindAt(stale), nullptr) << "a place never written";
  cache.Add(cache.NumberOf(sans, 1), GlyphOfPoints(10), &a);
  cache.Add(cache.NumberOf(sans, 2), GlyphOfPoints(10), &b);
  cache.Add(cache.NumberOf(sans, 3), GlyphOfPoints(10));
  const uint64_t hits = cache.hits(), misses = cache.misses();
  ASSERT_NE(cache.FindAt(a), nullptr);
  EXPECT_EQ(cache.FindAt(a)->advance, 10);
  EXPECT_EQ(cache.hits(), hits + 2);
  EXPECT_EQ(cache.misses(), misses);
  // Glyph 1 is the most recent now: a fourth glyph drops glyph 2, the oldest.
  cache.Add(cache.NumberOf(sans, 4), GlyphOfPoints(10));
  EXPECT_EQ(cache.Find(sans, 2), nullptr);
  EXPECT_EQ(cache.FindAt(b), nullptr) << "its glyph is gone";
  EXPECT_EQ(cache.FindAt(a), nullptr) << "its glyph is kept, but a glyph was dropped";
  EXPECT_EQ(cache.hits(), hits + 2);
  ASSERT_NE(cache.Find(cache.NumberOf(sans, 1), &a), nullptr);
  EXPECT_NE(cache.FindAt(a), nullptr) << "the search wrote a new place";
  // Replacing a glyph, a lower limit, forgetting a face and clearing drop glyphs too.
  const auto drops = [&](auto drop) {
    Place place;
    cache.Find(cache.NumberOf(sans, 1), &place);
    drop();
    return cache.FindAt(place) == nullptr;
  };
  EXPECT_TRUE(drops([&] { cache.Add(cache.NumberOf(sans, 3), GlyphOfPoints(10)); }));
  EXPECT_TRUE(drops([&] { cache.SetLimit(2 * probe.bytes()); }));
  EXPECT_FALSE(drops([&] { cache.ForgetFace(GlyphFaceKey{"/fonts/serif.ttf", 0, 0.5}); }))
      << "a face without glyphs drops nothing";
  EXPECT_TRUE(drops([&] { cache.Clear(); }));
}

struct Draw {
  const char* face;
  int32_t style;
  uint16_t code;
  double x, y;
};

// Requests resolved once per face name and style on one device.
class Resolver {
 public:
  explicit Resolver(GlyphDevice& device) : device_(device) {}
  HctGlyphFace operator()(const Draw& draw) {
    HctGlyphFace request = MakeRequest(draw.face, "", draw.style);
    device_.ResolveTrueTypeFace(request);
    return request;
  }

 private:
  GlyphDevice& device_;
};

void ExpectSameShape(const GlyphShape& cached, const GlyphShape& fresh) {
  EXPECT_EQ(cached.advance, fresh.advance);
  EXPECT_EQ(cached.kind, fresh.kind);
  ASSERT_EQ(cached.contours.size(), fresh.contours.size());
  for (size_t c = 0; c < fresh.contours.size(); ++c) {
    EXPECT_EQ(cached.contours[c].segments, fresh.contours[c].segments) << "contour " << c;
    EXPECT_EQ(cached.contours[c].pointCount, fresh.contours[c].pointCount);
  }
}

TEST(GlyphOutlineCache, CachedGlyphsAreTheGlyphsReadAfresh) {
  if (InstalledFontFile("DejaVu Sans").empty()) FAIL() << "fonts-dejavu-core is not installed";
  if (InstalledFontFile("WenQuanYi Zen Hei").empty()) FAIL() << "fonts-wqy-zenhei is not installed";
  constexpr int32_t kBoldItalic = kFontRequestBold | kFontRequestItalic;
  // Every glyph is drawn twice at different origins, the repeats from firstRepeat on; the
  // device's pen positions are glyph units, so any text height, slant or rotation reaches
  // it as an origin.
  constexpr size_t firstRepeat = 7;
  const std::vector<Draw> draws = {
      {"DejaVu Sans", -1, 'A', 0, 0},
      {"DejaVu Sans", -1, 'g', 612.5, -1000},
      {"DejaVu Serif", kBoldItalic, 'Q', 0.1, 7.3},
      {"DejaVu Sans Mono", -1, '@', -123456.789, 98765.4321},
      {"DejaVu Sans", -1, 0xE9, 1e7, 3},      // e acute, code page 1252
      {"WenQuanYi Zen Hei", -1, 0x4E2D, 2000, 0},  // a Chinese character
      {"DejaVu Sans", -1, 0x4E2D, 50, 50},  // not in DejaVu: drawn from a fallback font
      {"DejaVu Sans", -1, 'A', 1e-3, -2.5},
      {"DejaVu Serif", kBoldItalic, 'Q', 33, 44},
      {"DejaVu Sans Mono", -1, '@', 0, 0},
      {"DejaVu Sans", -1, 0xE9, -7, 8},
      {"WenQuanYi Zen Hei", -1, 0x4E2D, 0.5, 0.25},
      {"DejaVu Sans", -1, 0x4E2D, -50, 1e6},
  };
  GlyphDevice warm(InstalledFonts(), 1252);
  GlyphDevice tiny(InstalledFonts(), 1252);
  tiny.glyphs().SetLimit(1);  // room for one glyph: every other draw reads afresh
  Resolver resolveWarm(warm), resolveTiny(tiny);
  for (size_t i = 0; i < draws.size(); ++i) {
    const Draw& draw = draws[i];
    SCOPED_TRACE(std::string(draw.face) + " code " + std::to_string(draw.code) + " at " +
                 std::to_string(draw.x));
    GlyphDevice fresh(InstalledFonts(), 1252);
    const HctGlyphFace freshRequest = Resolver(fresh)(draw);
    ASSERT_FALSE(freshRequest.faceName.empty()) << "the face is resolved";
    GlyphShape expected, fromWarm, fromTiny;
    fresh.GetGlyphOutlineShape(draw.code, draw.x, draw.y, freshRequest, expected);
    ASSERT_FALSE(expected.contours.empty());
    const uint64_t hits = warm.glyphs().hits();
    warm.GetGlyphOutlineShape(draw.code, draw.x, draw.y, resolveWarm(draw), fromWarm);
    if (i >= firstRepeat) EXPECT_EQ(warm.glyphs().hits(), hits + 1) << "a repeat comes from the cache";
    tiny.GetGlyphOutlineShape(draw.code, draw.x, draw.y, resolveTiny(draw), fromTiny);
    ExpectSameShape(fromWarm, expected);
    ExpectSameShape(fromTiny, expected);
  }
  // The tiny cache kept one glyph and read nearly every glyph afresh (a borrowed character
  // right after its own font's can be the same glyph).
  EXPECT_EQ(tiny.glyphs().glyphCount(), 1u);
  EXPECT_LE(tiny.glyphs().hits(), 2u);
}

// A text asks for a character's metrics and then its outline, often for one character
// twice running, and for one glyph at one pen again later: answers given without looking
// the character up again, or from rings placed before, are the answers of a fresh device,
// also when the cache holds a single glyph and each other request drops it.
TEST(GlyphOutlineCache, RequestsOfOneCharacterRunningAreAnsweredAsAfresh) {
  if (InstalledFontFile("DejaVu Sans").empty()) FAIL() << "fonts-dejavu-core is not installed";
  const std::vector<Draw> draws = {
      {"DejaVu Sans", -1, 'A', 0, 0},       {"DejaVu Sans", -1, 'A', 10, 0},
      {"DejaVu Sans", -1, 'B', 20, 0},      {"DejaVu Sans", -1, 'A', 30, 0},
      {"DejaVu Serif", -1, 'A', 40, 0},     {"DejaVu Serif", -1, 'A', 0, 0},
      {"DejaVu Sans", kFontRequestBold, 'A', 50, 0}, {"DejaVu Sans", -1, 'A', 60, 0},
      {"DejaVu Sans", -1, 0xE9, 70, 0},     {"DejaVu Sans", -1, 0xE9, 70, 0},
      // Neighbours that differ in one part of the request: a code of the same low bits, a
      // face whose name the last one's begins, the same code in another character set.
      {"DejaVu Sans", -1, 'A', 0, 0},       {"DejaVu Sans", -1, 0x441, 0, 0},
      {"DejaVu Sans", -1, 'A', 80, 0},      {"DejaVu Sans Mono", -1, 'A', 80, 0},
      {"DejaVu Sans", -1, 0xC1, 90, 0},     {"DejaVu Sans", 161 << 8, 0xC1, 90, 0},
      {"DejaVu Sans", -1, 0xC1, 0, 0},      {"DejaVu Sans", kFontRequestItalic, 0xC1, 0, 0},
      {"DejaVu Sans", -1, 0xE000, 0, 0},    // a private-use code: the missing-character glyph
      // A pen met before, after other glyphs (the rings placed there then), and a pen of -0.
      {"DejaVu Sans", -1, 'A', 80, 0},      {"DejaVu Sans", -1, 'A', -0.0, 0},
      {"DejaVu Sans Mono", -1, 'A', 80, 0}, {"DejaVu Sans", -1, 'A', 10, 0},
  };
  GlyphDevice warm(InstalledFonts(), 1252);
  GlyphDevice tiny(InstalledFonts(), 1252);
  tiny.glyphs().SetLimit(1);
  Resolver resolveWarm(warm), resolveTiny(tiny);
  for (const Draw& draw : draws) {
    SCOPED_TRACE(std::string(draw.face) + " code " + std::to_string(draw.code) + " at " +
                 std::to_string(draw.x));
    GlyphDevice fresh(InstalledFonts(), 1252);
    const HctGlyphFace freshRequest = Resolver(fresh)(draw);
    ASSERT_FALSE(freshRequest.faceName.empty()) << "the face is resolved";
    HctGlyphMetrics expectedMetrics;
    HctGlyphOutline expected;
    ASSERT_TRUE(fresh.GlyphMetrics(draw.code, freshRequest.faceName, freshRequest.style, expectedMetrics));
    const std::vector<double> expectedHull(expectedMetrics.hull.begin(), expectedMetrics.hull.end());
    ASSERT_TRUE(fresh.PlaceGlyph(draw.code, draw.x, draw.y, freshRequest.faceName, freshRequest.style, expected));
    for (GlyphDevice* device : {&warm, &tiny}) {
      const HctGlyphFace request = device == &warm ? resolveWarm(draw) : resolveTiny(draw);
      HctGlyphMetrics metrics;
      HctGlyphOutline outline;
      ASSERT_TRUE(device->GlyphMetrics(draw.code, request.faceName, request.style, metrics));
      // The hull is the cache's until the device is next asked for a glyph.
      EXPECT_EQ(std::vector<double>(metrics.hull.begin(), metrics.hull.end()), expectedHull);
      ASSERT_TRUE(device->PlaceGlyph(draw.code, draw.x, draw.y, request.faceName, request.style, outline));
      EXPECT_EQ(metrics.advance, expectedMetrics.advance);
      EXPECT_EQ(outline.points, expected.points);
      EXPECT_EQ(outline.ringCounts, expected.ringCounts);
      EXPECT_EQ(outline.advance, expected.advance);
    }
  }
  // Right after a face's glyph, faces never resolved on the device have no glyph: a name
  // the resolved one begins, and the resolved name in a character set it was not resolved
  // for.
  for (GlyphDevice* device : {&warm, &tiny}) {
    HctGlyphMetrics metrics;
    HctGlyphOutline outline;
    const HctGlyphFace request = device == &warm ? resolveWarm(draws[0]) : resolveTiny(draws[0]);
    ASSERT_TRUE(device->GlyphMetrics('A', request.faceName, request.style, metrics));
    EXPECT_FALSE(device->GlyphMetrics('A', request.faceName + " Bold Oblique", request.style, metrics));
    EXPECT_FALSE(device->PlaceGlyph('A', 0, 0, request.faceName, 134 << 8, outline));
    EXPECT_TRUE(device->PlaceGlyph('A', 0, 0, request.faceName, request.style, outline));
  }
}

// A request asked again finds the font its face name finds now: once another font of the
// same name heads the font cache, its glyphs are drawn, in measuring and placing alike.
TEST(GlyphOutlineCache, ARequestAskedAgainFindsTheFontItsNameFindsNow) {
  const std::string sans = InstalledFontFile("DejaVu Sans"), serif = InstalledFontFile("DejaVu Serif");
  if (sans.empty() || serif.empty()) FAIL() << "fonts-dejavu-core is not installed";
  FontFace upright;
  upright.families = {"Face"};
  upright.fullName = "Face";
  upright.file = sans;
  upright.coverage = ~0u;
  FontFace slanted = upright;
  slanted.file = serif;
  slanted.italic = true;
  const FontCatalog catalog({upright, slanted});
  struct Answer {
    std::vector<double> hull, points;
  };
  const auto ask = [](GlyphDevice& device) {
    Answer answer;
    HctGlyphMetrics metrics;
    HctGlyphOutline outline;
    EXPECT_TRUE(device.GlyphMetrics('A', "Face", 0, metrics));
    answer.hull.assign(metrics.hull.begin(), metrics.hull.end());
    EXPECT_TRUE(device.PlaceGlyph('A', 40, 0, "Face", 0, outline));
    answer.points = outline.points;
    return answer;
  };
  HctGlyphFace uprightRequest = MakeRequest("Face", "", 0), slantedRequest = MakeRequest("Face", "", kFontRequestItalic);
  GlyphDevice device(catalog, 1252), onlySlanted(catalog, 1252);
  ASSERT_TRUE(device.ResolveTrueTypeFace(uprightRequest));
  const Answer fromSans = ask(device);
  EXPECT_EQ(ask(device).points, fromSans.points) << "asked again";
  ASSERT_TRUE(device.ResolveTrueTypeFace(slantedRequest));  // the serif file's "Face" heads the cache
  ASSERT_TRUE(onlySlanted.ResolveTrueTypeFace(slantedRequest));
  const Answer expected = ask(onlySlanted);
  ASSERT_NE(expected.points, fromSans.points) << "the two files draw different glyphs";
  for (int time = 0; time < 2; ++time) {
    const Answer answer = ask(device);
    EXPECT_EQ(answer.hull, expected.hull) << time;
    EXPECT_EQ(answer.points, expected.points) << time;
  }
}

}  // namespace
