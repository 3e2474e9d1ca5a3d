// The program on real drawings through the toolkit: pages per layout, paper size, bookmarks
// of combined output, and where the drawn lines land compared with ezdxf's geometry.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/app/tests/program_run.h"
#include "frontend/app/tests/raster_ink.h"
#include "frontend/pdf/tests/pdf_test_support.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

using programtest::kDrawings;
// The project's sample drawing (scripts/make_sample.py), which `make run` converts.
const fs::path kSample = fs::path(testSourceDir()) / "samples" / "sample.dxf";

using AcceptanceTest = programtest::ProgramRunTest;
using programtest::RunProgram;

struct DrawingCase {
  fs::path file;
  const char* outline;  // per-drawing output, every layout: one bookmark per page
};

// One PDF per drawing with every layout on A4 landscape: one page per layout that holds a
// viewport, each page of the configured size, one top-level bookmark per layout.
TEST_F(AcceptanceTest, ReadableDrawingsGiveOnePagePerLayout) {
  WriteSettings("OutputPDFFileOpt=2\nOutputLayout=1\nPaperSizeID=9\n");
  const std::string threeLayouts = "0 open p1 Model\n0 open p2 Layout1\n0 open p3 Layout2\n";
  const std::string fourLayouts = threeLayouts + "0 open p4 MyLayout\n";
  const DrawingCase cases[] = {
      {kDrawings / "dxf" / "sample_AC1015_ascii.dxf", fourLayouts.c_str()},
      {kDrawings / "dwg" / "r2000-sample.dwg", fourLayouts.c_str()},
      {kDrawings / "dwg" / "r14-sample.dwg", fourLayouts.c_str()},
      {kDrawings / "dwg" / "r13-example.dwg", threeLayouts.c_str()},
      {kDrawings / "dxf" / "bin_dxf_r2000.dxf", "0 open p1 Model\n"},
      // Text drawings of later releases, read as R2000
      {kDrawings / "dxf" / "sample_AC1018_ascii.dxf", fourLayouts.c_str()},
      {kDrawings / "dxf" / "text_in_viewports.dxf", "0 open p1 Model\n0 open p2 Layout1\n"},
      {kSample, "0 open p1 Model\n0 open p2 Sheet\n"},
  };
  for (const DrawingCase& c : cases) {
    SCOPED_TRACE(c.file.string());
    const fs::path out = folder_.file(c.file.filename().string() + ".pdf");
    const auto run = RunProgram({"/InFile", c.file.string(), "/OutFile", out.string(), "/Hide"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "");
    ASSERT_TRUE(fs::exists(out));
    pdftest::ExpectQpdfClean(out);
    EXPECT_EQ(pdftest::OutlineTree(out), c.outline);
    auto info = pdftest::PdfInfo(out);
    const std::string_view expected = c.outline;
    const auto pages = std::count(expected.begin(), expected.end(), '\n');
    EXPECT_EQ(info["Pages"], std::to_string(pages));
    EXPECT_EQ(info["Page size"], "841.837 x 595.238 pts (A4)");
  }
}

// All drawings of a folder in one PDF with every layout: one bookmark per converted drawing
// with its layouts beneath; the DWG 2004 drawing goes through the kit's R2000 re-save.
TEST_F(AcceptanceTest, CombinedOutputNestsLayoutsUnderTheirDrawing) {
  WriteSettings("OutputPDFFileOpt=1\nOutputLayout=1\n");
  const fs::path in = folder_.file("in");
  fs::create_directories(in);
  for (const char* file : {"dwg/r2000-sample.dwg", "dwg/r2004-sample.dwg", "dxf/ASCII_R12.dxf"})
    fs::create_symlink(kDrawings / file, in / fs::path(file).filename());
  const fs::path out = folder_.file("out");
  const auto run = RunProgram({"/InFolder", in.string(), "/OutFolder", out.string(),
                               "/ConvertType", "ALL2PDF"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_NE(run.output.find("Converting r2004-sample.dwg ... Completed\n"), std::string::npos)
      << run.output;
  std::vector<fs::path> pdfs;
  for (const auto& entry : fs::directory_iterator(out)) pdfs.push_back(entry.path());
  ASSERT_EQ(pdfs.size(), 1u);
  pdftest::ExpectQpdfClean(pdfs[0]);
  EXPECT_EQ(pdftest::OutlineTree(pdfs[0]),
            "0 open p1 ASCII_R12.dxf\n"
            "1 open p1 Model\n"
            "0 open p2 r2000-sample.dwg\n"
            "1 open p2 Model\n"
            "1 open p3 Layout1\n"
            "1 open p4 Layout2\n"
            "1 open p5 MyLayout\n"
            "0 open p6 r2004-sample.dwg\n"
            "1 open p6 Model\n"
            "1 open p7 Layout1\n"
            "1 open p8 Layout2\n"
            "1 open p9 MyLayout\n");
}

// --- Where the lines land ------------------------------------------------------------------

// Writes a drawing framed by lines, with a diagonal line, an arc, a circle and a closed
// polyline with bulges inside (no text, whose fonts differ between renderers), and prints
// ezdxf's flattened paths of its model space: "path TYPE" before each path, then "x y" per
// vertex. Exits with 3 when ezdxf is missing.
constexpr const char* kGeometryScript = R"(
import sys
try:
    import ezdxf
    from ezdxf import path as ezpath
except ImportError:
    sys.exit(3)
doc = ezdxf.new('R2000')
msp = doc.modelspace()
for a, b in (((0, 0), (140, 0)), ((140, 0), (140, 100)), ((140, 100), (0, 100)),
             ((0, 100), (0, 0)), ((10, 10), (60, 90))):
    msp.add_line(a, b)
msp.add_arc((100, 60), 20, 0, 180)
msp.add_circle((30, 60), 12)
msp.add_lwpolyline([(75, 20, 0, 0, 0), (110, 20, 0, 0, 1), (110, 40, 0, 0, 0), (75, 40, 0, 0, 1)],
                   format='xyseb', close=True)
doc.saveas(sys.argv[1])  # with EXTMIN / EXTMAX undefined: the page zooms to what is drawn
for e in msp:
    print('path', e.dxftype())
    for v in ezpath.make_path(e).flattening(0.05):
        print(v.x, v.y)
)";

struct ModelPath {
  std::string type;  // the entity's DXF type
  std::vector<std::pair<double, double>> points;
};

std::vector<ModelPath> ParsePaths(const std::string& text) {
  std::vector<ModelPath> paths;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("path ")) {
      paths.push_back({line.substr(5), {}});
      continue;
    }
    std::istringstream values(line);
    double x = 0, y = 0;
    if (values >> x >> y && !paths.empty()) paths.back().points.emplace_back(x, y);
  }
  return paths;
}

struct Box {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  void add(double x, double y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  bool empty() const { return x0 > x1; }
};

// The model space drawn on the page: scaled to the page, the drawing's lines lie where
// ezdxf's geometry puts them, once the frame of lines is brought onto the box of the ink.
TEST_F(AcceptanceTest, LinesLandWhereEzdxfPlacesThem) {
  const fs::path dxf = folder_.file("geometry.dxf");
  const auto script = pdftest::RunTool({"/usr/bin/python3", "-c", kGeometryScript, dxf.string()});
  ASSERT_NE(script.exitCode, 3) << "python3-ezdxf is not installed (scripts/install-deps.sh)";
  ASSERT_EQ(script.exitCode, 0);
  const std::vector<ModelPath> paths = ParsePaths(script.output);
  ASSERT_EQ(paths.size(), 8u);

  WriteSettings("OutputPDFFileOpt=2\nOutputLayout=0\nPaperSizeID=9\nLineWidthOpt=1\n"
                "LineWidth=10\n");
  const fs::path pdf = folder_.file("geometry.pdf");
  const auto run = RunProgram({"/InFile", dxf.string(), "/OutFile", pdf.string(), "/Hide"});
  ASSERT_EQ(run.exitCode, 0);
  const pdftest::Raster raster = pdftest::RenderPage(pdf, 1, 72);
  ASSERT_GT(raster.width, 0) << "pdftoppm failed";

  Box ink, model;
  for (int y = 0; y < raster.height; ++y)
    for (int x = 0; x < raster.width; ++x)
      if (rastertest::Ink(raster, x, y)) ink.add(x, y);
  ASSERT_FALSE(ink.empty()) << "the page is empty";
  for (const ModelPath& p : paths)
    for (const auto& [x, y] : p.points) model.add(x, y);

  // One scale for both axes: the drawing keeps its proportions.
  const double sx = (ink.x1 - ink.x0) / (model.x1 - model.x0);
  const double sy = (ink.y1 - ink.y0) / (model.y1 - model.y0);
  ASSERT_GT(sx, 1.0);
  EXPECT_NEAR(sx / sy, 1.0, 0.03);
  const auto toPixel = [&](double x, double y) {
    return std::pair{ink.x0 + (x - model.x0) * sx, ink.y1 - (y - model.y0) * sy};
  };
  // Points along ezdxf's path of each entity with ink within two pixels, of all sampled.
  const auto inkedShare = [&](const ModelPath& p) {
    int samples = 0, inked = 0;
    for (std::size_t i = 1; i < p.points.size(); ++i)
      for (int k = 0; k < 8; ++k) {
        const double t = k / 8.0;
        const auto& [ax, ay] = p.points[i - 1];
        const auto& [bx, by] = p.points[i];
        const auto [px, py] = toPixel(ax + t * (bx - ax), ay + t * (by - ay));
        ++samples;
        if (rastertest::InkNear(raster, px, py, 2)) ++inked;
      }
    return samples ? static_cast<double>(inked) / samples : 0.0;
  };
  for (const ModelPath& p : paths) {
    EXPECT_GE(inkedShare(p), 0.99) << p.type << " starting at " << p.points[0].first << ", "
                                   << p.points[0].second;
  }
  // Nothing is drawn where ezdxf has no geometry: the centres of the circle, the slot and
  // the arc, and a point of the open field.
  for (const auto& [x, y] : {std::pair{30.0, 60.0}, std::pair{92.5, 30.0},
                             std::pair{100.0, 60.0}, std::pair{120.0, 85.0}}) {
    const auto [px, py] = toPixel(x, y);
    EXPECT_FALSE(rastertest::InkNear(raster, px, py, 2)) << x << ", " << y;
  }
}

}  // namespace
