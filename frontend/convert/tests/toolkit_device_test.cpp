// The converter's host: the PDF device that keeps the pen state without a writer, line
// widths as whole device units, glyph outlines handed over as they are.
#include "frontend/convert/toolkit_device.h"

#include <limits>
#include <vector>

#include <gtest/gtest.h>


namespace {

// Drawing calls without a writer keep only the pen state; bad counts never reach the PDF
// device (the renderer's forwarding procedures drop them, see the renderer's device tests).
TEST(PdfDevice, WithoutAWriterOnlyThePenStateChanges) {
  const HctHostPoint points[] = {{0, 0}, {10, 0}, {10, 10}};
  const int32_t counts[] = {3};
  PdfDrawContext context;  // no writer: the procedures only keep the pen state
  PdfDevice device(context);
  device.Color(5);
  EXPECT_EQ(context.colourIndex, 5);
  device.MoveTo(0, 0);
  device.LineTo(10, 10);
  device.Polygon(0, 2, points);
  device.PolyPolygon(points, counts);
  EXPECT_FALSE(context.error.has_value());
}

// The session hands line weights over as device widths; the page keeps them rounded half
// up as its pen width, and a width that is no usable number as 0.
TEST(PdfDevice, LineWidthsBecomeWholePenWidths) {
  struct Case {
    double width;
    int32_t pen;
  };
  const Case cases[] = {{2.5, 3}, {2.49, 2}, {0.0, 0}, {-3.0, 0},
                        {std::numeric_limits<double>::quiet_NaN(), 0},
                        {std::numeric_limits<double>::infinity(), 0}, {3e9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    PdfDrawContext context;
    PdfDevice device(context);
    device.LineWidth(c.width);
    EXPECT_EQ(context.penWidth, c.pen);
  }
}

}  // namespace
