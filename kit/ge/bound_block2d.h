// QvGeBoundBlock2d: a 2D bounding block in one of two forms, an axis-aligned box (minimum and
// maximum corners) or a parallelogram (a base point and two side vectors). Rotations and
// uniform scalings keep an oriented rectangle; a transform that makes the sides oblique turns
// the block into the axis-aligned box around the transformed parallelogram.
#pragma once

#include "kit/ge/entity2d.h"

class QvGeBoundBlock2d : public QvGeEntity2d {
 public:
  // The box degenerated to the point (0, 0) (not an empty box).
  QvGeBoundBlock2d() : min_(qvGeOrigin2d), max_(qvGeOrigin2d) {}
  // A box with these corners as given (not sorted).
  QvGeBoundBlock2d(const QvGePoint2d& first, const QvGePoint2d& second)
      : min_(first), max_(second) {}
  // A parallelogram.
  QvGeBoundBlock2d(const QvGePoint2d& base, const QvGeVector2d& side1, const QvGeVector2d& side2)
      : min_(base), max_(base), side1_(side1), side2_(side2), isBox_(false) {}

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kBoundBlock2d || QvGeEntity2d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kBoundBlock2d; }
  QvGeEntity2d* clone() const override { return new QvGeBoundBlock2d(*this); }
  // The transformed parallelogram; sides no longer perpendicular give its axis-aligned box.
  QvGeBoundBlock2d& applyTransform(const QvGeTransform2d& m) override;
  // Box: both corners move; parallelogram: the base moves, the sides stay.
  QvGeBoundBlock2d& translate(const QvGeVector2d& v) override;

  // The stored corners as they are (the base point twice for a parallelogram).
  void getMinMax(QvGePoint2d& minPoint, QvGePoint2d& maxPoint) const;
  // The base point and the two sides (a box's edges along x and y from its minimum).
  void getBasis(QvGePoint2d& base, QvGeVector2d& side1, QvGeVector2d& side2) const;
  // A box with these corners as given (not sorted).
  QvGeBoundBlock2d& set(const QvGePoint2d& first, const QvGePoint2d& second);
  // Grows to contain point: a box whose maximum lies below its minimum becomes the point; a
  // parallelogram becomes the axis-aligned box around it and the point.
  QvGeBoundBlock2d& extend(const QvGePoint2d& point);
  bool isBox() const { return isBox_; }
  // Converts to the axis-aligned box around the block (true) or to the parallelogram form
  // (false); nothing when already in that form.
  QvGeBoundBlock2d& setToBox(bool toBox);

 private:
  void extendBox(const QvGePoint2d& point);

  QvGePoint2d min_{1e20, 1e20};
  QvGePoint2d max_{-1e20, -1e20};
  QvGeVector2d side1_, side2_;
  bool isBox_ = true;
};
