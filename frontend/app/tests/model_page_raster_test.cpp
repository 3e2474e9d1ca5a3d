// Model pages, converted by the program and rasterised, on drawings written by
// data/make_model_page_fixtures.py: framing by what is drawn (stored extents too large, too
// small, cutting the drawing or missing; infinite lines do not widen the frame, they run to
// its edges) and white fills printed in the complement of the white page.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/app/tests/program_run.h"
#include "frontend/app/tests/raster_ink.h"
#include "frontend/pdf/tests/pdf_test_support.h"

namespace {

namespace fs = std::filesystem;

// Inked pixels' bounding box, edges included; empty when the page has no ink.
struct InkBox {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
  int width() const { return x1 - x0 + 1; }
  int height() const { return y1 - y0 + 1; }
};

InkBox FindInkBox(const pdftest::Raster& r) {
  InkBox box;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x)
      if (rastertest::Ink(r, x, y)) {
        box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
        box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
      }
  return box;
}

// A4 landscape at 72 dpi less PaperSizeMargin=5 (14 points as the converter rounds it).
constexpr double kMargin = 14;
// Share of the printable size the frame may be off by.
constexpr double kTolerance = 0.02;

// What data/make_model_page_fixtures.py wrote.
struct FixtureDrawing {
  fs::path file;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // world box of what is drawn, infinite lines aside
};
struct FixtureProbe {
  std::string drawing, what;
  double x = 0, y = 0;  // world point inside a fill
};
struct Fixtures {
  std::map<std::string, FixtureDrawing> drawings;
  std::vector<FixtureProbe> probes;
};

Fixtures MakeFixtures(const fs::path& folder) {
  const auto script = pdftest::RunTool(
      {"/usr/bin/python3", (programtest::kTestData / "make_model_page_fixtures.py").string(),
       folder.string()});
  EXPECT_NE(script.exitCode, 3) << "python3-ezdxf is not installed (scripts/install-deps.sh)";
  EXPECT_EQ(script.exitCode, 0) << script.errors;
  Fixtures fixtures;
  std::istringstream in(script.output);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string record, name;
    fields >> record >> name;
    if (record == "drawing") {
      FixtureDrawing& d = fixtures.drawings[name];
      fields >> d.file >> d.x0 >> d.y0 >> d.x1 >> d.y1;
    } else if (record == "probe") {
      FixtureProbe& p = fixtures.probes.emplace_back();
      p.drawing = name;
      fields >> p.what >> p.x >> p.y;
    }
  }
  return fixtures;
}

// The scale, in pixels per world unit, at which the drawing's box fits the printable area.
double FitScale(const pdftest::Raster& r, const FixtureDrawing& d) {
  return std::min((r.width - 2 * kMargin) / (d.x1 - d.x0), (r.height - 2 * kMargin) / (d.y1 - d.y0));
}

class ModelPageRasterTest : public programtest::ProgramRunTest {
 protected:
  // Model space alone on A4 landscape, with hairlines, in the colour mode given
  // (OutputColor: 0 colour, 1 grey, 2 black and white).
  void UseColourMode(int mode) {
    WriteSettings("OutputPDFFileOpt=2\nOutputLayout=0\nPaperSizeID=9\nOutputColor=" +
                  std::to_string(mode) + "\nPaperSizeMargin=5\nLineWidthOpt=1\nLineWidth=1\n");
  }
  void SetUp() override {
    ProgramRunTest::SetUp();
    UseColourMode(2);
  }

  // The model page of in, rasterised at 72 dpi.
  pdftest::Raster ConvertModelPage(const fs::path& in) {
    const fs::path pdf = folder_.file(in.stem().string() + ".pdf");
    const auto run = programtest::RunProgram({"/InFile", in.string(), "/OutFile", pdf.string(), "/Hide"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return pdftest::RenderPage(pdf, 1, 72);
  }
};

// Stale-large, stale-small, cutting and undefined extents, and a circle crossed by an XLINE
// and a RAY with extents around the circle alone: each page shows the content box scaled to
// fit, centred; the infinite lines span the printable width and do not shrink the circle.
TEST_F(ModelPageRasterTest, ModelPageIsFramedByWhatIsDrawn) {
  const Fixtures fixtures = MakeFixtures(folder_.file("fixtures"));
  for (const char* name : {"stale-large", "stale-small", "cutting", "undefined", "xline"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(fixtures.drawings.count(name), 1u);
    const FixtureDrawing& f = fixtures.drawings.at(name);
    const pdftest::Raster raster = ConvertModelPage(f.file);
    ASSERT_GT(raster.width, 0) << "pdftoppm failed";
    const InkBox ink = FindInkBox(raster);
    ASSERT_FALSE(ink.empty()) << "the page is blank";
    const double printableWidth = raster.width - 2 * kMargin;
    const double printableHeight = raster.height - 2 * kMargin;
    const double scale = FitScale(raster, f);
    const bool infinite = std::string(name) == "xline";
    const double wantWidth = infinite ? printableWidth : (f.x1 - f.x0) * scale;
    const double wantHeight = (f.y1 - f.y0) * scale;
    EXPECT_NEAR(ink.width(), wantWidth, kTolerance * printableWidth);
    EXPECT_NEAR(ink.height(), wantHeight, kTolerance * printableHeight);
    EXPECT_NEAR((ink.x0 + ink.x1 + 1) / 2.0, raster.width / 2.0, kTolerance * printableWidth);
    EXPECT_NEAR((ink.y0 + ink.y1 + 1) / 2.0, raster.height / 2.0, kTolerance * printableHeight);
  }
}

// A colour-7 (white) SOLID, TRACE and wide polyline on the white page are filled in the
// complement, black, in every colour mode: the pixels around a point inside each are ink.
TEST_F(ModelPageRasterTest, WhiteFillsPrintBlackOnWhitePaper) {
  const Fixtures fixtures = MakeFixtures(folder_.file("fixtures"));
  ASSERT_EQ(fixtures.drawings.count("white-fills"), 1u);
  const FixtureDrawing& d = fixtures.drawings.at("white-fills");
  ASSERT_EQ(fixtures.probes.size(), 3u);
  for (const int mode : {0, 1, 2}) {
    SCOPED_TRACE("OutputColor=" + std::to_string(mode));
    UseColourMode(mode);
    const pdftest::Raster raster = ConvertModelPage(d.file);
    ASSERT_GT(raster.width, 0) << "pdftoppm failed";
    const double scale = FitScale(raster, d);
    for (const FixtureProbe& p : fixtures.probes) {
      SCOPED_TRACE(p.what);
      const double px = raster.width / 2.0 + (p.x - (d.x0 + d.x1) / 2) * scale;
      const double py = raster.height / 2.0 - (p.y - (d.y0 + d.y1) / 2) * scale;
      int blank = 0;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
          blank += !rastertest::Ink(raster, static_cast<int>(px) + dx, static_cast<int>(py) + dy);
      EXPECT_EQ(blank, 0) << "pixels without ink around " << px << ", " << py;
    }
  }
}

// A drawing whose stored extents end inside its last text: the model page shows the text
// whole (the ink keeps clear of the printable area's right edge, where a cut text ends),
// filling the printable height.
TEST_F(ModelPageRasterTest, TextBeyondStoredExtentsIsNotCut) {
  const pdftest::Raster raster =
      ConvertModelPage(programtest::kDrawings / "dxf" / "viewport_frozen_layers.dxf");
  ASSERT_GT(raster.width, 0) << "pdftoppm failed";
  const InkBox ink = FindInkBox(raster);
  ASSERT_FALSE(ink.empty()) << "the page is blank";
  EXPECT_GE(ink.x0, kMargin);
  EXPECT_LT(ink.x1, raster.width - kMargin - 2);
  EXPECT_NEAR(ink.height(), raster.height - 2 * kMargin, kTolerance * (raster.height - 2 * kMargin));
}

}  // namespace
