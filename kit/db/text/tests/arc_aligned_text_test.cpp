// The arc-aligned text: its characters laid out along the arc through a context that measures
// every character one size wide, its fields through DWG and DXF, and the arc it follows:
// changed, the text takes its geometry; erased, the text lets go and still draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "kit/db/entities/arc.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/text/arc_aligned_text.h"
#include "kit/gi/context.h"
#include "kit/gi/tests/world_draw_stub.h"
#include "kit/gi/text_style.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Every character is the text size wide, its ink from 0 to the size.
class SquareCellContext : public QvGiContext {
 public:
  void textExtents(const QvGiTextStyle& style, const char16_t*, std::int32_t count, bool, QvGePoint3d& low,
                   QvGePoint3d& high, QvGePoint3d* end) const override {
    const double size = style.textSize();
    low = QvGePoint3d();
    high = QvGePoint3d(count * size, size, 0);
    if (end != nullptr) *end = QvGePoint3d(count * size, 0, 0);
  }
};

struct DrawnGlyph {
  std::u16string text;
  QvGePoint3d at;
  QvGeVector3d direction;
};

class ArcGeometryNothing : public QvGiWorldDrawStub {
 public:
  QV_GI_GEOMETRY_DRAWS_NOTHING
  void setExtents(const QvGePoint3d&, const QvGePoint3d&) override {}
};

class GlyphRecorder : public ArcGeometryNothing {
 public:
  void drawTextStyled(const QvGePoint3d& at, const QvGeVector3d&, const QvGeVector3d& direction,
                      const char16_t* characters, std::int32_t count, bool, const QvGiTextStyle&) override {
    glyphs.push_back({std::u16string(characters, std::size_t(count)), at, direction});
  }
  void drawPolyline(std::int32_t, const QvGePoint3d*, const QvGeVector3d*, std::int32_t) override { ++underlines; }
  std::vector<DrawnGlyph> glyphs;
  int underlines = 0;
};

class ArcAlignedTextTest : public EntityTest {
 protected:
  // Size 1 on a radius 10 arc about the origin from 0 to 180 degrees, centred.
  QvDbArcAlignedTextPtr onHalfCircle(const char16_t* text) {
    QvDbArcAlignedTextPtr made = make<QvDbArcAlignedText>();
    QvDbArcAlignedTextImpl& impl = *made->arcTextImpl();
    impl.text = text;
    impl.textSize = 1.0;
    impl.radius = 10.0;
    impl.startAngle = 0.0;
    impl.endAngle = std::numbers::pi;
    impl.alignment = 4;
    return made;
  }
  static std::vector<DrawnGlyph> drawn(const QvDbArcAlignedText& text, int* underlines = nullptr) {
    QvStaticRxObject<SquareCellContext> context;
    GlyphRecorder draw;
    draw.setContext(&context);
    EXPECT_TRUE(text.drawWorld(&draw));
    if (underlines != nullptr) *underlines = draw.underlines;
    return draw.glyphs;
  }
  // Degrees from -90 up to 270: a start on the half circle's left end reads 180.
  static double angleOf(const QvGePoint3d& p) {
    const double angle = std::atan2(p.y, p.x) / kDegree;
    return angle < -90.0 ? angle + 360.0 : angle;
  }
};

// One character of width 1 centred on top of the half circle: its baseline is the chord from
// (-0.5, 10) to (0.5, 10), and a second drawing replays the same glyph from the cache.
TEST_F(ArcAlignedTextTest, OneCharacterSitsOnTheChordAtTheTop) {
  QvDbArcAlignedTextPtr text = onHalfCircle(u"A");
  const std::vector<DrawnGlyph> glyphs = drawn(*text);
  ASSERT_EQ(glyphs.size(), 1u);
  expectNear(glyphs[0].at, {-0.5, 10.0, 0.0}, 1e-9);
  EXPECT_NEAR(glyphs[0].direction.x, 1.0, 1e-9);
  EXPECT_NEAR(glyphs[0].direction.y, 0.0, 1e-9);
  ASSERT_EQ(text->glyphs().size(), 1u);
  EXPECT_NEAR(text->glyphs()[0].angle / kDegree, 5.7248, 1e-4);
  EXPECT_NEAR(text->glyphs()[0].radius, 10.0125, 1e-4);
  const std::vector<DrawnGlyph> again = drawn(*text);
  ASSERT_EQ(again.size(), 1u);
  expectNear(again[0].at, glyphs[0].at, 0.0);
}

// The characters of every alignment and direction stand on the circle (each at its own radius
// F = sqrt(c^2 + (w/2)^2)), in reading order, inside the arc's sweep.
TEST_F(ArcAlignedTextTest, CharactersFollowTheArcForEveryAlignment) {
  struct Case {
    std::int16_t alignment, direction;
    double firstAngle;  // where the first character starts, degrees
  };
  // Clockwise texts start at the high angle and step down; alignment 3 hugs the start angle
  // (with direction 2 it lays out as alignment 2 and the reverse).
  const Case cases[] = {{1, 1, 180.0}, {2, 1, 180.0}, {3, 1, 5.7248 * 3}, {4, 1, 90.0 + 1.5 * 5.7248},
                        {2, 2, 0.0},   {3, 2, 180.0 - 3 * 5.7248}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << " direction " << c.direction);
    QvDbArcAlignedTextPtr text = onHalfCircle(u"abc");
    text->arcTextImpl()->alignment = c.alignment;
    text->arcTextImpl()->direction = c.direction;
    const std::vector<DrawnGlyph> glyphs = drawn(*text);
    ASSERT_EQ(glyphs.size(), 3u);
    const double c0 = c.direction == 2 ? 11.0 : 10.0;
    const double along = std::sqrt(c0 * c0 + 0.25);
    double previous = c.direction == 2 ? -1e9 : 1e9;
    for (const DrawnGlyph& glyph : glyphs) {
      EXPECT_NEAR(glyph.at.distance(QvGePoint3d()), along, 1e-9);
      const double angle = angleOf(glyph.at);
      EXPECT_GE(angle, -1e-6);
      EXPECT_LE(angle, 180.0 + 1e-6);
      if (c.direction == 2) {
        EXPECT_GT(angle, previous);
      } else {
        EXPECT_LT(angle, previous);
      }
      previous = angle;
    }
    if (c.alignment == 1 || c.alignment == 4 || c.direction == 1) {
      EXPECT_NEAR(angleOf(glyphs[0].at), c.firstAngle, 1e-3);
    }
  }
}

TEST_F(ArcAlignedTextTest, UnderlineAndReversedOrder) {
  QvDbArcAlignedTextPtr text = onHalfCircle(u"ab%%d");
  text->arcTextImpl()->reversed = 1;
  text->arcTextImpl()->underline = 1;
  int underlines = 0;
  const std::vector<DrawnGlyph> glyphs = drawn(*text, &underlines);
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[0].text, u"%%d");  // a code stays one character
  EXPECT_EQ(glyphs[2].text, u"a");
  EXPECT_EQ(underlines, 3);
}

// Nothing to lay out: no characters, or a baseline circle of no radius.
TEST_F(ArcAlignedTextTest, DrawsNothingWithoutCharactersOrCircle) {
  QvDbArcAlignedTextPtr empty = onHalfCircle(u"");
  EXPECT_TRUE(drawn(*empty).empty());
  QvDbArcAlignedTextPtr inside = onHalfCircle(u"ab");
  inside->arcTextImpl()->position = 2;
  inside->arcTextImpl()->radius = 0.5;  // the inside baseline would lie behind the centre
  EXPECT_TRUE(drawn(*inside).empty());
}

void fill(QvDbArcAlignedTextImpl& impl) {
  impl.text = u"round";
  impl.fontName = u"Arial";
  impl.bigFontName = u"big.shx";
  impl.bold = 1;
  impl.italic = 1;
  impl.characterSet = 2;
  impl.pitchAndFamily = 34;
  impl.underline = 1;
  impl.textSize = 2.5;
  impl.widthFactor = 0.75;
  impl.colorIndex = 3;
  impl.reversed = 1;
  impl.alignment = 3;
  impl.position = 2;
  impl.flagByte = 1;
  impl.direction = 2;
  impl.offsetFromArc = 0.125;
  impl.rightOffset = 0.5;
  impl.leftOffset = 0.25;
  impl.center = {1, 2, 3};
  impl.radius = 7;
  impl.startAngle = 0.5;
  impl.endAngle = 2.5;
  impl.characterSpacing = 0.0625;
}

void expectFilled(const QvDbArcAlignedTextImpl& impl) {
  EXPECT_EQ(impl.text, QvString(u"round"));
  EXPECT_EQ(impl.fontName, QvString(u"Arial"));
  EXPECT_EQ(impl.bigFontName, QvString(u"big.shx"));
  const std::int16_t small[] = {impl.bold, impl.italic, impl.characterSet, impl.pitchAndFamily, impl.underline,
                                impl.reversed, impl.alignment, impl.position, impl.flagByte, impl.direction};
  const std::vector<std::int16_t> expected = {1, 1, 2, 34, 1, 1, 3, 2, 1, 2};
  EXPECT_EQ(std::vector<std::int16_t>(std::begin(small), std::end(small)), expected);
  EXPECT_EQ(impl.colorIndex, 3);
  EXPECT_DOUBLE_EQ(impl.textSize, 2.5);
  EXPECT_DOUBLE_EQ(impl.widthFactor, 0.75);
  EXPECT_DOUBLE_EQ(impl.offsetFromArc, 0.125);
  EXPECT_DOUBLE_EQ(impl.rightOffset, 0.5);
  EXPECT_DOUBLE_EQ(impl.leftOffset, 0.25);
  EXPECT_DOUBLE_EQ(impl.characterSpacing, 0.0625);
  expectNear(impl.center, {1, 2, 3});
  EXPECT_DOUBLE_EQ(impl.radius, 7.0);
  EXPECT_NEAR(impl.startAngle, 0.5, 1e-12);
  EXPECT_NEAR(impl.endAngle, 2.5, 1e-12);
}

TEST_F(ArcAlignedTextTest, FieldsComeBackThroughDwgAndDxf) {
  QvDbArcAlignedTextPtr text = make<QvDbArcAlignedText>();
  fill(*text->arcTextImpl());
  expectFilled(*dwgCopy(*text, kR2000)->arcTextImpl());
  const std::vector<RecordedItem> items = dxfItems(*text);
  EXPECT_EQ(ownCodes(items), (std::vector<int>{1, 2, 3, 7, 10, 40, 41, 42, 43, 44, 45, 46, 50, 51, 70, 71, 72, 73,
                                               74, 75, 76, 77, 78, 79, 90, 210, 280, 330}));
  expectFilled(*dxfRead<QvDbArcAlignedText>(items)->arcTextImpl());
}

// A kinded copy filer keeping the strings handed to it as they came.
class StringKeepingFilerBase : public KindedCopyFilerBase {
 public:
  using KindedCopyFilerBase::KindedCopyFilerBase;
  void writeString(const QvString& value) override {
    strings.push_back(value);
    KindedCopyFilerBase::writeString(value);
  }
  std::vector<QvString> strings;
};
using StringKeepingFiler = QvStaticRxObject<StringKeepingFilerBase>;

// Files before 2007 hold the text narrow, in the code page of the text's big font (a
// double-byte character as a "\M+" escape); 2007 files and in-memory filers keep it. A text
// without a big font is narrowed by the filer in the drawing's code page.
TEST_F(ArcAlignedTextTest, OlderFilesHoldTheTextInTheBigFontsCodePage) {
  struct Case {
    const char16_t* bigFont;
    int version;
    int kind;
    const char* written;  // null: the text unchanged
  };
  const Case cases[] = {
      {u"gbcbig.shx", kR2004, kQvFileFiler, "x\\M+5D6D0"},  // 5: code page 936
      {u"gbcbig", kR2000, kQvFileFiler, "x\\M+5D6D0"},
      {u"", kR2004, kQvFileFiler, nullptr},
      {u"txt.shx", kR2004, kQvFileFiler, "x\\U+4E2D"},
      {u"gbcbig.shx", kR2007, kQvFileFiler, nullptr},
      {u"gbcbig.shx", kR2004, kQvCopyFiler, nullptr},
  };
  const QvCodePageId own = QvCodePageId(database_->valueDWGCODEPAGE());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "big font " << (c.bigFont[0] != 0) << " " << c.version << " " << c.kind);
    QvDbArcAlignedTextPtr text = make<QvDbArcAlignedText>();
    text->arcTextImpl()->text = QvString(u"x\u4E2D");
    text->arcTextImpl()->bigFontName = QvString(c.bigFont);
    const auto bytesOf = [&](const QvString& held) {
      const QvAnsiString bytes = held.narrowForm(own);
      return std::string(bytes.c_str(), std::size_t(bytes.length()));
    };
    const auto expectWritten = [&](const QvString& held) {
      if (c.written == nullptr) {
        EXPECT_EQ(qvText(held), u"x\u4E2D");
      } else {
        EXPECT_EQ(bytesOf(held), c.written);
      }
    };
    MarkerDxfFiler dxf;
    dxf.version = c.version;
    dxf.kind = c.kind;
    ASSERT_EQ(text->writeDxfFields(&dxf), 0u);
    const RecordedItem* group1 = itemOf(dxf.items, 1);
    ASSERT_NE(group1, nullptr);
    { SCOPED_TRACE("dxf"); expectWritten(group1->text); }
    StringKeepingFiler dwg(c.kind, c.version);
    ASSERT_EQ(text->writeDwgFields(&dwg), 0u);
    if (c.written != nullptr) {
      const auto held = std::find_if(dwg.strings.begin(), dwg.strings.end(),
                                     [&](const QvString& s) { return bytesOf(s) == c.written; });
      EXPECT_NE(held, dwg.strings.end()) << "dwg";
    }
    // The escapes read back as the characters.
    dwg.seek(0, 0);
    QvDbArcAlignedTextPtr copy = make<QvDbArcAlignedText>();
    ASSERT_EQ(copy->readDwgFields(&dwg), 0u);
    EXPECT_EQ(qvText(copy->arcTextImpl()->text), u"x\u4E2D");
    EXPECT_EQ(qvText(text->arcTextImpl()->text), u"x\u4E2D");  // the record keeps its text
  }
}

// The followed arc: its geometry copied when followed and when it changes; erased, the text
// lets go of it and draws from its own values.
TEST_F(ArcAlignedTextTest, FollowsItsArcAndOutlivesIt) {
  QvDbObjectId arcId, textId;
  {
    QvDbArcPtr arc = make<QvDbArc>();
    arc->assignCenter({3, 4, 0});
    arc->assignRadius(5);
    arc->arcImpl()->endAngle = std::numbers::pi;
    arcId = arc->objectId();
  }
  {
    QvDbArcAlignedTextPtr text = onHalfCircle(u"abc");
    text->setArcId(arcId);
    EXPECT_DOUBLE_EQ(text->arcTextImpl()->radius, 5.0);
    textId = text->objectId();
  }
  {
    QvDbArcPtr arc(arcId.safeOpenObject(kQvDbForWrite));
    EXPECT_TRUE(arc->hasPersistentReactor(textId));
    arc->assignRadius(8);
  }
  {
    QvDbArcAlignedTextPtr text(textId.safeOpenObject(kQvDbForRead));
    EXPECT_DOUBLE_EQ(text->radius(), 8.0);
    expectNear(text->center(), {3, 4, 0});
    EXPECT_EQ(drawn(*text).size(), 3u);
  }
  QvDbObjectPtr(arcId.safeOpenObject(kQvDbForWrite))->erase();
  QvDbArcAlignedTextPtr text(textId.safeOpenObject(kQvDbForRead));
  EXPECT_TRUE(text->arcId().isNull());
  EXPECT_DOUBLE_EQ(text->radius(), 8.0);
  EXPECT_EQ(drawn(*text).size(), 3u);
}

}  // namespace
