// Byte output of the shape encoder and its round trip through the decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "tools/make_init_data/shape_decoder.h"
#include "common/shape_glyphs/shape_encoder.h"

namespace mireval::init_data {

// The stroke glyphs and their shape bytes, shared with the drawing kit.
using namespace shape_glyphs;
namespace {

using Bytes = std::vector<std::uint8_t>;

// Compares the encoder's bytes with sequences written out by hand, then sends outlines through
// encodeShape and decodeShape and expects the same points back. The decoder is also fed raw bytes,
// both broken definitions and commands that the encoder cases do not produce. Signed steps are
// stored as single bytes, and s writes them in the expected data: -4 becomes 252.
std::uint8_t s(int v) { return static_cast<std::uint8_t>(static_cast<std::int8_t>(v)); }

// A bulge of 0 makes each segment a straight line; the start point is held apart and is no
// segment.
GlyphStroke polyline(GlyphPoint start, std::vector<GlyphPoint> points) {
  GlyphStroke stroke{start, {}};
  for (GlyphPoint p : points) stroke.segments.push_back({p, 0});
  return stroke;
}

struct EncoderCase {
  const char* name;
  GlyphOutline outline;
  Bytes expected;
};

TEST(ShapeEncoder, EncodesStrokesAsTheShapeByteCodes) {
  // A leading 0 is the empty name, 2 lifts the pen, 1 lowers it and a last 0 ends the shape. The
  // pen then returns to (advance, 0): from (10, 21) with advance 12 the step is 2, -21. Steps
  // beyond 127 are split, 200 into 127 and 73. Inside a code 9 run the pair 0 0 means the end, so
  // a zero-length piece needs its own code 8.
  const std::vector<EncoderCase> cases = {
      {"empty glyph only advances", {16, {}}, {0, 2, 8, 16, 0, 0}},
      {"one straight piece uses code 8",
       {10, {polyline({0, 0}, {{3, 4}})}},
       {0, 2, 1, 8, 3, 4, 2, 8, 7, s(-4), 0}},
      {"a polyline is one code 9 run ended by 0 0",
       {12, {polyline({2, 0}, {{2, 21}, {10, 21}})}},
       {0, 2, 8, 2, 0, 1, 9, 0, 21, 8, 0, 0, 0, 2, 8, 2, s(-21), 0}},
      {"a zero-length piece is its own 8 0 0 and does not end the run",
       {4, {polyline({0, 0}, {{1, 1}, {1, 1}, {2, 0}})}},
       {0, 2, 1, 8, 1, 1, 8, 0, 0, 8, 1, s(-1), 2, 8, 2, 0, 0}},
      {"a long pen-up move is split into signed-byte steps",
       {200, {}},
       {0, 2, 8, 127, 0, 8, 73, 0, 0}},
      {"a long pen-down piece is split and the pen stays down",
       {0, {polyline({0, 0}, {{0, -130}})}},
       {0, 2, 1, 8, 0, s(-127), 8, 0, s(-3), 2, 8, 0, 127, 8, 0, 3, 0}},
      {"one arc uses code 12",
       {4, {GlyphStroke{{0, 0}, {{{4, 0}, 127}}}}},
       {0, 2, 1, 12, 4, 0, 127, 2, 0}},
      {"arcs in a row are one code 13 run",
       {0, {GlyphStroke{{0, 0}, {{{4, 0}, 127}, {{0, 0}, -64}}}}},
       {0, 2, 1, 13, 4, 0, 127, s(-4), 0, s(-64), 0, 0, 2, 0}},
  };
  for (const EncoderCase& c : cases) {
    EXPECT_EQ(encodeShape(c.outline), c.expected) << c.name;
  }
}

TEST(ShapeEncoder, RejectsArcsTheFormatCannotCarry) {
  // The bulge is a signed byte limited to 127, the value of a half circle.
  EXPECT_THROW(encodeShape({0, {GlyphStroke{{0, 0}, {{{4, 0}, 128}}}}}), std::invalid_argument);
  // A straight line of 200 units could be split into steps, but an arc has to fit into one.
  EXPECT_THROW(encodeShape({0, {GlyphStroke{{0, 0}, {{{200, 0}, 10}}}}}), std::invalid_argument);
  // An arc whose ends coincide has no chord for the bulge to refer to.
  EXPECT_THROW(encodeShape({0, {GlyphStroke{{0, 0}, {{{0, 0}, 10}}}}}), std::invalid_argument);
  // The explicit length 3 keeps the NUL inside the name. The format ends a name at its first NUL,
  // so the rest would be read as commands.
  EXPECT_THROW(encodeShape({0, {}}, std::string_view("a\0b", 3)), std::invalid_argument);
}

TEST(ShapeEncoder, FontHeaderCarriesNameAboveBelowAndModes) {
  EXPECT_EQ(encodeFontHeader("AB", 21, 6), (Bytes{'A', 'B', 0, 21, 6, 0, 0}));
  // Above is stored in one unsigned byte, so 256 is the first value that does not fit.
  EXPECT_THROW(encodeFontHeader("AB", 256, 6), std::invalid_argument);
  const Bytes header = encodeFontHeader("AB", 21, 6);
  const ShapeWalk walk = walkFontHeader(header, 0);
  ASSERT_TRUE(walk.ok) << walk.message;
  // The walk ends one past the closing 0, at 7 for this header.
  EXPECT_EQ(walk.end, header.size());
}

TEST(ShapeEncoder, DecodingGivesBackThePolylines) {
  // The third stroke starts 186 units right of the second one's end, so the pen-up move is split
  // into 127 and 59. The point between the two steps must not show up in the decoded strokes.
  const GlyphOutline outline{18, {polyline({1, 0}, {{9, 21}, {17, 0}}), polyline({4, 7}, {{14, 7}}),
                                  polyline({200, 3}, {{201, 3}})}};
  const Bytes bytes = encodeShape(outline);
  const DecodedShape shape = decodeShape(bytes, 0);
  ASSERT_TRUE(shape.ok) << shape.message;
  ASSERT_EQ(shape.strokes.size(), outline.strokes.size());
  for (std::size_t i = 0; i < outline.strokes.size(); ++i) {
    const GlyphStroke& want = outline.strokes[i];
    const DecodedStroke& got = shape.strokes[i];
    // A stroke of n segments decodes to n + 1 points, since its start is a point too.
    ASSERT_EQ(got.size(), want.segments.size() + 1) << "stroke " << i;
    EXPECT_DOUBLE_EQ(got[0].x, want.start.x);
    EXPECT_DOUBLE_EQ(got[0].y, want.start.y);
    for (std::size_t k = 0; k < want.segments.size(); ++k) {
      EXPECT_DOUBLE_EQ(got[k + 1].x, want.segments[k].to.x);
      EXPECT_DOUBLE_EQ(got[k + 1].y, want.segments[k].to.y);
    }
  }
  EXPECT_DOUBLE_EQ(shape.end.x, 18);
  EXPECT_DOUBLE_EQ(shape.end.y, 0);
}

TEST(ShapeDecoder, ReportsDefinitionsThatRunPastTheirBlock) {
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"no terminating 0", {0, 2, 8, 1, 1}},
      {"code 8 cut short", {0, 1, 8, 1}},
      {"code 9 run without 0 0", {0, 1, 9, 1, 1, 2, 2}},
      {"code 13 run without 0 0", {0, 1, 13, 4, 0, 127}},
      {"name without NUL", {'A', 'B'}},
      {"unknown code 15", {0, 15, 0}},
  };
  for (const auto& [name, bytes] : cases) {
    // Walking and decoding are separate entry points, and both have to refuse the same bytes.
    EXPECT_FALSE(walkShape(bytes, 0).ok) << name;
    EXPECT_FALSE(decodeShape(bytes, 0).ok) << name;
  }
  // Start 2 equals the size of the block, the first position with no byte to read.
  EXPECT_FALSE(walkShape(Bytes{0, 0}, 2).ok) << "start past the block";
}

TEST(ShapeDecoder, InterpretsVectorBytesOctantArcsAndVerticalOnlyCommands) {
  // 0x14: one unit north; 14 then 8 5 -3 is skipped in horizontal text; 10 1 0x00 is a
  // full counterclockwise circle of radius 1 that ends where it started.
  const Bytes bytes{0, 1, 0x14, 14, 8, 5, s(-3), 10, 1, 0x00, 0};
  // If the command after code 14 were carried out, the pen would end at (5, -2) instead of (0, 1).
  const DecodedShape shape = decodeShape(bytes, 0);
  ASSERT_TRUE(shape.ok) << shape.message;
  EXPECT_NEAR(shape.end.x, 0, 1e-9);
  EXPECT_NEAR(shape.end.y, 1, 1e-9);
  // The pen stays down from the vector to the circle, and the skipped command must not split the
  // stroke.
  ASSERT_EQ(shape.strokes.size(), 1u);
  double top = -1e9;
  for (const DecodedPoint& p : shape.strokes[0]) top = std::max(top, p.y);
  // The arc starts in octant 0, the rightmost point of the circle, so the centre lies one radius
  // west of the pen at (0, 1). That puts the top at 1 + 1 = 2 and the western edge at -1 - 1 = -2.
  EXPECT_NEAR(top, 2, 1e-9);  // the circle lies to the west of the pen, centre (-1, 1)
  double west = 1e9;
  for (const DecodedPoint& p : shape.strokes[0]) west = std::min(west, p.x);
  EXPECT_NEAR(west, -2, 1e-9);
}

}  // namespace
}  // namespace mireval::init_data
