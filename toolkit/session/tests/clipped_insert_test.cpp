// The clipped block reference of the R2000 sample drawing (DWG and DXF): the circle of its
// block is cut to the spatial filter's boundary that ezdxf reads from the filter's groups
// (data/ezdxf_clipped_insert.py), and XCLIPFRAME 1 draws that boundary in colour 0; 2 shows
// the frame on screen only, so the page, a plot, leaves it out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/core/dictionary_iterator.h"
#include "toolkit/core/object_access.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/core/tests/command_output.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/segment_device.h"
#include "toolkit/session/device_host.h"
#include "tests/support/test_paths.h"

namespace {

struct ClipOracle {
  double cx = 0, cy = 0, r = 0;       // the block's circle in the world
  std::vector<double> boundary;       // x y pairs, world
};

ClipOracle clipOracle() {
  const std::string command = "/usr/bin/python3 '" + testDataDir() +
                              "/ezdxf_clipped_insert.py' '" + testDrawingsDir() +
                              "/dxf/sample_AC1015_ascii.dxf' D2F";
  ClipOracle out;
  int status = 0;
  const std::string text = commandOutput(command, &status);
  if (status != 0) return {};
  forEachOutputLine(text, [&](std::istringstream& fields) {
    std::string word;
    fields >> word;
    if (word == "CIRCLE") fields >> out.cx >> out.cy >> out.r;
    if (word == "BOUNDARY") {
      for (double v; fields >> v;) out.boundary.push_back(v);
    }
  });
  return out;
}

std::array<double, 2> deviceOf(HctDrawing* drawing, double x, double y) {
  const double world[3] = {x, y, 0.0};
  std::array<double, 2> d{};
  EXPECT_EQ(hctWorldToView(drawing, world, d.data()), 1);
  return d;
}

// The DXF sample keeps XCLIPFRAME (2) in its DICTIONARYVAR object 136E.
void setXclipFrame(HctDrawing* drawing, int16_t value) {
  ASSERT_EQ(hctDictionaryVarInt(drawing, "XCLIPFRAME", -1), 2);
  auto variable = std::make_unique<HctObjectRecord>();
  ASSERT_EQ(hctPeekObject(drawing, hctHandleFromU32(0x136E), variable.get()), 1);
  std::snprintf(variable->data.dictionaryVar.value, sizeof variable->data.dictionaryVar.value, "%d", value);
  ASSERT_EQ(hctUpdateObject(drawing, variable.get()), 1);
  ASSERT_EQ(hctDictionaryVarInt(drawing, "XCLIPFRAME", -1), value);
}

TEST(ClippedInsert, SampleCircleIsCutToItsFilterAndFramedWithXclipframe) {
  const ClipOracle oracle = clipOracle();
  ASSERT_EQ(oracle.boundary.size(), 8u) << "/usr/bin/python3 with ezdxf must read the filter";
  HctStartFailure failure;
  ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  // The DWG is drawn with its own XCLIPFRAME (2: shown, not plotted), the DXF with 0, 1 and 2.
  struct Case {
    const char* name;
    int16_t frame;  // -1: as the file has it
    bool framed;
  };
  for (const Case& c : {Case{"/dwg/r2000-sample.dwg", -1, false}, Case{"/dxf/sample_AC1015_ascii.dxf", 0, false},
                        Case{"/dxf/sample_AC1015_ascii.dxf", 1, true},
                        Case{"/dxf/sample_AC1015_ascii.dxf", 2, false}}) {
    const char* name = c.name;
    const bool frame = c.framed;
    {
      SCOPED_TRACE(std::string(name) + " XCLIPFRAME " + std::to_string(c.frame));
      HctSession session;
      std::string reason;
      ASSERT_TRUE(session.Open(std::string(testDrawingsDir()) + name, reason)) << reason;
      if (c.frame >= 0) setXclipFrame(session.drawing(), c.frame);
      ASSERT_TRUE(session.SelectLayout(0));
      ColourSegmentDevice device;
      ASSERT_TRUE(hctDrawInto(session, device));
      HctDrawing* drawing = session.drawing();
      const auto lo = deviceOf(drawing, oracle.boundary[0], oracle.boundary[1]);
      const auto hi = deviceOf(drawing, oracle.boundary[4], oracle.boundary[5]);
      const auto centre = deviceOf(drawing, oracle.cx, oracle.cy);
      const double radius = std::hypot(deviceOf(drawing, oracle.cx + oracle.r, oracle.cy)[0] - centre[0],
                                       deviceOf(drawing, oracle.cx + oracle.r, oracle.cy)[1] - centre[1]);
      // Chords lie within their sagitta inside the circle: 20 segments per quarter turn, or
      // fewer on a small device, within half a device unit of the circle.
      const double pi = std::acos(-1.0);
      const int fitted = (static_cast<int>(std::ceil(pi / std::acos(1 - 0.5 / radius))) + 3) / 4 * 4;
      const int perCircle = std::clamp(fitted, 4, 80);
      const double tolerance = 1.5 + radius * (1 - std::cos(pi / perCircle));
      auto onCircle = [&](double x, double y) {
        return std::abs(std::hypot(x - centre[0], y - centre[1]) - radius) <= tolerance;
      };
      auto inside = [&](double x, double y) {
        return x >= lo[0] - 1.5 && x <= hi[0] + 1.5 && y >= lo[1] - 1.5 && y <= hi[1] + 1.5;
      };
      int arcs = 0, cutsAtRight = 0, cutsAtBottom = 0;
      for (const ColouredSegment& s : device.segments) {
        const auto& e = s.ends;
        if (!onCircle(e[0], e[1]) || !onCircle(e[2], e[3]) || std::hypot(e[2] - e[0], e[3] - e[1]) > radius) {
          continue;
        }
        ++arcs;
        EXPECT_TRUE(inside(e[0], e[1]) && inside(e[2], e[3]))
            << e[0] << "," << e[1] << " " << e[2] << "," << e[3];
        for (int k : {0, 2}) {
          cutsAtRight += std::abs(e[k] - hi[0]) <= 1.5;
          cutsAtBottom += std::abs(e[k + 1] - lo[1]) <= 1.5;
        }
      }
      EXPECT_GT(arcs, perCircle / 16) << "radius " << radius;  // more than a sixteenth of them
      EXPECT_GE(cutsAtRight, 1);
      EXPECT_GE(cutsAtBottom, 1);
      // The frame: the boundary's four edges in colour 0.
      int edges = 0;
      for (const ColouredSegment& s : device.segments) {
        const auto& e = s.ends;
        if (s.colour != 0) continue;
        const bool horizontal = std::abs(e[1] - e[3]) <= 1 && (std::abs(e[1] - lo[1]) <= 1.5 || std::abs(e[1] - hi[1]) <= 1.5) &&
                                std::abs(std::abs(e[2] - e[0]) - (hi[0] - lo[0])) <= 2;
        const bool vertical = std::abs(e[0] - e[2]) <= 1 && (std::abs(e[0] - lo[0]) <= 1.5 || std::abs(e[0] - hi[0]) <= 1.5) &&
                              std::abs(std::abs(e[3] - e[1]) - (hi[1] - lo[1])) <= 2;
        edges += horizontal || vertical;
      }
      EXPECT_EQ(edges, frame ? 4 : 0);
    }
  }
  HctSession::Stop();
}

}  // namespace
