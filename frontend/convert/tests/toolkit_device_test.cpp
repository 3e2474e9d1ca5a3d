// The converter's host: the PDF device that keeps the pen state without a writer, line
// widths as whole device units, glyph outlines handed over as they are.
#include "frontend/convert/toolkit_device.h"

#include <algorithm>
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
#include "frontend/pdf/tests/pdf_test_support.h"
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

// A glyph instance's rings on the device, as the renderer hands them over (points truncated);
// none when the face has no outline for the character.
struct DeviceRings {
  std::vector<HctHostPoint> points;
  std::vector<int32_t> counts;
};
DeviceRings DeviceRingsOf(const HctGlyphFace& face, const GlyphInstance& instance) {
  HctGlyphOutline outline;
  DeviceRings rings;
  if (!CurrentGlyphDevice()->PlaceGlyph(instance.code, 0, 0, face.faceName, face.style, outline)) return rings;
  const auto& m = instance.m;
  for (size_t i = 0; i + 1 < outline.points.size(); i += 2) {
    const double x = outline.points[i], y = outline.points[i + 1];
    rings.points.push_back({static_cast<int32_t>(std::trunc(m[0] * x + m[2] * y + m[4])),
                            static_cast<int32_t>(std::trunc(m[1] * x + m[3] * y + m[5]))});
  }
  rings.counts = outline.ringCounts;
  return rings;
}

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
  const auto ringsOf = [&](const GlyphInstance& instance) { return DeviceRingsOf(face, instance); };
  const std::string throughDevice = DrawnDocument(testScratchPath("device-glyphs.pdf"), [&](PdfDrawContext& context) {
    PdfDevice device(context);
    for (const GlyphInstance& instance : instances) {
      const DeviceRings rings = ringsOf(instance);
      device.Color(instance.colour);
      glyph.code = instance.code;
      glyph.matrix = instance.m;
      device.Glyph(glyph, rings.points, rings.counts);
    }
  });
  const std::string plain = DrawnDocument(testScratchPath("plain-glyphs.pdf"), [&](PdfDrawContext& context) {
    for (const GlyphInstance& instance : instances) {
      const DeviceRings rings = ringsOf(instance);
      SelectColorPen(context, instance.colour);
      const GlyphFormKey key(face.faceName, face.style, instance.code);
      GlyphForm* form = FindGlyphForm(context, key);
      HctGlyphOutline outline;
      if (!form && CurrentGlyphDevice()->PlaceGlyph(instance.code, 0, 0, face.faceName, face.style, outline))
        form = &LearnGlyphForm(context, key, outline.points, outline.ringCounts);
      if (form)
        PdfFillGlyph(context, form->name, *form, instance.m, rings.points, rings.counts);
      else
        PdfFillGlyphRings(context, rings.points, rings.counts);
    }
  });
  ASSERT_FALSE(plain.empty());
  EXPECT_NE(plain.find("/Subtype /Form"), std::string::npos) << "no glyph was placed as a form";
  EXPECT_TRUE(throughDevice == plain) << "the documents differ";
}

// The winding number of the rings about (x, y): TrueType fills where it is not 0.
int WindingAbout(const DeviceRings& rings, double x, double y) {
  int winding = 0;
  size_t first = 0;
  for (const int32_t count : rings.counts) {
    for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
      const HctHostPoint a = rings.points[first + k], b = rings.points[first + (k + 1) % static_cast<size_t>(count)];
      const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
      if (a.y <= y && b.y > y && side > 0) ++winding;
      if (a.y > y && b.y <= y && side < 0) --winding;
    }
    first += static_cast<size_t>(count);
  }
  return winding;
}

// The least distance from (x, y) to an edge of the rings.
double DistanceToEdges(const DeviceRings& rings, double x, double y) {
  double least = std::numeric_limits<double>::infinity();
  size_t first = 0;
  for (const int32_t count : rings.counts) {
    for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
      const HctHostPoint a = rings.points[first + k], b = rings.points[first + (k + 1) % static_cast<size_t>(count)];
      const double vx = b.x - a.x, vy = b.y - a.y, length = vx * vx + vy * vy;
      const double t = length > 0 ? std::clamp(((x - a.x) * vx + (y - a.y) * vy) / length, 0.0, 1.0) : 0.0;
      least = std::min(least, std::hypot(x - a.x - t * vx, y - a.y - t * vy));
    }
    first += static_cast<size_t>(count);
  }
  return least;
}

// DejaVu Sans glyphs on the page are the font's outlines filled by its own rule (non-zero
// winding): the copyright and registered signs and the smiling face, whose holes hold islands
// (the registered sign's R has a hole of its own), glyphs whose rings touch or cross (the
// slashed O, the per cent and at signs) and whose ogonek, wound as the letter, starts inside
// it (a and e with ogonek), each drawn as paths (its first instance), placed as a form (its
// second) and filled as a clip leaves a glyph (its third: every other ring wound the other
// way and flagged so). Every pixel farther than one and a half device units from an edge is in the
// glyph's colour exactly where the rings wind about it.
TEST(PdfDevice, GlyphsShowTheirOutlinesByTheFontsFillRule) {
  ASSERT_TRUE(InitGlyphDevice());
  HctGlyphFace face;
  face.faceName = "DejaVu Sans";
  ASSERT_TRUE(FindTrueTypeFont(face)) << "fonts-dejavu-core is not installed (scripts/install-deps.sh)";
  HctGlyphDraw glyph;
  glyph.face = face;
  for (const uint16_t code : {uint16_t{0xA9}, uint16_t{0xAE}, uint16_t{0x263A}, uint16_t{0xD8}, uint16_t{'%'},
                              uint16_t{'@'}, uint16_t{'8'}, uint16_t{'B'}, uint16_t{0x105}, uint16_t{0x119}}) {
    SCOPED_TRACE(code);
    glyph.code = code;
    // At 144 dpi a device unit is a pixel: device (x, y) is pixel (x, 400 - y).
    const std::array<GlyphInstance, 3> instances = {{{code, {0.1, 0, 0, 0.1, 20, 240}, 1},
                                                     {code, {0.1, 0, 0, 0.1, 20, 40}, 1},
                                                     {code, {0.1, 0, 0, 0.1, 220, 240}, 1}}};
    const GlyphInstance& cut = instances[2];
    const auto path = testScratchPath("outline-" + std::to_string(code) + ".pdf");
    const std::string document = DrawnDocument(path, [&](PdfDrawContext& context) {
      PdfDevice device(context);
      device.Color(1);
      for (const GlyphInstance& instance : instances) {
        DeviceRings rings = DeviceRingsOf(face, instance);
        glyph.matrix = instance.m;
        if (&instance != &cut) {
          device.Glyph(glyph, rings.points, rings.counts);
          continue;
        }
        // Every other ring from its second point on reversed (the same first point, wound the
        // other way) and flagged: a device that ignored the flags would fill those as holes.
        std::vector<uint8_t> reversed(rings.counts.size(), 0);
        auto ring = rings.points.begin();
        for (size_t i = 0; i < rings.counts.size(); ring += rings.counts[i], ++i) {
          if (i % 2 != 0) continue;
          std::reverse(ring + 1, ring + rings.counts[i]);
          reversed[i] = 1;
        }
        device.CutGlyph(rings.points, rings.counts, reversed);
      }
    });
    ASSERT_NE(document.find("/Subtype /Form"), std::string::npos) << "the second instance places a form";
    const pdftest::Raster page = pdftest::RenderPage(path, 1, 144);
    ASSERT_EQ(page.width, 400);
    for (const GlyphInstance& instance : instances) {
      SCOPED_TRACE(&instance == &instances[0] ? "as paths" : &instance == &cut ? "as cut" : "as a form");
      const DeviceRings rings = DeviceRingsOf(face, instance);
      ASSERT_FALSE(rings.points.empty());
      size_t inked = 0, wrong = 0;
      // The rows of the instance: 150 device units above its baseline and 40 below.
      const int baselineRow = 400 - static_cast<int>(instance.m[5]);
      // The columns of the instance: 20 device units before its origin and 180 after.
      const int originColumn = static_cast<int>(instance.m[4]);
      for (int py = std::max(0, baselineRow - 150); py < std::min(400, baselineRow + 40); ++py) {
        for (int px = std::max(0, originColumn - 20); px < std::min(400, originColumn + 180); ++px) {
          const double x = px + 0.5, y = 400 - (py + 0.5);
          if (DistanceToEdges(rings, x, y) < 1.5) continue;
          const bool inside = WindingAbout(rings, x, y) != 0;
          const uint32_t colour = page.colourAt(px, py);
          inked += inside ? 1 : 0;
          wrong += colour != (inside ? 0x0000FFu : 0xFFFFFFu) ? 1 : 0;
        }
      }
      EXPECT_GT(inked, 500u);
      EXPECT_EQ(wrong, 0u);
    }
  }
}

}  // namespace
