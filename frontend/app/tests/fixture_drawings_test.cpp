// Small drawings written by data/make_fixture_drawings.py, converted by the program and
// rasterised: model pages framed by what is drawn (stored extents too large, too small,
// cutting the drawing or missing; infinite lines do not widen the frame, they run to its
// edges), white fills printed in the complement of the white page, and drawings that need
// mending (repeated handles, a layout without its block record) converted with a warning,
// a hatch of tiny dashes converted at once with a warning, gradient fills and wipeouts,
// and a viewport clipped by a region.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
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

// What data/make_fixture_drawings.py wrote.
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
      {"/usr/bin/python3", (programtest::kTestData / "make_fixture_drawings.py").string(),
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

// The pixel of the page that the probe's world point falls on, the drawing's box fitted and
// centred.
std::pair<int, int> ProbePixel(const pdftest::Raster& r, const FixtureDrawing& d, const FixtureProbe& p) {
  const double scale = FitScale(r, d);
  return {static_cast<int>(r.width / 2.0 + (p.x - (d.x0 + d.x1) / 2) * scale),
          static_cast<int>(r.height / 2.0 - (p.y - (d.y0 + d.y1) / 2) * scale)};
}

// Calls visit(x, y) for each pixel of the 5 by 5 square centred on (px, py).
template <class Visit>
void ForEachPixelAround(int px, int py, Visit visit) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) visit(px + dx, py + dy);
}

// The message lines of a run that tell of texts cut short.
std::vector<std::string> CutShortLines(const std::string& errors) {
  std::istringstream messages(programtest::MessageLines(errors));
  std::vector<std::string> cut;
  for (std::string line; std::getline(messages, line);)
    if (line.find("cut short") != std::string::npos) cut.push_back(line);
  return cut;
}

// The probes of one drawing.
std::vector<FixtureProbe> ProbesOf(const Fixtures& fixtures, const std::string& drawing) {
  std::vector<FixtureProbe> probes;
  for (const FixtureProbe& p : fixtures.probes)
    if (p.drawing == drawing) probes.push_back(p);
  return probes;
}

class FixtureDrawingsTest : public programtest::ProgramRunTest {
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

  // Converts in into a PDF of its name; expects exit 0. What the program printed.
  pdftest::ToolResult Convert(const fs::path& in) {
    const auto run = programtest::RunProgram({"/InFile", in.string(), "/OutFile", PdfOf(in).string(), "/Hide"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return run;
  }
  fs::path PdfOf(const fs::path& in) const { return folder_.file(in.stem().string() + ".pdf"); }
  // The model page of in, rasterised at 72 dpi.
  pdftest::Raster ConvertModelPage(const fs::path& in) {
    Convert(in);
    return pdftest::RenderPage(PdfOf(in), 1, 72);
  }
};

// Stale-large, stale-small, cutting and undefined extents, and a circle crossed by an XLINE
// and a RAY with extents around the circle alone: each page shows the content box scaled to
// fit, centred; the infinite lines span the printable width and do not shrink the circle.
TEST_F(FixtureDrawingsTest, ModelPageIsFramedByWhatIsDrawn) {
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
TEST_F(FixtureDrawingsTest, WhiteFillsPrintBlackOnWhitePaper) {
  const Fixtures fixtures = MakeFixtures(folder_.file("fixtures"));
  ASSERT_EQ(fixtures.drawings.count("white-fills"), 1u);
  const FixtureDrawing& d = fixtures.drawings.at("white-fills");
  const std::vector<FixtureProbe> probes = ProbesOf(fixtures, "white-fills");
  ASSERT_EQ(probes.size(), 3u);
  for (const int mode : {0, 1, 2}) {
    SCOPED_TRACE("OutputColor=" + std::to_string(mode));
    UseColourMode(mode);
    const pdftest::Raster raster = ConvertModelPage(d.file);
    ASSERT_GT(raster.width, 0) << "pdftoppm failed";
    for (const FixtureProbe& p : probes) {
      SCOPED_TRACE(p.what);
      const auto [px, py] = ProbePixel(raster, d, p);
      int blank = 0;
      ForEachPixelAround(px, py, [&](int x, int y) { blank += !rastertest::Ink(raster, x, y); });
      EXPECT_EQ(blank, 0) << "pixels without ink around " << px << ", " << py;
    }
  }
}

// A drawing whose stored extents end inside its last text: the model page shows the text
// whole (the ink keeps clear of the printable area's right edge, where a cut text ends),
// filling the printable height.
TEST_F(FixtureDrawingsTest, TextBeyondStoredExtentsIsNotCut) {
  const pdftest::Raster raster =
      ConvertModelPage(programtest::kDrawings / "dxf" / "viewport_frozen_layers.dxf");
  ASSERT_GT(raster.width, 0) << "pdftoppm failed";
  const InkBox ink = FindInkBox(raster);
  ASSERT_FALSE(ink.empty()) << "the page is blank";
  EXPECT_GE(ink.x0, kMargin);
  EXPECT_LT(ink.x1, raster.width - kMargin - 2);
  EXPECT_NEAR(ink.height(), raster.height - 2 * kMargin, kTolerance * (raster.height - 2 * kMargin));
}

// Three entities sharing one handle: the drawing converts, all three are drawn, and one
// warning names the drawing and the two renamed entities.
TEST_F(FixtureDrawingsTest, RepeatedHandlesAreDrawnWithOneWarning) {
  const Fixtures fixtures = MakeFixtures(folder_.file("fixtures"));
  ASSERT_EQ(fixtures.drawings.count("dup-handles"), 1u);
  const FixtureDrawing& d = fixtures.drawings.at("dup-handles");
  const auto run = Convert(d.file);
  EXPECT_EQ(programtest::MessageLines(run.errors),
            "Mireval: " + d.file.string() +
                ": 2 objects of the drawing shared their identifiers with others and got new ones; "
                "nothing was left out. Save the drawing again in your CAD program to mend it for good.\n");
  EXPECT_NE(run.errors.find("\nDetails: 2 entities carried handles already in use and were given new ones\n"),
            std::string::npos) << run.errors;
  const pdftest::Raster raster = pdftest::RenderPage(PdfOf(d.file), 1, 72);
  ASSERT_GT(raster.width, 0) << "pdftoppm failed";
  const std::vector<FixtureProbe> probes = ProbesOf(fixtures, "dup-handles");
  ASSERT_EQ(probes.size(), 3u);
  for (const FixtureProbe& p : probes) {
    const auto [px, py] = ProbePixel(raster, d, p);
    EXPECT_TRUE(rastertest::InkNear(raster, px, py, 2)) << p.what << " is not drawn";
  }
}

// A layout whose block record is missing is left out with one warning; model space and the
// other layout convert, and the run succeeds.
TEST_F(FixtureDrawingsTest, LayoutWithoutBlockRecordIsSkippedWithOneWarning) {
  WriteSettings("OutputPDFFileOpt=2\nOutputLayout=1\n");
  const Fixtures fixtures = MakeFixtures(folder_.file("fixtures"));
  ASSERT_EQ(fixtures.drawings.count("layout-lost"), 1u);
  const fs::path in = fixtures.drawings.at("layout-lost").file;
  const auto run = Convert(in);
  EXPECT_EQ(programtest::MessageLines(run.errors),
            "Mireval: " + in.string() +
                ": the layout \"Lost\" was left out: its contents cannot be found. Open the drawing "
                "in your CAD program, let it repair the drawing (audit or recover), save it and "
                "convert it again.\n");
  const auto info = pdftest::PdfInfo(PdfOf(in));
  EXPECT_EQ(info.count("Pages") ? info.at("Pages") : "", "2");
  const std::string outline = pdftest::OutlineTree(PdfOf(in));
  EXPECT_NE(outline.find("Model"), std::string::npos) << outline;
  EXPECT_NE(outline.find("Kept"), std::string::npos) << outline;
  EXPECT_EQ(outline.find("Lost"), std::string::npos) << outline;
}

// A gradient hatch is filled in its first colour (red); a WIPEOUT hides what was drawn under
// it: the pixels there are the white paper, while the fill beside it stays ink.
TEST_F(FixtureDrawingsTest, GradientsTakeTheirFirstColourAndWipeoutsHideWhatIsUnder) {
  const Fixtures fixtures = MakeFixtures(folder_.file("fixtures"));
  ASSERT_EQ(fixtures.drawings.count("masks"), 1u);
  const FixtureDrawing& d = fixtures.drawings.at("masks");
  const std::vector<FixtureProbe> probes = ProbesOf(fixtures, "masks");
  ASSERT_EQ(probes.size(), 3u);
  UseColourMode(0);
  const pdftest::Raster raster = ConvertModelPage(d.file);
  ASSERT_GT(raster.width, 0) << "pdftoppm failed";
  for (const FixtureProbe& p : probes) {
    SCOPED_TRACE(p.what);
    const auto [px, py] = ProbePixel(raster, d, p);
    ForEachPixelAround(px, py, [&](int x, int y) {
      const uint32_t c = raster.colourAt(x, y);  // 0x00BBGGRR
      if (p.what == "gradient")
        EXPECT_EQ(c, 0x0000FFu) << "not red at " << x << ", " << y;
      else if (p.what == "under_wipeout")
        EXPECT_EQ(c, 0xFFFFFFu) << "not paper at " << x << ", " << y;
      else
        EXPECT_TRUE(rastertest::Ink(raster, x, y)) << "no ink at " << x << ", " << y;
    });
  }
}

// A viewport clipped by a REGION shows model space inside the region's outline alone: the
// layout's ink is the 10 by 10 square (the region's edges and the fill within), not the 30 by
// 10 viewport, and it is ink throughout.
TEST_F(FixtureDrawingsTest, AViewportClippedByARegionInksOnlyInsideItsOutline) {
  WriteSettings("OutputPDFFileOpt=2\nOutputLayout=1\nPaperSizeID=9\nOutputColor=2\nLineWidthOpt=1\nLineWidth=1\n");
  const Fixtures fixtures = MakeFixtures(folder_.file("fixtures"));
  ASSERT_EQ(fixtures.drawings.count("region-clip"), 1u);
  const fs::path in = fixtures.drawings.at("region-clip").file;
  Convert(in);
  const std::string outline = pdftest::OutlineTree(PdfOf(in));
  ASSERT_NE(outline.find("Clipped"), std::string::npos) << outline;
  const pdftest::Raster raster = pdftest::RenderPage(PdfOf(in), 2, 72);
  ASSERT_GT(raster.width, 0) << "pdftoppm failed";
  const InkBox ink = FindInkBox(raster);
  ASSERT_FALSE(ink.empty()) << "the layout page is blank";
  ASSERT_GT(ink.height(), 20) << "too small to measure";
  EXPECT_NEAR(static_cast<double>(ink.width()) / ink.height(), 1.0, 0.05) << ink.width() << " x " << ink.height();
  long blank = 0;
  for (int y = ink.y0; y <= ink.y1; ++y)
    for (int x = ink.x0; x <= ink.x1; ++x) blank += !rastertest::Ink(raster, x, y);
  EXPECT_LE(blank, 2 * (ink.width() + ink.height())) << "pixels without ink inside the outline";
}

// A hatch whose one pattern family would lay 10^14 dashes of 1e-9 converts into a small PDF
// with its lines drawn whole (the square shows ink) and one warning naming the hatch.
TEST_F(FixtureDrawingsTest, HatchOfTinyDashesConvertsWithOneWarning) {
  const Fixtures fixtures = MakeFixtures(folder_.file("fixtures"));
  ASSERT_EQ(fixtures.drawings.count("hatch-storm"), 1u);
  const FixtureDrawing& d = fixtures.drawings.at("hatch-storm");
  const auto run = Convert(d.file);
  const std::string messages = programtest::MessageLines(run.errors);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
  EXPECT_EQ(messages, "Mireval: " + d.file.string() +
                          ": a hatch has a pattern too fine for the page: its finest dashes are "
                          "drawn as lines. Choose a larger pattern scale in your CAD program to "
                          "see them.\n");
  EXPECT_NE(run.errors.find("drawn as continuous lines\n"), std::string::npos) << run.errors;
  EXPECT_LT(fs::file_size(PdfOf(d.file)), uintmax_t{1} << 20);
  const pdftest::Raster raster = pdftest::RenderPage(PdfOf(d.file), 1, 72);
  ASSERT_GT(raster.width, 0) << "pdftoppm failed";
  const std::vector<FixtureProbe> probes = ProbesOf(fixtures, "hatch-storm");
  ASSERT_EQ(probes.size(), 1u);
  const auto [px, py] = ProbePixel(raster, d, probes[0]);
  EXPECT_TRUE(rastertest::InkNear(raster, px, py, 2)) << "the pattern lines are not drawn";
}

// A text longer than the copy drawn from holds, cut again to what this program draws, converts
// with one warning that tells it drawn cut as the page shows it, the kit's words among its
// details naming the entity and what its copy kept. The drawing's copy is a DXF, which cuts the
// text's line to the longest the toolkit's DXF reader takes; named as a DWG, its copy is a DWG,
// and the kit's words name the bytes kept: only whole characters (the escape across the cut is
// left out whole).
TEST_F(FixtureDrawingsTest, ATextLongerThanTheCopyHoldsIsToldDrawnCut) {
  const Fixtures fixtures = MakeFixtures(folder_.file("fixtures"));
  ASSERT_EQ(fixtures.drawings.count("long-text"), 1u);
  const FixtureDrawing& d = fixtures.drawings.at("long-text");
  const fs::path asDwg = folder_.file("long-text-as-dwg.dwg");
  fs::copy_file(d.file, asDwg);
  struct Case {
    fs::path file;
    std::vector<std::string> details;
  };
  const Case cases[] = {
      {d.file,
       {"\nDetails: String too long: a text of 65541 units (a DXF line holds at most 2049 bytes), "
        "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\" of entity AcDbText(",
        "), cut to 2049 units\n"}},
      {asDwg,
       {"\nDetails: String too long: a text of 65547 bytes in the file's code page (a DWG text holds at most "
        "65535), \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\" of entity AcDbText(",
        "), cut to 65530 bytes\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    const auto run = Convert(c.file);
    EXPECT_EQ(CutShortLines(run.errors),
              std::vector<std::string>{"Mireval: " + c.file.string() +
                                       ": a text was drawn cut short: it is longer than this program draws. Split "
                                       "it into shorter texts in your CAD program and convert the drawing again."})
        << run.errors;
    EXPECT_NE(run.errors.find("\nDetails: 1 text was longer than the toolkit's record of its entity holds and is "
                              "drawn cut short\nDetails: String too long: "),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(run.errors.find("not drawn"), std::string::npos) << run.errors;
    for (const std::string& detail : c.details) EXPECT_NE(run.errors.find(detail), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::exists(PdfOf(c.file)));
  }
}

// Texts and attributes past what this program draws of them convert with one warning for the
// drawing, counting those cut (a text and an attribute of 3,000 letters) and not those at that
// length (a text of 2,047 letters, an attribute of 2,048).
TEST_F(FixtureDrawingsTest, TextsPastWhatIsDrawnOfThemAreToldOnceForTheDrawing) {
  const Fixtures fixtures = MakeFixtures(folder_.file("fixtures"));
  ASSERT_EQ(fixtures.drawings.count("long-attributes"), 1u);
  const FixtureDrawing& d = fixtures.drawings.at("long-attributes");
  const auto run = Convert(d.file);
  // The font the texts name may be missing on this machine, which is told besides.
  EXPECT_EQ(CutShortLines(run.errors),
            std::vector<std::string>{"Mireval: " + d.file.string() +
                                     ": 2 texts were drawn cut short: they are longer than this program draws. "
                                     "Split them into shorter texts in your CAD program and convert the drawing "
                                     "again."})
      << run.errors;
  EXPECT_NE(run.errors.find("\nDetails: 2 texts were longer than the toolkit's records of their entities hold and "
                            "are drawn cut short\n"),
            std::string::npos)
      << run.errors;
  EXPECT_TRUE(fs::exists(PdfOf(d.file)));
}

}  // namespace
