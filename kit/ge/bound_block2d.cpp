#include "kit/ge/bound_block2d.h"

#include <algorithm>

QvGeBoundBlock2d& QvGeBoundBlock2d::applyTransform(const QvGeTransform2d& m) {
  QvGePoint2d base;
  QvGeVector2d side1, side2;
  getBasis(base, side1, side2);
  isBox_ = false;
  min_ = max_ = qvTransform2dTimesPoint2d(m, base);
  side1_ = qvTransform2dTimesVector2d(m, side1);
  side2_ = qvTransform2dTimesVector2d(m, side2);
  if (!side1_.isPerpendicularWith(side2_, qvGeDefaultTolerance)) setToBox(true);
  return *this;
}

QvGeBoundBlock2d& QvGeBoundBlock2d::translate(const QvGeVector2d& v) {
  if (isBox_) {
    min_ = min_ + v;
    max_ = max_ + v;
  } else {
    min_ = max_ = min_ + v;
  }
  return *this;
}

void QvGeBoundBlock2d::getMinMax(QvGePoint2d& minPoint, QvGePoint2d& maxPoint) const {
  minPoint = min_;
  maxPoint = max_;
}

void QvGeBoundBlock2d::getBasis(QvGePoint2d& base, QvGeVector2d& side1, QvGeVector2d& side2) const {
  base = min_;
  if (isBox_) {
    side1 = {max_.x - min_.x, 0.0};
    side2 = {0.0, max_.y - min_.y};
  } else {
    side1 = side1_;
    side2 = side2_;
  }
}

QvGeBoundBlock2d& QvGeBoundBlock2d::set(const QvGePoint2d& first, const QvGePoint2d& second) {
  isBox_ = true;
  min_ = first;
  max_ = second;
  return *this;
}

QvGeBoundBlock2d& QvGeBoundBlock2d::extend(const QvGePoint2d& point) {
  setToBox(true);
  extendBox(point);
  return *this;
}

QvGeBoundBlock2d& QvGeBoundBlock2d::setToBox(bool toBox) {
  if (toBox == isBox_) return *this;
  QvGePoint2d base;
  QvGeVector2d side1, side2;
  getBasis(base, side1, side2);
  isBox_ = toBox;
  min_ = max_ = base;
  if (toBox) {
    extendBox(base + side1);
    extendBox(base + side2);
    extendBox(base + side1 + side2);
  } else {
    side1_ = side1;
    side2_ = side2;
  }
  return *this;
}

void QvGeBoundBlock2d::extendBox(const QvGePoint2d& point) {
  if (max_.x >= min_.x && max_.y >= min_.y) {
    min_ = {std::min(min_.x, point.x), std::min(min_.y, point.y)};
    max_ = {std::max(max_.x, point.x), std::max(max_.y, point.y)};
  } else {
    min_ = max_ = point;
  }
}
