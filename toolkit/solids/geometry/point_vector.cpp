/*
 * Does vector and point arithmetic in doubles. normalize answers the length it found before
 * dividing, and normalizeOr judges that length to decide whether the fallback is needed.
 * completeFrame chains these with perpendicular and cross to build an orthonormal frame. For
 * points, equals compares a distance with the point tolerance, and addUniquePoint relies on it to
 * drop duplicates.
 */
#include "toolkit/solids/geometry/point_vector.h"

#include <cmath>
#include <ostream>

#include "toolkit/solids/geometry/solid_tolerances.h"

aVector::aVector(const aPoint& p) : x(p.x), y(p.y), z(p.z) {}

double aVector::component(int i) const {
  switch (i) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return 0;
  }
}

aVector& aVector::operator+=(const aVector& b) {
  x += b.x;
  y += b.y;
  z += b.z;
  return *this;
}

// hypot keeps huge components (1e300) from overflowing the squares.
double aVector::length() const { return std::hypot(x, y, z); }

double aVector::normalize() {
  const double l = length();
  if (l > kSolidDegenerateLength) *this = *this / l;
  return l;
}

double aVector::normalizedCopyInto(aVector& out) const {
  out = *this;
  return out.normalize();
}

// A zero vector stays undivided, so its dot product is 0 and the difference 1; opposite unit
// vectors give -1 and a difference of 0.
bool aVector::isParallelTo(const aVector& b) const {
  aVector u, v;
  normalizedCopyInto(u);
  b.normalizedCopyInto(v);
  return std::fabs(1 - std::fabs(dot(u, v))) < solidTolerances().unit;
}

namespace {

double snapped(double c, double tol) {
  if (std::fabs(c) < tol) return 0;
  if (std::fabs(1 - std::fabs(c)) < tol) return c < 0 ? -1 : 1;
  return c;
}

}  // namespace

// Components snap independently and nothing is renormalised: with tol 0.01, (0.995, 0.0999, 0)
// becomes (1, 0.0999, 0), slightly longer than 1.
void aVector::snapToAxes(double tol) {
  x = snapped(x, tol);
  y = snapped(y, tol);
  z = snapped(z, tol);
}

// Zeroing the smallest component and swapping the other two with one sign changed makes the dot
// product cancel: (3, 1, 2) gives (2, 0, -3), and 6 - 6 = 0.
aVector aVector::perpendicular() const {
  const double ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  int smallest;
  if (ax >= ay) smallest = ay > az ? 2 : 1;
  else smallest = ax > az ? 2 : 0;
  switch (smallest) {
    case 0: return ay > az ? aVector(0, z, -y) : aVector(0, -z, y);
    case 1:
      // The near-zero test on ax makes (0, 0, 1) give +x rather than -x.
      return ax > az || ax < kSolidDegenerateLength ? aVector(z, 0, -x) : aVector(-z, 0, x);
    default: return ax > ay ? aVector(y, -x, 0) : aVector(-y, x, 0);
  }
}

void aVector::print(std::ostream& out) const { out << '(' << x << ',' << y << ',' << z << ')'; }

void aVector::decompose(const aVector& v, aVector& parallel, aVector& perpendicularPart) const {
  // v is read again after parallel is written, so the two must be different objects. For axis (0,
  // 0, 1), v = (3, 4, 5) splits into (0, 0, 5) and (3, 4, 0).
  parallel = dot(v, *this) * *this;
  perpendicularPart = v - parallel;
}

aVector operator*(double s, const aVector& a) { return {s * a.x, s * a.y, s * a.z}; }

double dot(const aVector& a, const aVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

aVector cross(const aVector& a, const aVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool isUsableLength(double length) {
  return length > kSolidDegenerateLength && std::isfinite(length);
}

bool normalizeOr(aVector& v, const aVector& fallback) {
  if (isUsableLength(v.normalize())) return true;
  v = fallback;
  return false;
}

void completeFrame(aVector& u, aVector& v, aVector& w) {
  if (!normalizeOr(w, kZAxis)) {
    u = kXAxis;
    v = kYAxis;
    return;
  }
  aVector chosen = w.perpendicular();
  chosen.normalize();
  // This projection needs w at unit length already. A u parallel to w leaves almost nothing and
  // takes chosen instead.
  u = u - dot(u, w) * w;
  normalizeOr(u, chosen);
  // The operand order keeps the frame right-handed: z cross x is y.
  v = cross(w, u);
  v.normalize();
}

aPoint::aPoint(const std::array<float, 4>& h) : x(h[0]), y(h[1]), z(h[2]) {
  const double w = h[3];
  if (std::fabs(w) > kSolidDegenerateLength) {
    x /= w;
    y /= w;
    z /= w;
  }
}

double aPoint::component(int i) const {
  switch (i) {
    case -1: return 1;
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: return 0;
  }
}

std::array<float, 4> aPoint::toHomogeneous(double w) const {
  return {static_cast<float>(w * x), static_cast<float>(w * y), static_cast<float>(w * z),
          static_cast<float>(w)};
}

double aPoint::squaredDistance(const aPoint& q) const {
  return aVector(x - q.x, y - q.y, z - q.z).squaredLength();
}

double aPoint::distance(const aPoint& q) const { return std::sqrt(squaredDistance(q)); }

bool aPoint::equals(const aPoint& q) const { return distance(q) < pointTolerance(); }

void aPoint::print(std::ostream& out) const { out << '(' << x << ',' << y << ',' << z << ')'; }

aVector operator-(const aPoint& p, const aPoint& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }

aPoint operator+(const aPoint& p, const aVector& v) { return {p.x + v.x, p.y + v.y, p.z + v.z}; }

aPoint operator-(const aPoint& p, const aVector& v) { return {p.x - v.x, p.y - v.y, p.z - v.z}; }

std::ostream& printPointAndDirection(std::ostream& out, const char* name, const aPoint& p,
                                     const aVector& direction) {
  out << name << "( ";
  p.print(out);
  out << " , ";
  direction.print(out);
  return out << " )";
}

// Closeness is not transitive, so the result depends on the order of calls: with tolerance T,
// points at 0, 0.6T, 1.2T store the first and last, but starting with 0.6T stores only that one.
void addUniquePoint(const aPoint& p, aPoint* points, int& count, int capacity) {
  if (count >= capacity) return;
  for (int i = 0; i < count; ++i) {
    if (p.equals(points[i])) return;
  }
  points[count++] = p;
}
