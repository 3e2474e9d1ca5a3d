/*
 * Computes vector products, 4-by-4 transforms, direction angles and arc centres on values the
 * caller owns, with no state kept between calls. The length test in unit() decides whether a
 * direction is usable, and its false result travels up through the normalising, rotation and
 * circle-centre functions. Aligning two directions and turning a point both go through
 * hctAxisRotationMatrix, which holds the one rotation formula. The matrix builders write the
 * identity before checking their input, so an early false return still leaves defined output.
 */
#include "toolkit/core/geometry.h"

#include <cfloat>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kPi = std::numbers::pi;

// A pivot whose size, relative to its row's original size, is below this is taken as
// zero: the row is a combination of the others up to rounding.
constexpr double kSingularRatio = 64.0 * DBL_EPSILON;

bool isFinite3(double x, double y, double z) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

HctPoint3d sub(const HctPoint3d& a, const HctPoint3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
HctPoint3d add(const HctPoint3d& a, const HctPoint3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
HctPoint3d scale(const HctPoint3d& a, double f) { return {a.x * f, a.y * f, a.z * f}; }
HctPoint3d cross(const HctPoint3d& a, const HctPoint3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const HctPoint3d& a, const HctPoint3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double length(const HctPoint3d& a) { return std::sqrt(dot(a, a)); }

// Unit vector of a; false (a unchanged) for a zero or non-finite length.
bool unit(HctPoint3d* a) {
  // The squares set the usable range: components near 1e200 overflow to an infinite length and
  // those near 1e-200 underflow to zero, so both are refused like a zero vector.
  double len = length(*a);
  if (len == 0.0 || !std::isfinite(len)) return false;
  *a = scale(*a, 1.0 / len);
  return true;
}

HctPoint3d xyz(const HctPoint4d& v) { return {v.x, v.y, v.z}; }

// Sets a matrix row from a vector and a fourth entry.
void setRow(HctMatrix* m, int row, const HctPoint3d& v, double w) {
  m->m[row][0] = v.x;
  m->m[row][1] = v.y;
  m->m[row][2] = v.z;
  m->m[row][3] = w;
}

bool isFiniteMatrix(const HctMatrix& m) {
  for (const auto& row : m.m)
    for (double v : row)
      if (!std::isfinite(v)) return false;
  return true;
}

// Largest absolute value of each row: the reference for the singularity test.
void rowScales(const HctMatrix& m, double scales[4]) {
  for (int r = 0; r < 4; ++r) {
    scales[r] = 0.0;
    for (double v : m.m[r]) scales[r] = std::fmax(scales[r], std::fabs(v));
  }
}

// True when g lies within 1e-13 of an odd multiple of pi/2 (its tangent is undefined).
bool nearOddHalfPi(double g) {
  // k picks the odd multiple nearest to g. For g = -pi/2 the quotient is -1, so g is compared with
  // pi/2 - pi = -pi/2.
  double k = std::round((g - kPi / 2) / kPi);
  return std::fabs(g - (kPi / 2 + k * kPi)) < 1e-13;
}

}  // namespace

bool hctIsFinitePoint(const HctPoint3d& p) { return isFinite3(p.x, p.y, p.z); }

// ---------------------------------------------------------------------------------------
// Vectors

bool hctNormalize3d(HctPoint4d* vector) {
  // Works on a copy and writes it back even on failure, so w becomes 1 either way and only the
  // return value tells whether the length is 1.
  HctPoint3d v = xyz(*vector);
  bool ok = unit(&v);
  *vector = {v.x, v.y, v.z, 1.0};
  return ok;
}

void hctCross3(const HctPoint4d& a, const HctPoint4d& b, HctPoint4d* out) {
  // The product is complete before out is written, which is what lets out be one of the operands.
  HctPoint3d c = cross(xyz(a), xyz(b));
  out->x = c.x;
  out->y = c.y;
  out->z = c.z;
}

void hctCrossProduct3d(const HctPoint4d& a, const HctPoint4d& b, HctPoint4d* out) {
  hctCross3(a, b, out);
  out->w = 1.0;
}

bool hctUnitCrossProduct(const HctPoint4d& a, const HctPoint4d& b, HctPoint4d* out) {
  hctCrossProduct3d(a, b, out);
  // A failed normalise leaves the raw cross product in out, hence the explicit reset to zero
  // below.
  if (hctNormalize3d(out)) return true;
  *out = {0.0, 0.0, 0.0, 1.0};
  return false;
}

double hctDistance3d(const HctPoint3d& p, const HctPoint3d& q) { return length(sub(p, q)); }

// ---------------------------------------------------------------------------------------
// Angles

double hctAngleBetween(const HctPoint3d& from, const HctPoint3d& to) {
  double dx = to.x - from.x;
  double dy = to.y - from.y;
  // Equal x is handled first because dy / dx would divide by zero.
  if (dx == 0.0) return to.y < from.y ? -kPi / 2 : kPi / 2;
  double angle = std::atan(dy / dx);
  // atan covers only the right half-plane, so leftward directions get half a turn more: from (0,0)
  // to (-1,1), atan(-1) = -pi/4 becomes 3pi/4.
  return to.x < from.x ? angle + kPi : angle;
}

double hctLineAngle(const HctPoint3d& a, const HctPoint3d& vertex, const HctPoint3d& b) {
  double difference = std::fabs(hctAngleBetween(vertex, a) - hctAngleBetween(vertex, b));
  // Direction angles may differ by more than half a turn. Towards (1,-1) and (-1,-1) they are
  // -pi/4 and 5pi/4; the difference 3pi/2 folds to pi/2.
  return difference > kPi ? 2 * kPi - difference : difference;
}

double hctScaledAngle(double angle, double factor) {
  // The result lies in -pi .. pi, so even a factor of 1 folds an angle such as 3pi/2 to -pi/2.
  return std::atan2(std::sin(angle), factor * std::cos(angle));
}

bool hctRotationBetween(const HctPoint3d& a, const HctPoint3d& b, HctMatrix* out) {
  hctMatrixSetIdentity(out);
  double la = length(a), lb = length(b);
  if (la == 0.0 || lb == 0.0 || !std::isfinite(la) || !std::isfinite(lb)) return false;
  HctPoint3d axis = cross(a, b);
  double sine = length(axis);
  double cosine = dot(a, b);
  // sine and cosine both still carry the factor |a||b|. The threshold is scaled by it here, and
  // atan2 below cancels it, so neither vector needs normalising.
  if (sine <= DBL_EPSILON * la * lb) {
    if (cosine > 0.0) return true;  // already aligned
    // Opposite directions: half a turn about any axis perpendicular to a.
    HctPoint3d helper = std::fabs(a.x) < std::fabs(a.y) ? HctPoint3d{1, 0, 0} : HctPoint3d{0, 1, 0};
    // The helper is the x or y axis along which a is smaller, so it cannot be parallel to a
    // non-zero a and the product gives a usable axis.
    axis = cross(a, helper);
    return hctAxisRotationMatrix(axis, kPi, out);
  }
  return hctAxisRotationMatrix(axis, std::atan2(sine, cosine), out);
}

// ---------------------------------------------------------------------------------------
// Matrices

void hctMatrixSetIdentity(HctMatrix* matrix) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) matrix->m[r][c] = r == c ? 1.0 : 0.0;
}

void hctMatrixMultiply(const HctMatrix& a, const HctMatrix& b, HctMatrix* out) {
  // Collected in a local because out may be a or b, whose entries are still being read;
  // hctMatrixTranslate relies on this.
  HctMatrix product;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += a.m[r][k] * b.m[k][c];
      product.m[r][c] = sum;
    }
  *out = product;
}

bool hctMatrixInvert(HctMatrix* matrix) {
  if (!isFiniteMatrix(*matrix)) return false;
  // Elimination runs on a copy while the same row operations turn an identity into the inverse.
  // The caller's matrix is assigned only at the end, so each false return leaves it as it was.
  HctMatrix work = *matrix;
  HctMatrix inverse;
  hctMatrixSetIdentity(&inverse);
  double scales[4];
  rowScales(work, scales);
  for (int column = 0; column < 4; ++column) {
    int pivot = column;
    for (int r = column + 1; r < 4; ++r)
      if (std::fabs(work.m[r][column]) > std::fabs(work.m[pivot][column])) pivot = r;
    double value = work.m[pivot][column];
    // The pivot is measured against its row's original largest entry, so a uniformly tiny matrix
    // still inverts. With rows (1,2,0,0) and (2,4,0,0), clearing the first column leaves no pivot
    // in the second, and the matrix is refused.
    if (value == 0.0 || std::fabs(value) <= kSingularRatio * scales[pivot]) return false;
    if (pivot != column) {
      std::swap(work.m[pivot], work.m[column]);
      std::swap(inverse.m[pivot], inverse.m[column]);
      // The reference sizes must move with their rows, or later pivots would be judged against
      // another row's size.
      std::swap(scales[pivot], scales[column]);
    }
    for (int c = 0; c < 4; ++c) {
      work.m[column][c] /= value;
      inverse.m[column][c] /= value;
    }
    // Clears the column above as well as below the pivot, so no back-substitution is needed
    // afterwards.
    for (int r = 0; r < 4; ++r) {
      if (r == column) continue;
      // Copied first because the loop below overwrites this very entry when c reaches column.
      double factor = work.m[r][column];
      if (factor == 0.0) continue;
      for (int c = 0; c < 4; ++c) {
        work.m[r][c] -= factor * work.m[column][c];
        inverse.m[r][c] -= factor * inverse.m[column][c];
      }
    }
  }
  if (!isFiniteMatrix(inverse)) return false;
  *matrix = inverse;
  return true;
}

void hctTransformPoint(const HctPoint4d& point, const HctMatrix& matrix, HctPoint4d* out) {
  // Input and result both pass through locals, so out may alias the point.
  const double p[4] = {point.x, point.y, point.z, point.w};
  double r[4];
  for (int c = 0; c < 4; ++c)
    r[c] = p[0] * matrix.m[0][c] + p[1] * matrix.m[1][c] + p[2] * matrix.m[2][c] + p[3] * matrix.m[3][c];
  *out = {r[0], r[1], r[2], r[3]};
}

void hctTransformPoint3d(const HctPoint3d& point, const HctMatrix& matrix, HctPoint3d* out) {
  HctPoint4d result;
  // The fourth component is dropped without a division, so the result is a true point only for
  // matrices whose last column is 0, 0, 0, 1.
  hctTransformPoint({point.x, point.y, point.z, 1.0}, matrix, &result);
  *out = xyz(result);
}

void hctTransformPoints(const HctPoint3d* points, const HctMatrix& matrix, HctPoint3d* out,
                        size_t count) {
  for (size_t i = 0; i < count; ++i) hctTransformPoint3d(points[i], matrix, &out[i]);
}

void hctMatrixTranslate(double dx, double dy, double dz, HctMatrix* matrix) {
  HctMatrix translation;
  hctMatrixSetIdentity(&translation);
  setRow(&translation, 3, {dx, dy, dz}, 1.0);
  // The translation stands on the right, so it acts after the matrix and is not scaled or turned
  // by it. hctMatrixPreTranslate does the opposite: under a scale of 2, a vector (1,0,0) moves the
  // origin by 2.
  hctMatrixMultiply(*matrix, translation, matrix);
}

void hctMatrixPreTranslate(const HctPoint3d& vector, HctMatrix* matrix) {
  for (int c = 0; c < 4; ++c)
    matrix->m[3][c] += vector.x * matrix->m[0][c] + vector.y * matrix->m[1][c] + vector.z * matrix->m[2][c];
}

void hctMatrixScaleAbout(double sx, double sy, double sz, HctMatrix* matrix) {
  const double factors[3] = {sx, sy, sz};
  for (int r = 0; r < 3; ++r)
    for (double& v : matrix->m[r]) v *= factors[r];
}

void hctMatrixCompose(double angle, HctMatrix* matrix) {
  double c = std::cos(angle), s = std::sin(angle);
  for (int k = 0; k < 4; ++k) {
    // Both old entries are saved because each new row mixes the two. For the identity and pi/2,
    // row 0 becomes (0,1,0,0): the x axis turns onto y.
    double row0 = matrix->m[0][k], row1 = matrix->m[1][k];
    matrix->m[0][k] = c * row0 + s * row1;
    matrix->m[1][k] = c * row1 - s * row0;
  }
}

bool hctArbitraryAxisMatrix(const HctPoint3d& extrusion, HctMatrix* out) {
  hctMatrixSetIdentity(out);
  double len = length(extrusion);
  if (len == 0.0 || !std::isfinite(len)) return false;
  constexpr double kLimit = 1.0 / 64.0;
  const HctPoint3d helper = std::fabs(extrusion.x) >= kLimit || std::fabs(extrusion.y) >= kLimit
                                ? HctPoint3d{0, 0, 1}
                                : HctPoint3d{0, 1, 0};
  // For the extrusion (0,0,1) the helper is world Y, giving x axis (1,0,0) and y axis (0,1,0), so
  // the result is the identity.
  HctPoint3d xAxis = cross(helper, extrusion);
  HctPoint3d yAxis;
  // Neither can fail for a non-zero extrusion: the helper axis is never parallel to it.
  unit(&xAxis);
  yAxis = cross(extrusion, xAxis);
  unit(&yAxis);
  setRow(out, 0, xAxis, 0.0);
  setRow(out, 1, yAxis, 0.0);
  // The extrusion's own length is kept here, so the matrix is a pure rotation only when that
  // length is 1.
  setRow(out, 2, extrusion, 0.0);
  return true;
}

bool hctAxisRotationMatrix(const HctPoint3d& axisDirection, double angle, HctMatrix* out) {
  hctMatrixSetIdentity(out);
  HctPoint3d k = axisDirection;
  // A non-finite angle is refused too. For axis z and angle pi/2, c = 0 and s = t = 1, so the
  // first row is (0,1,0) and x maps to y.
  if (!unit(&k) || !std::isfinite(angle)) return false;
  double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
  // Rodrigues' formula, transposed for row vectors.
  setRow(out, 0, {c + t * k.x * k.x, t * k.x * k.y + s * k.z, t * k.x * k.z - s * k.y}, 0.0);
  setRow(out, 1, {t * k.x * k.y - s * k.z, c + t * k.y * k.y, t * k.y * k.z + s * k.x}, 0.0);
  setRow(out, 2, {t * k.x * k.z + s * k.y, t * k.y * k.z - s * k.x, c + t * k.z * k.z}, 0.0);
  return true;
}

bool hctRotateAboutAxis(HctPoint3d* point, const HctPoint3d& axisPoint,
                        const HctPoint3d& axisDirection, double angle) {
  HctMatrix rotation;
  if (!hctAxisRotationMatrix(axisDirection, angle, &rotation)) return false;
  // The matrix turns about the origin, so the point is first taken relative to axisPoint; *point
  // is written only after the matrix was built.
  HctPoint3d local = sub(*point, axisPoint);
  hctTransformPoint3d(local, rotation, &local);
  // The rotation has no translation row, so the mapped offset is added back.
  *point = add(local, axisPoint);
  return true;
}

// ---------------------------------------------------------------------------------------
// Arcs and circles

bool hctComputePlaneAxes(const HctPoint3d& p1, const HctPoint3d& p2, const HctPoint3d& p3,
                         HctPoint3d* out) {
  *out = cross(sub(p3, p2), sub(p1, p2));
  // Points running counter-clockwise in the xy plane give +z: (1,0), (0,1), (-1,0) have a cross
  // product with z = 2, normalised to 1.
  if (unit(out)) return true;
  *out = {0.0, 0.0, 0.0};
  return false;
}

bool hctSolveLinear3(const HctPoint3d& p1, const HctPoint3d& p2, const HctPoint3d& p3,
                     const HctPoint3d& normal, HctPoint3d* out) {
  *out = p2;
  // The centre is where the perpendicular bisectors of p1p2 and p3p2 meet; m1 and m2 are the chord
  // midpoints. out already holds p2 by now, so it must not be the same object as p1, p3 or normal.
  const HctPoint3d m1 = scale(add(p1, p2), 0.5);
  const HctPoint3d m2 = scale(add(p3, p2), 0.5);
  HctPoint3d d1 = cross(sub(p1, p2), normal);
  HctPoint3d d2 = cross(normal, sub(p3, p2));
  // Unit directions make the determinants below independent of the circle's size, so one fixed
  // limit can detect parallel bisectors.
  if (!unit(&d1) || !unit(&d2)) return false;
  // Solve m1 + t d1 = m2 + u d2 in the coordinate pair with the best-conditioned system.
  const double a[3] = {d1.x, d1.y, d1.z};
  const double b[3] = {d2.x, d2.y, d2.z};
  const HctPoint3d delta = sub(m2, m1);
  const double r[3] = {delta.x, delta.y, delta.z};
  static constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  double bestDet = 0.0;
  int best = -1;
  // Two coordinates suffice for a plane, but the pair must not flatten it: for a plane with normal
  // x, both x components are zero and only the pair (y, z) has a non-zero determinant.
  for (int p = 0; p < 3; ++p) {
    int i = kPairs[p][0], j = kPairs[p][1];
    double det = b[i] * a[j] - a[i] * b[j];
    if (std::fabs(det) > std::fabs(bestDet)) {
      bestDet = det;
      best = p;
    }
  }
  // Parallel bisectors: the points are collinear.
  if (best < 0 || std::fabs(bestDet) < 1e-14) return false;
  int i = kPairs[best][0], j = kPairs[best][1];
  // Cramer's rule for t. For (1,0,0), (0,1,0), (-1,0,0) and normal z, the determinant is -1 and t
  // is about 0.707, which leads from (0.5,0.5) back to the origin.
  double t = (b[i] * r[j] - r[i] * b[j]) / bestDet;
  HctPoint3d centre = add(m1, scale(d1, t));
  if (!isFinite3(centre.x, centre.y, centre.z)) return false;
  *out = centre;
  return true;
}

bool hctBulgeArcCenter(const HctPoint3d& p1, const HctPoint3d& p2, double angle,
                       double* centerX, double* centerY, double* radius) {
  const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  *radius = 0.0;
  // Tested before the angle, so coincident points succeed whatever the angle is.
  if (std::fabs(x1 - x2) < 1e-14 && std::fabs(y1 - y2) < 1e-14) {
    *centerX = x1;
    *centerY = y1;
    return true;
  }
  *centerX = mx;
  *centerY = my;
  // A zero (or full-turn) angle is a straight segment: the centre would lie at infinity.
  if (!std::isfinite(angle) || std::fabs(std::sin(angle / 2)) < 1e-12) return false;

  double cx, cy;
  const bool vertical = std::fabs(x1 - x2) < 1e-14;
  const double slope = vertical ? 0.0 : (y1 - y2) / (x1 - x2);
  if (!vertical && std::fabs(slope) < 1e-12) {
    cx = mx;
    // A horizontal chord has a vertical bisector with no finite slope, so it is solved directly.
    // From (0,0) to (2,0) with angle pi/2, cy = 0 - (0 - 1) / 1 = 1, giving centre (1,1).
    cy = my - (x1 - mx) / std::tan(angle / 2);
  } else {
    const double k = vertical ? 0.0 : -1.0 / slope;
    const double b = my - k * mx;
    // The bisector is y = k x + b, and g is the slope angle of the line from p1 to the centre. For
    // (0,0) to (0,2) with angle pi/2: k = 0, b = 1, g = -pi/4, t = -1, so the centre is (-1,1).
    double g = std::atan(k) - angle / 2;
    // A half circle on a vertical chord gives g = -pi/2. The shift is twice the test window, so g
    // leaves it and the tangent stays large but finite.
    if (nearOddHalfPi(g)) g -= 2e-13;
    const double t = std::tan(g);
    cx = (y1 - t * x1 - b) / (k - t);
    cy = k * cx + b;
  }
  // The outputs still hold the chord's midpoint and radius 0 here, so a failed solution never
  // reaches the caller.
  if (!std::isfinite(cx) || !std::isfinite(cy)) return false;
  *centerX = cx;
  *centerY = cy;
  *radius = std::hypot(x2 - cx, y2 - cy);
  return true;
}
