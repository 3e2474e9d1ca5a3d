// What the cylinders and cones share: an angle range about the axis kept in increasing order,
// a height range along it, and the axis made perpendicular to the reference direction.
#pragma once

#include "kit/ge/interval.h"
#include "kit/ge/vector3d.h"

struct QvGeAxialRanges {
  double angleStart = 0.0, angleEnd = 0.0;
  QvGeInterval heights{1e-12};

  // The smaller as the start, the larger as the end.
  void setAngles(double start, double end);
  // The span is a whole turn, within 1e-10 when lenient, else exactly.
  bool isClosedAround(bool lenient) const;
  // A copy, its ends swapped when both are bounded and the upper lies below the lower.
  void setHeights(const QvGeInterval& range);
};

// The reference made unit in place (code 5 when too short) and the axis made unit and
// perpendicular to it: (X x axis) x X, or some perpendicular of X for an axis along it.
void qvGeAxisAcrossReference(QvGeVector3d& axis, QvGeVector3d& reference);
// The angle of the vector in the frame (X, A x X) about A, in (-pi, pi].
double qvGeAngleAboutAxis(const QvGeVector3d& radial, const QvGeVector3d& x,
                          const QvGeVector3d& axis);
