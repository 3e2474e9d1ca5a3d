// The converter's host: the PDF device that keeps the pen state without a writer, line
// widths as whole device units, glyph outlines handed over as they are.
#include "frontend/convert/toolkit_device.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/fonts/glyph_device.h"
#include "frontend/pdf/glyph_forms.h"
#include "frontend/pdf/pdf_api.h"
#include "tests/support/test_scratch.h"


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

// A glyph drawn through the device at mapping m: its outline from the process-wide glyph
// device, its points on the device truncated as the renderer hands them over.
struct GlyphInstance {
  uint16_t code;
  std::array<double, 6> m;
  int16_t colour;
};

// The bytes of a one-page document (200 x 200 points, 2 device units a point) in which
// draw fills glyphs, fresh context and writer each time.
std::string DrawnDocument(const std::filesystem::path& path, const std::function<void(PdfDrawContext&)>& draw) {
  PdfDrawContext context;
  SetOutputColours(context, PdfColourMode::Colour, 0xFFFFFF);
  context.scale = 2;
  context.writer = PDF_new_with_warnings(nullptr);
  EXPECT_EQ(PDF_open_file(context.writer, path.c_str()), 1);
  PDF_begin_page(context.writer, 200, 200);
  DrawPageBackground(context, 200, 200, 0);
  draw(context);
  if (std::string_view(PDF_get_text_parameter(context.writer, "scope", 0)) == "path") PDF_stroke(context.writer);
  PDF_end_page(context.writer);
  PDF_close(context.writer);
  PDF_delete(context.writer);
  EXPECT_FALSE(context.error.has_value());
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The glyph device's instances fill the page as the plain form fills them (the form found,
// or learnt, at every instance and then PdfFillGlyph): the same glyphs too small for a form
// and large enough, at other pens and in other colours, small instances before the first
// large one and between large ones, and a character the face has no outline for.
TEST(PdfDevice, GlyphsFillAsTheFormFoundOrLearntAtEveryInstanceFills) {
  ASSERT_TRUE(InitGlyphDevice());
  HctGlyphFace face;
  face.faceName = "DejaVu Sans";
  ASSERT_TRUE(FindTrueTypeFont(face)) << "fonts-dejavu-core is not installed";
  std::vector<GlyphInstance> instances;
  for (const uint16_t code : {uint16_t{'o'}, uint16_t{'B'}, uint16_t{'.'}, uint16_t{0xFFFF}}) {
    // Glyph units are a thousand to the capital height: 0.005 makes a glyph a few device
    // units across (too small for a form), 0.05 and 0.08 some tens. Which instance of a
    // character comes small first depends on the character.
    for (int i = 0; i < 14; ++i) {
      const int turn = (i + code) % 4;
      const double scale = turn == 0 ? 0.005 : (turn == 3 ? 0.08 : 0.05);
      const double x = 10 + 25 * (i % 7) + 0.25 * (i % 3), y = 20 + 60 * (i / 7) + 100 * (code % 2);
      instances.push_back({code, {scale, 0, 0, scale, x, y}, static_cast<int16_t>(i % 3 == 0 ? 1 : 5)});
    }
  }
  HctGlyphDraw glyph;
  glyph.face = face;
  struct Rings {
    std::vector<HctHostPoint> points;
    std::vector<int32_t> counts;
  };
  const auto ringsOf = [&](const GlyphInstance& instance) {
    HctGlyphOutline outline;
    Rings rings;
    if (!CurrentGlyphDevice()->PlaceGlyph(instance.code, 0, 0, face.faceName, face.style, outline)) return rings;
    const auto& m = instance.m;
    for (size_t i = 0; i + 1 < outline.points.size(); i += 2) {
      const double x = outline.points[i], y = outline.points[i + 1];
      rings.points.push_back({static_cast<int32_t>(std::trunc(m[0] * x + m[2] * y + m[4])),
                              static_cast<int32_t>(std::trunc(m[1] * x + m[3] * y + m[5]))});
    }
    rings.counts = outline.ringCounts;
    return rings;
  };
  const std::string throughDevice = DrawnDocument(testScratchPath("device-glyphs.pdf"), [&](PdfDrawContext& context) {
    PdfDevice device(context);
    for (const GlyphInstance& instance : instances) {
      const Rings rings = ringsOf(instance);
      device.Color(instance.colour);
      glyph.code = instance.code;
      glyph.matrix = instance.m;
      device.Glyph(glyph, rings.points, rings.counts);
    }
  });
  const std::string plain = DrawnDocument(testScratchPath("plain-glyphs.pdf"), [&](PdfDrawContext& context) {
    for (const GlyphInstance& instance : instances) {
      const Rings rings = ringsOf(instance);
      SelectColorPen(context, instance.colour);
      const GlyphFormKey key(face.faceName, face.style, instance.code);
      GlyphForm* form = FindGlyphForm(context, key);
      HctGlyphOutline outline;
      if (!form && CurrentGlyphDevice()->PlaceGlyph(instance.code, 0, 0, face.faceName, face.style, outline))
        form = &LearnGlyphForm(context, key, outline.points, outline.ringCounts);
      if (form)
        PdfFillGlyph(context, form->name, *form, instance.m, rings.points, rings.counts);
      else
        PdfFillPolyPolygon(context, rings.points, rings.counts);
    }
  });
  ASSERT_FALSE(plain.empty());
  EXPECT_NE(plain.find("/Subtype /Form"), std::string::npos) << "no glyph was placed as a form";
  EXPECT_TRUE(throughDevice == plain) << "the documents differ";
}

}  // namespace
