// Glyphs as forms: a glyph drawn many times is one form placed many times, and its page looks
// as the page of the same glyphs drawn as paths.
#include "frontend/pdf/glyph_forms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/pdf/pdf_draw.h"
#include "frontend/pdf/ring_classify.h"
#include "pdf_test_support.h"

namespace {

using pdftest::TempFolder;

// An "o" in glyph units: a 40 x 60 square with a 20 x 40 hole.
const std::vector<double> kGlyph = {0, 0, 40, 0, 40, 60, 0, 60, 10, 10, 10, 50, 30, 50, 30, 10};
const std::vector<int32_t> kRings = {4, 4};

// A square ring in glyph units (x, y pairs), wound as a glyph's outer rings are; a hole is
// one wound the other way, as a glyph's holes are.
std::vector<double> Square(double left, double bottom, double side) {
  return {left, bottom, left + side, bottom, left + side, bottom + side, left, bottom + side};
}
std::vector<double> Hole(double left, double bottom, double side) {
  return {left, bottom, left, bottom + side, left + side, bottom + side, left + side, bottom};
}

// The glyph's rings on the device under matrix, truncated as the renderer hands them over.
std::vector<DevicePoint> DeviceRings(const std::array<double, 6>& m) {
  std::vector<DevicePoint> points;
  for (size_t i = 0; i < kGlyph.size(); i += 2) {
    const double x = kGlyph[i], y = kGlyph[i + 1];
    points.push_back({static_cast<int32_t>(std::trunc(m[0] * x + m[2] * y + m[4])),
                      static_cast<int32_t>(std::trunc(m[1] * x + m[3] * y + m[5]))});
  }
  return points;
}

// Where the glyph is drawn: upright, doubled and turned, at half-unit offsets, so that the
// form lands on the truncated points of the path form exactly.
std::vector<std::array<double, 6>> Placements() {
  std::vector<std::array<double, 6>> placements;
  for (int i = 0; i < 12; ++i) {
    const double x = 20 + 60 * (i % 6) + 0.5, y = 40 + 130 * (i / 6) + 0.5;
    if (i % 3 == 0) placements.push_back({1, 0, 0, 1, x, y});
    if (i % 3 == 1) placements.push_back({0, 1, -1, 0, x + 60, y});
    if (i % 3 == 2) placements.push_back({1.5, 0, 0, 1.5, x, y});
  }
  return placements;
}

// A one-page document (200 x 200 points, 2 device units a point) drawn by draw. The page is
// moved by a tenth of a point, so that no edge lies on a pixel's border at 144 dpi, where the
// rounding of either form could take the pixel or not.
void DrawDocument(const std::filesystem::path& path, PdfDrawContext& context, const std::function<void()>& draw) {
  context.writer = PDF_new_with_warnings(nullptr);
  ASSERT_EQ(PDF_open_file(context.writer, path.c_str()), 1);
  PDF_begin_page(context.writer, 200, 200);
  DrawPageBackground(context, 200, 200, 0);
  PDF_translate(context.writer, 0.1f, 0.1f);
  draw();
  if (std::string_view(PDF_get_text_parameter(context.writer, "scope", 0)) == "path") PDF_stroke(context.writer);
  PDF_end_page(context.writer);
  PDF_close(context.writer);
  PDF_delete(context.writer);
  context.writer = nullptr;
}

PdfDrawContext Context() {
  PdfDrawContext context;
  SetOutputColours(context, PdfColourMode::Colour, 0xFFFFFF);
  context.scale = 2;
  return context;
}

size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(GlyphForms, AGlyphDrawnManyTimesIsOneFormPlacedManyTimes) {
  TempFolder folder;
  const auto paths = folder.file("paths.pdf");
  const auto forms = folder.file("forms.pdf");
  const std::vector<std::array<double, 6>> placements = Placements();

  PdfDrawContext pathContext = Context();
  DrawDocument(paths, pathContext, [&] {
    for (size_t i = 0; i < placements.size(); ++i) {
      SelectColorPen(pathContext, i % 2 == 0 ? 1 : 5);
      PdfFillPolyPolygon(pathContext, DeviceRings(placements[i]), kRings);
    }
  });
  PdfDrawContext formContext = Context();
  const GlyphFormKey key("Test Sans", 0, 'o');
  DrawDocument(forms, formContext, [&] {
    GlyphForm& form = LearnGlyphForm(formContext, key, kGlyph, kRings);
    for (size_t i = 0; i < placements.size(); ++i) {
      SelectColorPen(formContext, i % 2 == 0 ? 1 : 5);
      PdfFillGlyph(formContext, form.name, form, placements[i], DeviceRings(placements[i]), kRings);
    }
  });
  ASSERT_FALSE(pathContext.error);
  ASSERT_FALSE(formContext.error);
  pdftest::ExpectQpdfClean(forms);

  const std::vector<std::string> streams = pdftest::InflatedStreams(forms);
  ASSERT_EQ(streams.size(), 2u) << "the page and one form";
  // The first instances are drawn as paths (5 lines a ring), the others place the form.
  const size_t asPaths = static_cast<size_t>(kGlyphPathsBeforeForm);
  EXPECT_EQ(Occurrences(streams[0], " Do Q\n"), placements.size() - asPaths);
  EXPECT_EQ(Occurrences(streams[0], " l\n"), 10 * asPaths);
  EXPECT_EQ(Occurrences(pdftest::ReadFile(forms), "/Subtype /Form"), 1u);
  EXPECT_EQ(Occurrences(streams[1], "f\n"), 2u) << "the outer ring, then the hole";
  EXPECT_EQ(Occurrences(streams[1], "rg\n"), 1u) << "the hole's colour only: the outer ring takes the placed one";

  const pdftest::Raster drawnAsPaths = pdftest::RenderPage(paths, 1, 144);
  const pdftest::Raster drawnAsForms = pdftest::RenderPage(forms, 1, 144);
  ASSERT_GT(drawnAsPaths.width, 0);
  EXPECT_EQ(drawnAsForms.width, drawnAsPaths.width);
  EXPECT_TRUE(drawnAsForms.rgb == drawnAsPaths.rgb) << "the pages differ";
  // Something was drawn: the first glyph's ink in red, its hole in the page background
  // (device (25, 45) is point (12.5, 22.5), pixel (25, 355) at 144 dpi from the top).
  EXPECT_EQ(drawnAsForms.colourAt(25, 355), 0x0000FFu);
  EXPECT_EQ(drawnAsForms.colourAt(45, 335), 0xFFFFFFu);
}

// An instance that is not what the form holds is drawn as paths, in the same colours: a ring
// that became a hole on the device (or lost its hole), a point moved by more than the
// truncation accounts for, rings counted otherwise.
TEST(GlyphForms, AnInstanceTheFormDoesNotFitIsDrawnAsPaths) {
  struct Case {
    const char* what;
    std::array<double, 6> at;
    std::function<void(std::vector<DevicePoint>&, std::vector<int32_t>&)> change;
  };
  const std::array<double, 6> upright = {1, 0, 0, 1, 0.5, 0.5};
  const auto same = [](auto&, auto&) {};
  const Case cases[] = {
      {"hole moved out of the ring", upright, [](auto& points, auto&) { for (size_t i = 4; i < 8; ++i) points[i].x += 100; }},
      {"corner two units off", upright, [](auto& points, auto&) { points[2].x += 2; }},
      {"rings split otherwise", upright, [](auto&, auto& counts) { counts = {3, 5}; }},
      {"glyph a few units small", {0.1, 0, 0, 0.1, 0.5, 0.5}, same},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    PdfDrawContext context = Context();
    const GlyphFormKey key("Test Sans", 0, 'o');
    const std::array<double, 6>& at = c.at;
    std::vector<DevicePoint> points = DeviceRings(at);
    std::vector<int32_t> counts = kRings;
    c.change(points, counts);
    DrawDocument(folder.file("apart.pdf"), context, [&] {
      GlyphForm& form = LearnGlyphForm(context, key, kGlyph, kRings);
      form.pathsDrawn = kGlyphPathsBeforeForm;  // past the instances drawn as paths anyway
      SelectColorPen(context, 1);
      PdfFillGlyph(context, form.name, form, at, points, counts);
    });
    ASSERT_FALSE(context.error);
    const std::vector<std::string> streams = pdftest::InflatedStreams(folder.file("apart.pdf"));
    ASSERT_EQ(streams.size(), 1u) << "no form";
    EXPECT_EQ(Occurrences(streams[0], "f\n"), 3u) << "the page background and two rings";
  }
}

// A document drawing more glyphs than the forms kept forgets none it has counted: a glyph
// filled as paths as often as it is before its form, then kMostGlyphForms others once each,
// then once again places its form at that last instance, as in a document of that glyph alone.
TEST(GlyphForms, ADocumentOfManyGlyphsKeepsTheCountOfEach) {
  TempFolder folder;
  PdfDrawContext context = Context();
  const std::array<double, 6> at = {1, 0, 0, 1, 0.5, 0.5};
  const auto fill = [&](size_t code) {
    const GlyphFormKey key("Test Sans", 0, static_cast<uint16_t>(code));
    GlyphForm* form = FindGlyphForm(context, key);
    if (!form) form = &LearnGlyphForm(context, key, kGlyph, kRings);
    PdfFillGlyph(context, form->name, *form, at, DeviceRings(at), kRings);
  };
  DrawDocument(folder.file("many.pdf"), context, [&] {
    for (int32_t i = 0; i < kGlyphPathsBeforeForm; ++i) fill('o');
    for (size_t i = 0; i < kMostGlyphForms; ++i) fill(1000 + i);
    fill('o');
  });
  ASSERT_FALSE(context.error);
  const std::vector<std::string> streams = pdftest::InflatedStreams(folder.file("many.pdf"));
  ASSERT_EQ(streams.size(), 2u) << "the page and the form of the glyph drawn past its paths";
  EXPECT_EQ(Occurrences(streams[0], " Do Q\n"), 1u);
}

// A glyph drawn once is a path: a form would cost more than it saves.
TEST(GlyphForms, AGlyphDrawnOnceWritesNoForm) {
  TempFolder folder;
  PdfDrawContext context = Context();
  const GlyphFormKey key("Test Sans", 0, 'o');
  DrawDocument(folder.file("once.pdf"), context, [&] {
    GlyphForm& form = LearnGlyphForm(context, key, kGlyph, kRings);
    PdfFillGlyph(context, form.name, form, {1, 0, 0, 1, 0.5, 0.5}, DeviceRings({1, 0, 0, 1, 0.5, 0.5}), kRings);
  });
  ASSERT_FALSE(context.error);
  const std::vector<std::string> streams = pdftest::InflatedStreams(folder.file("once.pdf"));
  ASSERT_EQ(streams.size(), 1u) << "no form";
  EXPECT_EQ(Occurrences(streams[0], " Do Q\n"), 0u);
}

// Styles and codes beyond U+FFFF that would overlap were the style packed 16 bits up.
struct StyleAndCode {
  int32_t style;
  uint32_t code;
};
const std::pair<StyleAndCode, StyleAndCode> kOverlappingStyleAndCode[] = {
    {{1, 'A'}, {0, 0x10041}},
    {{2, 0x1F600}, {3, 0xF600}},
    {{0, 0x10FFFF}, {0x10, 0xFFFF}},
};

// A key's hash spreads the style apart from a whole 32-bit code: two glyphs whose style and
// code overlap when packed short hash apart (keys compare every field, so a shared hash would
// only crowd the map).
TEST(GlyphForms, KeysHoldTheStyleApartFromAWholeCode) {
  for (const auto& [first, second] : kOverlappingStyleAndCode) {
    const GlyphFormKey a("Test Sans", first.style, first.code), b("Test Sans", second.style, second.code);
    EXPECT_NE(a.hash, b.hash) << first.style << " " << first.code << " / " << second.style << " " << second.code;
  }
}

TEST(GlyphForms, AFormIsLearntForTheBackgroundItPaintsHolesIn) {
  PdfDrawContext context = Context();
  const GlyphFormKey key("Test Sans", 0, 'o');
  LearnGlyphForm(context, key, kGlyph, kRings);
  ASSERT_NE(FindGlyphForm(context, key), nullptr);
  EXPECT_EQ(FindGlyphForm(context, key)->levels, (std::vector<int32_t>{0, 3}));
  SetOutputColours(context, PdfColourMode::Colour, 0x000000);
  EXPECT_EQ(FindGlyphForm(context, key), nullptr) << "made for a white page";
  context.chineseSystem = true;
  const GlyphForm& unpainted = LearnGlyphForm(context, key, kGlyph, kRings);
  GlyphFormRoom room;
  EXPECT_EQ(Occurrences(GlyphFormContent(unpainted, room), "f\n"), 1u) << "holes are not painted over";
  EXPECT_EQ(FindGlyphForm(context, GlyphFormKey("Test Sans", 0, 'p')), nullptr);
}

// A form's operators: each outer ring filled on its own, then the page background and each
// hole, coordinates to a tenth; a ring of fewer than kRingPointsWithoutRepeatedStart points
// repeats its start after the move. A ring of coordinates as long as numbers are written
// (far beyond any glyph) fits its operators too.
TEST(GlyphForms, AFormsOperatorsAreItsRingsAndThenItsHoles) {
  PdfDrawContext context = Context();
  const std::vector<double> glyph = {0, 0, 40.25, 0, 40, 60, 20, 70.5, -0.04, 60, 10, 10, 10, 50, 30.55, 50};
  const GlyphForm& form = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, 'o'), glyph, std::vector<int32_t>{5, 3});
  const std::string formOperators =
      "0 0 m\n40.3 0 l\n40 60 l\n20 70.5 l\n0 60 l\n0 0 l\nf\n"
      "1 1 1 rg\n10 10 m\n10 10 l\n10 50 l\n30.6 50 l\n10 10 l\nf\n";
  GlyphFormRoom room;  // kept from form to form, as a document keeps it
  EXPECT_EQ(GlyphFormContent(form, room), formOperators);

  // Whole parts past four digits, up to the most tenths 32 bits hold.
  const std::vector<double> large = {123456.74, -0.05, 214748364.6, 0, 0, -99999.95};
  const GlyphForm& spread = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, 's'), large, std::vector<int32_t>{3});
  EXPECT_EQ(GlyphFormContent(spread, room),
            "123456.7 -0.1 m\n123456.7 -0.1 l\n214748364.6 0 l\n0 -100000 l\n123456.7 -0.1 l\nf\n");

  const double far = 1e300;
  const std::vector<double> huge = {-far, -far, far, -far, far, far};
  const GlyphForm& wide = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, 'w'), huge, std::vector<int32_t>{3});
  const std::string content = GlyphFormContent(wide, room);
  EXPECT_GT(content.size(), 8 * 300u);
  EXPECT_EQ(content.substr(0, 2), "-1");
  EXPECT_EQ(Occurrences(content, " l\n"), 4u);
  EXPECT_TRUE(content.ends_with(" l\nf\n")) << content.substr(content.size() - 20);
  EXPECT_EQ(GlyphFormContent(form, room), formOperators) << "a form after a longer one took its bytes";
  // A form that takes more room than any before it (numbers as long as they are written)
  // grows the room.
  std::vector<double> zigzag;
  for (int i = 0; i < 20; ++i) zigzag.insert(zigzag.end(), {far * (i + 1), i % 2 == 0 ? 0.0 : far});
  const GlyphForm& many = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, 'z'), zigzag, std::vector<int32_t>{20});
  GlyphFormRoom fresh;
  EXPECT_EQ(GlyphFormContent(many, room), GlyphFormContent(many, fresh));
}

// A glyph whose hole holds an island with a hole of its own, as the registered sign's R in its
// ring: the island is filled in the placing colour after the hole is painted, its hole in the
// background after it, in the form (the background set within q and Q so that the island
// takes the placed colour again) as in the paths of the first instance.
TEST(GlyphForms, AnIslandInAHoleIsFilledAgainAndItsHolePaintedAfter) {
  std::vector<double> glyph;
  for (const auto& ring : {Square(0, 0, 80), Hole(10, 10, 60), Square(20, 20, 40), Hole(30, 30, 20)})
    glyph.insert(glyph.end(), ring.begin(), ring.end());
  const std::vector<int32_t> rings = {4, 4, 4, 4};
  // A square's operators; a hole's points run the other way.
  const auto ringOperators = [](int left, int side, bool hole = false) {
    const std::string l = std::to_string(left), r = std::to_string(left + side);
    const std::string second = hole ? l + " " + r : r + " " + l, fourth = hole ? r + " " + l : l + " " + r;
    return l + " " + l + " m\n" + l + " " + l + " l\n" + second + " l\n" + r + " " + r + " l\n" + fourth + " l\n" + l +
           " " + l + " l\nf\n";
  };

  TempFolder folder;
  const auto path = folder.file("island.pdf");
  PdfDrawContext context = Context();
  const GlyphFormKey key("Test Sans", 0, 0xAE);
  const std::array<std::array<double, 6>, 2> placements = {{{1, 0, 0, 1, 20.5, 20.5}, {1, 0, 0, 1, 120.5, 20.5}}};
  DrawDocument(path, context, [&] {
    GlyphForm& form = LearnGlyphForm(context, key, glyph, rings);
    EXPECT_EQ(form.levels, (std::vector<int32_t>{0, 3, 4, 7}));
    SelectColorPen(context, 1);
    for (const auto& m : placements) {
      std::vector<DevicePoint> points;
      for (size_t i = 0; i < glyph.size(); i += 2)
        points.push_back({static_cast<int32_t>(glyph[i] + m[4]), static_cast<int32_t>(glyph[i + 1] + m[5])});
      PdfFillGlyph(context, form.name, form, m, points, rings);
    }
  });
  ASSERT_FALSE(context.error);
  pdftest::ExpectQpdfClean(path);
  const std::vector<std::string> streams = pdftest::InflatedStreams(path);
  ASSERT_EQ(streams.size(), 2u) << "the page and one form";
  EXPECT_EQ(streams[1], ringOperators(0, 80) + "q\n1 1 1 rg\n" + ringOperators(10, 60, true) + "Q\n" +
                            ringOperators(20, 40) + "1 1 1 rg\n" + ringOperators(30, 20, true));
  // At 144 dpi a device unit is a pixel; device (x, y) is pixel (x, 400 - y). Across the
  // middle row of each instance: ring, hole, island, island's hole.
  const pdftest::Raster page = pdftest::RenderPage(path, 1, 144);
  for (const int left : {20, 120}) {
    SCOPED_TRACE(left == 20 ? "drawn as paths" : "placed as a form");
    const int row = 400 - 20 - 40;
    EXPECT_EQ(page.colourAt(left + 5, row), 0x0000FFu);
    EXPECT_EQ(page.colourAt(left + 15, row), 0xFFFFFFu);
    EXPECT_EQ(page.colourAt(left + 25, row), 0x0000FFu) << "the island";
    EXPECT_EQ(page.colourAt(left + 40, row), 0xFFFFFFu) << "the island's hole";
  }
}

// Forms are found by every field of their key, whatever buffer the face name is read from:
// keys differing in the face (by a letter, a prefix, its case, a byte after a separator),
// the style or the character alone each find their own form, and a key never learnt none.
TEST(GlyphForms, EachFieldOfTheKeyTellsFormsApart) {
  struct KeyCase {
    std::string face;
    int32_t style;
    uint32_t code;
  };
  const KeyCase learnt[] = {
      {"Test Sans", 0, 'o'},  {"Test Sanz", 0, 'o'}, {"Test San", 0, 'o'},     {"test sans", 0, 'o'},
      {"Test Sans", 1, 'o'},  {"Test Sans", -1, 'o'}, {"Test Sans", 0, 'p'},   {"Test Sans", 0, 0xFFFF},
      {"", 0, 'o'},           {"Test Sans\x1f" "1", 0, 'o'}, {"Test Sans", 0x10000, 'o'}, {"Test Sans", 0, 0},
      {"Test Sans", 0, 0xF600}, {"Test Sans", 0, 0x1F600},  // a character beyond U+FFFF
  };
  PdfDrawContext context = Context();
  // Each form a square of its own size, so that a form found under another key shows.
  const auto square = [](size_t i) {
    const double side = 10.0 * static_cast<double>(i + 1);
    return std::vector<double>{0, 0, side, 0, side, side, 0, side};
  };
  for (size_t i = 0; i < std::size(learnt); ++i)
    LearnGlyphForm(context, GlyphFormKey(learnt[i].face, learnt[i].style, learnt[i].code), square(i),
                   std::vector<int32_t>{4});
  EXPECT_EQ(context.glyphForms.size(), std::size(learnt));
  for (size_t i = 0; i < std::size(learnt); ++i) {
    const std::string face = learnt[i].face;  // another buffer than the learnt key's
    SCOPED_TRACE(face + " " + std::to_string(learnt[i].style) + " " + std::to_string(learnt[i].code));
    const GlyphForm* form = FindGlyphForm(context, GlyphFormKey(face, learnt[i].style, learnt[i].code));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->points, square(i));
    EXPECT_EQ(form->name, GlyphFormName(GlyphFormKey(face, learnt[i].style, learnt[i].code)));
  }
  EXPECT_EQ(FindGlyphForm(context, GlyphFormKey("Test Sans", 2, 'o')), nullptr);
  EXPECT_EQ(FindGlyphForm(context, GlyphFormKey("Test Sans ", 0, 'o')), nullptr);
  // Learning a key again replaces its form, keeping one entry.
  LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, 'o'), square(20), std::vector<int32_t>{4});
  EXPECT_EQ(context.glyphForms.size(), std::size(learnt));
  EXPECT_EQ(FindGlyphForm(context, GlyphFormKey("Test Sans", 0, 'o'))->points, square(20));
}

// A form keeps the rings the renderer fills, each coordinate to a tenth of a glyph unit
// (halves away from zero): rings of fewer than three points are left out wherever they lie,
// and counts that run past the points (or below zero) end the rings there.
TEST(GlyphForms, AFormKeepsTheFilledRingsToATenthOfAUnit) {
  const auto tenth = [](double v) { return std::round(v * 10) / 10; };
  // Coordinates that round up, down, away from zero at a half, and stay.
  const std::vector<double> square = {0.04, 0.05, 40.25, -0.05, 40.349, 59.96, -0.149, 60};
  const std::vector<double> triangle = {10, 10.55, 20.44, 10, 15, -20.45};
  const auto joined = [](std::initializer_list<std::vector<double>> parts) {
    std::vector<double> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const std::vector<double> pair = {1.11, 2.22, 3.33, 4.44};
  const std::vector<double> single = {5.55, 6.66};
  struct RingCase {
    const char* what;
    std::vector<double> points;
    std::vector<int32_t> counts;
    std::vector<double> kept;  // before rounding
    std::vector<int32_t> keptCounts;
  };
  const RingCase cases[] = {
      {"two rings", joined({square, triangle}), {4, 3}, joined({square, triangle}), {4, 3}},
      {"short rings between", joined({square, pair, single, triangle}), {4, 2, 1, 3}, joined({square, triangle}), {4, 3}},
      {"short rings first and last", joined({single, square, pair}), {1, 4, 2}, square, {4}},
      {"an empty ring", joined({square, triangle}), {4, 0, 3}, joined({square, triangle}), {4, 3}},
      {"a count past the points", joined({square, triangle}), {4, 4}, square, {4}},
      {"a count below zero", joined({square, triangle}), {4, -1, 3}, square, {4}},
      {"only short rings", joined({pair, single}), {2, 1}, {}, {}},
  };
  for (const RingCase& c : cases) {
    SCOPED_TRACE(c.what);
    PdfDrawContext context = Context();
    const GlyphForm& form = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, 'o'), c.points, c.counts);
    std::vector<double> expected;
    for (const double v : c.kept) expected.push_back(tenth(v));
    EXPECT_EQ(form.points, expected);
    EXPECT_EQ(form.counts, c.keptCounts);
    EXPECT_EQ(form.levels.size(), c.keptCounts.size());
  }
}

// Holes are told among the rings the form keeps, from their points as written: a short ring
// between two rings takes no part, and coordinates beyond the range of the grid holes are
// found on are held at its edge.
TEST(GlyphForms, AFormsHolesAreToldAmongItsKeptRings) {
  const auto joined = [](std::initializer_list<std::vector<double>> parts) {
    std::vector<double> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const std::vector<double> pair = {100, 100, 101, 101};
  struct HoleCase {
    const char* what;
    std::vector<double> points;
    std::vector<int32_t> counts;
    std::vector<int32_t> levels;
  };
  const HoleCase cases[] = {
      {"a hole after a short ring", joined({Square(0, 0, 40), pair, Hole(10, 10, 20)}), {4, 2, 4}, {0, 3}},
      {"a ring beside another", joined({Square(0, 0, 40), pair, Square(50, 0, 20)}), {4, 2, 4}, {0, 0}},
      {"a hole in a ring reaching far beyond the grid", joined({Square(-1e9, -1e9, 1.05e9), Hole(1e7, 0, 10)}), {4, 4}, {0, 3}},
      {"a hole a tenth inside its ring", joined({Square(0, 0, 40), Hole(0.1, 0.1, 1)}), {4, 4}, {0, 3}},
      {"a ring overlapping another wound the same way", joined({Square(0, 0, 40), Square(30, 30, 20)}), {4, 4}, {0, 2}},
  };
  for (const HoleCase& c : cases) {
    SCOPED_TRACE(c.what);
    PdfDrawContext context = Context();
    EXPECT_EQ(LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, 'o'), c.points, c.counts).levels, c.levels);
  }
}

// A glyph is worth a form when its width or its height on the device, extremes anywhere
// among its points, reaches kSmallestFormGlyph.
TEST(GlyphForms, AGlyphIsWorthAFormByItsWidthOrHeight) {
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
  struct WorthCase {
    const char* what;
    std::vector<DevicePoint> points;
    bool worth;
  };
  const WorthCase cases[] = {
      {"no point", {}, false},
      {"one point", {{5, 5}}, false},
      {"seven wide", {{3, 0}, {0, 1}, {7, 2}, {1, 3}}, false},
      {"eight wide, extremes inside the list", {{3, 0}, {-2, 1}, {6, 2}, {1, 3}}, true},
      {"eight high, the highest last", {{0, -4}, {1, 0}, {2, 1}, {0, 4}}, true},
      {"seven by seven", {{0, 0}, {7, 7}, {3, 3}}, false},
      {"wider than a 32-bit difference", {{kLeast, 0}, {kMost, 0}}, true},
  };
  for (const WorthCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GlyphWorthAForm(c.points), c.worth);
  }
}

// The one-pass check (GlyphFormServes) answers as GlyphWorthAForm and GlyphFormFits
// together, on instances placed at the edge of the fit's reach in either coordinate and at
// either end of the point list, too small or just large enough, counted otherwise, far out
// and under matrices that are not finite.
TEST(GlyphForms, TheOnePassCheckAnswersAsWorthAndFitTogether) {
  PdfDrawContext context = Context();
  const GlyphForm& form = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, 'o'), kGlyph, kRings);
  const GlyphForm& dot = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, '.'),
                                        std::vector<double>{0, 0, 7, 0, 7, 7, 0, 7}, std::vector<int32_t>{4});
  const GlyphForm& bar = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, '-'),
                                        std::vector<double>{0, 0, 8, 0, 8, 1, 0, 1}, std::vector<int32_t>{4});
  const GlyphForm& wedge = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, '>'),
                                          std::vector<double>{0, 0, 9, 4, 0, 9}, std::vector<int32_t>{3});
  // Sixteen points on a grid of two units, one of them (which a sample of every other point
  // leaves out) moved out to x: the glyph spans x units across.
  const auto gridOfSixteen = [](double x, double unit) {
    std::vector<double> points;
    for (int i = 0; i < 16; ++i) points.insert(points.end(), {i % 4 * 2 * unit, i / 4 * 2 * unit});
    points[2] = x;
    return points;
  };
  const std::vector<int32_t> sixteen = {16};
  const GlyphForm& eightAcross = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, 'e'), gridOfSixteen(8, 1), sixteen);
  const GlyphForm& sevenAcross = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, 's'), gridOfSixteen(7, 1), sixteen);
  const GlyphForm& wide = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, 'w'), gridOfSixteen(10, 10), sixteen);
  constexpr double kHair = 1e-9;
  constexpr double kReach = kGlyphFormShift + 0.05;
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const std::array<double, 6> upright = {1, 0, 0, 1, 0.5, 0.5};
  const auto moved = [&](double dx, double dy) {
    return std::array<double, 6>{1, 0, 0, 1, 0.5 + dx, 0.5 + dy};
  };
  const auto pointMoved = [](size_t index, int32_t dx, int32_t dy) {
    return [=](std::vector<DevicePoint>& points) {
      points[index].x += dx;
      points[index].y += dy;
    };
  };
  const auto none = [](std::vector<DevicePoint>&) {};
  struct Case {
    const char* what;
    const GlyphForm* form;
    std::array<double, 6> at;      // where the form is placed
    std::array<double, 6> drawn;   // where the instance's points come from
    std::function<void(std::vector<DevicePoint>&)> change;
    std::vector<int32_t> counts;
    bool serves;
  };
  const std::vector<int32_t> rings = kRings;
  const Case cases[] = {
      {"on its points", &form, upright, upright, none, rings, true},
      {"every x within reach by a hair", &form, moved(kReach - kHair, 0), upright, none, rings, true},
      {"every x beyond reach by a hair", &form, moved(kReach + kHair, 0), upright, none, rings, false},
      {"every y within reach by a hair, the other way", &form, moved(0, -kReach + kHair), upright, none, rings, true},
      {"every y beyond reach by a hair, the other way", &form, moved(0, -kReach - kHair), upright, none, rings, false},
      {"the first point's x within by a hair", &form, moved(1 - kReach + kHair, 0), upright, pointMoved(0, 1, 0), rings, true},
      {"the first point's x beyond by a hair", &form, moved(1 - kReach - kHair, 0), upright, pointMoved(0, 1, 0), rings, false},
      {"the last point's y beyond by a hair", &form, moved(0, 1 - kReach - kHair), upright, pointMoved(7, 0, 1), rings, false},
      {"the last point's y within by a hair", &form, moved(0, 1 - kReach + kHair), upright, pointMoved(7, 0, 1), rings, true},
      {"turned a quarter", &form, {0, 1, -1, 0, 60.5, 0.5}, {0, 1, -1, 0, 60.5, 0.5}, none, rings, true},
      {"seven units wide", &dot, upright, upright, none, {4}, false},
      {"eight units wide, one high", &bar, upright, upright, none, {4}, true},
      {"eight units wide but a point off", &bar, upright, upright, pointMoved(2, 0, 2), {4}, false},
      {"three points on them", &wedge, upright, upright, none, {3}, true},
      {"three points, the last a unit off", &wedge, upright, upright, pointMoved(2, 0, 1), {3}, false},
      {"sixteen points spanning eight only at one", &eightAcross, upright, upright, none, sixteen, true},
      {"sixteen points spanning seven", &sevenAcross, upright, upright, none, sixteen, false},
      {"sixteen points spread wide", &wide, upright, upright, none, sixteen, true},
      {"sixteen points spread wide, one a unit off", &wide, upright, upright, pointMoved(3, 1, 0), sixteen, false},
      {"rings counted otherwise", &form, upright, upright, none, {3, 5}, false},
      // Truncated toward zero, points below 0 lie a unit higher than the form puts them.
      {"far out on the device", &form, moved(2e9, -2e9 + 1), moved(2e9, -2e9), none, rings, true},
      {"far out, a unit off", &form, moved(2e9, -2e9), moved(2e9, -2e9), none, rings, false},
      {"a matrix that is not a number", &form, {kNaN, 0, 0, 1, 0.5, 0.5}, upright, none, rings, false},
      {"an infinite move", &form, moved(kInfinity, 0), upright, none, rings, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<DevicePoint> points;
    for (size_t i = 0; i < c.form->points.size(); i += 2) {
      const double x = c.form->points[i], y = c.form->points[i + 1];
      const auto& m = c.drawn;
      points.push_back({static_cast<int32_t>(std::trunc(m[0] * x + m[2] * y + m[4])),
                        static_cast<int32_t>(std::trunc(m[1] * x + m[3] * y + m[5]))});
    }
    c.change(points);
    const bool simple = GlyphWorthAForm(points) && GlyphFormFits(*c.form, c.at, points, c.counts);
    EXPECT_EQ(simple, c.serves) << "the case stands where it is meant to";
    EXPECT_EQ(GlyphFormServes(*c.form, c.at, points, c.counts), simple);
    EXPECT_FALSE(GlyphFormServes(*c.form, c.at, std::span(points).first(points.size() - 1), c.counts))
        << "a point short";
  }
  EXPECT_FALSE(GlyphFormServes(GlyphForm{}, upright, {}, {})) << "nothing to place";
}

// Whenever GlyphFormHolesHold spares an instance's own classification, the instance has the
// form's holes. A hole starts 1.4 glyph units inside a slanted edge of a diamond (and, in a
// second glyph, half a unit inside an upright one) and is placed at scales from where it may
// cross the edge to where it cannot, at offsets a tenth of a unit apart, turned, mirrored and
// sheared and squashed; of the points that decide
// it (the hole's first point and the edge's ends) every choice of device points the fit
// allows is tried, the others the nearest.
TEST(GlyphForms, HolesThatHoldAreTheInstancesHoles) {
  struct Outline {
    const char* what;
    std::vector<double> points;
    std::vector<int32_t> counts;
    std::array<size_t, 3> deciding;  // the hole's first point, the ends of the edge it is near
  };
  const Outline outlines[] = {
      {"near a slanted edge", {50, 0, 100, 50, 50, 100, 0, 50, 74, 26, 60, 30, 70, 40}, {4, 3}, {4, 0, 1}},
      {"near an upright edge", {0, 0, 40.5, 0, 40.5, 60, 0, 60, 40, 30, 20, 20, 20, 40}, {4, 3}, {4, 1, 2}},
  };
  constexpr double kReach = kGlyphFormShift + 0.05 - 1e-9;
  // The device coordinates within the fit's reach of the placed one (by a hair).
  const auto within = [&](double placed) {
    std::vector<int32_t> values;
    for (double v = std::ceil(placed - kReach); v <= placed + kReach; ++v) values.push_back(static_cast<int32_t>(v));
    return values;
  };
  size_t held = 0, told = 0;
  for (const Outline& outline : outlines) {
    SCOPED_TRACE(outline.what);
    PdfDrawContext context = Context();
    GlyphForm& form = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, 'o'), outline.points, outline.counts);
    ASSERT_EQ(form.levels, (std::vector<int32_t>{0, 3}));
    form.holeClearance = GlyphFormHoleClearance(form);
    for (int step = 0; step < 4 * 61 * 100; ++step) {
      const double scale = 0.5 + step / 400 * 0.05;
      const int kind = step % 4;
      const double turn = kind == 1 ? 0.3 : 0, shear = kind == 2 ? 0.3 : 0, mirror = kind == 3 ? -1 : 1;
      const double squash = kind == 2 ? 0.5 : 1;  // sheared and half as high
      const double dx = 0.1 * (step / 4 % 10), dy = 0.1 * (step / 40 % 10);
      const std::array<double, 6> m = {scale * std::cos(turn), scale * std::sin(turn),
                                       scale * (shear - std::sin(turn)), mirror * squash * scale * std::cos(turn), dx, dy};
      std::vector<std::vector<DevicePoint>> choices;
      for (size_t i = 0; i < outline.points.size(); i += 2) {
        const double x = outline.points[i], y = outline.points[i + 1];
        const double px = m[0] * x + m[2] * y + m[4] - kGlyphFormShift, py = m[1] * x + m[3] * y + m[5] - kGlyphFormShift;
        std::vector<DevicePoint> near;
        for (const int32_t dx : within(px))
          for (const int32_t dy : within(py)) near.push_back({dx, dy});
        const bool deciding = std::find(outline.deciding.begin(), outline.deciding.end(), i / 2) != outline.deciding.end();
        if (!deciding) near = {{static_cast<int32_t>(std::lround(px)), static_cast<int32_t>(std::lround(py))}};
        choices.push_back(near);
      }
      const bool holds = GlyphFormHolesHold(form, m);
      const auto& d = outline.deciding;
      for (const DevicePoint a : choices[d[0]])
        for (const DevicePoint b : choices[d[1]])
          for (const DevicePoint c : choices[d[2]]) {
            std::vector<DevicePoint> points;
            for (const auto& near : choices) points.push_back(near[0]);
            points[d[0]] = a;
            points[d[1]] = b;
            points[d[2]] = c;
            ASSERT_TRUE(GlyphFormFits(form, m, points, outline.counts)) << "scale " << scale;
            const std::vector<int32_t> levels = RingLevels(points, outline.counts, FillRule::NonZero);
            if (holds) EXPECT_EQ(levels, form.levels) << "scale " << scale;
            held += holds ? 1 : 0;
            told += levels != form.levels ? 1 : 0;
          }
    }
  }
  EXPECT_GT(held, 0u) << "some placements spare the classification";
  EXPECT_GT(told, 0u) << "some instances have holes of their own";
}

// Holes hold by the least a placing stretches a length: the diamond's hole starts 1.41 units
// from its edge, and the instance's points and edges may stray 1.56 device units nearer each
// other, so they hold from a least stretch of 1.107 on, whichever way it is turned, mirrored,
// squashed or sheared.
TEST(GlyphForms, HolesHoldByTheLeastStretchOfThePlacing) {
  PdfDrawContext context = Context();
  GlyphForm& form = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, 'o'),
                                   std::vector<double>{50, 0, 100, 50, 50, 100, 0, 50, 74, 26, 60, 30, 70, 40},
                                   std::vector<int32_t>{4, 3});
  GlyphForm& single = LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, 'l'),
                                     std::vector<double>{0, 0, 10, 0, 10, 70}, std::vector<int32_t>{3});
  EXPECT_FALSE(GlyphFormHolesHold(form, {10, 0, 0, 10, 0, 0})) << "not measured yet";
  form.holeClearance = GlyphFormHoleClearance(form);
  single.holeClearance = GlyphFormHoleClearance(single);
  EXPECT_NEAR(form.holeClearance, std::sqrt(2.0), 1e-12);
  // A ring starting on another's edge, where the grid's rounding decides, and rings far beyond
  // the grid's range are never measured clear; a tenth of a unit is.
  const auto clearance = [&](uint16_t code, std::vector<double> points) {
    return GlyphFormHoleClearance(LearnGlyphForm(context, GlyphFormKey("Test Sans", 0, code), points, std::vector<int32_t>{4, 3}));
  };
  EXPECT_NEAR(clearance('a', {0, 0, 40, 0, 40, 60, 0, 60, 39.9, 30, 20, 20, 20, 40}), 0.1, 1e-9);
  EXPECT_EQ(clearance('b', {0, 0, 40, 0, 40, 60, 0, 60, 40, 30, 20, 20, 20, 40}), 0);
  EXPECT_EQ(clearance('c', {0, 0, 4e7, 0, 4e7, 6e7, 0, 6e7, 1e7, 3e7, 2e7, 2e7, 2e7, 4e7}), 0);
  const double turnCos = std::cos(0.3), turnSin = std::sin(0.3);
  // The shear x += y stretches by (sqrt(5) - 1) / 2 at least.
  const double sheared = 2 / (std::sqrt(5.0) - 1);
  struct Case {
    const char* what;
    const GlyphForm* form;
    std::array<double, 6> at;
    bool holds;
  };
  const Case cases[] = {
      {"upright, stretched enough", &form, {1.12, 0, 0, 1.12, 3, 4}, true},
      {"upright, a little short", &form, {1.10, 0, 0, 1.10, 3, 4}, false},
      {"turned", &form, {1.12 * turnCos, 1.12 * turnSin, -1.12 * turnSin, 1.12 * turnCos, 0, 0}, true},
      {"turned, short", &form, {1.10 * turnCos, 1.10 * turnSin, -1.10 * turnSin, 1.10 * turnCos, 0, 0}, false},
      {"mirrored", &form, {1.12, 0, 0, -1.12, 0, 0}, true},
      {"squashed to half", &form, {2.24, 0, 0, 1.12, 0, 0}, true},
      {"squashed to half, short", &form, {2.20, 0, 0, 1.10, 0, 0}, false},
      {"sheared", &form, {1.12 * sheared, 0, 1.12 * sheared, 1.12 * sheared, 0, 0}, true},
      {"sheared, short", &form, {1.10 * sheared, 0, 1.10 * sheared, 1.10 * sheared, 0, 0}, false},
      {"flattened to a line", &form, {100, 100, 100, 100, 0, 0}, false},
      {"not a number", &form, {std::numeric_limits<double>::quiet_NaN(), 0, 0, 2, 0, 0}, false},
      {"one ring, small", &single, {0.01, 0, 0, 0.01, 0, 0}, true},
      {"one ring, flattened", &single, {0, 0, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(GlyphFormHolesHold(*c.form, c.at), c.holds) << c.what;
}

}  // namespace
