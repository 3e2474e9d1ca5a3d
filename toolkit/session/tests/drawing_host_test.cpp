// The host a session binds for one draw: two sessions drawing in two threads at once each
// reach their own host only; the measuring host only grows a box and hands the services on;
// a host's glyph reaches the renderer as the rings or the hull it asks for, and the host is
// handed the face each glyph was asked of.
#include "toolkit/session/drawing_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "toolkit/render/trace_device.h"
#include "toolkit/session/detail/host_binding.h"
#include "toolkit/session/device_host.h"
#include "toolkit/session/drawing_session.h"
#include "tests/support/test_paths.h"

namespace {

const std::string kHostDrawings = testDrawingsDir();

class DrawingHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  }
  void TearDown() override { HctSession::Stop(); }
};

// One layout of one drawing, drawn into a trace of its own.
struct LayoutDraw {
  std::string file;
  int32_t layout;
};

std::string DrawOnce(HctSession& session, const LayoutDraw& draw) {
  std::string reason;
  if (!session.Open(kHostDrawings + "/" + draw.file, reason)) return "open failed: " + reason;
  session.SetDeviceRect({0, 0, 4000, 3000});
  if (!session.SelectLayout(draw.layout)) return "no layout";
  HctTraceText trace;
  if (!hctDrawInto(session, trace)) return "draw failed";
  return trace.text();
}

TEST_F(DrawingHostTest, TwoSessionsInTwoThreadsReachOnlyTheirOwnHosts) {
  const LayoutDraw draws[] = {{"dwg/r2000-sample.dwg", 2}, {"dxf/sample_AC1015_ascii.dxf", 0}};
  std::string alone[2];
  for (int i = 0; i < 2; ++i) {
    HctSession session;
    alone[i] = DrawOnce(session, draws[i]);
    ASSERT_NE(alone[i].find("lineTo "), std::string::npos) << alone[i];
  }
  ASSERT_NE(alone[0], alone[1]);
  constexpr int kRounds = 3;
  std::vector<std::string> drawn[2];
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] {
      HctSession session;
      for (int round = 0; round < kRounds; ++round) drawn[i].push_back(DrawOnce(session, draws[i]));
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(draws[i].file);
    ASSERT_EQ(drawn[i].size(), static_cast<size_t>(kRounds));
    for (const std::string& text : drawn[i]) EXPECT_TRUE(text == alone[i]) << text.substr(0, 200);
  }
}

// A host that records which services it was asked for.
class ServiceRecorder final : public HctHost {
 public:
  void MoveTo(int32_t, int32_t) override { ++drawingCalls; }
  void LineTo(int32_t, int32_t) override { ++drawingCalls; }
  void Polygon(uint16_t, uint16_t, std::span<const HctHostPoint>) override { ++drawingCalls; }
  void PolyPolygon(std::span<const HctHostPoint>, std::span<const int32_t>) override { ++drawingCalls; }
  void TriangleStrip(std::span<const HctHostPoint>) override { ++drawingCalls; }
  void Color(int16_t) override { ++drawingCalls; }
  void LineWidth(double) override { ++drawingCalls; }
  bool GlyphOutline(uint32_t code, const HctGlyphFace&, double, double, HctGlyphOutline&) override {
    glyphs.push_back(code);
    return true;
  }
  bool GlyphMetrics(uint32_t code, const HctGlyphFace&, HctGlyphMetrics&) override {
    measured.push_back(code);
    return true;
  }
  std::string FindFile(HctFileKind, std::string_view name) override { return "found/" + std::string(name); }
  void Progress(int32_t percent) override { progress.push_back(percent); }
  void Warning(const std::string& text) override { warnings.push_back(text); }

  int drawingCalls = 0;
  std::vector<uint32_t> glyphs;
  std::vector<uint32_t> measured;
  std::vector<int32_t> progress;
  std::vector<std::string> warnings;
};

TEST(BoundsHost, GrowsABoxOverEveryPointAndHandsTheServicesOn) {
  ServiceRecorder services;
  HctBoundsHost bounds(services);
  EXPECT_TRUE(bounds.empty());
  const HctHostPoint ring[] = {{5, -2}, {9, 4}, {7, 1}};
  const int32_t counts[] = {3};
  bounds.Color(3);
  bounds.LineWidth(2.0);
  bounds.MoveTo(0, 0);
  bounds.LineTo(3, 3);
  EXPECT_FALSE(bounds.empty());
  EXPECT_EQ(bounds.max(), (HctHostPoint{3, 3}));
  bounds.Polygon(0, 2, ring);
  bounds.PolyPolygon(ring, counts);
  const HctHostPoint strip[] = {{-4, 10}};
  bounds.TriangleStrip(strip);
  EXPECT_EQ(bounds.min(), (HctHostPoint{-4, -2}));
  EXPECT_EQ(bounds.max(), (HctHostPoint{9, 10}));

  HctGlyphOutline outline;
  EXPECT_TRUE(bounds.GlyphOutline('A', {}, 0, 0, outline));
  EXPECT_TRUE(bounds.GlyphOutline(0x1F600, {}, 0, 0, outline));  // a character beyond U+FFFF
  HctGlyphMetrics metrics;
  EXPECT_TRUE(bounds.GlyphMetrics('B', {}, metrics));
  EXPECT_EQ(bounds.FindFile(HctFileKind::ExternalReference, "x.dwg"), "found/x.dwg");
  bounds.Progress(40);
  bounds.Warning("measured twice");
  EXPECT_EQ(services.drawingCalls, 0) << "measuring draws nothing";
  EXPECT_EQ(services.glyphs, (std::vector<uint32_t>{'A', 0x1F600}));
  EXPECT_EQ(services.measured, (std::vector<uint32_t>{'B'}));
  EXPECT_EQ(services.progress, (std::vector<int32_t>{40}));
  EXPECT_TRUE(services.warnings.empty()) << "what is drawn for real warns";
}

// The hull's points as (x, y) pairs, for comparing.
std::vector<std::pair<double, double>> Pairs(const std::vector<double>& xy) {
  std::vector<std::pair<double, double>> pairs;
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) pairs.emplace_back(xy[i], xy[i + 1]);
  return pairs;
}

TEST(GlyphHull, IsTheCornersOfTheRingsThatCanBeFilled) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::vector<double> points;
    std::vector<int32_t> counts;
    std::vector<std::pair<double, double>> hull;
  } cases[] = {
      {"a square with a point inside and one on an edge: its corners, counterclockwise",
       {10, 10, 0, 10, 5, 5, 0, 0, 5, 0, 10, 0}, {6}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"two rings: the hull of both", {0, 0, 4, 0, 0, 4, 10, 10, 12, 10, 10, 12}, {3, 3},
       {{0, 0}, {4, 0}, {12, 10}, {10, 12}, {0, 4}}},
      {"a ring of two points is no area and is left out", {0, 0, 2, 0, 2, 2, 50, 50, 60, 60}, {3, 2},
       {{0, 0}, {2, 0}, {2, 2}}},
      {"non-finite points are left out", {0, 0, inf, 0, 2, 0, 2, 2}, {4}, {{0, 0}, {2, 0}, {2, 2}}},
      {"a count beyond the points ends the rings", {0, 0, 2, 0, 2, 2, 9, 9}, {3, 5}, {{0, 0}, {2, 0}, {2, 2}}},
      {"no rings, no hull", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> hull = {99};  // emptied first
    hctGlyphHull(c.points, c.counts, hull);
    EXPECT_EQ(Pairs(hull), c.hull);
  }
}

// The hull found the plain way: the finite points of the rings of three points or more,
// sorted by x then y with std::sort (which tells which of two points that sort alike, one
// with a signed zero, comes first), each kept once, then the monotone chain.
std::vector<double> PlainHull(const std::vector<double>& points, const std::vector<int32_t>& counts) {
  std::vector<std::pair<double, double>> kept;
  std::size_t first = 0;
  for (const int32_t count : counts) {
    for (std::size_t i = first; count >= 3 && i < first + static_cast<std::size_t>(count); ++i)
      if (std::isfinite(points[2 * i]) && std::isfinite(points[2 * i + 1]))
        kept.emplace_back(points[2 * i], points[2 * i + 1]);
    first += static_cast<std::size_t>(count);
  }
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return a.first < b.first || (a.first == b.first && a.second < b.second);
  });
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  const auto turn = [](const auto& o, const auto& a, const auto& b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
  };
  std::vector<std::pair<double, double>> chain = kept;
  if (kept.size() >= 3) {
    chain.assign(2 * kept.size(), {});
    std::size_t k = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      while (k >= 2 && turn(chain[k - 2], chain[k - 1], kept[i]) <= 0) --k;
      chain[k++] = kept[i];
    }
    for (std::size_t i = kept.size() - 1, lower = k + 1; i > 0; --i) {
      while (k >= lower && turn(chain[k - 2], chain[k - 1], kept[i - 1]) <= 0) --k;
      chain[k++] = kept[i - 1];
    }
    chain.resize(k - 1);
  }
  std::vector<double> hull;
  for (const auto& [x, y] : chain) hull.insert(hull.end(), {x, y});
  return hull;
}

// Each coordinate's bits: a signed zero is not a zero.
std::vector<uint64_t> Bits(const std::vector<double>& values) {
  std::vector<uint64_t> bits(values.size());
  std::memcpy(bits.data(), values.data(), values.size() * sizeof(double));
  return bits;
}

// Rings of points drawn from a small grid (many alike, many in line, zeros on its lowest
// corner), each zero given a sign at random, in rings of 3 to 80 points: both the few ordered runs of a glyph's points and
// many short runs, and points that sort alike but for the sign of a zero.
struct GridRings {
  std::vector<double> points;
  std::vector<int32_t> counts;
};
GridRings RandomGridRings(uint64_t seed, int ringCount, int gridSize) {
  uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  const auto next = [&state](uint64_t below) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (state >> 33) % below;
  };
  GridRings rings;
  for (int r = 0; r < ringCount; ++r) {
    const auto count = static_cast<int32_t>(3 + next(78));
    rings.counts.push_back(count);
    for (int32_t i = 0; i < count; ++i) {
      for (int axis = 0; axis < 2; ++axis) {
        const auto v = static_cast<double>(next(static_cast<uint64_t>(gridSize)));  // zeros on the hull
        rings.points.push_back(v == 0 && next(2) == 0 ? -0.0 : v);
      }
    }
  }
  return rings;
}

TEST(GlyphHull, IsThePlainHullBitForBit) {
  // Glyph-like rings: an ellipse walked round, points in few ordered runs.
  GridRings ellipse;
  for (int i = 0; i < 60; ++i) {
    const double a = i * 3.14159265358979 / 30;
    ellipse.points.insert(ellipse.points.end(), {std::round(40 * std::cos(a)) + 0.0, std::round(25 * std::sin(a)) + 0.0});
  }
  ellipse.counts = {60};
  std::vector<GridRings> cases = {ellipse};
  for (uint64_t seed = 0; seed < 600; ++seed)
    cases.push_back(RandomGridRings(seed, 1 + static_cast<int>(seed % 3), seed % 3 == 0 ? 40 : static_cast<int>(seed % 3 + 2)));
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    std::vector<double> hull;
    hctGlyphHull(cases[c].points, cases[c].counts, hull);
    EXPECT_EQ(Bits(hull), Bits(PlainHull(cases[c].points, cases[c].counts)));
  }
}

// The box a host keeps with a glyph's rings: each corner the first of equal values (a -0
// met before a +0 stays, and the other way round), and none where a point is not finite or
// there is none.
TEST(GlyphPointsBox, IsTheFirstOfEqualCornersOfFinitePoints) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::vector<double> points;
    bool boxed;
    std::vector<double> box;
  } cases[] = {
      {{3, 4, -1, 7, 2, -5}, true, {-1, -5, 3, 7}},
      {{0.0, -0.0, -0.0, 0.0, 1, 1}, true, {0.0, -0.0, 1, 1}},
      {{-0.0, 0.0, 0.0, -0.0, -1, -1}, true, {-1, -1, -0.0, 0.0}},
      {{5, 6, 5, 6, 5, 6, 5, 6, 5, 6}, true, {5, 6, 5, 6}},
      {{1, 2, 3, 4, nan, 3}, false, {}},
      {{1, 2, 3, -inf}, false, {}},
      {{}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points.size());
    std::array<double, 4> box{};
    ASSERT_EQ(hctGlyphPointsBox(c.points, box), c.boxed);
    if (c.boxed) EXPECT_EQ(Bits({box.begin(), box.end()}), Bits(c.box));
  }
}

// A box over mapped points, as a text box grows.
struct MappedBox {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  void Grow(const double m[6], double x, double y) {
    const double u = x * m[0] + y * m[2] + m[4];
    const double v = x * m[1] + y * m[3] + m[5];
    minX = std::min(minX, u);
    minY = std::min(minY, v);
    maxX = std::max(maxX, u);
    maxY = std::max(maxY, v);
  }
  friend bool operator==(const MappedBox&, const MappedBox&) = default;
};

// What measuring relies on: turned, slanted, mirrored or scaled, the hull's box is the box of
// every point of the rings, exactly.
TEST(GlyphHull, HasTheBoxOfTheRingsUnderAffineMaps) {
  // An "o": two rings on ellipses, 24 corners each with a point halfway along every side
  // (as a flattened curve has points on the chords between its corners).
  std::vector<double> points;
  for (const double r : {500.0, 350.0}) {
    const auto corner = [r](int i) {
      const double a = i * 3.14159265358979 / 12;
      return std::pair{300 + r * std::cos(a), 400 + 1.3 * r * std::sin(a)};
    };
    for (int i = 0; i < 24; ++i) {
      const auto [x0, y0] = corner(i);
      const auto [x1, y1] = corner(i + 1);
      points.insert(points.end(), {x0, y0, (x0 + x1) / 2, (y0 + y1) / 2});
    }
  }
  const std::vector<int32_t> counts = {48, 48};
  std::vector<double> hull;
  hctGlyphHull(points, counts, hull);
  EXPECT_LE(hull.size(), 96u) << "the inner ring adds nothing";
  const double turn = 0.5235987755982988, slant = 0.2679491924311227;
  const double maps[][6] = {
      {1, 0, 0, 1, 0, 0},
      {std::cos(turn), std::sin(turn), -std::sin(turn), std::cos(turn), 17.5, -3.25},
      {2.5, 0, slant * 2.5, 2.5, 1e4, 1e4},
      {-0.01, 0, 0, 0.0125, 0, 0},
  };
  for (const auto& m : maps) {
    MappedBox all, byHull;
    for (std::size_t i = 0; i < points.size(); i += 2) all.Grow(m, points[i], points[i + 1]);
    for (std::size_t i = 0; i < hull.size(); i += 2) byHull.Grow(m, hull[i], hull[i + 1]);
    EXPECT_EQ(byHull, all) << m[0] << " " << m[1];
  }
}

// A host whose drawing calls draw nothing, for hosts that answer glyphs only.
class NoDrawingHost : public HctHost {
 public:
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void Polygon(uint16_t, uint16_t, std::span<const HctHostPoint>) override {}
  void PolyPolygon(std::span<const HctHostPoint>, std::span<const int32_t>) override {}
  void TriangleStrip(std::span<const HctHostPoint>) override {}
  void Color(int16_t) override {}
  void LineWidth(double) override {}
};

// A host of one glyph: a triangle and a bar of four points at the pen, advance 612; it
// keeps the pens it was asked at.
class OneGlyphHost final : public NoDrawingHost {
 public:
  bool GlyphOutline(uint32_t code, const HctGlyphFace&, double penX, double penY,
                    HctGlyphOutline& outline) override {
    pens.emplace_back(penX, penY);
    if (code != 'A') return false;
    outline.advance = 612;
    outline.points = {0, 0, 10, 0, 5, 8, 1, 1, 2, 1, 2, 2, 1, 2};
    for (std::size_t i = 0; i < outline.points.size(); ++i) outline.points[i] += i % 2 == 0 ? penX : penY;
    outline.ringCounts = counts;
    return true;
  }
  std::vector<int32_t> counts = {3, 4};
  std::vector<std::pair<double, double>> pens;
};

std::vector<double> ShapePoints(const double* xy, int32_t count) {
  return count > 0 ? std::vector<double>(xy, xy + 2 * count) : std::vector<double>{};
}

// The procedures find their binding from the user value they are given; any other device
// of the renderer, or none, has no binding.
TEST(HostBinding, IsFoundOnlyFromItsOwnUserValue) {
  OneGlyphHost host;
  HctHostBinding binding(host, nullptr);
  HctHostBinding other(host, nullptr);
  HctTraceText trace;
  EXPECT_EQ(HctHostBinding::Of(binding.userValue()), &binding);
  EXPECT_EQ(HctHostBinding::Of(other.userValue()), &other);
  EXPECT_EQ(HctHostBinding::Of(hctDeviceUserValue(&trace)), nullptr);
  EXPECT_EQ(HctHostBinding::Of(nullptr), nullptr);
}

TEST(HostBinding, HandsTheRendererWhatItAsksOfAGlyph) {
  OneGlyphHost host;
  HctHostBinding binding(host, nullptr);
  HctGlyphShape shape;

  // Drawn: the rings at the pen, no hull.
  ASSERT_TRUE(binding.Glyph('A', {}, 100, 200, kHctGlyphWantOutline, &shape));
  EXPECT_EQ(shape.advance, 612);
  EXPECT_EQ(shape.kind, kHctGlyphFill);
  EXPECT_EQ(ShapePoints(shape.points, shape.pointCount),
            (std::vector<double>{100, 200, 110, 200, 105, 208, 101, 201, 102, 201, 102, 202, 101, 202}));
  ASSERT_EQ(shape.ringCount, 2);
  EXPECT_EQ(shape.ringCounts[0], 3);
  EXPECT_EQ(shape.ringCounts[1], 4);
  EXPECT_EQ(shape.hullCount, 0);

  // Measured: the hull without the pen (by default the hull of the outline at the origin).
  ASSERT_TRUE(binding.Glyph('A', {}, 100, 200, kHctGlyphWantHull, &shape));
  EXPECT_EQ(shape.advance, 612);
  EXPECT_EQ(shape.ringCount, 0);
  EXPECT_EQ(ShapePoints(shape.hull, shape.hullCount), (std::vector<double>{0, 0, 10, 0, 5, 8, 1, 2}));
  EXPECT_EQ(host.pens.back(), (std::pair<double, double>{0, 0}));

  // A count beyond the points the host gave ends the rings there.
  host.counts = {3, 9};
  ASSERT_TRUE(binding.Glyph('A', {}, 0, 0, kHctGlyphWantOutline, &shape));
  EXPECT_EQ(shape.ringCount, 1);
  EXPECT_EQ(shape.pointCount, 3);

  // A glyph the host does not have: nothing, not even an advance.
  EXPECT_FALSE(binding.Glyph('B', {}, 0, 0, kHctGlyphWantOutline | kHctGlyphWantHull, &shape));
  EXPECT_EQ(shape.advance, 0);
  EXPECT_EQ(shape.ringCount, 0);
  EXPECT_EQ(shape.hullCount, 0);
}

// The box a host keeps with a glyph's rings reaches the renderer only with every point it
// bounds, and never with a later glyph the host gave no box for.
TEST(HostBinding, HandsTheHostsBoxOnlyWithEveryPointItBounds) {
  class BoxedGlyphHost final : public NoDrawingHost {
   public:
    bool GlyphOutline(uint32_t, const HctGlyphFace&, double, double, HctGlyphOutline& outline) override {
      outline.points = {0, 0, 10, 0, 5, 8, 1, 1, 2, 1, 2, 2, 1, 2};
      outline.ringCounts = counts;
      if (boxed) {
        outline.box = {0, 0, 10, 8};
        outline.boxed = true;
      }
      return true;
    }
    std::vector<int32_t> counts;
    bool boxed = false;
  };
  const struct {
    std::vector<int32_t> counts;
    bool boxed;
    bool handed;
  } cases[] = {
      {{3, 4}, true, true},
      {{3, 4}, false, false},  // the binding's outline still holds the box before
      {{3, 9}, true, false},   // the second ring cut off: the box is of points not handed on
      {{}, true, false},
  };
  BoxedGlyphHost host;
  HctHostBinding binding(host, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.counts.size() << " rings, boxed " << c.boxed);
    host.counts = c.counts;
    host.boxed = c.boxed;
    HctGlyphShape shape;
    ASSERT_TRUE(binding.Glyph('A', {}, 0, 0, kHctGlyphWantOutline, &shape));
    if (!c.handed) {
      EXPECT_EQ(shape.box, nullptr);
      continue;
    }
    ASSERT_NE(shape.box, nullptr);
    EXPECT_EQ(std::vector<double>(shape.box, shape.box + 4), (std::vector<double>{0, 0, 10, 8}));
    EXPECT_EQ(shape.pointCount, 7);
  }
}

// A host that keeps its glyphs' hulls hands them as they are kept, and the renderer is
// handed that hull, not a copy; a glyph measured after it without a hull has none.
TEST(HostBinding, HandsTheRendererTheHullTheHostKeeps) {
  class KeptHullHost final : public NoDrawingHost {
   public:
    bool GlyphMetrics(uint32_t code, const HctGlyphFace&, HctGlyphMetrics& metrics) override {
      metrics.advance = code;
      if (code == 'A') metrics.hull = kept;
      return true;
    }
    std::vector<double> kept = {0, 0, 4, 0, 2, 3};
  };
  KeptHullHost host;
  HctHostBinding binding(host, nullptr);
  HctGlyphShape shape;
  ASSERT_TRUE(binding.Glyph('A', {}, 0, 0, kHctGlyphWantHull, &shape));
  EXPECT_EQ(shape.hull, host.kept.data());
  EXPECT_EQ(shape.hullCount, 3);
  EXPECT_EQ(shape.kind, kHctGlyphFill);
  ASSERT_TRUE(binding.Glyph('B', {}, 0, 0, kHctGlyphWantHull, &shape));
  EXPECT_EQ(shape.hullCount, 0);
  EXPECT_EQ(shape.kind, 0);
  EXPECT_EQ(shape.advance, 'B');
}

// A host that keeps a copy of every face it is handed, as "file|face|style", with the
// glyph's code: outlines asked for (measuring asks through the default GlyphMetrics) and
// glyphs filled.
class FaceRecorder final : public NoDrawingHost {
 public:
  bool GlyphOutline(uint32_t code, const HctGlyphFace& face, double, double, HctGlyphOutline& outline) override {
    seen.push_back(Seen("outline", code, face));
    outline.advance = 1;
    outline.points = {0, 0, 1, 0, 0, 1};
    outline.ringCounts = {3};
    return true;
  }
  void Glyph(const HctGlyphDraw& glyph, std::span<const HctHostPoint>, std::span<const int32_t>) override {
    seen.push_back(Seen("fill", glyph.code, glyph.face));
  }
  static std::string Seen(const char* call, uint32_t code, const HctGlyphFace& face) {
    return std::string(call) + " " + std::to_string(code) + " " + face.fileName + "|" + face.faceName + "|" +
           std::to_string(face.style);
  }
  std::vector<std::string> seen;
};

// A font request as the renderer fills one: names cut at their room, the rest of it zeros.
// A name of kHctFontRequestNameSize bytes fills its room without a NUL.
HctFontRequest Request(const std::string& file, const std::string& face, int32_t style) {
  HctFontRequest request{};
  std::memcpy(request.fileName, file.data(), std::min(file.size(), sizeof request.fileName));
  std::memcpy(request.faceName, face.data(), std::min(face.size(), sizeof request.faceName));
  request.style = style;
  return request;
}

// Glyph after glyph of faces that change, the same, longer, shorter, empty, filling their
// room, alike in their first bytes, with other bytes after their end: the host is handed each glyph's own face, as a binding fresh for that glyph hands it.
TEST(HostBinding, HandsTheHostTheFaceOfEveryGlyphAsTheFacesChange) {
  const std::string full(kHctFontRequestNameSize, 'x');
  const struct {
    const char* name;
    std::vector<HctFontRequest> requests;
  } cases[] = {
      {"the same face twice", {Request("arial.ttf", "Arial", 0), Request("arial.ttf", "Arial", 0)}},
      {"another face", {Request("arial.ttf", "Arial", 0), Request("times.ttf", "Times New Roman", 0)}},
      {"a name the start of the next",
       {Request("a.ttf", "Arial", 0), Request("a.ttf", "Arial Black", 0), Request("a.ttfx", "Arial Black", 0)}},
      {"a name the end of which is cut", {Request("a.ttf", "Arial Black", 0), Request("a.ttf", "Arial", 0)}},
      {"empty names",
       {Request("a.ttf", "Arial", 0), Request("", "Arial", 0), Request("", "", 0), Request("a.ttf", "Arial", 0)}},
      {"only the style changes", {Request("a.ttf", "Arial", 0), Request("a.ttf", "Arial", 34), Request("a.ttf", "Arial", -1)}},
      {"names filling their room",
       {Request(full, full, 0), Request(full, full, 0), Request(full.substr(1), full, 0), Request(full, "", 0)}},
      {"names about 32 bytes long",
       {Request(full.substr(0, 31), "f", 0), Request(full.substr(0, 32), "f", 0), Request(full.substr(0, 33), "f", 0),
        Request(full.substr(0, 31), "f", 0), Request(full.substr(0, 32) + "a", "f", 0),
        Request(full.substr(0, 32) + "b", "f", 0), Request(full.substr(0, 32), "f", 0)}},
      {"bytes after a name's end",
       {Request(std::string("a.ttf\0old", 9), "Arial", 0), Request("a.ttf", "Arial", 0),
        Request(std::string("a.ttf\0new", 9), std::string("Arial\0\0x", 8), 0)}},
  };
  const double matrix[6] = {1, 0, 0, 1, 5, 6};
  const HctDevicePoint points[3] = {{0, 0}, {4, 0}, {0, 4}};
  const int32_t counts[1] = {3};
  // Asks code for request through binding, outline and hull at once, then fills it.
  const auto ask = [&](HctHostBinding& binding, uint16_t code, const HctFontRequest& request) {
    HctGlyphShape shape;
    EXPECT_TRUE(binding.Glyph(code, request, 1, 2, kHctGlyphWantOutline | kHctGlyphWantHull, &shape));
    const HctGlyphInstance glyph{code, &request, {matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]}};
    binding.GlyphFill(glyph, points, counts);
  };
  for (const auto& c : cases) {
    FaceRecorder kept, fresh;
    HctHostBinding binding(kept, nullptr);
    std::vector<std::string> expected;
    uint16_t code = 'A';
    for (const HctFontRequest& request : c.requests) {
      const HctGlyphFace face{hctRequestName(request.fileName), hctRequestName(request.faceName), request.style};
      for (const char* call : {"outline", "outline", "fill"}) expected.push_back(FaceRecorder::Seen(call, code, face));
      ask(binding, code, request);
      HctHostBinding once(fresh, nullptr);
      ask(once, code, request);
      ++code;
    }
    EXPECT_EQ(kept.seen, expected) << c.name;
    EXPECT_EQ(fresh.seen, expected) << c.name;
  }
}

// A host that keeps the points of every ring, strip and glyph it is handed.
class PointRecorder final : public NoDrawingHost {
 public:
  void Polygon(uint16_t, uint16_t, std::span<const HctHostPoint> points) override { Keep(points); }
  void PolyPolygon(std::span<const HctHostPoint> points, std::span<const int32_t>) override { Keep(points); }
  void TriangleStrip(std::span<const HctHostPoint> points) override { Keep(points); }
  void Glyph(const HctGlyphDraw&, std::span<const HctHostPoint> points, std::span<const int32_t>) override {
    Keep(points);
  }
  void CutGlyph(std::span<const HctHostPoint> points, std::span<const int32_t>,
                std::span<const uint8_t> reversed) override {
    Keep(points);
    flags.emplace_back(reversed.begin(), reversed.end());
  }
  void Keep(std::span<const HctHostPoint> points) { seen.emplace_back(points.begin(), points.end()); }
  std::vector<std::vector<HctHostPoint>> seen;
  std::vector<std::vector<uint8_t>> flags;  // of each cut glyph
};

// Every call with points hands the host the renderer's points as they are, a list after a
// longer one and after a shorter one, at the limits of 32 bits.
TEST(HostBinding, HandsTheHostTheRenderersPointsAsTheyAre) {
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();
  std::vector<HctDevicePoint> long_;
  for (int32_t i = 0; i < 1000; ++i) long_.push_back({i * 7 - 3000, kMost - i});
  const std::vector<std::vector<HctDevicePoint>> lists = {
      {{1, 2}, {3, 4}, {5, 6}}, long_, {{kLeast, kMost}, {kMost, kLeast}, {0, -1}}, {{-1, 0}}, long_};
  PointRecorder host;
  HctHostBinding binding(host, nullptr);
  std::vector<std::vector<HctHostPoint>> expected;
  for (const auto& list : lists) {
    std::vector<HctHostPoint> asHost;
    for (const HctDevicePoint& p : list) asHost.push_back({p.x, p.y});
    const int32_t counts[1] = {static_cast<int32_t>(list.size())};
    binding.Polygon({0, static_cast<uint16_t>(list.size() - 1)}, list);
    binding.PolyPolygon(list, counts);
    binding.TriangleStrip(list);
    binding.GlyphFill(HctGlyphInstance{'A', nullptr, {1, 0, 0, 1, 0, 0}}, list, counts);
    const uint8_t reversed[1] = {1};
    binding.GlyphFill(HctGlyphInstance{'A', nullptr, {1, 0, 0, 1, 0, 0}, reversed}, list, counts);
    expected.insert(expected.end(), 5, asHost);
  }
  EXPECT_TRUE(host.seen == expected);
  EXPECT_EQ(host.flags, std::vector<std::vector<uint8_t>>(lists.size(), {1}));
}

// A glyph a clip cut reaches the host's CutGlyph with the flag of each of its rings; by
// default a host fills its rings as any others.
TEST(HostBinding, ACutGlyphReachesTheHostWithTheFlagsOfItsRings) {
  const HctDevicePoint points[7] = {{0, 0}, {4, 0}, {0, 4}, {1, 1}, {1, 2}, {2, 2}, {2, 1}};
  const int32_t counts[2] = {3, 4};
  const uint8_t reversed[2] = {0, 1};
  const HctGlyphInstance cut{'A', nullptr, {1, 0, 0, 1, 0, 0}, reversed};
  PointRecorder host;
  HctHostBinding binding(host, nullptr);
  binding.GlyphFill(cut, points, counts);
  EXPECT_EQ(host.flags, (std::vector<std::vector<uint8_t>>{{0, 1}}));
  // A host with neither CutGlyph nor Glyph of its own: its PolyPolygon fills the rings.
  class RingsOnly final : public NoDrawingHost {
   public:
    void PolyPolygon(std::span<const HctHostPoint>, std::span<const int32_t> c) override {
      filled.assign(c.begin(), c.end());
    }
    std::vector<int32_t> filled;
  } plain;
  HctHostBinding plainBinding(plain, nullptr);
  plainBinding.GlyphFill(cut, points, counts);
  EXPECT_EQ(plain.filled, (std::vector<int32_t>{3, 4}));
}

// A glyph filled without its font request is handed an empty face, also after one with a face.
TEST(HostBinding, HandsAnEmptyFaceForAGlyphWithoutItsRequest) {
  FaceRecorder host;
  HctHostBinding binding(host, nullptr);
  const HctFontRequest request = Request("a.ttf", "Arial", 7);
  const HctDevicePoint points[3] = {{0, 0}, {4, 0}, {0, 4}};
  const int32_t counts[1] = {3};
  binding.GlyphFill(HctGlyphInstance{'A', &request, {1, 0, 0, 1, 0, 0}}, points, counts);
  binding.GlyphFill(HctGlyphInstance{'B', nullptr, {1, 0, 0, 1, 0, 0}}, points, counts);
  EXPECT_EQ(host.seen, (std::vector<std::string>{"fill 65 a.ttf|Arial|7", "fill 66 ||0"}));
}

}  // namespace
