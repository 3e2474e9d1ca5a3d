// TrueType faces from the project's font catalogue: glyph outlines as closed contours with
// holes by nesting, advances as FreeType gives them, faces refused for files that hold none,
// and the face lists of nested contours.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <array>
#include <bit>
#include <fstream>
#include <limits>

#include "kit/ge/extents3d.h"
#include "kit/gi/conveyor/ext_accum.h"
#include "kit/gi/conveyor/transform_stage.h"
#include "kit/gi/fonts/freetype_face.h"
#include "kit/gi/fonts/glyph_faces.h"
#include "kit/gi/fonts/tests/font_fixture.h"
#include "kit/gi/fonts/truetype_font.h"
#include "kit/rx/file_path.h"
#include "tests/support/test_scratch.h"
#include "kit/rx/rx_messages.h"

namespace {

// A shell as the conveyor receives it: outer faces and holes by their vertex counts' signs,
// whether every index lies below the vertex count, the box of the vertices indexed there, and
// the box of the polylines drawn.
class ShellSink : public QvGiEmptyGeometry {
 public:
  void onShell(std::int32_t vertexCount, const QvGePoint3d* vertices, std::int32_t length,
               const std::int32_t* faces, const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
               const QvGiVertexAttributes*) override {
    ++shells;
    for (std::int32_t i = 0; i < length; i += std::abs(faces[i]) + 1) {
      (faces[i] > 0 ? outer : holes) += 1;
      for (std::int32_t k = 1; k <= std::abs(faces[i]); ++k) {
        const bool in = faces[i + k] >= 0 && faces[i + k] < vertexCount;
        inRange = inRange && in;
        if (in) shellBox.addPoint(vertices[faces[i + k]]);
      }
    }
  }
  void onPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    for (std::int32_t i = 0; i < count; ++i) linesBox.addPoint(points[i]);
  }
  int shells = 0, outer = 0, holes = 0;
  bool inRange = true;
  QvGeExtents3d shellBox, linesBox;
};

class TrueTypeFontTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    path_ = catalogueFace("DejaVu Sans");
    ASSERT_NE(path_.find("DejaVuSans.ttf"), std::string::npos) << path_;
    font_ = QvTrueTypeFont::open(qvPathFromUtf8(path_), {});
    ASSERT_TRUE(font_);
  }
  std::string path_;
  QvSmartPtr<QvTrueTypeFont> font_;
};

TEST_F(TrueTypeFontTest, GlyphsAreShellsWithTheirHolesByNesting) {
  const struct {
    char code;
    int outer, holes;
  } cases[] = {{'A', 1, 1}, {'O', 1, 1}, {'B', 1, 2}, {'L', 1, 0}, {'i', 2, 0}, {'8', 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ShellSink sink;
    QvGePoint2d advance;
    EXPECT_EQ(font_->drawCharacter(std::uint32_t(c.code), advance, &sink, {}), 0u);
    EXPECT_EQ(sink.shells, 1);
    EXPECT_EQ(sink.outer, c.outer);
    EXPECT_EQ(sink.holes, c.holes);
    EXPECT_TRUE(sink.inRange);
    // Every contour is closed.
    const QvTrueTypeFont::Glyph* glyph = font_->glyph(std::uint32_t(c.code));
    std::size_t first = 0;
    for (const std::int32_t count : glyph->contours.counts) {
      const QvGePoint3d& a = glyph->contours.points[first];
      const QvGePoint3d& b = glyph->contours.points[first + std::size_t(count) - 1];
      EXPECT_TRUE(a.x == b.x && a.y == b.y);
      first += std::size_t(count);
    }
  }
}

// A glyph's contours are the face's outline runs in the font's units: per contour its start,
// the points of its line runs, for each quadratic piece the midpoints of its control point
// with the pen and with the next point, then the piece's end, and the start again. Glyphs of
// one contour, of holes, of several contours, of lines alone and of curves.
TEST_F(TrueTypeFontTest, GlyphContoursAreTheOutlineRunsInTheFontsUnits) {
  const std::unique_ptr<QvFreeTypeFace> face = QvFreeTypeFace::open(path_);
  ASSERT_TRUE(face);
  for (const char code : {'L', 'o', 'B', 'i', '%', 'S', '8'}) {
    SCOPED_TRACE(code);
    QvGlyphOutline outline;
    ASSERT_TRUE(face->outline(std::uint32_t(code), outline));
    std::vector<QvGePoint3d> expected;
    std::vector<std::int32_t> counts;
    const double scale = font_->scale();
    const auto add = [&](QvGePoint2d p) { expected.push_back({p.x * scale, p.y * scale, 0.0}); };
    for (const QvOutlineContour& contour : outline.contours) {
      const std::size_t first = expected.size();
      QvGePoint2d pen = contour.start;
      add(pen);
      for (const QvOutlineRun& run : contour.runs) {
        const std::vector<QvGePoint2d>& points = run.points;
        for (std::size_t i = 0; i < points.size(); ++i) {
          if (run.kind == QvOutlineRun::kLine) {
            add(pen = points[i]);
            continue;
          }
          if (i + 1 == points.size()) break;  // the run's end closes its last piece
          const QvGePoint2d control = points[i];
          const QvGePoint2d end = i + 2 == points.size() ? points[i + 1]
                                                         : QvGePoint2d{(control.x + points[i + 1].x) / 2,
                                                                       (control.y + points[i + 1].y) / 2};
          add({(pen.x + control.x) / 2, (pen.y + control.y) / 2});
          add({(control.x + end.x) / 2, (control.y + end.y) / 2});
          add(pen = end);
        }
      }
      add(contour.start);
      counts.push_back(std::int32_t(expected.size() - first));
    }
    const QvTrueTypeFont::Glyph* glyph = font_->glyph(std::uint32_t(code));
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->contours.counts, counts);
    ASSERT_EQ(glyph->contours.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(glyph->contours.points[i].x, expected[i].x) << i;
      EXPECT_EQ(glyph->contours.points[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(glyph->advance.x, outline.advance.x * scale);
    EXPECT_EQ(glyph->boxMin.x, outline.boxMin.x * scale);
    EXPECT_EQ(glyph->boxMax.y, outline.boxMax.y * scale);
  }
}

TEST_F(TrueTypeFontTest, MetricsAndAdvancesFollowTheFace) {
  // The capital A stands 1000 high.
  EXPECT_DOUBLE_EQ(font_->ascent(), 1000.0);
  EXPECT_NEAR(font_->glyph('A')->boxMax.y, 1000.0, 1e-9);
  EXPECT_LT(font_->descent(), 0.0);
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, path_.c_str(), 0, &face), 0);
  const double perEm = face->units_per_EM;
  for (const char code : {'A', 'W', 'i', ' ', '1'}) {
    SCOPED_TRACE(code);
    FT_Fixed expected = 0;
    ASSERT_EQ(FT_Get_Advance(face, FT_Get_Char_Index(face, FT_ULong(code)), FT_LOAD_NO_SCALE, &expected), 0);
    QvGePoint2d advance;
    font_->drawCharacter(std::uint32_t(code), advance, nullptr, {});
    EXPECT_NEAR(advance.x / font_->scale() / perEm, double(expected) / perEm, 1e-6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  // Tracking widens by the average width; control codes neither draw nor move.
  QvGePoint2d plain, tracked, control(7, 7);
  font_->drawCharacter('A', plain, nullptr, {});
  font_->drawCharacter('A', tracked, nullptr, {0, 1.5});
  EXPECT_GT(tracked.x, plain.x);
  EXPECT_EQ(font_->drawCharacter(9, control, nullptr, {}), 0u);
  EXPECT_DOUBLE_EQ(control.x, 7.0);
}

TEST_F(TrueTypeFontTest, MissingCharactersAndFilesWithoutAFaceAreRefused) {
  QvGePoint2d advance;
  EXPECT_EQ(font_->drawCharacter(0xE0FF, advance, nullptr, {}), eQvCharacterNotFound);
  const std::string notAFont = testScratchPath("not-a-font.ttf");
  std::ofstream(notAFont) << "no font in here";
  QvStaticRxObject<QvFreeTypeEngine> engine;
  EXPECT_FALSE(engine.createFont(qvPathFromUtf8(notAFont), {}));
  EXPECT_FALSE(engine.createFont(QvString(), {}));
}

// Faces opened by their description alone: the family asked for with its weight, the first
// name of a joined typeface, the catalogue's stand-in for a family it lacks, and the styles a
// face lacks made synthetic.
TEST_F(TrueTypeFontTest, FacesAreFoundByTheirDescription) {
  constexpr std::uint32_t kBold = 1u << 25, kItalic = 1u << 24;
  const struct {
    std::uint32_t word;
    const char16_t* typeface;
    const char* file;  // the end of the face's file name
    bool syntheticBold, syntheticItalic;
  } cases[] = {
      {0, u"DejaVu Sans", "/DejaVuSans.ttf", false, false},
      {kBold, u"DejaVu Sans", "/DejaVuSans-Bold.ttf", false, false},
      {kItalic, u"DejaVu Serif", "/DejaVuSerif-Italic.ttf", false, false},
      {0, u"DejaVu Sans Mono & Symbols", "/DejaVuSansMono.ttf", false, false},
      {0, u"Arial", "/DejaVuSans.ttf", false, false},
      {kBold | kItalic, u"WenQuanYi Zen Hei", "/wqy-zenhei.ttc", true, true},
  };
  QvStaticRxObject<QvFreeTypeEngine> engine;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QvSmartPtr<QvTrueTypeFont> font =
        QvSmartPtr<QvTrueTypeFont>::cast(engine.createFont(QvString(), {c.word, QvString(), c.typeface}).get());
    ASSERT_TRUE(font);
    EXPECT_TRUE(qvPathToUtf8(font->fileName()).ends_with(c.file)) << qvPathToUtf8(font->fileName());
    EXPECT_EQ(font->syntheticBold(), c.syntheticBold);
    EXPECT_EQ(font->syntheticItalic(), c.syntheticItalic);
  }
  EXPECT_FALSE(engine.createFont(QvString(), {}));
}

// Glyphs whose first contour has no area (the face's marks drawn over a letter): the shell
// indexes the vertices it is handed alone, and the box drawn for a measure is the shell's,
// plain and sheared by synthetic italic.
TEST_F(TrueTypeFontTest, GlyphsAfterAContourOfNoAreaAreWholeShells) {
  const QvSmartPtr<QvTrueTypeFont> italic = QvTrueTypeFont::open(qvPathFromUtf8(path_), {1u << 24, QvString(), QvString()});
  ASSERT_TRUE(italic);
  for (QvTrueTypeFont* font : {font_.get(), italic.get()}) {
    for (const char16_t code : u"\u00EE\u00EF\u00F9\u00FA\u00FB\u00FC\u010B\u0117\u0121\u016F\u0173\u017C") {
      if (code == 0) continue;
      SCOPED_TRACE(testing::Message() << "code " << std::uint32_t(code) << " italic " << font->syntheticItalic());
      ShellSink shell, box;
      QvGePoint2d advance;
      EXPECT_EQ(font->drawCharacter(code, advance, &shell, {}), 0u);
      EXPECT_EQ(font->drawCharacterForBox(code, advance, &box, {}), 0u);
      EXPECT_EQ(shell.shells, 1);
      EXPECT_TRUE(shell.inRange);
      EXPECT_EQ(box.linesBox.minPoint(), shell.shellBox.minPoint());
      EXPECT_EQ(box.linesBox.maxPoint(), shell.shellBox.maxPoint());
    }
  }
}

// Synthetic italic shears every vertex by tan(20 degrees); synthetic bold draws each contour's
// outline after the shell.
TEST_F(TrueTypeFontTest, SyntheticStylesShearAndOutlineTheGlyphs) {
  const QvSmartPtr<QvTrueTypeFont> slanted =
      QvTrueTypeFont::open(qvPathFromUtf8(path_), {(1u << 25) | (1u << 24), QvString(), QvString()});
  ASSERT_TRUE(slanted);
  const QvTrueTypeFont::Glyph* plain = font_->glyph('B');
  const QvTrueTypeFont::Glyph* sheared = slanted->glyph('B');
  ASSERT_EQ(plain->contours.points.size(), sheared->contours.points.size());
  for (std::size_t i = 0; i < plain->contours.points.size(); ++i) {
    const QvGePoint3d& p = plain->contours.points[i];
    EXPECT_NEAR(sheared->contours.points[i].x, p.x + 0.36397023426620234 * p.y, 1e-9);
    EXPECT_EQ(sheared->contours.points[i].y, p.y);
  }
  RecordingSink outlines;
  QvGePoint2d advance;
  slanted->drawCharacter('B', advance, &outlines, {});
  EXPECT_EQ(outlines.drawn.size(), plain->contours.counts.size());
  RecordingSink none;
  font_->drawCharacter('B', advance, &none, {});
  EXPECT_TRUE(none.drawn.empty());
}

// Squares nested in each other: the face list keeps outer contours with their holes after
// them, an island inside a hole as an outer contour of its own, and leaves out a contour of
// no area, the shell's vertices after it renumbered.
TEST(GlyphFaceList, HolesAndIslandsFollowTheNesting) {
  const auto square = [](QvPolyPolygon3d& out, double half) {
    for (const auto& [x, y] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}, {-half, -half}})
      out.points.push_back({x, y, 0.0});
    out.counts.push_back(5);
  };
  QvPolyPolygon3d nested;
  square(nested, 1.0);  // island, vertices 0-4
  square(nested, 3.0);  // hole, 5-9
  square(nested, 0.0);  // no area, 10-14
  square(nested, 5.0);  // outer, 15-19
  const QvGlyphShell shell = qvGlyphShell(nested);
  EXPECT_EQ(shell.faces, (std::vector<std::int32_t>{5, 10, 11, 12, 13, 14, -5, 5, 6, 7, 8, 9, 5, 0, 1, 2, 3, 4}));
  EXPECT_EQ(shell.vertexCount, 15);
  std::vector<QvGePoint3d> kept(nested.points.begin(), nested.points.begin() + 10);
  kept.insert(kept.end(), nested.points.begin() + 15, nested.points.end());
  EXPECT_EQ(shell.renumbered, kept);
  QvPolyPolygon3d one;
  square(one, 0.0);  // a single contour is kept whatever its area
  EXPECT_EQ(qvGlyphShell(one).faces, (std::vector<std::int32_t>{5, 0, 1, 2, 3, 4}));
}

// Contours of no area (a point, a line) before, between and after kept ones: the shell holds
// the kept contours' vertices alone, in their order, every face index below its vertex count,
// and its box is theirs; without a contour left out before a kept one, the shell is the
// contours' own points, as the first of them.
TEST(GlyphShell, HoldsTheKeptContoursAlone) {
  using Ring = std::vector<QvGePoint3d>;
  const auto rect = [](double x0, double y0, double x1, double y1) {
    return Ring{{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}};
  };
  const Ring big = rect(0, 0, 4, 4), small = rect(10, 0, 12, 3), hole = rect(1, 1, 2, 2);
  const Ring point = rect(20, 20, 20, 20), line = rect(-9, -9, 30, -9);
  const std::vector<std::int32_t> apart{5, 0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9};
  const std::vector<std::int32_t> holed{5, 0, 1, 2, 3, 4, -5, 5, 6, 7, 8, 9};
  const struct {
    const char* name;
    std::vector<Ring> rings;
    std::vector<std::int32_t> faces;
    bool ownPoints;  // the shell's vertices are the contours' own
  } cases[] = {
      {"none", {big, small}, apart, true},
      {"first", {point, big, small}, apart, false},
      {"between", {big, line, small}, apart, false},
      {"last", {big, small, point}, apart, true},
      {"two", {point, big, line, small}, apart, false},
      {"before a hole", {big, point, hole}, holed, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvPolyPolygon3d contours;
    std::vector<QvGePoint3d> kept;
    for (const Ring& ring : c.rings) {
      contours.points.insert(contours.points.end(), ring.begin(), ring.end());
      contours.counts.push_back(std::int32_t(ring.size()));
      if (ring != point && ring != line) kept.insert(kept.end(), ring.begin(), ring.end());
    }
    contours.points.shrink_to_fit();
    const QvGlyphShell shell = qvGlyphShell(contours);
    EXPECT_EQ(shell.faces, c.faces);
    for (std::size_t at = 0; at < shell.faces.size(); at += std::size_t(std::abs(shell.faces[at])) + 1)
      for (std::size_t k = 1; k <= std::size_t(std::abs(shell.faces[at])); ++k)
        EXPECT_LT(shell.faces[at + k], shell.vertexCount);
    ASSERT_EQ(shell.vertexCount, std::int32_t(kept.size()));
    const QvGePoint3d* vertices = shell.vertices(contours);
    EXPECT_EQ(vertices == contours.points.data(), c.ownPoints);
    EXPECT_EQ(std::vector<QvGePoint3d>(vertices, vertices + shell.vertexCount), kept);
    // The box of the extremes, found through the shell and contour by contour.
    bool hasFaces = false;
    for (const std::vector<QvGePoint3d>& extremes :
         {qvShellExtremes(shell.vertexCount, vertices, shell.faces), qvGlyphExtremes(contours, hasFaces)}) {
      QvGeExtents3d box;
      for (const QvGePoint3d& p : extremes) box.addPoint(p);
      EXPECT_EQ(box.minPoint(), QvGePoint3d(0, 0, 0));
      EXPECT_EQ(box.maxPoint(), c.faces == holed ? QvGePoint3d(4, 4, 0) : QvGePoint3d(12, 4, 0));
    }
  }
}

// The extremes found contour by contour are, bit for bit, those found through the face list:
// a single contour of any area, holes and islands, a contour of no area before a kept one
// (whose vertices the shell renumbers), a hole reaching past its owner (the list
// counts no hole) and an island in it doing so (which it counts), contours reaching equally
// far on a side (the larger one listed first, the sides' zeros of either sign), a vertex that
// is not finite, and contours of no area alone.
TEST(GlyphExtremes, AreThoseOfTheFaceList) {
  using Ring = std::vector<QvGePoint3d>;
  const auto rect = [](double x0, double y0, double x1, double y1) {
    return Ring{{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}};
  };
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    std::vector<Ring> rings;
  } cases[] = {
      {"one contour", {{{0, 0, 0}, {4, 1, 0}, {3, 5, 0}, {-1, 2, 0}, {0, 0, 0}}}},
      {"one contour of no area", {rect(2, 2, 2, 2)}},
      {"hole and island", {rect(-1, -1, 1, 1), rect(-3, -3, 3, 3), rect(-5, -5, 5, 5)}},
      {"no area before a kept contour", {rect(1, 1, 2, 2), rect(0, 0, 0, 0), rect(-5, -5, 5, 5)}},
      {"a hole reaching past its owner",
       {rect(0, 0, 10, 10), {{5, 5, 0}, {7, 5, 0}, {7, 7, 0}, {6, 7, 0}, {6, 12, 0}, {5, 7, 0}, {5, 5, 0}}}},
      {"an island in a hole reaching past its owners",
       {rect(0, 0, 10, 10), rect(2, 2, 8, 8), {{4, 4, 0}, {6, 4, 0}, {6, 6, 0}, {5, 6, 0}, {5, 20, 0}, {4, 6, 0}, {4, 4, 0}}}},
      {"equal sides, larger second", {rect(0, 0, 4, 1), rect(0, 3, 4, 6)}},
      {"equal top, apart", {rect(0, 0, 1, 5), rect(3, 1, 9, 5)}},
      {"zeros of either sign", {rect(0.0, 1, 1, 2), rect(-0.0, 3, 2, 5)}},
      {"different reaches", {rect(0, 0, 1, 1), rect(-2, 3, 4, 8), rect(5, -1, 6, 0)}},
      {"a vertex not finite", {rect(0, 0, 2, 2), {{5, 5, 0}, {9, 6, inf}, {7, 9, 0}, {4, 8, 0}, {5, 5, 0}}}},
      {"a vertex not finite alone", {{{5, 5, 0}, {9, 6, inf}, {7, 9, 0}, {4, 8, 0}, {5, 5, 0}}}},
      {"no area alone", {rect(1, 1, 1, 1), rect(3, 3, 3, 3)}},
      {"no contour", {}},
  };
  const auto bits = [](const std::vector<QvGePoint3d>& points) {
    std::vector<std::array<std::uint64_t, 3>> out;
    for (const QvGePoint3d& p : points)
      out.push_back({std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y),
                     std::bit_cast<std::uint64_t>(p.z)});
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvPolyPolygon3d contours;
    for (const Ring& ring : c.rings) {
      contours.points.insert(contours.points.end(), ring.begin(), ring.end());
      contours.counts.push_back(std::int32_t(ring.size()));
    }
    const QvGlyphShell shell = contours.empty() ? QvGlyphShell() : qvGlyphShell(contours);
    bool hasFaces = true;
    const std::vector<QvGePoint3d> found = qvGlyphExtremes(contours, hasFaces);
    EXPECT_EQ(hasFaces, !shell.faces.empty());
    if (!contours.empty()) {
      EXPECT_EQ(bits(found), bits(qvShellExtremes(shell.vertexCount, shell.vertices(contours), shell.faces)));
    }
  }
  // The vertex that is not finite is left out, as the accumulator leaves it out: the first
  // vertex, then those of the least x, the greatest x, the least y and the greatest y.
  QvPolyPolygon3d notFinite;
  notFinite.points = {{5, 5, 0}, {9, 6, inf}, {7, 9, 0}, {4, 8, 0}, {5, 5, 0}};
  notFinite.counts = {5};
  bool hasFaces = false;
  EXPECT_EQ(bits(qvGlyphExtremes(notFinite, hasFaces)),
            bits({{5, 5, 0}, {4, 8, 0}, {7, 9, 0}, {5, 5, 0}, {7, 9, 0}}));
  EXPECT_TRUE(hasFaces);
}

// The same for the glyphs of a face: every code of the Latin, Greek and Cyrillic blocks, plain
// and sheared by synthetic italic.
TEST_F(TrueTypeFontTest, GlyphExtremesAreThoseOfTheFaceListForTheFacesGlyphs) {
  const QvSmartPtr<QvTrueTypeFont> italic = QvTrueTypeFont::open(qvPathFromUtf8(path_), {1u << 24, QvString(), QvString()});
  ASSERT_TRUE(italic);
  int multiple = 0;
  for (QvTrueTypeFont* font : {font_.get(), italic.get()}) {
    for (std::uint32_t code = 0; code < 0x0530; ++code) {
      const QvTrueTypeFont::Glyph* glyph = font->glyph(code);
      if (glyph == nullptr || glyph->contours.empty()) continue;
      SCOPED_TRACE(testing::Message() << "code " << code << " italic " << font->syntheticItalic());
      const QvGlyphShell shell = qvGlyphShell(glyph->contours);
      const std::vector<QvGePoint3d> expected =
          qvShellExtremes(shell.vertexCount, shell.vertices(glyph->contours), shell.faces);
      bool hasFaces = false;
      const std::vector<QvGePoint3d> found = qvGlyphExtremes(glyph->contours, hasFaces);
      EXPECT_EQ(hasFaces, !shell.faces.empty());
      ASSERT_EQ(found.size(), expected.size());
      for (std::size_t k = 0; k < found.size(); ++k) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(found[k].x), std::bit_cast<std::uint64_t>(expected[k].x));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(found[k].y), std::bit_cast<std::uint64_t>(expected[k].y));
      }
      multiple += glyph->contours.counts.size() > 1 ? 1 : 0;
    }
  }
  EXPECT_GT(multiple, 100);  // glyphs of several contours, whose order the list decides, are among them
}

// The box a measure gets from a glyph's extremes is, bit for bit, the box of the glyph drawn
// in full: every code of the Latin, Greek and Cyrillic blocks and a few beyond, glyph codes,
// missing characters, through maps that keep each coordinate on its own (none, moves, scales
// up and down, mirrors), plain and with synthetic styles and decorations.
TEST_F(TrueTypeFontTest, ABoxMadeFromTheExtremesIsTheBoxOfTheGlyphDrawnInFull) {
  const QvSmartPtr<QvTrueTypeFont> italic = QvTrueTypeFont::open(qvPathFromUtf8(path_), {1u << 24, QvString(), QvString()});
  const QvSmartPtr<QvTrueTypeFont> bold = QvTrueTypeFont::open(qvPathFromUtf8(path_), {1u << 25, QvString(), QvString()});
  ASSERT_TRUE(italic && bold);
  ASSERT_TRUE(italic->syntheticItalic() && bold->syntheticBold());
  const auto map = [](double sx, double sy, double tx, double ty) {
    QvGeTransform3d m;
    m(0, 0) = sx;
    m(1, 1) = sy;
    m(2, 2) = sx * sy < 0.0 ? -1.0 : 1.0;
    m(0, 3) = tx;
    m(1, 3) = ty;
    return m;
  };
  const QvGeTransform3d maps[] = {map(1, 1, 0, 0),        map(1, 1, 12.5, -3.25),  map(0.37, 0.37, -0.1, 7),
                                  map(2.5, 0.01, 1e3, 0), map(-1.3, 0.8, 4, 4),   map(0.7, -2, 0, -1e-3),
                                  map(1e-7, 1e-7, 0, 0),  map(1e120, 3e119, 1e121, -5e120)};
  QvFontDrawOptions decorated;
  decorated.flags = QvFontDrawOptions::kUnderline | QvFontDrawOptions::kOverline;
  decorated.tracking = 1.5;
  std::vector<std::uint32_t> codes;
  for (std::uint32_t code = 0; code < 0x0530; ++code) codes.push_back(code);
  for (const std::uint32_t code : {0x05D0u, 0x0628u, 0x20ACu, 0x4E00u, 0xFFFDu, QvTrueTypeFont::kGlyphCodeBit | 3u,
                                   QvTrueTypeFont::kGlyphCodeBit | 36u, QvTrueTypeFont::kGlyphCodeBit | 0xFFFFu})
    codes.push_back(code);
  const auto bits = [](const QvGePoint3d& p) {
    return std::array{std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y),
                      std::bit_cast<std::uint64_t>(p.z)};
  };
  int inked = 0;
  for (QvTrueTypeFont* font : {font_.get(), italic.get(), bold.get()}) {
    for (const QvFontDrawOptions& record : {QvFontDrawOptions{}, decorated}) {
      for (const QvGeTransform3d& m : maps) {
        for (const std::uint32_t code : codes) {
          SCOPED_TRACE(testing::Message() << "code " << code << " bold " << font->syntheticBold() << " italic "
                                          << font->syntheticItalic() << " flags " << int(record.flags)
                                          << " scale " << m(0, 0) << "," << m(1, 1));
          QvGiExtAccum whole, extremes;
          QvGiXform wholeStage, extremesStage;
          wholeStage.output().setSink(&whole.geometry());
          extremesStage.output().setSink(&extremes.geometry());
          wholeStage.setMatrix(m);
          extremesStage.setMatrix(m);
          QvGePoint2d wholeAdvance, extremesAdvance;
          EXPECT_EQ(font->drawCharacterForBox(code, extremesAdvance, &extremesStage, record),
                    font->drawCharacter(code, wholeAdvance, &wholeStage, record));
          EXPECT_EQ(bits({extremesAdvance.x, extremesAdvance.y, 0.0}), bits({wholeAdvance.x, wholeAdvance.y, 0.0}));
          QvGeExtents3d wholeBox, extremesBox;
          const bool some = whole.extents(wholeBox);
          ASSERT_EQ(extremes.extents(extremesBox), some);
          if (!some) continue;
          ++inked;
          EXPECT_EQ(bits(extremesBox.minPoint()), bits(wholeBox.minPoint()));
          EXPECT_EQ(bits(extremesBox.maxPoint()), bits(wholeBox.maxPoint()));
        }
      }
    }
  }
  EXPECT_GT(inked, 5000);  // most of the codes have ink: the comparison is of boxes, not of nothing
}

// Shaping is asked of HarfBuzz only for texts holding a character at or above the Hebrew
// block: below it, every character answers as HarfBuzz's scripts answer (no shaping).
TEST(ShapingNeed, CharactersBelowTheHebrewBlockAnswerAsTheirScriptsDo) {
  for (char16_t unit = 0; unit < 0x0600; ++unit) {
    SCOPED_TRACE(int(unit));
    const std::vector<char16_t> alone{unit}, afterLatin{u'a', unit, u' '};
    EXPECT_EQ(QvFreeTypeFace::needsShaping(alone), QvFreeTypeFace::holdsScriptShapingChanges(alone));
    EXPECT_EQ(QvFreeTypeFace::needsShaping(afterLatin), QvFreeTypeFace::holdsScriptShapingChanges(afterLatin));
  }
  EXPECT_FALSE(QvFreeTypeFace::needsShaping({}));
  EXPECT_TRUE(QvFreeTypeFace::needsShaping({u'A', 0x05D0}));  // Hebrew
  EXPECT_TRUE(QvFreeTypeFace::needsShaping({0x0E01, u'1'}));  // Thai
  EXPECT_TRUE(QvFreeTypeFace::needsShaping({0xD802, 0xDD00}));  // Phoenician, a surrogate pair
  EXPECT_FALSE(QvFreeTypeFace::needsShaping({u'A', 0x4E00, 0x20AC}));
}

}  // namespace
