// Characters drawn through a world draw (drawCharacterOutline): TrueType glyphs as filled
// shells with their holes, the fill type given back afterwards, decoration lines at the
// font's own positions, only the box diagonal while extents are gathered; shape-font glyphs
// as the polylines of their programs.
#include <string>
#include <vector>

#include "kit/gi/fonts/tests/font_fixture.h"
#include "kit/gi/fonts/truetype_font.h"
#include "kit/gi/tests/world_draw_stub.h"
#include "kit/rx/file_path.h"
#include "kit/rx/rx_messages.h"

namespace {

// Records polylines ("L x,y x,y ...") and shells ("S outer/holes fill=N"); anything else
// drawn is "other".
class OutlineDraw : public QvGiWorldDrawStub {
 public:
  // Whatever the test puts in kind is what the font is told the draw is for; kQvGiRegenExtents
  // gets the box diagonal, 0 gets the real geometry.
  std::uint32_t regenerationKind() const override { return kind; }
  void drawPolyline(std::int32_t count, const QvGePoint3d* points, const QvGeVector3d*,
                    std::int32_t) override {
    std::string line = "L";
    for (std::int32_t i = 0; i < count; ++i) line += " " + RecordingSink::point(points[i]);
    drawn.push_back(line);
  }
  // The face list holds runs of a count followed by that many vertex indices; a positive count is
  // an outer loop, a negative one a hole. For a list 4,0,1,2,3,-4,4,5,6,7 of length 10 the loop
  // stops at 0 and 5 and records "S 1/1".
  void drawShell(std::int32_t, const QvGePoint3d*, std::int32_t length, const std::int32_t* faces,
                 const QvGiEdgeAttributes*, const QvGiFaceAttributes*,
                 const QvGiVertexAttributes*) override {
    int outer = 0, holes = 0;
    for (std::int32_t i = 0; i < length; i += std::abs(faces[i]) + 1) (faces[i] > 0 ? outer : holes) += 1;
    // The fill type is read during the call, so the record shows the one in force while the shell
    // is drawn, not the one left afterwards.
    drawn.push_back("S " + std::to_string(outer) + "/" + std::to_string(holes) +
                    " fill=" + std::to_string(fillType()));
  }
  // The points are written in call order, so the same arc drawn from its other end gives a
  // different string.
  void drawArc3Points(const QvGePoint3d& a, const QvGePoint3d& b, const QvGePoint3d& c,
                      std::int32_t) override {
    drawn.push_back("A " + RecordingSink::point(a) + " " + RecordingSink::point(b) + " " +
                    RecordingSink::point(c));
  }
  // These overrides feed the same list, so a transform, clip or extents call made by the font also
  // fails a case: the whole list is compared.
  void setExtents(const QvGePoint3d&, const QvGePoint3d&) override { other(); }
  void pushModelTransform(const QvGeTransform3d&) override { other(); }
  void pushModelTransformByNormal(const QvGeVector3d&) override { other(); }
  void popModelTransform() override { other(); }
  void drawCircle3Points(const QvGePoint3d&, const QvGePoint3d&, const QvGePoint3d&) override { other(); }
  void drawCircle(const QvGePoint3d&, double, const QvGeVector3d&) override { other(); }
  void drawArc(const QvGePoint3d&, double, const QvGeVector3d&, const QvGeVector3d&, double,
               std::int32_t) override { other(); }
  void drawPolygon(std::int32_t, const QvGePoint3d*) override { other(); }
  void drawXline(const QvGePoint3d&, const QvGePoint3d&) override { other(); }
  void drawRay(const QvGePoint3d&, const QvGePoint3d&) override { other(); }
  void pushClipBoundary(const QvGiClipBoundary&) override { other(); }
  void popClipBoundary() override { other(); }
  void drawPline(const QvGiPolyline&, std::uint32_t, std::uint32_t) override { other(); }
  void drawMesh(std::int32_t, std::int32_t, const QvGePoint3d*, const QvGiEdgeAttributes*,
                const QvGiFaceAttributes*, const QvGiVertexAttributes*) override { other(); }
  void drawTextStyled(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, const char16_t*,
                      std::int32_t, bool, const QvGiTextStyle&) override { other(); }
  void drawText(const QvGePoint3d&, const QvGeVector3d&, const QvGeVector3d&, double, double, double,
                const QvString&) override { other(); }
  void drawNurbs(const QvGeNurbCurve3d&) override { other(); }
  void drawEllipArc(const QvGeEllipArc3d&, const QvGePoint3d*, std::int32_t) override { other(); }
  void drawDrawable(const QvGiDrawable*) override { other(); }
  void drawWorldLine(const QvGePoint3d&, const QvGePoint3d&) override { other(); }

  void other() { drawn.push_back("other"); }
  std::uint32_t kind = 0;
  // Calls in the order they arrive; the expected lists depend on that order, for instance shell,
  // underline, overline.
  std::vector<std::string> drawn;
};

using OutlineDrawingTest = FontTest;

TEST_F(OutlineDrawingTest, TrueTypeGlyphsAreFilledShellsAndBoxesForExtents) {
  const QvSmartPtr<QvTrueTypeFont> font = QvTrueTypeFont::open(qvPathFromUtf8(catalogueFace("DejaVu Sans")), {});
  ASSERT_TRUE(font);
  // The expected box and advance come from the loaded glyph itself, so no measurements of the face
  // are written into the test.
  const QvTrueTypeFont::Glyph* o = font->glyph('O');
  ASSERT_NE(o, nullptr);
  // A diagonal is a polyline of two points, boxMin to boxMax, spelled as drawPolyline would record
  // it.
  const std::string box = "L " + RecordingSink::number(o->boxMin.x) + "," + RecordingSink::number(o->boxMin.y) +
                          " " + RecordingSink::number(o->boxMax.x) + "," + RecordingSink::number(o->boxMax.y);
  // Taken from the glyph because the decoration lines end at this x even when the case asks for a
  // tracking of 1.5.
  const QvGePoint2d untracked = o->advance;
  const std::string x = RecordingSink::number(untracked.x);
  // The underline is expected at the descent itself, the overline at the position for a size equal
  // to the ascent.
  const std::string under = RecordingSink::number(font->descent());
  const std::string over = RecordingSink::number(font->overlinePosition(font->ascent()));
  constexpr std::uint8_t kBoth = QvFontDrawOptions::kUnderline | QvFontDrawOptions::kOverline;
  const struct {
    const char* what;
    std::uint32_t kind;
    std::uint32_t code;
    // Flags first, then tracking; {} asks for no lines and leaves the advance untracked.
    QvFontDrawOptions record;
    std::vector<std::string> drawn;
  } cases[] = {
      {"a glyph with a hole, filled", 0, 'O', {}, {"S 1/1 fill=1"}},
      {"lines at the font's positions, over the untracked advance", 0, 'O', {kBoth, 1.5},
       {"S 1/1 fill=1", "L 0," + under + " " + x + "," + under, "L 0," + over + " " + x + "," + over}},
      {"extents: the box diagonal only", kQvGiRegenExtents, 'O', {kBoth, 1.0}, {box}},
      {"a space draws nothing", 0, ' ', {}, {}},
      {"a control code draws nothing", 0, 9, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new recorder for each case, since drawn only grows.
    OutlineDraw draw;
    draw.kind = c.kind;
    // This type has to be back after every case, including those that draw nothing.
    draw.setFillType(kQvGiFillNever);
    QvGePoint2d advance(-1, -1);
    // A space and a control code also return 0: drawing nothing is no failure, unlike a missing
    // glyph.
    EXPECT_EQ(font->drawCharacterOutline(c.code, advance, &draw, c.record), 0u);
    EXPECT_EQ(draw.drawn, c.drawn);
    EXPECT_EQ(draw.fillType(), kQvGiFillNever);  // given back
  }
  // The advance grows by the tracking's share of the average width; a missing glyph is 29.
  OutlineDraw draw;
  QvGePoint2d plain, tracked;
  font->drawCharacterOutline('O', plain, &draw, {});
  font->drawCharacterOutline('O', tracked, &draw, {0, 2.0});
  EXPECT_NEAR(plain.x, untracked.x, 1e-9);
  EXPECT_GT(tracked.x, plain.x);
  // plain is passed again as the output here, so this call has to follow the comparisons that read
  // it.
  EXPECT_EQ(font->drawCharacterOutline(0xE0FF, plain, &draw, {}), eQvCharacterNotFound);
}

TEST_F(OutlineDrawingTest, ShapeGlyphsDrawTheirProgramsThroughTheWorldGeometry) {
  // "A": a line right and one up; "B": a half circle counterclockwise from octant 0.
  const QvSmartPtr<QvShxFont> font = shxFont("*0,4,t\n10,2,0\n*65,5,A\n1,8,(4,0),8,(0,2),0\n"
                                             "*66,5,B\n1,10,(2,004),0\n");
  ASSERT_TRUE(font);
  const struct {
    std::uint32_t code;
    // A: each code 8 move is a polyline of its own, (0,0) to (4,0), then up 2 to (4,2). B: radius
    // 2 from octant 0 puts the centre at (-2,0); 4 octants are 180 degrees, so the arc passes
    // (-2,2) and ends at (-4,0).
    std::vector<std::string> drawn;
  } cases[] = {
      {'A', {"L 0,0 4,0", "L 4,0 4,2"}},
      {'B', {"A 0,0 -2,2 -4,0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    OutlineDraw draw;
    RecordingSink sink;
    QvGePoint2d outlined, drawn;
    // Neither program changes the scale, so this run leaves nothing over that would alter the
    // second drawing of the character.
    EXPECT_EQ(font->drawCharacterOutline(c.code, outlined, &draw, {}), 0u);
    EXPECT_EQ(draw.drawn, c.drawn);
    // The conveyor's drawing of the same character: the same primitives, the same advance.
    font->drawCharacter(c.code, drawn, &sink, {});
    // The counts are compared here; the coordinates are already fixed by the expected list above.
    ASSERT_EQ(sink.drawn.size(), draw.drawn.size());
    EXPECT_EQ(outlined.x, drawn.x);
  }
}

}  // namespace

namespace {

// The under- and overline a font measures for a character lie where its positions say (the
// clip stages widen a cut text to that cell): -0.2 and 1.2 times the size for shape fonts,
// the face's descent and ascender for TrueType.
TEST_F(OutlineDrawingTest, DecorationLinesLieAtThePositionsTheFontAnswers) {
  const QvSmartPtr<QvTrueTypeFont> face = QvTrueTypeFont::open(qvPathFromUtf8(catalogueFace("DejaVu Sans")), {});
  const QvSmartPtr<QvShxFont> shapes = shxFont("*0,4,t\n6,2,0\n*65,3,A\n1,8,(4,0),0\n");
  // Both are dereferenced below, and the table holds plain pointers that stay valid only while
  // these two smart pointers live.
  ASSERT_TRUE(face && shapes);
  // Metrics times scale come out in thousandths of the size, hence the division by 1000 in the
  // table.
  const double descender = face->faceMetrics().descender * face->scale();
  const double ascender = face->faceMetrics().ascender * face->scale();
  const struct {
    const char* what;
    QvFont* font;
    double under, over;  // per unit of size
  } cases[] = {
      {"shape font", shapes.get(), -0.2, 1.2},
      {"TrueType face", face.get(), descender / 1000.0, ascender / 1000.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A size of 2.5 shows that the positions grow with the size: -0.5 and 3 for the shape font.
    EXPECT_NEAR(c.font->underlinePosition(2.5), 2.5 * c.under, 1e-12);
    EXPECT_NEAR(c.font->overlinePosition(2.5), 2.5 * c.over, 1e-12);
    QvGePoint2d advance;
    QvGePoint3d over[2], under[2];
    // The overline array goes before the underline one; both have the same type, so a swap would
    // compile and only the checks below would notice.
    c.font->measureCharacter('A', advance, over, under,
                             {QvFontDrawOptions::kUnderline | QvFontDrawOptions::kOverline, 1.0});
    EXPECT_GT(advance.x, 0.0);
    // Both ends must lie at the position for the ascent: with the shape font's ascent of 6 that is
    // -1.2 here and 7.2 for the overline.
    for (const QvGePoint3d& p : under) EXPECT_NEAR(p.y, c.font->underlinePosition(c.font->ascent()), 1e-9);
    for (const QvGePoint3d& p : over) EXPECT_NEAR(p.y, c.font->overlinePosition(c.font->ascent()), 1e-9);
  }
}

}  // namespace
