// The intersection of two objects of the curve and surface library: two curves, a curve and
// a surface, or two surfaces. Pairs with an exact routine of their own (NURBS curves with
// curves, planes and spheres; lines and circles with elliptic cylinders and tori) use it;
// every other pair goes through the old-style routines. Every route ends in the old-style
// result list, read through c_IntersectionItem.
#pragma once

#include "toolkit/solids/geometry/glent_intersection_list.h"
#include "toolkit/solids/geometry/point_vector.h"

class c_Curve;
class c_Line;
class c_Surface;

// Status of a result: nothing found (or nothing could be computed), or intersections found.
// An exact routine's own answer is kept as it comes.
inline constexpr int kIntersectionNone = 1;
inline constexpr int kIntersectionFound = 2;

class c_IntersectionResult {
 public:
  c_IntersectionResult(const c_Curve& a, const c_Curve& b);
  c_IntersectionResult(const c_Curve& curve, const c_Surface& surface);
  c_IntersectionResult(const c_Surface& a, const c_Surface& b);

  int getStatus() const { return status_; }
  // The list's count; an empty list of a found result (the objects overlap) counts as one.
  int getNumIntersections() const;
  // Empties the list.
  void clear() { results_.clear(); }
  const GlentIntersectionList& results() const { return results_; }

 private:
  void intersectCurves(const c_Curve& a, const c_Curve& b);
  void intersectCurveSurface(const c_Curve& curve, const c_Surface& surface);
  // The NURBS curve nurbs against other (any curve); a bad pair reports and goes old-style.
  void intersectNURBSWith(const c_Curve& nurbs, const c_Curve& other);

  int status_ = kIntersectionNone;
  GlentIntersectionList results_;
};

class c_IntersectionItem {
 public:
  enum Kind { kNone = 0, kCoincident = 1, kPoint = 2, kCurve = 3 };

  // The index-th item of a found result; coincident when that result's list is empty, no
  // item when the index is outside the list or nothing was found.
  c_IntersectionItem(const c_IntersectionResult& result, int index);

  // A Kind: curve for lines, circles and ellipses, none for other curve kinds.
  int getItemKind() const;
  // A point item's point; false and the origin otherwise.
  bool getPoint(aPoint& out) const;
  // A line item's line; false and the line through the origin along x otherwise.
  bool getLine(c_Line& out) const;

 private:
  bool coincident_ = false;
  const GlentIntersectionItem* item_ = nullptr;
};
