// Texts end to end: drawings whose single-line texts use a TrueType font (DejaVu Sans,
// through fontconfig and FreeType) or a shape font the system lacks (the built-in simplex
// strokes) convert, and the rasterised page shows each text's ink inside the box ezdxf
// places it in (frontend/app/tests/data/text_boxes.py), with hardly any ink elsewhere.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/app/tests/program_run.h"
#include "frontend/app/tests/raster_ink.h"
#include "frontend/pdf/tests/pdf_test_support.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

using programtest::kDrawings;
using programtest::kTestData;
// Single-line texts in DejaVu Sans (make_truetype_text.py).
const fs::path kTrueTypeText = kTestData / "truetype_text.dxf";

using programtest::RunProgram;

class TextAcceptanceTest : public programtest::ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    // Model space alone on A4, everything in black: ink is what is drawn, whatever colour.
    WriteSettings("OutputPDFFileOpt=2\nOutputLayout=0\nPaperSizeID=9\nOutputColor=2\n");
  }
  // Converts in to out with /Hide; expects exit 0, nothing printed and a clean PDF.
  void ExpectConverts(const fs::path& in, const fs::path& out) {
    const auto run = RunProgram({"/InFile", in.string(), "/OutFile", out.string(), "/Hide"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
    ASSERT_TRUE(fs::exists(out));
    pdftest::ExpectQpdfClean(out);
  }
  // Converts in and renders the PDF's first page at dpi; width 0, with a failure, when
  // pdftoppm is missing.
  // The PDF ConvertAndRender writes for in.
  fs::path ConvertedPdf(const fs::path& in) { return folder_.file(in.stem().string() + ".pdf"); }
  pdftest::Raster ConvertAndRender(const fs::path& in, int dpi) {
    const fs::path pdf = ConvertedPdf(in);
    ExpectConverts(in, pdf);
    pdftest::Raster raster = pdftest::RenderPage(pdf, 1, dpi);
    if (raster.width == 0) ADD_FAILURE() << "pdftoppm is missing";
    return raster;
  }
};

// Each drawing converts to one page: texts in a TrueType font, texts in a missing shape
// font, and multi-line texts full of inline format codes.
TEST_F(TextAcceptanceTest, TextDrawingsConvert) {
  for (const fs::path& in : {kTrueTypeText, kDrawings / "dxf" / "text_alignments.dxf",
                             kDrawings / "dxf" / "mtext_complex_inline_codes.dxf"}) {
    SCOPED_TRACE(in.string());
    const fs::path out = folder_.file(in.stem().string() + ".pdf");
    ExpectConverts(in, out);
    const auto info = pdftest::PdfInfo(out);
    if (!info.empty()) {
      EXPECT_EQ(info.at("Pages"), "1");
    }
  }
}

// --- Where the texts land ------------------------------------------------------------------

using Point = std::pair<double, double>;

struct TextBox {
  double height = 0;
  bool trueType = false;
  std::array<Point, 4> corners;  // bottom left, bottom right, top right, top left
  std::string text;
};

// What text_boxes.py prints: the frame it added, the texts' boxes, lines and circles.
struct ModelLayout {
  double frame[4] = {};  // x0 y0 x1 y1
  std::vector<TextBox> texts;
  std::vector<TextBox> mtexts;  // with --mtext: the MTEXT boxes (trueType unset)
  std::size_t blockMTexts = 0;  // how many of them are inside blocks
  std::vector<std::array<double, 4>> lines;
  std::vector<std::array<double, 3>> circles;
};

ModelLayout ParseLayout(const std::string& output) {
  ModelLayout layout;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "frame") {
      for (double& v : layout.frame) fields >> v;
    } else if (kind == "text") {
      TextBox box;
      double trueType = 0;
      fields >> box.height >> trueType;
      box.trueType = trueType != 0;
      for (Point& p : box.corners) fields >> p.first >> p.second;
      fields.get();
      std::getline(fields, box.text);
      layout.texts.push_back(box);
    } else if (kind == "mtext" || kind == "block_mtext") {
      layout.blockMTexts += kind == "block_mtext" ? 1 : 0;
      TextBox box;
      fields >> box.height;
      for (Point& p : box.corners) fields >> p.first >> p.second;
      fields.get();
      std::getline(fields, box.text);
      layout.mtexts.push_back(box);
    } else if (kind == "line") {
      auto& l = layout.lines.emplace_back();
      for (double& v : l) fields >> v;
    } else if (kind == "circle") {
      auto& c = layout.circles.emplace_back();
      for (double& v : c) fields >> v;
    }
  }
  return layout;
}

// Runs text_boxes.py on in (with --mtext when asked), which writes the framed copy; the
// records it printed (none, with a failure, when it fails or ezdxf is missing).
ModelLayout RunTextBoxes(const fs::path& in, const fs::path& framed, bool mtext) {
  std::vector<std::string> argv{"/usr/bin/python3", (kTestData / "text_boxes.py").string(),
                                in.string(), framed.string()};
  if (mtext) argv.push_back("--mtext");
  const auto script = pdftest::RunTool(argv);
  if (script.exitCode == 3) ADD_FAILURE() << "python3-ezdxf is missing";
  EXPECT_EQ(script.exitCode, 0);
  return script.exitCode == 0 ? ParseLayout(script.output) : ModelLayout{};
}

bool Ink(const pdftest::Raster& r, int x, int y) {
  const uint32_t c = r.colourAt(x, y);
  return (c & 0xFF) < 128 && ((c >> 8) & 0xFF) < 128 && ((c >> 16) & 0xFF) < 128;
}

// Model to pixel mapping taken from the frame: the page zooms to what is drawn, and the
// frame encloses everything, so the frame is the box of the ink.
struct PageMapping {
  double x0 = 0, y1 = 0, mx0 = 0, my0 = 0, sx = 1, sy = 1;
  Point operator()(double x, double y) const {
    return {x0 + (x - mx0) * sx, y1 - (y - my0) * sy};
  }
};

// The frame encloses everything, so it is the box of the ink: the mapping from model units
// to pixels it gives, and the count of inked pixels (0 for an empty page).
PageMapping MapFrame(const pdftest::Raster& r, const ModelLayout& layout, std::size_t* totalInk) {
  int ix0 = r.width, iy0 = r.height, ix1 = -1, iy1 = -1;
  *totalInk = 0;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      if (Ink(r, x, y)) {
        ix0 = std::min(ix0, x), iy0 = std::min(iy0, y);
        ix1 = std::max(ix1, x), iy1 = std::max(iy1, y);
        ++*totalInk;
      }
  PageMapping map;
  map.x0 = ix0, map.y1 = iy1, map.mx0 = layout.frame[0], map.my0 = layout.frame[1];
  map.sx = (ix1 - ix0) / (layout.frame[2] - layout.frame[0]);
  map.sy = (iy1 - iy0) / (layout.frame[3] - layout.frame[1]);
  return map;
}

// Inked pixels not set in mask.
std::size_t StrayInk(const pdftest::Raster& r, const std::vector<uint8_t>& mask) {
  std::size_t stray = 0;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      if (Ink(r, x, y) && !mask[static_cast<std::size_t>(y) * r.width + x]) ++stray;
  return stray;
}

// A convex quadrilateral in pixels, corners in order (either orientation).
struct Quad {
  std::array<Point, 4> p;
  bool contains(double x, double y) const {
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
      const Point& a = p[i];
      const Point& b = p[(i + 1) % 4];
      const double cross = (b.first - a.first) * (y - a.second) - (b.second - a.second) * (x - a.first);
      if (cross > 0) ++positive;
      if (cross < 0) ++negative;
    }
    return positive == 0 || negative == 0;
  }
  double area() const {
    double twice = 0;
    for (int i = 0; i < 4; ++i)
      twice += p[i].first * p[(i + 1) % 4].second - p[(i + 1) % 4].first * p[i].second;
    return std::fabs(twice) / 2;
  }
};

// The text's box widened by `grow` model units on every side.
Quad PixelQuad(const TextBox& box, const PageMapping& map, double grow) {
  const Point& bl = box.corners[0];
  const Point& br = box.corners[1];
  const Point& tl = box.corners[3];
  const double ux = br.first - bl.first, uy = br.second - bl.second;
  const double vx = tl.first - bl.first, vy = tl.second - bl.second;
  const double ul = std::hypot(ux, uy), vl = std::hypot(vx, vy);
  const double gux = ul > 0 ? ux / ul * grow : 0, guy = ul > 0 ? uy / ul * grow : 0;
  const double gvx = vl > 0 ? vx / vl * grow : 0, gvy = vl > 0 ? vy / vl * grow : 0;
  Quad q;
  const double su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    const Point& c = box.corners[i];
    q.p[i] = map(c.first + su[i] * gux + sv[i] * gvx, c.second + su[i] * guy + sv[i] * gvy);
  }
  return q;
}

// Marks the pixels within reach of the model segment a-b.
void MarkSegment(std::vector<uint8_t>& mask, const pdftest::Raster& r, const PageMapping& map,
                 Point a, Point b, int reach) {
  const Point pa = map(a.first, a.second), pb = map(b.first, b.second);
  const int steps = 1 + static_cast<int>(2 * std::hypot(pb.first - pa.first, pb.second - pa.second));
  for (int s = 0; s <= steps; ++s) {
    const double t = static_cast<double>(s) / steps;
    const int cx = static_cast<int>(std::lround(pa.first + t * (pb.first - pa.first)));
    const int cy = static_cast<int>(std::lround(pa.second + t * (pb.second - pa.second)));
    for (int y = std::max(0, cy - reach); y <= std::min(r.height - 1, cy + reach); ++y)
      for (int x = std::max(0, cx - reach); x <= std::min(r.width - 1, cx + reach); ++x)
        mask[static_cast<std::size_t>(y) * r.width + x] = 1;
  }
}

// The pixels within three pixels of every line and circle, the frame included: ink there
// belongs to them, not to a text.
std::vector<uint8_t> LineMask(const ModelLayout& layout, const pdftest::Raster& r,
                              const PageMapping& map) {
  constexpr int kReach = 3;
  std::vector<uint8_t> mask(static_cast<std::size_t>(r.width) * r.height, 0);
  const double* f = layout.frame;
  const Point frame[4] = {{f[0], f[1]}, {f[2], f[1]}, {f[2], f[3]}, {f[0], f[3]}};
  for (int i = 0; i < 4; ++i) MarkSegment(mask, r, map, frame[i], frame[(i + 1) % 4], kReach);
  for (const auto& l : layout.lines) MarkSegment(mask, r, map, {l[0], l[1]}, {l[2], l[3]}, kReach);
  for (const auto& [cx, cy, radius] : layout.circles)
    for (int k = 0; k < 64; ++k) {
      const double a0 = k * M_PI / 32, a1 = (k + 1) * M_PI / 32;
      MarkSegment(mask, r, map, {cx + radius * std::cos(a0), cy + radius * std::sin(a0)},
                  {cx + radius * std::cos(a1), cy + radius * std::sin(a1)}, kReach);
    }
  return mask;
}

// What the page shows of one text: the inked share of its box, and the length of its ink
// along the baseline (within the box widened by `grow`) relative to the box's length.
struct TextInk {
  double coverage = 0;
  double span = 0;
};

// Measures the ink of box, leaving out pixels set in mask, and sets every pixel of the
// widened box in mask.
TextInk MeasureText(const TextBox& box, const pdftest::Raster& r, const PageMapping& map,
                    double grow, std::vector<uint8_t>& mask) {
  const Quad tight = PixelQuad(box, map, 0.0);
  const Quad loose = PixelQuad(box, map, grow);
  const Point b0 = tight.p[0], b1 = tight.p[1];
  const double length = std::hypot(b1.first - b0.first, b1.second - b0.second);
  const double ux = (b1.first - b0.first) / length, uy = (b1.second - b0.second) / length;
  std::size_t inside = 0;
  double lo = 0, hi = 0;
  bool any = false;
  std::vector<std::size_t> widened;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * r.width + x;
      if (!loose.contains(x, y)) continue;
      widened.push_back(at);
      if (mask[at] || !Ink(r, x, y)) continue;
      if (tight.contains(x, y)) ++inside;
      const double along = (x - b0.first) * ux + (y - b0.second) * uy;
      lo = any ? std::min(lo, along) : along, hi = any ? std::max(hi, along) : along;
      any = true;
    }
  for (std::size_t at : widened) mask[at] = 1;
  return {static_cast<double>(inside) / tight.area(), (hi - lo) / length};
}

struct PlacementCase {
  fs::path drawing;
  int dpi;
  bool trueType;            // its texts are in a TrueType font
  double minSpan, maxSpan;  // the ink's length along the baseline / the box's length
};

// Inked share of a text's box, at least: filled TrueType glyphs cover much of it, simplex
// strokes little.
constexpr double kFilledCoverage = 0.20;
constexpr double kStrokedCoverage = 0.01;

// Every text's ink lies in its box (widened by a quarter of its height), covers a good part
// of it and runs along most of its length; ink outside every box that no line or circle
// accounts for stays below 1% of all ink. TrueType glyphs are filled (a high coverage);
// the missing shape font "txt" falls back to the simplex strokes. Widths of TrueType texts
// come from the font file; those of the simplex texts are ezdxf's monospaced guess.
TEST_F(TextAcceptanceTest, TextsLandInTheBoxesEzdxfPlacesThemIn) {
  const PlacementCase cases[] = {
      {kTrueTypeText, 100, true, 0.85, 1.02},
      {kDrawings / "dxf" / "text_alignments.dxf", 200, false, 0.60, 1.10},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.drawing.string());
    const fs::path framed = folder_.file("framed_" + c.drawing.filename().string());
    const ModelLayout layout = RunTextBoxes(c.drawing, framed, false);
    ASSERT_FALSE(layout.texts.empty());
    for (const TextBox& box : layout.texts)
      if (box.trueType != c.trueType) FAIL() << "DejaVuSans.ttf is not installed";

    const pdftest::Raster raster = ConvertAndRender(framed, c.dpi);
    ASSERT_GT(raster.width, 0);

    std::size_t totalInk = 0;
    const PageMapping map = MapFrame(raster, layout, &totalInk);
    ASSERT_GT(totalInk, 0u) << "the page is empty";
    ASSERT_GT(map.sx, 1.0);
    EXPECT_NEAR(map.sx / map.sy, 1.0, 0.02) << "the frame is not the box of the ink";

    std::vector<uint8_t> accounted = LineMask(layout, raster, map);
    for (const TextBox& box : layout.texts) {
      SCOPED_TRACE(box.text);
      const TextInk ink = MeasureText(box, raster, map, 0.25 * box.height + 2.0 / map.sx, accounted);
      EXPECT_GE(ink.coverage, c.trueType ? kFilledCoverage : kStrokedCoverage);
      EXPECT_GE(ink.span, c.minSpan);
      EXPECT_LE(ink.span, c.maxSpan);
    }
    const std::size_t stray = StrayInk(raster, accounted);
    EXPECT_LE(static_cast<double>(stray) / totalInk, 0.01) << stray << " of " << totalInk;
  }
}

// A text box this few pixels high, or fewer, is looked at on a finer rendering of its area.
constexpr double kFewPixels = 6.0;
constexpr double kFinePixels = 24.0;  // its height on that rendering

// Whether the page shows ink in the box widened by grow, looked for on the area around it
// rendered at a resolution where the box is kFinePixels high: texts a fraction of a pixel
// high on the whole page (the small dimension texts of a large drawing) leave no ink there.
bool InkInSmallBox(const fs::path& pdf, int dpi, const TextBox& box, const PageMapping& map, double grow) {
  const Quad coarse = PixelQuad(box, map, grow);
  const double high = std::max(1e-3, box.height * map.sy);
  const int scale = static_cast<int>(std::min(64.0, std::ceil(kFinePixels / high)));
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const Point& p : coarse.p)
    x0 = std::min(x0, p.first), y0 = std::min(y0, p.second), x1 = std::max(x1, p.first), y1 = std::max(y1, p.second);
  pdftest::PixelArea area;
  area.x = std::max(0, static_cast<int>(std::floor(x0 * scale)) - scale);
  area.y = std::max(0, static_cast<int>(std::floor(y0 * scale)) - scale);
  area.width = static_cast<int>(std::ceil((x1 - x0 + 2) * scale));
  area.height = static_cast<int>(std::ceil((y1 - y0 + 2) * scale));
  const pdftest::Raster fine = pdftest::RenderPageArea(pdf, 1, dpi * scale, area);
  PageMapping fineMap = map;
  fineMap.x0 = map.x0 * scale - area.x, fineMap.y1 = map.y1 * scale - area.y;
  fineMap.sx = map.sx * scale, fineMap.sy = map.sy * scale;
  const Quad quad = PixelQuad(box, fineMap, grow);
  for (int y = 0; y < fine.height; ++y)
    for (int x = 0; x < fine.width; ++x)
      if (quad.contains(x, y) && Ink(fine, x, y)) return true;
  return false;
}

struct MTextCase {
  fs::path drawing;
  int dpi;
  double grow;              // the margin around each box, in text heights
  std::size_t blockMTexts;  // MTEXTs inside blocks (dimension and table texts among them)
};

// A case is named by its drawing, in the test's name too.
void PrintTo(const MTextCase& c, std::ostream* out) { *out << c.drawing.filename().string(); }

// The drawing ezdxf reads for a case: a DXF drawing itself; for a DWG drawing (ezdxf reads
// no DWG) a DXF one rebuilt by dumped_mtexts.py from the MTEXTs of its dump, those of its
// blocks in blocks of their own, so the fields are our DWG reader's and the boxes ezdxf's.
// Empty, with a failure, on error.
fs::path EzdxfSource(const fs::path& drawing, const fs::path& folder) {
  if (drawing.extension() != ".dwg") return drawing;
  const auto dump = pdftest::RunTool({(fs::path(testBinDir()) / "hctdump").string(), drawing.string()});
  EXPECT_EQ(dump.exitCode, 0);
  const fs::path dumpFile = folder / (drawing.stem().string() + ".dump");
  std::ofstream(dumpFile) << dump.output;
  const fs::path rebuilt = folder / (drawing.stem().string() + "_mtexts.dxf");
  const auto script = pdftest::RunTool({"/usr/bin/python3", (kTestData / "dumped_mtexts.py").string(),
                                        dumpFile.string(), rebuilt.string()});
  if (script.exitCode == 3) ADD_FAILURE() << "python3-ezdxf is missing";
  EXPECT_EQ(script.exitCode, 0) << script.output;
  return script.exitCode == 0 ? rebuilt : fs::path();
}

// Each MTEXT of model space, or of a block that model space references, leaves ink in the
// box ezdxf estimates for it, and nearly all ink of a page that holds only the MTEXTs and
// the frame lies in those boxes widened by a margin.
// ezdxf sizes the box with a monospaced guess of the widths and wraps its plain text (no
// inline heights, fonts or stacks), hence a margin of a text height. The texts of 3dface.dxf
// name arial.ttf, which is not installed: they draw in its fontconfig substitute, whose
// letters are wider than ezdxf's guess, so their margin is three heights. The DWG drawings
// are measured through a DXF copy of their MTEXTs (EzdxfSource): the dimension texts of
// r2000-sample.dwg and r14-example.dwg, and the texts of their tables, are inside blocks.
// One drawing a test: each takes long, and as tests of their own they share the machine.
class MTextInkTest : public TextAcceptanceTest, public ::testing::WithParamInterface<MTextCase> {};

TEST_P(MTextInkTest, LiesInTheBoxesEzdxfEstimates) {
  const MTextCase& c = GetParam();
  SCOPED_TRACE(c.drawing.string());
  const fs::path source = EzdxfSource(c.drawing, folder_.file("").parent_path());
  ASSERT_FALSE(source.empty());
  const fs::path framed = folder_.file("mtext_" + source.stem().string() + ".dxf");
  const ModelLayout layout = RunTextBoxes(source, framed, true);
  ASSERT_FALSE(layout.mtexts.empty());
  EXPECT_EQ(layout.blockMTexts, c.blockMTexts);

  const pdftest::Raster raster = ConvertAndRender(framed, c.dpi);
  ASSERT_GT(raster.width, 0);
  std::size_t totalInk = 0;
  const PageMapping map = MapFrame(raster, layout, &totalInk);
  ASSERT_GT(totalInk, 0u) << "the page is empty";
  EXPECT_NEAR(map.sx / map.sy, 1.0, 0.02) << "the frame is not the box of the ink";

  // Boxes overlap (a table's cells and its title): each box's own ink is measured with
  // the lines alone left out, the ink no box accounts for with every box left out.
  const std::vector<uint8_t> lines = LineMask(layout, raster, map);
  std::vector<uint8_t> accounted = lines;
  for (const TextBox& box : layout.mtexts) {
    SCOPED_TRACE(box.text);
    const double grow = c.grow * box.height + 2.0 / map.sx;
    std::vector<uint8_t> own = lines;
    if (box.height * map.sy > kFewPixels)
      EXPECT_GT(MeasureText(box, raster, map, grow, own).coverage, 0.0);
    else
      EXPECT_TRUE(InkInSmallBox(ConvertedPdf(framed), c.dpi, box, map, grow));
    MeasureText(box, raster, map, grow, accounted);
  }
  const std::size_t stray = StrayInk(raster, accounted);
  EXPECT_LE(static_cast<double>(stray) / totalInk, 0.01) << stray << " of " << totalInk;
}

// Multi-line texts drawn top to bottom, by their drawing direction or by their style's
// vertical flag (make_mtext_codes.py; ezdxf draws them across, so the ink alone is measured):
// the eight letters stand below one another, a column far taller than wide.
TEST_F(TextAcceptanceTest, VerticalMTextRunsDownThePage) {
  for (const char* name : {"mtext_vertical_code.dxf", "mtext_vertical_style.dxf"}) {
    SCOPED_TRACE(name);
    const pdftest::Raster raster = ConvertAndRender(kTestData / name, 72);
    ASSERT_GT(raster.width, 0);
    int x0 = raster.width, x1 = -1, y0 = raster.height, y1 = -1;
    for (int y = 0; y < raster.height; ++y)
      for (int x = 0; x < raster.width; ++x)
        if (rastertest::Ink(raster, x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    ASSERT_GE(x1, x0) << "the page is empty";
    EXPECT_GT(y1 - y0 + 1, 4 * (x1 - x0 + 1)) << "ink " << x1 - x0 + 1 << " wide, " << y1 - y0 + 1 << " high";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, MTextInkTest,
    ::testing::Values(MTextCase{kDrawings / "dxf" / "mtext_complex_inline_codes.dxf", 100, 1.0, 0},
                      MTextCase{kDrawings / "dxf" / "colors.dxf", 200, 1.0, 0},
                      MTextCase{kDrawings / "dxf" / "3dface.dxf", 100, 3.0, 0},
                      MTextCase{kDrawings / "dxf" / "sample_AC1015_ascii.dxf", 200, 1.0, 0},
                      MTextCase{kDrawings / "dwg" / "r2000-text.dwg", 200, 1.0, 0},
                      MTextCase{kDrawings / "dwg" / "r2000-sample.dwg", 200, 1.0, 31},
                      MTextCase{kDrawings / "dwg" / "r14-example.dwg", 200, 1.0, 17},
                      // Line feeds and tabs written "^J" and "^I" (make_mtext_codes.py).
                      MTextCase{kTestData / "mtext_carets.dxf", 200, 1.0, 0},
                      // Static columns: a column break ends the first column's text.
                      MTextCase{kTestData / "mtext_columns.dxf", 200, 1.0, 0}));

}  // namespace
