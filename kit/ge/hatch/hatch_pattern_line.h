// One line family of a hatch pattern, the record the pattern files, the hatch entity and the
// stroker share.
#pragma once

#include "kit/ge/point2d.h"
#include "kit/ge/vector2d.h"
#include "kit/rx/shared_array.h"

// One line family of a pattern, already scaled, rotated and placed. Copies share the dashes.
struct QvHatchPatternLine {
  double angle = 0.0;  // radians
  QvGePoint2d basePoint;
  QvGeVector2d offset;
  QvArray<double> dashes;  // > 0 drawn, < 0 gap, 0 a dot; empty for a continuous line
};
