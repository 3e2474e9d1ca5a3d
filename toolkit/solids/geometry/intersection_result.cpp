/*
 * Picks an intersection routine from the type names of two geometric objects and keeps the outcome
 * as a status plus a list of points and curves. Lines or circles against elliptic cylinders and
 * tori, and the NURBS pairs handled here, go to the objects' own routines; other pairs are
 * converted to temporary old-style entities. A found status with an empty list stands for
 * coincident objects, and both the count and the item reader depend on that. An item borrows its
 * entry from the result, so the result must outlive it.
 */
#include "toolkit/solids/geometry/intersection_result.h"

#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "toolkit/solids/geometry/circle.h"
#include "toolkit/solids/geometry/cylinder.h"
#include "toolkit/solids/geometry/ellipse.h"
#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/glent_intersections.h"
#include "toolkit/solids/geometry/line.h"
#include "toolkit/solids/geometry/nurbs_conic_arc.h"
#include "toolkit/solids/geometry/nurbs_curve.h"
#include "toolkit/solids/geometry/plane.h"
#include "toolkit/solids/geometry/sphere.h"
#include "toolkit/solids/geometry/torus.h"

namespace {

// A NURBS curve-curve intersection of this many points or more counts as none.
constexpr int kCurvePointCapacity = 15;

template <class Object>
bool isA(const Object& object, const char* name) {
  // The match is on the exact name, with no regard to base classes; the static casts further down
  // rely on it.
  return std::strcmp(object.typeName(), name) == 0;
}

// Both objects' old-style entities (when both exist) go through intersect; found when it
// answers 0. The entities are released.
template <class A, class B, class Intersect>
int oldStyle(const A& a, const B& b, GlentIntersectionList& out, Intersect intersect) {
  // Both entities are made before either is tested, so the two releases below cover each outcome,
  // including a handle left without a node. A nonzero answer from the routine, whatever its
  // reason, becomes none.
  GlentEntityList first = a.makeOldStyleEntity(), second = b.makeOldStyleEntity();
  int status = kIntersectionNone;
  if (first.first != nullptr && second.first != nullptr && intersect(&first, &second, out) == 0) {
    status = kIntersectionFound;
  }
  releaseGlentEntity(first);
  releaseGlentEntity(second);
  return status;
}

// The old-style curve-curve routine for two entities (the name alone is overloaded).
int oldStyleCurves(const GlentEntityList* a, const GlentEntityList* b, GlentIntersectionList& out) {
  return glentIntersectCurves(a, b, out);
}

// The points of nurbs with other into out: found for 1 to 14 points, else none.
int nurbsWithNURBS(const c_NURBSCurve& nurbs, const c_NURBSCurve& other, GlentIntersectionList& out) {
  aPoint points[kCurvePointCapacity];
  const int count = nurbs.intersectWithNURBS(other, points, kCurvePointCapacity);
  if (count < 1 || count >= kCurvePointCapacity) return kIntersectionNone;
  // Subtracting the origin turns each point into the vector form the list takes; getPoint converts
  // it back.
  for (int i = 0; i < count; ++i) out.addPoint(points[i] - kOrigin, false);
  return kIntersectionFound;
}

// The exact routine's points into out: found when there are any, else none.
int addSurfacePoints(const std::vector<aPoint>& points, GlentIntersectionList& out) {
  if (points.empty()) return kIntersectionNone;
  for (const aPoint& p : points) out.addPoint(p - kOrigin, false);
  return kIntersectionFound;
}

}  // namespace

c_IntersectionResult::c_IntersectionResult(const c_Curve& a, const c_Curve& b) { intersectCurves(a, b); }

c_IntersectionResult::c_IntersectionResult(const c_Curve& curve, const c_Surface& surface) {
  intersectCurveSurface(curve, surface);
}

c_IntersectionResult::c_IntersectionResult(const c_Surface& a, const c_Surface& b) {
  // Surface pairs have no other route, and the old-style routine needs a plane on at least one
  // side, so two spheres give none.
  status_ = oldStyle(a, b, results_, glentIntersectSurfaces);
}

int c_IntersectionResult::getNumIntersections() const {
  // Coincident objects leave no entries but count as one intersection, so a caller looping over
  // the count still reaches the coincident item at index 0.
  if (results_.empty() && status_ == kIntersectionFound) return 1;
  return results_.count();
}

void c_IntersectionResult::intersectCurves(const c_Curve& a, const c_Curve& b) {
  const bool nurbsA = isA(a, "c_NURBSCurve"), nurbsB = isA(b, "c_NURBSCurve");
  if (nurbsA && nurbsB) {
    status_ = nurbsWithNURBS(static_cast<const c_NURBSCurve&>(a), static_cast<const c_NURBSCurve&>(b), results_);
  } else if (nurbsA || nurbsB) {
    // The NURBS curve is passed first whichever argument it was, since the callee casts its first
    // parameter without checking.
    intersectNURBSWith(nurbsA ? a : b, nurbsA ? b : a);
  } else {
    status_ = oldStyle(a, b, results_, oldStyleCurves);
  }
}

void c_IntersectionResult::intersectNURBSWith(const c_Curve& nurbs, const c_Curve& other) {
  const auto& curve = static_cast<const c_NURBSCurve&>(nurbs);
  if (isA(other, "c_Line")) {
    status_ = curve.intersectWithLine(static_cast<const c_Line&>(other), results_);
  } else if (isA(other, "c_Circle")) {
    status_ = curve.intersectWithCircle(static_cast<const c_Circle&>(other), results_);
  } else if (isA(other, "c_Ellipse")) {
    // The ellipse becomes a NURBS arc over the full turn, so the two-curve routine and its limit
    // of 14 points apply here too.
    const c_NURBSConicArc ellipse(static_cast<const c_Ellipse&>(other), 0, 2 * std::numbers::pi);
    status_ = nurbsWithNURBS(curve, ellipse, results_);
  } else {
    // The error is reported, yet the old-style route is still tried and sets the status.
    reportGeometryError("Bad type in c_IntersectionResult::(curve,curve)");
    status_ = oldStyle(nurbs, other, results_, oldStyleCurves);
  }
}

void c_IntersectionResult::intersectCurveSurface(const c_Curve& curve, const c_Surface& surface) {
  const bool cylinder = isA(surface, "c_EllCylinder"), torus = isA(surface, "c_Torus");
  if (isA(curve, "c_Line") && (cylinder || torus)) {
    status_ = surface.intersect(static_cast<const c_Line&>(curve), results_);
  } else if (isA(curve, "c_Circle") && cylinder) {
    status_ = static_cast<const c_EllCylinder&>(surface).intersect(static_cast<const c_Circle&>(curve), results_);
  } else if (isA(curve, "c_Circle") && torus) {
    status_ = static_cast<const c_Torus&>(surface).intersect(static_cast<const c_Circle&>(curve), results_);
  } else if (isA(curve, "c_NURBSCurve")) {
    const auto& nurbs = static_cast<const c_NURBSCurve&>(curve);
    if (isA(surface, "c_Plane")) {
      status_ = addSurfacePoints(nurbs.intersectWithPlane(static_cast<const c_Plane&>(surface)), results_);
    } else if (isA(surface, "c_Sphere")) {
      status_ = addSurfacePoints(nurbs.intersectWithSphere(static_cast<const c_Sphere&>(surface)), results_);
    } else {
      // This branch assigns neither status_ nor the list, so both keep their initial values.
      reportGeometryError(std::string("Cannot intersect a NURBS curve with a ") + surface.typeName());
    }
  } else {
    status_ = oldStyle(curve, surface, results_, glentIntersectCurveSurface);
  }
}

c_IntersectionItem::c_IntersectionItem(const c_IntersectionResult& result, int index) {
  if (result.getStatus() != kIntersectionFound) return;
  const GlentIntersectionList& list = result.results();
  // Coincidence holds for every index, while an index outside a filled list leaves the item empty,
  // which reads as kNone.
  if (list.empty()) {
    coincident_ = true;
  } else if (index >= 0 && index < list.count()) {
    item_ = &list.item(index);
  }
}

int c_IntersectionItem::getItemKind() const {
  // Coincidence is tested first because such an item has no entry, and the null test would
  // otherwise report kNone.
  if (coincident_) return kCoincident;
  if (item_ == nullptr) return kNone;
  if (item_->isPoint()) return kPoint;
  const int kind = item_->kind;
  // The range covers kinds 100 to 102, so a parabola, 103, reads as kNone.
  const bool curve = kind >= static_cast<int>(GlentKind::line) && kind <= static_cast<int>(GlentKind::ellipse);
  return curve ? kCurve : kNone;
}

bool c_IntersectionItem::getPoint(aPoint& out) const {
  const bool point = !coincident_ && item_ != nullptr && item_->isPoint();
  // out is written even on failure, with the origin, so callers must test the return value rather
  // than the point.
  out = point ? aPoint(item_->point) : kOrigin;
  return point;
}

bool c_IntersectionItem::getLine(c_Line& out) const {
  const bool line = !coincident_ && item_ != nullptr && item_->kind == static_cast<int>(GlentKind::line);
  // Without a line entry, out becomes the line through the origin along kXAxis.
  out = line ? c_Line(aPoint(item_->curve.line.point), item_->curve.line.direction) : c_Line(kOrigin, kXAxis);
  return line;
}
