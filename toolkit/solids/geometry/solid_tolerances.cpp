#include "toolkit/solids/geometry/solid_tolerances.h"

#include <algorithm>
#include <vector>

namespace {

// Process-wide: the curve and surface library reads its tolerances from anywhere below a solid's
// draw.
SolidTolerances current;
std::vector<SolidTolerances> saved;

}  // namespace

SolidPointBox SolidPointBox::around(const aPoint& p) {
  return SolidPointBox{p.x, p.x, p.y, p.y, p.z, p.z, false};
}

void SolidPointBox::widen(const aPoint& p) {
  minX = std::min(minX, p.x);
  maxX = std::max(maxX, p.x);
  minY = std::min(minY, p.y);
  maxY = std::max(maxY, p.y);
  minZ = std::min(minZ, p.z);
  maxZ = std::max(maxZ, p.z);
}

double SolidPointBox::squaredDiagonal() const {
  const double dx = maxX - minX, dy = maxY - minY, dz = maxZ - minZ;
  return dx * dx + dy * dy + dz * dz;
}

bool SolidPointBox::contains(const aPoint& p) const {
  return minX <= p.x && p.x <= maxX && minY <= p.y && p.y <= maxY && minZ <= p.z && p.z <= maxZ;
}

SolidTolerances& solidTolerances() { return current; }

void resetSolidTolerances() {
  current = SolidTolerances{};
  saved.clear();
}

void saveSolidTolerances() { saved.push_back(current); }

void restoreSolidTolerances() {
  if (saved.empty()) return;
  current = saved.back();
  saved.pop_back();
}

double pointTolerance() { return current.point; }

void setPointTolerance(double t) {
  if (t >= 0) current.point = t;
}

void resetPointBox() { current.box = SolidPointBox{}; }

SolidPointBox copyPointBox() { return current.box; }

void widenPointBox(const aPoint& p) {
  if (current.box.empty) current.box = SolidPointBox::around(p);
  else current.box.widen(p);
}
