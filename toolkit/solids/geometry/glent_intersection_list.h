// The result list of the old-style intersection routines: at most 20 items, each a point
// with its tangent flag or a whole curve (a plane section).
#pragma once

#include <array>

#include "toolkit/solids/geometry/glent_geometry.h"

// Kind of a point item; curve items carry their curve's kind (100 to 104).
inline constexpr int kGlentPointItem = 6;

struct GlentIntersectionItem {
  int kind = kGlentPointItem;
  bool tangent = false;  // a double (touching) solution
  aVector point;         // point items
  GlentCurve curve;      // curve items

  bool isPoint() const { return kind == kGlentPointItem; }
};

struct GlentIntersectionList {
 public:
  static constexpr int kCapacity = 20;

  int count() const { return count_; }
  bool empty() const { return count_ == 0; }
  const GlentIntersectionItem& item(int i) const { return items_[static_cast<size_t>(i)]; }
  const GlentIntersectionItem* begin() const { return items_.data(); }
  const GlentIntersectionItem* end() const { return items_.data() + count_; }

  void clear() { count_ = 0; }
  // Appends a point item. A full list reports "TOO MANY INTERSECTION POINTS" to the
  // geometry diagnostics and keeps its 20 items; a point with a non-finite coordinate is
  // refused silently. Answers whether the item was added.
  bool addPoint(const aVector& point, bool tangent);
  // Appends a curve item under the same rules as points.
  bool addCurve(const GlentCurve& curve, bool tangent);
  // Copies the source's items while this list holds fewer than 20; the rest are dropped.
  void appendItems(const GlentIntersectionList& source);

 private:
  bool roomFor();

  int count_ = 0;
  std::array<GlentIntersectionItem, kCapacity> items_{};
};
