// Curves the NURBS tests share.
#pragma once

#include <cmath>
#include <vector>

#include "kit/ge/nurb_curve.h"

inline QvGeKnotVector knots(std::vector<double> values) {
  return QvGeKnotVector(int(values.size()), values.data());
}

template <typename T>
QvArray<T> arrayOf(std::vector<T> values) {
  QvArray<T> array;
  for (const T& v : values) array.append(v);
  return array;
}

// The rational quadratic quarter of the unit circle from (1, 0) to (0, 1).
inline QvGeNurbCurve3d quarterCircle() {
  return QvGeNurbCurve3d(2, knots({0, 0, 0, 1, 1, 1}),
                         arrayOf<QvGePoint3d>({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
                         arrayOf<double>({1, std::sqrt(0.5), 1}));
}

// A clamped cubic over [0, 2].
inline QvGeNurbCurve3d clampedCubic() {
  return QvGeNurbCurve3d(
      3, knots({0, 0, 0, 0, 1, 2, 2, 2, 2}),
      arrayOf<QvGePoint3d>({{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 2, 0}, {4, 0, 2}}),
      QvGeDoubleArray());
}
