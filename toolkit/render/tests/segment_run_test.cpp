// Runs of segments: points handed on at once against their segments drawn one by one, and
// segments wholly inside the record's rectangle, which pass without the clipper, against
// what the clipper gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/render/detail/box_clip.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/tests/line_pattern_fixture.h"

// Named: the tests are compiled in batches with other files.
namespace segment_run_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const HctDeviceBox kBox100{0, 0, 100, 100};

std::vector<HctPoint3d> chords(double cx, double cy, double r, int n) {
  std::vector<HctPoint3d> points;
  for (int k = 0; k <= n; ++k) {
    const double t = 2.0 * 3.141592653589793 * k / n;
    points.push_back({cx + r * std::cos(t), cy + r * std::sin(t), 0.0});
  }
  return points;
}

struct PointSet {
  const char* name;
  std::vector<HctPoint3d> points;
};

const std::vector<PointSet>& pointSets() {
  static const std::vector<PointSet> sets = {
      {"chords inside", chords(50, 50, 20, 16)},
      {"chords crossing the edge", chords(95, 50, 20, 16)},
      {"chords outside", chords(300, 300, 20, 16)},
      {"one segment", {{10, 10, 0}, {20, 30, 0}}},
      {"one point over and over", {{40, 40, 0}, {40, 40, 0}, {40, 40, 0}}},
      {"on the edges", {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {0, 0, 0}}},
      {"huge coordinates", {{-5e11, 50, 0}, {5e11, 50, 0}, {5e11, 3e11, 0}, {1e300, -1e300, 0}}},
      {"a NaN in the middle", {{10, 10, 0}, {20, 20, 0}, {kNaN, 5, 0}, {30, 30, 0}, {40, 10, 0}}},
      {"an infinity at the end", {{10, 10, 0}, {20, 20, 0}, {kInf, 20, 0}}},
      {"a NaN height", {{10, 10, kNaN}, {20, 20, 0}, {30, 10, 0}}},
  };
  return sets;
}

class SegmentRunTest : public LinePatternTest {
 protected:
  // Everything a draw leaves behind, as text: the device log, the root's bounds, the
  // widening and tick counts, the error and the pattern state.
  std::string outcome(const HctViewState* view, uint64_t widenedBefore, uint64_t ticksBefore) const {
    const HctViewState* root = hctViewOf(view->root);
    if (!root) root = view;
    const HctPatternWork& work = hctRenderState()->pattern;
    char text[512];
    std::snprintf(text, sizeof text,
                  "bounds %a %a %a %a widened %llu ticks %llu error %d sequence %d restart %d "
                  "previous %a %a %a\n",
                  root->boundsMinX, root->boundsMinY, root->boundsMaxX, root->boundsMaxY,
                  static_cast<unsigned long long>(hctBoundsWidenings() - widenedBefore),
                  static_cast<unsigned long long>(hctTicksCounted() - ticksBefore), hctGetLastError(),
                  view->lastPatternSequence, work.restartPending, work.previousStart.x,
                  work.previousStart.y, work.previousStart.z);
    return device.text() + text;
  }

  // The outcome of draw on a fresh view that setting has changed.
  std::string drawn(const std::function<HctViewState*()>& setting,
                    const std::function<void()>& draw) {
    HctViewState* view = setting();
    hctResetDevicePen();
    hctSetLastError(0);
    device.clear();
    const uint64_t widenedBefore = hctBoundsWidenings(), ticksBefore = hctTicksCounted();
    draw();
    std::string out = outcome(view, widenedBefore, ticksBefore);
    hctRenderState()->measuringPass = 0;
    return out;
  }

  // A model view clipped to kBox100, a new pattern sequence pending, ticks every 7.
  HctViewState* plainView() {
    entity = HctEntityHeader{};
    entity.type = kHctEntCircle;
    entity.linetypeScale = 1.0;
    entity.extrusion = {0, 0, 1};
    HctViewState* view = scaledView(1.0);
    view->records[0].clampedRect = kBox100;
    view->lastPatternSequence = 4;
    view->tickCounter = 0;
    hctRenderState()->tickInterval = 7;
    hctRenderState()->drawStopped = 0;
    hctRenderState()->pattern.restartPending = 0;
    hctRenderState()->pattern.previousStart = {-1, -2, -3};
    return view;
  }
};

struct Setting {
  const char* name;
  std::function<void(HctViewState*)> change;
};

// The points of every set drawn as one run give what their segments give one by one, in
// every setting a segment meets: the same host calls in the same order, the same bounds,
// counts and pattern state.
TEST_F(SegmentRunTest, ARunDrawsWhatItsSegmentsDrawOneByOne) {
  static HctLinetypeRecord dashed = linetypeOf({2, -1});
  const Setting settings[] = {
      {"plain", [](HctViewState*) {}},
      {"same sequence as before", [](HctViewState* v) { v->lastPatternSequence = 5; }},
      {"measuring pass", [](HctViewState*) { hctRenderState()->measuringPass = 1; }},
      {"bounds from the visible pieces", [this](HctViewState*) { entity.flags |= 0x08; }},
      {"measuring from the visible pieces",
       [this](HctViewState*) {
         entity.flags |= 0x08;
         hctRenderState()->measuringPass = 1;
       }},
      {"bounds gathered", [](HctViewState* v) { v->extentsGathered = 1; }},
      {"object coordinates",
       [this](HctViewState*) {
         entity.extrusion = {0, 0.6, -0.8};
         hctUpdateExtrusionFlag(&entity);
       }},
      {"thickness", [this](HctViewState*) { entity.thickness = 3; }},
      {"tilted view",
       [this](HctViewState*) {
         matrices[0].m[2][0] = 0.5;
         matrices[0].m[2][1] = 1.0;
         matrices[0].m[3][0] = 0.25;
       }},
      {"clip polygon",
       [](HctViewState* v) {
         pushClipRing(v, {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {70, 100, 0}, {70, 30, 0}, {30, 30, 0},
                          {30, 100, 0}, {0, 100, 0}});
       }},
      {"record masked", [](HctViewState* v) { v->skipMask = 1; }},
      {"draw stopped", [](HctViewState*) { hctRenderState()->drawStopped = 1; }},
      {"two records",
       [this](HctViewState* v) {
         v->paperMode = 1;
         v->recordCount = v->viewportCount = 3;
         for (int i = 1; i < 3; ++i) {
           v->records[i] = v->records[0];
           matrices[i] = matrices[0];
           matrices[i].m[3][0] = 30.0 * i;
         }
       }},
  };
  for (HctLinetypeRecord* linetype : {static_cast<HctLinetypeRecord*>(nullptr), &dashed}) {
    for (const Setting& setting : settings) {
      for (const PointSet& set : pointSets()) {
        SCOPED_TRACE(std::string(setting.name) + ", " + set.name + (linetype ? ", dashed" : ""));
        const auto prepare = [&] {
          HctViewState* view = plainView();
          setting.change(view);
          return view;
        };
        const std::vector<HctPoint3d>& p = set.points;
        const int32_t n = static_cast<int32_t>(p.size());
        const std::string oneByOne = drawn(prepare, [&] {
          for (int32_t k = 0; k + 1 < n; ++k) {
            HctPoint3d a = p[k], b = p[k + 1];
            hctEmitPrimitive(&drawing, a, b, nullptr, matrices, linetype, nullptr, nullptr, 5, 40.0);
          }
        });
        EXPECT_EQ(drawn(prepare, [&] {
                    hctEmitPointRun(&drawing, p.data(), n, nullptr, matrices, linetype, nullptr, 5, 40.0);
                  }),
                  oneByOne);
        if (linetype) continue;
        const std::string inRecord = drawn(prepare, [&] {
          for (int32_t k = 0; k + 1 < n; ++k) hctDrawViewportSegment(&drawing, p[k], p[k + 1], matrices, 0);
        });
        EXPECT_EQ(drawn(prepare, [&] { hctDrawViewportRun(&drawing, p.data(), n, matrices, 0); }), inRecord);
      }
    }
  }
}

struct SegmentCase {
  const char* name;
  double x0, y0, x1, y1;
};

// A segment's pieces in kBox100 as the clipper gives them, as host calls from an unknown pen.
std::string clipperLog(SegmentCase c) {
  const bool finite = std::isfinite(c.x0) && std::isfinite(c.y0) && std::isfinite(c.x1) && std::isfinite(c.y1);
  if (!finite || !hctClipToBox(c.x0, c.y0, c.x1, c.y1, kBox100.x0, kBox100.y0, kBox100.x1, kBox100.y1)) {
    return "";
  }
  char text[128];
  std::snprintf(text, sizeof text, "moveTo %d %d\nlineTo %d %d\n", hctTruncateToDevice(c.x0),
                hctTruncateToDevice(c.y0), hctTruncateToDevice(c.x1), hctTruncateToDevice(c.y1));
  return text;
}

// Segments inside the rectangle go out without the clipper: what reaches the host and the
// piece handed back are the clipper's, and the bounds grow by the ends or by the visible
// piece as before, for segments inside, on the edges, crossing, outside, degenerate, huge
// and not finite.
TEST_F(SegmentRunTest, ASegmentInsideTheRectangleIsWhatTheClipperMakesOfIt) {
  const SegmentCase cases[] = {
      {"inside", 10, 20, 80, 90},
      {"inside backwards", 80.75, 90.5, 10.25, 20.5},
      {"on the edges", 0, 0, 100, 100},
      {"along an edge", 0, 100, 100, 100},
      {"a point", 33.3, 66.6, 33.3, 66.6},
      {"a point outside", 133.3, 66.6, 133.3, 66.6},
      {"just below zero", -0.25, 10, 50, 10},
      {"leaves", 50, 50, 150, 70},
      {"crosses", -50, 30, 150, 60},
      {"outside", 150, 10, 200, 90},
      {"huge", -1e300, 50, 1e300, 50},
      {"NaN", kNaN, 50, 60, 50},
      {"infinite", 10, 10, kInf, 10},
  };
  for (const bool fromPieces : {false, true}) {
    for (const SegmentCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (fromPieces ? ", bounds from the pieces" : ""));
      HctViewState* view = plainView();
      if (fromPieces) entity.flags |= 0x08;
      hctResetDevicePen();
      device.clear();
      hctStrokeDeviceSegment(&drawing, c.x0, c.y0, c.x1, c.y1, 0);
      EXPECT_EQ(device.text(), clipperLog(c));

      view = plainView();
      if (fromPieces) entity.flags |= 0x08;
      const double a[2] = {c.x0, c.y0}, b[2] = {c.x1, c.y1};
      HctGrowBuffer& pieces = hctRenderState()->buffers[1];
      const int32_t count = hctClipDeviceSegment(&drawing, a, b, 0, &pieces);
      SegmentCase piece = c;
      const bool visible = hctClipToBox(piece.x0, piece.y0, piece.x1, piece.y1, kBox100.x0, kBox100.y0,
                                        kBox100.x1, kBox100.y1);
      ASSERT_EQ(count, visible ? 1 : 0);
      if (visible) {
        const auto* got = reinterpret_cast<const HctSegmentPiece*>(pieces.data);
        EXPECT_EQ(std::memcmp(got, &piece.x0, sizeof *got), 0);
      }
      const SegmentCase& ends = fromPieces ? piece : c;
      const bool widened = !fromPieces || visible;
      const HctViewState* root = hctViewOf(view->root) ? hctViewOf(view->root) : view;
      const bool finiteEnds = std::isfinite(ends.x0) && std::isfinite(ends.y0) && std::isfinite(ends.x1) &&
                              std::isfinite(ends.y1);
      if (widened && finiteEnds) {
        EXPECT_EQ(root->boundsMinX, std::min(ends.x0, ends.x1));
        EXPECT_EQ(root->boundsMaxY, std::max(ends.y0, ends.y1));
      }
    }
  }
}

}  // namespace segment_run_test
