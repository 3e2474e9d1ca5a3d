// The faces a glyph device keeps open: each face is opened once however often text switches
// between fonts, the least recently used is closed when the set is full, and a character
// drawn before comes from the glyph cache without its font's face being opened again.
#include "frontend/fonts/open_faces.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "frontend/fonts/glyph_device.h"
#include "frontend/fonts/tests/font_test_support.h"
#include "tests/support/test_paths.h"

namespace {

class FreeTypeLibrary {
 public:
  FreeTypeLibrary() { FT_Init_FreeType(&library_); }
  ~FreeTypeLibrary() {
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  FT_Library get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
};

TEST(OpenFaces, KeepsFacesOpenAndClosesTheLeastRecentlyUsed) {
  const std::string data = testDataDir();
  const std::string flat = data + "/flat-a.ttf", flatLow = data + "/flat-a-no-ascender.ttf";
  const std::string sans = InstalledFontFile("DejaVu Sans");
  if (sans.empty()) FAIL() << "fonts-dejavu-core is not installed";
  FreeTypeLibrary library;
  ASSERT_NE(library.get(), nullptr);
  {
    OpenFaces faces(2);
    FT_Face first = faces.Face(library.get(), flat, 0);
    FT_Face second = faces.Face(library.get(), flatLow, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(faces.Face(library.get(), flat, 0), first);
      EXPECT_EQ(faces.Face(library.get(), flatLow, 0), second);
    }
    EXPECT_EQ(faces.opened(), 2u) << "switching between open faces opens none";
    // A third face closes the least recently used one (flat); the other stays open.
    ASSERT_NE(faces.Face(library.get(), sans, 0), nullptr);
    EXPECT_EQ(faces.openCount(), 2u);
    EXPECT_EQ(faces.Face(library.get(), flatLow, 0), second);
    EXPECT_EQ(faces.opened(), 3u);
    EXPECT_NE(faces.Face(library.get(), flat, 0), nullptr);
    EXPECT_EQ(faces.opened(), 4u) << "a closed face is opened again";
    // A file FreeType cannot read, or no library, gives no face and keeps the set.
    EXPECT_EQ(faces.Face(library.get(), data + "/make_flat_fonts.py", 0), nullptr);
    EXPECT_EQ(faces.Face(nullptr, sans, 1), nullptr);
    EXPECT_EQ(faces.openCount(), 2u);
    EXPECT_EQ(faces.Face(library.get(), flat, 0), faces.Face(nullptr, flat, 0)) << "an open face needs no library";
    faces.SetLimit(1);
    EXPECT_EQ(faces.openCount(), 1u);
  }  // the set closes its faces before the library is freed
}

class DeviceFaces : public ::testing::Test {
 protected:
  void SetUp() override {
    if (InstalledFontFile("DejaVu Sans").empty()) FAIL() << "fonts-dejavu-core is not installed";
    if (InstalledFontFile("WenQuanYi Zen Hei").empty()) FAIL() << "fonts-wqy-zenhei is not installed";
    ASSERT_TRUE(device_.ok());
    for (HctGlyphFace* request : {&sans_, &serif_}) ASSERT_TRUE(device_.ResolveTrueTypeFace(*request));
  }
  // Draws code in the face; true when it has contours.
  bool Draw(const HctGlyphFace& face, uint16_t code) {
    GlyphShape shape;
    device_.GetGlyphOutlineShape(code, 10, 20, face, shape);
    return !shape.contours.empty();
  }

  GlyphDevice device_{InstalledFonts(), 1252};
  HctGlyphFace sans_ = MakeRequest("DejaVu Sans");
  HctGlyphFace serif_ = MakeRequest("DejaVu Serif");
};

TEST_F(DeviceFaces, TextSwitchingBetweenFontsOpensEachFaceOnce) {
  // 0x4E2D is not in the DejaVu fonts: it is drawn from a fallback font.
  for (int i = 0; i < 20; ++i) {
    for (const uint16_t code : {uint16_t{'A'}, uint16_t{'g'}, uint16_t{0x4E2D}}) {
      EXPECT_TRUE(Draw(sans_, code));
      EXPECT_TRUE(Draw(serif_, code));
    }
  }
  ASSERT_LE(device_.faces().openCount(), device_.faces().limit());
  EXPECT_EQ(device_.faces().opened(), device_.faces().openCount()) << "no face was closed and opened again";
}

TEST_F(DeviceFaces, CharactersDrawnBeforeNeedNoFace) {
  for (const HctGlyphFace* face : {&sans_, &serif_}) {
    for (const uint16_t code : {uint16_t{'A'}, uint16_t{'g'}, uint16_t{0x4E2D}}) EXPECT_TRUE(Draw(*face, code));
  }
  device_.faces().SetLimit(1);
  const uint64_t opened = device_.faces().opened();
  for (int i = 0; i < 5; ++i) {
    for (const HctGlyphFace* face : {&sans_, &serif_}) {
      for (const uint16_t code : {uint16_t{'A'}, uint16_t{'g'}, uint16_t{0x4E2D}}) EXPECT_TRUE(Draw(*face, code));
    }
  }
  EXPECT_EQ(device_.faces().opened(), opened) << "cached characters came without opening a face";
  // A character not drawn before needs its font's face.
  EXPECT_TRUE(Draw(sans_, 'Q'));
  EXPECT_TRUE(Draw(serif_, 'Q'));
  EXPECT_GT(device_.faces().opened(), opened);
}

}  // namespace
