// The software rasteriser: which pixels lines, wide lines, discs and triangles write, how the
// clip rectangle cuts them, and the bounds on the buffer's size.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "kit/gs/bitmap/pixel_buffer.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;  // (column, buffer row)
constexpr std::uint32_t kInk = 0x0000FF;        // red

// The pixels of a 10 x 10 buffer that differ from its black background after draw.
template <class Draw>
Pixels inked(Draw draw, int width = 10, int height = 10) {
  QvRxObjectImpl<QvGsPixelBuffer> buffer;
  buffer.resizeAndClear(width, height, 0);
  draw(buffer);
  Pixels written;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      if (buffer.pixelAt(column, row) != 0) written.insert({column, row});
  return written;
}

// The pixels of rows row0.. of spans (first column, last column), one span per row.
Pixels spans(int row0, int step, std::vector<std::pair<int, int>> columns) {
  Pixels all;
  for (const auto& [from, to] : columns) {
    for (int c = from; c <= to; ++c) all.insert({c, row0});
    row0 += step;
  }
  return all;
}

TEST(SoftwareRasteriser, LinesOfEveryOctantIncludeBothEndsAndClipAtTheEdges) {
  struct Case {
    int x0, y0, x1, y1;
    Pixels expected;
  } cases[] = {
      {0, 1, 4, 3, {{0, 9}, {1, 9}, {2, 8}, {3, 8}, {4, 7}}},  // shallow, rising
      {4, 3, 0, 1, {{4, 7}, {3, 7}, {2, 8}, {1, 8}, {0, 9}}},  // the same drawn back
      // Steep; an error of exactly 0 keeps the column, so the two directions differ.
      {1, 1, 2, 5, {{1, 9}, {1, 8}, {1, 7}, {2, 6}, {2, 5}}},
      {2, 5, 1, 1, {{2, 5}, {2, 6}, {2, 7}, {1, 8}, {1, 9}}},
      {0, 5, 3, 2, {{0, 5}, {1, 6}, {2, 7}, {3, 8}}},          // falling diagonal
      {0, 3, 4, 1, {{0, 7}, {1, 7}, {2, 8}, {3, 8}, {4, 9}}},  // shallow, falling
      {4, 1, 0, 3, {{4, 9}, {3, 9}, {2, 8}, {1, 8}, {0, 7}}},  // shallow, rising to the left
      {1, 5, 2, 1, {{1, 5}, {1, 6}, {1, 7}, {2, 8}, {2, 9}}},  // steep, falling
      {2, 1, 1, 5, {{2, 9}, {2, 8}, {2, 7}, {1, 6}, {1, 5}}},  // steep, rising to the left
      {3, 2, 3, 2, {{3, 8}}},                                  // a point
      {0, 0, 3, 1, {{3, 9}}},                                  // starts on row 10: cut to one pixel
      {-5, 5, 20, 5, spans(5, 0, {{0, 9}})},                   // across the whole buffer
      {-5, 20, -1, 30, {}},                                    // wholly outside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inked([&](QvGsPixelBuffer& b) { b.drawLine(c.x0, c.y0, c.x1, c.y1, kInk); }), c.expected)
        << c.x0 << ',' << c.y0 << " - " << c.x1 << ',' << c.y1;
  }
  // Far ends keep the line's direction through the clip.
  EXPECT_EQ(inked([](QvGsPixelBuffer& b) { b.drawLine(-2000000000, 5, 2000000000, 5, kInk); }),
            spans(5, 0, {{0, 9}}));
}

TEST(SoftwareRasteriser, TrianglesFillTheirRowsAndStayInTheClipRectangle) {
  struct Case {
    int x0, y0, x1, y1, x2, y2;
    Pixels expected;
  } cases[] = {
      // y = 0..3 on rows 9..6; the top vertex's row is not drawn.
      {0, 0, 4, 0, 0, 4, spans(9, -1, {{0, 4}, {0, 3}, {0, 2}, {0, 1}})},
      // A flat top is drawn.
      {0, 0, 4, 4, 0, 4, spans(9, -1, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}})},
      // Three vertices on one row: the span between the first and last after sorting.
      {0, 5, 10, 5, 5, 5, spans(4, 0, {{0, 5}})},
      // Beyond the left and bottom edges: only what lies inside is written (the long edge
      // crosses row y = 0 at x = -6 and y = 4 at x = -10).
      {-10, -10, 4, -10, -10, 4, {}},
      {-10, -10, 14, -10, -10, 14, spans(9, -1, {{0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(inked([&](QvGsPixelBuffer& b) { b.fillTriangle(c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, kInk); }),
              c.expected)
        << c.x0 << ',' << c.y0 << ' ' << c.x1 << ',' << c.y1 << ' ' << c.x2 << ',' << c.y2;
  }
  // A clip rectangle keeps a triangle over the whole buffer to its columns 2..4, rows 3..5.
  const Pixels clipped = inked([](QvGsPixelBuffer& b) {
    b.setClipRect(2, 5, 4, 7);
    b.fillTriangle(-100, -100, 100, -100, 0, 100, kInk);
  });
  EXPECT_EQ(clipped, (Pixels{{2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}, {2, 5}, {3, 5}, {4, 5}}));
}

TEST(SoftwareRasteriser, ShadedTrianglesBlendTheirCornerColoursOverTheFlatTrianglesPixels) {
  constexpr std::uint32_t red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000;
  QvRxObjectImpl<QvGsPixelBuffer> buffer;
  buffer.resizeAndClear(10, 10, 0);
  buffer.fillGouraudTriangle(0, 0, red, 9, 0, green, 0, 9, blue);
  EXPECT_EQ(buffer.pixelAt(0, 9), red);    // the corners keep their own colours
  EXPECT_EQ(buffer.pixelAt(8, 9), 0x00E31Cu);  // 8/9 of the way to green
  EXPECT_EQ(buffer.pixelAt(3, 6), 0x555555u);  // (3, 3): a third of each
  EXPECT_EQ(buffer.pixelAt(0, 1), 0xE3001Cu);
  // The same pixels as the flat triangle, clipped alike.
  const auto shaded = [&](QvGsPixelBuffer& b) { b.fillGouraudTriangle(-3, -2, red, 12, 1, green, 2, 14, blue); };
  const auto flat = [&](QvGsPixelBuffer& b) { b.fillTriangle(-3, -2, 12, 1, 2, 14, red); };
  EXPECT_EQ(inked(shaded), inked(flat));
  // Corners on one row: the span between the first and last, the colour running between the
  // two farthest apart.
  buffer.resizeAndClear(10, 10, 0);
  buffer.fillGouraudTriangle(0, 5, red, 9, 5, green, 3, 5, blue);
  EXPECT_EQ(buffer.pixelAt(0, 4), red);
  EXPECT_EQ(buffer.pixelAt(3, 4), 0x0055AAu);
  EXPECT_EQ(buffer.pixelAt(9, 4), 0u);
}

TEST(SoftwareRasteriser, TexturedTrianglesTakeTheTexelUnderEachPixel) {
  // Two by two texels, five pixels each: A B on row 0, C D on row 1 (rows padded to 8 bytes).
  constexpr std::uint32_t a = 0x000011, b = 0x002200, c = 0x330000, d = 0x444444;
  const auto texels24 = [] {
    std::vector<std::uint8_t> t(16, 0);
    const std::uint32_t colors[4] = {a, b, c, d};
    for (int k = 0; k < 4; ++k) {
      std::uint8_t* at = t.data() + (k / 2) * 8 + (k % 2) * 3;
      at[0] = std::uint8_t(colors[k] >> 16), at[1] = std::uint8_t(colors[k] >> 8), at[2] = std::uint8_t(colors[k]);
    }
    return t;
  };
  QvRxObjectImpl<QvGsPixelBuffer> buffer;
  buffer.resizeAndClear(10, 10, 0);
  EXPECT_FALSE(buffer.hasTexture());
  buffer.setTexture(2, 2, 8, 24, texels24(), {0, 0, 0}, {5, 0, 0}, {0, 5, 0});
  const QvGePoint3d p0(0, 0, 0), p1(10, 0, 0), p2(10, 10, 0), p3(0, 10, 0);
  buffer.fillTexturedTriangle(0, 0, p0, 10, 0, p1, 10, 10, p2);
  buffer.fillTexturedTriangle(0, 0, p0, 10, 10, p2, 0, 10, p3);
  // Device y on row 9 - y; texel (i, j) covers x and y from 5i - 2.5 to 5i + 2.5 and beyond the
  // texture its edge texels go on.
  EXPECT_EQ(buffer.pixelAt(0, 9), a);
  EXPECT_EQ(buffer.pixelAt(2, 9), a);
  EXPECT_EQ(buffer.pixelAt(3, 9), b);
  EXPECT_EQ(buffer.pixelAt(9, 9), b);
  EXPECT_EQ(buffer.pixelAt(0, 0), c);
  EXPECT_EQ(buffer.pixelAt(9, 0), d);

  // Given coordinates from 0 to 2 repeat the texture twice across (texel column u rounded half
  // up, u = x / 2); a 32-bit texel whose fourth
  // byte is 0 leaves the pixel as it was.
  std::vector<std::uint8_t> texels32 = {0x11, 0, 0, 255, 0, 0x22, 0, 0};  // one row: opaque, clear
  buffer.resizeAndClear(8, 1, 0x00ABCDEF);
  buffer.setTexture(2, 1, 8, 32, texels32);
  buffer.fillTexturedTriangle(0, 0, {0, 0, 0}, 0, 0, {0, 0, 0}, 8, 0, {2, 0, 0}, true, true);
  std::vector<std::uint32_t> row;
  for (int column = 0; column < 8; ++column) row.push_back(buffer.pixelAt(column, 0));
  const std::uint32_t opaque = 0x110000, clear = 0x00ABCDEF;
  EXPECT_EQ(row, (std::vector<std::uint32_t>{opaque, clear, clear, opaque, opaque, clear, clear, opaque}));

  // A texture the texels cannot fill, or of another depth, is refused and the old one kept.
  EXPECT_EQ(qvCodeThrownBy([&] { buffer.setTexture(4, 4, 8, 24, texels24()); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { buffer.setTexture(2, 2, 8, 16, texels24()); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { buffer.setTexture(2, 2, 8, 24, texels24(), {}, {1, 0, 0}, {2, 0, 0}); }),
            eQvInvalidInput);
  EXPECT_TRUE(buffer.hasTexture());
  buffer.clearTexture();
  EXPECT_FALSE(buffer.hasTexture());
}

TEST(SoftwareRasteriser, DiscsAndWideLinesHaveRoundEnds) {
  // Half width 2.5: 5 pixels on the centre row, 4 on the rows above and below.
  EXPECT_EQ(inked([](QvGsPixelBuffer& b) { b.fillDisc(5, 5, 2.5, kInk); }),
            spans(3, 1, {{4, 7}, {3, 7}, {4, 7}}));
  // A wide line of no length is its two discs.
  EXPECT_EQ(inked([](QvGsPixelBuffer& b) { b.drawWideLine(5, 5, 5, 5, 5, kInk); }),
            spans(3, 1, {{4, 7}, {3, 7}, {4, 7}}));
  // A horizontal band three pixels high from column 1 to 8 with rounded ends.
  const Pixels band = inked([](QvGsPixelBuffer& b) { b.drawWideLine(2, 5, 7, 5, 4, kInk); }, 12, 10);
  for (int column = 2; column <= 7; ++column)
    for (int row = 3; row <= 5; ++row) EXPECT_EQ(band.count({column, row}), 1u) << column << ',' << row;
  for (const auto& [column, row] : band) {
    EXPECT_GE(column, 0);
    EXPECT_LE(column, 9);
    EXPECT_GE(row, 2);
    EXPECT_LE(row, 6);
  }
}

TEST(SoftwareRasteriser, TheBufferIsBlueGreenRedWithPaddedRowsAndBoundedSize) {
  QvRxObjectImpl<QvGsPixelBuffer> buffer;
  buffer.resizeAndClear(3, 2, 0x00332211);  // red 0x11, green 0x22, blue 0x33
  EXPECT_EQ(buffer.stride(), 12);
  EXPECT_EQ(buffer.bytesPerLine(), 12u);
  const std::uint8_t* row = buffer.linesAddress();
  EXPECT_EQ(std::vector<int>(row, row + 3), (std::vector<int>{0x33, 0x22, 0x11}));
  EXPECT_EQ(std::vector<int>(row + 9, row + 12), (std::vector<int>{0, 0, 0}));  // padding untouched
  buffer.drawLine(0, 2, 0, 2, 0x00FFEEDD);
  EXPECT_EQ(buffer.pixelAt(0, 0), 0x00FFEEDDu);
  std::vector<std::uint8_t> copy(24);
  buffer.copyLines(copy.data(), 0, 2);
  EXPECT_EQ(copy[0], 0xFF);
  EXPECT_EQ(qvCodeThrownBy([&] { buffer.copyLines(copy.data(), 1, 2); }), eQvInvalidIndex);
  // A picture whose bytes leave the int32 range is refused before anything is allocated.
  EXPECT_EQ(qvCodeThrownBy([&] { buffer.resizeAndClear(100000, 100000, 0); }), eQvArithmeticOverflow);
  EXPECT_EQ(qvCodeThrownBy([&] { buffer.resizeAndClear(-1, 5, 0); }), eQvInvalidInput);
  EXPECT_EQ(buffer.width(), 3);
}

}  // namespace
