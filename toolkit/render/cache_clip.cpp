// The display-list cache's clippers: replayed segments and rings are cut to the device
// rectangle before they reach the host.
#include <algorithm>
#include <cmath>

#include "toolkit/clip/polygon.h"
#include "toolkit/render/detail/box_clip.h"
#include "toolkit/render/detail/display_cache.h"
#include "toolkit/render/render_state.h"

namespace {


// Cuts device-space lines and rings to cache->device. The line path clips one segment, then sends
// the host only the moves and draws that the cache's emitted pen shows to be needed, so its calls
// must come in drawing order. The two ring paths send nothing and hand points back to the caller:
// one walks a single ring through four edge passes in integer coordinates, the other turns each
// ring into a floating-point polygon and intersects it with the window.
int32_t sign(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// One edge pass of the ring clipper: the points on the inner side of edge p-q, with the
// crossings; the output is sized from the input.
std::vector<HctDevicePoint> clipEdge(const std::vector<HctDevicePoint>& in, HctDevicePoint p,
                                     HctDevicePoint q, int32_t s) {
  // Builds a line function that is zero on the edge, with a sign telling the side; s = 1 keeps the
  // positive side. The input must not be empty, since the pass starts from its last point to cover
  // the closing segment.
  const int64_t a = int64_t{p.y} - q.y, b = int64_t{q.x} - p.x, c = -p.x * a - p.y * b;
  auto f = [&](const HctDevicePoint& v) { return a * v.x + b * v.y + c; };
  std::vector<HctDevicePoint> out;
  out.reserve(in.size() * 2);
  HctDevicePoint previous = in.back();
  for (const HctDevicePoint& current : in) {
    const int64_t fp = f(previous), fc = f(current);
    const int32_t sp = s * sign(fp), sc = s * sign(fc);
    if (sp >= 0) out.push_back(previous);
    if (sp != 0 && sc != 0 && sp != sc) {
      // Each end is weighted by the other end's distance. With the edge at x = 0 and height 100, x
      // = -10 gives 1000 and x = 30 gives 3000, so the crossing is (3000 * -10 + 1000 * 30) / 4000
      // = 0.
      const double wp = std::fabs(double(fp)), wc = std::fabs(double(fc));
      out.push_back({static_cast<int32_t>((wc * previous.x + wp * current.x) / (wp + wc)),
                     static_cast<int32_t>((wc * previous.y + wp * current.y) / (wp + wc))});
    }
    previous = current;
  }
  return out;
}

}  // namespace

int32_t hctClipLineToWindow(HctDisplayCache* cache, int32_t x1, int32_t y1, int32_t x2,
                            int32_t y2, void* userValue) {
  // The logical pen takes the uncut end before any early return, so a segment wholly outside the
  // window still moves it and the next one starts in the right place.
  cache->logicalPenX = x2;
  cache->logicalPenY = y2;
  const HctRect& r = cache->device;
  int64_t ax = x1, ay = y1, bx = x2, by = y2;
  if (!hctClipToBox<int64_t>(ax, ay, bx, by, r.x0, r.y0, r.x1, r.y1)) return 0;
  const HctRenderState* state = hctRenderState();
  if (!state || !state->procs.hostLineTo || !state->procs.hostMoveTo) return 0;
  // A segment that continues from the last emitted point needs no move. After a cut at the border
  // the emitted pen stays at the cut, so a line that re-enters elsewhere gets its own move.
  if (ax != cache->emittedPenX || ay != cache->emittedPenY) {
    state->procs.hostMoveTo(static_cast<int32_t>(ax), static_cast<int32_t>(ay), userValue);
    state->procs.hostLineTo(static_cast<int32_t>(bx), static_cast<int32_t>(by), userValue);
  } else if (bx != cache->emittedPenX || by != cache->emittedPenY) {
    state->procs.hostLineTo(static_cast<int32_t>(bx), static_cast<int32_t>(by), userValue);
  }
  cache->emittedPenX = static_cast<int32_t>(bx);
  cache->emittedPenY = static_cast<int32_t>(by);
  return 1;
}

int32_t hctClipRingToWindow(const HctDisplayCache* cache, std::vector<HctDevicePoint> ring,
                            std::vector<HctDevicePoint>* out) {
  out->clear();
  if (ring.size() < 3) return 0;
  const HctDevicePoint& p0 = ring[0];
  const HctDevicePoint& p1 = ring[1];
  const HctDevicePoint& p2 = ring[2];
  int32_t s = sign((int64_t{p1.x} - p0.x) * (int64_t{p2.y} - p1.y) -
                   (int64_t{p1.y} - p0.y) * (int64_t{p2.x} - p1.x));
  // The ring came by value, so reversing it leaves the caller's order alone. p0 to p2 refer into
  // it and no longer name the same points afterwards.
  if (s < 0) {
    std::reverse(ring.begin(), ring.end());
    s = 1;
  }
  const HctRect& r = cache->device;
  const HctDevicePoint c[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
  for (int edge = 0; edge < 4; ++edge) {
    // Each pass feeds the next; the edges run from corner 3 to 0, 0 to 1, 1 to 2 and 2 to 3.
    ring = clipEdge(ring, c[(edge + 3) % 4], c[edge], s);
    if (ring.size() < 3) return 0;
  }
  *out = std::move(ring);
  return 1;
}

bool hctClipRingsToWindow(const HctDisplayCache* cache, const std::vector<HctDevicePoint>& points,
                          const std::vector<int32_t>& counts, std::vector<HctDevicePoint>* out,
                          std::vector<int32_t>* outCounts) {
  out->clear();
  outCounts->clear();
  const HctRect& r = cache->device;
  HctVertex corners[4] = {{double(r.x0), double(r.y0)}, {double(r.x1), double(r.y0)},
                          {double(r.x1), double(r.y1)}, {double(r.x0), double(r.y1)}};
  HctVertexList windowList{4, corners};
  int32_t windowHole = 0;
  HctPolygon window{1, &windowHole, &windowList};
  size_t at = 0;
  for (int32_t count : counts) {
    std::vector<HctVertex> ring;
    // The index runs on across rings, so a ring skipped below for having under three points still
    // uses up its share. Counts that exceed the points stop at the end of the list.
    for (int32_t i = 0; i < count && at < points.size(); ++i, ++at) {
      ring.push_back({double(points[at].x), double(points[at].y)});
    }
    if (ring.size() < 3) continue;
    HctVertexList list{static_cast<int32_t>(ring.size()), ring.data()};
    int32_t hole = 0;
    HctPolygon subject{1, &hole, &list};
    HctPolygon result{};
    // On failure the contours of earlier rings remain in the output.
    if (!hctPolygonClip(hctClipIntersection, &subject, &window, &result)) return false;
    // One ring may yield several contours or none, so outCounts need not match counts in length.
    for (int32_t k = 0; k < result.contourCount; ++k) {
      const HctVertexList& contour = result.contours[k];
      for (int32_t i = 0; i < contour.count; ++i) {
        out->push_back({static_cast<int32_t>(contour.vertices[i].x),
                        static_cast<int32_t>(contour.vertices[i].y)});
      }
      outCounts->push_back(contour.count);
    }
    hctPolygonFree(&result);
  }
  return true;
}
