// kitdraw --bitmap: model space of a corpus drawing rendered whole through the graphics
// system's bitmap device; the ink lies where the device calls of the same drawing lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/gs/bitmap/pixel_buffer.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/file_buf.h"
#include "kit/rx/file_path.h"
#include "kit/tools/model_space_picture.h"
#include "kit/rx/color_word.h"
#include "kit/tools/tests/kittool_run.h"
#include "tests/support/test_paths.h"
#include "tests/support/test_scratch.h"
#include "tools/make_shx/shx_writer.h"

namespace {

struct Bmp {
  std::int32_t width = 0, height = 0, bits = 0;
  std::vector<std::uint8_t> bytes;
  std::uint32_t offset = 0;
  std::uint32_t word(std::size_t at, int size) const {
    std::uint32_t value = 0;
    for (int k = size - 1; k >= 0; --k) value = value << 8 | bytes.at(at + std::size_t(k));
    return value;
  }
  // The red, green and blue of the pixel at column, row (row 0 at the bottom).
  std::uint32_t rgb(int column, int row) const {
    const std::size_t line = (std::size_t(width) * std::size_t(bits) + 31) / 32 * 4;
    const std::size_t at = offset + std::size_t(row) * line;
    if (bits == 24) return word(at + 3 * std::size_t(column), 3);
    return word(54 + 4 * std::size_t(bytes.at(at + std::size_t(column))), 3);
  }
};

Bmp readBmp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Bmp bmp;
  bmp.bytes.assign(std::istreambuf_iterator<char>(in), {});
  if (bmp.bytes.size() < 54 || bmp.bytes[0] != 'B' || bmp.bytes[1] != 'M') return bmp;
  bmp.offset = bmp.word(10, 4);
  bmp.width = std::int32_t(bmp.word(18, 4));
  bmp.height = std::int32_t(bmp.word(22, 4));
  bmp.bits = std::int32_t(bmp.word(28, 2));
  return bmp;
}

struct Box {
  long xMin = 1L << 40, yMin = 1L << 40, xMax = -(1L << 40), yMax = -(1L << 40);
  void add(long x, long y) {
    xMin = std::min(xMin, x), xMax = std::max(xMax, x);
    yMin = std::min(yMin, y), yMax = std::max(yMax, y);
  }
};

// Calls each(x, y) for every point a trace's calls name, those of polyPolygon rings when
// rings is set.
template <class Each>
void forEachTracePoint(const std::string& trace, bool rings, Each each) {
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    std::vector<long> numbers;
    for (long n = 0; in >> n;) numbers.push_back(n);
    if (verb == "moveTo" || verb == "lineTo" || verb == "polygon") {
      for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) each(numbers[k], numbers[k + 1]);
    } else if (verb == "polyPolygon" && rings) {
      std::size_t at = 1;
      for (long ring = 0; ring < numbers.at(0); ++ring)
        for (long count = numbers.at(at++); count > 0; --count, at += 2) each(numbers.at(at), numbers.at(at + 1));
    }
  }
}

// The box of every point of kitdraw's device calls (on 10000 x 7071).
Box callBox(const std::string& trace) {
  Box box;
  forEachTracePoint(trace, true, [&](long x, long y) { box.add(x, y); });
  return box;
}

TEST(KittoolKitdrawBitmap, ModelSpaceIsInkedWhereItsDeviceCallsLieAndNowhereElse) {
  const std::string file = std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg";
  const KittoolRun calls = kittoolRun("kitdraw", file, false);
  ASSERT_EQ(calls.status, 0);
  // The picture is a tenth of the device rectangle, fitted the same way.
  const Box box = callBox(calls.out);
  ASSERT_LT(box.xMin, box.xMax);
  for (const char* bits : {"24", "8"}) {
    SCOPED_TRACE(bits);
    const std::string picture = testScratchPath(std::string("sample-") + bits + ".bmp");
    const KittoolRun run = kittoolRun("kitdraw", file + " --bitmap " + picture + " --bits " + bits);
    ASSERT_EQ(run.status, 0) << run.out;
    const Bmp bmp = readBmp(picture);
    ASSERT_EQ(bmp.width, 1000);
    ASSERT_EQ(bmp.height, 707);
    EXPECT_EQ(bmp.bits, std::stoi(bits));
    long inside = 0, outside = 0;
    for (int row = 0; row < bmp.height; ++row)
      for (int column = 0; column < bmp.width; ++column) {
        if (bmp.rgb(column, row) == 0xFFFFFF) continue;
        const bool within = column * 10 >= box.xMin - 20 && column * 10 <= box.xMax + 20 &&
                            row * 10 >= box.yMin - 20 && row * 10 <= box.yMax + 20;
        ++(within ? inside : outside);
      }
    EXPECT_EQ(outside, 0);
    // About 10000 pixels of lines, text and fills.
    EXPECT_GT(inside, 5000);
  }
}

// Where a trace's device points go on another trace's device: scaled about the device's middle
// and moved.
struct Similarity {
  double scale = 1.0, dx = 0.0, dy = 0.0;
  double x(double v) const { return 5000.0 + (v - 5000.0) * scale + dx; }
  double y(double v) const { return 3535.5 + (v - 3535.5) * scale + dy; }
};

// Every point a trace's lines and polygons name.
std::vector<std::pair<double, double>> tracePoints(const std::string& trace) {
  std::vector<std::pair<double, double>> points;
  forEachTracePoint(trace, false, [&](long x, long y) { points.emplace_back(double(x), double(y)); });
  return points;
}

// The similarity that lays the points of one trace onto those of another (each tool fits the
// page to what it draws, so a drawing whose extents the two measure differently lies a little
// apart): each point paired with the nearest of the other within a few device units, the
// pairs fitted by least squares, five times over.
Similarity alignment(const std::string& from, const std::string& onto) {
  const auto source = tracePoints(from), target = tracePoints(onto);
  constexpr double kCell = 32.0;
  std::map<std::pair<long, long>, std::vector<std::size_t>> cells;
  for (std::size_t i = 0; i < target.size(); ++i)
    cells[{long(std::floor(target[i].first / kCell)), long(std::floor(target[i].second / kCell))}].push_back(i);
  Similarity fit;
  for (int round = 0; round < 5; ++round) {
    double n = 0, su = 0, sv = 0, sx = 0, sy = 0, suu = 0, sux = 0;
    for (const auto& [px, py] : source) {
      const double u = fit.x(px), v = fit.y(py);
      double best = kCell * kCell;
      const std::pair<double, double>* nearest = nullptr;
      for (long cx = long(std::floor(u / kCell)) - 1; cx <= long(std::floor(u / kCell)) + 1; ++cx)
        for (long cy = long(std::floor(v / kCell)) - 1; cy <= long(std::floor(v / kCell)) + 1; ++cy) {
          const auto found = cells.find({cx, cy});
          if (found == cells.end()) continue;
          for (const std::size_t k : found->second) {
            const double d = std::pow(target[k].first - u, 2) + std::pow(target[k].second - v, 2);
            if (d < best) best = d, nearest = &target[k];
          }
        }
      if (nearest == nullptr) continue;
      // Offsets from the middle: x' = s x + dx, y' = s y + dy.
      const double ax = px - 5000.0, ay = py - 3535.5, bx = nearest->first - 5000.0, by = nearest->second - 3535.5;
      n += 1, su += ax, sv += ay, sx += bx, sy += by, suu += ax * ax + ay * ay, sux += ax * bx + ay * by;
    }
    if (n < 3) break;
    const double variance = suu - (su * su + sv * sv) / n;
    if (variance <= 0) break;
    fit.scale = (sux - (su * sx + sv * sy) / n) / variance;
    fit.dx = (sx - fit.scale * su) / n;
    fit.dy = (sy - fit.scale * sv) / n;
  }
  return fit;
}

// A device call trace (10000 x 7071, y up) drawn by the kit's rasteriser at a tenth of its
// size on white, its points first laid by the similarity: lines as lines, each polygon ring as
// a fan of triangles.
void rasteriseTrace(const std::string& trace, QvGsPixelBuffer& pixels, const Similarity& laid = {}) {
  const QvDevicePalette& palette = qvBackgroundDevicePalette(0xFFFFFF);
  const auto x = [&](long v) { return QvGsPixelBuffer::roundHalfUp(laid.x(double(v)) / 10.0); };
  const auto y = [&](long v) { return QvGsPixelBuffer::roundHalfUp(pixels.height() - laid.y(double(v)) / 10.0); };
  std::uint32_t color = palette[7];
  long penX = 0, penY = 0;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    std::vector<long> n;
    for (long v = 0; in >> v;) n.push_back(v);
    const auto fan = [&](const long* ring, long count) {
      for (long k = 2; k < count; ++k)
        pixels.fillTriangle(x(ring[0]), y(ring[1]), x(ring[2 * k - 2]), y(ring[2 * k - 1]), x(ring[2 * k]),
                            y(ring[2 * k + 1]), color);
    };
    if (verb == "color") {
      color = palette[std::size_t(n.at(0)) & 0xFF];
    } else if (verb == "moveTo") {
      penX = n.at(0), penY = n.at(1);
    } else if (verb == "lineTo") {
      pixels.drawLine(x(penX), y(penY), x(n.at(0)), y(n.at(1)), color);
      penX = n.at(0), penY = n.at(1);
    } else if (verb == "polygon") {
      fan(n.data(), long(n.size() / 2));
    } else if (verb == "polyPolygon") {
      for (std::size_t at = 1, ring = 0; ring < std::size_t(n.at(0)); ++ring) {
        const long count = n.at(at);
        fan(n.data() + at + 1, count);
        at += 1 + 2 * std::size_t(count);
      }
    }
  }
}

// The share of the kit's picture of model space that differs from the calls of tracer (a
// program printing device calls) put into pixels by the kit's rasteriser, on the rectangle of
// the kit's own calls.
// The pixels of the picture that differ from the trace laid by the similarity.
long differingPixels(const std::string& trace, const Similarity& laid, const Bmp& kit) {
  QvRxObjectImpl<QvGsPixelBuffer> traced;
  traced.resizeAndClear(1000, 707, 0xFFFFFF);
  rasteriseTrace(trace, traced, laid);
  long differing = 0;
  for (int row = 0; row < 707; ++row)
    for (int column = 0; column < 1000; ++column) {
      const QvRgb rgb = qvRgbOfDeviceColor(traced.pixelAt(column, row));
      const std::uint32_t drawn = std::uint32_t(rgb.red) << 16 | std::uint32_t(rgb.green) << 8 | rgb.blue;
      differing += drawn != kit.rgb(column, row);
    }
  return differing;
}

// layout: the layout drawn (empty: model space).
// leastPoints: how many points the trace holds at least (the toolkit gives small arcs few chords).
double differingShare(const char* tracer, const std::string& layout = "", std::size_t leastPoints = 3000) {
  const std::string file = std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg" + (layout.empty() ? "" : " " + layout);
  const KittoolRun calls = kittoolRun(tracer, file, false);
  EXPECT_EQ(calls.status, 0);
  EXPECT_GT(tracePoints(calls.out).size(), leastPoints);
  const std::string picture = testScratchPath(std::string("sample-") + tracer + layout + ".bmp");
  EXPECT_EQ(kittoolRun("kitdraw", file + " --bitmap " + picture).status, 0);
  const Bmp kit = readBmp(picture);
  if (kit.width != 1000 || kit.height != 707) return 1.0;
  // Laid on the kit's rectangle: the pairing's similarity, its move then settled to the whole
  // device unit where the pictures agree best (a tenth of a pixel decides how lines round).
  Similarity laid = alignment(calls.out, kittoolRun("kitdraw", file, false).out);
  long differing = differingPixels(calls.out, laid, kit);
  for (const double step : {4.0, 1.0}) {
    const Similarity middle = laid;
    for (int i = -3; i <= 3; ++i)
      for (int j = -3; j <= 3; ++j) {
        Similarity tried = middle;
        tried.dx = std::round(middle.dx) + i * step;
        tried.dy = std::round(middle.dy) + j * step;
        const long count = differingPixels(calls.out, tried, kit);
        if (count < differing) differing = count, laid = tried;
      }
  }
  std::printf("%s: laid on the kit's rectangle at scale %.5f, moved %.0f, %.0f device units; "
              "%ld of %d pixels differ (%.2f %%)\n",
              (std::string(tracer) + (layout.empty() ? "" : " " + layout)).c_str(), laid.scale, laid.dx, laid.dy, differing, 1000 * 707, 100.0 * double(differing) / (1000 * 707));
  return double(differing) / (1000 * 707);
}

// The picture is what the view's conveyor gives the rasteriser: the kit's own calls of the
// same drawing, rasterised, agree with it but for rounding. The toolkit's calls, laid on the
// kit's rectangle, differ where the two draw the drawing differently (0.71 % when this was
// written; 1.36 % before they were laid on the same rectangle).
TEST(KittoolKitdrawBitmap, ThePictureIsTheDrawingsCallsInPixels) {
  EXPECT_LT(differingShare("kitdraw"), 0.005);
  EXPECT_LT(differingShare("hctdraw"), 0.01);
}

// A paper layout's picture: the sheet and what its viewport shows of model space, where the
// toolkit's calls of the same layout put them.
TEST(KittoolKitdrawBitmap, ThePictureOfAPaperLayoutIsTheToolkitsCallsInPixels) {
  EXPECT_LT(differingShare("kitdraw", "LAYOUT1", 150), 0.005);
  EXPECT_LT(differingShare("hctdraw", "LAYOUT1", 150), 0.01);
}

// A background given through the picture's settings is painted by kitdraw's bitmap path behind
// model space: a solid colour at all four corners of the picture, a gradient with its top
// colour at the upper corners and its bottom colour at the lower ones (the drawing leaves the
// corners free).
TEST(KittoolKitdrawBitmap, BackgroundsShowAtTheCornersOfThePicture) {
  QvKitHostSession session;
  session.start();
  const std::string file = std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg";
  QvRxObjectPtr made = session.hostServices()->readDrawingFile(qvPathFromUtf8(file), false, true,
                                                                kQvShareDenyNone, QvString());
  auto database = QvSmartPtr<QvDbDatabase>::cast(made.get());
  made.release();
  ASSERT_FALSE(database.isNull());
  QvGiSolidBackgroundTraitsData solid;
  solid.color = 0xC2336699u;
  QvGiGradientBackgroundTraitsData gradient;
  gradient.topColor = 0xC2FF0000u;
  gradient.middleColor = 0xC200FF00u;
  gradient.bottomColor = 0xC20000FFu;
  gradient.horizon = 0.5;
  gradient.height = 0.25;
  struct Row {
    const char* what;
    QvGsBackgroundRecord record;
    std::uint32_t lower, upper;  // red, green and blue at the lower and the upper corners
  };
  const Row rows[] = {
      {"solid", solid, 0x336699, 0x336699},
      {"gradient", gradient, 0x0000FF, 0xFF0000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    QvModelSpacePicture picture;
    picture.background = row.record;
    QvSmartPtr<QvGiRasterImage> image = qvDrawModelSpacePicture(*database, picture);
    const std::string path = testScratchPath(std::string("background-") + row.what + ".bmp");
    {
      std::ofstream out(path, std::ios::binary);
      ASSERT_TRUE(qvWriteBmp(*image, out));
    }
    const Bmp bmp = readBmp(path);
    ASSERT_EQ(bmp.width, 1000);
    ASSERT_EQ(bmp.height, 707);
    for (const int column : {0, bmp.width - 1}) {
      EXPECT_EQ(bmp.rgb(column, 0), row.lower) << column;
      EXPECT_EQ(bmp.rgb(column, bmp.height - 1), row.upper) << column;
    }
    EXPECT_EQ(picture.failedEntities, 0);
    if (row.lower != row.upper) continue;
    // The drawing is drawn over it (about 10000 pixels of lines, text and fills).
    long ink = 0;
    for (int r = 0; r < bmp.height; ++r)
      for (int c = 0; c < bmp.width; ++c) ink += bmp.rgb(c, r) != row.lower;
    EXPECT_GT(ink, 5000);
  }
  database.release();
  session.stop();
}

// A vertical style whose shape font draws vertical text: after each glyph a vertical-only move
// takes the pen a line down. "ABC" then stands one character under the other, in the device
// calls and in the picture alike.
TEST(KittoolKitdrawBitmap, VerticalTextStandsOneCharacterUnderTheOther) {
  const std::string drawing = testScratchPath("vertical-text.dxf");
  {
    std::ifstream in(testDataDir() + "/vertical-text.dxf", std::ios::binary);
    std::ofstream out(drawing, std::ios::binary);
    out << in.rdbuf();
  }
  const std::string glyph = "1,8,(4,0),8,(0,10),2,8,(2,-10),14,8,(-6,-12),0\n";
  mireval::shx::compileShpFile("*0,5,vtxt\n10,2,2,0,0\n*65,16,A\n" + glyph + "*66,16,B\n" + glyph +
                                   "*67,16,C\n" + glyph,
                               testScratchPath("vtxt.shx"));
  const KittoolRun calls = kittoolRun("kitdraw", drawing, false);
  ASSERT_EQ(calls.status, 0);
  const Box box = callBox(calls.out);
  EXPECT_GT(box.yMax - box.yMin, 2 * (box.xMax - box.xMin)) << calls.out;
  const std::string picture = testScratchPath("vertical-text.bmp");
  ASSERT_EQ(kittoolRun("kitdraw", drawing + " --bitmap " + picture).status, 0);
  const Bmp bmp = readBmp(picture);
  Box ink;
  for (int row = 0; row < bmp.height; ++row)
    for (int column = 0; column < bmp.width; ++column)
      if (bmp.rgb(column, row) != 0xFFFFFF) ink.add(column, row);
  ASSERT_LE(ink.xMin, ink.xMax);
  EXPECT_GT(ink.yMax - ink.yMin, 2 * (ink.xMax - ink.xMin));
  // Three strokes stacked: rows of ink in three runs with white between them.
  int runs = 0;
  bool inRun = false;
  for (long row = ink.yMin; row <= ink.yMax; ++row) {
    bool inked = false;
    for (long column = ink.xMin; column <= ink.xMax && !inked; ++column)
      inked = bmp.rgb(int(column), int(row)) != 0xFFFFFF;
    runs += inked && !inRun;
    inRun = inked;
  }
  EXPECT_EQ(runs, 3);
}

// A raster image whose PNG file lies beside the drawing draws its pixels: the picture's left
// half red and its right half blue (raster_image.py writes both files).
TEST(KittoolKitdrawBitmap, AnImageWhosePictureIsFoundDrawsItsPixels) {
  const std::string drawing = testScratchPath("raster-image.dxf");
  for (const char* name : {"raster-image.dxf", "two-colours.png"}) {
    std::ifstream in(testDataDir() + "/" + name, std::ios::binary);
    std::ofstream out(testScratchPath(name), std::ios::binary);
    out << in.rdbuf();
  }
  const std::string picture = testScratchPath("raster-image.bmp");
  ASSERT_EQ(kittoolRun("kitdraw", drawing + " --bitmap " + picture).status, 0);
  const Bmp bmp = readBmp(picture);
  ASSERT_GT(bmp.width, 0);
  Box red, blue;
  for (int row = 0; row < bmp.height; ++row)
    for (int column = 0; column < bmp.width; ++column) {
      const std::uint32_t rgb = bmp.rgb(column, row);
      if (rgb == 0xFF0000) red.add(column, row);
      if (rgb == 0x0000FF) blue.add(column, row);
    }
  ASSERT_LE(red.xMin, red.xMax) << "no red pixel";
  ASSERT_LE(blue.xMin, blue.xMax) << "no blue pixel";
  EXPECT_LT(red.xMax, blue.xMin) << "red on the left";
  EXPECT_GT((red.xMax - red.xMin) * (red.yMax - red.yMin), 10000) << "a filled half, not a frame";
}

// The active viewport record of viewport-background.dxf names a solid background
// (viewport_background.py writes the drawing). Drawn shaded, the picture shows it wherever the
// drawing leaves the picture free, under the same ink as in wireframe; in wireframe nothing of
// it shows.
TEST(KittoolKitdrawBitmap, TheActiveViewportsBackgroundShowsInAShadedPicture) {
  const std::string drawing = testDataDir() + "/viewport-background.dxf";
  struct Row {
    const char* switches;
    std::uint32_t free;  // red, green and blue where nothing is drawn
  } const rows[] = {
      {"", 0xFFFFFF},
      {" --shaded", 0x336699},
  };
  std::vector<long> inks;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.switches);
    const std::string picture = testScratchPath("viewport-background.bmp");
    const KittoolRun run = kittoolRun("kitdraw", drawing + " --bitmap " + picture + row.switches);
    ASSERT_EQ(run.status, 0) << run.out;
    const Bmp bmp = readBmp(picture);
    ASSERT_EQ(bmp.width, 1000);
    long free = 0, ink = 0;
    for (int r = 0; r < bmp.height; ++r)
      for (int c = 0; c < bmp.width; ++c) ++(bmp.rgb(c, r) == row.free ? free : ink);
    EXPECT_EQ(bmp.rgb(0, 0), row.free);
    EXPECT_EQ(bmp.rgb(bmp.width - 1, bmp.height - 1), row.free);
    EXPECT_NE(bmp.rgb(bmp.width / 2, bmp.height / 2), row.free) << "the lines cross in the middle";
    EXPECT_GT(free, 90L * bmp.width * bmp.height / 100);
    inks.push_back(ink);
  }
  ASSERT_EQ(inks.size(), 2u);
  EXPECT_EQ(inks[0], inks[1]) << "the background lies behind the drawing";
}

}  // namespace
