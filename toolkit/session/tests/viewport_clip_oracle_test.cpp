// The clipped viewports of text_in_viewports.dxf against an independent clipper: the strokes
// we draw inside each viewport equal the strokes we draw without its clipping entity, cut
// by Debian's Clipper library (open paths) to the outline ezdxf flattens from that entity.
#ifdef MIREVAL_HAVE_POLYCLIPPING

#include <gtest/gtest.h>

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/core/tests/command_output.h"
#include "toolkit/session/drawing_session.h"
#include "toolkit/session/tests/segment_device.h"
#include "toolkit/session/device_host.h"
#include "tests/support/test_paths.h"

namespace {

constexpr double kClipperScale = 64.0;

using ClipOracleSegment = std::array<double, 4>;
using OracleRing = std::vector<std::array<double, 2>>;

struct ClippedViewport {
  double cx, cy, width, height;       // paper units
  std::vector<double> boundary;       // x y pairs, paper units
};

std::vector<ClippedViewport> oracleViewports(const std::string& drawing, const char* layout) {
  const std::string command = "/usr/bin/python3 '" + testDataDir() +
                              "/ezdxf_viewport_clips.py' '" + drawing + "' " + layout;
  std::vector<ClippedViewport> out;
  int status = 0;
  const std::string text = commandOutput(command, &status);
  if (status != 0) return {};
  forEachOutputLine(text, [&](std::istringstream& fields) {
    std::string word;
    fields >> word;
    if (word == "VIEWPORT") {
      ClippedViewport v{};
      fields >> v.cx >> v.cy >> v.width >> v.height;
      out.push_back(v);
    } else if (word == "BOUNDARY" && !out.empty()) {
      for (double value; fields >> value;) out.back().boundary.push_back(value);
    }
  });
  return out;
}

std::array<double, 2> toDevice(HctDrawing* drawing, double x, double y) {
  const double world[3] = {x, y, 0.0};
  std::array<double, 2> device{};
  EXPECT_EQ(hctWorldToView(drawing, world, device.data()), 1);
  return device;
}

ClipperLib::IntPoint clipperPoint(double x, double y) {
  return {std::llround(x * kClipperScale), std::llround(y * kClipperScale)};
}

// The segments of device lying inside the viewport's device rectangle (both ends, one unit
// of slack).
std::vector<ClipOracleSegment> insideViewport(HctDrawing* drawing, const ClippedViewport& v,
                                                  const ColourSegmentDevice& device) {
  const auto a = toDevice(drawing, v.cx - v.width / 2, v.cy - v.height / 2);
  const auto b = toDevice(drawing, v.cx + v.width / 2, v.cy + v.height / 2);
  const double x0 = std::min(a[0], b[0]) - 1, x1 = std::max(a[0], b[0]) + 1;
  const double y0 = std::min(a[1], b[1]) - 1, y1 = std::max(a[1], b[1]) + 1;
  auto in = [&](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
  std::vector<ClipOracleSegment> out;
  for (const ColouredSegment& s : device.segments) {
    const auto& e = s.ends;
    if (in(e[0], e[1]) && in(e[2], e[3])) out.push_back({1.0 * e[0], 1.0 * e[1], 1.0 * e[2], 1.0 * e[3]});
  }
  return out;
}

double strokeLength(const ClipOracleSegment& s) { return std::hypot(s[2] - s[0], s[3] - s[1]); }

double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, squared = dx * dx + dy * dy;
  const double t = squared > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / squared, 0.0, 1.0) : 0.0;
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

double distanceToRing(double x, double y, const OracleRing& ring) {
  double best = 1e300;
  for (size_t k = 0; k < ring.size(); ++k) {
    const auto& a = ring[k];
    const auto& b = ring[(k + 1) % ring.size()];
    best = std::min(best, distanceToSegment(x, y, a[0], a[1], b[0], b[1]));
  }
  return best;
}

// Two ends agree when they are within the tolerance, or when both are cuts by the boundary
// (within the tolerance of it) on the same stroke: where a stroke crosses the outline at a
// shallow angle the inscribed chords move the cut along it by more than they move the outline.
bool endsAgree(double ax, double ay, double bx, double by, const ClipOracleSegment& line, const OracleRing& ring,
               double tolerance) {
  if (std::hypot(ax - bx, ay - by) <= tolerance) return true;
  const double onLine = distanceToSegment(bx, by, line[0] - (line[2] - line[0]) * 1e3,
                                          line[1] - (line[3] - line[1]) * 1e3,
                                          line[2] + (line[2] - line[0]) * 1e3,
                                          line[3] + (line[3] - line[1]) * 1e3);
  return onLine <= 1.5 && distanceToRing(ax, ay, ring) <= tolerance &&
         distanceToRing(bx, by, ring) <= tolerance;
}

// Every segment of from longer than twice the tolerance, and not lying along the boundary
// (the clipping entity is drawn on the sheet too), has one in to whose ends agree with its
// own (either way round). The number of those without one.
int unmatched(const std::vector<ClipOracleSegment>& from, const std::vector<ClipOracleSegment>& to, const OracleRing& ring,
              double tolerance) {
  int missing = 0;
  for (const ClipOracleSegment& s : from) {
    if (strokeLength(s) <= 2 * tolerance) continue;
    const double mx = (s[0] + s[2]) / 2, my = (s[1] + s[3]) / 2;
    if (distanceToRing(s[0], s[1], ring) <= tolerance && distanceToRing(s[2], s[3], ring) <= tolerance &&
        distanceToRing(mx, my, ring) <= tolerance) {
      continue;
    }
    bool found = false;
    for (const ClipOracleSegment& t : to) {
      found = (endsAgree(s[0], s[1], t[0], t[1], s, ring, tolerance) &&
               endsAgree(s[2], s[3], t[2], t[3], s, ring, tolerance)) ||
              (endsAgree(s[0], s[1], t[2], t[3], s, ring, tolerance) &&
               endsAgree(s[2], s[3], t[0], t[1], s, ring, tolerance));
      if (found) break;
    }
    if (!found) ++missing;
  }
  return missing;
}

// The oracle's outline in device units.
OracleRing deviceRing(HctDrawing* drawing, const ClippedViewport& v) {
  OracleRing ring;
  for (size_t k = 0; k + 1 < v.boundary.size(); k += 2) {
    const auto d = toDevice(drawing, v.boundary[k], v.boundary[k + 1]);
    ring.push_back({d[0], d[1]});
  }
  return ring;
}

// The unclipped segments cut by the boundary (device units), each piece a segment.
std::vector<ClipOracleSegment> clipByOracle(HctDrawing* drawing, const ClippedViewport& v,
                                                const std::vector<ClipOracleSegment>& strokes) {
  ClipperLib::Path ring;
  for (const auto& d : deviceRing(drawing, v)) ring.push_back(clipperPoint(d[0], d[1]));
  ClipperLib::Clipper clipper;
  for (const auto& s : strokes) {
    clipper.AddPath({clipperPoint(s[0], s[1]), clipperPoint(s[2], s[3])}, ClipperLib::ptSubject, false);
  }
  clipper.AddPath(ring, ClipperLib::ptClip, true);
  ClipperLib::PolyTree tree;
  clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  ClipperLib::Paths open;
  ClipperLib::OpenPathsFromPolyTree(tree, open);
  std::vector<ClipOracleSegment> out;
  for (const ClipperLib::Path& p : open) {
    for (size_t k = 1; k < p.size(); ++k) {
      out.push_back({p[k - 1].X / kClipperScale, p[k - 1].Y / kClipperScale,
                     p[k].X / kClipperScale, p[k].Y / kClipperScale});
    }
  }
  return out;
}

TEST(ViewportClipOracle, ClippedViewportsEqualAnIndependentClipOfTheirContent) {
  HctStartFailure failure;
  ASSERT_TRUE(HctSession::Start(nullptr, &failure)) << failure.text;
  const std::string path = std::string(testDrawingsDir()) + "/dxf/text_in_viewports.dxf";
  const std::vector<ClippedViewport> viewports = oracleViewports(path, "Layout1");
  ASSERT_EQ(viewports.size(), 4u) << "/usr/bin/python3 with ezdxf must read the viewports";
  {
    HctSession session;
    std::string reason;
    ASSERT_TRUE(session.Open(path, reason)) << reason;
    ASSERT_TRUE(session.SelectLayoutByName("Layout1"));
    ColourSegmentDevice clipped, unclipped;
    ASSERT_TRUE(hctDrawInto(session, clipped));
    HctViewState* view = hctViewOf(session.drawing());
    ASSERT_NE(view, nullptr);
    int boundaries = 0;
    for (int32_t i = 1; i < view->recordCount; ++i) {
      if (!view->records[i].clipBoundary) continue;
      ++boundaries;
      hctBlobFree(view->records[i].clipBoundary);
      view->records[i].clipBoundary = nullptr;
    }
    EXPECT_EQ(boundaries, 4);
    ASSERT_TRUE(hctDrawInto(session, unclipped));
    HctDrawing* drawing = session.drawing();
    // Our outline is inscribed in the curve (chords of 20 segments per quarter turn): a cut
    // may lie inside ezdxf's by the chords' sagitta, plus a device unit of rounding.
    const double scale = std::hypot(toDevice(drawing, 1, 0)[0] - toDevice(drawing, 0, 0)[0],
                                    toDevice(drawing, 1, 0)[1] - toDevice(drawing, 0, 0)[1]);
    for (const ClippedViewport& v : viewports) {
      SCOPED_TRACE(v.cx);
      const double radius = std::max(v.width, v.height) / 2 * scale;
      const double tolerance = 1.5 + radius * (1 - std::cos(std::acos(-1.0) / 80));
      const auto ours = insideViewport(drawing, v, clipped);
      const auto theirs = clipByOracle(drawing, v, insideViewport(drawing, v, unclipped));
      EXPECT_GT(theirs.size(), 10u);
      EXPECT_LT(ours.size(), insideViewport(drawing, v, unclipped).size());
      const OracleRing ring = deviceRing(drawing, v);
      EXPECT_EQ(unmatched(theirs, ours, ring, tolerance), 0);
      EXPECT_EQ(unmatched(ours, theirs, ring, tolerance), 0);
    }
  }
  HctSession::Stop();
}

}  // namespace

#endif  // MIREVAL_HAVE_POLYCLIPPING
