// A planar region turned about an axis in its plane into a solid, written as a shape. The
// profile's loops are read as kit curves and turned, where needed, to run counter-clockwise
// about m = r x a (r the direction from the axis to the profile, a the axis), so the material
// lies to the left of every edge and the outward side of an edge is T x m; an arc or NURBS
// edge that touches the axis between its ends is first split there into two edges meeting at
// a corner on the axis. Each profile edge
// not on the axis sweeps one side face: a plane, cylinder or cone for a line, a torus or sphere
// for a circular arc, the exact spline surface of its rotation for a NURBS curve or an ellipse
// (made a record once the shape is read). Each profile corner off the axis sweeps an arc about
// it. A full turn keeps no profile edge: its side faces are bounded by the corners' circles
// alone, a spline face also by its profile edge as the seam. A partial
// turn keeps the profile as the start cap (looking along m), adds its copy turned by the angle
// as the end cap, turned over, and bounds each side face by the start-cap edge, the arc of its
// first corner, the end-cap edge and the arc of its last corner; an edge on the axis is shared
// by both caps. Each side face looks the way the profile's outward side turns to.
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "kit/ge/ellip_arc3d.h"
#include "kit/ge/line2d.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/ge/tolerance.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_profile.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_topology.h"
#include "kit/modeler/acis/acis_walk.h"
#include "kit/rx/raise.h"

namespace ACIS {

namespace {

constexpr double kOnAxis = 1e-6;
constexpr double kSmallestTurn = 1e-6;
constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr int kRadialSamples = 64;
constexpr char kRevolveDate[] = "Sat Dec 19 12:00:00 2026";

struct Axis {
  QvGePoint3d root;
  QvGeVector3d along;  // unit

  QvGePoint3d foot(const QvGePoint3d& p) const { return root + along * (p - root).dot(along); }
  double distance(const QvGePoint3d& p) const { return p.distance(foot(p)); }
  bool holds(const QvGePoint3d& p) const { return distance(p) <= kOnAxis; }
  // The point turned by the angle about the axis (right-handed); a point on the axis stays.
  QvGePoint3d turned(const QvGePoint3d& p, double angle) const {
    if (holds(p)) return p;
    const QvGePoint3d base = foot(p);
    const QvGeVector3d out = p - base;
    return base + out * std::cos(angle) + along.cross(out) * std::sin(angle);
  }
  QvGeVector3d turned(const QvGeVector3d& v, double angle) const {
    return along * v.dot(along) + (v - along * v.dot(along)) * std::cos(angle) + along.cross(v) * std::sin(angle);
  }
};

// The profile edge turned by the angle, its corners on the axis kept as they are so that both
// caps share them.
ProfileEdge turnedEdge(const ProfileEdge& edge, const Axis& axis, double angle) {
  ProfileEdge moved = edge.movedBy(QvGeTransform3d::rotation(angle, axis.along, axis.root));
  moved.from = axis.turned(edge.from, angle);
  moved.to = axis.turned(edge.to, angle);
  return moved;
}

bool liesOnAxis(const ProfileEdge& edge, const Axis& axis) {
  return edge.isLine() && axis.holds(edge.from) && axis.holds(edge.to);
}

// A NURBS edge or an elliptic arc that is no circle sweeps a spline surface.
bool sweepsSpline(const ProfileEdge& edge) {
  return edge.nurbs() != nullptr || (edge.arc() != nullptr && !edge.arc()->isCircular());
}

QvGePoint3d pointAt(const QvGeCurve3d& curve, double fraction) {
  QvGeInterval range;
  curve.getInterval(range);
  return curve.evaluatePoint(range.lowerBound() + (range.upperBound() - range.lowerBound()) * fraction);
}

// The unit direction from the axis to the profile point farthest from it; false when the
// profile lies on the axis or reaches both sides of it.
bool radialDirection(const std::vector<ProfileLoop>& loops, const Axis& axis, QvGeVector3d& radial) {
  std::vector<QvGePoint3d> samples;
  for (const ProfileLoop& loop : loops)
    for (const ProfileEdge& edge : loop)
      for (int i = 0; i <= kRadialSamples; ++i) samples.push_back(pointAt(*edge.curve, double(i) / kRadialSamples));
  double farthest = 0;
  for (const QvGePoint3d& s : samples) {
    if (axis.distance(s) > farthest) {
      farthest = axis.distance(s);
      radial = s - axis.foot(s);
    }
  }
  if (farthest <= kOnAxis) return false;
  radial = radial.unitCopy();
  for (const QvGePoint3d& s : samples)
    if ((s - axis.foot(s)).dot(radial) < -kOnAxis) return false;
  return true;
}

// The parameters, in order, at which a NURBS edge that is no line meets the axis, found in
// the axis's plane (x along the axis, y away from it); a point within 1e-3 of the one before
// counts once.
std::vector<double> nurbsAxisMeetings(const QvGeNurbCurve3d& curve, const Axis& axis) {
  QvGeLine3d straight;
  if (curve.isLinear(straight, QvGeTolerance{1e-8, 1e-8})) return {};
  int degree = 0;
  bool rational = false, periodic = false;
  QvGeKnotVector knots;
  QvGePoint3dArray points;
  QvGeDoubleArray weights;
  curve.getDefinition(degree, rational, periodic, knots, points, weights);
  QvGeVector3d away;
  for (const QvGePoint3d& p : points)
    if (axis.distance(p) > away.length()) away = p - axis.foot(p);
  if (away.length() <= kOnAxis) return {};
  away = away.unitCopy();
  QvGeNurbCurve2d::PointArray flat;
  for (const QvGePoint3d& p : points) flat.append(QvGePoint2d((p - axis.root).dot(axis.along), (p - axis.root).dot(away)));
  QvGeNurbCurve2d planar;
  planar.setDefinition(degree, knots, flat, weights, periodic);
  QvGeNurbCurve2d::PointArray met;
  QvGeDoubleArray params;
  if (!planar.intersectWithLinear(QvGeLine2d(QvGePoint2d(0, 0), QvGeVector2d(1, 0)), met, qvGeDefaultTolerance, &params))
    return {};
  std::vector<double> found;
  QvGePoint3d last;
  for (int i = 0; i < int(params.length()); ++i) {
    const QvGePoint3d at = curve.evaluatePoint(params[i]);
    if (!found.empty() && at.distance(last) <= 1e-3) continue;
    found.push_back(params[i]);
    last = at;
  }
  return found;
}

// Every arc of a loop of more than one edge that meets the axis at exactly one point between
// its ends, and every NURBS edge wherever it meets the axis between its ends, is split there,
// so that the point becomes a corner on the axis that both caps and the side faces meet at (a
// profile touching the axis from one side).
void splitAtAxis(std::vector<ProfileLoop>& loops, const Axis& axis) {
  constexpr QvGeTolerance kMeeting{1e-4, 1e-4};
  const QvGeLine3d line(axis.root, axis.along);
  for (ProfileLoop& loop : loops) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      if (const QvGeNurbCurve3d* nurbs = loop[i].nurbs()) {
        for (const double at : nurbsAxisMeetings(*nurbs, axis)) {
          const QvGePoint3d corner = loop[i].curve->evaluatePoint(at);
          if (corner.distance(loop[i].from) <= 1e-8 || corner.distance(loop[i].to) <= 1e-8) continue;
          QvGeCurve3d *first = nullptr, *second = nullptr;
          loop[i].curve->splitAt(at, first, second);
          std::unique_ptr<QvGeCurve3d> before(first), after(second);
          if (before == nullptr || after == nullptr) break;
          const QvGePoint3d from = loop[i].from, to = loop[i].to;
          loop[i] = ProfileEdge{std::move(before), from, corner};
          loop.insert(loop.begin() + std::ptrdiff_t(i) + 1, ProfileEdge{std::move(after), corner, to});
          ++i;
        }
        continue;
      }
      const QvGeEllipArc3d* arc = loop[i].arc();
      if (arc == nullptr || loop.size() < 2) continue;
      int count = 0;
      QvGePoint3d meet, other;
      if (!arc->intersectWithLinear(line, count, meet, other, kMeeting) || count != 1) continue;
      if (meet.distance(loop[i].from) <= kMeeting.equalPoint || meet.distance(loop[i].to) <= kMeeting.equalPoint) continue;
      double at = arc->parameterOf(meet);
      if (at < arc->startAngle()) at += kFullTurn;
      if (!(at > arc->startAngle() && at < arc->endAngle())) continue;
      auto first = std::unique_ptr<QvGeEllipArc3d>(static_cast<QvGeEllipArc3d*>(arc->clone()));
      auto second = std::unique_ptr<QvGeEllipArc3d>(static_cast<QvGeEllipArc3d*>(arc->clone()));
      first->setAngles(arc->startAngle(), at);
      second->setAngles(at, arc->endAngle());
      const QvGePoint3d corner = first->evaluatePoint(at), from = loop[i].from, to = loop[i].to;
      loop[i] = ProfileEdge{std::move(first), from, corner};
      loop.insert(loop.begin() + std::ptrdiff_t(i) + 1, ProfileEdge{std::move(second), corner, to});
      ++i;
    }
  }
}

// A loop of one whole circle that touches the axis: the circle made to start and end at the
// touching point (running the same way), so that both caps share its one vertex there.
void restartTouchingCircles(std::vector<ProfileLoop>& loops, const Axis& axis) {
  constexpr double kTouching = 1e-6;
  for (ProfileLoop& loop : loops) {
    if (loop.size() != 1) continue;
    const QvGeEllipArc3d* arc = loop[0].arc();
    if (arc == nullptr || !arc->isCircular() || !arc->isClosed()) continue;
    const QvGePoint3d centre = arc->center();
    const double offset = axis.distance(centre), radius = arc->majorRadius();
    if (std::abs(offset - radius) > kTouching || offset <= kOnAxis) continue;
    const QvGePoint3d corner = axis.foot(centre);
    const QvGeVector3d major = (corner - centre).unitCopy();
    const QvGeVector3d minor = arc->normal().cross(major).unitCopy();
    loop[0] = ProfileEdge{std::make_unique<QvGeEllipArc3d>(centre, major, minor, radius, radius, 0.0, kFullTurn), corner,
                          corner};
  }
}

// A side face's surface (its text, or the spline surface made a record once the text is
// read) and the direction its own normal takes at a point on it.
struct SideSurface {
  std::string text;
  QvGeVector3d normal;
  std::shared_ptr<const QvGeNurbSurface> spline = nullptr;
};

// The rational surface the edge's curve sweeps about the axis from angle 0 to sweep: u the
// curve's parameter, v the angle, its normal Su x Sv at the edge's middle turned half way.
SideSurface splineSide(const ProfileEdge& edge, const Axis& axis, double sweep) {
  const std::unique_ptr<QvGeNurbCurve3d> form =
      edge.nurbs() != nullptr ? std::make_unique<QvGeNurbCurve3d>(*edge.nurbs())
                              : std::make_unique<QvGeNurbCurve3d>(*edge.arc());
  auto surface = std::make_shared<QvGeNurbSurface>();
  if (!revolveCurve(*form, axis.root, axis.along, 0, sweep, *surface)) return {};
  const QvGePoint3d middle = pointAt(*edge.curve, 0.5);
  const QvGeVector3d tangent = pointAt(*edge.curve, 0.501) - pointAt(*edge.curve, 0.499);
  const QvGePoint3d there = axis.turned(middle, sweep / 2);
  const QvGeVector3d around = axis.along.cross(there - axis.foot(there));
  return {"", axis.turned(tangent, sweep / 2).cross(around), surface};
}

// The surface a profile edge (in its start-cap place) sweeps by the sweep, its normal taken at
// the point on it that the edge's point at is turned to half way; empty for an edge of
// another kind.
SideSurface sideSurface(const ProfileEdge& edge, const Axis& axis, const QvGePoint3d& at, double sweep) {
  if (sweepsSpline(edge)) return splineSide(edge, axis, sweep);
  const double angle = sweep / 2;
  const QvGePoint3d there = axis.turned(at, angle);
  const QvGeVector3d outThere = (there - axis.foot(there)).unitCopy();
  const QvGeEllipArc3d* arc = edge.arc();
  if (arc == nullptr) {
    const double rise = (edge.to - edge.from).dot(axis.along);
    const double d0 = axis.distance(edge.from), d1 = axis.distance(edge.to);
    if (std::abs(rise) <= kOnAxis * 1e-3) {
      const QvGePoint3d wide = d0 >= d1 ? edge.from : edge.to;
      return {Shape::planeSurface(shapeTriple(edge.from + (edge.to - edge.from) * 0.5), shapeTriple(axis.along),
                                  shapeTriple((wide - axis.foot(wide)).unitCopy())),
              axis.along};
    }
    // A cone (a cylinder when both radii agree) based on the wider end, its axis running to
    // the other end so that its angle stays within a quarter turn.
    const bool fromWide = d0 >= d1;
    const QvGePoint3d wide = fromWide ? edge.from : edge.to, narrow = fromWide ? edge.to : edge.from;
    const QvGeVector3d toNarrow = (axis.foot(narrow) - axis.foot(wide)).unitCopy();
    const double slope = std::atan2(std::min(d0, d1) - std::max(d0, d1), std::abs(rise));
    const double radius = std::max(d0, d1);
    return {"cone-surface " + satNumbers(shapeTriple(axis.foot(wide))) + " " + satNumbers(shapeTriple(toNarrow)) + " " +
                satNumbers(shapeTriple(wide - axis.foot(wide))) + " 1 I I " + satNumber(std::sin(slope)) + " " +
                satNumber(std::cos(slope)) + " " + satNumber(radius) + " forward I I I I",
            outThere * std::cos(slope) - toNarrow * std::sin(slope)};
  }
  const QvGePoint3d centre = arc->center(), base = axis.foot(centre);
  const double offset = axis.distance(centre), radius = arc->majorRadius();
  if (offset <= kOnAxis)
    return {"sphere-surface " + satNumbers(shapeTriple(base)) + " " + satNumber(radius) + " " +
                satNumbers(shapeTriple(outThere)) + " " + satNumbers(shapeTriple(axis.along)) + " forward_v I I I I",
            there - base};
  return {"torus-surface " + satNumbers(shapeTriple(base)) + " " + satNumbers(shapeTriple(axis.along)) + " " +
              satNumber(offset) + " " + satNumber(radius) + " " + satNumbers(shapeTriple((centre - base).unitCopy())) +
              " forward_v I I I I",
          there - axis.turned(centre, angle)};
}

// Whether the face on the surface must turn it round to look the way the profile's outward
// side at the edge's middle turns to.
bool turnedRound(const ProfileEdge& edge, const QvGeVector3d& m, const Axis& axis, const SideSurface& surface,
                 double angle) {
  const QvGeVector3d tangent = pointAt(*edge.curve, 0.501) - pointAt(*edge.curve, 0.499);
  return surface.normal.dot(axis.turned(tangent.cross(m), angle)) < 0;
}

struct Revolution {
  Axis axis;
  QvGeVector3d m;     // the start cap's outward normal
  double from = 0;    // the start cap's angle from the profile
  double sweep = 0;   // positive
  bool full = false;
  Shape shape;
};

// A loop of one reversed coedge on a curveless edge at the point.
std::vector<ShapeCoedge> apexLoop(Shape& shape, const QvGePoint3d& point) {
  const int at = shape.vertex(shapeTriple(point));
  shape.edges.push_back({at, at, 1.0, 0.0, std::string()});
  return {{int(shape.edges.size()) - 1, true}};
}

// The arc a corner off the axis sweeps from its start-cap place; -1 for a corner on it.
int cornerArc(Revolution& turn, const QvGePoint3d& corner) {
  if (turn.axis.holds(corner)) return -1;
  const QvGePoint3d start = turn.axis.turned(corner, turn.from), end = turn.axis.turned(corner, turn.from + turn.sweep);
  const QvGePoint3d base = turn.axis.foot(start);
  const int first = turn.shape.vertex(shapeTriple(start));
  const int last = turn.full ? first : turn.shape.vertex(shapeTriple(end));
  turn.shape.edges.push_back({first, last, 0, turn.sweep,
                              "ellipse-curve " + satNumbers(shapeTriple(base)) + " " + satNumbers(shapeTriple(turn.axis.along)) +
                                  " " + satNumbers(shapeTriple(start - base)) + " 1 I I"});
  return int(turn.shape.edges.size()) - 1;
}

// The side faces and caps of one loop; false for an edge that sweeps no surface the builder
// writes.
bool addLoop(Revolution& turn, const ProfileLoop& profile, ShapeFace& startCap, ShapeFace& endCap) {
  const std::size_t count = profile.size();
  std::vector<ProfileEdge> start;
  for (const ProfileEdge& edge : profile) start.push_back(turnedEdge(edge, turn.axis, turn.from));
  // A loop of one closed edge on a torus or a sphere needs no corner: a spline surface gets
  // the arc of its corner as its seam.
  const bool closedEdge = count == 1 && !sweepsSpline(profile.front());
  std::vector<int> arcs(count, -1), base(count, -1), top(count, -1);
  if (!closedEdge)
    for (std::size_t i = 0; i < count; ++i) arcs[i] = cornerArc(turn, profile[i].from);
  std::vector<ShapeCoedge> startLoop, endLoop;
  if (!turn.full) {
    for (std::size_t i = 0; i < count; ++i) {
      base[i] = addProfileEdge(turn.shape, start[i]);
      top[i] = liesOnAxis(profile[i], turn.axis)
                   ? base[i]
                   : addProfileEdge(turn.shape, turnedEdge(profile[i], turn.axis, turn.from + turn.sweep));
      startLoop.push_back({base[i], false});
    }
    for (std::size_t i = count; i-- > 0;) endLoop.push_back({top[i], true});
    startCap.loops.push_back(std::move(startLoop));
    endCap.loops.push_back(std::move(endLoop));
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (liesOnAxis(profile[i], turn.axis)) continue;
    const QvGePoint3d middle = pointAt(*start[i].curve, 0.5);
    SideSurface surface = sideSurface(start[i], turn.axis, middle, turn.sweep);
    if (surface.text.empty() && !surface.spline) return false;
    ShapeFace face{surface.text, turnedRound(start[i], turn.m, turn.axis, surface, turn.sweep / 2), {}, surface.spline};
    const int first = arcs[i], last = arcs[(i + 1) % count];
    if (!turn.full) {
      std::vector<ShapeCoedge> loop{{base[i], true}};
      if (first >= 0) loop.push_back({first, false});
      loop.push_back({top[i], false});
      if (last >= 0) loop.push_back({last, true});
      if (closedEdge && turn.axis.holds(start[i].from)) {
        // Both caps' circles start at their shared vertex on the axis: one loop of the two.
        face.loops = {{{base[i], true}, {top[i], false}}};
      } else if (closedEdge) {
        face.loops = {{{base[i], true}}, {{top[i], false}}};
      } else {
        face.loops.push_back(std::move(loop));
      }
    } else if (surface.spline) {
      // A whole turn of a spline surface: its seam is the profile edge, met both ways.
      const int seam = addProfileEdge(turn.shape, start[i]);
      std::vector<ShapeCoedge> loop{{seam, true}};
      if (first >= 0) loop.push_back({first, false});
      loop.push_back({seam, false});
      if (last >= 0) loop.push_back({last, true});
      face.loops.push_back(std::move(loop));
    } else if (!closedEdge) {
      const bool plane = surface.text.starts_with("plane"), sphere = surface.text.starts_with("sphere");
      const bool apexes = !plane && !sphere;
      if (first >= 0) face.loops.push_back({{first, false}});
      else if (apexes) face.loops.push_back(apexLoop(turn.shape, start[i].from));
      if (last >= 0) face.loops.push_back({{last, true}});
      else if (apexes) face.loops.push_back(apexLoop(turn.shape, start[i].to));
    }
    turn.shape.faces.push_back(std::move(face));
  }
  return true;
}

// The lump's profile face turned about the axis added to the shape as a lump of its own;
// false for a profile on the axis or on both sides of it, or edges the builder refuses.
bool turnLump(Face& face, const Axis& axis, double angle, Shape& shape) {
  std::vector<ProfileLoop> loops;
  try {
    if (!readProfile(face, loops)) return false;
  } catch (const ABException&) {
    return false;
  }
  splitAtAxis(loops, axis);
  QvGeVector3d radial;
  if (!radialDirection(loops, axis, radial)) return false;
  const QvGeVector3d m = radial.cross(axis.along);
  orientLoops(loops, m);
  restartTouchingCircles(loops, axis);
  Revolution turn;
  turn.axis = axis;
  turn.full = angle - kSmallestTurn < -kFullTurn || angle + kSmallestTurn > kFullTurn;
  turn.sweep = turn.full ? kFullTurn : std::abs(angle);
  turn.from = turn.full || angle > 0 ? 0 : angle;
  turn.m = axis.turned(m, turn.from);
  const QvGePoint3d root = loops.front().front().from;
  const QvGeVector3d endNormal = -axis.turned(m, turn.from + turn.sweep);
  ShapeFace startCap{Shape::planeSurface(shapeTriple(axis.turned(root, turn.from)), shapeTriple(turn.m),
                                         shapeTriple(axis.turned(radial, turn.from))),
                     false, {}};
  ShapeFace endCap{Shape::planeSurface(shapeTriple(axis.turned(root, turn.from + turn.sweep)), shapeTriple(endNormal),
                                       shapeTriple(axis.turned(radial, turn.from + turn.sweep))),
                   false, {}};
  try {
    for (const ProfileLoop& loop : loops)
      if (!addLoop(turn, loop, startCap, endCap)) return false;
  } catch (const ABException&) {
    return false;
  }
  if (!turn.full) {
    turn.shape.faces.insert(turn.shape.faces.begin(), std::move(startCap));
    turn.shape.faces.push_back(std::move(endCap));
  }
  shape.appendLump(turn.shape);
  return true;
}

}  // namespace

bool File::revolve(const QvGePoint3d& axisPoint, const QvGeVector3d& axisDirection, double angle) {
  // The solid is written as a shape's text and read in.
  QV_NOT_BUILT_NOOP("the revolution made through the topology calls: profile coedges cut at the axis (splitAt), "
                    "side faces on sibling coedges (makeSibling, insertAfter), spline faces' boundary pcurves "
                    "(buildBoundaryPcurve)");
  if (!std::isfinite(angle) || std::abs(angle) <= kSmallestTurn) return false;
  const auto* body = dynamic_cast<const Body*>(firstBody());
  if (body == nullptr || !body->isPlanarRegion() || body->firstLump() == nullptr) return false;
  Face& first = *body->firstLump()->firstShell()->firstFace();
  QvGeVector3d normal;
  if (!first.planeNormal(&normal) || normal.isZeroWithin() || first.firstLoop() == nullptr ||
      first.firstLoop()->startCoedge() == nullptr || first.firstLoop()->startCoedge()->startVertex() == nullptr)
    return false;
  normal = normal.unitCopy();
  // The axis comes in drawing units: taken into the body's own, where a mirror turns the
  // other way.
  QvGeTransform3d placed, toBody;
  const bool hasTransform = body->transformMatrix(placed);
  QvGePoint3d point = axisPoint;
  QvGeVector3d direction = axisDirection;
  if (hasTransform) {
    if (!placed.invertAffine(toBody, 1e-12)) return false;
    point = qvTransformTimesPoint3d(toBody, axisPoint);
    direction = qvTransformTimesVector3d(toBody, axisDirection);
    if (placed.determinant3() < 0) angle = -angle;
  }
  // The axis projected into the profile's plane.
  const QvGePoint3d root = first.firstLoop()->startCoedge()->startVertex()->position();
  Axis axis;
  axis.root = point - normal * (point - root).dot(normal);
  const QvGeVector3d along = direction - normal * direction.dot(normal);
  if (!std::isfinite(along.length()) || along.isZeroWithin()) return false;
  axis.along = along.unitCopy();
  Shape shape;
  bool usable = true;
  walkChain(body->firstLump(), [](Lump& lump) { return lump.next(); }, [&](Lump& lump) {
    if (usable) usable = turnLump(*lump.firstShell()->firstFace(), axis, angle, shape);
  });
  if (!usable || shape.faces.empty() || !readShape(*this, shape, kRevolveDate)) return false;
  if (hasTransform) dynamic_cast<Body&>(*firstBody()).setTransform(placed);
  rebuildIndexTables();
  return true;
}

}  // namespace ACIS
