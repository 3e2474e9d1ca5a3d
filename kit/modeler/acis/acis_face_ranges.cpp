// The bounds a face gives its plane, cylinder or cone: these surfaces have no edges of their
// own, so a face on one draws it as far as its boundary reaches.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "kit/ge/cone.h"
#include "kit/ge/cylinder.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/geometry_error.h"
#include "kit/ge/plane.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"

namespace ACIS {

namespace {

// A span from 0 to 10 becomes -0.1 to 10.1. The cone ranges also use it as the distance within
// which an end snaps to the apex.
constexpr double kMargin = 0.01;  // of the span, added at each end

// The points an edge offers: the ends of a line, the corners of an elliptic arc's box, else
// its start vertex.
void edgeCandidates(Edge& edge, std::vector<QvGePoint3d>& points) {
  // A missing curve, or a record that is no Curve, is treated like an intcurve, and the edge then
  // offers its start vertex alone.
  const auto* curve = dynamic_cast<const Curve*>(edge.curveRecord());
  const CurveKind kind = curve != nullptr ? curve->curveKind() : CurveKind::kIntcurve;
  if (kind == CurveKind::kEllipse) {
    const QvGeInterval along(edge.orientedStartParam(), edge.orientedEndParam());
    const std::unique_ptr<QvGeCurve3d> arc = curve->definition().createKitCurve(along);
    // The box starts inside out, with its minimum above its maximum, so that it holds no point of
    // its own yet.
    QvGeExtents3d box(QvGePoint3d(1e20, 1e20, 1e20), QvGePoint3d(-1e20, -1e20, -1e20));
    static_cast<const QvGeEllipArc3d&>(*arc).boundingExtents(box);
    const QvGePoint3d& lo = box.minPoint();
    const QvGePoint3d& hi = box.maxPoint();
    // The three low bits of the counter choose high or low for x, y and z: corner 5, binary 101,
    // is (hi.x, lo.y, hi.z). The box encloses the arc, so its corners reach at least as far as the
    // arc in any direction, though often farther.
    for (int corner = 0; corner < 8; ++corner)
      points.emplace_back((corner & 1) != 0 ? hi.x : lo.x, (corner & 2) != 0 ? hi.y : lo.y,
                          (corner & 4) != 0 ? hi.z : lo.z);
    return;
  }
  if (edge.startVertex() != nullptr) points.push_back(edge.startVertex()->position());
  if (kind == CurveKind::kStraight && edge.endVertex() != nullptr) points.push_back(edge.endVertex()->position());
}

// The (u, v) of a point of the plane: origin + u uAxis + v vAxis is its projection. False for
// axes that span no plane.
bool planeParameters(const QvGePoint3d& origin, const QvGeVector3d& uAxis, const QvGeVector3d& vAxis,
                     const QvGePoint3d& point, double& u, double& v) {
  // Solves the two equations u uu + v uv = du and u uv + v vv = dv, which also holds for axes that
  // are neither unit nor perpendicular. With uAxis (2, 0, 0), vAxis (0, 1, 0) and d (6, 3, 5), det
  // is 4, du 12 and dv 3, giving u = 3 and v = 3; the 5 off the plane drops out.
  const QvGeVector3d d = point - origin;
  const double uu = uAxis.dot(uAxis), uv = uAxis.dot(vAxis), vv = vAxis.dot(vAxis);
  const double det = uu * vv - uv * uv;
  // Written as a negated comparison so that a determinant that is not a number is refused along
  // with zero.
  if (!(std::abs(det) > 0.0)) return false;
  const double du = uAxis.dot(d), dv = vAxis.dot(d);
  u = (du * vv - dv * uv) / det;
  v = (dv * uu - du * uv) / det;
  return true;
}

// Bounds 10 and 30 give 9.8 and 30.2. Equal bounds would get no margin at all, so callers refuse
// an empty span first.
QvGeInterval widened(double lo, double hi) {
  const double margin = kMargin * (hi - lo);
  return QvGeInterval(lo - margin, hi + margin, 1e-12);
}

// The u parameter of a cone's apex; none for the cylinders.
std::optional<double> apexParameter(const QvGeSurface& kit) {
  if (const auto* cone = dynamic_cast<const QvGeCone*>(&kit)) return kit.parameterOf(cone->apex()).x;
  if (const auto* cone = dynamic_cast<const QvGeEllipCone*>(&kit)) return kit.parameterOf(cone->apex()).x;
  return std::nullopt;
}

// The kit cylinder or cone limited to the heights of the u range.
void applyHeights(QvGeSurface& kit, const QvGeInterval& u) {
  // The circular cylinder and cone take heights, so the u bounds go through heightAt first; the
  // elliptic kinds take the u range as it stands. A surface of any other type is left unchanged.
  const double lo = u.lowerBound(), hi = u.upperBound();
  if (auto* cylinder = dynamic_cast<QvGeCylinder*>(&kit)) {
    cylinder->setHeightRange(QvGeInterval(cylinder->heightAt(lo), cylinder->heightAt(hi), 1e-12));
  } else if (auto* cone = dynamic_cast<QvGeCone*>(&kit)) {
    cone->setHeightRange(QvGeInterval(cone->heightAt(lo), cone->heightAt(hi), 1e-12));
  } else if (auto* elliptic = dynamic_cast<QvGeEllipCone*>(&kit)) {
    elliptic->setHeightRange(u);
  } else if (auto* elliptic = dynamic_cast<QvGeEllipCylinder*>(&kit)) {
    elliptic->setHeightRange(u);
  }
}

bool isConeKind(QvGeEntityKind kind) {
  return kind == kCylinder || kind == kEllipCylinder || kind == kCone || kind == kEllipCone;
}

// A damaged boundary (a vertex without point, a chain met again) bounds nothing either.
template <class Compute>
QvResultCode boundaryCode(Compute compute) {
  // Only ABException becomes a result code; any other exception passes on to the caller.
  try {
    return compute();
  } catch (const ABException&) {
    return eQvGeDegenerateGeometry;
  }
}

}  // namespace

void Face::getRanges(QvGeInterval* u, QvGeInterval* v) const {
  // Gives the ranges as stored, without computing them; they may still be unbounded.
  if (u != nullptr) *u = uRange_;
  if (v != nullptr) *v = vRange_;
}

// A null pointer leaves that range alone. Bounded ranges set here are used as they are by
// boundedPlaneRanges and boundedConeRange, which compute only when one they need is unbounded.
void Face::setRanges(const QvGeInterval* u, const QvGeInterval* v) {
  if (u != nullptr) uRange_ = *u;
  if (v != nullptr) vRange_ = *v;
}

// For each direction, finds the candidate point lying farthest along it, over all loops of the
// face. The result is false when no edge offers a point, and the output is then untouched.
// Directions and output pair up by index, as far as the shorter of the two goes.
bool Face::extremeBoundaryPoints(std::span<const QvGeVector3d> directions, std::span<QvGePoint3d> out) {
  // Starting at minus infinity lets points with negative products win too. As the comparison is
  // strict, the first of several equally far points is kept.
  std::vector<double> best(directions.size(), -std::numeric_limits<double>::infinity());
  bool found = false;
  std::vector<QvGePoint3d> candidates;
  walkChain(firstLoop(), [](Loop& loop) { return loop.next(); }, [&](Loop& loop) {
    walkRing(loop.startCoedge(), [](Coedge& coedge) { return coedge.next(); }, [&](Coedge& coedge) {
      // A coedge may have no edge, and then adds nothing to the bounds.
      if (coedge.edge() == nullptr) return;
      candidates.clear();
      edgeCandidates(*coedge.edge(), candidates);
      for (const QvGePoint3d& point : candidates) {
        found = true;
        for (std::size_t i = 0; i < directions.size() && i < out.size(); ++i) {
          const double along = directions[i].dot(point.asVector());
          if (along > best[i]) best[i] = along, out[i] = point;
        }
      }
    });
  });
  return found;
}

QvResultCode Face::boundedPlaneRanges(QvGeInterval& u, QvGeInterval& v) {
  // One unbounded range is enough to compute both again, which also replaces a bounded one set
  // earlier. On failure u and v are not written.
  if (!uRange_.isBounded() || !vRange_.isBounded()) {
    if (const QvResultCode code = boundaryCode([this] { return computePlaneRanges(); }); code != eQvOk) return code;
  }
  u = uRange_;
  v = vRange_;
  return eQvOk;
}

// Asks for the farthest boundary points both ways along each plane axis, then turns these points
// into (u, v) and takes the least and greatest values. A face without a plane or without loops
// gives eQvGeDegenerateGeometry.
QvResultCode Face::computePlaneRanges() {
  const SurfaceDef* definition = surfaceDefinition();
  const std::unique_ptr<QvGeSurface> kit = definition != nullptr ? definition->createKitSurface() : nullptr;
  const auto* plane = dynamic_cast<const QvGePlanarEnt*>(kit.get());
  if (plane == nullptr || firstLoop() == nullptr) return eQvGeDegenerateGeometry;
  QvGePoint3d origin;
  QvGeVector3d uAxis, vAxis;
  plane->getCoordSystem(origin, uAxis, vAxis);
  // The farthest point along a negated axis is the lowest along the axis itself, so four
  // directions cover both ends of u and v.
  const QvGeVector3d directions[] = {uAxis, -uAxis, vAxis, -vAxis};
  QvGePoint3d extremes[4];
  if (!extremeBoundaryPoints(directions, extremes)) return eQvGeDegenerateGeometry;
  // The minimums start at plus infinity and the maximums at minus infinity, so the first point
  // sets all four.
  double uMin = std::numeric_limits<double>::infinity(), uMax = -uMin, vMin = uMin, vMax = -uMin;
  for (const QvGePoint3d& point : extremes) {
    double pu = 0.0, pv = 0.0;
    if (!planeParameters(origin, uAxis, vAxis, point, pu, pv)) return eQvGeDegenerateGeometry;
    uMin = std::min(uMin, pu), uMax = std::max(uMax, pu);
    vMin = std::min(vMin, pv), vMax = std::max(vMax, pv);
  }
  // A boundary of no extent bounds nothing.
  if (!(uMax > uMin) || !(vMax > vMin)) return eQvGeDegenerateGeometry;
  // The members are set only after every check has passed, so a failure leaves the stored ranges
  // as they were.
  uRange_ = widened(uMin, uMax);
  vRange_ = widened(vMin, vMax);
  return eQvOk;
}

// Null when the face has no surface record or its record is no Surface; callers test for this.
const SurfaceDef* Face::surfaceDefinition() const {
  const auto* record = dynamic_cast<const Surface*>(surfaceRecord());
  return record != nullptr ? &record->definition() : nullptr;
}

// The kind is checked here before computeConeRange runs, as that method casts the definition to
// ConeDef without a check of its own. The computed range is stored and used again by later calls.
QvResultCode Face::boundedConeRange(QvGeInterval& u) {
  if (!uRange_.isBounded()) {
    const SurfaceDef* definition = surfaceDefinition();
    if (definition == nullptr || !isConeKind(definition->kitKind())) return eQvGeDegenerateGeometry;
    const std::unique_ptr<QvGeSurface> kit = definition->createKitSurface();
    if (kit == nullptr) return eQvGeDegenerateGeometry;
    if (const QvResultCode code = boundaryCode([&] { return computeConeRange(*kit); }); code != eQvOk) return code;
  }
  u = uRange_;
  return eQvOk;
}

// The u parameters of the boundary's extreme points along the axis; an end within the margin
// of the apex ends there.
QvResultCode Face::computeConeRange(const QvGeSurface& kit) {
  const auto& cone = static_cast<const ConeDef&>(*surfaceDefinition());
  if (firstLoop() == nullptr || cone.axis().isZeroWithin()) return eQvGeDegenerateGeometry;
  const QvGeVector3d axis = cone.axis().unitCopy();
  // Two directions are enough, since only the extent along the axis is wanted.
  const QvGeVector3d directions[] = {axis, -axis};
  QvGePoint3d extremes[2];
  if (!extremeBoundaryPoints(directions, extremes)) return eQvGeDegenerateGeometry;
  // The parameter may grow with or against the axis, so the two values are sorted before use. Both
  // extremes at one height give no range.
  const double a = kit.parameterOf(extremes[0]).x, b = kit.parameterOf(extremes[1]).x;
  double low = std::min(a, b), high = std::max(a, b);
  if (!(high > low)) return eQvGeDegenerateGeometry;
  const double margin = kMargin * (high - low);
  const std::optional<double> apex = apexParameter(kit);
  // Stopping at the apex keeps the range from running past it. With bounds 2 and 10 the margin is
  // 0.08: an apex at 2 leaves low at 2 and moves high to 10.08, while without an apex nearby low
  // becomes 1.92.
  high = apex && std::abs(high - *apex) <= margin ? *apex : high + margin;
  low = apex && std::abs(low - *apex) <= margin ? *apex : low - margin;
  uRange_ = QvGeInterval(low, high, 1e-12);
  return eQvOk;
}

// A face without a surface definition raises kBadData, whereas a boundary that gives no range is
// reported to qvGeErrorHandler and returns null. Surfaces that are neither plane nor cone kind
// skip the ranges and come back as the definition creates them.
std::unique_ptr<QvGeSurface> Face::createBoundedSurface() {
  const SurfaceDef* definition = surfaceDefinition();
  if (definition == nullptr) raise(ErrorCode::kBadData);
  const QvGeEntityKind kind = definition->kitKind();
  QvGeInterval u, v;
  QvResultCode code = eQvOk;
  if (kind == kPlane) {
    code = boundedPlaneRanges(u, v);
  } else if (isConeKind(kind)) {
    code = boundedConeRange(u);
  }
  if (code != eQvOk) {
    qvGeErrorHandler(code);
    return nullptr;
  }
  // A fresh surface is created for the caller, who owns it; the one used to compute the ranges is
  // already gone.
  std::unique_ptr<QvGeSurface> kit = definition->createKitSurface();
  if (kit == nullptr) return nullptr;
  if (auto* plane = dynamic_cast<QvGePlanarEnt*>(kit.get()); plane != nullptr && kind == kPlane) {
    plane->setEnvelope(u, v);
  } else if (isConeKind(kind)) {
    applyHeights(*kit, u);
  }
  return kit;
}

// With a null out this only tells whether the surface is a plane. Otherwise the normal is turned
// over for a face that is not forward, so it is the normal of the face and not of its surface.
bool Face::planeNormal(QvGeVector3d* out) const {
  const SurfaceDef* definition = surfaceDefinition();
  if (definition == nullptr || definition->kitKind() != kPlane) return false;
  if (out == nullptr) return true;
  const std::unique_ptr<QvGeSurface> kit = definition->createKitSurface();
  const auto* plane = dynamic_cast<const QvGePlanarEnt*>(kit.get());
  if (plane == nullptr) return false;
  *out = isForward() ? plane->normal() : -plane->normal();
  return true;
}

// A plane or cone over the ranges its boundary gives (the cone's u range for both, as its
// conversion asks for heights only); other surfaces whole.
bool Face::fillNurbSurface(QvGeNurbSurface& out) {
  const SurfaceDef* definition = surfaceDefinition();
  if (definition == nullptr) return false;
  const QvGeEntityKind kind = definition->kitKind();
  // For surfaces other than planes and cone kinds, both intervals go to the conversion as
  // constructed.
  QvGeInterval u, v;
  if (kind == kPlane) {
    if (boundedPlaneRanges(u, v) != eQvOk) return false;
  } else if (isConeKind(kind)) {
    if (boundedConeRange(u) != eQvOk) return false;
    v = u;
  }
  return definition->getNurbSurface(out, u, v);
}

}  // namespace ACIS
