/*
 * Prints the type name, origin and three axes in order, leaving the parenthesis open for the
 * caller.
 */
#include "toolkit/solids/geometry/axis_surface_text.h"

#include <ostream>

std::ostream& printAxisSurfaceHead(std::ostream& out, const c_AxisSurface& s) {
  out << s.typeName() << "( ";
  s.getOrigin().print(out);
  for (const aVector* axis : {&s.getU(), &s.getV(), &s.getW()}) {
    out << " , ";
    axis->print(out);
  }
  return out;
}
