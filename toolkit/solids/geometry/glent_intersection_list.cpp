/*
 * Fills a fixed array in order, with count_ marking both the next free slot and the end of the
 * valid items; room and finiteness are checked before a slot is taken.
 */
#include "toolkit/solids/geometry/glent_intersection_list.h"

#include "toolkit/solids/geometry/geometry_diagnostics.h"

bool GlentIntersectionList::roomFor() {
  if (count_ < kCapacity) return true;
  reportGeometryError("TOO MANY INTERSECTION POINTS");
  return false;
}

bool GlentIntersectionList::addPoint(const aVector& point, bool tangent) {
  if (!roomFor() || !glFinite(point)) return false;
  GlentIntersectionItem& item = items_[static_cast<size_t>(count_++)];
  // Clearing the list only resets the count, so the slot may still hold an old curve.
  item = GlentIntersectionItem{};
  item.point = point;
  item.tangent = tangent;
  return true;
}

bool GlentIntersectionList::addCurve(const GlentCurve& curve, bool tangent) {
  if (!roomFor() || !glFinite(curve)) return false;
  GlentIntersectionItem& item = items_[static_cast<size_t>(count_++)];
  item = GlentIntersectionItem{};
  item.kind = static_cast<int>(curve.kind);
  item.curve = curve;
  item.tangent = tangent;
  return true;
}

void GlentIntersectionList::appendItems(const GlentIntersectionList& source) {
  for (const GlentIntersectionItem& item : source) {
    // Stops silently, unlike the add methods, which report a full list.
    if (count_ >= kCapacity) return;
    items_[static_cast<size_t>(count_++)] = item;
  }
}
