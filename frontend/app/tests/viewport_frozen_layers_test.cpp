// Layers frozen in one paper viewport: viewport_frozen_layers.dxf has three viewports on
// one sheet, the top left freezing nothing, the bottom left "Layer1" (red label), the
// bottom right "Layer2" (green label). On the rasterised sheet each viewport shows exactly
// the labels of the layers it does not freeze.
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "frontend/app/tests/program_run.h"
#include "frontend/app/tests/raster_ink.h"
#include "frontend/pdf/tests/pdf_test_support.h"

namespace {

namespace fs = std::filesystem;

class ViewportFrozenLayersTest : public programtest::ProgramRunTest {};

bool Reddish(uint32_t c) { return (c & 0xFF) > 180 && ((c >> 8) & 0xFF) < 90 && ((c >> 16) & 0xFF) < 90; }
bool Greenish(uint32_t c) { return (c & 0xFF) < 90 && ((c >> 8) & 0xFF) > 150 && ((c >> 16) & 0xFF) < 90; }

// Red and green pixels in one quarter of a box.
struct Quarter {
  long red = 0;
  long green = 0;
};

TEST_F(ViewportFrozenLayersTest, EachViewportHidesItsFrozenLayers) {
  WriteSettings("OutputPDFFileOpt=2\nOutputLayout=2\nOutputLayoutName=Layout1\nPaperSizeID=9\nOutputColor=0\n");
  const fs::path out = folder_.file("sheet.pdf");
  const auto run = programtest::RunProgram(
      {"/InFile", (programtest::kDrawings / "dxf" / "viewport_frozen_layers.dxf").string(), "/OutFile",
       out.string(), "/Hide"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const pdftest::Raster page = pdftest::RenderPage(out, 1, 72);
  ASSERT_GT(page.width, 0);

  // The sheet's viewports sit in three quarters of the inked box: split it in its middle.
  int x0 = page.width, y0 = page.height, x1 = -1, y1 = -1;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      if (rastertest::Ink(page, x, y) || Reddish(page.colourAt(x, y)) || Greenish(page.colourAt(x, y))) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  ASSERT_GT(x1, x0);
  const int midX = (x0 + x1) / 2, midY = (y0 + y1) / 2;
  Quarter quarters[2][2];  // [bottom][right]
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const uint32_t c = page.colourAt(x, y);
      Quarter& q = quarters[y > midY][x > midX];
      q.red += Reddish(c);
      q.green += Greenish(c);
    }
  struct Expectation {
    const char* viewport;
    int bottom, right;
    bool red, green;
  };
  const Expectation expected[] = {
      {"no overrides", 0, 0, true, true},
      {"Layer1 frozen", 1, 0, false, true},
      {"Layer2 frozen", 1, 1, true, false},
      {"no viewport", 0, 1, false, false},
  };
  for (const Expectation& e : expected) {
    SCOPED_TRACE(e.viewport);
    const Quarter& q = quarters[e.bottom][e.right];
    EXPECT_EQ(q.red > 10, e.red) << q.red << " red pixels";
    EXPECT_EQ(q.green > 10, e.green) << q.green << " green pixels";
  }
}

}  // namespace
