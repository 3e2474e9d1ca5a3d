// The placement of an image the host draws itself: per viewport record the picture's corners,
// its visible window and its clip boundary on the device, through the imageFrame procedure.
#include <cmath>
#include <new>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/image_draw.h"
#include "toolkit/render/detail/segment_output.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/view_setup.h"

namespace {

using DevicePoints = std::vector<HctDevicePoint>;

// Adding a half before truncation rounds positive coordinates to the nearest unit: 10.6 becomes
// 11.1 and then 11.
HctDevicePoint rounded(const HctVertex& v) {
  return {hctTruncateToDevice(v.x + 0.5), hctTruncateToDevice(v.y + 0.5)};
}

// The record's clip polygon, or its solid window as one (in window).
const HctPolygon* recordClip(const HctViewState* view, int32_t slot, HctVertex* window,
                             HctVertexList* list, int32_t* hole, HctPolygon* polygon) {
  // The returned polygon belongs either to the view or to the caller's storage. In the second case
  // it points into window, list and hole, so these must live as long as it is used.
  if (view->clipNodes && slot < view->clipNodes->polygonCount) {
    return &view->clipNodes->polygons[slot];
  }
  const HctDeviceBox w = hctSolidWindow(view, slot);
  window[0] = {w.x0, w.y0};
  window[1] = {w.x1, w.y0};
  window[2] = {w.x1, w.y1};
  window[3] = {w.x0, w.y1};
  *list = {4, window};
  *hole = 0;
  *polygon = {1, hole, list};
  return polygon;
}

// The first contour of ring clipped to the record, truncated (empty when nothing is left).
DevicePoints clipToRecord(const HctViewState* view, int32_t slot, std::vector<HctVertex> ring) {
  HctVertex window[4];
  HctVertexList windowList;
  int32_t windowHole;
  HctPolygon windowPolygon;
  const HctPolygon* clip = recordClip(view, slot, window, &windowList, &windowHole,
                                      &windowPolygon);
  int32_t hole = 0;
  HctVertexList list{static_cast<int32_t>(ring.size()), ring.data()};
  HctPolygon subject{1, &hole, &list};
  // Starts zeroed because it is released below even when the clip fails.
  HctPolygon result{};
  DevicePoints out;
  if (hctPolygonClip(hctClipIntersection, &subject, const_cast<HctPolygon*>(clip), &result) &&
      result.contourCount > 0) {
    const HctVertexList& c = result.contours[0];
    for (int32_t i = 0; i < c.count; ++i) {
      // No half is added here: the callers have already shifted the ring by 0.5, and a second
      // shift would move the result.
      out.push_back({hctTruncateToDevice(c.vertices[i].x), hctTruncateToDevice(c.vertices[i].y)});
    }
  }
  hctPolygonFree(&result);
  return out;
}

// True when the points share one x or one y, so that they enclose no area. An empty list also
// counts, as the loop then leaves both flags set.
bool degenerate(const DevicePoints& points) {
  bool sameX = true, sameY = true;
  for (const HctDevicePoint& p : points) {
    sameX = sameX && p.x == points[0].x;
    sameY = sameY && p.y == points[0].y;
  }
  return sameX || sameY;
}

// The clip-boundary vertices in pixels (pairs of doubles).
std::vector<double> boundaryPixels(const HctImageData& image) {
  std::vector<double> out;
  if (image.clipBoundaryType == 1) {
    // A rectangle needs a vertex count of at least 2 before its two corners are used; otherwise
    // the boundary is empty.
    if (image.clipVertexCount < 2) return out;
    const HctPoint2d a = image.clipCorner1, b = image.clipCorner2;
    return {a.x, a.y, b.x, a.y, b.x, b.y, a.x, b.y};
  }
  const int32_t count = std::min(image.clipVertexCount, hctBlobSize(image.clipVertices) / 16);
  HctStream* stream = count > 0 ? hctStreamOpenRead(image.clipVertices) : nullptr;
  if (!stream) return out;
  out.resize(static_cast<size_t>(count) * 2);
  // All or nothing, unlike the outline's reader: a short read discards the whole boundary. A
  // repeated closing vertex is kept here.
  if (!hctStreamReadRealArray(stream, out.data(), out.size())) out.clear();
  hctStreamFree(stream);
  return out;
}

void frameInRecord(HctDrawing* drawing, HctViewState* view, const HctImageData& image,
                   const HctMatrix& matrix, int32_t slot, const std::vector<double>& boundary) {
  const double w = image.sizeInPixels.x, h = image.sizeInPixels.y;
  // The ring starts at the insertion point, since position (0, h) has no v part, and goes on to
  // insertion + w u, then + h v, then back over the insertion point's side.
  const HctPoint3d world[4] = {hctPixelToDrawing(image, 0, h), hctPixelToDrawing(image, w, h),
                               hctPixelToDrawing(image, w, 0), hctPixelToDrawing(image, 0, 0)};
  std::vector<HctVertex> ring(4);
  HctImageFrame frame{};
  for (int i = 0; i < 4; ++i) {
    const HctVertex v = hctProjectPoint(world[i], matrix);
    // The ring keeps its fractions for the clip, while the frame's corners are rounded at once and
    // stay unclipped, so the host gets the full placement.
    ring[i] = {v.x + 0.5, v.y + 0.5};
    frame.corners[i] = rounded(v);
  }
  int32_t count = 4;
  hctRemoveDuplicatePoints(ring.data(), &count);
  ring.resize(static_cast<size_t>(count));
  // Widened before the clip and the early returns, so a picture that is collapsed or outside the
  // window still counts in the bounds.
  if (HctViewState* bounds = hctBoundsView(view, slot)) {
    for (const HctVertex& v : ring) hctWidenBounds(bounds, v.x, v.y);
  }
  // Two distinct corners mean the picture projects to a line. It is stroked directly and the
  // host's procedure is not called.
  if (count == 2) {
    hctStrokeDeviceSegment(drawing, ring[0].x, ring[0].y, ring[1].x, ring[1].y, slot);
    return;
  }
  if (count < 3) return;
  DevicePoints window = clipToRecord(view, slot, ring);
  if (window.size() < 3 || degenerate(window)) return;
  std::vector<HctVertex> clip;
  for (size_t i = 0; i + 1 < boundary.size(); i += 2) {
    clip.push_back(hctProjectPoint(hctPixelToDrawing(image, boundary[i] + 0.5,
                                                     boundary[i + 1] + 0.5), matrix));
  }
  DevicePoints list2;
  // A shown boundary of three or more vertices is cut to the record. Otherwise its projected
  // vertices are passed on rounded and uncut, even when clipping is off.
  if (hctImageClipShown(image) && clip.size() >= 3) {
    for (HctVertex& v : clip) v = {v.x + 0.5, v.y + 0.5};
    list2 = clipToRecord(view, slot, clip);
  } else {
    for (const HctVertex& v : clip) list2.push_back(rounded(v));
  }
  frame.count1 = static_cast<int32_t>(window.size());
  // These pointers lead into vectors local to this call, so the host may use them only until its
  // procedure returns.
  frame.points1 = window.data();
  frame.count2 = static_cast<int32_t>(list2.size());
  frame.points2 = list2.empty() ? nullptr : list2.data();
  frame.value = image.displayProperties;
  frame.boundary = boundary.empty() ? nullptr : boundary.data();
  // Counts vertices, not doubles: a rectangle's 8 values give 4.
  frame.boundaryCount = static_cast<int32_t>(boundary.size() / 2);
  hctRenderState()->procs.imageFrame(&frame, hctUserValue(drawing));
}

}  // namespace

int32_t hctDrawImageFrame(HctDrawing* drawing, const HctImageData& image,
                          const HctMatrix* transforms) {
  HctViewState* view = hctViewOf(drawing);
  const HctRenderState* state = hctRenderState();
  // Having nothing to place is not a failure, so the result is 1; 0 is kept for running out of
  // memory.
  if (!view || !state || !state->procs.imageFrame || !transforms ||
      !hctImageIsPlaceable(image)) {
    return 1;
  }
  try {
    const std::vector<double> boundary = boundaryPixels(image);
    // An empty range to begin with, so the loop does not run unless the call below sets one.
    int32_t first = 0, last = -1;
    hctPictureRecordRange(view, &first, &last);
    for (int32_t slot = first; slot <= last; ++slot) {
      if (hctRecordDrawn(view, slot)) {
        frameInRecord(drawing, view, image, transforms[slot], slot, boundary);
      }
    }
  } catch (const std::bad_alloc&) {
    hctReportFatal(2);
    return 0;
  }
  return 1;
}
