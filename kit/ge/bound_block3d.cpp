/*
 * Two readings of the same members run through this code: with isBox_ set, first_ and second_ are
 * corners, otherwise a centre and half-lengths along dir_. Members that test or move a block
 * branch on that flag or first call setToBox, which converts through frame() one way and
 * getMinMaxPoints() the other. The setters setMinMax and setBaseAndSides fix the form, and
 * transforms mostly work on the centre form. A box with a maximum below its minimum counts as
 * empty, which extend relies on to take its first point. The rectangle relation at the end is
 * independent of the class.
 */
#include "kit/ge/bound_block3d.h"

#include <algorithm>
#include <cmath>

#include "kit/ge/geometry_error.h"

namespace {

// Used as minimum and, negated, as maximum, so the box fails isValidBox and the first extend
// replaces both corners instead of stretching from them.
constexpr double kEmptyExtent = 1e20;

double component(const QvGePoint3d& p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; }
double component(const QvGeVector3d& v, int k) { return k == 0 ? v.x : k == 1 ? v.y : v.z; }

// The coordinate axis along which u has its smallest component (ties go to x, then z).
QvGeVector3d leastAxisOf(const QvGeVector3d& u) {
  const double x = std::fabs(u.x), y = std::fabs(u.y), z = std::fabs(u.z);
  if (y < x && y < z) return qvGeYAxis3d;
  if (z < x && z < y) return qvGeZAxis3d;
  return qvGeXAxis3d;
}

// Each direction is tried against all three axes, so an x direction turned onto y still counts.
bool alongAnAxis(const QvGeVector3d& d) {
  return d.isParallelWith(qvGeXAxis3d) || d.isParallelWith(qvGeYAxis3d) ||
         d.isParallelWith(qvGeZAxis3d);
}

}  // namespace

QvGeBoundBlock3d::QvGeBoundBlock3d()
    : first_(kEmptyExtent, kEmptyExtent, kEmptyExtent),
      second_{-kEmptyExtent, -kEmptyExtent, -kEmptyExtent} {}

// second_ has no initializer of its own; setMinMax fills it. A virtual call made during
// construction runs this class's version, even when a derived class overrides it.
QvGeBoundBlock3d::QvGeBoundBlock3d(const QvGePoint3d& minPoint, const QvGePoint3d& maxPoint) {
  setMinMax(minPoint, maxPoint);
}

QvGeBoundBlock3d::QvGeBoundBlock3d(const QvGePoint3d& corner, const QvGeVector3d& side1,
                                   const QvGeVector3d& side2, const QvGeVector3d& side3)
    : QvGeBoundBlock3d() {
  setBaseAndSides(corner, side1, side2, side3);
}

// Lets separated() and setToBox treat both forms alike. A box spanning 2 to 6 on an axis gives
// centre 4 and half-length 2 there; a parallelepiped is copied out as stored.
QvGeBoundBlock3d::Frame QvGeBoundBlock3d::frame() const {
  Frame f{first_, {second_[0], second_[1], second_[2]}, {dir_[0], dir_[1], dir_[2]}};
  if (!isBox_) return f;
  const QvGePoint3d high(second_[0], second_[1], second_[2]);
  f.center = first_ + (high - first_) * 0.5;
  for (int k = 0; k < 3; ++k) f.half[k] = (second_[k] - component(first_, k)) / 2;
  return f;
}

QvGeBoundBlock3d& QvGeBoundBlock3d::setToBox(bool toBox) {
  if (toBox == isBox_) return *this;
  if (toBox) {
    QvGePoint3d low, high;
    getMinMaxPoints(low, high);
    setMinMax(low, high);
    return *this;
  }
  // The frame must be taken before first_ is overwritten, since it reads both corners. dir_ needs
  // no change because the box form keeps it on the coordinate axes.
  const Frame f = frame();
  first_ = f.center;
  std::copy(std::begin(f.half), std::end(f.half), second_);
  isBox_ = false;
  return *this;
}

void QvGeBoundBlock3d::getMinMaxPoints(QvGePoint3d& minPoint, QvGePoint3d& maxPoint) const {
  if (isBox_) {
    minPoint = first_;
    maxPoint = {second_[0], second_[1], second_[2]};
    return;
  }
  // The reach along an axis is the sum of the half-lengths' absolute shares on it. Half-lengths 2
  // along (0.6, 0.8, 0) and 1 along (-0.8, 0.6, 0) reach 1.2 + 0.8 = 2.0 in x and 1.6 + 0.6 = 2.2
  // in y, on both sides of the centre.
  double extent[3];
  for (int k = 0; k < 3; ++k) {
    extent[k] = 0.0;
    for (int i = 0; i < 3; ++i) extent[k] += std::fabs(second_[i] * component(dir_[i], k));
  }
  const QvGeVector3d e(extent[0], extent[1], extent[2]);
  minPoint = first_ - e;
  maxPoint = first_ + e;
}

void QvGeBoundBlock3d::getBaseAndSides(QvGePoint3d& corner, QvGeVector3d& side1,
                                       QvGeVector3d& side2, QvGeVector3d& side3) const {
  QvGeVector3d* sides[3] = {&side1, &side2, &side3};
  if (isBox_) {
    corner = first_;
    for (int i = 0; i < 3; ++i) *sides[i] = dir_[i] * (second_[i] - component(first_, i));
    return;
  }
  // Starts at the centre and steps back half of each full side, which ends at the corner that the
  // sides lead away from.
  corner = first_;
  for (int i = 0; i < 3; ++i) {
    *sides[i] = dir_[i] * (2 * second_[i]);
    corner = corner - *sides[i] * 0.5;
  }
}

QvGeBoundBlock3d& QvGeBoundBlock3d::setBaseAndSides(const QvGePoint3d& corner,
                                                    const QvGeVector3d& side1,
                                                    const QvGeVector3d& side2,
                                                    const QvGeVector3d& side3) {
  const QvGeVector3d sides[3] = {side1, side2, side3};
  QvGeVector3d dir[3];
  double length[3];
  int zero[3], zeros = 0, nonZero[3], nonZeros = 0;
  for (int i = 0; i < 3; ++i) {
    // A side within tolerance is not divided by its length. Its length becomes exactly 0, so the
    // block is flat in that direction.
    const bool isZero = sides[i].isZeroWithin(qvGeDefaultTolerance);
    length[i] = isZero ? 0.0 : sides[i].magnitude();
    dir[i] = isZero ? sides[i] : sides[i] / length[i];
    if (isZero)
      zero[zeros++] = i;
    else
      nonZero[nonZeros++] = i;
  }
  if (zeros == 3) return setMinMax(corner, corner);
  if (zeros == 2) {  // complete the two missing directions from the one given
    const QvGeVector3d u = dir[nonZero[0]];
    dir[zero[0]] = u.cross(leastAxisOf(u));
    dir[zero[1]] = u.cross(dir[zero[0]]);
  } else if (zeros == 1) {
    const QvGeVector3d& a = dir[nonZero[0]];
    const QvGeVector3d& b = dir[nonZero[1]];
    // Two parallel sides determine no plane, so no third direction can be derived from them.
    if (a.isParallelWith(b)) throw QvError(eQvInvalidInput);
    dir[zero[0]] = a.cross(b);
  } else if (dir[0].isParallelWith(dir[1]) || dir[1].isParallelWith(dir[2]) ||
             dir[0].isParallelWith(dir[2]) || dir[2].isPerpendicularWith(dir[0].cross(dir[1]))) {
    throw QvError(eQvInvalidInput);  // the sides do not span space
  }
  // On this path members are written only after the last possible throw; moving a write above the
  // checks would let a rejected call change the block.
  isBox_ = false;
  // Corner (0, 0, 0) with sides (4, 0, 0), (0, 2, 0) and (0, 0, 6) gives centre (2, 1, 3) and
  // half-lengths 2, 1 and 3.
  first_ = corner + side1 * 0.5 + side2 * 0.5 + side3 * 0.5;
  for (int i = 0; i < 3; ++i) {
    second_[i] = length[i] / 2;
    dir_[i] = dir[i];
  }
  return *this;
}

// Resetting dir_ is part of the box form: frame() and getBaseAndSides read the directions of a box
// without checking them.
QvGeBoundBlock3d& QvGeBoundBlock3d::setMinMax(const QvGePoint3d& minPoint,
                                              const QvGePoint3d& maxPoint) {
  isBox_ = true;
  first_ = minPoint;
  second_[0] = maxPoint.x;
  second_[1] = maxPoint.y;
  second_[2] = maxPoint.z;
  dir_[0] = qvGeXAxis3d;
  dir_[1] = qvGeYAxis3d;
  dir_[2] = qvGeZAxis3d;
  return *this;
}

// The negated comparison makes a NaN coordinate invalid too. Equal corners are valid, so a single
// point is a box.
bool QvGeBoundBlock3d::isValidBox() const {
  for (int k = 0; k < 3; ++k)
    if (!(second_[k] >= component(first_, k))) return false;
  return true;
}

QvGeBoundBlock3d& QvGeBoundBlock3d::extend(const QvGePoint3d& point) {
  // Whatever an inverted box held is discarded here, including one passed in through setMinMax.
  if (isBox_ && !isValidBox()) return setMinMax(point, point);
  if (isBox_) {
    double low[3] = {first_.x, first_.y, first_.z};
    for (int k = 0; k < 3; ++k) {
      const double p = component(point, k);
      // One test per axis is enough because the box is valid here: a value above the maximum
      // cannot also be below the minimum.
      if (p > second_[k])
        second_[k] = p;
      else if (p < low[k])
        low[k] = p;
    }
    first_ = {low[0], low[1], low[2]};
    return *this;
  }
  // A copy, because first_ moves inside the loop while the projections are taken from the old
  // centre.
  const QvGePoint3d center = first_;
  for (int i = 0; i < 3; ++i) {
    const double q = (point - center).dot(dir_[i]);
    if (q > second_[i] || q < -second_[i]) {
      // Half the excess goes to the half-length and half to the centre, so the opposite face stays
      // put. With half-length 2 and q = 6, grow is 2: the half-length becomes 4, the centre moves
      // by 2, and the span goes from -2..2 to -2..6.
      const double grow = (std::fabs(q) - second_[i]) / 2;
      second_[i] += grow;
      first_ = first_ + dir_[i] * (q > 0 ? grow : -grow);
    }
  }
  return *this;
}

// Both ends of an extent move, so a full side gains twice the distance in either form.
QvGeBoundBlock3d& QvGeBoundBlock3d::swell(double distance) {
  if (!isBox_) {
    for (double& half : second_) half += distance;
    return *this;
  }
  first_ = first_ - QvGeVector3d(distance, distance, distance);
  for (double& high : second_) high += distance;
  return *this;
}

bool QvGeBoundBlock3d::contains(const QvGePoint3d& point, const QvGeTolerance& tol) const {
  const double t = tol.equalPoint;
  for (int k = 0; k < 3; ++k) {
    if (isBox_) {
      const double p = component(point, k);
      if (!(component(first_, k) - t <= p && p <= second_[k] + t)) return false;
    } else if (!(std::fabs((point - first_).dot(dir_[k])) <= second_[k] + t)) {
      return false;
    }
  }
  return true;
}

// Separating-axis test: the blocks are apart when, on some axis, their centres lie further apart
// than both half-widths together plus the tolerance. With half-widths 1 and 1 and centres 3 apart,
// 3 exceeds 2. The axes tried are the three directions of each block and their nine cross
// products, the latter for blocks that pass edge to edge.
bool QvGeBoundBlock3d::separated(const Frame& a, const Frame& b, double tolerance) {
  const QvGeVector3d between = b.center - a.center;
  const auto separates = [&](const QvGeVector3d& axis) {
    double reach = tolerance;
    for (int k = 0; k < 3; ++k)
      reach += std::fabs(axis.dot(a.dir[k])) * a.half[k] +
               std::fabs(axis.dot(b.dir[k])) * b.half[k];
    return std::fabs(axis.dot(between)) > reach;
  };
  for (const QvGeVector3d& axis : a.dir)
    if (separates(axis)) return true;
  for (const QvGeVector3d& axis : b.dir)
    if (separates(axis)) return true;
  // Parallel directions give a zero axis, on which the distance is 0; with a tolerance of 0 or
  // more it never separates.
  for (const QvGeVector3d& da : a.dir)
    for (const QvGeVector3d& db : b.dir)
      if (separates(da.cross(db))) return true;
  return false;
}

bool QvGeBoundBlock3d::isDisjoint(const QvGeBoundBlock3d& other, const QvGeTolerance& tol) const {
  if (isBox_ && other.isBox_) {
    const double e = qvGeDefaultTolerance.equalPoint;
    for (int k = 0; k < 3; ++k)
      if (component(other.first_, k) - e > second_[k] ||
          other.second_[k] + e < component(first_, k))
        return true;
    return false;
  }
  // After the swap the receiver is the box, so the call goes on to the general test and does not
  // swap again.
  if (!isBox_ && other.isBox_) return other.isDisjoint(*this, tol);
  return separated(frame(), other.frame(), tol.equalPoint);
}

// Half-lengths stay as they are, so m must preserve lengths; a scaling has to go through
// applyTransform.
QvGeBoundBlock3d& QvGeBoundBlock3d::setRigid(const QvGeTransform3d& m) {
  setToBox(false);
  first_.applyTransform(m);
  for (QvGeVector3d& d : dir_) d.applyTransform(m);
  return *this;
}

QvGeBoundBlock3d& QvGeBoundBlock3d::applyTransform(const QvGeTransform3d& m) {
  setToBox(false);
  first_.applyTransform(m);
  // The length a unit direction has after the transform is the stretch along it. Scaling by 3
  // gives length 3, so a half-length of 2 becomes 6 and the direction is a unit vector again.
  for (int i = 0; i < 3; ++i) second_[i] *= dir_[i].applyTransform(m).normalizeReturningLength();
  if (alongAnAxis(dir_[0]) && alongAnAxis(dir_[1]) && alongAnAxis(dir_[2])) setToBox(true);
  return *this;
}

QvGeBoundBlock3d& QvGeBoundBlock3d::translate(const QvGeVector3d& v) {
  first_ = first_ + v;
  // Only a box stores a position in second_; half-lengths do not move.
  if (isBox_)
    for (int k = 0; k < 3; ++k) second_[k] += component(v, k);
  return *this;
}

QvGeBoundBlock3d& QvGeBoundBlock3d::rotateAbout(double angle, const QvGeVector3d& axis,
                                                const QvGePoint3d& center) {
  return setRigid(QvGeTransform3d::rotation(angle, axis, center));
}

QvGeBoundBlock3d& QvGeBoundBlock3d::mirrorIn(const QvGePlane& plane) {
  return setRigid(QvGeTransform3d::mirroring(plane));
}

QvGeBoundBlock3d& QvGeBoundBlock3d::scaleAbout(double factor, const QvGePoint3d& center) {
  if (isBox_) {
    const QvGeTransform3d m = QvGeTransform3d::uniformScaling(factor, center);
    QvGePoint3d high(second_[0], second_[1], second_[2]);
    first_.applyTransform(m);
    high.applyTransform(m);
    return setMinMax(first_, high);
  }
  first_ = center + (first_ - center) * factor;
  // The sign of the factor acts on the centre alone, as the block is symmetric about it. About the
  // origin, factor -2 takes a centre at 3 to -6 and a half-length of 1 to 2.
  for (double& half : second_) half *= std::fabs(factor);
  return *this;
}

QvGePoint3d QvGeBoundBlock3d::minPoint() const {
  QvGePoint3d low, high;
  getMinMaxPoints(low, high);
  return low;
}

QvGePoint3d QvGeBoundBlock3d::maxPoint() const {
  QvGePoint3d low, high;
  getMinMaxPoints(low, high);
  return high;
}

QvGePoint3d QvGeBoundBlock3d::centerPoint() const { return frame().center; }

int qvGeRectangleRelation(const QvGeRectangle& a, const QvGeRectangle& b,
                          QvGeRectangle* result) {
  // All four values are computed before the assignment, so result may point to a or b. It is
  // written even when the answer is 0, then with a minimum above its maximum: spans 0..2 and 3..5
  // give 3..2.
  if (result != nullptr) {
    *result = {std::max(a.minX, b.minX), std::max(a.minY, b.minY), std::min(a.maxX, b.maxX),
               std::min(a.maxY, b.maxY)};
    return result->minX <= result->maxX && result->minY <= result->maxY ? 4 : 0;
  }
  if (b.minX > a.maxX || b.minY > a.maxY || a.minX > b.maxX || a.minY > b.maxY) return 1;
  const auto within = [](const QvGeRectangle& inner, const QvGeRectangle& outer) {
    return inner.minX >= outer.minX && inner.minY >= outer.minY && inner.maxX <= outer.maxX &&
           inner.maxY <= outer.maxY;
  };
  // Equal rectangles lie within each other and answer 2, because this test comes first.
  if (within(b, a)) return 2;
  if (within(a, b)) return 3;
  return 4;
}
