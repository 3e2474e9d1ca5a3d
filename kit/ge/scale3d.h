// QvGeScale3d: three scale factors, one per axis; (1, 1, 1) leaves sizes as they are. Block
// references, dimensions and tables keep their scale in it; it turns into the scaling part of a
// matrix and is taken back out of one.
#pragma once

#include "kit/ge/tolerance.h"

class QvGeTransform3d;

struct QvGeScale3d {
  double sx = 1.0, sy = 1.0, sz = 1.0;

  constexpr QvGeScale3d() = default;
  constexpr QvGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}
  constexpr bool operator==(const QvGeScale3d&) const = default;

  static const QvGeScale3d kUnit;

  constexpr QvGeScale3d scaledBy(double factor) const { return {sx * factor, sy * factor, sz * factor}; }
  // x - y and y - z both within the tolerance's equalVector.
  bool isUniform(const QvGeTolerance& tolerance = qvGeDefaultTolerance) const;
  // The scaling by the three factors about the origin.
  QvGeTransform3d toTransform() const;
  QvGeTransform3d& assignTo(QvGeTransform3d& matrix) const;
  // Divides the matrix's axes by the factors, the x factor negated first (and kept so) when the
  // matrix mirrors or is degenerate. A zero factor reports 5 through the geometry hook and
  // leaves matrix and factors unchanged.
  QvGeScale3d& removeFrom(QvGeTransform3d& matrix);
};
