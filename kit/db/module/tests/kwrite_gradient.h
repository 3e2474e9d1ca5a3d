// The gradient the save tests give a hatch: linear, from colour index 3 at 0 to 4 at 1.
#pragma once

#include "kit/db/hatch/hatch.h"

inline void kwriteAssignGradient(QvDbHatch& hatch) {
  QvArray<QvCmColor> colors;
  QvArray<double> values;
  for (const int index : {3, 4}) {
    QvCmColor color;
    color.setColorIndex(index);
    colors.append(color);
    values.append(index - 3.0);
  }
  hatch.assignGradient(u"LINEAR", colors, values);
}
