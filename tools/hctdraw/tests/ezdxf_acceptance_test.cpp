// End to end: a small DXF drawing written by ezdxf is drawn by the toolkit and by ezdxf's
// own drawing add-on; both outputs, mapped through the same zoom-to-extents window, must
// lie on each other within one chord sagitta plus one device unit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/convert/toolkit_bridge.h"
#include "frontend/fonts/file_search.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_access.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"
#include "tools/hctdraw/draw_file.h"
#include "frontend/convert/toolkit_device.h"
#include "toolkit/render/render_state.h"
#include "toolkit/session/device_host.h"
#include "tools/hctdraw/tests/shell_quote.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kScripts = testDataDir();

struct Segment {
  double x0, y0, x1, y1;
};

// Collects the device output as segments: strokes and the edges of filled rings.
class SegmentDevice : public HctDevice {
 public:
  void MoveTo(int32_t x, int32_t y) override { pen_ = {x, y}; }
  void LineTo(int32_t x, int32_t y) override {
    segments.push_back({double(pen_.x), double(pen_.y), double(x), double(y)});
    strokes.push_back(segments.back());
    pen_ = {x, y};
  }
  void Polygon(HctIndexPair r, std::span<const HctDevicePoint> points) override {
    ring(points.data() + r.first, r.last - r.first + 1);
  }
  void PolyPolygon(std::span<const HctDevicePoint> points, std::span<const int32_t> counts) override {
    const HctDevicePoint* at = points.data();
    for (const int32_t count : counts) {
      ring(at, count);
      at += count;
    }
  }
  void TriangleStrip(std::span<const HctDevicePoint> points) override {
    for (std::size_t i = 0; i + 2 < points.size(); ++i) ring(points.data() + i, 3);
  }
  void Color(int16_t) override {}
  void Lineweight(int32_t) override {}

  std::vector<Segment> segments;
  std::vector<Segment> strokes;                    // the lines alone
  std::vector<std::vector<HctDevicePoint>> rings;  // every filled ring

 private:
  void ring(const HctDevicePoint* points, int32_t count) {
    rings.emplace_back(points, points + count);
    for (int32_t i = 0; i < count; ++i) {
      const HctDevicePoint& a = points[i];
      const HctDevicePoint& b = points[(i + 1) % count];
      segments.push_back({double(a.x), double(a.y), double(b.x), double(b.y)});
    }
  }
  HctDevicePoint pen_{0, 0};
};

// Runs a command through the shell; its standard output, or nullopt-like failure flag.
bool runCommand(const std::string& command, std::string* output) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, got);
  return ::pclose(pipe) == 0;
}

bool ezdxfAvailable() {
  std::string ignored;
  return ::access(kPython.c_str(), X_OK) == 0 &&
         runCommand(quoted(kPython) + " -c 'import ezdxf' 2>/dev/null", &ignored);
}

double distanceToSegment(double px, double py, const Segment& s) {
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (s.x0 + t * dx), py - (s.y0 + t * dy));
}

// The largest distance from the ends and middle of each segment of from to the nearest
// segment of to, with the worst point.
double directedDistance(const std::vector<Segment>& from, const std::vector<Segment>& to,
                        double* worstX, double* worstY) {
  double worst = 0.0;
  for (const Segment& s : from) {
    const double samples[3][2] = {{s.x0, s.y0}, {s.x1, s.y1}, {(s.x0 + s.x1) / 2, (s.y0 + s.y1) / 2}};
    for (const auto& p : samples) {
      double nearest = 1e300;
      for (const Segment& t : to) nearest = std::min(nearest, distanceToSegment(p[0], p[1], t));
      if (nearest > worst) {
        worst = nearest;
        *worstX = p[0];
        *worstY = p[1];
      }
    }
  }
  return worst;
}

class EzdxfAcceptance : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ezdxfAvailable()) << "/usr/bin/python3 with ezdxf is not installed";
    std::string folder = testScratchPath("hctdraw_XXXXXX");
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    folder_ = folder;
  }
  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    session_.Close();
    TermToolkit();
  }
  std::string folder_;
  HctSession session_;
};

// One drawing drawn by the toolkit (device) and by ezdxf (reference, in device units).
struct DrawnBoth {
  SegmentDevice device;
  std::vector<Segment> reference;
  DrawOutcome outcome;
  DrawRequest request;
};

// Draws path with the toolkit into drawn->device, on drawn->request's rectangle.
void drawToolkit(HctSession& session, const std::string& path, DrawnBoth* drawn) {
  drawn->request.path = path;
  std::string reason;
  ConverterHost services;
  HctDeviceHost host(drawn->device, &services);
  ASSERT_TRUE(DrawDrawingFile(session, drawn->request, host, &drawn->outcome, &reason)) << reason;
  ASSERT_FALSE(drawn->device.segments.empty());
}

// A world segment in device units.
Segment toDevice(const HctMatrix& m, double x0, double y0, double x1, double y1) {
  return {x0 * m.m[0][0] + y0 * m.m[1][0] + m.m[3][0], x0 * m.m[0][1] + y0 * m.m[1][1] + m.m[3][1],
          x1 * m.m[0][0] + y1 * m.m[1][0] + m.m[3][0], x1 * m.m[0][1] + y1 * m.m[1][1] + m.m[3][1]};
}

// Draws dxf with the toolkit into device and with ezdxf into reference (device units).
void drawBoth(HctSession& session, const std::string& dxf, DrawnBoth* drawn) {
  drawToolkit(session, dxf, drawn);
  if (::testing::Test::HasFatalFailure()) return;
  std::string output;
  ASSERT_TRUE(runCommand(quoted(kPython) + " " + quoted(kScripts + "/ezdxf_segments.py") + " " + quoted(dxf), &output));
  std::istringstream lines(output);
  const HctMatrix& m = drawn->outcome.worldToDevice;
  for (double x0, y0, x1, y1; lines >> x0 >> y0 >> x1 >> y1;) drawn->reference.push_back(toDevice(m, x0, y0, x1, y1));
  ASSERT_FALSE(drawn->reference.empty());
}

// Both directed distances between the two drawings within tolerance (device units).
void expectSameShapes(const std::vector<Segment>& drawn, const std::vector<Segment>& reference,
                      double tolerance) {
  double x = 0, y = 0;
  const double toolkitToEzdxf = directedDistance(drawn, reference, &x, &y);
  EXPECT_LE(toolkitToEzdxf, tolerance) << "toolkit output off the ezdxf drawing at device " << x << ", " << y;
  const double ezdxfToToolkit = directedDistance(reference, drawn, &x, &y);
  EXPECT_LE(ezdxfToToolkit, tolerance) << "ezdxf drawing missing from the toolkit output at device " << x << ", " << y;
}

TEST_F(EzdxfAcceptance, ToolkitAndEzdxfDrawTheSameShapes) {
  const std::string dxf = folder_ + "/fixture.dxf";
  std::string output;
  ASSERT_TRUE(runCommand(quoted(kPython) + " " + quoted(kScripts + "/make_fixture.py") + " " + quoted(dxf), &output));

  DrawnBoth drawn;
  drawBoth(session_, dxf, &drawn);
  if (HasFatalFailure()) return;
  const std::vector<Segment>& reference = drawn.reference;
  const DrawOutcome& outcome = drawn.outcome;
  const DrawRequest& request = drawn.request;
  const SegmentDevice& device = drawn.device;

  // The largest curve is the ellipse (major radius 25); the converter's setting draws 80
  // chords per full turn.
  const HctMatrix& m = outcome.worldToDevice;
  const double scale = std::hypot(m.m[0][0], m.m[0][1]);
  const double tolerance = 25.0 * scale * (1.0 - std::cos(M_PI / 80.0)) + 1.0;
  expectSameShapes(device.segments, reference, tolerance);

  // Zoomed to extents: ezdxf's drawing fills the device rectangle along one axis and lies
  // inside it along both.
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const Segment& s : reference) {
    minX = std::min({minX, s.x0, s.x1});
    maxX = std::max({maxX, s.x0, s.x1});
    minY = std::min({minY, s.y0, s.y1});
    maxY = std::max({maxY, s.y0, s.y1});
  }
  const HctDeviceRect& r = request.rect;
  EXPECT_GE(minX, r.x0 - tolerance);
  EXPECT_LE(maxX, r.x1 + tolerance);
  EXPECT_GE(minY, r.y0 - tolerance);
  EXPECT_LE(maxY, r.y1 + tolerance);
  const double fillX = (maxX - minX) / (r.x1 - r.x0), fillY = (maxY - minY) / (r.y1 - r.y0);
  EXPECT_NEAR(std::max(fillX, fillY), 1.0, 0.001);
}

// The splines and polyface meshes of the sample drawings (copied alone into a drawing of
// their own) lie on ezdxf's drawing within one chord sagitta (20 chords per span, the
// converter's setting) plus the truncation of a device point (under one unit in x and in
// y: sqrt 2; these splines are nearly straight, so the truncation is what shows).
TEST_F(EzdxfAcceptance, SampleSplinesAndPolyfacesLieOnEzdxfs) {
  const std::string drawings = std::string(testDrawingsDir()) + "/dxf/";
  const struct {
    const char* name;
    const char* kinds;
  } cases[] = {{"no_layouts.dxf", "SPLINE"},
               {"sample_AC1015_ascii.dxf", "SPLINE"},
               {"sample_AC1015_ascii.dxf", "POLYFACE"},
               {"sample_AC1009_ascii.dxf", "POLYFACE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.kinds);
    const std::string dxf = folder_ + "/" + c.kinds + "_" + c.name;
    std::string sagitta;
    ASSERT_TRUE(runCommand(quoted(kPython) + " " + quoted(kScripts + "/copy_entities.py") + " " +
                           quoted(drawings + c.name) + " " + quoted(dxf) + " 20 " + c.kinds, &sagitta));
    DrawnBoth drawn;
    drawBoth(session_, dxf, &drawn);
    if (HasFatalFailure()) return;
    session_.Close();
    const HctMatrix& m = drawn.outcome.worldToDevice;
    const double scale = std::hypot(m.m[0][0], m.m[0][1]);
    expectSameShapes(drawn.device.segments, drawn.reference, std::stod(sagitta) * scale + std::sqrt(2.0));
  }
}

// Deletes the entities of list (not its BLOCK and ENDBLK) for which drop is true.
void deleteEntities(HctDrawing* drawing, HctList* list,
                    const std::function<bool(const HctEntityHeader&, const HctEntityData&)>& drop) {
  std::vector<HctHandle> handles;
  HctEntityHeader header{};
  auto data = std::make_unique<HctEntityData>();
  hctRewindEntities(list);
  while (hctNextEntity(list, &header, data.get())) {
    if (header.type != kHctEntBlock && header.type != kHctEntEndBlk && drop(header, *data)) {
      handles.push_back(header.handle);
    }
  }
  for (const HctHandle& handle : handles) ASSERT_TRUE(hctDeleteEntity(drawing, list, handle, true));
}

// Leaves in model space only the INSERTs of the explode's blocks (named "PROXY_" and a
// handle), one for each of exploded entities, and takes the texts out of those blocks: text
// strokes follow each side's fonts (the session's proxy oracle test compares the texts).
void keepExplodedGeometry(HctDrawing* drawing, size_t exploded) {
  std::vector<HctHandle> blocks;
  auto block = std::make_unique<HctBlockRecord>();
  hctRewindBlocks(drawing);
  while (hctNextBlock(drawing, block.get())) {
    if (std::string(block->name).rfind("PROXY_", 0) == 0) blocks.push_back(block->handle);
  }
  ASSERT_EQ(blocks.size(), exploded) << "the explode's blocks are not one for each entity ezdxf drew";
  for (const HctHandle& handle : blocks) {
    ASSERT_TRUE(hctGetBlockByHandle(drawing, handle, block.get()));
    deleteEntities(drawing, block->entities,
                   [](const HctEntityHeader& h, const HctEntityData&) { return h.type == kHctEntText; });
  }
  deleteEntities(drawing, drawing->modelSpace, [&](const HctEntityHeader& h, const HctEntityData& d) {
    return h.type != kHctEntInsert || std::find(blocks.begin(), blocks.end(), d.insert.block) == blocks.end();
  });
}

// The multileaders, tables and meshes of the DXF samples, exploded at open and drawn (texts
// aside), lie on ezdxf's drawing of their proxy graphics and the reverse, within one chord
// sagitta of the largest circle (80 chords a turn, the converter's setting) plus the
// truncation of a device point (sqrt 2).
TEST_F(EzdxfAcceptance, SampleProxyGraphicsLieOnEzdxfs) {
  for (const char* name : {"sample_AC1015_ascii.dxf", "sample_AC1015_binary.dxf", "sample_AC1018_ascii.dxf",
                           "sample_AC1024_binary.dxf"}) {
    SCOPED_TRACE(name);
    const std::string dxf = std::string(testDrawingsDir()) + "/dxf/" + std::string(name);
    std::string output;
    ASSERT_TRUE(runCommand(quoted(kPython) + " " + quoted(kScripts + "/ezdxf_proxy_segments.py") + " " + quoted(dxf),
                           &output));
    std::istringstream lines(output);
    std::string tag;
    double radius = 0;
    ASSERT_TRUE(lines >> tag >> radius && tag == "R") << output.substr(0, 200);
    std::vector<std::array<double, 4>> world;
    std::set<std::string> owners;
    for (double x0, y0, x1, y1; lines >> tag >> x0 >> y0 >> x1 >> y1;) {
      world.push_back({x0, y0, x1, y1});
      owners.insert(tag);
    }
    ASSERT_EQ(owners.size(), 19u) << "ezdxf drew " << owners.size() << " of the 15 multileaders, 2 tables and 2 meshes";

    DrawnBoth drawn;
    drawn.request.rect = {0, 0, 1000000, 707100};  // about 560 device units a drawing unit
    drawn.request.afterOpen = [&](HctDrawing* drawing) { keepExplodedGeometry(drawing, owners.size()); };
    drawToolkit(session_, dxf, &drawn);
    if (HasFatalFailure()) return;
    session_.Close();
    const HctMatrix& m = drawn.outcome.worldToDevice;
    for (const auto& w : world) drawn.reference.push_back(toDevice(m, w[0], w[1], w[2], w[3]));
    const double scale = std::hypot(m.m[0][0], m.m[0][1]);
    const double sagitta = radius * scale * (1.0 - std::cos(M_PI / 80.0));
    expectSameShapes(drawn.device.segments, drawn.reference, sagitta + std::sqrt(2.0));
  }
}

// The fit spline of the DWG sample (three fit points, no control points) is drawn through
// each of its fit points.
TEST_F(EzdxfAcceptance, SampleFitSplinePassesThroughItsFitPoints) {
  DrawnBoth drawn;
  drawToolkit(session_, std::string(testDrawingsDir()) + "/dwg/r2000-spline.dwg", &drawn);
  if (HasFatalFailure()) return;
  const SegmentDevice& device = drawn.device;
  ASSERT_GT(device.segments.size(), 20u);
  const HctMatrix& m = drawn.outcome.worldToDevice;
  const double fit[3][2] = {{28.059004438, 8.806772794}, {40.061307405, 6.221494051},
                            {26.258659061, 6.521236525}};
  for (const auto& p : fit) {
    const double x = p[0] * m.m[0][0] + p[1] * m.m[1][0] + m.m[3][0];
    const double y = p[0] * m.m[0][1] + p[1] * m.m[1][1] + m.m[3][1];
    double nearest = 1e300;
    for (const Segment& s : device.segments) nearest = std::min(nearest, distanceToSegment(x, y, s));
    EXPECT_LE(nearest, std::sqrt(2.0)) << p[0] << ", " << p[1];
  }
}

// A drawing of one dashed LINE: the measuring pass before the draw leaves its pattern
// sequence behind, and the draw's first sequence has the same number; the line is still
// drawn dashed (ezdxf's linetype DASHED: 1.27 dash, 0.254 gap; about 7 on the line, where
// a line drawn solid is one stroke).
TEST_F(EzdxfAcceptance, FirstEntityOfTheDrawKeepsItsDashes) {
  const std::string dxf = folder_ + "/dashed.dxf";
  std::string output;
  ASSERT_TRUE(runCommand(quoted(kPython) + " -c 'import ezdxf, sys\n"
                         "doc = ezdxf.new(\"R2000\", setup=True)\n"
                         "doc.modelspace().add_line((0, 0), (9.5, 4), dxfattribs={\"linetype\": \"DASHED\"})\n"
                         "doc.saveas(sys.argv[1])' " + quoted(dxf), &output));
  DrawnBoth drawn;
  drawToolkit(session_, dxf, &drawn);
  if (HasFatalFailure()) return;
  EXPECT_GE(drawn.device.segments.size(), 6u);
}

// The DWG sample's line in the GAS_LINE linetype (a text element "GAS" in each repetition)
// carries the text: strokes off the line's own row within its span, in groups spread
// along it.
TEST_F(EzdxfAcceptance, SampleTextLinetypeRepeatsItsText) {
  DrawnBoth drawn;
  drawn.request.rect = {0, 0, 1000000, 707100};  // fine enough for text 0.1 high
  drawToolkit(session_, std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg", &drawn);
  if (HasFatalFailure()) return;
  const SegmentDevice& device = drawn.device;
  const HctMatrix& m = drawn.outcome.worldToDevice;
  auto toDevice = [&](double x, double y) {
    return std::array<double, 2>{x * m.m[0][0] + y * m.m[1][0] + m.m[3][0],
                                 x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]};
  };
  // LINE 694: (3.592533999, 3.275013093) to (6.863547034, 3.275013093).
  const auto from = toDevice(3.592533999, 3.275013093 - 0.15);
  const auto to = toDevice(6.863547034, 3.275013093 + 0.15);
  const auto lineRow = toDevice(0, 3.275013093);
  std::vector<double> textX;
  for (const Segment& s : device.segments) {
    const bool inside = std::min(s.x0, s.x1) >= std::min(from[0], to[0]) &&
                        std::max(s.x0, s.x1) <= std::max(from[0], to[0]) &&
                        std::min(s.y0, s.y1) >= std::min(from[1], to[1]) &&
                        std::max(s.y0, s.y1) <= std::max(from[1], to[1]);
    const bool offTheLine = std::fabs(s.y0 - lineRow[1]) > 2 || std::fabs(s.y1 - lineRow[1]) > 2;
    if (inside && offTheLine) textX.push_back(s.x0);
  }
  ASSERT_FALSE(textX.empty()) << "no text along the GAS_LINE line";
  // Groups: a gap wider than one pattern's text between consecutive strokes starts a group.
  std::sort(textX.begin(), textX.end());
  const double pattern = 0.95 * std::hypot(m.m[0][0], m.m[0][1]);
  int groups = 1;
  for (size_t k = 1; k < textX.size(); ++k) groups += textX[k] - textX[k - 1] > pattern / 2;
  EXPECT_GE(groups, 2);
}

// The horizontal segments lying on device row y (within a unit), joined where they touch,
// sorted along x as [start, end] pairs.
std::vector<std::array<double, 2>> dashesOnRow(const std::vector<Segment>& segments, double y) {
  std::vector<std::array<double, 2>> pieces;
  for (const Segment& s : segments) {
    if (std::fabs(s.y0 - y) <= 1 && std::fabs(s.y1 - y) <= 1 && s.x0 != s.x1)
      pieces.push_back({std::min(s.x0, s.x1), std::max(s.x0, s.x1)});
  }
  std::sort(pieces.begin(), pieces.end());
  std::vector<std::array<double, 2>> dashes;
  for (const auto& p : pieces) {
    if (!dashes.empty() && p[0] <= dashes.back()[1] + 1) {
      dashes.back()[1] = std::max(dashes.back()[1], p[1]);
    } else {
      dashes.push_back(p);
    }
  }
  return dashes;
}

// Period (distance between the starts of the inner dashes over their count less one) and
// duty cycle (mean inner dash over the period). The first and last dashes may be cut by
// the line's ends (where the pattern starts on the line is not compared) and are left out.
struct DashRhythm {
  double period = 0, duty = 0;
};
DashRhythm rhythmOf(const std::vector<std::array<double, 2>>& dashes) {
  DashRhythm r;
  if (dashes.size() < 4) return r;
  const size_t first = 1, last = dashes.size() - 2;
  r.period = (dashes[last][0] - dashes[first][0]) / double(last - first);
  double sum = 0;
  for (size_t k = first; k <= last; ++k) sum += dashes[k][1] - dashes[k][0];
  r.duty = sum / double(last - first + 1) / r.period;
  return r;
}

// Writes folder/name.shx with make_shx: under each of the given numbers an upright tie one
// unit tall (the element's scale tall when drawn).
void writeTieShapes(const std::string& folder, const std::string& name, const std::vector<int>& numbers) {
  const std::string shp = folder + "/" + name + ".shp";
  std::ofstream out(shp);
  for (const int n : numbers) out << "*" << n << ",5,TIE" << n << "\n1,8,(0,1),0\n";
  out.close();
  std::string ignored;
  ASSERT_TRUE(runCommand(quoted(std::string(testBinDir()) + "/make_shx") + " " + quoted(shp) + " " +
                         quoted(folder + "/" + name + ".shx"), &ignored));
}

// Shape files are looked for in folder while a scope lasts.
class ShapeFolder {
 public:
  explicit ShapeFolder(const std::string& folder) {
    FileSearchSettings settings;
    settings.shx = folder;
    SetFileSearchSettings(settings);
  }
  ~ShapeFolder() { SetFileSearchSettings({}); }
  ShapeFolder(const ShapeFolder&) = delete;
  ShapeFolder& operator=(const ShapeFolder&) = delete;
};

// Lines in complex linetypes (a dash, a gap carrying text or a shape, a gap) keep the
// rhythm of their dashes: period and duty cycle within 2 % of ezdxf's drawing of the same
// dashes (ezdxf draws a complex linetype solid, so its pattern compiler's dashes are the
// reference). The ties of TIES (shape 132 of a generated ltshapes.shx) stand once per
// repetition.
TEST_F(EzdxfAcceptance, ComplexLinetypesKeepTheRhythmOfTheirDashes) {
  const std::string dxf = folder_ + "/complex.dxf";
  std::string output;
  ASSERT_TRUE(runCommand(quoted(kPython) + " " + quoted(kScripts + "/make_complex_linetypes.py") + " " + quoted(dxf), &output));
  writeTieShapes(folder_, "ltshapes", {132});
  if (HasFatalFailure()) return;
  const ShapeFolder shapes(folder_);
  DrawnBoth drawn;
  drawToolkit(session_, dxf, &drawn);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(runCommand(quoted(kPython) + " " + quoted(kScripts + "/ezdxf_segments.py") + " " + quoted(dxf) +
                         " --complex-dashes", &output));
  std::istringstream lines(output);
  const HctMatrix& m = drawn.outcome.worldToDevice;
  auto toDevice = [&](double x, double y) {
    return std::array<double, 2>{x * m.m[0][0] + y * m.m[1][0] + m.m[3][0],
                                 x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]};
  };
  for (double x0, y0, x1, y1; lines >> x0 >> y0 >> x1 >> y1;) {
    const auto a = toDevice(x0, y0), b = toDevice(x1, y1);
    drawn.reference.push_back({a[0], a[1], b[0], b[1]});
  }
  for (const double row : {0.0, 2.0}) {
    SCOPED_TRACE(row == 0.0 ? "GASLINE" : "TIES");
    const double y = toDevice(0, row)[1];
    const DashRhythm got = rhythmOf(dashesOnRow(drawn.device.segments, y));
    const DashRhythm want = rhythmOf(dashesOnRow(drawn.reference, y));
    ASSERT_GT(want.period, 0);
    EXPECT_NEAR(want.duty, 0.5 / 0.95, 0.01);
    EXPECT_NEAR(got.period / want.period, 1.0, 0.02);
    EXPECT_NEAR(got.duty / want.duty, 1.0, 0.02);
  }
  // Ties: upright strokes standing on the TIES row, one per repetition (ten on 9.6 units).
  const double tiesRow = toDevice(0, 2.0)[1];
  int ties = 0;
  for (const Segment& s : drawn.device.segments) {
    ties += std::fabs(s.x0 - s.x1) <= 1 && std::min(std::fabs(s.y0 - tiesRow), std::fabs(s.y1 - tiesRow)) <= 1 &&
            std::fabs(s.y1 - s.y0) > 2;
  }
  EXPECT_EQ(ties, 10);
}

// The shape numbers of the drawing's linetypes, each once.
std::vector<int> linetypeShapeNumbers(HctDrawing* drawing) {
  std::vector<int> numbers;
  HctLinetypeRecord linetype{};
  hctRewindLinetypes(drawing);
  while (hctNextLinetype(drawing, &linetype) == 1) {
    for (int k = 0; k < linetype.dashCount; ++k) {
      const HctDashEntry& dash = linetype.dashes[k];
      if ((dash.elementFlags & kHctDashText) == 0 && dash.shapeNumber != 0 &&
          std::find(numbers.begin(), numbers.end(), dash.shapeNumber) == numbers.end()) {
        numbers.push_back(dash.shapeNumber);
      }
    }
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// Strokes of the DWG sample's model space that leave the row of a horizontal line
// (x0..x1 at y) within `reach` of it.
int strokesOffLine(const DrawnBoth& drawn, double x0, double x1, double y, double reach) {
  const HctMatrix& m = drawn.outcome.worldToDevice;
  auto device = [&](double x, double yy) {
    return std::array<double, 2>{x * m.m[0][0] + yy * m.m[1][0] + m.m[3][0],
                                 x * m.m[0][1] + yy * m.m[1][1] + m.m[3][1]};
  };
  const auto a = device(x0, y - reach), b = device(x1, y + reach);
  const double row = device(0, y)[1];
  int count = 0;
  for (const Segment& s : drawn.device.segments) {
    const bool inside = std::min(s.x0, s.x1) >= std::min(a[0], b[0]) && std::max(s.x0, s.x1) <= std::max(a[0], b[0]) &&
                        std::min(s.y0, s.y1) >= std::min(a[1], b[1]) && std::max(s.y0, s.y1) <= std::max(a[1], b[1]);
    count += inside && (std::fabs(s.y0 - row) > 2 || std::fabs(s.y1 - row) > 2);
  }
  return count;
}

// The DWG sample's shape linetypes (TRACKS, ZIGZAG, BATTING on model-space lines from x
// 3.59 to 6.86) draw their dashes alone while their shape file ltypeshp.shx is missing, and
// their shapes once a generated ltypeshp.shx holding the same shape numbers (each an
// upright tie) is on the font search path: at least one per whole repetition.
TEST_F(EzdxfAcceptance, SampleShapeLinetypesDrawTheirShapesOnceTheShapeFileIsFound) {
  const std::string dwg = std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg";
  const struct {
    const char* linetype;
    double y, period;
  } lines[] = {{"TRACKS", 4.095481244, 0.3}, {"ZIGZAG", 5.160478995, 0.8001}, {"BATTING", 6.215891631, 0.4001}};
  const double x0 = 3.592533999, x1 = 6.863547034;

  DrawnBoth missing;
  missing.request.rect = {0, 0, 1000000, 707100};
  drawToolkit(session_, dwg, &missing);
  if (HasFatalFailure()) return;
  const std::vector<int> numbers = linetypeShapeNumbers(session_.drawing());
  ASSERT_FALSE(numbers.empty());
  std::string listed;
  for (const int n : numbers) listed += " " + std::to_string(n);
  RecordProperty("shape_numbers", listed);
  session_.Close();

  writeTieShapes(folder_, "ltypeshp", numbers);
  if (HasFatalFailure()) return;
  const ShapeFolder shapes(folder_);
  DrawnBoth found;
  found.request.rect = missing.request.rect;
  drawToolkit(session_, dwg, &found);
  if (HasFatalFailure()) return;
  for (const auto& line : lines) {
    SCOPED_TRACE(std::string(line.linetype) + ", shape numbers" + listed);
    EXPECT_EQ(strokesOffLine(missing, x0, x1, line.y, 0.5), 0);
    EXPECT_GE(strokesOffLine(found, x0, x1, line.y, 0.5), int((x1 - x0) / line.period) - 1);
  }
}

// What ezdxf makes of a drawing's hatches (ezdxf_hatches.py): the pattern lines of its
// drawing add-on, and the boundary rings of each solid hatch, all in device units.
struct EzdxfHatches {
  std::vector<Segment> lines;
  std::vector<Segment> edges;  // of the pattern hatches' boundaries
  std::vector<std::vector<std::vector<std::array<double, 2>>>> solids;  // per hatch its rings
};

EzdxfHatches readEzdxfHatches(const std::string& output, const HctMatrix& m) {
  EzdxfHatches out;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string tag;
    fields >> tag;
    if (tag == "seg" || tag == "edge") {
      double x0, y0, x1, y1;
      fields >> x0 >> y0 >> x1 >> y1;
      (tag == "seg" ? out.lines : out.edges).push_back(toDevice(m, x0, y0, x1, y1));
    } else if (tag == "solid") {
      out.solids.emplace_back();
    } else if (tag == "ring" && !out.solids.empty()) {
      out.solids.back().emplace_back();
      for (double x, y; fields >> x >> y;) {
        const Segment d = toDevice(m, x, y, x, y);
        out.solids.back().back().push_back({d.x0, d.y0});
      }
    }
  }
  return out;
}

// The segments that do not lie along one of edges (both ends within tolerance of it): where
// a pattern line runs along a boundary edge, the crossing rule of the toolkit (a crossing at
// an edge's first point is the previous edge's) finds one crossing and draws nothing,
// where ezdxf draws the line along the edge.
std::vector<Segment> offTheEdges(const std::vector<Segment>& segments, const std::vector<Segment>& edges,
                                 double tolerance) {
  std::vector<Segment> kept;
  for (const Segment& s : segments) {
    const bool along = std::any_of(edges.begin(), edges.end(), [&](const Segment& e) {
      return distanceToSegment(s.x0, s.y0, e) <= tolerance && distanceToSegment(s.x1, s.y1, e) <= tolerance;
    });
    if (!along) kept.push_back(s);
  }
  return kept;
}

template <typename Point, typename Get>
bool insideRing(const std::vector<Point>& ring, double x, double y, Get get) {
  bool inside = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const auto [xi, yi] = get(ring[i]);
    const auto [xj, yj] = get(ring[j]);
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// Share of grid points (at least one device unit from every boundary ezdxf gives) on which
// the toolkit's fills and ezdxf's even-odd boundaries agree; -1 without such points.
double solidAgreement(const SegmentDevice& device, const EzdxfHatches& ezdxf, const HctDeviceRect& rect) {
  std::vector<Segment> edges;
  for (const auto& hatch : ezdxf.solids)
    for (const auto& ring : hatch)
      for (size_t i = 0; i < ring.size(); ++i) {
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % ring.size()];
        edges.push_back({a[0], a[1], b[0], b[1]});
      }
  auto fromArray = [](const std::array<double, 2>& p) { return std::pair<double, double>{p[0], p[1]}; };
  auto fromDevice = [](const HctDevicePoint& p) { return std::pair<double, double>{p.x + 0.5, p.y + 0.5}; };
  long agreed = 0, sampled = 0;
  const int step = std::max(1, (rect.x1 - rect.x0) / 400);
  for (int y = rect.y0; y < rect.y1; y += step) {
    for (int x = rect.x0; x < rect.x1; x += step) {
      bool nearEdge = false;
      for (const Segment& e : edges) nearEdge = nearEdge || distanceToSegment(x, y, e) < 1.0;
      if (nearEdge) continue;
      bool theirs = false;
      for (const auto& hatch : ezdxf.solids) {
        bool inside = false;
        for (const auto& ring : hatch) inside ^= insideRing(ring, x, y, fromArray);
        theirs = theirs || inside;
      }
      bool ours = false;
      for (const auto& ring : device.rings) ours = ours || insideRing(ring, x, y, fromDevice);
      ++sampled;
      agreed += ours == theirs;
    }
  }
  return sampled ? double(agreed) / double(sampled) : -1.0;
}

// Hatches written by ezdxf (every edge kind, dashed, many-family, scaled and rotated
// patterns, nested loops, solid fills) and those of the sample drawings, copied into a
// drawing of their own: the pattern lines lie on ezdxf's, dash phase included, within 1e-6
// of the extents' diagonal plus the truncation of a device point (sqrt 2) plus four times
// the largest chord sagitta of the curved edges (at the finest segment setting, 50; a
// crossing moves by the sagitta over the sine of the crossing angle, here above 15
// degrees); pieces lying along a boundary edge are left out (see offTheEdges). Solid fills
// agree with ezdxf's even-odd boundaries on 99 % of the grid points away from them.
TEST_F(EzdxfAcceptance, HatchesLieOnEzdxfs) {
  const std::string patterns = folder_ + "/patterns.dxf", solids = folder_ + "/solids.dxf";
  std::string output;
  ASSERT_TRUE(runCommand(quoted(kPython) + " " + quoted(kScripts + "/make_hatch_fixtures.py") + " " +
                         quoted(patterns) + " " + quoted(solids), &output));
  const struct {
    std::string path;
    double sagitta;  // world units: the largest of the curved edges' chords at setting 50
    bool hasPatterns, hasSolids;
  } cases[] = {{patterns, 0.0035, true, false},  // the spline edge's
               {solids, 0.0035, false, true},
               {std::string(testDrawingsDir()) + "/dxf/sample_AC1015_ascii.dxf", 0, true, true},
               {std::string(testDrawingsDir()) + "/dxf/hatches_1.dxf", 0, false, true}};
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string copy = folder_ + "/hatches_" + std::to_string(index++) + ".dxf";
    output.clear();
    ASSERT_TRUE(runCommand(quoted(kPython) + " " + quoted(kScripts + "/ezdxf_hatches.py") + " " + quoted(c.path) +
                           " " + quoted(copy), &output));
    DrawnBoth drawn;
    drawn.request.rect = {0, 0, 100000, 70710};
    drawn.request.afterOpen = [](HctDrawing*) {
      hctSetArcSegments(50);  // the finest setting: 200 chords a turn
      hctSetCurveSegments(50);
    };
    drawToolkit(session_, copy, &drawn);
    if (HasFatalFailure()) return;
    session_.Close();
    const HctMatrix& m = drawn.outcome.worldToDevice;
    const EzdxfHatches ezdxf = readEzdxfHatches(output, m);
    EXPECT_EQ(!ezdxf.lines.empty(), c.hasPatterns);
    EXPECT_EQ(!ezdxf.solids.empty(), c.hasSolids);
    if (c.hasPatterns) {
      const double scale = std::hypot(m.m[0][0], m.m[0][1]);
      const double diagonal = std::hypot(drawn.request.rect.x1, drawn.request.rect.y1);
      const double tolerance = 1e-6 * diagonal + std::sqrt(2.0) + 4 * c.sagitta * scale;
      expectSameShapes(offTheEdges(drawn.device.strokes, ezdxf.edges, tolerance),
                       offTheEdges(ezdxf.lines, ezdxf.edges, tolerance), tolerance);
    }
    if (c.hasSolids) {
      const double agreement = solidAgreement(drawn.device, ezdxf, drawn.request.rect);
      std::printf("  solid fills agree on %.2f %% of the grid\n", agreement * 100);
      EXPECT_GE(agreement, 0.99);
    }
  }
}

}  // namespace
