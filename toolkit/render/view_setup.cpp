/*
 * Turns a drawing's stored view settings into viewport records, each with a world-to-device matrix
 * and a device rectangle, and keeps them in a view state hung on the drawing. Set-up reads a view
 * source, picks model or paper mode, fills each record's input and builds the records in ascending
 * order, because the floating ones are placed through record 0's matrix. Later calls to
 * hctPrepareView rebuild the same matrices for a view the host passes in, either directly or
 * through the display-list cache. hctEndView releases everything the state owns.
 */
#include "toolkit/render/view_setup.h"

#include <cmath>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/runtime.h"
#include "toolkit/core/table_records.h"
#include "toolkit/render/detail/clip_boundary.h"
#include "toolkit/render/detail/clip_stack.h"
#include "toolkit/render/detail/display_cache.h"
#include "toolkit/render/detail/draw_order.h"
#include "toolkit/render/detail/view_matrix.h"
#include "toolkit/render/layout_viewports.h"

namespace {

// Strict limit: a component of exactly 1e-13 is kept.
constexpr double kTinyComponent = 1e-13;
constexpr int kFirstPaperVersion = 4;

HctPoint4d point4(const HctPoint3d& p, double w) { return HctPoint4d{p.x, p.y, p.z, w}; }

// Cleans rounding noise from a view direction, so that the exact test in isZero works afterwards.
// For example (1e-15, 0, 1) becomes (0, 0, 1), while (1e-14, 0, 0) becomes all zero and is then
// replaced by the default direction.
void zeroTiny(HctPoint3d* p) {
  if (std::fabs(p->x) < kTinyComponent) p->x = 0.0;
  if (std::fabs(p->y) < kTinyComponent) p->y = 0.0;
  if (std::fabs(p->z) < kTinyComponent) p->z = 0.0;
}

// Ignores w, since callers pass directions with w 1 as well as w 0.
bool isZero(const HctPoint4d& p) { return p.x == 0.0 && p.y == 0.0 && p.z == 0.0; }

double finiteOr(double value, double fallback) {
  return std::isfinite(value) ? value : fallback;
}

// Values read from a drawing: non-finite components become 0.
HctPoint3d finitePoint(const HctPoint3d& p) {
  return {finiteOr(p.x, 0.0), finiteOr(p.y, 0.0), finiteOr(p.z, 0.0)};
}

// A size that must be positive: 1.0 otherwise.
double positiveOr(double value) { return value > 0.0 && std::isfinite(value) ? value : 1.0; }

// Makes the bounds inverted, minimum above maximum, which stands for empty: the first point merged
// by minimum and maximum becomes both corners.
void resetBounds(HctViewState* view) {
  view->boundsMinX = view->boundsMinY = 1e300;
  view->boundsMaxX = view->boundsMaxY = -1e300;
}

void freeViewState(HctViewState* view) {
  // Goes over the whole array and not just recordCount, which drops to 1 when paper mode is
  // switched off while later records still own boundaries.
  for (HctViewportRecord& record : view->records) {
    if (record.clipBoundary) hctBlobFree(record.clipBoundary);
    record.clipBoundary = nullptr;
  }
  while (view->clipRecords) hctPopClipRecord(view);
  while (view->clipNodes) hctPopClipNode(view);
  // The members go before the state itself, because the pointers to them are stored in it.
  hctSysFree(view->frozen);
  hctSysFree(view);
}

// What one viewport record is built from.
struct RecordInput {
  HctPoint3d direction;
  HctPoint3d target;
  // Used once: buildRecord folds this offset into the target, so later rebuilds of the view matrix
  // pass 0, 0 as the centre.
  HctPoint2d viewCenter;
  double twist;
  double aspect;  // not positive: unset
};

// Fills record o and its input from a VIEWPORT entity.
void readViewportEntity(HctDrawing* drawing, const HctViewportEntity& entity, int32_t o,
                        HctViewportRecord* record, RecordInput* in) {
  const HctViewportData& d = entity.data;
  in->target = finitePoint(d.viewTarget);
  in->direction = finitePoint(d.viewDirection);
  // Must come before buildRecord, which replaces a direction only when it is exactly zero.
  zeroTiny(&in->direction);
  in->twist = finiteOr(d.twistAngle, 0.0);
  in->viewCenter = {finiteOr(d.viewCenter.x, 0.0), finiteOr(d.viewCenter.y, 0.0)};
  // A viewport entity gives no aspect of its own, so for record 0 the width of the view follows
  // from the device rectangle.
  in->aspect = -1.0;
  record->viewHeight = positiveOr(d.viewHeight);
  record->lensLength = finiteOr(d.lensLength, 50.0);
  // Keeps the low five status bits only: flags 0x23 give mode 0x03.
  record->viewMode = static_cast<int16_t>(d.statusFlags & 0x1F);
  record->paperCenter = finitePoint(d.center);
  record->paperHeight = finiteOr(d.height, 1.0);
  record->paperWidth = positiveOr(d.width);
  // Sets bit o for each layer frozen in this viewport. The bits of record 0 are read again by
  // clipBoundary for the later records.
  hctForEachFrozenLayer(d, [&](const HctHandle& layer) { hctFreezeLayerInRecord(drawing, layer, o); });
}

// Undefined extents of 1e20 and -1e20 give a negative width and fail here. NaN fails every
// comparison, and the upper limit turns away infinite or absurdly large sizes.
bool extentsUsable(const HctPoint3d& lo, const HctPoint3d& hi) {
  const double w = hi.x - lo.x;
  const double h = hi.y - lo.y;
  return w > 0.0 && w < 1e12 && h > 0.0 && h < 1e12;
}

// The made-up sheet viewport of a paper layout without viewports.
void madeUpSheet(const HctViewState* view, HctViewportRecord* record, RecordInput* in) {
  // The default sheet runs from (0, 0) to (11, 8.5), so its centre is (5.5, 4.25).
  double cx = 5.5, cy = 4.25, w = 11.0, h = 8.5;
  if (extentsUsable(view->extMin, view->extMax)) {
    cx = (view->extMin.x + view->extMax.x) / 2.0;
    cy = (view->extMin.y + view->extMax.y) / 2.0;
    w = view->extMax.x - view->extMin.x;
    h = view->extMax.y - view->extMin.y;
  }
  record->paperCenter = {cx, cy, 0.0};
  record->paperWidth = w;
  record->paperHeight = h;
  // View height equals paper height, so one unit in the view is one unit on the sheet.
  record->viewHeight = h;
  *in = RecordInput{{0, 0, 1}, {0, 0, 0}, {cx, cy}, 0.0, -1.0};
}

// The model view from the "*ACTIVE" record; without one a sheet-sized view at the origin.
void modelView(const HctViewSource& source, HctViewportRecord* record, RecordInput* in) {
  if (!source.hasActive) {
    // Height 8.5 around centre (5.5, 4.25) spans y from 0 to 8.5. The lens length and view mode
    // stay at the values activeViewport set beforehand.
    record->viewHeight = 8.5;
    *in = RecordInput{{0, 0, 1}, {0, 0, 0}, {5.5, 4.25}, 0.0, -1.0};
    return;
  }
  const HctActiveViewportInfo& a = source.active;
  in->direction = finitePoint(a.direction);
  zeroTiny(&in->direction);
  in->target = finitePoint(a.target);
  in->viewCenter = {finiteOr(a.center.x, 0.0), finiteOr(a.center.y, 0.0)};
  in->twist = finiteOr(a.twist, 0.0);
  // The one input that can carry a positive aspect. A non-finite value counts as unset and leaves
  // the choice to the device rectangle.
  in->aspect = finiteOr(a.aspect, -1.0);
  record->viewHeight = finiteOr(a.height, 0.0);
  record->viewMode = a.viewMode;
}

// A floating viewport clipped by an entity of its own gets that entity's outline, unless
// the viewport's layer is frozen in the sheet.
void clipBoundary(HctDrawing* drawing, const HctViewportEntity& entity, HctViewportRecord* r) {
  // Bit 0 of the mask belongs to the sheet, so record 0 must have been read before any floating
  // viewport gets here.
  if (hctHandleIsNull(entity.data.clipBoundary) || (hctLayerFrozenMask(drawing, entity.layer) & 1)) {
    return;
  }
  // The record owns its boundary: an earlier one is released before the pointer is overwritten,
  // and freeViewState releases the last.
  if (r->clipBoundary) hctBlobFree(r->clipBoundary);
  r->clipBoundary = hctBuildClipBoundary(drawing, entity.data.clipBoundary);
}

// Builds record o's up vector, matrices and device rectangle.
void buildRecord(HctViewState* view, const HctRect& rect, int32_t o, const RecordInput& in,
                 HctDeviceExtents* extents, double aspectFactor) {
  HctViewportRecord& r = view->records[o];
  r.direction = point4(in.direction, 1.0);
  r.target = point4(in.target, 1.0);
  // A zero direction defines no viewing axis, so the view looks along z instead.
  if (isZero(r.direction)) r.direction = {0.0, 0.0, 1.0, 1.0};
  r.up = hctViewUpVector(r.direction, in.twist);
  const HctMatrix v = hctBuildViewMatrix(r.direction, r.target, r.up, in.viewCenter.x,
                                         in.viewCenter.y);
  // The matrix already includes the view centre. Moving the target onto the axis keeps that offset
  // in the target alone, which lets hctApplyView rebuild the matrix without a centre.
  r.target = hctTargetOnViewAxis(v);
  if (o == 0) {
    hctPaperDeviceRect(view, rect);
  } else {
    // Maps paper corners through record 0's matrix, which is complete because the loop in
    // activeViewport starts at 0.
    hctViewportDeviceRect(view, rect, o);
  }
  const double h = r.viewHeight;
  if (o == 0) {
    const double deviceAspect =
        hctSafeAspect(static_cast<double>(rect.x1) - rect.x0, static_cast<double>(rect.y1) - rect.y0);
    // A view wider than the device keeps its full width and gains height instead. With h 9, view
    // aspect 2, device aspect 1.5 and factor 1, the extents become 18 by 12, which again has
    // aspect 1.5. Otherwise the height stays 9 and the width is 13.5.
    if (in.aspect > 0.0 && in.aspect > deviceAspect) {
      extents->width = in.aspect * h * aspectFactor;
      extents->height = h * in.aspect / deviceAspect;
    } else {
      extents->height = h;
      extents->width = h * deviceAspect * aspectFactor;
    }
  }
  // The unclamped box sets the scale. With the clamped one, a viewport partly off the page would
  // be squeezed into its visible part.
  const HctDeviceBox& box = r.unclampedRect;
  // A box of 400 by 200 with h 10 and factor 1 gives a view width of 20.
  const double viewWidth = hctSafeAspect(box.x1 - box.x0, box.y1 - box.y0) * h * aspectFactor;
  const HctMatrix d = hctDeviceMatrix(box, viewWidth, h);
  // A world point passes through the view matrix first and the device matrix second, so the order
  // of the factors matters.
  hctMatrixMultiply(v, d, &r.matrix);
  r.scale = r.workingScale = hctViewportScale(r.matrix);
  if (o == 0) {
    view->viewMatrix = v;
    view->deviceMatrix = d;
  }
  hctNormalize3d(&r.direction);
  hctNormalize3d(&r.up);
}

// Fills the viewport records of the layout and the active view. Returns the record count.
int32_t activeViewport(HctDrawing* drawing, HctViewState* view, const HctRect& rect,
                       const HctViewSource& source, HctDeviceExtents* extents) {
  // Frozen-layer bits are added up record by record, so the table has to start empty.
  view->frozenCount = 0;
  hctSysFree(view->frozen);
  view->frozen = nullptr;
  const double aspectFactor = hctRenderState() ? hctRenderState()->aspectFactor : 1.0;
  const HctViewportEntity* chosen[kHctMaxViewportRecords] = {};
  int32_t count = 1;
  if (view->paperMode) {
    if (hctHandleIsNull(view->layoutBlock)) view->layoutBlock = source.paperSpaceBlock;
    const int32_t found = hctPaperViewports(drawing->versionIndex, source, chosen);
    // Without any viewport one record is still built. Its slot in chosen is null, which leads to
    // the made-up sheet below.
    count = found > 0 ? found : 1;
  }
  // Ascending order is required: record 0 supplies both the matrix that places the floating
  // viewports and the frozen bits that clipBoundary tests.
  for (int32_t o = 0; o < count; ++o) {
    HctViewportRecord& r = view->records[o];
    r.viewMode = 0;
    r.lensLength = 50.0;
    r.viewHeight = 0.0;
    RecordInput in{};
    if (!view->paperMode) {
      modelView(source, &r, &in);
    } else if (chosen[o]) {
      readViewportEntity(drawing, *chosen[o], o, &r, &in);
      // Outlines are built for floating viewports of the root drawing only; the sheet and drawings
      // set up under another root go without.
      if (o > 0 && view->root == drawing) clipBoundary(drawing, *chosen[o], &r);
    } else {
      madeUpSheet(view, &r, &in);
    }
    buildRecord(view, rect, o, in, extents, aspectFactor);
  }
  extents->direction = view->records[0].direction;
  extents->target = view->records[0].target;
  extents->up = view->records[0].up;
  view->recordCount = static_cast<int16_t>(count);
  // In model mode viewportCount keeps the 1 given by hctSetupView, so a later switch to paper mode
  // finds a single record.
  if (view->paperMode) view->viewportCount = static_cast<int16_t>(count);
  hctPushClipNode(view, nullptr, nullptr);
  return count;
}

}  // namespace

int32_t hctBeginView(HctDrawing* drawing, HctDeviceExtents* extentsOut, const HctRect* rect,
                     HctRect* virtualRect, const HctHandle* layoutBlock) {
  return hctSetupView(drawing, extentsOut, rect, virtualRect, drawing, layoutBlock);
}

int32_t hctSetupView(HctDrawing* drawing, HctDeviceExtents* extentsOut, const HctRect* rect,
                     HctRect* /*virtualRect*/, HctDrawing* rootDrawing,
                     const HctHandle* layoutBlock) {
  // Checked before the old state is dropped, so a call with a null rectangle leaves an existing
  // view intact. A failed allocation further down leaves the drawing without one.
  if (!drawing || !rect) {
    hctSetLastError(kHctErrGeneral);
    return 0;
  }
  hctEndView(drawing);  // a replaced view state is freed, never leaked
  auto* view = static_cast<HctViewState*>(hctSysMalloc(sizeof(HctViewState)));
  if (!view) {
    hctSetLastError(kHctErrViewState);
    hctReportFatal(2);
    return 0;
  }
  // Null pointers and zero counts are what the lists, the frozen table and freeViewState rely on.
  std::memset(view, 0, sizeof *view);
  // Attached before the records are filled, because hctFreezeLayerInRecord and hctLayerFrozenMask
  // reach the state through the drawing.
  drawing->viewState = view;
  HctRenderState* state = hctRenderState();
  view->root = rootDrawing ? rootDrawing : drawing;
  view->precisionFactor = 1.0;
  view->displayListCache = state ? state->displayListCache : 0;
  view->primitiveCounter = 1;
  view->lastColor = -1;
  view->lastLineweight = -1;
  view->enabledMask = ~uint64_t{0};
  resetBounds(view);
  if (layoutBlock) view->layoutBlock = *layoutBlock;
  if (state) state->penKnown = 0;

  HctViewSource source;
  hctReadViewSource(drawing, view->layoutBlock, &source);
  view->tileMode = source.tileMode;
  view->extMin = source.extMin;
  view->extMax = source.extMax;
  view->pextMin = source.pextMin;
  view->pextMax = source.pextMax;
  view->plotPaperUnits = source.plotPaperUnits;
  view->acadAppId = source.acadAppId;
  // Both conditions count: a drawing with a version index below 4 stays in model mode even with
  // tile mode 0.
  view->paperMode = drawing->versionIndex >= kFirstPaperVersion && source.tileMode == 0;
  view->recordCount = 1;
  view->viewportCount = 1;

  HctDeviceExtents extents{};
  // Only a root view takes the frame flags and computes the zoom-to-extents view; otherwise these
  // members stay zero.
  if (view->root == drawing) {
    view->imageFrame = static_cast<uint8_t>(source.imageFrame != 0);
    view->wipeoutFrame = static_cast<uint8_t>(source.wipeoutFrame != 0);
    // Only the value 1 turns this frame on, so 2 gives 0 here, whereas the two flags above accept
    // any nonzero value.
    view->xclipFrame = static_cast<uint8_t>(source.xclipFrame == 1);  // a page is a plot
    activeViewport(drawing, view, *rect, source, &extents);
    view->activeView = extents;
    // Follows the assignment of activeView, whose aspect the zoom-to-extents window is widened to.
    hctComputeViewTransform(drawing, &view->zoomExtents);
  } else {
    activeViewport(drawing, view, *rect, source, &extents);
    view->activeView = extents;
  }
  if (extentsOut) *extentsOut = extents;
  hctSetLastError(kHctErrNone);
  return 1;
}

void hctEndView(HctDrawing* drawing) {
  if (!drawing || !drawing->viewState) return;
  HctViewState* view = drawing->viewState;
  // Detached first, so that nothing called from here on can reach the dying state through the
  // drawing.
  drawing->viewState = nullptr;
  hctForgetDrawingDrawOrders(drawing);
  hctFreeViewCache(view);
  freeViewState(view);
}

void hctSetPaperSpaceMode(HctDrawing* drawing, int32_t on) {
  HctViewState* view = hctViewOf(drawing);
  if (!view) return;
  view->paperMode = on ? 1 : 0;
  // Set-up's viewportCount is left alone, which makes the switch reversible: with 4 records found,
  // off gives 1 and on gives 4 again. No matrix is rebuilt here; hctApplyView does that.
  view->recordCount = on ? view->viewportCount : 1;
}

void hctPaperDeviceRect(HctViewState* view, const HctRect& rect) {
  HctViewportRecord& r = view->records[0];
  // The extra half unit affects the clamped box only. Scales come from the unclamped box and do
  // not change.
  r.clampedRect = {static_cast<double>(rect.x0), static_cast<double>(rect.y0),
                   rect.x1 + 0.5, rect.y1 + 0.5};
  r.unclampedRect = {static_cast<double>(rect.x0), static_cast<double>(rect.y0),
                     static_cast<double>(rect.x1), static_cast<double>(rect.y1)};
}

void hctViewportDeviceRect(HctViewState* view, const HctRect& rect, int32_t i) {
  // Record 0 is refused because the corners below are mapped through its own matrix.
  if (i <= 0 || i >= kHctMaxViewportRecords) return;
  HctViewportRecord& r = view->records[i];
  const HctMatrix& m = view->records[0].matrix;
  // Opposite paper corners: centre (5, 4) with width 4 and height 2 gives (3, 3) and (7, 5).
  const HctPoint4d lo{r.paperCenter.x - r.paperWidth / 2.0, r.paperCenter.y - r.paperHeight / 2.0,
                      r.paperCenter.z, 1.0};
  const HctPoint4d hi{r.paperCenter.x + r.paperWidth / 2.0, r.paperCenter.y + r.paperHeight / 2.0,
                      r.paperCenter.z, 1.0};
  HctPoint4d a{}, b{};
  hctTransformPoint(lo, m, &a);
  hctTransformPoint(hi, m, &b);
  r.unclampedRect = {a.x, a.y, b.x, b.y};
  // For a viewport wholly off the page the box turns inverted, not empty at an edge: a left side
  // at 900 on a page ending at 800 gives x from 900 to 800. Code using it must test for an area
  // first.
  r.clampedRect = {std::max(a.x, static_cast<double>(rect.x0)),
                   std::max(a.y, static_cast<double>(rect.y0)),
                   std::min(b.x, static_cast<double>(rect.x1)),
                   std::min(b.y, static_cast<double>(rect.y1))};
}

int32_t hctPrepareView(HctDrawing* drawing, HctDeviceExtents* extents, const HctRect* rect,
                       HctRect* /*virtualRect*/) {
  HctViewState* view = hctViewOf(drawing);
  if (!view || !extents || !rect) return 0;
  // Directions get w 0 so that a translation cannot shift them, and the target gets w 1 because it
  // is a point. The caller's structure is changed.
  extents->direction.w = 0.0;
  extents->target.w = 1.0;
  extents->up.w = 0.0;
  hctResetDevicePen();
  // The cache serves root views only; any other view is applied directly and returns 0.
  if (view->displayListCache && view->root == drawing) {
    return hctPrepareCachedView(drawing, extents, *rect);
  }
  hctApplyView(drawing, *extents, *rect);
  return 0;
}

void hctApplyView(HctDrawing* drawing, const HctDeviceExtents& extents, const HctRect& rect) {
  HctViewState* view = hctViewOf(drawing);
  if (!view) return;
  // Compares bytes, so even 0.0 against -0.0 or a different w counts as a changed view and drops
  // the gathered bounds.
  if (std::memcmp(&extents, &view->activeView, sizeof extents) != 0) {
    view->extentsGathered = 0;
    resetBounds(view);
    view->activeView = extents;
  }
  const double deviceWidth = static_cast<double>(rect.x1) - rect.x0;
  const double deviceHeight = static_cast<double>(rect.y1) - rect.y0;
  // A zero extent gives scale 0 instead of a division by zero, and the ratio below then falls back
  // to 1.
  const double sx = extents.width != 0.0 ? deviceWidth / extents.width : 0.0;
  const double sy = extents.height != 0.0 ? deviceHeight / extents.height : 0.0;

  HctViewportRecord& r0 = view->records[0];
  r0.direction = extents.direction;
  r0.target = extents.target;
  r0.up = extents.up;
  // The centre is 0, 0 because the target already lies on the viewing axis.
  const HctMatrix v0 = hctBuildViewMatrix(r0.direction, r0.target, r0.up, 0.0, 0.0);
  hctPaperDeviceRect(view, rect);
  const HctMatrix d0 = hctDeviceMatrix(r0.unclampedRect, extents.width, extents.height);
  hctMatrixMultiply(v0, d0, &r0.matrix);
  r0.viewHeight = extents.height;
  r0.scale = r0.workingScale = hctViewportScale(r0.matrix);
  view->viewMatrix = v0;
  view->deviceMatrix = d0;
  hctViewportClipPolygon(view, 0);
  // In model mode the floating records keep the matrices they had.
  if (!view->paperMode) return;
  // Recovers the horizontal factor contained in the extents. On 800 by 600 with extents 10 by 6,
  // sx is 80 and sy is 100, so floating views are widened by 1.25, just as buildRecord does with
  // aspectFactor.
  const double ratio = sx != 0.0 && sy != 0.0 ? sy / sx : 1.0;
  for (int32_t i = 1; i < view->viewportCount; ++i) {
    HctViewportRecord& r = view->records[i];
    const HctMatrix v = hctBuildViewMatrix(r.direction, r.target, r.up, 0.0, 0.0);
    // Needs record 0's new matrix, so it cannot move above the sheet's part.
    hctViewportDeviceRect(view, rect, i);
    hctViewportClipPolygon(view, i);
    const HctDeviceBox& box = r.unclampedRect;
    const double viewWidth = hctSafeAspect(box.x1 - box.x0, box.y1 - box.y0) * r.viewHeight * ratio;
    const HctMatrix d = hctDeviceMatrix(box, viewWidth, r.viewHeight);
    hctMatrixMultiply(v, d, &r.matrix);
    r.scale = r.workingScale = hctViewportScale(r.matrix);
  }
}

int32_t hctViewFromViewRecord(HctDrawing* /*drawing*/, HctDeviceExtents* out,
                              const HctViewRecord* named) {
  if (!out || !named) return 0;
  HctPoint3d direction = finitePoint(named->viewDirection);
  zeroTiny(&direction);
  // Built in a local, because out still holds the old width and height needed for the ratio.
  HctDeviceExtents view{};
  view.direction = point4(direction, 0.0);
  if (isZero(view.direction)) view.direction = {0.0, 0.0, 1.0, 0.0};
  view.target = point4(finitePoint(named->viewTarget), 1.0);
  view.up = hctViewUpVector(view.direction, finiteOr(named->twistAngle, 0.0));
  const HctMatrix v =
      hctBuildViewMatrix(view.direction, view.target, view.up,
                         finiteOr(named->viewCenter.x, 0.0), finiteOr(named->viewCenter.y, 0.0));
  view.target = hctTargetOnViewAxis(v);
  view.up.w = 0.0;
  // For example, an old view of 12 by 8 gives 1.5, and a record height of 4 then yields width 6.
  double ratio = out->height != 0.0 ? out->width / out->height : 0.0;
  if (!(ratio > 0.0) || !std::isfinite(ratio)) {
    ratio = named->viewWidth > 0.0 && named->viewHeight > 0.0
                ? named->viewWidth / named->viewHeight
                : 1.0;
    // Two positive sizes can still overflow to infinity or underflow to 0 when divided, as 1e300 /
    // 1e-300 does.
    if (!std::isfinite(ratio) || !(ratio > 0.0)) ratio = 1.0;
  }
  view.height = positiveOr(named->viewHeight);
  view.width = view.height * ratio;
  *out = view;
  return 1;
}

void hctInvalidateViewCache(HctDrawing* drawing) {
  HctViewState* view = hctViewOf(drawing);
  // Only the flag is cleared; the cache itself stays in the view state.
  if (view && view->cache) view->cache->valid = 0;
}
