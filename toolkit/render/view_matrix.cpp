#include "toolkit/render/detail/view_matrix.h"

#include <cmath>

namespace {

constexpr double kTinyComponent = 1e-13;
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;

void zeroTinyComponents(HctPoint4d* v) {
  if (std::fabs(v->x) < kTinyComponent) v->x = 0.0;
  if (std::fabs(v->y) < kTinyComponent) v->y = 0.0;
  if (std::fabs(v->z) < kTinyComponent) v->z = 0.0;
}

bool finite3(const HctPoint4d& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A unit direction; zero or non-finite directions become (0, 0, 1).
HctPoint4d unitDirection(const HctPoint4d& d) {
  HctPoint4d u{d.x, d.y, d.z, 1.0};
  if (!finite3(u) || !hctNormalize3d(&u)) u = {0.0, 0.0, 1.0, 1.0};
  return u;
}

}  // namespace

HctPoint4d hctViewUpVector(const HctPoint4d& direction, double twist) {
  HctPoint4d d{direction.x, direction.y, direction.z, 1.0};
  HctPoint4d up{0.0, 1.0, 0.0, 1.0};
  if (!finite3(d) || (d.x == 0.0 && d.y == 0.0 && d.z == 0.0)) return up;
  if (std::fabs(d.x) >= kArbitraryAxisLimit || std::fabs(d.y) >= kArbitraryAxisLimit) {
    const HctPoint4d worldZ{0.0, 0.0, 1.0, 1.0};
    HctPoint4d side{};
    hctCrossProduct3d(worldZ, d, &side);
    hctNormalize3d(&side);
    hctCrossProduct3d(d, side, &up);
    if (!hctNormalize3d(&up)) up = {0.0, 1.0, 0.0, 1.0};
  }
  if (twist != 0.0 && std::isfinite(twist)) {
    HctPoint3d p{d.x + up.x, d.y + up.y, d.z + up.z};
    if (hctRotateAboutAxis(&p, HctPoint3d{0, 0, 0}, HctPoint3d{d.x, d.y, d.z}, -twist)) {
      HctPoint4d turned{p.x - d.x, p.y - d.y, p.z - d.z, 1.0};
      if (hctNormalize3d(&turned)) up = turned;
    }
  }
  up.w = 1.0;
  zeroTinyComponents(&up);
  return up;
}

void hctRotationMatrix(double s, double c, HctMatrix* v, int kind) {
  HctMatrix r;
  hctMatrixSetIdentity(&r);
  switch (kind) {
    case 0:
      r.m[1][1] = c; r.m[1][2] = s; r.m[2][1] = -s; r.m[2][2] = c;
      break;
    case 1:
      r.m[0][0] = c; r.m[0][2] = -s; r.m[2][0] = s; r.m[2][2] = c;
      break;
    case 2:
      r.m[0][0] = c; r.m[0][1] = s; r.m[1][0] = -s; r.m[1][1] = c;
      break;
    default:
      return;
  }
  hctMatrixMultiply(*v, r, v);
}

HctMatrix hctBuildViewMatrix(const HctPoint4d& direction, const HctPoint4d& target,
                             const HctPoint4d& up, double centerX, double centerY) {
  const HctPoint4d d = unitDirection(direction);
  HctMatrix v;
  hctMatrixSetIdentity(&v);
  v.m[3][0] = -target.x;
  v.m[3][1] = -target.y;
  v.m[3][2] = -target.z;
  const double f = std::sqrt(d.y * d.y + d.z * d.z);
  if (f > 1e-30) hctRotationMatrix(d.y / f, d.z / f, &v, 0);
  hctRotationMatrix(-d.x, f, &v, 1);
  const double p = up.x * v.m[0][0] + up.y * v.m[1][0] + up.z * v.m[2][0];
  const double q = up.x * v.m[0][1] + up.y * v.m[1][1] + up.z * v.m[2][1];
  const double g = std::sqrt(p * p + q * q);
  if (g > 1e-30 && std::isfinite(g)) hctRotationMatrix(p / g, q / g, &v, 2);
  v.m[3][0] -= centerX;
  v.m[3][1] -= centerY;
  return v;
}

HctPoint4d hctTargetOnViewAxis(const HctMatrix& v) {
  HctMatrix inverse = v;
  HctPoint4d out{0.0, 0.0, 0.0, 1.0};
  if (!hctMatrixInvert(&inverse)) return out;
  HctPoint4d a{}, b{};
  hctTransformPoint(HctPoint4d{0, 0, 0, 1}, inverse, &a);
  hctTransformPoint(HctPoint4d{0, 0, 1, 1}, inverse, &b);
  const double av[3] = {a.x, a.y, a.z};
  const double bv[3] = {b.x, b.y, b.z};
  for (int k = 2; k >= 0; --k) {
    if (std::fabs(bv[k] - av[k]) > 1e-6) {
      const double t = av[k] / (av[k] - bv[k]);
      out.x = a.x - (a.x - b.x) * t;
      out.y = a.y - (a.y - b.y) * t;
      out.z = a.z - (a.z - b.z) * t;
      double* crossed[3] = {&out.x, &out.y, &out.z};
      *crossed[k] = 0.0;
      return out;
    }
  }
  return out;
}

HctMatrix hctDeviceMatrix(const HctDeviceBox& rect, double viewWidth, double viewHeight) {
  if (!(viewWidth > 0.0) || !std::isfinite(viewWidth)) viewWidth = 1.0;
  if (!(viewHeight > 0.0) || !std::isfinite(viewHeight)) viewHeight = 1.0;
  const double sx = (rect.x1 - rect.x0) / viewWidth;
  const double sy = (rect.y1 - rect.y0) / viewHeight;
  HctMatrix d;
  hctMatrixSetIdentity(&d);
  d.m[0][0] = sx;
  d.m[1][1] = sy;
  d.m[2][2] = sx;
  d.m[3][0] = (rect.x1 + rect.x0) / 2.0 + 0.5;
  d.m[3][1] = (rect.y1 + rect.y0) / 2.0 + 0.5;
  return d;
}

double hctSafeAspect(double width, double height) {
  const double a = width / height;
  return height != 0.0 && std::isfinite(a) && a > 0.0 ? a : 1.0;
}

double hctViewportScale(const HctMatrix& m) {
  const double a = m.m[0][0] + m.m[1][0] + m.m[2][0];
  const double b = m.m[0][1] + m.m[1][1] + m.m[2][1];
  const double c = m.m[0][2] + m.m[1][2] + m.m[2][2];
  return std::sqrt((a * a + b * b + c * c) / 3.0);
}

void hctPanView(HctDeviceExtents* view, double a, double b) {
  HctPoint4d up = view->up;
  hctNormalize3d(&up);
  HctPoint4d right{};
  hctCrossProduct3d(up, view->direction, &right);
  hctNormalize3d(&right);
  view->target.x += a * right.x + b * up.x;
  view->target.y += a * right.y + b * up.y;
  view->target.z += a * right.z + b * up.z;
  view->target.w = 1.0;
  up.w = view->up.w;
  view->up = up;
}
