/*
 * Gives each kind of curve definition its field layout, its parameter queries and its kit curve,
 * and connects keywords to the classes. A definition keeps its data in numbered slots of the base
 * class, and the table that fields() returns names the slots in file order, so constructors,
 * setters and tables must agree on the numbers. Straights and ellipses compute from their own
 * slots, while an intcurve goes through its subtype record to an approximating B-spline. Reading
 * picks the class by keyword from one table; writing puts the keyword out ahead of the fields.
 */
#include "kit/modeler/acis/acis_curve_defs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>

#include "kit/ge/line3d.h"
#include "kit/modeler/acis/acis_error.h"
#include "kit/modeler/acis/acis_file.h"
#include "kit/modeler/acis/acis_intcurve.h"
#include "kit/modeler/acis/acis_keywords.h"

namespace ACIS {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

constexpr auto kPosition = GeometryToken::kPosition;
constexpr auto kVector = GeometryToken::kVector;
constexpr auto kDouble = GeometryToken::kDouble;
constexpr auto kInterval = GeometryToken::kInterval;

// A curve definition ends with its range from version 106.
constexpr GeometryField kCurveRange{kInterval, 0, 106};

// Each entry gives the kind of value, its slot and the first version that has it. Positions and
// vectors share the vectors_ slots, which is why the root takes 0 and the direction 1.
constexpr GeometryField kStraightFields[] = {{kPosition, 0, 0}, {kVector, 1, 0}, kCurveRange};
// Centre, normal, major axis and radius ratio. The major radius has no field of its own: it is the
// length of the major axis vector.
constexpr GeometryField kEllipseFields[] = {{kPosition, 0, 0}, {kVector, 1, 0}, {kVector, 2, 0}, {kDouble, 0, 0},
                                            kCurveRange};
constexpr GeometryField kDegenerateFields[] = {{kPosition, 0, 0}, kCurveRange};
// The reversed logical, then below version 103 nothing more can be read or written.
constexpr GeometryField kIntcurveFields[] = {{GeometryToken::kLogical, 0, 0}, {GeometryToken::kSubtype, 0, 103},
                                             kCurveRange};

struct CurveDefRow {
  const char* keyword;
  std::unique_ptr<CurveDef> (*make)(File& file);
};

template <class Def>
std::unique_ptr<CurveDef> makeDef(File& file) {
  return std::make_unique<Def>(file);
}

constexpr CurveDefRow kCurveDefRows[] = {
    {"ellipse", makeDef<EllipseDef>},
    {"intcurve", makeDef<IntcurveDef>},
    {"straight", makeDef<StraightDef>},
    {"degenerate_curve", makeDef<Degenerate_curveDef>},
    {"null_curve", makeDef<Null_curveDef>},
};

// A new definition of the keyword's row; code 1 for a keyword of none.
std::unique_ptr<CurveDef> makeCurveDef(File& file, std::string_view keyword) {
  // The match is exact. The function has no return after the loop, so it relies on raise not
  // coming back.
  for (const CurveDefRow& row : kCurveDefRows)
    if (keyword == row.keyword) return row.make(file);
  raise(ErrorCode::kCannotMake);
}

}  // namespace

// ---- straight

StraightDef::StraightDef(File& file) : CurveDef(file) { vectors_[1] = qvGeXAxis3d; }

StraightDef::StraightDef(File& file, const QvGePoint3d& root, const QvGeVector3d& direction) : CurveDef(file) {
  vectors_[0] = root.asVector();
  vectors_[1] = direction;
}

std::span<const GeometryField> StraightDef::fields() const { return kStraightFields; }

void StraightDef::setLine(const QvGePoint3d& root, const QvGeVector3d& direction) {
  vectors_[0] = root.asVector();
  vectors_[1] = direction;
}

std::unique_ptr<StraightDef> StraightDef::copyInline(File& file) const {
  // The cast below is unchecked: it holds only while keyword() names the row that makes a
  // StraightDef. The range is copied separately because setLine leaves it alone.
  std::unique_ptr<CurveDef> made = makeCurveDef(file, keyword());
  auto copy = std::unique_ptr<StraightDef>(static_cast<StraightDef*>(made.release()));
  copy->setLine(root(), direction());
  copy->setRange(range());
  return copy;
}

// The direction is not normalized, so its length scales the parameter: root (1,0,0), direction
// (2,0,0) and parameter 3 give (7,0,0).
QvGePoint3d StraightDef::evaluatePoint(double parameter) const { return root() + direction() * parameter; }

// Each side of the range is judged by itself, so a range bounded only below has a finite start and
// an infinite end.
double StraightDef::startParam() const { return range().isBoundedBelow() ? range().lowerBound() : -kInfinity; }

double StraightDef::endParam() const { return range().isBoundedAbove() ? range().upperBound() : kInfinity; }

double StraightDef::paramOf(const QvGePoint3d& point) const {
  const double squared = direction().lengthSqrd();
  // Written as a negation so that NaN fails as well as a zero direction, before the division.
  if (!(squared > 0.0)) raise(ErrorCode::kBadData);
  // Projects the point onto the line, so a point off it gets the parameter of its foot. Dividing
  // by the squared length undoes the scaling in evaluatePoint: for direction (2,0,0), a point 6
  // along x from the root gives 12 / 4 = 3.
  return (point - root()).dot(direction()) / squared;
}

std::unique_ptr<QvGeCurve3d> StraightDef::createKitCurve(const QvGeInterval& interval) const {
  auto segment = std::make_unique<QvGeLineSeg3d>(root(), direction());
  // An interval open on either side is not applied; the segment then stays as built from root and
  // direction.
  if (interval.isBounded()) segment->setInterval(interval);
  return segment;
}

// ---- ellipse

EllipseDef::EllipseDef(File& file) : CurveDef(file) {
  // The default is a circle of radius 1 about the z axis: the major axis has length 1 and the
  // ratio is 1.
  vectors_[1] = qvGeZAxis3d;
  vectors_[2] = qvGeXAxis3d;
  doubles_[0] = 1.0;
}

EllipseDef::EllipseDef(File& file, const QvGeEllipArc3d& arc) : CurveDef(file) {
  vectors_[0] = arc.center().asVector();
  vectors_[1] = arc.normal();
  // Radius 4 along x with minor radius 2 is stored as the vector (4,0,0) and the ratio 0.5. The
  // arc's start and end angles are not taken over.
  vectors_[2] = arc.majorAxis() * arc.majorRadius();
  // A zero major radius would divide by zero, so the ratio falls back to 1.
  doubles_[0] = arc.majorRadius() > 0.0 ? arc.minorRadius() / arc.majorRadius() : 1.0;
}

std::span<const GeometryField> EllipseDef::fields() const { return kEllipseFields; }

// A full turn, whatever range the definition holds.
double EllipseDef::endParam() const { return kTwoPi; }
double EllipseDef::period() const { return kTwoPi; }

QvGeEllipArc3d wholeEllipse(const QvGePoint3d& centre, const QvGeVector3d& normal, const QvGeVector3d& majorAxis,
                            double ratio) {
  const double majorRadius = majorAxis.length();
  // Only the direction of this product is used, so the normal need not have unit length. Normal
  // (0,0,1), major axis (4,0,0) and ratio 0.5 give the minor direction (0,1,0) and radii 4 and 2.
  const QvGeVector3d minor = normal.cross(majorAxis);
  const double minorLength = minor.length();
  // The negated comparisons also reject NaN. A normal parallel to the major axis fails through its
  // zero cross product, and an infinite or NaN ratio through the last test.
  if (!(majorRadius > 0.0) || !(minorLength > 0.0) || !std::isfinite(majorRadius * minorLength * ratio)) {
    raise(ErrorCode::kBadData);
  }
  return QvGeEllipArc3d(centre, majorAxis / majorRadius, minor / minorLength, majorRadius, majorRadius * ratio);
}

// Copies a NURBS curve and converts an elliptical arc or a line segment. For any other curve it
// answers false and leaves out unchanged.
bool nurbFormOf(const QvGeCurve3d& curve, QvGeNurbCurve3d& out) {
  if (const auto* nurb = dynamic_cast<const QvGeNurbCurve3d*>(&curve)) {
    out = *nurb;
  } else if (const auto* arc = dynamic_cast<const QvGeEllipArc3d*>(&curve)) {
    out = QvGeNurbCurve3d(*arc);
  } else if (const auto* line = dynamic_cast<const QvGeLineSeg3d*>(&curve)) {
    out = QvGeNurbCurve3d(*line);
  } else {
    return false;
  }
  return true;
}

std::unique_ptr<QvGeCurve3d> EllipseDef::createKitCurve(const QvGeInterval& interval) const {
  auto arc = std::make_unique<QvGeEllipArc3d>(ellipse());
  // Without a bounded interval the arc stays the whole ellipse.
  if (interval.isBounded()) arc->setAngles(interval.lowerBound(), interval.upperBound());
  return arc;
}

// ---- intersection curves

IntcurveDef::IntcurveDef(File& file) : CurveDef(file) { logicals_[0] = Logical(kReversedForward, false); }

IntcurveDef::IntcurveDef(File& file, const QvGeNurbCurve3d& curve) : IntcurveDef(file) {
  subtype_ = file.makeSubtype<Exact_int_cur>(curve);
  QvGeInterval range;
  curve.getInterval(range);
  // The range field is set to the curve's own interval, so that it agrees with the subtype just
  // made from the same curve.
  intervals_[0] = range;
}

IntcurveDef::IntcurveDef(File& file, const IntcurveDef& sharing, bool reversed) : IntcurveDef(file) {
  // The subtype record is shared, not copied. The reversed flag is the argument itself, not
  // combined with that of the other definition: false gives a forward curve even when sharing is
  // reversed. The range is not taken over.
  subtype_ = sharing.subtype_;
  logicals_[0].setValue(reversed);
}

std::span<const GeometryField> IntcurveDef::fields() const { return kIntcurveFields; }

void IntcurveDef::importFields(StreamIn& in) {
  CurveDef::importFields(in);
  if (in.version() < 103) raise(ErrorCode::kBadData);
}

void IntcurveDef::exportFields(StreamOut& out) {
  // The version is checked after the base call, so when this raises, whatever the base wrote is
  // already in the stream.
  CurveDef::exportFields(out);
  if (out.version() < 103) raise(ErrorCode::kBadData);
}

const Int_cur& IntcurveDef::intersectionCurve() const {
  // A null subtype fails this cast just as one of another class does, so both end in the bad data
  // error.
  const auto* curve = dynamic_cast<const Int_cur*>(subtype_);
  if (curve == nullptr) raise(ErrorCode::kBadData);
  return *curve;
}

// Raises when the subtype has no approximation, where nurbCurve() answers null; the start and end
// parameters depend on it and raise too.
const BS3_Curve& IntcurveDef::approximation() const {
  const BS3_Curve* curve = intersectionCurve().approximationCurve();
  if (curve == nullptr) raise(ErrorCode::kBadData);
  return *curve;
}

// Points come from the records that use the curve, through its kit curve.
QvGePoint3d IntcurveDef::evaluatePoint(double) const { raise(ErrorCode::kNotOffered); }
double IntcurveDef::startParam() const { return approximation().knots().firstKnot(); }
double IntcurveDef::endParam() const { return approximation().knots().lastKnot(); }
bool IntcurveDef::isClosed() const { return intersectionCurve().isClosed(); }
double IntcurveDef::period() const { return intersectionCurve().parameterLength(); }

double IntcurveDef::paramOf(const QvGePoint3d& point) const {
  // A forward curve can ask its subtype directly. A reversed one needs the parameter on the
  // reversed copy, which is built anew on every call.
  if (!isReversed()) return intersectionCurve().parameterOf(point);
  const std::unique_ptr<QvGeNurbCurve3d> reversed = nurbCurve();
  if (reversed == nullptr) raise(ErrorCode::kBadData);
  // The reversed copy answers within a tolerance widened by the size of its control points.
  QvGeTolerance tolerance = qvGeDefaultTolerance;
  if (reversed->controlPointCount() > 0) {
    // The box starts inside out so that the first control point sets both corners. Without the
    // count check above, an empty curve would get its tolerance from these starting values.
    QvGePoint3d low(1e20, 1e20, 1e20), high(-1e20, -1e20, -1e20);
    for (int i = 0; i < reversed->controlPointCount(); ++i) {
      const QvGePoint3d point = reversed->controlPointAt(i);
      low = QvGePoint3d(std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z));
      high = QvGePoint3d(std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z));
    }
    // The tolerance grows with the diagonal of the box: a diagonal of 10 makes it 1000 times the
    // default, and one of 0.01 leaves it equal to the default.
    tolerance.equalPoint = high.distance(low) * qvGeDefaultTolerance.equalPoint * 100.0;
  }
  return reversed->parameterOf(point, tolerance);
}

std::unique_ptr<QvGeNurbCurve3d> IntcurveDef::nurbCurve() const {
  const BS3_Curve* curve = intersectionCurve().approximationCurve();
  if (curve == nullptr) return nullptr;
  // A copy, because the reversal below must not touch the approximation, which other definitions
  // may share through the subtype.
  auto copy = std::make_unique<QvGeNurbCurve3d>(curve->kitCurve());
  if (isReversed()) copy->reverseParameter();
  return copy;
}

std::unique_ptr<QvGeCurve3d> IntcurveDef::createKitCurve(const QvGeInterval& interval) const {
  // Tested here because nurbCurve() would raise for a subtype that is no intersection curve; this
  // method answers null instead, as it does when there is no approximation.
  if (dynamic_cast<const Int_cur*>(subtype_) == nullptr) return nullptr;
  std::unique_ptr<QvGeNurbCurve3d> curve = nurbCurve();
  // The interval is applied after any reversal, so its bounds are parameters of the curve in the
  // direction this definition gives it.
  if (curve != nullptr && interval.isBounded()) curve->setInterval(interval);
  return curve;
}

// ---- the curves that are none

std::span<const GeometryField> Degenerate_curveDef::fields() const { return kDegenerateFields; }
// The definition holds a position and a range but no curve to measure along, so this and the
// parameter queries below raise instead of returning a made-up value.
QvGePoint3d Degenerate_curveDef::evaluatePoint(double) const { raise(ErrorCode::kNotOffered); }
double Degenerate_curveDef::startParam() const { raise(ErrorCode::kNotOffered); }
double Degenerate_curveDef::endParam() const { raise(ErrorCode::kNotOffered); }
double Degenerate_curveDef::period() const { raise(ErrorCode::kNotOffered); }
double Degenerate_curveDef::paramOf(const QvGePoint3d&) const { raise(ErrorCode::kNotOffered); }

// Raises bad data, not the not-offered error of the degenerate curve, so a caller that tells the
// codes apart must expect both.
double Null_curveDef::paramOf(const QvGePoint3d&) const { raise(ErrorCode::kBadData); }

// ---- inline definitions

std::unique_ptr<CurveDef> readCurveDef(File& file, StreamIn& in) { return readDefByKeyword<CurveDef>(file, in, kCurveDefRows); }

void writeCurveDef(CurveDef& definition, StreamOut& out) {
  // The keyword has to come first, since a reader chooses the class by it before it can read any
  // field.
  out.writeIdentifier(definition.keyword());
  definition.exportFields(out);
}

}  // namespace ACIS
