// RAY and XLINE: the line is made finite, cut to each viewport record's device rectangle
// and the visible part drawn in that record alone.
#include <cmath>

#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/primitive_output.h"
#include "toolkit/render/view_setup.h"

namespace {

// Reach of the finite stand-in along the direction.
constexpr double kReach = 1e10;

HctPoint3d along(const HctPoint3d& base, const HctPoint3d& direction, double t) {
  return {base.x + t * direction.x, base.y + t * direction.y, base.z + t * direction.z};
}

HctPoint3d between(const HctPoint3d& a, const HctPoint3d& b, double t) {
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

void toDevice(const HctPoint3d& p, const HctMatrix& m, double* x, double* y) {
  *x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
  *y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
}

bool finite3(const HctPoint3d& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// One boundary of the parametric clip: p * t <= q keeps the inside.
bool clipEdge(double p, double q, double* t0, double* t1) {
  if (p == 0.0) return q >= 0.0;
  const double r = q / p;
  if (p < 0.0) {
    if (r > *t1) return false;
    if (r > *t0) *t0 = r;
  } else {
    if (r < *t0) return false;
    if (r < *t1) *t1 = r;
  }
  return true;
}

}  // namespace

bool hctClipInfiniteLine(double x0, double y0, double x1, double y1, const HctDeviceBox& box,
                         double* t0, double* t1) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
    return false;
  }
  const double dx = x1 - x0, dy = y1 - y0;
  double a = 0.0, b = 1.0;
  if (!clipEdge(-dx, x0 - box.x0, &a, &b) || !clipEdge(dx, box.x1 - x0, &a, &b) ||
      !clipEdge(-dy, y0 - box.y0, &a, &b) || !clipEdge(dy, box.y1 - y0, &a, &b)) {
    return false;
  }
  if (a > b) return false;
  *t0 = a;
  *t1 = b;
  return true;
}

// The visible part of the finite stand-in goes, in world points, to the primitive output
// with only record j enabled; the enabled mask is put back afterwards.
void hctDrawInfiniteLine(HctWalk* walk) {
  const HctRayData& ray = walk->data.ray;
  const HctPoint3d start =
      walk->entity.type == kHctEntRay ? ray.base : along(ray.base, ray.direction, -kReach);
  const HctPoint3d end = along(ray.base, ray.direction, kReach);
  if (!finite3(start) || !finite3(end)) return;
  HctViewState* view = walk->view;
  int32_t first = 0, last = -1;
  hctRecordRange(view, hctWalkPaperSide(walk), &first, &last);
  const uint64_t enabled = view->enabledMask;
  for (int32_t j = first; j <= last; ++j) {
    if (!hctRecordDrawn(view, j)) continue;
    double x0, y0, x1, y1, t0, t1;
    toDevice(start, walk->matrices[j], &x0, &y0);
    toDevice(end, walk->matrices[j], &x1, &y1);
    if (!hctClipInfiniteLine(x0, y0, x1, y1, view->records[j].clampedRect, &t0, &t1)) continue;
    HctPoint3d a = between(start, end, t0), b = between(start, end, t1);
    view->enabledMask = uint64_t{1} << j;
    hctWalkSegment(walk, a, b, walk->matrices);
    view->enabledMask = enabled;
  }
}
