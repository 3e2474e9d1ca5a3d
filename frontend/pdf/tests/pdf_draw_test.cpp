#include "frontend/pdf/pdf_draw.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf_test_support.h"
#include "toolkit/session/drawing_host.h"

namespace {

using pdftest::TempFolder;

using pdftest::kA4Height;
using pdftest::kA4Width;
using pdftest::kPointsPerMillimetre;
constexpr int32_t kMargin = 28;
constexpr uint32_t kBlue = 0xFF0000;  // palette entry 5

// A one-page document drawn through the procedures; returns the page's content, and its
// pixels at 200 dpi when asked for.
std::string DrawnContent(PdfDrawContext& context, const std::function<void()>& draw,
                         std::vector<uint8_t>* pixels = nullptr) {
  TempFolder folder;
  const auto path = folder.file("drawn.pdf");
  context.writer = PDF_new_with_warnings(nullptr);
  EXPECT_EQ(PDF_open_file(context.writer, path.c_str()), 1);
  PDF_begin_page(context.writer, 200, 200);
  draw();
  if (std::string_view(PDF_get_text_parameter(context.writer, "scope", 0)) == "path") {
    PDF_stroke(context.writer);
  }
  PDF_end_page(context.writer);
  PDF_close(context.writer);
  PDF_delete(context.writer);
  context.writer = nullptr;
  pdftest::ExpectQpdfClean(path);
  if (pixels) *pixels = pdftest::RenderPage(path, 1, 200).rgb;
  const auto streams = pdftest::InflatedStreams(path);
  return streams.empty() ? "" : streams[0];
}

PdfDrawContext MakeContext(PdfColourMode mode, uint32_t background, float scale = 1) {
  PdfDrawContext context;
  SetOutputColours(context, mode, background);
  context.scale = scale;
  return context;
}

TEST(PdfDraw, PolylinesStartAtMovesAndScaleDown) {
  auto context = MakeContext(PdfColourMode::Colour, 0xFFFFFF, 10);
  const std::string content = DrawnContent(context, [&] {
    PdfLineTo(context, 50, 50);  // before any move: nothing
    SelectColorPen(context, 1);
    PdfMoveTo(context, 100, 250);
    PdfLineTo(context, -15, 7);
    SelectColorPen(context, 7);  // white on white: stroked in the complement
    PdfMoveTo(context, 0, 0);
    PdfLineTo(context, 10, 0);
  });
  EXPECT_EQ(content, "1 0 0 RG\n10 25 m\n-1.5 0.7 l\nS\n0 0 0 RG\n0 0 m\n1 0 l\nS\n");
}

TEST(PdfDraw, PolygonInTheBackgroundColourIsFilledAndOutlinedInTheComplement) {
  auto context = MakeContext(PdfColourMode::Colour, kBlue);
  const std::vector<DevicePoint> points = {{9, 9}, {0, 0}, {10, 0}, {10, 10}};
  const std::string content = DrawnContent(context, [&] {
    SelectColorPen(context, 5);
    PdfFillPolygon(context, 1, 3, points);
    SelectColorPen(context, 1);
    PdfFillPolygon(context, 1, 3, points);
    PdfFillPolygon(context, 3, 1, points);   // reversed range: nothing
    PdfFillPolygon(context, 1, 4, points);   // beyond the points: nothing
  });
  EXPECT_EQ(content,
            // blue on blue: filled and outlined in yellow, the complement
            "1 1 0 rg\n1 1 0 RG\n0 0 m\n10 0 l\n10 10 l\n0 0 l\nB\n"
            // red: plain fill. The one-point paths after each fill, stroked by the next fill
            // and by the test's page end, paint nothing and are left out with their colours.
            "1 0 0 rg\n0 0 m\n10 0 l\n10 10 l\n0 0 l\nf\n");
}

// The renderer's paper colour (wipeouts) fills and outlines in the page background itself,
// never in its complement as other colours equal to the background are.
TEST(PdfDraw, PaperColourFillsInThePageBackgroundInEveryMode) {
  struct Case {
    PdfColourMode mode;
    uint32_t background;
    const char* colour;  // the page background's components
  };
  const Case cases[] = {
      {PdfColourMode::Colour, 0xFFFFFF, "1 1 1"},
      {PdfColourMode::Colour, kBlue, "0 0 1"},
      {PdfColourMode::Grey, kBlue, "0.1137 0.1137 0.1137"},
      {PdfColourMode::BlackAndWhite, 0xFFFFFF, "1 1 1"},
  };
  const std::vector<DevicePoint> points = {{0, 0}, {10, 0}, {10, 10}};
  const std::vector<int32_t> counts = {3};
  for (const Case& c : cases) {
    auto context = MakeContext(c.mode, c.background);
    const std::string content = DrawnContent(context, [&] {
      SelectColorPen(context, kHctHostPaperColour);
      SelectLineweightPen(context, 50);  // keeps the paper colour
      PdfFillPolygon(context, 0, 2, points);
      PdfFillPolyPolygon(context, points, counts);
    });
    // Both fills and their outlines in the background (set once); the open one-point paths
    // after each paint nothing and are left out.
    EXPECT_EQ(content, std::string(c.colour) + " rg\n" + c.colour + " RG\n" +
                           "0 0 m\n10 0 l\n10 10 l\n0 0 l\nB\n"
                           "0 0 m\n0 0 l\n10 0 l\n10 10 l\n0 0 l\nf\n")
        << c.colour;
  }
}

TEST(PdfDraw, PolyPolygonPaintsHolesInTheBackgroundAfterTheOuterRings) {
  const std::vector<DevicePoint> points = {{0, 0},  {100, 0}, {100, 100}, {0, 100},
                                           {10, 10}, {20, 10}, {20, 20}};
  const std::vector<int32_t> counts = {4, 3};
  const char* outer = "0 0 m\n0 0 l\n100 0 l\n100 100 l\n0 100 l\n0 0 l\nf\n";
  const char* hole = "10 10 m\n10 10 l\n20 10 l\n20 20 l\n10 10 l\nf\n";
  // The pen is left at the first point: a line from there is stroked in the pen's colour.
  const char* end = "1 0 0 RG\n0 0 m\n5 5 l\nS\n";
  {
    auto context = MakeContext(PdfColourMode::Colour, 0xFFFFFF);
    const std::string content = DrawnContent(context, [&] {
      SelectColorPen(context, 1);
      PdfFillPolyPolygon(context, points, counts);
      PdfLineTo(context, 5, 5);
    });
    EXPECT_EQ(content, std::string("1 0 0 rg\n") + outer + "1 1 1 rg\n" + hole + end);
  }
  {
    auto context = MakeContext(PdfColourMode::Colour, 0xFFFFFF);
    context.chineseSystem = true;  // holes are not painted over
    const std::string content = DrawnContent(context, [&] {
      SelectColorPen(context, 1);
      PdfFillPolyPolygon(context, points, counts);
    });
    // The one-point path after the fill paints nothing: neither it nor its colour is written.
    EXPECT_EQ(content, std::string("1 0 0 rg\n") + outer);
  }
  {
    auto context = MakeContext(PdfColourMode::Colour, 0xFFFFFF);
    const std::string content = DrawnContent(context, [&] {
      SelectColorPen(context, 1);
      PdfFillPolyPolygon(context, points, std::vector<int32_t>{4, 4});  // needs 8 points
      PdfFillPolyPolygon(context, points, std::vector<int32_t>{});
    });
    EXPECT_EQ(content, "");
  }
}

// The colour ("r g b") of the last fill colour set before the path that starts with move in
// content; empty when there is no such path.
std::string FillColourBefore(const std::string& content, const std::string& move) {
  const size_t at = content.find(move);
  if (at == std::string::npos) return "";
  const size_t set = content.rfind(" rg\n", at);
  if (set == std::string::npos) return "";
  const size_t start = content.rfind('\n', set);
  return content.substr(start == std::string::npos ? 0 : start + 1, set - (start == std::string::npos ? 0 : start + 1));
}

// What a clip left of a glyph is filled by the non-zero rule as the glyph's outline winds: the
// rings come wound as the clipper winds them, each flagged where that is the other way (or
// none flagged when all wind as the outline). A ring overlapping another of the same winding
// is filled (the even-odd rule would make it a hole); a ring wound the other way inside one is
// a hole. The rings are written as they are given. Flags that are not one a ring draw nothing.
TEST(PdfDraw, ACutGlyphIsFilledByTheNonZeroRuleAsItsOutlineWinds) {
  const std::vector<DevicePoint> ring = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  const std::vector<DevicePoint> overlapping = {{90, 90}, {90, 130}, {130, 130}, {130, 90}};
  const std::vector<DevicePoint> holeAsClipped = {{10, 10}, {10, 30}, {30, 30}, {30, 10}};
  const std::vector<DevicePoint> holeAsOutlined = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  const std::vector<int32_t> counts = {4, 4, 4};
  const struct {
    const char* name;
    const std::vector<DevicePoint>& hole;
    std::vector<uint8_t> reversed;
    const char* holePath;
  } cases[] = {
      {"the hole flagged", holeAsClipped, {0, 0, 1}, "10 10 m\n10 10 l\n10 30 l\n30 30 l\n30 10 l\n"},
      {"every ring wound as the outline", holeAsOutlined, {0, 0, 0}, "10 10 m\n10 10 l\n30 10 l\n30 30 l\n10 30 l\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<DevicePoint> points = ring;
    points.insert(points.end(), overlapping.begin(), overlapping.end());
    points.insert(points.end(), c.hole.begin(), c.hole.end());
    auto context = MakeContext(PdfColourMode::Colour, 0xFFFFFF);
    const std::string content = DrawnContent(context, [&] {
      SelectColorPen(context, 1);
      PdfFillCutGlyphRings(context, points, counts, c.reversed);
    });
    EXPECT_EQ(FillColourBefore(content, "0 0 m\n"), "1 0 0") << content;
    EXPECT_EQ(FillColourBefore(content, "90 90 m\n"), "1 0 0") << content;
    EXPECT_EQ(FillColourBefore(content, "10 10 m\n"), "1 1 1") << content;
    EXPECT_NE(content.find(c.holePath), std::string::npos) << content;
  }

  // A clip through the hole, from any side: the hole's piece starts on the clip line, along
  // which the outline's piece runs, and is still a hole. The pieces as a clip on the right
  // leaves them, turned for the other sides.
  const std::vector<DevicePoint> outerPiece = {{0, 0}, {50, 0}, {50, 100}, {0, 100}};
  const std::vector<DevicePoint> holePiece = {{50, 20}, {20, 20}, {20, 80}, {50, 80}};
  const struct {
    const char* side;
    DevicePoint (*turn)(DevicePoint);
  } sides[] = {
      {"right", [](DevicePoint p) { return p; }},
      {"left", [](DevicePoint p) { return DevicePoint{50 - p.x, p.y}; }},
      {"bottom", [](DevicePoint p) { return DevicePoint{p.y, p.x}; }},
      {"top", [](DevicePoint p) { return DevicePoint{p.y, 50 - p.x}; }},
  };
  for (const auto& side : sides) {
    SCOPED_TRACE(side.side);
    std::vector<DevicePoint> pieces;
    for (const auto* ring : {&outerPiece, &holePiece})
      for (const DevicePoint p : *ring) pieces.push_back(side.turn(p));
    const auto moveTo = [](DevicePoint p) { return std::to_string(p.x) + " " + std::to_string(p.y) + " m\n"; };
    auto context = MakeContext(PdfColourMode::Colour, 0xFFFFFF);
    const std::string content = DrawnContent(context, [&] {
      SelectColorPen(context, 1);
      PdfFillCutGlyphRings(context, pieces, std::vector<int32_t>{4, 4}, std::vector<uint8_t>{0, 0});
    });
    EXPECT_EQ(FillColourBefore(content, moveTo(pieces[0])), "1 0 0") << content;
    EXPECT_EQ(FillColourBefore(content, moveTo(pieces[4])), "1 1 1") << content;
  }

  const std::vector<DevicePoint> points(12, DevicePoint{0, 0});
  auto bad = MakeContext(PdfColourMode::Colour, 0xFFFFFF);
  EXPECT_EQ(DrawnContent(bad, [&] {
              SelectColorPen(bad, 1);
              PdfFillCutGlyphRings(bad, points, counts, std::vector<uint8_t>{0, 0});
            }),
            "");
}

// Rings nested four deep (a ring, a hole in it, an island in the hole, the island's hole) are
// painted level by level from the outside in, each in the fill or the background by its
// depth, whatever order they come in: the island shows in the fill, its hole in the
// background. On Chinese systems holes are not painted over: the ring and the island are filled.
TEST(PdfDraw, PolyPolygonFillsIslandsInHolesAgain) {
  const auto square = [](int32_t left, int32_t size) {
    return std::vector<DevicePoint>{{left, left}, {left + size, left}, {left + size, left + size}, {left, left + size}};
  };
  const auto ringOperators = [](int32_t left, int32_t size) {
    const std::string l = std::to_string(left), r = std::to_string(left + size);
    return l + " " + l + " m\n" + l + " " + l + " l\n" + r + " " + l + " l\n" + r + " " + r + " l\n" + l + " " + r +
           " l\n" + l + " " + l + " l\nf\n";
  };
  std::vector<DevicePoint> points;
  for (const auto& ring : {square(60, 80), square(20, 160), square(80, 40), square(40, 120)})  // island, ring, its hole, hole
    points.insert(points.end(), ring.begin(), ring.end());
  const std::vector<int32_t> counts = {4, 4, 4, 4};
  {
    auto context = MakeContext(PdfColourMode::Colour, 0xFFFFFF);
    std::vector<uint8_t> rgb;
    const std::string content = DrawnContent(context, [&] {
      SelectColorPen(context, 1);
      PdfFillPolyPolygon(context, points, counts);
    }, &rgb);
    EXPECT_EQ(content, "1 0 0 rg\n" + ringOperators(20, 160) + "1 1 1 rg\n" + ringOperators(40, 120) + "1 0 0 rg\n" +
                           ringOperators(60, 80) + "1 1 1 rg\n" + ringOperators(80, 40));
    // Across the page's middle row (device y 100) at 200 dpi: ring, hole, island, its hole.
    const auto width = static_cast<size_t>(std::lround(std::sqrt(rgb.size() / 3.0)));  // a square page
    const auto redAt = [&](int32_t x) {
      const size_t at = 3 * (static_cast<size_t>(100 * 200 / 72) * width + static_cast<size_t>(x * 200 / 72));
      return rgb.at(at) == 255 && rgb.at(at + 1) == 0 && rgb.at(at + 2) == 0;
    };
    EXPECT_TRUE(redAt(30));
    EXPECT_FALSE(redAt(50));
    EXPECT_TRUE(redAt(70)) << "the island";
    EXPECT_FALSE(redAt(100)) << "the island's hole";
  }
  {
    auto context = MakeContext(PdfColourMode::Colour, 0xFFFFFF);
    context.chineseSystem = true;
    const std::string content = DrawnContent(context, [&] {
      SelectColorPen(context, 1);
      PdfFillPolyPolygon(context, points, counts);
    });
    EXPECT_EQ(content, "1 0 0 rg\n" + ringOperators(20, 160) + ringOperators(60, 80));
  }
}

// A filled ring of five points or more leaves out the line to its first point after the move,
// which paints nothing; a shorter one keeps it (kRingPointsWithoutRepeatedStart). Poppler
// draws each ring as the path with the line.
TEST(PdfDraw, OnlyShortRingsRepeatTheirFirstPoint) {
  struct Case {
    std::vector<DevicePoint> ring;
    bool repeats;
  };
  const Case cases[] = {
      {{{20, 20}, {180, 30}, {90, 170}}, true},
      {{{20, 20}, {180, 20}, {180, 170}, {20, 170}}, true},
      {{{20, 20}, {100, 20}, {180, 20}, {180, 170}, {20, 170}}, false},
      {{{20, 20}, {100, 10}, {180, 40}, {170, 120}, {120, 190}, {60, 170}, {10, 90}}, false},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ring.size()) + " points");
    const auto point = [](DevicePoint p, const char* op) {
      return std::to_string(p.x) + " " + std::to_string(p.y) + op;
    };
    std::string withRepeat = "1 0 0 rg\n" + point(c.ring[0], " m\n");
    for (const DevicePoint& p : c.ring) withRepeat += point(p, " l\n");
    withRepeat += point(c.ring[0], " l\nf\n");
    std::string expected = withRepeat;
    if (!c.repeats) expected.erase(expected.find(" m\n") + 3, point(c.ring[0], " l\n").size());
    auto context = MakeContext(PdfColourMode::Colour, 0xFFFFFF);
    std::vector<uint8_t> pixels;
    const std::string content = DrawnContent(context, [&] {
      SelectColorPen(context, 1);
      PdfFillPolyPolygon(context, c.ring, std::vector<int32_t>{static_cast<int32_t>(c.ring.size())});
    }, &pixels);
    EXPECT_EQ(content, expected);
    const auto reference = folder.file("reference.pdf");
    pdftest::WriteOnePagePdf(reference, 200, 200, withRepeat);
    ASSERT_FALSE(pixels.empty());
    EXPECT_TRUE(pixels == pdftest::RenderPage(reference, 1, 200).rgb);
  }
}

TEST(PdfDraw, CallsOutsideAPageAreSkipped) {
  TempFolder folder;
  auto context = MakeContext(PdfColourMode::Colour, 0xFFFFFF);
  const std::vector<DevicePoint> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // No writer at all.
  PdfMoveTo(context, 1, 1);
  PdfFillPolyPolygon(context, square, std::vector<int32_t>{4});
  // A document between pages: colour is allowed, moves are not.
  context.writer = PDF_new_with_warnings(nullptr);
  ASSERT_EQ(PDF_open_file(context.writer, folder.file("a.pdf").c_str()), 1);
  PdfMoveTo(context, 1, 1);
  PdfLineTo(context, 2, 2);
  PdfFillPolygon(context, 0, 3, square);
  PdfFillPolyPolygon(context, square, std::vector<int32_t>{4});
  DrawPageBackground(context, 100, 100, 0);
  EXPECT_FALSE(context.error.has_value());
  EXPECT_STREQ(PDF_get_text_parameter(context.writer, "scope", 0), "document");
  PDF_delete(context.writer);
}

TEST(PdfDraw, AWriterErrorFailsTheDrawingWithoutThrowing) {
  TempFolder folder;
  const auto path = folder.file("failed.pdf");
  auto context = MakeContext(PdfColourMode::Colour, 0xFFFFFF, 0);  // no usable scale
  context.writer = PDF_new_with_warnings(nullptr);
  ASSERT_EQ(PDF_open_file(context.writer, path.c_str()), 1);
  PDF_begin_page(context.writer, 100, 100);
  PdfMoveTo(context, 5, 5);
  ASSERT_TRUE(context.error.has_value());
  EXPECT_EQ(context.error->errorClass(), PdfErrorClass::Value);
  context.scale = 1;
  PdfMoveTo(context, 5, 5);  // after the first error every procedure does nothing
  PdfLineTo(context, 6, 6);
  EXPECT_EQ(context.error->errorClass(), PdfErrorClass::Value);
  PDF_delete(context.writer);  // the caller fails the drawing
  EXPECT_FALSE(std::filesystem::exists(path));
}

// ---- Replay: a scripted call sequence rendered by pdftoppm ------------------------------

// Script lines: "page", "width W", "pen I", "move X Y", "line X Y",
// "rings N1 N2 ... : X Y X Y ...", "poly : X Y ...", "end". Coordinates are device units.
void Replay(PdfDrawContext& context, const std::string& script) {
  std::istringstream lines(script);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string op;
    if (!(in >> op)) continue;
    const auto readPoints = [&] {
      std::string colon;
      in >> colon;
      std::vector<DevicePoint> points;
      DevicePoint p{};
      while (in >> p.x >> p.y) points.push_back(p);
      return points;
    };
    PDF* pdf = context.writer;
    if (op == "page") {
      PDF_begin_page(pdf, kA4Width, kA4Height);
      PDF_translate(pdf, kMargin, kMargin);
      DrawPageBackground(context, static_cast<int32_t>(kA4Width), static_cast<int32_t>(kA4Height), kMargin);
    } else if (op == "width") {
      float width = 0;
      in >> width;
      PDF_setlinewidth(pdf, width);
    } else if (op == "pen") {
      int32_t index = 0;
      in >> index;
      SelectColorPen(context, index);
    } else if (op == "move" || op == "line") {
      DevicePoint p{};
      in >> p.x >> p.y;
      (op == "move" ? PdfMoveTo : PdfLineTo)(context, p.x, p.y);
    } else if (op == "rings") {
      std::vector<int32_t> counts;
      int32_t count = 0;
      while (in >> count) counts.push_back(count);
      in.clear();
      const auto points = readPoints();
      PdfFillPolyPolygon(context, points, counts);
    } else if (op == "poly") {
      const auto points = readPoints();
      PdfFillPolygon(context, 0, static_cast<uint16_t>(points.size() - 1), points);
    } else if (op == "end") {
      if (std::string_view(PDF_get_text_parameter(pdf, "scope", 0)) == "path") PDF_stroke(pdf);
      PDF_end_page(pdf);
    } else {
      ADD_FAILURE() << "unknown script line: " << line;
    }
  }
}

// Page 1: a red ring with a square hole and a green line; page 2: a poly-polygon and a polygon
// in the background colour (blue). Ten device units per point.
const char* const kScript = R"(
page
width 8
pen 1
rings 4 4 : 1000 1000 5000 1000 5000 5000 1000 5000  2000 2000 3000 2000 3000 3000 2000 3000
pen 3
move 1000 6000
line 5000 6000
end
page
width 8
pen 5
rings 4 : 1000 1000 3000 1000 3000 3000 1000 3000
poly : 4000 1000 5500 1000 5500 2500 4000 2500
end
)";

// Our own reading of the grey formula, as the test's oracle.
uint32_t ExpectedGrey(uint32_t c) {
  const uint32_t g = (306 * (c & 0xFF) + 601 * ((c >> 8) & 0xFF) + 117 * ((c >> 16) & 0xFF)) >> 10;
  return g * 0x010101;
}

struct Probe {
  const char* what;
  int page;
  double x, y;  // page points, before the margin
  uint32_t colour;
};

struct ModeCase {
  PdfColourMode mode;
  std::vector<Probe> probes;
};

TEST(PdfDraw, ReplayedDrawingRendersInEveryColourMode) {
  if (!pdftest::HaveTool("pdftoppm")) FAIL() << "pdftoppm is not installed";
  const uint32_t red = 0x0000FF, green = 0x00FF00, yellow = 0x00FFFF, white = 0xFFFFFF;
  const uint32_t greyBlue = ExpectedGrey(kBlue);
  const auto page1 = [](uint32_t outside, uint32_t ring, uint32_t hole, uint32_t line) {
    return std::vector<Probe>{{"outside", 1, 540, 250, outside},
                              {"ring", 1, 150, 250, ring},
                              {"hole centre", 1, 250, 250, hole},
                              {"line", 1, 300, 600, line}};
  };
  const auto page2 = [](uint32_t rings, uint32_t inside, uint32_t outline) {
    return std::vector<Probe>{{"poly-polygon", 2, 200, 200, rings},
                              {"polygon inside", 2, 475, 175, inside},
                              {"polygon outline", 2, 400.5, 175, outline}};
  };
  const auto join = [](std::vector<Probe> a, const std::vector<Probe>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const ModeCase cases[] = {
      {PdfColourMode::Colour, join(page1(kBlue, red, kBlue, green), page2(yellow, yellow, yellow))},
      {PdfColourMode::Grey,
       join(page1(greyBlue, ExpectedGrey(red), greyBlue, ExpectedGrey(green)),
            page2(~greyBlue & white, ~greyBlue & white, ~greyBlue & white))},
      {PdfColourMode::BlackAndWhite, join(page1(0, white, 0, white), page2(white, white, white))},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE("colour mode " + std::to_string(static_cast<int>(c.mode)));
    TempFolder folder;
    const auto path = folder.file("replay.pdf");
    auto context = MakeContext(c.mode, kBlue, 10);
    context.writer = PDF_new_with_warnings(nullptr);
    ASSERT_EQ(PDF_open_file(context.writer, path.c_str()), 1);
    Replay(context, kScript);
    ASSERT_FALSE(context.error.has_value()) << context.error->what();
    PDF_close(context.writer);
    PDF_delete(context.writer);
    pdftest::ExpectQpdfClean(path);
    const auto info = pdftest::PdfInfo(path);
    if (!info.empty()) {
      EXPECT_EQ(info.at("Pages"), "2");
    }
    for (int page = 1; page <= 2; ++page) {
      const pdftest::Raster raster = pdftest::RenderPage(path, page, 18);
      ASSERT_EQ(raster.width, 149);
      ASSERT_EQ(raster.height, 211);
      for (const Probe& probe : c.probes) {
        if (probe.page != page) continue;
        const int px = static_cast<int>((probe.x + kMargin) / 4);
        const int py = static_cast<int>((kA4Height - probe.y - kMargin) / 4);
        EXPECT_EQ(raster.colourAt(px, py), probe.colour)
            << probe.what << " at pixel " << px << "," << py << std::hex;
      }
    }
  }
}

}  // namespace
