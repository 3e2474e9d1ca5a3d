/*
 * Decides whether boxes, spheres and oriented blocks miss, cross or lie within a parallel or
 * perspective view volume. A setter or applyTransform fixes the region first, and
 * classifyPrimitive then reduces it to inward-facing planes, or to plain interval tests for an
 * upright rectangle, and hands these to the shared helpers. The ortho volume holds either a
 * rectangle or a box, and rectangle_ tells which of the two is current. The frustum computes six
 * planes but tests just the first count_ of them. Class registration is counted, so that several
 * users can share one set of classes.
 */
#include "kit/gs/culling_volume.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "kit/rx/error.h"
#include "kit/rx/rx_class.h"

// The base class has pure virtual methods and so gets no creator, while the two concrete volumes
// pass one that makes an object with new.
QV_RX_DEFINE_MEMBERS(QvGsCullingVolume, QvRxObject, nullptr)
QV_RX_DEFINE_MEMBERS(QvGsOrthoCullingVolume, QvGsCullingVolume,
                     []() -> QvRxObject* { return new QvRxObjectImpl<QvGsOrthoCullingVolume>(); })
QV_RX_DEFINE_MEMBERS(QvGsFrustumCullingVolume, QvGsCullingVolume,
                     []() -> QvRxObject* { return new QvRxObjectImpl<QvGsFrustumCullingVolume>(); })

namespace {

// Shared by the register and unregister functions below; the classes are set up as it leaves 0 and
// torn down as it returns there.
std::atomic<int> registrations{0};

// Positive on the side the normal points to. It is a true distance only for a unit normal, which
// the sphere and block tests depend on; the box test uses just the sign.
double at(const double (&plane)[4], const QvGePoint3d& p) {
  return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
}

// The last coefficient makes at() zero at the given point. Normal (-1, 0, 0) through x = 8 gives
// -x + 8, which is 5 at x = 3 and negative beyond 8.
void setPlane(double (&plane)[4], const QvGeVector3d& normal, const QvGePoint3d& through) {
  plane[0] = normal.x;
  plane[1] = normal.y;
  plane[2] = normal.z;
  plane[3] = -normal.dot(through.asVector());
}

// Against planes facing inwards. A box: its corner farthest along a plane's normal decides
// whether the plane rejects it, the nearest whether the plane holds all of it.
std::int32_t classifyBox(const double (*planes)[4], std::uint32_t count, const QvGeExtents3d& box) {
  const QvGePoint3d& lo = box.minPoint();
  const QvGePoint3d& hi = box.maxPoint();
  bool inside = true;
  for (std::uint32_t i = 0; i < count; ++i) {
    const double(&n)[4] = planes[i];
    // A zero component of the normal adds nothing, so either limit serves there. For the plane x -
    // 2 >= 0 and a box from x = 1 to 5, far gives 3 and near gives -1, hence crossing.
    const QvGePoint3d far(n[0] > 0 ? hi.x : lo.x, n[1] > 0 ? hi.y : lo.y, n[2] > 0 ? hi.z : lo.z);
    const QvGePoint3d near(n[0] > 0 ? lo.x : hi.x, n[1] > 0 ? lo.y : hi.y, n[2] > 0 ? lo.z : hi.z);
    // One rejecting plane settles the answer, whereas inside needs the agreement of all. A box
    // that passes beyond a corner of the volume without being wholly behind one plane therefore
    // counts as crossing.
    if (at(n, far) < 0.0) return QvGsCullingVolume::kOutside;
    if (at(n, near) < 0.0) inside = false;
  }
  return inside ? QvGsCullingVolume::kInside : QvGsCullingVolume::kCrossing;
}

// A primitive by its centre and its reach along each plane's normal.
template <class Reach>
std::int32_t classifyByReach(const double (*planes)[4], std::uint32_t count, const QvGePoint3d& center,
                             Reach reach) {
  bool inside = true;
  for (std::uint32_t i = 0; i < count; ++i) {
    const double s = at(planes[i], center);
    const double r = reach(planes[i]);
    // With a reach of 2, a centre at -3 is outside, at 1 crossing and at 2 inside. At exactly -2
    // the primitive touches the plane and counts as crossing.
    if (s < -r) return QvGsCullingVolume::kOutside;
    if (s < r) inside = false;
  }
  return inside ? QvGsCullingVolume::kInside : QvGsCullingVolume::kCrossing;
}

std::int32_t classifyBlock(const double (*planes)[4], std::uint32_t count, const QvGeBoundBlock3d& block) {
  QvGePoint3d base;
  QvGeVector3d edges[3];
  block.getBaseAndSides(base, edges[0], edges[1], edges[2]);
  QvGeVector3d units[3];
  double halves[3];
  QvGePoint3d center = base;
  for (int i = 0; i < 3; ++i) {
    halves[i] = edges[i].length() * 0.5;
    // A flat block has an edge of length 0; its direction stays a zero vector, which avoids
    // dividing by 0 and adds nothing to centre or reach.
    units[i] = halves[i] > 0.0 ? edges[i] / (2.0 * halves[i]) : QvGeVector3d();
    center = center + units[i] * halves[i];
  }
  return classifyByReach(planes, count, center, [&](const double(&n)[4]) {
    const QvGeVector3d normal(n[0], n[1], n[2]);
    // The reach is the sum of the half edges projected on the normal. Half edges of 2 and 1 along
    // X and Y with normal (0.6, 0.8, 0) reach 1.2 + 0.8 = 2.
    double rho = 0.0;
    for (int i = 0; i < 3; ++i) rho += std::abs(normal.dot(units[i])) * halves[i];
    return rho;
  });
}

// The squared distance of a point from an interval (0 within it).
double outside(double value, double lo, double hi) {
  const double d = value < lo ? lo - value : value > hi ? value - hi : 0.0;
  return d * d;
}

// A sphere against a rectangle in its own coordinates (u, v): touching within its radius of
// it, inside when its radius keeps it from the nearer edge on both axes.
std::int32_t classifyDisc(double u, double v, double r, const double (&lo)[2], const double (&hi)[2]) {
  const double r2 = r * r;
  // Adding both axes rounds the corners: for a rectangle from 0 to 10 each way, a disc at (13, 14)
  // with radius 5 has 9 + 16 = 25, which is not above 25, so it still touches.
  if (outside(u, lo[0], hi[0]) + outside(v, lo[1], hi[1]) > r2) return QvGsCullingVolume::kOutside;
  const double du = std::min(u - lo[0], hi[0] - u), dv = std::min(v - lo[1], hi[1] - v);
  // Squaring loses the sign, so du and dv are checked first. A disc at u = -5 with radius 5
  // touches the edge u = 0 from outside, and its equal squares alone would pass as inside.
  if (du >= 0.0 && dv >= 0.0 && r2 <= du * du && r2 <= dv * dv) return QvGsCullingVolume::kInside;
  return QvGsCullingVolume::kCrossing;
}

// True when X and Y keep their own lines and Z is neither scaled nor mixed in; scaling in X and Y
// and any translation are allowed. A quarter turn about Z fails, since it sends X to Y, although
// the result would still be upright.
bool keepsAxes(const QvGeTransform3d& m) {
  const double tol = qvGeDefaultTolerance.equalVector;
  const QvGeVector3d first(m(0, 0), m(1, 0), m(2, 0)), second(m(0, 1), m(1, 1), m(2, 1));
  if (!first.isParallelWith(qvGeXAxis3d) || !second.isParallelWith(qvGeYAxis3d)) return false;
  const double third[3] = {m(0, 2), m(1, 2), m(2, 2) - 1.0};
  const double bottom[4] = {m(3, 0), m(3, 1), m(3, 2), m(3, 3) - 1.0};
  for (double e : third)
    if (std::abs(e) > tol) return false;
  for (double e : bottom)
    if (std::abs(e) > tol) return false;
  return true;
}

}  // namespace

// ---- Ortho volume ---------------------------------------------------------------------------

void QvGsOrthoCullingVolume::setFromView(const QvGePoint3d& position, const QvGeVector3d& direction,
                                         const QvGeVector3d& up, double width, double height) {
  if (direction.isParallelWith(qvGeZAxis3d) && up.isParallelWith(qvGeYAxis3d)) {
    rectangle_ = true;
    // Position (5, 3, 7) with width 4 and height 2 gives x from 3 to 7 and y from 2 to 4. Depth
    // plays no part in the tests; z_ is kept for a later change into a box.
    min_[0] = position.x - width / 2;
    min_[1] = position.y - height / 2;
    max_[0] = position.x + width / 2;
    max_[1] = position.y + height / 2;
    z_ = position.z;
    return;
  }
  const QvGeVector3d d = direction.unitCopy(), u = up.unitCopy(), s = d.cross(u).unitCopy();
  rectangle_ = false;
  // The box is centred on position and one unit deep. That depth only gives the box a third side,
  // as the tests use its first two sides alone. The up vector is not straightened, so it should be
  // perpendicular to direction for a right-angled box.
  box_.setBaseAndSides(position - s * (width / 2) - u * (height / 2) - d / 2, s * width, u * height, d);
}

void QvGsOrthoCullingVolume::applyTransform(const QvGeTransform3d& m) {
  if (rectangle_ && keepsAxes(m)) {
    z_ += m(2, 3);
    // An empty rectangle, as a new volume has, keeps its reversed limits. Sorting them below would
    // turn 1e20 and -1e20 into a rectangle that covers nearly everything.
    if (max_[0] < min_[0] || max_[1] < min_[1]) return;
    const double x = m(0, 0) * min_[0] + m(0, 3), y = m(1, 1) * min_[1] + m(1, 3);
    const double w = m(0, 0) * (max_[0] - min_[0]), h = m(1, 1) * (max_[1] - min_[1]);
    // A negative scale swaps the limits, so they are sorted again. Limits 1 and 4 under a scale of
    // -2 and a shift of 10 give x = 8 and w = -6, hence 2 to 8.
    min_[0] = std::min(x, x + w);
    max_[0] = std::max(x, x + w);
    min_[1] = std::min(y, y + h);
    max_[1] = std::max(y, y + h);
    return;
  }
  if (rectangle_) {
    // The rectangle becomes a box one unit deep around z_, so that the general transform can turn
    // it. Later transforms keep the box form, even one that would bring it back upright.
    box_.setMinMax({min_[0], min_[1], z_ - 0.5}, {max_[0], max_[1], z_ + 0.5});
    rectangle_ = false;
  }
  box_.applyTransform(m);
}

// The order is low first side, low second side, then the two opposite ones. No plane bounds the
// depth.
void QvGsOrthoCullingVolume::sidePlanes(double (&planes)[4][4]) const {
  if (rectangle_) {
    setPlane(planes[0], qvGeXAxis3d, {min_[0], 0, 0});
    setPlane(planes[1], qvGeYAxis3d, {0, min_[1], 0});
    setPlane(planes[2], -qvGeXAxis3d, {max_[0], 0, 0});
    setPlane(planes[3], -qvGeYAxis3d, {0, max_[1], 0});
    return;
  }
  QvGePoint3d base;
  QvGeVector3d e1, e2, e3;
  box_.getBaseAndSides(base, e1, e2, e3);
  const QvGeVector3d n1 = e1.unitCopy(), n2 = e2.unitCopy();
  setPlane(planes[0], n1, base);
  setPlane(planes[1], n2, base);
  setPlane(planes[2], -n1, base + e1);
  setPlane(planes[3], -n2, base + e2);
}

// Measures the sphere across the view only, so it acts as a disc. For a box the coordinates run
// from its centre along its first two sides, making the limits plus and minus half their lengths.
std::int32_t QvGsOrthoCullingVolume::classifySphere(const QvGeSphere& sphere) const {
  const QvGePoint3d c = sphere.center();
  const double r = std::abs(sphere.radius());
  if (rectangle_) return classifyDisc(c.x, c.y, r, min_, max_);
  QvGePoint3d base;
  QvGeVector3d e1, e2, e3;
  box_.getBaseAndSides(base, e1, e2, e3);
  const double h1 = e1.length() / 2, h2 = e2.length() / 2;
  const QvGePoint3d k = base + e1 / 2 + e2 / 2 + e3 / 2;
  const double lo[2] = {-h1, -h2}, hi[2] = {h1, h2};
  return classifyDisc((c - k).dot(e1.unitCopy()), (c - k).dot(e2.unitCopy()), r, lo, hi);
}

std::int32_t QvGsOrthoCullingVolume::classifyPrimitive(const QvGsCullingPrimitive& primitive) const {
  double planes[4][4];
  switch (primitive.primitiveKind()) {
    case QvGsCullingPrimitive::kBBox: {
      const QvGeExtents3d& b = static_cast<const QvGsCullingBBox&>(primitive).extents;
      if (!rectangle_) {
        sidePlanes(planes);
        return classifyBox(planes, 4, b);
      }
      const QvGePoint3d &lo = b.minPoint(), &hi = b.maxPoint();
      // The comparisons are strict, so a box that only shares an edge with the rectangle is
      // crossing, not outside.
      if (lo.x > max_[0] || lo.y > max_[1] || min_[0] > hi.x || min_[1] > hi.y) return kOutside;
      const bool within = lo.x >= min_[0] && lo.y >= min_[1] && hi.x <= max_[0] && hi.y <= max_[1];
      return within ? kInside : kCrossing;
    }
    case QvGsCullingPrimitive::kSphere:
      return classifySphere(static_cast<const QvGsCullingSphere&>(primitive).sphere);
    case QvGsCullingPrimitive::kOrientedBlock:
      sidePlanes(planes);
      return classifyBlock(planes, 4, static_cast<const QvGsCullingOrientedBlock&>(primitive).block);
    default:
      return kOutside;
  }
}

void QvGsOrthoCullingVolume::assignFrom(const QvRxObject* other) {
  const QvGsOrthoCullingVolume* source = dynamic_cast<const QvGsOrthoCullingVolume*>(other);
  // A null or foreign source throws before any member changes. Both forms are copied, whichever is
  // current.
  if (source == nullptr) throw QvError(eQvNotApplicable);
  rectangle_ = source->rectangle_;
  std::copy(source->min_, source->min_ + 2, min_);
  std::copy(source->max_, source->max_ + 2, max_);
  z_ = source->z_;
  box_ = source->box_;
}

// ---- Frustum volume -------------------------------------------------------------------------

void QvGsFrustumCullingVolume::setFromHalfSizes(const QvGePoint3d& position, const QvGeVector3d& direction,
                                                const QvGeVector3d& up, double halfWidth, double halfHeight,
                                                std::uint32_t planeCount, double nearDistance,
                                                double farDistance) {
  // Planes count in the order four sides, near, far: a count of 4 leaves depth unbounded and 5
  // adds the near plane. All six are computed below regardless.
  count_ = std::min(planeCount, kMaxPlanes);
  const QvGeVector3d u = up.unitCopy(), d = direction.unitCopy(), s = d.cross(u).unitCopy();
  const QvGePoint3d nearCenter = position + d * nearDistance, farCenter = position + d * farDistance;
  const QvGeVector3d across = s * halfWidth, upward = u * halfHeight;
  // The corners go round the near rectangle, and this direction makes the cross product below face
  // inwards; reversing it would turn the side planes outwards. nearDistance must not be 0, where
  // sizes derived from angles collapse the corners onto position.
  const QvGePoint3d corners[4] = {nearCenter - across - upward, nearCenter + across - upward,
                                  nearCenter + across + upward, nearCenter - across + upward};
  for (int i = 0; i < 4; ++i) {
    const QvGePoint3d& first = corners[i];
    const QvGePoint3d& second = corners[(i + 1) % 4];
    planes_[i].setPointNormal(first, (position - first).cross(second - first).unitCopy());
  }
  planes_[4].setPointNormal(nearCenter, d);
  planes_[5].setPointNormal(farCenter, -d);
}

void QvGsFrustumCullingVolume::setFromFieldOfView(const QvGePoint3d& position, const QvGeVector3d& direction,
                                                  const QvGeVector3d& up, double verticalAngle, double aspect,
                                                  std::uint32_t planeCount, double nearDistance,
                                                  double farDistance) {
  // A vertical angle of 90 degrees at near distance 2 gives a half height of 2, and an aspect of
  // 1.5 then a half width of 3.
  const double halfHeight = nearDistance * std::tan(verticalAngle / 2);
  setFromHalfSizes(position, direction, up, halfHeight * aspect, halfHeight, planeCount, nearDistance,
                   farDistance);
}

void QvGsFrustumCullingVolume::setFromFieldAngles(const QvGePoint3d& position, const QvGeVector3d& direction,
                                                  const QvGeVector3d& up, double horizontalAngle,
                                                  bool aspectGiven, double aspectOrVerticalAngle,
                                                  std::uint32_t planeCount, double nearDistance,
                                                  double farDistance) {
  const double width = 2 * nearDistance * std::tan(horizontalAngle / 2);
  const double height =
      aspectGiven ? width / aspectOrVerticalAngle : 2 * nearDistance * std::tan(aspectOrVerticalAngle / 2);
  setFromHalfSizes(position, direction, up, width / 2, height / 2, planeCount, nearDistance, farDistance);
}

// A plane goes by a point and two directions within it; its normal turns to keep the side it
// faced.
void QvGsFrustumCullingVolume::applyTransform(const QvGeTransform3d& m) {
  for (std::uint32_t i = 0; i < count_; ++i) {
    const QvGePoint3d o = planes_[i].pointOnPlane();
    const QvGeVector3d n = planes_[i].normal(), u = n.somePerpendicular(), v = n.cross(u);
    // The normal itself is not transformed, because uneven scaling would tilt it off the plane.
    // Points in the plane are moved instead, and pn marks the side it faced.
    QvGePoint3d p = o, pu = o + u, pv = o + v, pn = o + n;
    p.applyTransform(m);
    pu.applyTransform(m);
    pv.applyTransform(m);
    pn.applyTransform(m);
    QvGeVector3d normal = (pu - p).cross(pv - p).unitCopy();
    // A mirroring transform reverses the cross product relative to the moved side. Mirroring X on
    // a plane with normal (1, 0, 0) leaves the product at (1, 0, 0) while pn - p is (-1, 0, 0), so
    // the normal is flipped.
    if (normal.dot(pn - p) < 0.0) normal = -normal;
    planes_[i].setPointNormal(p, normal);
  }
}

std::int32_t QvGsFrustumCullingVolume::classifyPrimitive(const QvGsCullingPrimitive& primitive) const {
  double planes[kMaxPlanes][4];
  // With no planes, as in a new frustum, the three known kinds all come out inside, unlike a new
  // ortho volume, which starts empty.
  for (std::uint32_t i = 0; i < count_; ++i)
    planes_[i].getCoefficients(planes[i][0], planes[i][1], planes[i][2], planes[i][3]);
  switch (primitive.primitiveKind()) {
    case QvGsCullingPrimitive::kBBox:
      return classifyBox(planes, count_, static_cast<const QvGsCullingBBox&>(primitive).extents);
    case QvGsCullingPrimitive::kSphere: {
      const QvGeSphere& sphere = static_cast<const QvGsCullingSphere&>(primitive).sphere;
      const double r = std::abs(sphere.radius());
      return classifyByReach(planes, count_, sphere.center(), [r](const double(&)[4]) { return r; });
    }
    case QvGsCullingPrimitive::kOrientedBlock:
      return classifyBlock(planes, count_, static_cast<const QvGsCullingOrientedBlock&>(primitive).block);
    default:
      return kOutside;
  }
}

void QvGsFrustumCullingVolume::assignFrom(const QvRxObject* other) {
  const QvGsFrustumCullingVolume* source = dynamic_cast<const QvGsFrustumCullingVolume*>(other);
  if (source == nullptr) throw QvError(eQvNotApplicable);
  count_ = source->count_;
  // Planes past count_ keep what they held; neither classifyPrimitive nor applyTransform reads
  // them.
  std::copy(source->planes_, source->planes_ + count_, planes_);
}

void qvRegisterGsCullingVolumes() {
  // Only the first caller registers, and the base goes first because the other two name it as
  // their parent.
  if (registrations++ != 0) return;
  QvGsCullingVolume::registerClass();
  QvGsOrthoCullingVolume::registerClass();
  QvGsFrustumCullingVolume::registerClass();
}

void qvUnregisterGsCullingVolumes() {
  if (--registrations > 0) return;
  // A surplus call would leave the count at -1 and make the next registration skip its work, so it
  // is put back to 0.
  registrations = 0;
  // Derived classes go before their base, and the null checks let this run when a class is not
  // registered.
  if (QvGsFrustumCullingVolume::staticClass() != nullptr) QvGsFrustumCullingVolume::unregisterClass();
  if (QvGsOrthoCullingVolume::staticClass() != nullptr) QvGsOrthoCullingVolume::unregisterClass();
  if (QvGsCullingVolume::staticClass() != nullptr) QvGsCullingVolume::unregisterClass();
}
