/*
 * Normalises a torus's frame and radii on construction, then builds its circles and normals from
 * them. The signs of the given radii carry meaning: they are turned into the kind and the
 * infinite-volume flag, and the stored radii are non-negative from then on. Circles around the
 * axis are placed by the tube angle theta and circles around the tube by phi, the angle from u
 * towards v.
 */
#include "toolkit/solids/geometry/torus.h"

#include <cmath>
#include <ostream>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/glent_intersection_list.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

c_Torus::c_Torus(const aPoint& centre, const aVector& u, const aVector& axis, double majorRadius,
                 double minorRadius)
    : centre_(centre), u_(u), w_(axis), majorRadius_(majorRadius), minorRadius_(minorRadius) {
  completeFrame(u_, v_, w_);
  if (!std::isfinite(majorRadius_) || !std::isfinite(minorRadius_)) {
    majorRadius_ = 2.0;
    minorRadius_ = 1.0;
  }
  // The minor radius loses its sign before the comparison with the major one: radii 1 and -2
  // become 1 and 2, an apple with infinite volume.
  if (minorRadius_ < 0) {
    minorRadius_ = -minorRadius_;
    infiniteVolume_ = true;
  }
  if (majorRadius_ < 0) {
    majorRadius_ = -majorRadius_;
    kind_ = lemon;
  } else if (majorRadius_ < minorRadius_) {
    kind_ = apple;
  }
}

std::ostream& c_Torus::print(std::ostream& out) const {
  static const char* const kKindWords[] = {"doughnut", "apple", "lemon"};
  out << typeName() << "( ";
  centre_.print(out);
  for (const aVector* axis : {&u_, &v_, &w_}) {
    out << " , ";
    axis->print(out);
  }
  // The range check keeps an unexpected kind from indexing past the word table.
  const char* word = kind_ >= doughnut && kind_ <= lemon ? kKindWords[kind_] : "BAD TORUS TYPE";
  return out << " , " << majorRadius_ << " , " << minorRadius_ << " , " << word << " , "
             << (infiniteVolume_ ? "infinite volume" : "compact") << " )";
}

double c_Torus::thetaLimit() const {
  // This is the tube angle at which majorRadius_ + minorRadius_ * cos(theta) falls to zero. Radii
  // 1 and 2 give 180 - 60 = 120 degrees, where the circle shrinks to a point on the axis.
  return minorRadius_ > majorRadius_ ? kSolidPi - std::acos(majorRadius_ / minorRadius_) : kSolidPi;
}

std::unique_ptr<c_Circle> c_Torus::majorCircle(double theta) const {
  const double limit = thetaLimit();
  // Only a tube that reaches the axis needs clamping. With radii 1 and 2 an angle at the limit
  // moves back by 0.02 and the circle keeps a radius of about 0.035; otherwise theta may run past
  // pi, since sine and cosine repeat.
  if (limit < kSolidPi - solidTolerances().angle) {
    if (theta >= limit) theta = limit - 0.02;
    if (theta <= -limit) theta = 0.02 - limit;
  }
  return std::make_unique<c_Circle>(centre_ + (minorRadius_ * std::sin(theta)) * w_, u_, w_,
                                    majorRadius_ + minorRadius_ * std::cos(theta));
}

std::unique_ptr<c_Circle> c_Torus::meridianCircle(double phi) const {
  const aVector e = std::cos(phi) * u_ + std::sin(phi) * v_;
  // The tube circle lies in the plane of e and the axis, so its normal is their cross product.
  return std::make_unique<c_Circle>(centre_ + majorRadius_ * e, e, cross(e, w_), minorRadius_);
}

int c_Torus::generateIsoCurves(int count, CurveList& out) const {
  if (count <= 0) return 0;
  double limit = thetaLimit(), step = 2 * limit / count, theta = 0.21784;
  // When the tube meets the axis, the angles start half a step inside the limit, since a circle at
  // the limit itself would have no radius. Otherwise the whole turn is divided evenly from a fixed
  // start.
  if (std::fabs(kSolidPi - limit) > solidTolerances().angle) {
    limit -= step / 2;
    step = 2 * limit / count;
    theta = -limit;
  }
  double phi = 0.38714;
  for (int i = 0; i < count; ++i, theta += step, phi += kSolidTwoPi / count) {
    out.push_back(majorCircle(theta));
    out.push_back(meridianCircle(phi));
  }
  return 2 * count;
}

int c_Torus::intersect(const c_Line&, GlentIntersectionList& result) const {
  result.clear();
  return 1;
}

int c_Torus::intersect(const c_Circle&, GlentIntersectionList& result) const {
  result.clear();
  return 1;
}

aVector c_Torus::normalAt(const aPoint& p) const {
  const aVector q = p - centre_;
  aVector e = q - dot(q, w_) * w_;
  // Near the axis e has no usable direction and stays almost zero, so the normal then points from
  // the centre to p.
  if (e.length() >= solidTolerances().distance) e.normalize();
  // The subtracted point is the tube's centre beside p: with major radius 3, minor radius 1 and p
  // at (4, 0, 0) in the frame it is (3, 0, 0), giving the normal (1, 0, 0).
  aVector normal = p - (centre_ + majorRadius_ * e);
  normal.normalize();
  // An infinite volume lies outside the tube, so its outward normal is reversed.
  return infiniteVolume_ ? -normal : normal;
}

int c_Torus::curvesThrough(const aPoint& p, CurveList& out, int) const {
  // The foot is p projected onto the axis; it centres the circle around the axis and gives the
  // direction to the tube's centre.
  const aPoint foot = centre_ + dot(p - centre_, w_) * w_;
  out.push_back(std::make_unique<c_Circle>(foot, p - foot, w_, p.distance(foot)));
  aVector e = p - foot;
  e.normalize();
  const aPoint tube = centre_ + majorRadius_ * e;
  out.push_back(std::make_unique<c_Circle>(tube, p - tube, cross(w_, p - tube), minorRadius_));
  return 2;
}
