// Real drawings converted by the program and compared on the rasterised page (72 dpi, 1 pixel
// per point) with ezdxf's drawing of the same model space (data/layout_geometry.py): every
// kind the renderer draws lies where ezdxf draws it, nothing is inked where neither has
// geometry, and the kinds not drawn yet are listed with the issue that builds them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/app/tests/program_run.h"
#include "frontend/app/tests/raster_ink.h"
#include "frontend/pdf/tests/pdf_test_support.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;
using Point = std::pair<double, double>;
using Ring = std::vector<Point>;

using programtest::kDrawings;
using programtest::kTestData;

// Kinds the renderer does not draw yet, or parts of them ("KIND strokes", "KIND fills",
// "KIND texts"), with the issue that builds them. A kind drawn while listed here fails as
// well as one not drawn and missing here: the table stays true.
struct KindNotDrawn {
  const char* kind;
  const char* issue;
};
constexpr KindNotDrawn kNotDrawnYet[] = {
    // The underlay's stored graphics are empty: it is left out with a warning naming it.
    {"PDFUNDERLAY", "none"},
    // OLE frames go to the host's OLE procedures, which the converter does not register.
    {"OLE2FRAME", "none"},
};

// Kinds the renderer routes to a drawing routine of which ezdxf draws nothing, so that no
// placement can be compared: SHAPE needs a shape font, which no system here has. (ezdxf's
// drawing leaves TOLERANCE frames out too: layout_geometry.py gives the borders every frame
// has; the render tests check the cells.)
constexpr const char* kDrawnWithoutOracle[] = {"SHAPE"};

const KindNotDrawn* NotDrawnYet(const std::string& kind) {
  for (const KindNotDrawn& k : kNotDrawnYet)
    if (kind == k.kind) return &k;
  return nullptr;
}

bool DrawnWithoutOracle(const std::string& kind) {
  for (const char* k : kDrawnWithoutOracle)
    if (kind == k) return true;
  return false;
}

// Share of sampled points with ink near them that makes a kind drawn.
constexpr double kDrawnShare = 0.97;
// Ink within this many pixels of ezdxf's path counts for it.
constexpr int kInkReach = 2;
// Pixels farther than this from everything either drawing has must be white.
constexpr int kClearance = 4;

// What layout_geometry.py prints, per top-level kind.
struct KindGeometry {
  std::vector<std::array<double, 4>> segments;
  std::vector<Ring> fills;
  std::vector<Ring> texts;  // generous boxes around the lines of text
  std::vector<std::array<double, 4>> dots;  // drawn by the converter alone
};

struct ModelGeometry {
  double extents[4] = {};  // EXTMIN x y, EXTMAX x y
  std::set<std::string> present;  // every kind in model space, drawn by ezdxf or not
  std::map<std::string, KindGeometry> kinds;
  std::vector<std::array<double, 3>> skips;  // x, y, radius: arrowheads, left uncompared
};

Ring ReadRing(std::istream& in) {
  Ring ring;
  for (double x = 0, y = 0; in >> x >> y;) ring.emplace_back(x, y);
  return ring;
}

ModelGeometry ParseGeometry(const std::string& text) {
  ModelGeometry g;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string record, kind;
    fields >> record;
    if (record == "extents") {
      for (double& v : g.extents) fields >> v;
      continue;
    }
    fields >> kind;
    if (record == "skip") {
      for (double& v : g.skips.emplace_back()) fields >> v;
      continue;
    }
    if (record == "entity") {
      g.present.insert(kind);
      continue;
    }
    KindGeometry& k = g.kinds[kind];
    if (record == "seg" || record == "dot") {
      auto& s = (record == "seg" ? k.segments : k.dots).emplace_back();
      for (double& v : s) fields >> v;
    } else if (record == "fill") {
      k.fills.push_back(ReadRing(fields));
    } else if (record == "text") {
      k.texts.push_back(ReadRing(fields));
    }
  }
  return g;
}

// World to page pixels the way the converter zooms model space: the extents' centre at the
// centre of the page, scaled to fit the page less its margin on every side.
struct PageMap {
  double scale = 1, cx = 0, cy = 0, pageWidth = 0, pageHeight = 0;
  Point operator()(double x, double y) const {
    return {pageWidth / 2 + (x - cx) * scale, pageHeight / 2 - (y - cy) * scale};
  }
};

PageMap MapModelToPage(const double ext[4], double pageWidth, double pageHeight, double margin) {
  PageMap m;
  m.cx = (ext[0] + ext[2]) / 2;
  m.cy = (ext[1] + ext[3]) / 2;
  m.scale = std::min((pageWidth - 2 * margin) / (ext[2] - ext[0]),
                     (pageHeight - 2 * margin) / (ext[3] - ext[1]));
  m.pageWidth = pageWidth;
  m.pageHeight = pageHeight;
  return m;
}

// Calls visit(x, y) at points one pixel apart along the mapped segment, ends included.
template <typename Visit>
void WalkSegment(const PageMap& map, const std::array<double, 4>& s, Visit visit) {
  const auto [ax, ay] = map(s[0], s[1]);
  const auto [bx, by] = map(s[2], s[3]);
  const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(bx - ax, by - ay))));
  for (int i = 0; i <= steps; ++i) visit(ax + (bx - ax) * i / steps, ay + (by - ay) * i / steps);
}

// A ring mapped to the page, with its bounding box in pixels.
struct PixelRing {
  Ring points;
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
};

PixelRing ToPixels(const PageMap& map, const Ring& ring) {
  PixelRing out;
  for (const auto& [x, y] : ring) {
    const Point p = map(x, y);
    out.points.push_back(p);
    out.x0 = std::min(out.x0, p.first), out.x1 = std::max(out.x1, p.first);
    out.y0 = std::min(out.y0, p.second), out.y1 = std::max(out.y1, p.second);
  }
  return out;
}

bool InsideRing(const Ring& ring, double x, double y) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const auto [xi, yi] = ring[i];
    const auto [xj, yj] = ring[j];
    if ((yi > y) != (yj > y) && x < xi + (y - yi) * (xj - xi) / (yj - yi)) inside = !inside;
  }
  return inside;
}

// Pixels of the page near or inside anything one of the drawings has.
class Clearance {
 public:
  Clearance(int width, int height) : width_(width), height_(height), near_(width * height) {}
  bool nearGeometry(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && near_[y * width_ + x];
  }
  // Everything a kind has: strokes, filled areas, text boxes.
  void add(const PageMap& map, const KindGeometry& k) {
    for (const auto& s : k.segments) addSegment(map, s);
    for (const auto& s : k.dots) addSegment(map, s);
    for (const Ring& ring : k.fills) addArea(map, ring);
    for (const Ring& box : k.texts) addArea(map, box);
  }

  void addSegment(const PageMap& map, const std::array<double, 4>& s) {
    WalkSegment(map, s, [&](double x, double y) { mark(x, y); });
  }
  // An area and its outline: every pixel inside, and those near its edges.
  void addArea(const PageMap& map, const Ring& ring) {
    if (ring.empty()) return;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const auto& [ax, ay] = ring[i];
      const auto& [bx, by] = ring[(i + 1) % ring.size()];
      addSegment(map, {ax, ay, bx, by});
    }
    const PixelRing p = ToPixels(map, ring);
    for (int y = std::max(0, int(p.y0)); y <= std::min(height_ - 1, int(p.y1)); ++y)
      for (int x = std::max(0, int(p.x0)); x <= std::min(width_ - 1, int(p.x1)); ++x)
        if (InsideRing(p.points, x + 0.5, y + 0.5)) near_[y * width_ + x] = true;
  }

 private:
  void mark(double x, double y) {
    const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
    for (int dy = -kClearance; dy <= kClearance; ++dy)
      for (int dx = -kClearance; dx <= kClearance; ++dx) {
        const int qx = px + dx, qy = py + dy;
        if (qx >= 0 && qy >= 0 && qx < width_ && qy < height_) near_[qy * width_ + qx] = true;
      }
  }
  int width_, height_;
  std::vector<bool> near_;
};

// How much of a kind's geometry is inked, each share -1 when the kind has none of it:
// points along its strokes, and along the outlines of its filled areas (arrowheads, wide
// polylines, solids), with ink within kInkReach pixels; its text boxes holding ink. Only
// the kind's own points count: those off the printable area (rays, construction lines) and
// those near other kinds' geometry, whose ink could stand in for the kind's, are not sampled.
struct InkedShares {
  double strokes = -1, fills = -1, texts = -1;
};

class ShareCounter {
 public:
  void add(bool inked) { ++sampled_, inked_ += inked; }
  double share() const { return sampled_ ? static_cast<double>(inked_) / sampled_ : -1; }

 private:
  long sampled_ = 0, inked_ = 0;
};

// 1 when the box holds ink away from other kinds' geometry, 0 when not, -1 when (nearly) all
// of it is near other kinds' geometry or the box is too small to measure.
int InkInBox(const pdftest::Raster& r, const PageMap& map, const Ring& box, const Clearance& others) {
  // A box of fewer pixels holds a text under a pixel high: filled glyphs leave no ink there.
  constexpr int kMeasurablePixels = 12;
  const PixelRing p = ToPixels(map, box);
  int looked = 0;
  for (int y = std::max(0, int(p.y0)); y <= std::min(r.height - 1, int(p.y1)); ++y)
    for (int x = std::max(0, int(p.x0)); x <= std::min(r.width - 1, int(p.x1)); ++x) {
      if (!InsideRing(p.points, x + 0.5, y + 0.5) || others.nearGeometry(x, y)) continue;
      if (rastertest::Ink(r, x, y)) return 1;
      ++looked;
    }
  return looked >= kMeasurablePixels ? 0 : -1;
}

InkedShares MeasureKind(const pdftest::Raster& r, const PageMap& map, const KindGeometry& k,
                        const Clearance& others, double margin) {
  ShareCounter strokes, fills, texts;
  const auto sampler = [&](ShareCounter& counter) {
    return [&](double x, double y) {
      if (x < margin || y < margin || x > r.width - margin || y > r.height - margin) return;
      if (others.nearGeometry(int(x), int(y))) return;
      counter.add(rastertest::InkNear(r, x, y, kInkReach));
    };
  };
  for (const auto& s : k.segments) WalkSegment(map, s, sampler(strokes));
  for (const Ring& ring : k.fills)
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const auto& [ax, ay] = ring[i];
      const auto& [bx, by] = ring[(i + 1) % ring.size()];
      WalkSegment(map, {ax, ay, bx, by}, sampler(fills));
    }
  for (const Ring& box : k.texts)
    if (const int inked = InkInBox(r, map, box, others); inked >= 0) texts.add(inked == 1);
  return {strokes.share(), fills.share(), texts.share()};
}

// The page size in points, as pdfinfo reports it.
std::pair<double, double> PageSize(const fs::path& pdf) {
  const auto info = pdftest::PdfInfo(pdf);
  double width = 0, height = 0;
  std::sscanf(info.count("Page size") ? info.at("Page size").c_str() : "", "%lf x %lf", &width, &height);
  return {width, height};
}

struct RasterCase {
  fs::path drawing;  // converted by the program
  fs::path oracle;   // the DXF ezdxf reads for it (ezdxf reads no DWG)
  std::set<std::string> unread = {};  // kinds of the oracle this drawing's copy cannot give
};

class LayoutRasterTest : public programtest::ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    // Model space alone on A4 landscape, in black, with hairlines.
    WriteSettings("OutputPDFFileOpt=2\nOutputLayout=0\nPaperSizeID=9\nOutputColor=2\n"
                  "PaperSizeMargin=5\nLineWidthOpt=1\nLineWidth=1\n");
  }
};

// The margin of PaperSizeMargin=5 in whole points, as the converter rounds it.
constexpr double kMarginPoints = 14;

// The converted page of pdf against the geometry: every kind the renderer draws is inked
// along its geometry, kinds not drawn yet are those of the table, and no ink lies away from
// everything either drawing has.
void ExpectInkFollows(const ModelGeometry& geometry, const fs::path& pdf) {
  const auto [pageWidth, pageHeight] = PageSize(pdf);
  const pdftest::Raster raster = pdftest::RenderPage(pdf, 1, 72);
  ASSERT_GT(raster.width, 0) << "pdftoppm failed";
  ASSERT_GT(rastertest::InkCount(raster), 0) << "the page is empty";
  const PageMap map = MapModelToPage(geometry.extents, pageWidth, pageHeight, kMarginPoints);

  for (const std::string& kind : geometry.present)
    EXPECT_TRUE(geometry.kinds.count(kind) || NotDrawnYet(kind) || DrawnWithoutOracle(kind))
        << kind << ": ezdxf draws nothing of it and it is in no table";
  // A kind's own points: away from every other kind the renderer draws, whose ink could
  // stand in for the kind's.
  const Clearance nobody(raster.width, raster.height);
  for (const auto& [kind, k] : geometry.kinds) {
    Clearance others(raster.width, raster.height);
    for (const auto& [otherKind, other] : geometry.kinds)
      if (otherKind != kind && !NotDrawnYet(otherKind)) others.add(map, other);
    const InkedShares own = MeasureKind(raster, map, k, others, kMarginPoints);
    const InkedShares all = MeasureKind(raster, map, k, nobody, kMarginPoints);
    for (const auto& [part, ownShare, allShare] :
         {std::tuple{"strokes", own.strokes, all.strokes}, {"fills", own.fills, all.fills},
          {"texts", own.texts, all.texts}}) {
      const KindNotDrawn* listed = NotDrawnYet(kind);
      if (!listed) listed = NotDrawnYet(kind + " " + part);
      // With no points of its own, a drawn kind is measured on all its points (ink of its
      // neighbours may then count for it); a kind not drawn yet is not measured.
      const double value = ownShare >= 0 || listed ? ownShare : allShare;
      if (value < 0) continue;
      std::printf("  %-22s %6.1f %% inked%s%s\n", (kind + " " + part).c_str(), value * 100,
                  ownShare < 0 ? " (no points of its own)" : "",
                  listed ? " (not drawn yet)" : "");
      if (listed)
        EXPECT_LT(value, kDrawnShare)
            << kind << " " << part << " are drawn now: take them out of the table ("
            << listed->issue << ")";
      else
        EXPECT_GE(value, kDrawnShare) << kind << " " << part << " are not drawn where ezdxf draws them";
    }
  }
  Clearance clearance(raster.width, raster.height);
  for (const auto& [kind, k] : geometry.kinds) clearance.add(map, k);
  long stray = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < raster.height; ++y)
    for (int x = 0; x < raster.width; ++x)
      if (!clearance.nearGeometry(x, y) && rastertest::Ink(raster, x, y) && stray++ == 0)
        firstX = x, firstY = y;
  EXPECT_EQ(stray, 0) << "ink away from all geometry, first at pixel " << firstX << ", "
                      << firstY;
}

// The sample drawing, as ASCII and binary DXF and as the same drawing saved as R2000 and R14 DWG:
// every kind the renderer draws is inked along ezdxf's geometry, kinds not drawn yet are
// those of the table, and no ink lies away from everything either drawing has. The 2010
// binary DXF copy, whose multileaders and tables draw their texts in UTF-16 records, is held
// to the R2000 copy's geometry; its solids and region hold SAT texts of version 21500, which
// the solid renderer does not read.
TEST_F(LayoutRasterTest, ModelSpaceInkFollowsEzdxfGeometry) {
  const fs::path sampleDxf = kDrawings / "dxf" / "sample_AC1015_ascii.dxf";
  const fs::path sampleBinary = kDrawings / "dxf" / "sample_AC1015_binary.dxf";
  const RasterCase cases[] = {{sampleDxf, sampleDxf},
                              {kDrawings / "dwg" / "r2000-sample.dwg", sampleDxf},
                              {kDrawings / "dwg" / "r14-sample.dwg", sampleDxf},
                              {sampleBinary, sampleBinary},
                              {kDrawings / "dxf" / "sample_AC1024_binary.dxf", sampleDxf, {"3DSOLID", "REGION"}}};
  for (const RasterCase& c : cases) {
    SCOPED_TRACE(c.drawing.string());
    const auto script = pdftest::RunTool(
        {"/usr/bin/python3", (kTestData / "layout_geometry.py").string(), c.oracle.string()});
    ASSERT_NE(script.exitCode, 3) << "python3-ezdxf is not installed (scripts/install-deps.sh)";
    ASSERT_EQ(script.exitCode, 0);
    ModelGeometry geometry = ParseGeometry(script.output);
    ASSERT_FALSE(geometry.kinds.empty());
    for (const std::string& kind : c.unread) {
      geometry.kinds.erase(kind);
      geometry.present.erase(kind);
    }

    const fs::path pdf = folder_.file(c.drawing.filename().string() + ".pdf");
    const auto run = programtest::RunProgram(
        {"/InFile", c.drawing.string(), "/OutFile", pdf.string(), "/Hide"});
    ASSERT_EQ(run.exitCode, 0);
    ExpectInkFollows(geometry, pdf);
  }
}

// An R2000 DXF written by ezdxf (data/make_solid_drawing.py) with a REGION, a 3DSOLID and a
// BODY, each placed by its SAT transform: the page shows each where it is.
TEST_F(LayoutRasterTest, SolidsOfAnEzdxfDrawingAreDrawnWhereTheyAre) {
  const fs::path dxf = folder_.file("solids.dxf");
  const auto script = pdftest::RunTool(
      {"/usr/bin/python3", (kTestData / "make_solid_drawing.py").string(), dxf.string()});
  ASSERT_NE(script.exitCode, 3) << "python3-ezdxf is not installed (scripts/install-deps.sh)";
  ASSERT_EQ(script.exitCode, 0);
  const ModelGeometry geometry = ParseGeometry(script.output);
  ASSERT_EQ(geometry.kinds.size(), 3u);
  const fs::path pdf = folder_.file("solids.pdf");
  const auto run = programtest::RunProgram({"/InFile", dxf.string(), "/OutFile", pdf.string(), "/Hide"});
  ASSERT_EQ(run.exitCode, 0);
  ExpectInkFollows(geometry, pdf);
}

// Inked pixels of the raster near (or not near) the clearance's geometry.
long facecheck2InkCount(const pdftest::Raster& raster, const Clearance& clearance, bool near) {
  long count = 0;
  for (int y = 0; y < raster.height; ++y)
    for (int x = 0; x < raster.width; ++x)
      count += rastertest::Ink(raster, x, y) && clearance.nearGeometry(x, y) == near;
  return count;
}

// An R2000 DXF written by ezdxf (data/make_curved_solid_drawing.py) with a cylinder turned
// onto its side, a sphere and a torus, and the five solids of 3dsolids.dxf as version 400
// texts, converted with four isolines per surface: seen from above, every point along the
// curves expected (circles, rulings and silhouettes for the view (1, 1, 1), iso-circles, and
// the converted solids' edges, the small cone's rulings and the torus bend's isolines read
// from their records) has ink within two pixels; at most 1 % of the page's ink lies away
// from those curves; qpdf finds the file sound.
TEST_F(LayoutRasterTest, CurvedSolidsShowTheirIsolinesAndSilhouettes) {
  const fs::path dxf = folder_.file("curved_solids.dxf");
  const auto script = pdftest::RunTool({"/usr/bin/python3", (kTestData / "make_curved_solid_drawing.py").string(),
                                        kDrawings.string(), dxf.string()});
  ASSERT_NE(script.exitCode, 3) << "python3-ezdxf is not installed (scripts/install-deps.sh)";
  ASSERT_EQ(script.exitCode, 0) << script.errors;
  const ModelGeometry geometry = ParseGeometry(script.output);
  ASSERT_EQ(geometry.kinds.size(), 9u);
  const fs::path pdf = folder_.file("curved_solids.pdf");
  const auto run = programtest::RunProgram({"/InFile", dxf.string(), "/OutFile", pdf.string(), "/Hide"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  pdftest::ExpectQpdfClean(pdf);

  const auto [pageWidth, pageHeight] = PageSize(pdf);
  const pdftest::Raster raster = pdftest::RenderPage(pdf, 1, 72);
  ASSERT_GT(raster.width, 0) << "pdftoppm failed";
  const PageMap map = MapModelToPage(geometry.extents, pageWidth, pageHeight, kMarginPoints);
  for (const auto& [kind, k] : geometry.kinds) {
    Clearance others(raster.width, raster.height);
    for (const auto& [otherKind, other] : geometry.kinds)
      if (otherKind != kind) others.add(map, other);
    const double share = MeasureKind(raster, map, k, others, kMarginPoints).strokes;
    std::printf("  %-22s %6.1f %% inked\n", kind.c_str(), share * 100);
    EXPECT_EQ(share, 1.0) << kind << ": points without ink within " << kInkReach << " pixels";
  }
  Clearance expected(raster.width, raster.height), nothing(raster.width, raster.height);
  for (const auto& [kind, k] : geometry.kinds) expected.add(map, k);
  const long ink = facecheck2InkCount(raster, nothing, false), stray = facecheck2InkCount(raster, expected, false);
  std::printf("  ink %ld pixels, %ld away from the expected curves\n", ink, stray);
  EXPECT_LE(stray, 0.01 * ink);
}

// Solids of newer SAT versions, which the toolkit does not read, are drawn from the kit's
// re-saved copy, which carries them as models it reads: no warning names them, the drawing of
// nothing else completes with its four solids inked, and the DXF saves of the sample give the
// page of its DWG 2004 save. Drawings without such solids are not re-saved (the conversion's
// tests count the kit's calls).
TEST_F(LayoutRasterTest, SolidsOfANewerFormatAreDrawnFromTheKitsCopy) {
  const auto convert = [&](const fs::path& input) {
    const fs::path pdf = folder_.file(input.filename().string() + ".pdf");
    const auto run = programtest::RunProgram({"/InFile", input.string(), "/OutFile", pdf.string()});
    EXPECT_EQ(run.exitCode, 0) << input << run.errors;
    EXPECT_EQ(run.errors.find("SAT"), std::string::npos) << run.errors;
    EXPECT_NE(run.output.find("Completed"), std::string::npos) << run.output;
    return pdf;
  };
  const pdftest::Raster solids = pdftest::RenderPage(convert(kDrawings / "dxf" / "3dsolids.dxf"), 1, 72);
  // Four boxes side by side: ink in each quarter of the page's width.
  for (int quarter = 0; quarter < 4; ++quarter) {
    long ink = 0;
    for (int y = 0; y < solids.height; ++y)
      for (int x = quarter * solids.width / 4; x < (quarter + 1) * solids.width / 4; ++x) ink += rastertest::Ink(solids, x, y);
    EXPECT_GT(ink, 50) << "quarter " << quarter;
  }
  const pdftest::Raster dwg = pdftest::RenderPage(convert(kDrawings / "dwg" / "r2004-sample.dwg"), 1, 72);
  const long dwgInk = rastertest::InkCount(dwg);
  ASSERT_GT(dwgInk, 0);
  for (const char* dxf : {"sample_AC1018_ascii.dxf", "sample_AC1024_binary.dxf"}) {
    SCOPED_TRACE(dxf);
    const pdftest::Raster page = pdftest::RenderPage(convert(kDrawings / "dxf" / dxf), 1, 72);
    ASSERT_EQ(page.width, dwg.width);
    ASSERT_EQ(page.height, dwg.height);
    long differing = 0;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x) differing += rastertest::Ink(page, x, y) != rastertest::Ink(dwg, x, y);
    EXPECT_LE(differing, dwgInk / 100);
  }
}

// The DWG sample's line in the GAS_LINE linetype (a 0.5 dash, then "GAS" 0.1 high in a 0.2
// gap, a 0.25 gap; LINE 694 from x 3.5925 to 6.8635 at y 3.2750) shows its text on the
// rasterised page: ink off the line's row within the text's height, in groups one pattern
// (0.95) apart. The page is rendered so finely around the line (about 100 pixels to the
// unit) that only a piece of it is rendered, with hairlines: the text's style names
// arial.ttf, drawn in its substitute as filled glyphs that a wide line would bury.
TEST_F(LayoutRasterTest, TextLinetypeShowsItsTextAlongTheLine) {
  WriteSettings("OutputPDFFileOpt=2\nOutputLayout=0\nPaperSizeID=9\nOutputColor=2\nPaperSizeMargin=5\nLineWidthOpt=0\n");
  const fs::path dwg = kDrawings / "dwg" / "r2000-sample.dwg";
  const auto script = pdftest::RunTool({"/usr/bin/python3", (kTestData / "layout_geometry.py").string(),
                                        (kDrawings / "dxf" / "sample_AC1015_ascii.dxf").string()});
  ASSERT_EQ(script.exitCode, 0) << "python3-ezdxf is not installed (scripts/install-deps.sh)";
  const ModelGeometry geometry = ParseGeometry(script.output);
  const fs::path pdf = folder_.file("gas_line.pdf");
  ASSERT_EQ(programtest::RunProgram({"/InFile", dwg.string(), "/OutFile", pdf.string(), "/Hide"}).exitCode, 0);
  const auto [pageWidth, pageHeight] = PageSize(pdf);
  const PageMap map = MapModelToPage(geometry.extents, pageWidth, pageHeight, kMarginPoints);

  const double x0 = 3.592533999, x1 = 6.863547034, y = 3.275013093;
  const int dpi = 24000;
  const double toPixels = dpi / 72.0, unit = map.scale * toPixels;  // pixels per drawing unit
  const auto [ax, ay] = map(x0, y);
  const auto [bx, by] = map(x1, y);
  const pdftest::PixelArea area{int(ax * toPixels - 0.2 * unit), int(ay * toPixels - 0.3 * unit),
                                int((bx - ax) * toPixels + 0.4 * unit), int(0.6 * unit)};
  // Pixels per unit: the line is 3.3 units long, its text 0.1 high.
  ASSERT_GT(unit, 50.0);
  const pdftest::Raster raster = pdftest::RenderPageArea(pdf, 1, dpi, area);
  ASSERT_GT(raster.width, 0) << "pdftoppm failed";
  const int row = int(ay * toPixels) - area.y;
  // The line's stroke has some width at this scale: its rows measured across the first
  // dash (0.23 from the line's start lies in it), widened by two pixels.
  const int dashColumn = int(ax * toPixels + 0.23 * unit) - area.x;
  int top = row, bottom = row;
  while (top > 0 && rastertest::Ink(raster, dashColumn, top - 1)) --top;
  while (bottom + 1 < raster.height && rastertest::Ink(raster, dashColumn, bottom + 1)) ++bottom;
  top -= 2;
  bottom += 2;
  // Columns with ink above or below the line's stroke within the text's reach (0.15 of a
  // unit beyond it).
  const int reach = int(0.15 * unit);
  std::vector<int> textColumns;
  for (int x = 0; x < raster.width; ++x) {
    bool ink = false;
    for (int py = top - reach; py < top && !ink; ++py) ink = rastertest::Ink(raster, x, py);
    for (int py = bottom + 1; py <= bottom + reach && !ink; ++py) ink = rastertest::Ink(raster, x, py);
    if (ink) textColumns.push_back(x);
  }
  ASSERT_FALSE(textColumns.empty()) << "no text along the GAS_LINE line";
  // A group starts after a blank run longer than half a pattern's gaps (0.45 / 2).
  std::vector<int> groupStarts = {textColumns[0]};
  for (size_t k = 1; k < textColumns.size(); ++k)
    if (textColumns[k] - textColumns[k - 1] > 0.225 * unit) groupStarts.push_back(textColumns[k]);
  ASSERT_GE(groupStarts.size(), 3u);
  for (size_t k = 1; k < groupStarts.size(); ++k)
    EXPECT_NEAR((groupStarts[k] - groupStarts[k - 1]) / unit, 0.95, 0.05) << k;
}

// The page rendered around the segments so finely that they span some 200 pixels, and the
// map from world to the rendered area's pixels.
std::pair<pdftest::Raster, PageMap> RenderAround(const fs::path& pdf, const PageMap& page,
                                                 const std::vector<std::array<double, 4>>& segments) {
  Ring corners;
  for (const auto& s : segments) corners.insert(corners.end(), {{s[0], s[1]}, {s[2], s[3]}});
  const PixelRing box = ToPixels(page, corners);
  const int dpi = std::max(72, static_cast<int>(72 * 200 / std::max(box.x1 - box.x0, box.y1 - box.y0)));
  const double toPixels = dpi / 72.0;
  const pdftest::PixelArea area{int(box.x0 * toPixels) - 20, int(box.y0 * toPixels) - 20,
                                int((box.x1 - box.x0) * toPixels) + 40, int((box.y1 - box.y0) * toPixels) + 40};
  // The page's map scaled to the dpi and moved to the area's corner.
  PageMap map = page;
  map.scale *= toPixels;
  map.pageWidth = page.pageWidth * toPixels - 2 * area.x;
  map.pageHeight = page.pageHeight * toPixels - 2 * area.y;
  return {pdftest::RenderPageArea(pdf, 1, dpi, area), map};
}

// The share of points along the segments, one pixel apart, with ink within kInkReach pixels;
// points within the skips' radii (x, y, radius in world units) are not sampled.
double InkedShare(const pdftest::Raster& raster, const PageMap& map, const std::vector<std::array<double, 4>>& segments,
                  const std::vector<std::array<double, 3>>& skips) {
  ShareCounter counter;
  for (const auto& s : segments)
    WalkSegment(map, s, [&](double x, double y) {
      for (const auto& [sx, sy, r] : skips) {
        const auto [tx, ty] = map(sx, sy);
        if (std::hypot(x - tx, y - ty) < r * map.scale) return;
      }
      counter.add(rastertest::InkNear(raster, x, y, kInkReach));
    });
  return counter.share();
}

// The leaders and multilines of DWG drawings that have no DXF form: ezdxf draws them rebuilt
// from the drawing's dump (data/dump_leader_mline.py), and the converted page has ink along
// every stroke, away from the arrowheads. A drawing whose page holds more than its leaders
// and multilines is zoomed to extents ezdxf cannot know (the converter gathers them from what it
// draws), so the rebuilt entities, written alone to a DXF drawing, are converted instead: the
// points and styles the converter read from the DWG, drawn by it and by ezdxf.
TEST_F(LayoutRasterTest, DwgLeadersAndMultilinesInkWhereEzdxfDrawsThem) {
  const struct {
    const char* name;
    bool alone;  // its multiline is all the drawing holds: the DWG itself is converted
  } cases[] = {{"r2000-multiline.dwg", true},
               {"r2000-leader.dwg", false},
               {"r13-example.dwg", false},
               {"r14-example.dwg", false}};
  for (const auto& [name, alone] : cases) {
    SCOPED_TRACE(name);
    const fs::path dwg = kDrawings / "dwg" / name;
    const auto dump = pdftest::RunTool({(fs::path(testBinDir()) / "hctdump").string(), dwg.string()});
    ASSERT_EQ(dump.exitCode, 0);
    const fs::path dumped = folder_.file(std::string(name) + ".txt");
    const fs::path rebuilt = folder_.file(std::string(name) + ".dxf");
    std::ofstream(dumped) << dump.output;
    std::vector<std::string> command = {"/usr/bin/python3", (kTestData / "dump_leader_mline.py").string(),
                                        dumped.string()};
    if (!alone) command.push_back(rebuilt.string());
    const auto script = pdftest::RunTool(command);
    ASSERT_EQ(script.exitCode, 0) << "python3-ezdxf is not installed (scripts/install-deps.sh)";
    const ModelGeometry geometry = ParseGeometry(script.output);
    ASSERT_FALSE(geometry.kinds.empty()) << "no leader or multiline in " << name;

    const fs::path pdf = folder_.file(std::string(name) + ".pdf");
    const fs::path converted = alone ? dwg : rebuilt;
    ASSERT_EQ(programtest::RunProgram({"/InFile", converted.string(), "/OutFile", pdf.string(), "/Hide"}).exitCode, 0);
    const auto [pageWidth, pageHeight] = PageSize(pdf);
    const PageMap map = MapModelToPage(geometry.extents, pageWidth, pageHeight, kMarginPoints);
    const pdftest::Raster raster = pdftest::RenderPage(pdf, 1, 72);
    ASSERT_GT(raster.width, 0) << "pdftoppm failed";
    for (const auto& [kind, k] : geometry.kinds) {
      const double share = InkedShare(raster, map, k.segments, geometry.skips);
      std::printf("  %-26s %6.1f %% inked\n", (std::string(name) + " " + kind).c_str(), share * 100);
      EXPECT_GE(share, kDrawnShare) << kind << " is not drawn where ezdxf draws it";
    }
  }
}

// The sample drawing's three tolerances, as DXF and as DWG, rendered finely around them (they
// are a few points wide on the page): ink along the left border and the top and bottom lines
// of each one's first row (layout_geometry.py), and ink inside every such frame: its text.
TEST_F(LayoutRasterTest, SampleTolerancesAreFramedAroundTheirTexts) {
  // Hairlines: wide frame lines would fill the frames.
  WriteSettings("OutputPDFFileOpt=2\nOutputLayout=0\nPaperSizeID=9\nOutputColor=2\nPaperSizeMargin=5\nLineWidthOpt=0\n");
  const fs::path sampleDxf = kDrawings / "dxf" / "sample_AC1015_ascii.dxf";
  const auto script = pdftest::RunTool({"/usr/bin/python3", (kTestData / "layout_geometry.py").string(), sampleDxf.string()});
  ASSERT_EQ(script.exitCode, 0) << "python3-ezdxf is not installed (scripts/install-deps.sh)";
  const ModelGeometry geometry = ParseGeometry(script.output);
  ASSERT_TRUE(geometry.kinds.count("TOLERANCE"));
  const auto& borders = geometry.kinds.at("TOLERANCE").segments;
  ASSERT_EQ(borders.size(), 9u) << "three borders for each of the three tolerances";
  for (const fs::path& drawing : {sampleDxf, kDrawings / "dwg" / "r2000-sample.dwg"}) {
    SCOPED_TRACE(drawing.string());
    const fs::path pdf = folder_.file(drawing.filename().string() + ".pdf");
    ASSERT_EQ(programtest::RunProgram({"/InFile", drawing.string(), "/OutFile", pdf.string(), "/Hide"}).exitCode, 0);
    const auto [pageWidth, pageHeight] = PageSize(pdf);
    const auto [raster, map] =
        RenderAround(pdf, MapModelToPage(geometry.extents, pageWidth, pageHeight, kMarginPoints), borders);
    ASSERT_GT(raster.width, 0) << "pdftoppm failed";
    EXPECT_GE(InkedShare(raster, map, borders, {}), kDrawnShare) << "the frames are not where they belong";
    // Left border (x, top .. bottom), then the top line's stub (x .. x + 2 gaps): the frame's
    // inside starts a few pixels right of the border, below the top line and above the bottom.
    for (std::size_t i = 0; i < borders.size(); i += 3) {
      const auto [x0, top] = map(borders[i][0], borders[i][1]);
      const auto [x1, bottom] = map(borders[i + 1][2], borders[i][3]);
      bool inked = false;
      for (int y = int(top) + 4; y < int(bottom) - 4 && !inked; ++y)
        for (int x = int(x0) + 4; x < int(x1) && !inked; ++x) inked = rastertest::Ink(raster, x, y);
      EXPECT_TRUE(inked) << "no text inside the frame of tolerance " << i / 3;
    }
  }
}

}  // namespace
