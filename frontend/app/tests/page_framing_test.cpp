// Model pages framed by what they draw: drawings whose stored extents are stale (too large,
// too small, cutting the drawing) or missing, written by data/make_framing_fixtures.py, are
// converted and rasterised; the inked box must be the drawn content scaled to fill the
// printable area along its binding axis, centred on the page. Infinite lines do not widen
// the frame: they run to its edges.
#include <algorithm>
#include <cstdio>
#include <filesystem>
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

struct FramingFixture {
  std::string name;
  fs::path file;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // world box of what is drawn, infinite lines aside
};

class PageFramingTest : public programtest::ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    // Model space alone on A4 landscape, in black.
    WriteSettings("OutputPDFFileOpt=2\nOutputLayout=0\nPaperSizeID=9\nOutputColor=2\n"
                  "PaperSizeMargin=5\nLineWidthOpt=1\nLineWidth=1\n");
  }

  // The model page of in, rasterised at 72 dpi.
  pdftest::Raster ConvertModelPage(const fs::path& in) {
    const fs::path pdf = folder_.file(in.stem().string() + ".pdf");
    const auto run = programtest::RunProgram({"/InFile", in.string(), "/OutFile", pdf.string(), "/Hide"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return pdftest::RenderPage(pdf, 1, 72);
  }
};

std::vector<FramingFixture> MakeFixtures(const fs::path& folder) {
  const auto script = pdftest::RunTool({"/usr/bin/python3",
                                        (programtest::kTestData / "make_framing_fixtures.py").string(),
                                        folder.string()});
  EXPECT_NE(script.exitCode, 3) << "python3-ezdxf is not installed (scripts/install-deps.sh)";
  EXPECT_EQ(script.exitCode, 0) << script.errors;
  std::vector<FramingFixture> fixtures;
  std::istringstream in(script.output);
  for (FramingFixture f; in >> f.name >> f.file >> f.x0 >> f.y0 >> f.x1 >> f.y1;) fixtures.push_back(f);
  return fixtures;
}

// Stale-large, stale-small, cutting and undefined extents, and a circle crossed by an XLINE
// and a RAY with extents around the circle alone: each page shows the content box scaled to
// fit, centred; the infinite lines span the printable width and do not shrink the circle.
TEST_F(PageFramingTest, ModelPageIsFramedByWhatIsDrawn) {
  const std::vector<FramingFixture> fixtures = MakeFixtures(folder_.file("fixtures"));
  ASSERT_EQ(fixtures.size(), 5u);
  for (const FramingFixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    const pdftest::Raster raster = ConvertModelPage(f.file);
    ASSERT_GT(raster.width, 0) << "pdftoppm failed";
    const InkBox ink = FindInkBox(raster);
    ASSERT_FALSE(ink.empty()) << "the page is blank";
    const double printableWidth = raster.width - 2 * kMargin;
    const double printableHeight = raster.height - 2 * kMargin;
    const double scale = std::min(printableWidth / (f.x1 - f.x0), printableHeight / (f.y1 - f.y0));
    const bool infinite = f.name == "xline";
    const double wantWidth = infinite ? printableWidth : (f.x1 - f.x0) * scale;
    const double wantHeight = (f.y1 - f.y0) * scale;
    EXPECT_NEAR(ink.width(), wantWidth, kTolerance * printableWidth);
    EXPECT_NEAR(ink.height(), wantHeight, kTolerance * printableHeight);
    EXPECT_NEAR((ink.x0 + ink.x1 + 1) / 2.0, raster.width / 2.0, kTolerance * printableWidth);
    EXPECT_NEAR((ink.y0 + ink.y1 + 1) / 2.0, raster.height / 2.0, kTolerance * printableHeight);
  }
}

// A drawing whose stored extents end inside its last text: the model page shows the text
// whole (the ink keeps clear of the printable area's right edge, where a cut text ends),
// filling the printable height.
TEST_F(PageFramingTest, TextBeyondStoredExtentsIsNotCut) {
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
