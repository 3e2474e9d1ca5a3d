// The faces a glyph device keeps open: each face is opened once however often text switches
// between fonts, the least recently used is closed when the set is full, and a character
// drawn before comes from the glyph cache without its font's face being opened again.
#include "frontend/fonts/open_faces.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "frontend/fonts/glyph_device.h"
#include "frontend/fonts/tests/font_test_support.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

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

// What a face gives for a character: its glyph index, the error of loading the glyph unscaled,
// and the loaded outline and advance.
struct GlyphFacts {
  FT_UInt index = 0;
  FT_Error error = 0;
  std::vector<FT_Vector> points;
  std::vector<char> tags;
  std::vector<short> contours;
  FT_Pos advance = 0;
  bool operator==(const GlyphFacts& other) const {
    auto samePoints = [&] {
      for (size_t i = 0; i < points.size(); ++i)
        if (points[i].x != other.points[i].x || points[i].y != other.points[i].y) return false;
      return true;
    };
    return index == other.index && error == other.error && points.size() == other.points.size() &&
           samePoints() && tags == other.tags && contours == other.contours && advance == other.advance;
  }
};

GlyphFacts FactsOf(FT_Face face, uint32_t code) {
  GlyphFacts facts;
  facts.index = FT_Get_Char_Index(face, code);
  facts.error = FT_Load_Glyph(face, facts.index, FT_LOAD_NO_SCALE);
  if (facts.error != 0) return facts;
  const FT_Outline& outline = face->glyph->outline;
  facts.points.assign(outline.points, outline.points + outline.n_points);
  facts.tags.assign(outline.tags, outline.tags + outline.n_points);
  facts.contours.assign(outline.contours, outline.contours + outline.n_contours);
  facts.advance = face->glyph->advance.x;
  return facts;
}

// The characters compared: edges of the ranges and seeded random ones.
std::vector<uint32_t> ComparedCodes() {
  std::vector<uint32_t> codes = {0, ' ', 'A', 'g', 'Q', 0xE9, 0x20AC, 0x4E2D, 0xFFFD, 0xFFFF, 0x1F600};
  std::mt19937 random(156);
  for (int i = 0; i < 300; ++i) codes.push_back(random() % 0x3000);
  return codes;
}

// Each face the set opens (its file read, not mapped) against FreeType's own opening of the
// file: the same face facts and glyphs, also for cut copies of the file, which give no face or
// glyph errors alike.
TEST(OpenFaces, FacesReadFromTheFileMatchFreeTypesOwnOpening) {
  const std::string sans = InstalledFontFile("DejaVu Sans");
  if (sans.empty()) FAIL() << "fonts-dejavu-core is not installed";
  std::ifstream in(sans, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 100000u);
  std::vector<std::string> files = {sans, testDataDir() + "/flat-a.ttf"};
  for (const size_t length : {size_t{0}, size_t{11}, size_t{400}, size_t{40000}, bytes.size() / 2, bytes.size() - 1}) {
    files.push_back(testScratchPath("cut-" + std::to_string(length) + ".ttf"));
    std::ofstream(files.back(), std::ios::binary).write(bytes.data(), std::streamsize(length));
  }
  FreeTypeLibrary library;
  ASSERT_NE(library.get(), nullptr);
  int opened = 0;
  for (const std::string& file : files) {
    OpenFaces faces;
    FT_Face read = faces.Face(library.get(), file, 0);
    FT_Face mapped = nullptr;
    const bool mappedOpens = FT_New_Face(library.get(), file.c_str(), 0, &mapped) == 0;
    ASSERT_EQ(read != nullptr, mappedOpens) << file;
    if (!mappedOpens) continue;
    ++opened;
    if (mapped->charmap == nullptr && mapped->num_charmaps > 0) FT_Set_Charmap(mapped, mapped->charmaps[0]);
    EXPECT_EQ(read->num_glyphs, mapped->num_glyphs) << file;
    EXPECT_EQ(read->units_per_EM, mapped->units_per_EM) << file;
    EXPECT_EQ(read->ascender, mapped->ascender) << file;
    EXPECT_EQ(read->descender, mapped->descender) << file;
    for (const uint32_t code : ComparedCodes()) EXPECT_TRUE(FactsOf(read, code) == FactsOf(mapped, code)) << file << " " << code;
    FT_Done_Face(mapped);
  }
  EXPECT_GE(opened, 3) << "the whole files and the copy cut short by a byte open";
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
