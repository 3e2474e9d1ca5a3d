// For the sources that define members of QvGeNurbCurveImpl (each instantiates its own members
// for the plane and for space): the template head and the class as the definitions name it.
#pragma once

#include "kit/ge/nurb_curve.h"

#define QV_NURB_TEMPLATE \
  template <typename Base, typename Point, typename Vector, typename Line, typename Transform>
#define QV_NURB QvGeNurbCurveImpl<Base, Point, Vector, Line, Transform>
