// QvGeBoundBlock3d: a bounding volume in one of two forms, an axis-aligned box (minimum and
// maximum corners) or a parallelepiped (centre, three unit directions, a half-length along
// each). Rotations and mirrorings leave a parallelepiped; the general transform brings a block
// back to a box when its directions end up along the axes.
#pragma once

#include "kit/ge/entity3d.h"

class QvGeBoundBlock3d : public QvGeEntity3d {
 public:
  // The empty box: minimum (1e20, 1e20, 1e20), maximum -1e20 on each axis; not valid.
  QvGeBoundBlock3d();
  QvGeBoundBlock3d(const QvGePoint3d& minPoint, const QvGePoint3d& maxPoint);
  QvGeBoundBlock3d(const QvGePoint3d& corner, const QvGeVector3d& side1,
                   const QvGeVector3d& side2, const QvGeVector3d& side3);

  bool isOfKind(QvGeEntityKind k) const override {
    return k == kBoundBlock3d || QvGeEntity3d::isOfKind(k);
  }
  QvGeEntityKind kind() const override { return kBoundBlock3d; }
  QvGeEntity3d* clone() const override { return new QvGeBoundBlock3d(*this); }
  // The transformed block; a box comes back as a box when the directions stay on the axes.
  QvGeBoundBlock3d& applyTransform(const QvGeTransform3d& m) override;
  QvGeBoundBlock3d& translate(const QvGeVector3d& v) override;
  // Rigid motions: the block becomes a parallelepiped.
  QvGeBoundBlock3d& rotateAbout(double angle, const QvGeVector3d& axis,
                                const QvGePoint3d& center = qvGeOrigin3d) override;
  QvGeBoundBlock3d& mirrorIn(const QvGePlane& plane) override;
  QvGeBoundBlock3d& scaleAbout(double factor, const QvGePoint3d& center = qvGeOrigin3d) override;

  // The axis-aligned extents.
  virtual void getMinMaxPoints(QvGePoint3d& minPoint, QvGePoint3d& maxPoint) const;
  // A corner and the three edge vectors from it.
  virtual void getBaseAndSides(QvGePoint3d& corner, QvGeVector3d& side1, QvGeVector3d& side2,
                               QvGeVector3d& side3) const;
  // A parallelepiped from a corner and three sides. Zero sides are completed (all three zero
  // give a box at the corner); sides that do not span space throw QvError with code 5 and
  // leave the block as it was.
  virtual QvGeBoundBlock3d& setBaseAndSides(const QvGePoint3d& corner, const QvGeVector3d& side1,
                                            const QvGeVector3d& side2, const QvGeVector3d& side3);
  // A box with these corners as given (not reordered).
  virtual QvGeBoundBlock3d& setMinMax(const QvGePoint3d& minPoint, const QvGePoint3d& maxPoint);
  // Grows the block to contain point; the first point added to an invalid box is both corners.
  virtual QvGeBoundBlock3d& extend(const QvGePoint3d& point);
  // Grows every side outwards by distance.
  virtual QvGeBoundBlock3d& swell(double distance);
  // Whether point lies in the block grown by equalPoint (an invalid box contains nothing).
  virtual bool contains(const QvGePoint3d& point,
                        const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  // Whether the blocks are separated by more than the tolerance.
  virtual bool isDisjoint(const QvGeBoundBlock3d& other,
                          const QvGeTolerance& tol = qvGeDefaultTolerance) const;
  virtual bool isBox() const { return isBox_; }
  // Converts to a box (true: the extents) or to a parallelepiped (false).
  virtual QvGeBoundBlock3d& setToBox(bool toBox);

  QvGePoint3d minPoint() const;
  QvGePoint3d maxPoint() const;
  QvGePoint3d centerPoint() const;
  // A box with max >= min on every axis.
  bool isValidBox() const;

 private:
  // Centre, half-lengths and directions of either form.
  struct Frame {
    QvGePoint3d center;
    double half[3];
    QvGeVector3d dir[3];
  };
  Frame frame() const;
  QvGeBoundBlock3d& setRigid(const QvGeTransform3d& m);
  static bool separated(const Frame& a, const Frame& b, double tolerance);

  bool isBox_ = true;
  QvGePoint3d first_;  // minimum corner, or centre
  double second_[3];   // maximum corner, or half-lengths
  QvGeVector3d dir_[3] = {qvGeXAxis3d, qvGeYAxis3d, qvGeZAxis3d};
};

// The relation of two rectangles (minX, minY, maxX, maxY): 1 disjoint, 2 b within a, 3 a
// within b, 4 overlapping (touching edges overlap). With a result: the intersection, and 4
// when it is not empty, else 0.
struct QvGeRectangle {
  double minX, minY, maxX, maxY;
};
int qvGeRectangleRelation(const QvGeRectangle& a, const QvGeRectangle& b,
                          QvGeRectangle* result = nullptr);
