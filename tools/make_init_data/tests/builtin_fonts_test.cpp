// The built-in SIMPLEX and GDT fonts: glyphs decode inside their boxes, keep the
// strokes of their source, and the blocks hold the shapes the toolkit looks up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/make_init_data/gdt_font.h"
#include "tools/make_init_data/hershey_reader.h"
#include "tools/make_init_data/shape_decoder.h"
#include "tools/make_init_data/shape_font_block.h"
#include "tools/make_init_data/simplex_font.h"

namespace mireval::init_data {
namespace {

// Builds the two built-in fonts in memory and decodes their shapes back into points, so the checks
// bear on the encoded bytes and not just on the outlines behind them. Hershey glyphs go into a
// FontBlock, decodeFromFont finds a shape number in its index and decodes the data at that
// position, and boxOf reduces the points to their extents. The packer, the glyph path parser and
// the Hershey parser are driven directly with small literal inputs. The tests share the parsed
// glyph list, which is const.
const std::vector<HersheyGlyph>& hersheySimplex() {
  // The static local is filled on the first call, so the file is parsed once and references into
  // the vector stay valid for the whole run. If reading throws, the next call tries again.
  static const std::vector<HersheyGlyph> glyphs = readHersheyFile(MIREVAL_HERSHEY_SIMPLEX);
  return glyphs;
}

DecodedShape decodeFromFont(const FontBlock& font, std::uint16_t number) {
  const auto it = std::find_if(font.index.begin(), font.index.end(),
                               [&](const ShapeIndexEntry& e) { return e.number == number; });
  // A missing number becomes a failed shape with a message, so the caller's check on ok can print
  // it and the end iterator is not dereferenced.
  if (it == font.index.end()) return DecodedShape{false, "shape not in the index", {}, {}};
  return decodeShape(font.data, it->position);
}

struct Box {
  // The limits start inverted so that the first point replaces all four. Without points minX stays
  // above maxX.
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
};

Box boxOf(const DecodedShape& shape) {
  Box box;
  for (const DecodedStroke& s : shape.strokes) {
    for (const DecodedPoint& p : s) {
      box.minX = std::min(box.minX, p.x);
      box.minY = std::min(box.minY, p.y);
      box.maxX = std::max(box.maxX, p.x);
      box.maxY = std::max(box.maxY, p.y);
    }
  }
  return box;
}

TEST(SimplexFont, GlyphsStayInTheirBoxAndKeepTheHersheyStrokes) {
  const FontBlock font = buildSimplexFont(hersheySimplex());
  for (char c : {'A', 'O', '1'}) {
    const DecodedShape shape = decodeFromFont(font, static_cast<std::uint16_t>(c));
    ASSERT_TRUE(shape.ok) << c << ": " << shape.message;
    // Glyphs are stored from the space onwards, so the index is the code minus 32: 'A' is 65 - 32
    // = 33.
    const HersheyGlyph& source = hersheySimplex()[static_cast<std::size_t>(c - ' ')];
    EXPECT_EQ(shape.strokes.size(), source.strokes.size()) << c;
    const Box box = boxOf(shape);
    // The left bearing moves to x = 0, so the advance is the distance between the bearings; -9 and
    // 9 would give 18. No scale factor is applied, so the check holds only while the font scale is
    // 1.
    const double advance = source.right - source.left;
    EXPECT_GE(box.minX, 0) << c;
    EXPECT_LE(box.maxX, advance) << c;
    EXPECT_GE(box.minY, 0) << c;             // these sit on the baseline
    EXPECT_LE(box.maxY, kFontAbove) << c;    // and reach at most the capital height
    // The pen must finish on the baseline at the advance, because the next character starts from
    // there.
    EXPECT_DOUBLE_EQ(shape.end.x, advance) << c;
    EXPECT_DOUBLE_EQ(shape.end.y, 0) << c;
  }
  const Box capital = boxOf(decodeFromFont(font, 'H'));
  EXPECT_DOUBLE_EQ(capital.maxY - capital.minY, kFontAbove);
}

TEST(SimplexFont, HoldsTheShapesTheToolkitSelects) {
  const FontBlock font = buildSimplexFont(hersheySimplex());
  ASSERT_EQ(font.index.size(), static_cast<std::size_t>(kSimplexShapeCount));
  ASSERT_EQ(font.data.size(), kSimplexBlockSize);
  for (std::uint16_t number : {32, 63, 126, 176, 256, 257, 258}) {
    // Only decodability is asked for here, so a shape without strokes may pass as well.
    const DecodedShape shape = decodeFromFont(font, number);
    EXPECT_TRUE(shape.ok) << number << ": " << shape.message;
  }
  // Shape 0 is the font header with the metrics the reader assumes.
  ASSERT_EQ(font.index.front().number, 0);
  const ShapeWalk header = walkFontHeader(font.data, font.index.front().position);
  ASSERT_TRUE(header.ok) << header.message;
  // The header closes with above, below, modes and a 0 byte, so above sits four bytes before the
  // end and below three.
  EXPECT_EQ(font.data[header.end - 4], kFontAbove);
  EXPECT_EQ(font.data[header.end - 3], kFontBelow);
}

TEST(SimplexFont, SimplifyingKeepsEveryStrokeAndItsEnds) {
  const GlyphOutline full = simplexOutline(hersheySimplex(), 'S');
  const GlyphOutline coarse = simplexOutline(hersheySimplex(), 'S', 2.0);
  ASSERT_EQ(full.strokes.size(), coarse.strokes.size());
  for (std::size_t i = 0; i < full.strokes.size(); ++i) {
    // Strictly fewer segments are required in each stroke, so a tolerance of 2 units that changed
    // nothing would fail here.
    EXPECT_LT(coarse.strokes[i].segments.size(), full.strokes[i].segments.size());
    EXPECT_EQ(coarse.strokes[i].start, full.strokes[i].start);
    EXPECT_EQ(coarse.strokes[i].segments.back().to, full.strokes[i].segments.back().to);
  }
}

TEST(SimplexFont, SimplifiesOnlyWhenTheBlockIsTooSmallAndFailsLoudlyWhenItCannotFit) {
  const FontBlock natural = buildSimplexFont(hersheySimplex());
  // Shapes lie one after another in index order, so the end of the last one is the number of bytes
  // in use; the rest of the block is padding.
  const std::size_t used = walkShape(natural.data, natural.index.back().position).end;  // the last shape's end
  // Taking 200 bytes off the used size, not off the block size, makes sure that the unsimplified
  // strokes cannot fit.
  const FontBlock tight = buildSimplexFont(hersheySimplex(), used - 200);
  EXPECT_EQ(tight.data.size(), used - 200);
  const DecodedShape s = decodeFromFont(tight, 'S');
  ASSERT_TRUE(s.ok) << s.message;
  EXPECT_EQ(s.strokes.size(), hersheySimplex()['S' - ' '].strokes.size());
  EXPECT_LT(s.strokes[0].size(), decodeFromFont(natural, 'S').strokes[0].size());
  // 1000 bytes for 100 shapes leaves 10 bytes each on average, which even the coarsest strokes
  // exceed.
  EXPECT_THROW(buildSimplexFont(hersheySimplex(), 1000), std::runtime_error);
}

TEST(FontBlock, PacksAscendingShapesAndRefusesWhatTheLayoutCannotHold) {
  // The first definition has 6 bytes, so shape 65 starts at position 6. Its 3 bytes bring the
  // total to 9, and 7 zero bytes fill the block up to 16.
  const std::vector<ShapeDefinition> shapes{{0, {'F', 0, 21, 6, 0, 0}}, {65, {0, 2, 0}}};
  const FontBlock font = packFontBlock(shapes, 2, 16);
  ASSERT_EQ(font.index.size(), 2u);
  EXPECT_EQ(font.index[1].number, 65);
  EXPECT_EQ(font.index[1].position, 6u);
  EXPECT_EQ(font.data, (std::vector<std::uint8_t>{'F', 0, 21, 6, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_THROW(packFontBlock(shapes, 3, 16), std::runtime_error);  // wrong count
  EXPECT_THROW(packFontBlock(shapes, 2, 8), std::runtime_error);   // too big
  EXPECT_THROW(packFontBlock({shapes[1], shapes[0]}, 2, 16), std::runtime_error);  // descending
  EXPECT_THROW(packFontBlock({shapes[1], shapes[1]}, 2, 16), std::runtime_error);  // repeated
}

TEST(SimplexFont, RefusesASourceWithTooFewGlyphs) {
  // 40 glyphs reach only from code 32 to 71, short of the 96 the font needs.
  const std::vector<HersheyGlyph> few(hersheySimplex().begin(), hersheySimplex().begin() + 40);
  EXPECT_THROW(buildSimplexFont(few), std::runtime_error);
}

TEST(GdtFont, ArcsOfTheSymbolsRunTheRightWay) {
  const FontBlock font = buildGdtFont();
  // Circularity "e" is a circle of radius 8 around (10, 10).
  const DecodedShape circle = decodeFromFont(font, 'e');
  ASSERT_TRUE(circle.ok) << circle.message;
  for (const DecodedStroke& s : circle.strokes) {
    // Points between the arc ends are measured too, so a wrongly curved arc would leave the circle
    // even when its ends are right.
    for (const DecodedPoint& p : s) EXPECT_NEAR(std::hypot(p.x - 10, p.y - 10), 8, 1e-9);
  }
  // Profile of a line "k" bows upwards, profile of a surface "d" too, over its base line.
  for (char c : {'k', 'd'}) {
    const Box box = boxOf(decodeFromFont(font, static_cast<std::uint16_t>(c)));
    // The base line at 3 must be the lowest part and the top of the bow at 11 the highest; a bow
    // the other way would pull minY below 3.
    EXPECT_NEAR(box.minY, 3, 1e-9) << c;
    EXPECT_NEAR(box.maxY, 11, 1e-9) << c;
  }
}

TEST(GdtFont, EveryGlyphDecodesInsideItsCell) {
  const FontBlock font = buildGdtFont();
  ASSERT_EQ(font.index.size(), static_cast<std::size_t>(kGdtShapeCount));
  for (std::uint16_t number : gdtShapeNumbers()) {
    // Shape 0 is the font header and holds metrics instead of drawing commands.
    if (number == 0) continue;
    const DecodedShape shape = decodeFromFont(font, number);
    ASSERT_TRUE(shape.ok) << number << ": " << shape.message;
    const GlyphOutline outline = gdtOutline(number);
    EXPECT_DOUBLE_EQ(shape.end.x, outline.advance) << number;
    // Without strokes the box stays inverted and there is no extent to compare.
    if (shape.strokes.empty()) continue;
    const Box box = boxOf(shape);
    EXPECT_GE(box.minX, 0) << number;
    EXPECT_LE(box.maxX, outline.advance) << number;
    EXPECT_GE(box.minY, -kFontBelow) << number;
    // Symbols may rise up to 3 units above the capital height, unlike the letters checked above.
    EXPECT_LE(box.maxY, kFontAbove + 3) << number;
  }
  // The kind-64 symbol codes the text reader picks: degree 126, plus-minus 96, diameter 110.
  for (std::uint16_t number : {126, 96, 110}) EXPECT_TRUE(decodeFromFont(font, number).ok) << number;
}

TEST(GdtFont, GlyphPathSyntaxErrorsAreReported) {
  // In order: a point without a command, a lone coordinate after M, a lone coordinate later on, a
  // non-number, a circle of radius 0, an arc with two numbers instead of three, and a trailing
  // comma.
  for (const char* path : {"1,2", "M1", "M1,2 3", "Mx,2", "C1,2,0", "A1,2", "M1,2 3,4,"}) {
    EXPECT_THROW(parseGlyphPath(10, path), std::invalid_argument) << path;
  }
  // M starts a stroke, a bare pair adds a straight segment and A adds an arc whose third number is
  // the bulge. C makes a stroke of its own that starts at the rightmost point: centre (0, 0) and
  // radius 2 give (2, 0).
  const GlyphOutline outline = parseGlyphPath(10, "M1,2 3,4 A5,6,-7 C0,0,2");
  ASSERT_EQ(outline.strokes.size(), 2u);
  ASSERT_EQ(outline.strokes[0].segments.size(), 2u);
  EXPECT_EQ(outline.strokes[0].segments[1].bulge, -7);
  EXPECT_EQ(outline.strokes[1].start, (GlyphPoint{2, 0}));
}

TEST(HersheyReader, ReadsWrappedGlyphsAndRejectsDamagedOnes) {
  // The count 9 covers character pairs: the bearings, six points and two " R" pen lifts. The line
  // break inside the glyph is not counted.
  const auto glyphs = parseHershey("  501  9I[RFJ[ RRFZ[\n RMTWT\n  502  1JZ\n");
  ASSERT_EQ(glyphs.size(), 2u);
  // Coordinates are character codes relative to 'R' (82): 'I' is 73 - 82 = -9 and '[' is 91 - 82 =
  // 9.
  EXPECT_EQ(glyphs[0].left, -9);
  EXPECT_EQ(glyphs[0].right, 9);
  ASSERT_EQ(glyphs[0].strokes.size(), 3u);
  // The last pair "WT" gives 87 - 82 = 5 and 84 - 82 = 2; y is not flipped at this stage.
  EXPECT_EQ(glyphs[0].strokes[2].back(), (GlyphPoint{5, 2}));
  // A count of 1 leaves room for the bearings only, which is a valid glyph without strokes.
  EXPECT_TRUE(glyphs[1].strokes.empty());
  // These have fewer pairs than counted, a count that is no number, a count of 0, no count at all,
  // and a control character as a coordinate.
  for (const char* bad : {"  501  9I[RFJ[", "  501  xI[RF", "  501  0I[", "  501", "  501  2I[R\x01"}) {
    EXPECT_THROW(parseHershey(bad), std::runtime_error) << bad;
  }
}

}  // namespace
}  // namespace mireval::init_data
