// The converter's device: glyph outlines in the renderer's form, and the PDF device that
// keeps the pen state without a writer.
#include "frontend/convert/toolkit_device.h"

#include <vector>

#include <gtest/gtest.h>

#include "toolkit/session/glyph_support.h"

namespace {

// The segments stored in a contour blob, four doubles each.
std::vector<double> BlobDoubles(HctBlob* blob) {
  std::vector<double> values(static_cast<std::size_t>(hctBlobSize(blob)) / sizeof(double));
  HctStream* stream = hctStreamOpenRead(blob);
  EXPECT_NE(stream, nullptr);
  if (!stream) return {};
  EXPECT_EQ(hctStreamRead(stream, values.data(), values.size() * sizeof(double)), 1);
  hctStreamFree(stream);
  return values;
}

GlyphContour Contour(std::vector<double> segments) {
  GlyphContour contour;
  contour.pointCount = static_cast<uint16_t>(segments.size() / 4 + 1);
  contour.segments = std::move(segments);
  return contour;
}

TEST(ToolkitGlyphShape, ContoursBecomeRendererOwnedBlobsOfSegments) {
  GlyphShape glyph;
  glyph.advance = 612;
  glyph.kind = kGlyphShapeKindOutline;
  const std::vector<double> triangle = {0, 0, 10, 0, 10, 0, 5, 8, 5, 8, 0, 0};
  const std::vector<double> bar = {1, 1, 2, 1};
  glyph.contours = {Contour(triangle), Contour({}), Contour(bar)};

  HctGlyphShape shape;
  ASSERT_TRUE(ToToolkitGlyphShape(glyph, &shape));
  EXPECT_EQ(shape.advance, 612);
  EXPECT_EQ(shape.kind, kHctGlyphFill | kHctGlyphRendererOwns);
  ASSERT_EQ(shape.contourCount, 2) << "a contour without segments is left out";
  EXPECT_EQ(shape.entryCounts[0], 3);
  EXPECT_EQ(shape.entryCounts[1], 1);
  EXPECT_EQ(BlobDoubles(shape.contours[0]), triangle);
  EXPECT_EQ(BlobDoubles(shape.contours[1]), bar);
  FreeToolkitGlyphShape(&shape);
  EXPECT_EQ(shape.contours, nullptr);
  EXPECT_EQ(shape.contourCount, 0);

  GlyphShape empty;
  empty.advance = 250;  // a blank keeps its advance
  ASSERT_TRUE(ToToolkitGlyphShape(empty, &shape));
  EXPECT_EQ(shape.advance, 250);
  EXPECT_EQ(shape.contourCount, 0);
  EXPECT_EQ(shape.kind, 0);
  EXPECT_EQ(shape.contours, nullptr);
}

// Every allocation of the copy failing in turn: an empty shape and nothing left allocated
// (the leak checker of the sanitizer build sees the rest).
TEST(ToolkitGlyphShape, MemoryShortageLeavesAnEmptyShape) {
  GlyphShape glyph;
  glyph.contours = {Contour({0, 0, 1, 1}), Contour({2, 2, 3, 3})};
  bool succeeded = false;
  for (int32_t successes = 0; successes < 64 && !succeeded; ++successes) {
    HctGlyphShape shape;
    hctSysFailAllocationAfter(successes);
    succeeded = ToToolkitGlyphShape(glyph, &shape);
    hctSysFailAllocationAfter(-1);
    if (!succeeded) {
      EXPECT_EQ(shape.contourCount, 0);
      EXPECT_EQ(shape.contours, nullptr);
      EXPECT_EQ(shape.entryCounts, nullptr);
    }
    FreeToolkitGlyphShape(&shape);
  }
  EXPECT_TRUE(succeeded);
}

// Drawing calls without a writer keep only the pen state; bad counts never reach the PDF
// device (the renderer's forwarding procedures drop them, see the renderer's device tests).
TEST(PdfDevice, WithoutAWriterOnlyThePenStateChanges) {
  const HctDevicePoint points[] = {{0, 0}, {10, 0}, {10, 10}};
  const int32_t counts[] = {3};
  PdfDrawContext context;  // no writer: the procedures only keep the pen state
  PdfDevice device(context);
  device.Color(5);
  EXPECT_EQ(context.colourIndex, 5);
  device.MoveTo(0, 0);
  device.LineTo(10, 10);
  device.Polygon({0, 2}, points);
  device.PolyPolygon(points, counts);
  EXPECT_FALSE(context.error.has_value());
  HctGlyphShape shape;
  EXPECT_EQ(ToolkitGlyphOutline('A', nullptr, nullptr, &shape, nullptr), 1);
  EXPECT_EQ(shape.contourCount, 0);
}

}  // namespace
