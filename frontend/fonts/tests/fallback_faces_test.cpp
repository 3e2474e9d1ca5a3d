// Characters a font lacks, taken from an installed font that has them: the family asked
// for when it holds them, else fontconfig's substitute that does (DejaVu for Latin, Greek
// and Cyrillic, WenQuanYi Zen Hei for Chinese; both are installed by install-deps.sh).
#include <gtest/gtest.h>

#include <string>

#include "frontend/fonts/glyph_device.h"
#include "frontend/fonts/tests/font_test_support.h"

namespace {

class FallbackGlyphDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    if (InstalledFontFile("DejaVu Sans").empty()) FAIL() << "fonts-dejavu-core is not installed";
    if (InstalledFontFile("WenQuanYi Zen Hei").empty()) FAIL() << "fonts-wqy-zenhei is not installed";
    ASSERT_TRUE(device_.ok());
  }
  // The shape of character in the font the request names.
  GlyphShape ShapeOf(char32_t character, const HctGlyphFace& request) {
    GlyphShape shape;
    device_.GetGlyphOutlineShape(static_cast<uint16_t>(character), 0, 0, request, shape);
    return shape;
  }
  GlyphDevice device_{InstalledFonts(), 1252};
};

TEST_F(FallbackGlyphDevice, FindsAnInstalledFontHoldingTheCharacter) {
  struct Case {
    const char* family;
    char32_t character;
    const char* face;  // "" = none
  };
  const Case cases[] = {
      {"no_such_font_anywhere", U'\u0416', "DejaVu Sans"},  // Cyrillic: the default face
      {"", U'\u03B1', "DejaVu Sans"},
      {"DejaVu Serif", U'\u0416', "DejaVu Serif"},          // the family, when it holds it
      {"DejaVu Sans", U'\u4E2D', "WenQuanYi Zen Hei"},      // another font, when it does not
      {"no_such_font_anywhere", U'\uFFFE', ""},             // a character no font has
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.family) + " U+" + std::to_string(static_cast<uint32_t>(c.character)));
    HctGlyphFace request = MakeRequest(c.family, "stale.ttf", 77);
    const bool found = device_.ResolveFallbackFace(request, c.character);
    EXPECT_EQ(request.faceName, c.face);
    EXPECT_EQ(request.fileName, "");
    EXPECT_EQ(found, c.face[0] != '\0');
    if (found) {
      EXPECT_EQ(request.style, 0);
      EXPECT_FALSE(ShapeOf(c.character, request).contours.empty());  // ready to draw
    }
  }
}

// A TrueType text's character its font lacks is drawn from the fallback font, glyph for
// glyph, instead of the font's missing-character box.
TEST_F(FallbackGlyphDevice, TrueTypeTextTakesMissingCharactersFromTheFallback) {
  HctGlyphFace dejaVu = MakeRequest("DejaVu Sans");
  ASSERT_TRUE(device_.ResolveTrueTypeFace(dejaVu));
  HctGlyphFace wenQuanYi = MakeRequest("WenQuanYi Zen Hei");
  ASSERT_TRUE(device_.ResolveTrueTypeFace(wenQuanYi));
  const GlyphShape borrowed = ShapeOf(U'\u4E2D', dejaVu);
  const GlyphShape own = ShapeOf(U'\u4E2D', wenQuanYi);
  ASSERT_FALSE(own.contours.empty());
  ASSERT_EQ(borrowed.contours.size(), own.contours.size());
  for (size_t i = 0; i < own.contours.size(); ++i) EXPECT_EQ(borrowed.contours[i].segments, own.contours[i].segments);
  EXPECT_EQ(borrowed.advance, own.advance);
  // The font's own characters stay its own.
  EXPECT_NE(ShapeOf('A', dejaVu).advance, ShapeOf('A', wenQuanYi).advance);
}

}  // namespace
