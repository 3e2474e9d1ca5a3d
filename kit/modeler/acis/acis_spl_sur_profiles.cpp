// The spline surfaces built on a profile or another surface: cylinders (a profile along a
// direction), rotation surfaces (a profile about an axis), offsets of a surface, and law
// surfaces.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "kit/ge/circ_arc3d.h"
#include "kit/ge/ellip_arc3d.h"
#include "kit/modeler/acis/acis_curve_defs.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_spl_sur.h"
#include "kit/modeler/acis/acis_surface_defs.h"
#include "kit/modeler/acis/acis_topology.h"

namespace ACIS {

namespace {

constexpr double kRangeTolerance = 1e-12;
constexpr SplSurNames kCylNames{"cyl_spl_sur", "cylsur", true};
constexpr SplSurNames kRotNames{"rot_spl_sur", "rotsur", true};
constexpr SplSurNames kOffNames{"off_spl_sur", "offsur", true};
constexpr SplSurNames kLawNames{"lawsur", "lawsur", true};

// The interval with each unbounded end replaced by the one given.
QvGeInterval boundedBy(const QvGeInterval& range, double low, double high) {
  return QvGeInterval(range.isBoundedBelow() ? range.lowerBound() : low,
                      range.isBoundedAbove() ? range.upperBound() : high, kRangeTolerance);
}

// For each net point, the index of the nearest point that differs from it going the step
// along u (or v); -1 where there is none. One pass a line, from its far end.
std::vector<int> nearestDistinct(const QvArray<QvGePoint3d>& points, int nU, int nV, int step, bool alongU) {
  std::vector<int> nearest(points.length(), -1);
  const int count = alongU ? nU : nV;
  for (int line = 0; line < (alongU ? nV : nU); ++line) {
    const auto at = [&](int along) { return std::size_t(alongU ? along * nV + line : line * nV + along); };
    for (int n = 1; n < count; ++n) {
      // The walk starts beside the end the step points to, so the neighbour's answer is settled
      // before it is needed. With 4 points, step 1 visits 2, 1, 0 and step -1 visits 1, 2, 3.
      const int k = step > 0 ? count - 1 - n : n, neighbour = k + step;
      const bool same = (points[std::uint32_t(at(neighbour))] - points[std::uint32_t(at(k))]).isZeroWithin();
      // A coincident neighbour passes on its own answer: for points A, A, B and step 1, the second
      // gets index 2 and the first copies it, so edges of no length are jumped over.
      nearest[at(k)] = same ? nearest[at(neighbour)] : int(at(neighbour));
    }
  }
  return nearest;
}

// The surface run the other way along u: its rows of control points (and their weights) in
// the opposite order, its u knots those of the reversed parametrisation.
void reverseInU(QvGeNurbSurface& surface) {
  int degrees[2], properties[2], counts[2];
  QvArray<QvGePoint3d> points;
  QvArray<double> weights;
  QvGeKnotVector knots[2];
  surface.getDefinition(degrees[0], degrees[1], properties[0], properties[1], counts[0], counts[1], points, weights,
                        knots[0], knots[1]);
  const int nU = counts[0], nV = counts[1];
  // The rows are written to copies, because setting row 0 in place would overwrite points that are
  // still to be read. With 3 rows of 4 points, index 1 receives the point at index 9.
  QvArray<QvGePoint3d> reversedPoints = points;
  QvArray<double> reversedWeights = weights;
  for (int i = 0; i < nU; ++i)
    for (int j = 0; j < nV; ++j) {
      const auto from = std::uint32_t((nU - 1 - i) * nV + j), to = std::uint32_t(i * nV + j);
      reversedPoints.setAt(to, points[from]);
      if (weights.length() == points.length()) reversedWeights.setAt(to, weights[from]);
    }
  knots[0].reverseOrder();
  surface.setDefinition(degrees[0], degrees[1], properties[0], properties[1], nU, nV, reversedPoints,
                        reversedWeights, knots[0], knots[1]);
}

}  // namespace

// Moves each control point by distance along a normal averaged from the edges of the net around
// it, keeping degrees, weights and knots, so the result is an approximate offset. On false the
// surface is unchanged, because it is redefined only after the last point has been moved.
bool offsetControlNet(QvGeNurbSurface& surface, double distance) {
  int degrees[2], properties[2], counts[2];
  QvArray<QvGePoint3d> points;
  QvArray<double> weights;
  QvGeKnotVector knots[2];
  surface.getDefinition(degrees[0], degrees[1], properties[0], properties[1], counts[0], counts[1], points, weights,
                        knots[0], knots[1]);
  const int nU = counts[0], nV = counts[1];
  // Forward u, forward v, backward u, backward v: each edge crossed with the next in turn.
  const std::vector<int> towards[4] = {nearestDistinct(points, nU, nV, 1, true), nearestDistinct(points, nU, nV, 1, false),
                                       nearestDistinct(points, nU, nV, -1, true),
                                       nearestDistinct(points, nU, nV, -1, false)};
  QvArray<QvGePoint3d> moved = points;
  for (std::uint32_t index = 0; index < points.length(); ++index) {
    QvGeVector3d normal;
    // The four pairs run round the point the same way, so on a regular net their cross products
    // add up on one side. At the corner of lowest u and v just the pair of forward u and forward v
    // exists, and the index test skips the others.
    for (int e = 0; e < 4; ++e) {
      const int to = towards[e][index], next = towards[(e + 1) % 4][index];
      if (to >= 0 && next >= 0)
        normal = normal + (points[std::uint32_t(to)] - points[index]).cross(points[std::uint32_t(next)] - points[index]);
    }
    // No pair of edges gave a direction. This happens, for example, in a row whose points
    // coincide, as at a pole: it has no distinct neighbour along v, and each pair needs one.
    if (normal.isZeroWithin()) return false;
    moved.setAt(index, points[index] + normal.unitCopy() * distance);
  }
  surface.setDefinition(degrees[0], degrees[1], properties[0], properties[1], nU, nV, moved, weights, knots[0],
                        knots[1]);
  return true;
}

// Builds a rational surface with the curve's control points along u and quadratic arcs of the turn
// along v. Angles are in radians and measured from the curve's own position, so an a0 of 0 puts
// the first column of points on the curve's control points.
bool revolveCurve(const QvGeNurbCurve3d& curve, const QvGePoint3d& root, const QvGeVector3d& axis, double a0,
                  double a1, QvGeNurbSurface& target) {
  const double sweep = a1 - a0;
  if (!(sweep > 0.0) || !std::isfinite(sweep) || axis.isZeroWithin()) return false;
  const QvGeVector3d unitAxis = axis.unitCopy();
  // One arc for each quarter turn begun: a sweep of 2 radians is 1.27 quarters and so gives 2
  // arcs. The small subtraction stops rounding from turning an exact quarter or whole turn into
  // one arc more, and the clamp holds the number at 4.
  const int arcs = std::clamp(int(std::ceil(sweep / (0.5 * std::numbers::pi) - 1e-12)), 1, 4);
  const double step = sweep / arcs, middleWeight = std::cos(0.5 * step);
  const int nU = curve.controlPointCount(), nV = 2 * arcs + 1;
  QvArray<QvGePoint3d> points;
  QvArray<double> weights;
  points.resize(std::uint32_t(nU * nV));
  weights.resize(std::uint32_t(nU * nV));
  for (int i = 0; i < nU; ++i) {
    const QvGePoint3d point = curve.controlPointAt(i);
    // The foot of the point on the axis. For a point on the axis the radial vector is zero, so its
    // whole row of copies falls on one point.
    const QvGePoint3d centre = root + unitAxis * (point - root).dot(unitAxis);
    const QvGeVector3d radial = point - centre;
    const QvGeVector3d x = radial, y = unitAxis.cross(radial);
    for (int j = 0; j < nV; ++j) {
      const double angle = a0 + 0.5 * step * j;
      const bool middle = (j % 2) == 1;
      // The odd points are the corners where the end tangents of an arc meet, further out than the
      // circle by this factor. For radius 1 and a quarter turn from 0, the corner is at 45 degrees
      // and distance 1.4142, and its weight factor is 0.7071.
      const double scale = middle ? 1.0 / middleWeight : 1.0;
      const auto index = std::uint32_t(i * nV + j);
      points.setAt(index, centre + (x * std::cos(angle) + y * std::sin(angle)) * scale);
      weights.setAt(index, weightOf(curve, i) * (middle ? middleWeight : 1.0));
    }
  }
  QvGeKnotVector vKnots;
  vKnots.setLength(nV + 3);
  for (int k = 0; k < 3; ++k) {
    vKnots[k] = a0;
    vKnots[nV + k] = a1;
  }
  // Doubled inner knots mark where arcs join. Two arcs have 5 points and 8 knots: a0 three times,
  // the middle angle at indices 3 and 4, then a1 three times.
  for (int arc = 1; arc < arcs; ++arc) vKnots[1 + 2 * arc] = vKnots[2 + 2 * arc] = a0 + step * arc;
  target.setDefinition(curve.degree(), 2, 8, 8, nU, nV, points, weights, curve.knotVector(), vKnots);
  return target.uControlPointCount() == nU;
}

// ---- cylinders: the profile, the direction and origin of the line, then the level and the
// bare ranges, closures and singularities (no approximation, whatever the level)

Cyl_sur::Cyl_sur(File& file) : Sum_spl_sur(file, kCylNames) { definitionVersion_ = defaultDefinitionVersion(); }

// The last name is for versions before 20800, where exportFields writes the sum form; the name and
// the layout must change at the same version.
std::string Cyl_sur::typeName(std::int32_t version) const {
  if (version >= 21200) return kCylNames.current;
  return version >= 20800 ? kCylNames.old : "sumsur";
}

void Cyl_sur::importFields(StreamIn& in) {
  curves_[0] = readCurveDef(*owningFile(), in);
  direction_ = in.readVector();
  origin_ = in.readPosition();
  // The line is not in the stream as a curve. It is made from the two fields just read, so that
  // the part inherited from Sum_spl_sur has both curves, including its exportFields, which is used
  // below 20800.
  curves_[1] = std::make_unique<StraightDef>(*owningFile(), origin_, direction_);
  in.readEnum(approxLevel_);
  readRanges(in);
  for (Enum::Bs_BigForm& closure : closures_) in.readEnum(closure);
  for (Enum::Bs_BigSing& singularity : singularities_) in.readEnum(singularity);
  readDiscontinuities(in);
}

void Cyl_sur::exportFields(StreamOut& out) {
  if (out.version() < 20800) return Sum_spl_sur::exportFields(out);
  if (curves_[0] == nullptr) raise(ErrorCode::kBadData);
  out.newLine();
  writeCurveDef(*curves_[0], out);
  out.newLine().writeVector(direction_).writePosition(origin_).writeEnum(approxLevel_);
  writeRanges(out);
  out.newLine().writeEnum(closures_[0]).writeEnum(closures_[1]).newLine();
  out.writeEnum(singularities_[0]).writeEnum(singularities_[1]).newLine();
  writeDiscontinuities(out);
}

// ---- rotation surfaces: the profile, the axis, then the common part from 500 or the ranges

Rot_spl_sur::Rot_spl_sur(File& file) : Spl_sur(file, kRotNames) {}
Rot_spl_sur::~Rot_spl_sur() = default;

void Rot_spl_sur::importFields(StreamIn& in) {
  profile_ = readCurveDef(*owningFile(), in);
  axisRoot_ = in.readPosition();
  axisDirection_ = in.readVector();
  readCommonOrRanges(in);
}

void Rot_spl_sur::exportFields(StreamOut& out) {
  if (profile_ == nullptr) raise(ErrorCode::kBadData);
  out.newLine();
  writeCurveDef(*profile_, out);
  out.newLine().writePosition(axisRoot_).newLine().writeVector(axisDirection_).newLine();
  writeCommonOrRanges(out);
}

void Rot_spl_sur::resolveReferences() {
  if (profile_ != nullptr) profile_->resolveReferences();
}

bool Rot_spl_sur::makeApproximation(QvGeNurbSurface& target) const {
  const std::unique_ptr<QvGeNurbCurve3d> curve = profileForm(profile_.get(), uRange(), true);
  if (curve == nullptr) return false;
  // Ends that the v range leaves open become those of a whole turn, 0 and 2 pi; revolveCurve then
  // refuses a sweep that is not positive.
  const QvGeInterval angles = boundedBy(vRange(), 0.0, 2.0 * std::numbers::pi);
  return revolveCurve(*curve, axisRoot_, axisDirection_, angles.lowerBound(), angles.upperBound(), target);
}

void Rot_spl_sur::setGeometry(std::unique_ptr<CurveDef> profile, const QvGePoint3d& axisRoot,
                              const QvGeVector3d& axisDirection, const QvGeInterval& angles) {
  reset();
  profile_ = std::move(profile);
  axisRoot_ = axisRoot;
  axisDirection_ = axisDirection;
  // The range is taken through the member, because the parameter was emptied by the move above.
  ranges_[0].interval = profile_ != nullptr ? profile_->range() : QvGeInterval(kRangeTolerance);
  ranges_[1].interval = angles;
}

namespace {

constexpr double kClosingGap = 1e-6;
constexpr double kWholeTurnGap = 1e-10;

// The point of the axis nearest the point.
QvGePoint3d nearestOnAxis(const QvGePoint3d& axisPoint, const QvGeVector3d& unitAxis, const QvGePoint3d& point) {
  return axisPoint + unitAxis * (point - axisPoint).dot(unitAxis);
}

// A new rotation surface of the profile about the axis from angle 0 to angle, not singular,
// u closed or open, v periodic for a whole turn.
Rot_spl_sur* revolved(File& file, std::unique_ptr<CurveDef> profile, const QvGePoint3d& root, const QvGeVector3d& unitAxis,
                      double angle, bool closed) {
  auto* surface = file.makeSubtype<Rot_spl_sur>();
  surface->setGeometry(std::move(profile), root, unitAxis, QvGeInterval(0.0, angle, kRangeTolerance));
  const bool whole = std::fabs(angle - 2.0 * std::numbers::pi) <= kWholeTurnGap;
  // Closures: 0 open, 1 closed, 2 periodic.
  surface->setProcedural(closed ? 1 : 0, whole ? 2 : 0, 0, 0);
  return surface;
}

}  // namespace

Rot_spl_sur* Rot_spl_sur::revolveEllipseEdge(Coedge& coedge, const QvGePoint3d& axisPoint,
                                             const QvGeVector3d& axisDirection, double angle) {
  const std::unique_ptr<QvGeCurve3d> curve = coedge.orientedCurve();
  QvGeEllipArc3d arc;
  if (curve != nullptr && curve->kind() == kEllipArc3d) {
    arc = static_cast<const QvGeEllipArc3d&>(*curve);
  } else if (curve != nullptr && curve->kind() == kCircArc3d) {
    arc = QvGeEllipArc3d(static_cast<const QvGeCircArc3d&>(*curve));
  } else {
    raise(ErrorCode::kCannotMake);
  }
  if (axisDirection.isZeroWithin()) raise(ErrorCode::kCannotMake);
  File& file = *coedge.owningFile();
  auto profile = std::make_unique<EllipseDef>(file, arc);
  profile->setRange(QvGeInterval(arc.startAngle(), arc.endAngle(), kRangeTolerance));
  const QvGePoint3d start = coedge.startVertex()->position(), end = coedge.endVertex()->position();
  const QvGeVector3d unitAxis = axisDirection.unitCopy();
  // The axis root is moved along the axis to the level of the start vertex, and u counts as closed
  // if the ends of the edge lie within kClosingGap.
  return revolved(file, std::move(profile), nearestOnAxis(axisPoint, unitAxis, start), unitAxis, angle,
                  start.distance(end) <= kClosingGap);
}

Rot_spl_sur* Rot_spl_sur::revolveIntcurveEdge(Coedge* coedge, const QvGePoint3d& axisPoint,
                                              const QvGeVector3d& axisDirection, double angle) {
  if (coedge == nullptr || std::fabs(angle) <= kWholeTurnGap || axisDirection.isZeroWithin()) raise(ErrorCode::kBadToken);
  Edge* edge = coedge->edge();
  auto* record = edge != nullptr ? dynamic_cast<Curve*>(edge->curveRecord()) : nullptr;
  const auto* definition = record != nullptr ? dynamic_cast<const IntcurveDef*>(&record->definition()) : nullptr;
  if (definition == nullptr) raise(ErrorCode::kBadToken);
  File& file = *coedge->owningFile();
  // The coedge runs against the curve when exactly one of the edge and the coedge is reversed; two
  // reversals cancel. The next line combines the result in the same way with the definition's own
  // reversal.
  const bool edgeReversed = !edge->isForward(), flip = edgeReversed != !coedge->isForward();
  auto profile = std::make_unique<IntcurveDef>(file, *definition, flip != definition->isReversed());
  // The edge's ends along its curve, as parameters of the definition.
  const QvGePoint3d p0 = (edgeReversed ? edge->endVertex() : edge->startVertex())->position();
  const QvGePoint3d p1 = (edgeReversed ? edge->startVertex() : edge->endVertex())->position();
  const bool closed = p0 == p1;
  const double t0 = definition->paramOf(p0), period = definition->period();
  // An edge whose ends meet covers one whole period from its start, since a parameter looked up
  // for the same point would give a range of no length.
  double low = t0, high = closed ? t0 + period : definition->paramOf(p1);
  // An edge across the seam can get an end below its start: with period 10, start 8 and end 2,
  // high becomes 12. The test of period keeps the loop from running without end when it is zero.
  if (!closed && definition->isClosed())
    while (high < low && period > 0.0) high += period;
  // Reversing a curve negates its parameters, so the ends swap as well: 8 to 12 becomes -12 to -8.
  if (flip) {
    const double negatedHigh = -high;
    high = -low;
    low = negatedHigh;
  }
  profile->setRange(QvGeInterval(low, high, kRangeTolerance));
  const QvGeVector3d unitAxis = axisDirection.unitCopy();
  return revolved(file, std::move(profile), nearestOnAxis(axisPoint, unitAxis, coedge->startVertex()->position()),
                  unitAxis, angle, closed);
}

// ---- offsets: the base surface, the distance, before 500 the ranges as four doubles, the
// reversals, from 21500 a flag, from 500 the common part

Off_spl_sur::Off_spl_sur(File& file)
    : Spl_sur(file, kOffNames),
      offsetRanges_{QvGeInterval(kRangeTolerance), QvGeInterval(kRangeTolerance)},
      reversals_{Logical(kReversedForward, true), Logical(kReversedForward, true)} {}

Off_spl_sur::~Off_spl_sur() = default;

void Off_spl_sur::importFields(StreamIn& in) {
  base_ = readSurfaceDef(*owningFile(), in);
  distance_ = in.readDouble();
  for (QvGeInterval& range : offsetRanges_) range = QvGeInterval(kRangeTolerance);
  if (in.version() < 500) {
    for (QvGeInterval& range : offsetRanges_) {
      // The low bound is read in its own statement because the order in which arguments are
      // evaluated is not fixed, and two reads in one call could come out swapped.
      const double low = in.readDouble();
      range.setBounds(low, in.readDouble());
    }
  }
  in.readLogical(reversals_[0]);
  reversals_[1].setValue(true);
  if (in.version() >= 202) in.readLogical(reversals_[1]);
  offsetFlag_.setValue(false);
  if (in.version() >= 21500) in.readLogical(offsetFlag_);
  if (in.version() < 500) return;
  readCommon(in);
  // From 500 the four doubles are gone from the stream, so the ranges are worked out again from
  // the base surface.
  deriveOffsetRanges();
}

void Off_spl_sur::exportFields(StreamOut& out) {
  if (base_ == nullptr) raise(ErrorCode::kBadData);
  writeSurfaceDef(*base_, out);
  out.writeDouble(distance_);
  if (out.version() < 500) {
    if (!offsetRanges_[0].isBounded() || !offsetRanges_[1].isBounded()) deriveOffsetRanges();
    for (const QvGeInterval& range : offsetRanges_) {
      // An end still open after deriving is written as 0.0, since this layout holds plain numbers
      // and has no mark for an open end.
      out.writeDouble(range.isBoundedBelow() ? range.lowerBound() : 0.0);
      out.writeDouble(range.isBoundedAbove() ? range.upperBound() : 0.0);
    }
  }
  out.writeLogical(reversals_[0]);
  if (out.version() >= 202) out.writeLogical(reversals_[1]);
  if (out.version() >= 21500) out.writeLogical(offsetFlag_);
  if (out.version() >= 500) writeCommon(out);
}

void Off_spl_sur::resolveReferences() {
  if (base_ != nullptr) base_->resolveReferences();
}

// Tries the approximation of Spl_sur first, then offsets the control net of the base surface. If
// the base gives no NURBS form over default intervals, an elliptic cylinder at summary level is
// still handled, with u bounded by the summary. The net is built in made and copied to target at
// the end, so a failure in these later steps does not touch target.
bool Off_spl_sur::makeApproximation(QvGeNurbSurface& target) const {
  if (Spl_sur::makeApproximation(target)) return true;
  if (base_ == nullptr) return false;
  QvGeNurbSurface made;
  if (base_->getNurbSurface(made, QvGeInterval(), QvGeInterval())) {
    if (!offsetControlNet(made, distance_)) return false;
  } else {
    const std::unique_ptr<QvGeSurface> kit = base_->createKitSurface();
    if (kit == nullptr || kit->kind() != kEllipCylinder || approxLevel_.value() != Enum::kApproxSummary) return false;
    const QvGeInterval u = summary_.range(true);
    if (!u.isBounded() || !base_->getNurbSurface(made, u, QvGeInterval(-std::numbers::pi, std::numbers::pi)) ||
        !offsetControlNet(made, distance_))
      return false;
    // The net is offset before it is reversed, since reversing u first would turn the normals, and
    // with them the offset, to the other side. The knots are then moved to the summary's u range.
    if (reversals_[0].value()) reverseInU(made);
    moveKnots(made, true, u);
  }
  if (offsetRanges_[0].isBounded() && offsetRanges_[1].isBounded()) {
    moveKnots(made, true, offsetRanges_[0]);
    moveKnots(made, false, offsetRanges_[1]);
  }
  target = made;
  return true;
}

void Off_spl_sur::deriveOffsetRanges() {
  if (base_ == nullptr) return;
  offsetRanges_[0] = base_->uRange();
  offsetRanges_[1] = base_->vRange();
  if (offsetRanges_[0].isBounded() && offsetRanges_[1].isBounded()) return;
  const std::unique_ptr<QvGeSurface> kit = base_->createKitSurface();
  // If the base leaves a range open, a NURBS form of it can supply the bounds from its envelope.
  // For another kind of surface, or none, the cast gives null and the ranges stay as the base
  // reported them.
  if (dynamic_cast<const QvGeNurbSurface*>(kit.get()) != nullptr) kit->getEnvelope(offsetRanges_[0], offsetRanges_[1]);
}

// ---- law surfaces: before 500 the ranges as four doubles, the law, the sub-laws, the common
// part; below 400 written as an exact surface

Law_spl_sur::Law_spl_sur(File& file) : Spl_sur(file, kLawNames), law_(file) {}

// The name changes at the version where exportFields turns to the exact form, so the name and the
// data that follows it agree.
std::string Law_spl_sur::typeName(std::int32_t version) const { return version >= 400 ? "lawsur" : "exactsur"; }

void Law_spl_sur::importFields(StreamIn& in) {
  if (in.version() < 500) {
    for (KeptInterval& range : ranges_) {
      const double low = in.readDouble();
      range.interval.setBounds(low, in.readDouble());
    }
  }
  law_.clear();
  law_.importFields(in);
  subLaws_.clear();
  const std::int32_t count = in.readLong();
  // The number of sub-laws is checked against the data left before the loop makes anything from
  // it.
  in.checkCount(count);
  for (std::int32_t i = 0; i < count; ++i) subLaws_.push_back(readLawDef(*owningFile(), in));
  readCommon(in);
}

void Law_spl_sur::exportFields(StreamOut& out) {
  if (out.version() < 400) return exportAsExact(out);
  if (out.version() < 500) {
    for (const KeptInterval& range : ranges_) {
      out.writeDouble(range.interval.isBoundedBelow() ? range.interval.lowerBound() : 0.0);
      out.writeDouble(range.interval.isBoundedAbove() ? range.interval.upperBound() : 0.0);
    }
    out.newLine();
  }
  law_.exportFields(out);
  out.writeLong(std::int32_t(subLaws_.size()));
  for (const std::unique_ptr<LawDef>& law : subLaws_) law->exportFields(out);
  writeCommon(out);
}

void Law_spl_sur::resolveReferences() {
  law_.resolveReferences();
  for (const std::unique_ptr<LawDef>& law : subLaws_) law->resolveReferences();
}

}  // namespace ACIS
