// The display-list cache's control: the virtual square, the reference view, the test that
// decides whether a view can be served, the window, the cells and the recorder slots.
#include "toolkit/render/detail/display_cache.h"

#include <cmath>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/detail/clip_codes.h"
#include "toolkit/render/detail/view_matrix.h"
#include "toolkit/render/view_setup.h"

namespace {

// Marks a colour or lineweight as not yet set, both in the cells and in the cache's own current
// values.
constexpr int16_t kNoAttribute = -32000;
constexpr int16_t kPenStart = -10000;

// Exact comparison without tolerance: the smallest difference in a component counts as another
// vector, and a NaN component never matches, not even itself.
bool sameVector(const HctPoint4d& a, const HctPoint4d& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

HctDisplayCache* hctCurrentCache() {
  const HctRenderState* state = hctRenderState();
  return state ? state->currentCache : nullptr;
}

void hctSetCurrentCache(HctDisplayCache* cache) {
  if (HctRenderState* state = hctRenderState()) state->currentCache = cache;
}

// Creates the cache on first use and leaves it owned by the view. The zeroed memory makes valid 0,
// so the first hctPrepareCachedView sets up a recording. Null means there is no view or no memory.
HctDisplayCache* hctViewCache(HctDrawing* drawing) {
  HctViewState* view = hctViewOf(drawing);
  if (!view) return nullptr;
  if (!view->cache) {
    view->cache = static_cast<HctDisplayCache*>(hctSysMalloc(sizeof(HctDisplayCache)));
    if (!view->cache) return nullptr;
    std::memset(view->cache, 0, sizeof(HctDisplayCache));
    // Needed after the memset because the starting pen and attribute values of a cell are not
    // zero.
    hctClearCacheCells(view->cache);
  }
  return view->cache;
}

void hctFreeViewCache(HctViewState* view) {
  if (!view || !view->cache) return;
  hctFreeCacheCells(view->cache);
  // The render state must let go of the pointer before the memory is freed, or the current cache
  // would dangle.
  if (hctCurrentCache() == view->cache) hctSetCurrentCache(nullptr);
  hctSysFree(view->cache);
  view->cache = nullptr;
}

// The longer device side is given the whole kHctVirtualSide and the other is scaled to keep the
// proportions, truncated: a device of 400 by 200 gets the full side by half of it. A zero size
// gives zero instead of a division by zero.
void hctMapToVirtualSpace(HctDisplayCache* cache, const HctRect& device, HctRect* virtualOut) {
  const int32_t w = device.x1 - device.x0, h = device.y1 - device.y0;
  int32_t vw = kHctVirtualSide, vh = kHctVirtualSide;
  if (w < h) vw = h > 0 ? static_cast<int32_t>(double(w) * kHctVirtualSide / h) : 0;
  else vh = w > 0 ? static_cast<int32_t>(double(h) * kHctVirtualSide / w) : 0;
  cache->device = device;
  cache->deviceWidth = w;
  cache->deviceHeight = h;
  cache->virtualWidth = static_cast<int16_t>(vw);
  cache->virtualHeight = static_cast<int16_t>(vh);
  cache->recordingScale = double(w) / kHctVirtualSide;
  *virtualOut = {0, 0, vw, vh};
}

// Must follow hctApplyView with the virtual rectangle, since it keeps the matrix then found in the
// view's first record; later views are measured through that matrix.
void hctStoreCacheReference(HctDisplayCache* cache, const HctViewState* view,
                            const HctDeviceExtents& extents) {
  cache->reference = extents;
  cache->referenceMatrix = view->records[0].matrix;
}

// Pans a copy of the extents, so the caller's stay as they are, and sends the moved target through
// the reference matrix. For a view 10 by 4, k = 0.5 moves the target by 5 and 2 to the upper
// corner, and k = -0.5 reaches the lower one.
HctPoint4d hctViewCornerToVirtual(const HctDisplayCache* cache, const HctDeviceExtents& extents,
                                  double k) {
  HctDeviceExtents moved = extents;
  hctPanView(&moved, k * extents.width, k * extents.height);
  HctPoint4d out{};
  hctTransformPoint(moved.target, cache->referenceMatrix, &out);
  return out;
}

// Gives the smallest view size the recording can still serve, by the ratio
// hctCacheNeedsRegeneration tests. With a device width a quarter of kHctVirtualSide and a
// reference width of 100, the limit is 25.
int32_t hctCacheZoomLimit(const HctDisplayCache* cache, double* width, double* height) {
  *width = double(cache->deviceWidth) / kHctVirtualSide * cache->reference.width;
  *height = double(cache->deviceHeight) / kHctVirtualSide * cache->reference.height;
  return 1;
}

int32_t hctCacheNeedsRegeneration(const HctDisplayCache* cache, const HctDeviceExtents& extents) {
  const HctDeviceExtents& r = cache->reference;
  if (!sameVector(extents.direction, r.direction) || !sameVector(extents.up, r.up)) return 1;
  // Guards the divisions below; the negated form also catches NaN.
  if (!(r.width > 0) || !(r.height > 0)) return 1;
  // Zoomed in this far, the view would cover fewer virtual units than the device has pixels. With
  // a device a quarter of the virtual side and a reference width of 100, a view 20 wide gives 0.2
  // < 0.25 and regenerates, while 30 wide passes.
  if (double(cache->deviceWidth) / kHctVirtualSide > extents.width / r.width ||
      double(cache->deviceHeight) / kHctVirtualSide > extents.height / r.height) {
    return 1;
  }
  const HctPoint4d lower = hctViewCornerToVirtual(cache, extents, -0.5);
  const HctPoint4d upper = hctViewCornerToVirtual(cache, extents, 0.5);
  // A view reaching outside the recorded square cannot be served. The upper edges have one unit of
  // slack, and a NaN corner also regenerates.
  if (!(lower.x >= 0) || !(lower.y >= 0)) return 1;
  if (!(upper.x <= cache->virtualWidth + 1) || !(upper.y <= cache->virtualHeight + 1)) return 1;
  return 0;
}

void hctComputeCacheWindow(HctDisplayCache* cache, const HctDeviceExtents& extents) {
  const HctPoint4d lower = hctViewCornerToVirtual(cache, extents, -0.5);
  const HctPoint4d upper = hctViewCornerToVirtual(cache, extents, 0.5);
  // Truncates toward zero and keeps the low 16 bits: 12.9 gives 12, 70000 gives 4464. NaN and
  // infinity become 0 because converting them to an integer is undefined.
  auto unit = [](double v) {
    return std::isfinite(v) ? static_cast<int32_t>(static_cast<uint16_t>(static_cast<int32_t>(v)))
                            : 0;
  };
  cache->wx0 = unit(lower.x);
  cache->wy0 = unit(lower.y);
  cache->wx1 = unit(upper.x);
  cache->wy1 = unit(upper.y);
  cache->ww = cache->wx1 - cache->wx0;
  cache->wh = cache->wy1 - cache->wy0;
}

// Overwrites the stream and blob pointers without releasing them, so cells that own any must go
// through hctFreeCacheCells first.
void hctClearCacheCells(HctDisplayCache* cache) {
  for (HctCacheCell& cell : cache->cells) {
    cell = {nullptr, nullptr, kPenStart, kPenStart, kNoAttribute, kNoAttribute};
  }
}

// Ends recording but keeps the blobs for replay. Clearing each stream pointer makes a second call
// harmless.
void hctCloseCacheStreams(HctDisplayCache* cache) {
  for (HctCacheCell& cell : cache->cells) {
    if (cell.stream && !hctStreamClose(cell.stream) && cell.blob) {
      hctBlobFree(cell.blob);  // a cell whose records were lost keeps none
      cell.blob = nullptr;
    }
    cell.stream = nullptr;
  }
}

void hctFreeCacheCells(HctDisplayCache* cache) {
  // Streams are closed before the blobs they belong to are freed.
  hctCloseCacheStreams(cache);
  for (HctCacheCell& cell : cache->cells) {
    if (cell.blob) hctBlobFree(cell.blob);
    cell.blob = nullptr;
  }
}

void hctResetCacheCells(HctDisplayCache* cache) {
  hctFreeCacheCells(cache);
  hctClearCacheCells(cache);
}

// Replaces only the active procedures; the host's own stay in the host fields, from which
// hctRestoreDeviceProcs brings them back.
void hctInstallCacheRecorders() {
  HctRenderState* state = hctRenderState();
  if (!state) return;
  HctDeviceProcs& p = state->procs;
  p.color = &hctRecordColor;
  p.moveTo = &hctRecordMoveTo;
  p.lineTo = &hctRecordLineTo;
  p.polygon = &hctRecordPolygon;
  p.polyPolygon = &hctRecordPolyPolygon;
  p.imageStrip = &hctRecordImageStrip;
  p.oleFrame = &hctRecordOleFrame;
  p.imageFrame = &hctRecordImageFrame;
  p.lineweight = &hctRecordLineweight;
}

void hctRestoreDeviceProcs() {
  HctRenderState* state = hctRenderState();
  if (!state) return;
  HctDeviceProcs& p = state->procs;
  p.moveTo = p.hostMoveTo;
  p.lineTo = p.hostLineTo;
  p.color = p.hostColor;
  p.imageStrip = p.hostImageStrip;
  p.oleFrame = p.hostOleFrame;
  p.imageFrame = p.hostImageFrame;
  p.lineweight = p.hostLineweight;
  // The two polygon slots take a pass-through instead of the host's procedure itself, and stay
  // null when the host has none.
  p.polygon = p.hostPolygon ? &hctPolygonPassThrough : nullptr;
  p.polyPolygon = p.hostPolyPolygon ? &hctPolyPolygonPassThrough : nullptr;
}

void hctBeginCacheRecording(HctDisplayCache* cache, HctDrawing* drawing) {
  hctSetCurrentCache(cache);
  for (HctCacheCell& cell : cache->cells) cell.penX = cell.penY = kPenStart;
  // The host's pen is moved to this same 0, 0 at the end of the function.
  cache->emittedPenX = cache->emittedPenY = 0;
  cache->inPolygon = 0;
  cache->colour = kNoAttribute;
  cache->lineweight = kNoAttribute;
  const HctRenderState* state = hctRenderState();
  // Calls the host's procedure directly, because the moveTo slot already holds the recorder when
  // hctDrawCachedView gets here.
  if (state && state->procs.hostMoveTo) state->procs.hostMoveTo(0, 0, hctUserValue(drawing));
}

// Returns 0 when the existing recording serves the view and only its window had to change, and 1
// when the view has been set up for a draw, with or without a cache. Call it before
// hctDrawCachedView, which acts on the valid flag left here.
int32_t hctPrepareCachedView(HctDrawing* drawing, HctDeviceExtents* extents, const HctRect& rect) {
  HctDisplayCache* cache = hctViewCache(drawing);
  HctViewState* view = hctViewOf(drawing);
  if (!cache) {
    hctApplyView(drawing, *extents, rect);
    return 1;
  }
  if (cache->valid && hctCacheNeedsRegeneration(cache, *extents)) cache->valid = 0;
  if (cache->valid) {
    hctComputeCacheWindow(cache, *extents);
    return 0;
  }
  HctRect virtualRect;
  // The order matters: the mapping supplies the rectangle for hctApplyView, that call sets up the
  // matrix stored as reference, and the window is computed through the stored reference.
  hctMapToVirtualSpace(cache, rect, &virtualRect);
  hctApplyView(drawing, *extents, virtualRect);
  hctStoreCacheReference(cache, view, *extents);
  hctComputeCacheWindow(cache, *extents);
  return 1;
}

// Without a cache it draws directly, with a valid one it replays, and otherwise it runs draw with
// the recorders installed to fill the cells.
int32_t hctDrawCachedView(HctDrawing* drawing, int32_t (*draw)(HctDrawing*)) {
  HctViewState* view = hctViewOf(drawing);
  HctDisplayCache* cache = view ? view->cache : nullptr;
  if (!cache) return draw(drawing);
  if (cache->valid) return hctReplayCache(drawing);
  hctInstallCacheRecorders();
  hctResetCacheCells(cache);
  hctBeginCacheRecording(cache, drawing);
  // Text and curves are drawn at the device's precision, not the virtual square's.
  view->precisionFactor = cache->recordingScale;
  const int32_t result = draw(drawing);
  view->precisionFactor = 1.0;
  hctCloseCacheStreams(cache);
  // A draw that returned 0 leaves the cache invalid, so its partial recording is not replayed and
  // the next view is recorded afresh.
  cache->valid = result ? 1 : 0;
  hctRestoreDeviceProcs();
  hctSetCurrentCache(nullptr);
  return result;
}
