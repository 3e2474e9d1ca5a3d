// The display-list cache on real drawings: a layout drawn with the cache on and then
// replayed at the recorded view gives the strokes and fills of the direct drawing, within
// the rounding of the cache's virtual units.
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

namespace {

using Segment = std::array<int32_t, 4>;

constexpr int32_t kShortest = 8;

// Collects strokes (end points sorted, zero lengths left out) and the bounding boxes of fills.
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
      // Strokes of a few device units are where rounding shows most; they are left out.
      if (std::max(std::abs(s[2] - s[0]), std::abs(s[3] - s[1])) > kShortest) strokes.insert(s);
      pen_ = {v[0], v[1]};
    }
    if (call == "polygon" && v.size() >= 6) {
      Segment box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
      for (size_t i = 0; i + 1 < v.size(); i += 2) {
        box = {std::min(box[0], v[i]), std::min(box[1], v[i + 1]), std::max(box[2], v[i]),
               std::max(box[3], v[i + 1])};
      }
      fills.insert(box);
    }
  }

 private:
  std::array<int32_t, 2> pen_{};
};

// The entries of expected that have no entry of got within tolerance in every value, each
// entry of got matching at most one (the nearest).
size_t unmatched(const std::multiset<Segment>& expected, std::multiset<Segment> got,
                 int32_t tolerance) {
  size_t missing = 0;
  for (const Segment& s : expected) {
    auto best = got.end();
    int32_t bestDistance = INT32_MAX;
    auto it = got.lower_bound({s[0] - tolerance, INT32_MIN, INT32_MIN, INT32_MIN});
    for (; it != got.end() && (*it)[0] <= s[0] + tolerance; ++it) {
      int32_t distance = 0;
      for (int k = 0; k < 4; ++k) distance = std::max(distance, std::abs((*it)[k] - s[k]));
      if (distance <= tolerance && distance < bestDistance) {
        best = it;
        bestDistance = distance;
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
    const std::string path = std::string(MIREVAL_DRAWINGS_DIR) + name;
    OutputDevice direct, recording, replay;
    std::string reason;
    // Opens the drawing with the cache as given and draws model space into device.
    auto drawModel = [&](HctSession& session, int32_t cache, OutputDevice& device) {
      hctSetDisplayListCache(cache);
      ASSERT_TRUE(session.Open(path, reason)) << reason;
      session.SetDeviceRect(rect);
      ASSERT_TRUE(session.SelectLayout(0));
      ASSERT_TRUE(session.Draw(device));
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

    ASSERT_GT(direct.strokes.size(), 100u);
    // Within one device unit (the virtual unit is 0.3125 of one); a few strokes of dash and
    // hatch patterns still fall elsewhere when recorded in virtual units.
    const size_t allowed = direct.strokes.size() / 10;
    EXPECT_LE(unmatched(direct.strokes, recording.strokes, 1), allowed);
    EXPECT_LE(unmatched(direct.strokes, replay.strokes, 1), allowed);
    EXPECT_LE(unmatched(replay.strokes, direct.strokes, 1), allowed);
    EXPECT_LE(unmatched(direct.fills, replay.fills, 1), direct.fills.size() / 10 + 1);
    EXPECT_EQ(unmatched(recording.strokes, replay.strokes, 0), 0u);
  }
}

}  // namespace
