#include "toolkit/solids/geometry/solid_tolerances.h"

#include <algorithm>
#include <vector>

namespace {

// The values in force, those saved last-in first-out and the widening in force.
struct ToleranceContext {
  SolidTolerances current;
  std::vector<SolidTolerances> saved;
  SolidWidening widening;
};

// Process-wide: the curve and surface library reads its tolerances from anywhere below a solid's
// draw; one solid is drawn at a time.
ToleranceContext context;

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

SolidTolerances& solidTolerances() { return context.current; }

SolidWidening& solidWidening() { return context.widening; }

void resetSolidTolerances() {
  context.current = SolidTolerances{};
  context.saved.clear();
}

void saveSolidTolerances() { context.saved.push_back(context.current); }

void restoreSolidTolerances() {
  if (context.saved.empty()) return;
  context.current = context.saved.back();
  context.saved.pop_back();
}

double pointTolerance() { return context.current.point; }

void setPointTolerance(double t) {
  if (t >= 0) context.current.point = t;
}

void resetPointBox() { context.current.box = SolidPointBox{}; }

SolidPointBox copyPointBox() { return context.current.box; }

void widenPointBox(const aPoint& p) {
  if (context.current.box.empty) context.current.box = SolidPointBox::around(p);
  else context.current.box.widen(p);
}
