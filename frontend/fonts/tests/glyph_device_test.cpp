#include "frontend/fonts/glyph_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "frontend/fonts/tests/font_test_support.h"
#include "tests/support/test_paths.h"

namespace {

constexpr int32_t kItalic = kFontRequestItalic;
constexpr int32_t kBold = kFontRequestBold;

int32_t Charset(int32_t code) { return code << 8; }

class InstalledGlyphDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    if (InstalledFontFile("DejaVu Sans").empty()) FAIL() << "fonts-dejavu-core is not installed";
    ASSERT_TRUE(device_.ok());
  }
  GlyphDevice device_{InstalledFonts(), 1252};
};

TEST_F(InstalledGlyphDevice, ResolvesFacesAsTheEnumerationFindsThem) {
  struct Case {
    const char* what;
    const char* face;
    const char* file;
    int32_t style;
    const char* expectedFace;  // "" = not found
    const char* expectedFile;
    bool substitute = false;  // the face found stands in for another family
  };
  const Case cases[] = {
      {"face without style", "DejaVu Sans", "", -1, "DejaVu Sans", ""},
      {"face name in other case", "dejavu sans", "", -1, "DejaVu Sans", ""},
      {"bold asked", "DejaVu Sans", "", kBold, "DejaVu Sans Bold", ""},
      {"italic asked", "DejaVu Sans", "", kItalic, "DejaVu Sans Oblique", ""},
      {"bold italic asked", "DejaVu Sans", "", kBold | kItalic, "DejaVu Sans Bold Oblique", ""},
      {"face named by a second family name", "DejaVu Serif Condensed", "", kItalic | kBold,
       "DejaVu Serif Condensed Bold Italic", ""},
      {"normal width before condensed", "DejaVu Serif", "", kBold, "DejaVu Serif Bold", ""},
      {"only another style exists: relaxed pass", "DejaVu Math TeX Gyre", "", kItalic | kBold,
       "DejaVuMathTeXGyre-Regular", ""},
      {"Cyrillic set is held", "DejaVu Sans", "", Charset(204), "DejaVu Sans", ""},
      {"GB2312 set is not held", "DejaVu Sans", "", Charset(134), "", ""},
      {"leading at sign dropped", "@DejaVu Serif", "", -1, "DejaVu Serif", ""},
      {"no face: file name from the font list, folder dropped", "",
       "C:\\WINDOWS\\Fonts\\DEJAVUSANS.TTF", -1, "DejaVu Sans", "DEJAVUSANS.TTF"},
      // Faces and files this system lacks: fontconfig's substitutes, in the style asked.
      {"missing face", "Arial", "arial.ttf", -1, "DejaVu Sans", "arial.ttf", true},
      {"missing serif face", "Times New Roman", "", kBold, "DejaVu Serif Bold", "", true},
      {"missing monospaced face", "Courier New", "", kItalic, "DejaVu Sans Mono Oblique", "", true},
      {"face named as a file", "Arial.ttf", "", kBold | kItalic, "DejaVu Sans Bold Oblique", "", true},
      {"no face: file not in the font list", "", "C:\\Fonts\\ARIAL.TTF", kBold, "DejaVu Sans Bold", "ARIAL.TTF", true},
      {"missing face in a set no substitute holds", "Arial", "", Charset(134), "", ""},
      // Names of shape files the toolkit asks for as faces once no shape file is found.
      {"no face: a shape file no font file is named like", "", "txt.shx", -1, "", ""},
      {"no face: a bare name no font file starts with", "", "txt", -1, "", ""},
      {"no face: a bare name font files start with: the first in name order", "", "dejavusans", -1,
       "DejaVu Sans Bold", "dejavusans"},
      {"no face and no file", "", "", -1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HctGlyphFace request = MakeRequest(c.face, c.file, c.style);
    EXPECT_EQ(device_.ResolveTrueTypeFace(request), c.expectedFace[0] != '\0');
    EXPECT_EQ(request.faceName, c.expectedFace);
    EXPECT_EQ(request.fileName, c.expectedFile);
    EXPECT_EQ(request.substitute, c.substitute);
  }
}

TEST_F(InstalledGlyphDevice, OutlinesGlyphsWithCapitalHeight1000) {
  HctGlyphFace request = MakeRequest("DejaVu Sans");
  device_.ResolveTrueTypeFace(request);
  ASSERT_EQ(request.faceName, "DejaVu Sans");

  struct Case {
    uint16_t code;
    size_t contours;
  };
  for (const Case c : {Case{'O', 2}, Case{'A', 2}, Case{'B', 3}, Case{'l', 1}, Case{'i', 2}}) {
    SCOPED_TRACE(static_cast<char>(c.code));
    GlyphShape shape;
    EXPECT_EQ(device_.GetGlyphOutlineShape(c.code, 0, 0, request, shape), 0);
    EXPECT_EQ(shape.contours.size(), c.contours);
    EXPECT_EQ(shape.kind, kGlyphShapeKindOutline);
    EXPECT_GT(shape.advance, 0);
    for (const GlyphContour& contour : shape.contours) {  // closed: ends where it starts
      const auto& s = contour.segments;
      ASSERT_GE(s.size(), 4u);
      EXPECT_EQ(s[0], s[s.size() - 2]);
      EXPECT_EQ(s[1], s[s.size() - 1]);
    }
  }

  GlyphShape a;
  device_.GetGlyphOutlineShape('A', 100, 200, request, a);
  const ShapeBox box = BoxOf(a);
  EXPECT_NEAR(box.maxY - box.minY, 1000.0, 1.0);
  EXPECT_NEAR(box.minY, 200.0, 1e-9);  // the origin is added; "A" stands on the baseline
  EXPECT_GE(box.minX, 100.0);
  EXPECT_EQ(a.advance, std::round(a.advance));
  EXPECT_GT(a.advance, box.maxX - box.minX);
}

// What the converter hands the toolkit: a glyph's rings are the very points its contours
// start their segments from, at any pen; its hull, kept with the glyph, is the hull of the
// rings at the origin; a glyph the device cannot give is none.
TEST_F(InstalledGlyphDevice, RingsAndHullsAreTheOutlinesPoints) {
  HctGlyphFace request = MakeRequest("DejaVu Sans");
  device_.ResolveTrueTypeFace(request);
  for (const uint16_t code : {'O', 'g', '&', ' '}) {
    // The origin twice (the second time from the cache entry's rings) and -0, placed afresh.
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{1234.567, -0.1}, std::pair{0.0, 0.0},
                               std::pair{-0.0, 0.0}, std::pair{0.0, -0.0}}) {
      SCOPED_TRACE(std::string(1, static_cast<char>(code)) + " at " + std::to_string(x));
      GlyphShape shape;
      device_.GetGlyphOutlineShape(code, x, y, request, shape);
      std::vector<double> starts;
      std::vector<int32_t> counts;
      for (const GlyphContour& contour : shape.contours) {
        for (size_t i = 0; i + 3 < contour.segments.size(); i += 4)
          starts.insert(starts.end(), {contour.segments[i], contour.segments[i + 1]});
        counts.push_back(static_cast<int32_t>(contour.segments.size() / 4));
      }
      HctGlyphOutline outline;
      outline.points = {1, 2};  // emptied first
      ASSERT_TRUE(device_.PlaceGlyph(code, x, y, request.faceName, request.style, outline));
      EXPECT_EQ(outline.points, starts);
      EXPECT_EQ(outline.ringCounts, counts);
      EXPECT_EQ(outline.advance, shape.advance);
    }
    HctGlyphOutline atOrigin;
    ASSERT_TRUE(device_.PlaceGlyph(code, 0, 0, request.faceName, request.style, atOrigin));
    std::vector<double> hull;
    hctGlyphHull(atOrigin.points, atOrigin.ringCounts, hull);
    HctGlyphMetrics metrics;
    ASSERT_TRUE(device_.GlyphMetrics(code, request.faceName, request.style, metrics));
    EXPECT_EQ(std::vector<double>(metrics.hull.begin(), metrics.hull.end()), hull);
    EXPECT_EQ(metrics.advance, atOrigin.advance);
  }
  HctGlyphOutline none;
  HctGlyphMetrics noMetrics;
  EXPECT_FALSE(device_.PlaceGlyph('A', 0, 0, "No Such Face", -1, none));
  EXPECT_FALSE(device_.GlyphMetrics('A', "No Such Face", -1, noMetrics));
}

TEST_F(InstalledGlyphDevice, BlankAndUnresolvedGlyphs) {
  HctGlyphFace request = MakeRequest("DejaVu Sans");
  device_.ResolveTrueTypeFace(request);
  GlyphShape space;
  device_.GetGlyphOutlineShape(' ', 0, 0, request, space);
  EXPECT_TRUE(space.contours.empty());
  EXPECT_EQ(space.kind, 0);
  EXPECT_GT(space.advance, 0);  // a blank still moves the pen

  GlyphShape unresolved;
  unresolved.advance = 5;
  HctGlyphFace unknown = MakeRequest("Never Resolved");
  EXPECT_EQ(device_.GetGlyphOutlineShape('A', 0, 0, unknown, unresolved), 0);
  EXPECT_TRUE(unresolved.contours.empty());
  EXPECT_EQ(unresolved.advance, 0);

  // A cached font asked for with another character set is not the same font.
  HctGlyphFace otherSet = request;
  otherSet.style = Charset(204);
  GlyphShape none;
  device_.GetGlyphOutlineShape('A', 0, 0, otherSet, none);
  EXPECT_TRUE(none.contours.empty());
}

TEST_F(InstalledGlyphDevice, CodesAreReadInTheCodePageOfTheCharacterSet) {
  struct Case {
    const char* what;
    int32_t style;
    uint16_t code;
    uint16_t unicode;  // the same glyph asked for by its Unicode value
  };
  const Case cases[] = {
      {"Cyrillic byte", Charset(204), 0xC6, 0x0416},
      {"Greek byte", Charset(161), 0xE1, 0x03B1},
      {"ANSI byte", Charset(0), 0x80, 0x20AC},
      {"no set: system code page 1252", -1, 0xE9, 0x00E9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HctGlyphFace request = MakeRequest("DejaVu Sans", "", c.style);
    device_.ResolveTrueTypeFace(request);
    ASSERT_EQ(request.faceName, "DejaVu Sans");
    GlyphShape byCode, byUnicode;
    device_.GetGlyphOutlineShape(c.code, 0, 0, request, byCode);
    device_.GetGlyphOutlineShape(c.unicode, 0, 0, request, byUnicode);
    ASSERT_FALSE(byCode.contours.empty());
    ASSERT_EQ(byCode.contours.size(), byUnicode.contours.size());
    EXPECT_EQ(byCode.contours[0].segments, byUnicode.contours[0].segments);
  }
}

// The segments of every contour of a shape, one after another.
std::vector<double> SegmentsOf(const GlyphShape& shape) {
  std::vector<double> all;
  for (const GlyphContour& contour : shape.contours) all.insert(all.end(), contour.segments.begin(), contour.segments.end());
  return all;
}

// A character beyond U+FFFF is looked up by its whole code: its own glyph, not the glyph of
// its low 16 bits; one no font has is the font's missing-character glyph, with one advance.
TEST_F(InstalledGlyphDevice, DrawsACharacterBeyondU_FFFFFromAFontThatHasIt) {
  constexpr char32_t kGrinning = 0x1F600;
  const std::vector<const FontFace*> holding = InstalledFonts().FontsHolding("", kGrinning);
  ASSERT_FALSE(holding.empty()) << "no installed font holds U+1F600 (fonts-dejavu-core has it: scripts/install-deps.sh)";
  HctGlyphFace request = MakeRequest(holding.front()->fullName.c_str());
  ASSERT_TRUE(device_.ResolveTrueTypeFace(request));
  GlyphShape grinning, lowBits, missing, notDefined;
  device_.GetGlyphOutlineShape(kGrinning, 0, 0, request, grinning);
  device_.GetGlyphOutlineShape(kGrinning & 0xFFFF, 0, 0, request, lowBits);
  device_.GetGlyphOutlineShape(0x10FFFD, 0, 0, request, missing);  // private use: in no font
  device_.GetGlyphOutlineShape(0xFFFF, 0, 0, request, notDefined);  // no character
  ASSERT_FALSE(grinning.contours.empty());
  EXPECT_GT(grinning.advance, 0);
  EXPECT_NE(SegmentsOf(grinning), SegmentsOf(lowBits));
  EXPECT_NE(SegmentsOf(grinning), SegmentsOf(missing));
  EXPECT_EQ(SegmentsOf(missing), SegmentsOf(notDefined));
  EXPECT_EQ(missing.advance, notDefined.advance);
  EXPECT_GT(missing.advance, 0);
}

// A character's hash holds its style apart from a whole 32-bit code: characters whose style
// and code would overlap were the style packed 16 bits up hash apart.
TEST(GlyphDevice, CharacterHashHoldsTheStyleApartFromAWholeCode) {
  using Key = GlyphDevice::CharacterKey;
  const std::pair<Key, Key> overlapping[] = {
      {{0, 1, 'A'}, {0, 0, 0x10041}},
      {{3, 2, 0x1F600}, {3, 3, 0xF600}},
      {{7, 0, 0x10FFFF}, {7, 0x10, 0xFFFF}},
  };
  const GlyphDevice::CharacterHash hash;
  for (const auto& [a, b] : overlapping) EXPECT_NE(hash(a), hash(b)) << a.style << " " << a.code;
}

TEST(GlyphDevice, FontWithoutCapitalHeightUsesItsAscenderOrIsSkipped) {
  const std::string data = testDataDir();
  FontFace noAscender;
  noAscender.families = {"Flat"};
  noAscender.fullName = "Flat Without Ascender";
  noAscender.file = data + "/flat-a-no-ascender.ttf";
  FontFace withAscender = noAscender;
  withAscender.fullName = "Flat";
  withAscender.file = data + "/flat-a.ttf";
  // Enumerated in file order: the font without any height comes first and is passed over.
  GlyphDevice device(FontCatalog({withAscender, noAscender}), 1252);
  ASSERT_TRUE(device.ok());

  HctGlyphFace request = MakeRequest("Flat");
  device.ResolveTrueTypeFace(request);
  ASSERT_EQ(request.faceName, "Flat");
  GlyphShape a;
  device.GetGlyphOutlineShape('A', 0, 0, request, a);
  const ShapeBox box = BoxOf(a);
  // Scaled by 1000 / ascender (800): the box of 500 x 200 font units.
  EXPECT_DOUBLE_EQ(box.minY, -250.0);
  EXPECT_DOUBLE_EQ(box.maxX, 625.0);
  EXPECT_DOUBLE_EQ(a.advance, 750.0);

  HctGlyphFace only = MakeRequest("Flat Without Ascender");
  EXPECT_FALSE(device.ResolveTrueTypeFace(only));
  EXPECT_EQ(only.faceName, "");
}

TEST(GlyphDevice, UnreadableFontFileIsPassedOver) {
  FontFace broken;
  broken.families = {"Face"};
  broken.fullName = "Face Broken";
  broken.file = std::string(testDataDir()) + "/make_flat_fonts.py";
  FontFace good = broken;
  good.fullName = "Face Good";
  good.file = std::string(testDataDir()) + "/flat-a.ttf";
  good.weight = 500;  // enumerated after the broken one
  GlyphDevice device(FontCatalog({good, broken}), 1252);
  HctGlyphFace request = MakeRequest("Face");
  device.ResolveTrueTypeFace(request);
  EXPECT_EQ(request.faceName, "Face Good");
}

TEST(GlyphDevice, HostProceduresWithoutDevice) {
  ReleaseGlyphDevice();
  HctGlyphFace request = MakeRequest("DejaVu Sans", "x.ttf");
  EXPECT_FALSE(FindTrueTypeFont(request));
  EXPECT_EQ(request.faceName, "");
  EXPECT_EQ(request.fileName, "");
  GlyphShape shape;
  shape.advance = 3;
  EXPECT_EQ(GetGlyphOutlineShape('A', 0, 0, &request, &shape), 0);
  EXPECT_EQ(shape.advance, 0);
  EXPECT_EQ(GetGlyphOutlineShape('A', 0, 0, nullptr, nullptr), 0);
}

TEST(GlyphDevice, ProcessWideDeviceServesTheHostProcedures) {
  if (InstalledFontFile("DejaVu Sans").empty()) FAIL() << "fonts-dejavu-core is not installed";
  ASSERT_TRUE(InitGlyphDevice());
  GlyphDevice* device = CurrentGlyphDevice();
  ASSERT_TRUE(InitGlyphDevice());
  EXPECT_EQ(CurrentGlyphDevice(), device);  // a second start keeps the device
  HctGlyphFace request = MakeRequest("DejaVu Sans");
  EXPECT_TRUE(FindTrueTypeFont(request));
  EXPECT_EQ(request.faceName, "DejaVu Sans");
  GlyphShape shape;
  GetGlyphOutlineShape('O', 0, 0, &request, &shape);
  EXPECT_EQ(shape.contours.size(), 2u);
  ReleaseGlyphDevice();
  EXPECT_EQ(CurrentGlyphDevice(), nullptr);
}

}  // namespace
