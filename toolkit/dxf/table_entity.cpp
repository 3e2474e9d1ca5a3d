// An ACAD_TABLE's direction as the rotation of its block reference.
#include "toolkit/dxf/detail/table_entity.h"

#include <cmath>

void hctDxfTableGroup(const HctDxfGroup& group, HctPoint3d* direction) {
  switch (group.code) {
    case 11: direction->x = hctDxfGroupReal(group); break;
    case 21: direction->y = hctDxfGroupReal(group); break;
    case 31: direction->z = hctDxfGroupReal(group); break;
    default: break;
  }
}

double hctDxfTableRotation(const HctPoint3d& direction, const HctPoint3d& extrusion, double rotation) {
  HctMatrix ocs{};
  hctArbitraryAxisMatrix(extrusion, &ocs);
  // The rows of the system's matrix are its axes in world coordinates.
  const auto along = [&](int axis) {
    return direction.x * ocs.m[axis][0] + direction.y * ocs.m[axis][1] + direction.z * ocs.m[axis][2];
  };
  const double x = along(0), y = along(1);
  if (!std::isfinite(x) || !std::isfinite(y) || std::hypot(x, y) < 1e-12) return rotation;
  return std::atan2(y, x);
}
