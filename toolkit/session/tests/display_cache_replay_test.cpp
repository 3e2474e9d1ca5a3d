// The display-list cache on real drawings: a layout drawn with the cache on and then
// replayed at the recorded view gives the strokes and fills of the direct drawing within one
// device unit: a virtual unit is 0.3125 of a device unit, so a point rounded to the virtual
// square and then to the device lies within 0.5 + 0.16 of the exact point, and the direct
// drawing's within 0.5.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "toolkit/core/drawing.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/trace_device.h"
#include "toolkit/render/view_draw.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/render/view_types.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/device_host.h"
#include "tests/support/test_paths.h"

namespace {

using Segment = std::array<int32_t, 4>;

// Strokes this long or shorter are not looked for (a unit's rounding can merge or split
// them), but they are there to match the longer ones of the other drawing.
constexpr int32_t kShortest = 8;

int32_t length(const Segment& s) { return std::max(std::abs(s[2] - s[0]), std::abs(s[3] - s[1])); }

std::multiset<Segment> longer(const std::multiset<Segment>& strokes) {
  std::multiset<Segment> out;
  for (const Segment& s : strokes) {
    if (length(s) > kShortest) out.insert(s);
  }
  return out;
}

// Fills more than a unit across both ways: a smaller one can round to a line in either
// drawing, which then leaves it out.
std::multiset<Segment> wider(const std::multiset<Segment>& boxes) {
  std::multiset<Segment> out;
  for (const Segment& b : boxes) {
    if (b[2] - b[0] > 1 && b[3] - b[1] > 1) out.insert(b);
  }
  return out;
}

// The largest coordinate difference between two strokes, taken either way round (a unit of
// rounding can swap the order of end points whose x values are close).
int32_t distance(const Segment& a, const Segment& b) {
  int32_t same = 0, swapped = 0;
  for (int k = 0; k < 4; ++k) {
    same = std::max(same, std::abs(a[k] - b[k]));
    swapped = std::max(swapped, std::abs(a[k] - b[(k + 2) % 4]));
  }
  return std::min(same, swapped);
}

// Collects strokes (end points in order of x, then y; zero lengths left out) and the
// bounding boxes of fills (polygons, and polyPolygons of one ring).
class OutputDevice final : public HctTraceDevice {
 public:
  std::multiset<Segment> strokes;
  std::multiset<Segment> fills;

 protected:
  void Trace(const char* name, std::span<const int32_t> v) override {
    const std::string call = name;
    if (call == "moveTo") pen_ = {v[0], v[1]};
    if (call == "lineTo") {
      Segment s{pen_[0], pen_[1], v[0], v[1]};
      if (std::make_pair(s[2], s[3]) < std::make_pair(s[0], s[1])) s = {s[2], s[3], s[0], s[1]};
      if (length(s) > 0) strokes.insert(s);
      pen_ = {v[0], v[1]};
    }
    if (call == "polygon" && v.size() >= 6) addFill(v);
    // A single ring of a polyPolygon (a wipeout's) is the polygon the replay makes of it.
    if (call == "polyPolygon" && v.size() >= 8 && v[0] == 1) addFill(v.subspan(2));
  }

 private:
  void addFill(std::span<const int32_t> v) {
    Segment box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
      box = {std::min(box[0], v[i]), std::min(box[1], v[i + 1]), std::max(box[2], v[i]),
             std::max(box[3], v[i + 1])};
    }
    fills.insert(box);
  }

  std::array<int32_t, 2> pen_{};
};

// The entries of expected that have no entry of got within tolerance in every value, each
// entry of got matching at most one (the nearest). Both sets start with the smaller x.
size_t unmatched(const std::multiset<Segment>& expected, std::multiset<Segment> got,
                 int32_t tolerance) {
  size_t missing = 0;
  for (const Segment& s : expected) {
    auto best = got.end();
    int32_t bestDistance = INT32_MAX;
    auto it = got.lower_bound({s[0] - tolerance, INT32_MIN, INT32_MIN, INT32_MIN});
    for (; it != got.end() && (*it)[0] <= s[0] + tolerance; ++it) {
      const int32_t d = distance(*it, s);
      if (d <= tolerance && d < bestDistance) {
        best = it;
        bestDistance = d;
      }
    }
    if (best != got.end()) got.erase(best);
    else ++missing;
  }
  return missing;
}

class CacheReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    HctStartFailure failure;
    ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  }
  void TearDown() override {
    hctSetDisplayListCache(0);
    HctSession::Stop();
  }
};

TEST_F(CacheReplay, ReplayingTheRecordedViewGivesTheDirectDrawing) {
  const HctRect rect{0, 0, 10000, 7500};
  for (const char* name : {"/dwg/r2000-sample.dwg", "/dxf/sample_AC1015_ascii.dxf"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(testDrawingsDir()) + name;
    OutputDevice direct, recording, replay;
    std::string reason;
    // Opens the drawing with the cache as given and draws model space into device.
    auto drawModel = [&](HctSession& session, int32_t cache, OutputDevice& device) {
      hctSetDisplayListCache(cache);
      ASSERT_TRUE(session.Open(path, reason)) << reason;
      session.SetDeviceRect({rect.x0, rect.y0, rect.x1, rect.y1});
      ASSERT_TRUE(session.SelectLayout(0));
      ASSERT_TRUE(hctDrawInto(session, device));
    };
    {
      HctSession session;
      drawModel(session, 0, direct);
    }
    HctSession session;
    drawModel(session, 1, recording);
    ASSERT_FALSE(HasFatalFailure());
    HctDrawing* drawing = session.drawing();
    HctDeviceExtents view = hctViewOf(drawing)->activeView;
    HctRect same = rect;
    EXPECT_EQ(hctPrepareView(drawing, &view, &same, nullptr), 0);  // served from the cache
    drawing->userValue = hctDeviceUserValue(&replay);
    ASSERT_EQ(hctDrawView(drawing), 1);
    drawing->userValue = nullptr;

    ASSERT_GT(longer(direct.strokes).size(), 200u);
    ASSERT_GT(wider(direct.fills).size(), 5u);
    EXPECT_EQ(unmatched(longer(direct.strokes), recording.strokes, 1), 0u);
    EXPECT_EQ(unmatched(longer(direct.strokes), replay.strokes, 1), 0u);
    EXPECT_EQ(unmatched(longer(replay.strokes), direct.strokes, 1), 0u);
    EXPECT_EQ(unmatched(wider(direct.fills), replay.fills, 1), 0u);
    EXPECT_EQ(unmatched(wider(replay.fills), direct.fills, 1), 0u);
    EXPECT_EQ(unmatched(recording.strokes, replay.strokes, 0), 0u);
  }
}

}  // namespace
