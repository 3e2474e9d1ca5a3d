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

#include "toolkit/core/tests/command_output.h"
#include "toolkit/core/tests/temp_folder.h"
#include "toolkit/render/trace_device.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/device_host.h"
#include "tests/support/test_paths.h"

namespace {

struct OracleSegment {
  double x0, y0, x1, y1;
};

struct ArrowExclusion {
  double x, y, r;
};

struct LeaderOracle {
  std::vector<OracleSegment> leaders;
  std::vector<OracleSegment> mlines;
  std::vector<ArrowExclusion> exclusions;
};

// mode "write": the script's own drawing written to path; "read": the drawing at path.
LeaderOracle ezdxfDrawing(const char* mode, const std::string& path) {
  const std::string command = std::string("/usr/bin/python3 '") + testDataDir() + "/leader_mline_oracle.py' " +
                              mode + " '" + path + "'";
  LeaderOracle out;
  int status = 0;
  const std::string text = commandOutput(command, &status);
  EXPECT_EQ(status, 0);
  forEachOutputLine(text, [&](std::istringstream& in) {
    char kind = 0;
    in >> kind;
    if (kind == 'S' || kind == 'M') {
      OracleSegment s{};
      in >> s.x0 >> s.y0 >> s.x1 >> s.y1;
      (kind == 'S' ? out.leaders : out.mlines).push_back(s);
    } else if (kind == 'X') {
      ArrowExclusion x{};
      in >> x.x >> x.y >> x.r;
      out.exclusions.push_back(x);
    }
  });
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

// Our segments that lie inside the box around theirs (grown by margin).
std::vector<OracleSegment> segmentsInBox(const std::vector<OracleSegment>& ours, const std::vector<OracleSegment>& theirs,
                                         double margin) {
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (const OracleSegment& s : theirs) {
    x0 = std::min({x0, s.x0, s.x1});
    y0 = std::min({y0, s.y0, s.y1});
    x1 = std::max({x1, s.x0, s.x1});
    y1 = std::max({y1, s.y0, s.y1});
  }
  std::vector<OracleSegment> inside;
  for (const OracleSegment& s : ours) {
    if (std::min(s.x0, s.x1) >= x0 - margin && std::max(s.x0, s.x1) <= x1 + margin &&
        std::min(s.y0, s.y1) >= y0 - margin && std::max(s.y0, s.y1) <= y1 + margin)
      inside.push_back(s);
  }
  return inside;
}

// Draws model space of path and compares on the device: ezdxf's leader points must lie on
// our segments; with all, also ezdxf's multiline points, and our points on ezdxf's
// segments. Without all, only our segments within the multilines' box are held to lie on
// ezdxf's multilines (ezdxf does not draw the breaks an edited multiline keeps).
void expectDrawnAsEzdxf(const std::string& path, const LeaderOracle& oracle, bool all) {
  HctSession session;
  std::string reason;
  ASSERT_TRUE(session.Open(path, reason)) << reason;
  ASSERT_TRUE(session.SelectLayout(0));
  OracleLineDevice device;
  ASSERT_TRUE(hctDrawInto(session, device));
  auto onDevice = [&](double x, double y, double* out) {
    const double world[3] = {x, y, 0};
    return hctWorldToView(session.drawing(), world, out) == 1;
  };
  auto toDevice = [&](const std::vector<OracleSegment>& world) {
    std::vector<OracleSegment> out;
    for (const OracleSegment& s : world) {
      double a[2], b[2];
      EXPECT_TRUE(onDevice(s.x0, s.y0, a) && onDevice(s.x1, s.y1, b));
      out.push_back({a[0], a[1], b[0], b[1]});
    }
    return out;
  };
  std::vector<OracleSegment> leaders = toDevice(oracle.leaders), mlines = toDevice(oracle.mlines);
  std::vector<ArrowExclusion> skip;
  for (const ArrowExclusion& e : oracle.exclusions) {
    double p[2], q[2];
    ASSERT_TRUE(onDevice(e.x, e.y, p) && onDevice(e.x + e.r, e.y, q));
    skip.push_back({p[0], p[1], std::hypot(q[0] - p[0], q[1] - p[1])});
  }
  // One device unit for rounding, one for the chords of the caps.
  const double tolerance = 2.0;
  if (!all) {
    EXPECT_EQ(strayPoints(leaders, device.segments, skip, tolerance, "ours lacks ezdxf's leader"), 0);
    EXPECT_EQ(strayPoints(segmentsInBox(device.segments, mlines, tolerance), mlines, skip, tolerance,
                          "ezdxf's multilines lack our"),
              0);
    return;
  }
  std::vector<OracleSegment> theirs = leaders;
  theirs.insert(theirs.end(), mlines.begin(), mlines.end());
  EXPECT_EQ(strayPoints(theirs, device.segments, skip, tolerance, "ours lacks ezdxf's"), 0);
  EXPECT_EQ(strayPoints(device.segments, theirs, skip, tolerance, "ezdxf lacks our"), 0);
}

TEST(LeaderMlineOracle, SegmentsCapsAndMitersLieWhereEzdxfDrawsThem) {
  TempFolder folder;
  const std::string path = folder.path() + "/leaders.dxf";
  const LeaderOracle oracle = ezdxfDrawing("write", path);
  ASSERT_GT(oracle.mlines.size(), 100u) << "ezdxf gave too little";
  ASSERT_GT(oracle.leaders.size(), 5u) << "ezdxf gave too little";
  HctStartFailure failure;
  ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  expectDrawnAsEzdxf(path, oracle, true);
  HctSession::Stop();
}

// The sample drawing's leader and multilines, from its DXF and its DWG form, lie where ezdxf
// draws those of the DXF.
TEST(LeaderMlineOracle, TheSampleDrawingsLeaderAndMultilines) {
  const std::string drawings = testDrawingsDir();
  const LeaderOracle oracle = ezdxfDrawing("read", drawings + "/dxf/sample_AC1015_ascii.dxf");
  ASSERT_GT(oracle.mlines.size(), 10u) << "ezdxf gave too little";
  ASSERT_GT(oracle.leaders.size(), 2u) << "ezdxf gave too little";
  HctStartFailure failure;
  ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  for (const char* name : {"/dxf/sample_AC1015_ascii.dxf", "/dwg/r2000-sample.dwg"}) {
    SCOPED_TRACE(name);
    expectDrawnAsEzdxf(drawings + name, oracle, false);
  }
  HctSession::Stop();
}

}  // namespace
