/*
 * Measures one linetype cycle and caches the result in the pattern.
 */
#include "kit/db/core/object/linetype_pattern.h"

#include <cmath>

double qvCycleLengthOf(const std::vector<QvLinetypeDash>& dashes) {
  double sum = 0.0;
  // Gaps are negative, so 0.5, -0.25, 0 gives 0.75.
  for (const QvLinetypeDash& dash : dashes) sum += std::fabs(dash.dashLength);
  return sum;
}

double QvLinetypePattern::patternLength() {
  // Changing dashes later requires clearing this bit, or the old length is returned.
  if ((flags & kLengthValid) == 0) {
    storedLength = qvCycleLengthOf(dashes);
    flags |= kLengthValid;
  }
  return storedLength;
}
