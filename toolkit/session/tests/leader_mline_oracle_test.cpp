// Leaders and multilines against ezdxf's drawing of the same entities
// (data/leader_mline_oracle.py): every point ezdxf draws lies on a segment of ours and every
// point of ours on one of ezdxf's, within one chord sagitta and a device unit, away from the
// arrowheads (whose shapes the renderer's own tests check against their constants).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/render/trace_device.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/session/drawing_session.h"

namespace {

struct OracleSegment {
  double x0, y0, x1, y1;
};

struct ArrowExclusion {
  double x, y, r;
};

struct LeaderOracle {
  std::vector<OracleSegment> segments;
  std::vector<ArrowExclusion> exclusions;
};

LeaderOracle ezdxfDrawing(const std::string& path) {
  const std::string command =
      std::string("/usr/bin/python3 '") + MIREVAL_TEST_DATA_DIR + "/leader_mline_oracle.py' '" + path + "'";
  LeaderOracle out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    char kind = 0;
    in >> kind;
    if (kind == 'S') {
      OracleSegment s{};
      in >> s.x0 >> s.y0 >> s.x1 >> s.y1;
      out.segments.push_back(s);
    } else if (kind == 'X') {
      ArrowExclusion x{};
      in >> x.x >> x.y >> x.r;
      out.exclusions.push_back(x);
    }
  }
  EXPECT_EQ(pclose(pipe), 0);
  return out;
}

class OracleLineDevice final : public HctTraceDevice {
 public:
  std::vector<OracleSegment> segments;

 protected:
  void Trace(const char* name, std::span<const int32_t> v) override {
    const std::string call = name;
    if (call == "moveTo") pen_ = {v[0], v[1]};
    if (call != "lineTo") return;
    segments.push_back({double(pen_[0]), double(pen_[1]), double(v[0]), double(v[1])});
    pen_ = {v[0], v[1]};
  }

 private:
  std::array<int32_t, 2> pen_{};
};

double distanceToSegment(double x, double y, const OracleSegment& s) {
  const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
}

// Points every device unit along each segment of from that lie farther than tolerance from
// every segment of to (outside the exclusions); the first few are reported.
int strayPoints(const std::vector<OracleSegment>& from, const std::vector<OracleSegment>& to, const std::vector<ArrowExclusion>& skip,
                double tolerance, const char* what) {
  int stray = 0;
  for (const OracleSegment& s : from) {
    const int steps = std::max(1, int(std::hypot(s.x1 - s.x0, s.y1 - s.y0)));
    for (int k = 0; k <= steps; ++k) {
      const double x = s.x0 + (s.x1 - s.x0) * k / steps, y = s.y0 + (s.y1 - s.y0) * k / steps;
      if (std::any_of(skip.begin(), skip.end(), [&](const ArrowExclusion& e) { return std::hypot(x - e.x, y - e.y) < e.r; }))
        continue;
      const bool near = std::any_of(to.begin(), to.end(), [&](const OracleSegment& t) {
        return distanceToSegment(x, y, t) <= tolerance;
      });
      if (!near && ++stray <= 5) ADD_FAILURE() << what << " point " << x << ", " << y;
    }
  }
  return stray;
}

TEST(LeaderMlineOracle, SegmentsCapsAndMitersLieWhereEzdxfDrawsThem) {
  TempFolder folder;
  const std::string path = folder.path() + "/leaders.dxf";
  LeaderOracle oracle = ezdxfDrawing(path);
  ASSERT_GT(oracle.segments.size(), 100u) << "ezdxf gave too little";
  HctStartFailure failure;
  ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  {
    HctSession session;
    std::string reason;
    ASSERT_TRUE(session.Open(path, reason)) << reason;
    ASSERT_TRUE(session.SelectLayout(0));
    OracleLineDevice device;
    ASSERT_TRUE(session.Draw(device));
    // ezdxf's world points on the device.
    std::vector<OracleSegment> theirs;
    for (const OracleSegment& s : oracle.segments) {
      const double a[3] = {s.x0, s.y0, 0}, b[3] = {s.x1, s.y1, 0};
      double da[2], db[2];
      ASSERT_EQ(hctWorldToView(session.drawing(), a, da), 1);
      ASSERT_EQ(hctWorldToView(session.drawing(), b, db), 1);
      theirs.push_back({da[0], da[1], db[0], db[1]});
    }
    std::vector<ArrowExclusion> skip;
    for (const ArrowExclusion& e : oracle.exclusions) {
      const double p[3] = {e.x, e.y, 0}, q[3] = {e.x + e.r, e.y, 0};
      double dp[2], dq[2];
      ASSERT_EQ(hctWorldToView(session.drawing(), p, dp), 1);
      ASSERT_EQ(hctWorldToView(session.drawing(), q, dq), 1);
      skip.push_back({dp[0], dp[1], std::hypot(dq[0] - dp[0], dq[1] - dp[1])});
    }
    // One device unit for rounding, one for the chords of the caps and the spline.
    const double tolerance = 2.0;
    EXPECT_EQ(strayPoints(theirs, device.segments, skip, tolerance, "ours lacks ezdxf's"), 0);
    EXPECT_EQ(strayPoints(device.segments, theirs, skip, tolerance, "ezdxf lacks our"), 0);
  }
  HctSession::Stop();
}

}  // namespace
