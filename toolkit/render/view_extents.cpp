#include <algorithm>
#include <cmath>

#include "toolkit/render/detail/view_matrix.h"
#include "toolkit/render/view_setup.h"

namespace {

constexpr double kUndefined = 1e20;
constexpr double kMargin = 1.0000001;

bool allEqual(const HctPoint3d& p, double value) {
  return p.x == value && p.y == value && p.z == value;
}

// The extents box of a model layout with the undefined cases filled in. True when neither
// corner was undefined.
bool modelBox(const HctViewState* view, HctPoint3d* lo, HctPoint3d* hi) {
  *lo = view->extMin;
  *hi = view->extMax;
  const bool minUndefined = allEqual(*lo, kUndefined);
  const bool maxUndefined = allEqual(*hi, -kUndefined);
  if (minUndefined && maxUndefined) {
    *lo = {0.0, 0.0, 0.0};
    *hi = {11.0, 8.5, 0.0};
  } else if (maxUndefined) {
    *hi = {lo->x + std::fabs(lo->x), lo->y + std::fabs(lo->y), lo->z + std::fabs(lo->z)};
  } else if (minUndefined) {
    *lo = {hi->x - std::fabs(hi->x), hi->y - std::fabs(hi->y), hi->z - std::fabs(hi->z)};
  }
  return !minUndefined && !maxUndefined;
}

bool boxFinite(const HctPoint3d& lo, const HctPoint3d& hi) {
  return std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(lo.z) &&
         std::isfinite(hi.x) && std::isfinite(hi.y) && std::isfinite(hi.z) &&
         std::fabs(lo.x) < kUndefined && std::fabs(lo.y) < kUndefined &&
         std::fabs(hi.x) < kUndefined && std::fabs(hi.y) < kUndefined;
}

// The box the zoom window shows without gathered bounds: the layout space's extents (model:
// EXTMIN..EXTMAX with undefined corners filled in; paper: PEXTMIN..PEXTMAX), or 11 x 8.5
// when they are not finite. True when the drawing gave the whole box: both corners
// defined, finite and in order.
bool extentsBox(const HctViewState* view, HctPoint3d* lo, HctPoint3d* hi) {
  bool given = true;
  if (view->tileMode) {
    given = modelBox(view, lo, hi);
  } else {
    *lo = view->pextMin;
    *hi = view->pextMax;
  }
  if (!boxFinite(*lo, *hi)) {
    *lo = {0.0, 0.0, 0.0};
    *hi = {11.0, 8.5, 0.0};
    return false;
  }
  return given && lo->x <= hi->x && lo->y <= hi->y;
}

// Size in view units of the box's eight corners mapped by v.
void viewSizeOfBox(const HctMatrix& v, const HctPoint3d& lo, const HctPoint3d& hi,
                   double* width, double* height) {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (int corner = 0; corner < 8; ++corner) {
    const HctPoint3d p{(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                       (corner & 4) ? hi.z : lo.z};
    HctPoint3d q{};
    hctTransformPoint3d(p, v, &q);
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  *width = maxX - minX;
  *height = maxY - minY;
}

// Centre (world) and size (view units) of the gathered device bounds. False when a matrix
// cannot be inverted.
bool gatheredBox(const HctViewState* view, HctPoint3d* center, double* width, double* height) {
  HctMatrix toWorld = view->records[0].matrix;
  HctMatrix toView = view->deviceMatrix;
  if (!hctMatrixInvert(&toWorld) || !hctMatrixInvert(&toView)) return false;
  const HctPoint4d a{view->boundsMinX, view->boundsMinY, 0.0, 1.0};
  const HctPoint4d b{view->boundsMaxX, view->boundsMaxY, 0.0, 1.0};
  HctPoint4d wa{}, wb{}, va{}, vb{};
  hctTransformPoint(a, toWorld, &wa);
  hctTransformPoint(b, toWorld, &wb);
  hctTransformPoint(a, toView, &va);
  hctTransformPoint(b, toView, &vb);
  *center = {(wa.x + wb.x) / 2.0, (wa.y + wb.y) / 2.0, (wa.z + wb.z) / 2.0};
  *width = std::fabs(vb.x - va.x);
  *height = std::fabs(vb.y - va.y);
  return true;
}

}  // namespace

int32_t hctGetDeviceExtents(HctDrawing* drawing, HctDeviceExtents* extentsOut) {
  const HctViewState* view = hctViewOf(drawing);
  if (!view || !extentsOut) return 0;
  *extentsOut = view->zoomExtents;
  return 1;
}

int32_t hctComputeViewTransform(HctDrawing* drawing, HctDeviceExtents* out) {
  HctViewState* view = hctViewOf(drawing);
  if (!view || !out) return 0;
  HctPoint3d center{};
  double width = 0.0, height = 0.0;
  if (!view->extentsGathered || !gatheredBox(view, &center, &width, &height)) {
    HctPoint3d lo{}, hi{};
    extentsBox(view, &lo, &hi);
    center = {(lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0, (lo.z + hi.z) / 2.0};
    if (view->tileMode) {
      viewSizeOfBox(view->viewMatrix, lo, hi, &width, &height);
    } else {
      width = hi.x - lo.x;
      height = hi.y - lo.y;
    }
  }
  out->target = {center.x, center.y, center.z, 1.0};
  view->rawWidth = width;
  view->rawHeight = height;
  width *= kMargin;
  height *= kMargin;
  const double r = hctSafeAspect(view->activeView.width, view->activeView.height);
  if (!(width > 0.0) && !(height > 0.0)) {
    // A point (extents some writers leave at the origin, or one dot drawn): a unit-high
    // window, so the view keeps its aspect instead of mapping a 0 x 0 window anisotropically.
    width = r;
    height = 1.0;
  }
  if (height == 0.0 || width / height > r) {
    height = width / r;
  } else {
    width = height * r;
  }
  out->width = width;
  out->height = height;
  out->direction = view->activeView.direction;
  out->up = view->activeView.up;
  return view->extentsGathered;
}

int32_t hctViewExtentsGathered(HctDrawing* drawing) {
  const HctViewState* view = hctViewOf(drawing);
  return view ? view->extentsGathered : 0;
}

int32_t hctViewExtentsDefault(HctDrawing* drawing) {
  const HctViewState* view = hctViewOf(drawing);
  if (!view || view->extentsGathered) return 0;
  HctPoint3d lo{}, hi{};
  return extentsBox(view, &lo, &hi) ? 0 : 1;
}

int32_t hctViewExtentsSize(HctDrawing* drawing, double* width, double* height) {
  const HctViewState* view = hctViewOf(drawing);
  if (!view || !width || !height) return 0;
  *width = view->rawWidth;
  *height = view->rawHeight;
  return 1;
}
