#include "kit/db/hatch/boundary_edge_filing.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "kit/db/core/filers/dwg_filer.h"
#include "kit/db/core/filers/dxf_filer.h"
#include "kit/db/core/filers/filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/rows/field_rows.h"
#include "kit/db/core/rows/row_lookup.h"
#include "kit/db/hatch/counted_dxf_groups.h"
#include "kit/db/hatch/hatch_xdata_filer.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/knot_vector.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kZero = 1e-10;
constexpr int kEdgePrecision = 16;

// The edge and polyline loop records hold no values of their own between filings: their rows
// name the groups the functions below file.
struct EdgeRecord {};

QV_FIELD_ROWS_BEGIN(EdgeRecord)
    {.member = "point", .dxf = 10},          // a line's start, an arc's centre, a control point, a vertex
    {.member = "secondPoint", .dxf = 11},    // a line's end, an ellipse's major axis, a fit point
    {.member = "startTangent", .dxf = 12},
    {.member = "endTangent", .dxf = 13},
    {.member = "radius", .dxf = 40},         // an arc's radius, an ellipse's axis ratio
    {.member = "knot", .dxf = 40},
    {.member = "weight", .dxf = 42},         // a control point's weight, a vertex's bulge
    {.member = "startAngle", .dxf = 50},
    {.member = "endAngle", .dxf = 51},
    {.member = "bulgeFlag", .dxf = 72},
    {.member = "closed", .dxf = 73},
    {.member = "counterClockwise", .dxf = 73},
    {.member = "rational", .dxf = 73},
    {.member = "periodic", .dxf = 74},
    {.member = "vertexCount", .dxf = 93},
    {.member = "degree", .dxf = 94},
    {.member = "knotCount", .dxf = 95},
    {.member = "controlCount", .dxf = 96},
    {.member = "fitCount", .dxf = 97},
QV_FIELD_ROWS_END(kEdgeGroups)

int groupOf(const char* member) { return qvRowGroupOf(kEdgeGroups, member); }

// x brought into [0, 2 pi) by whole turns.
double intoFirstTurn(double x) { return x - std::floor(x / kTwoPi) * kTwoPi; }

// Rounding half up.
double roundHalfUp(double x) {
  const double whole = std::floor(x);
  return x - whole >= 0.5 ? whole + 1.0 : whole;
}

// value moved by whole turns into the turn of reference.
double wrapToPeriod(double value, double reference) {
  if (reference - value >= std::numbers::pi) return value + roundHalfUp((reference - value) / kTwoPi) * kTwoPi;
  if (value - reference >= std::numbers::pi) return value - roundHalfUp((value - reference) / kTwoPi) * kTwoPi;
  return value;
}

// The start and end angles of an arc in its own direction (see the header).
void arcAngles(const QvGeCircArc2d& arc, double& start, double& end) {
  const QvGeVector2d toStart = arc.startPoint() - arc.center();
  const double polar = std::atan2(toStart.y, toStart.x);
  start = intoFirstTurn(arc.isClockWise() ? -polar : polar);
  end = start + std::fabs(arc.sweep());
}

void setArc(QvGeCircArc2d& edge, const QvGePoint2d& center, double radius, double start, double end,
            bool counterClockwise) {
  edge.set(center, radius, start, end, qvGeXAxis2d, !counterClockwise);
}

// The minor axis direction of an ellipse whose minor axis lies on the flag's side of major.
QvGeVector2d minorDirection(const QvGeVector2d& major, bool counterClockwise) {
  return counterClockwise ? QvGeVector2d(-major.y, major.x) : QvGeVector2d(major.y, -major.x);
}

void setEllipse(QvGeEllipArc2d& edge, const QvGePoint2d& center, const QvGeVector2d& major, double ratio,
                double start, double end, bool counterClockwise) {
  const double radius = major.length();
  edge.set(center, major, minorDirection(major, counterClockwise), radius, radius * ratio, start, end);
}

// The repeated closing vertex of a closed loop goes, with its bulge.
void dropClosingVertex(QvGePolyline2d& loop) {
  QvArray<QvGePoint2d>& vertices = loop.vertices();
  if (vertices.length() < 2 || !loop.isClosed()) return;
  const QvGePoint2d first = vertices[0], last = vertices[vertices.length() - 1];
  if ((last - first).length() > kZero) return;
  vertices.removeAt(vertices.length() - 1);
  if (loop.bulges().length() > vertices.length()) loop.bulges().removeAt(loop.bulges().length() - 1);
}

}  // namespace

bool qvIsEdgeGeometryError(QvResultCode code) {
  return code == eQvInvalidInput || code == eQvGeGeneralModelingFailure || code == eQvGeDegenerateGeometry;
}

std::int32_t qvReadDwgCount(QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt32();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return count;
}

std::int32_t qvReadDwgShortCount(QvDbDwgFiler* filer) {
  const std::int32_t count = filer->readInt16();
  if (count < 0 || std::uint64_t(count) > qvDwgUnitsLeft(filer)) qvRaise(eQvObjectImproperlyRead);
  return count;
}

double qvEllipseAngleOfParameter(double t, double ratio) {
  if (std::fabs(t) <= kZero) return 0.0;
  if (std::fabs(t - kTwoPi) <= kZero) return kTwoPi;
  return wrapToPeriod(std::atan2(ratio * std::sin(t), std::cos(t)), t);
}

double qvEllipseParameterOfAngle(double angle, double ratio) {
  if (std::fabs(angle) <= kZero) return 0.0;
  if (std::fabs(angle - kTwoPi) <= kZero) return kTwoPi;
  return wrapToPeriod(std::atan2(std::sin(angle), ratio * std::cos(angle)), angle);
}

// ---- DWG

void qvWriteDwgLineEdge(QvDbDwgFiler* filer, const QvGeLineSeg2d& edge) {
  filer->writePoint2d(edge.startPoint());
  filer->writePoint2d(edge.endPoint());
}

void qvReadDwgLineEdge(QvDbDwgFiler* filer, QvGeLineSeg2d& edge) {
  const QvGePoint2d start = filer->readPoint2d();
  const QvGePoint2d end = filer->readPoint2d();
  edge.set(start, end);
}

void qvWriteDwgCircArcEdge(QvDbDwgFiler* filer, const QvGeCircArc2d& edge) {
  double start = 0.0, end = 0.0;
  arcAngles(edge, start, end);
  filer->writePoint2d(edge.center());
  filer->writeDouble(edge.radius());
  filer->writeDouble(start);
  filer->writeDouble(end);
  filer->writeBoolean(!edge.isClockWise());
}

void qvReadDwgCircArcEdge(QvDbDwgFiler* filer, QvGeCircArc2d& edge) {
  const QvGePoint2d center = filer->readPoint2d();
  const double radius = filer->readDouble();
  const double start = filer->readDouble();
  const double end = filer->readDouble();
  setArc(edge, center, radius, start, end, filer->readBoolean());
}

void qvWriteDwgEllipArcEdge(QvDbDwgFiler* filer, const QvGeEllipArc2d& edge) {
  const double major = edge.majorRadius();
  filer->writePoint2d(edge.center());
  filer->writeVector2d(edge.majorAxis() * major);
  filer->writeDouble(major > 0.0 ? edge.minorRadius() / major : 0.0);
  filer->writeDouble(edge.startAngle());
  filer->writeDouble(edge.endAngle());
  filer->writeBoolean(!edge.isClockWise());
}

void qvReadDwgEllipArcEdge(QvDbDwgFiler* filer, QvGeEllipArc2d& edge) {
  const QvGePoint2d center = filer->readPoint2d();
  const QvGeVector2d major = filer->readVector2d();
  const double ratio = filer->readDouble();
  const double start = filer->readDouble();
  const double end = filer->readDouble();
  setEllipse(edge, center, major, ratio, start, end, filer->readBoolean());
}

void qvWriteDwgSplineEdge(QvDbDwgFiler* filer, const QvGeNurbCurve2d& edge) {
  int degree = 0;
  bool rational = false, periodic = false;
  QvGeKnotVector knots;
  QvGePoint2dArray points;
  QvGeDoubleArray weights;
  // The record's flag is that of its control data: an edge read from fit points alone flagged
  // periodic goes as the open cubic through them, the flag it was read with lost.
  edge.getDefinition(degree, rational, periodic, knots, points, weights);
  const bool xdata = qvIsHatchXDataFiler(filer);
  if (xdata)
    filer->writeInt16(std::int16_t(degree));
  else
    filer->writeInt32(degree);
  filer->writeBoolean(rational);
  filer->writeBoolean(periodic);
  filer->writeInt32(knots.length());
  filer->writeInt32(std::int32_t(points.length()));
  for (int i = 0; i < knots.length(); ++i) filer->writeDouble(knots.knotAt(i));
  for (std::uint32_t i = 0; i < points.length(); ++i) {
    filer->writePoint2d(points[i]);
    if (rational) filer->writeDouble(weights[i]);
  }
  if (xdata || filer->dwgVersion() < kQvDwgVersionR2010Early) return;
  const QvGePoint2dArray& fit = edge.fitPoints();
  filer->writeInt32(std::int32_t(fit.length()));
  for (const QvGePoint2d& point : fit) filer->writePoint2d(point);
  if (fit.isEmpty()) return;
  filer->writeVector2d(edge.startTangent());
  filer->writeVector2d(edge.endTangent());
}

void qvReadDwgSplineEdge(QvDbDwgFiler* filer, QvGeNurbCurve2d& edge) {
  const bool xdata = qvIsHatchXDataFiler(filer);
  const int degree = xdata ? filer->readInt16() : filer->readInt32();
  const bool rational = filer->readBoolean();
  const bool periodic = filer->readBoolean();
  const std::int32_t knotCount = qvReadDwgCount(filer);
  const std::int32_t pointCount = qvReadDwgCount(filer);
  QvArray<double> knots;
  knots.reserve(std::uint32_t(knotCount));
  for (std::int32_t i = 0; i < knotCount; ++i) knots.append(filer->readDouble());
  QvGePoint2dArray points;
  QvGeDoubleArray weights;
  points.reserve(std::uint32_t(pointCount));
  if (rational) weights.reserve(std::uint32_t(pointCount));
  for (std::int32_t i = 0; i < pointCount; ++i) {
    points.append(filer->readPoint2d());
    if (rational) weights.append(filer->readDouble());
  }
  QvGePoint2dArray fit;
  QvGeVector2d startTangent, endTangent;
  if (!xdata && filer->dwgVersion() >= kQvDwgVersionR2010Early) {
    const std::int32_t fitCount = qvReadDwgCount(filer);
    fit.reserve(std::uint32_t(fitCount));
    for (std::int32_t i = 0; i < fitCount; ++i) fit.append(filer->readPoint2d());
    if (fitCount != 0) {
      startTangent = filer->readVector2d();
      endTangent = filer->readVector2d();
    }
  }
  edge.setDefinition(degree, QvGeKnotVector(knots), points, weights, periodic);
  edge.storeFitData(fit, startTangent, endTangent);
}

void qvWriteDwgPolylineVertices(QvDbDwgFiler* filer, const QvGePolyline2d& loop, bool bulged) {
  filer->writeInt32(loop.vertexCount());
  const QvArray<double>& bulges = loop.bulges();
  for (int i = 0; i < loop.vertexCount(); ++i) {
    filer->writePoint2d(loop.vertexAt(i));
    if (bulged) filer->writeDouble(std::uint32_t(i) < bulges.length() ? bulges[std::uint32_t(i)] : 0.0);
  }
}

void qvReadDwgPolylineVertices(QvDbDwgFiler* filer, QvGePolyline2d& loop, bool bulged) {
  const std::int32_t count = qvReadDwgCount(filer);
  QvArray<QvGePoint2d>& vertices = loop.vertices();
  QvArray<double>& bulges = loop.bulges();
  vertices.reserve(std::uint32_t(count));
  if (bulged) bulges.reserve(std::uint32_t(count));
  for (std::int32_t i = 0; i < count; ++i) {
    vertices.append(filer->readPoint2d());
    if (bulged) bulges.append(filer->readDouble());
  }
  dropClosingVertex(loop);
}

void qvWriteDwgPolylineLoop(QvDbDwgFiler* filer, const QvGePolyline2d& loop) {
  const bool bulged = loop.hasBulges();
  filer->writeBoolean(bulged);
  filer->writeBoolean(loop.isClosed());
  qvWriteDwgPolylineVertices(filer, loop, bulged);
}

void qvReadDwgPolylineLoop(QvDbDwgFiler* filer, QvGePolyline2d& loop) {
  const bool bulged = filer->readBoolean();
  loop.setClosed(filer->readBoolean());
  qvReadDwgPolylineVertices(filer, loop, bulged);
}

// ---- DXF

namespace {

// The next item, its group code not looked at.
QvDbDxfFiler* next(QvDbDxfFiler* filer) {
  filer->nextGroupCode();
  return filer;
}

QvGePoint2d readPoint(QvDbDxfFiler* filer) { return next(filer)->readPoint2d(); }
double readReal(QvDbDxfFiler* filer) { return next(filer)->readDouble(); }
double readAngle(QvDbDxfFiler* filer) { return next(filer)->readAngle(); }
std::int32_t readCount(QvDbDxfFiler* filer) {
  const std::int32_t count = next(filer)->readInt32();
  if (count < 0) qvRaise(eQvInvalidInput);
  return count;
}

// The code of the next group, left to be read; none (-1) at the end of the record's data.
int following(QvDbDxfFiler* filer) {
  if (filer->atSubclassDataEnd()) return -1;
  const int code = filer->nextGroupCode();
  filer->pushBackItem();
  return code;
}

// A spline edge's fit data: the points and the end tangents, zero where not given.
struct FitData {
  QvGePoint2dArray points;
  QvGeVector2d startTangent, endTangent;
};

// A spline edge's fit data after their count: that many fit points, then the start and end
// tangents where their groups follow.
FitData readFitData(QvDbDxfFiler* filer, std::int32_t count) {
  static const int fitGroup = groupOf("secondPoint");
  FitData fit;
  for (std::int32_t i = 0; i < count; ++i) fit.points.append(qvNextCountedDxfGroup(filer, fitGroup)->readPoint2d());
  if (following(filer) == groupOf("startTangent")) fit.startTangent = next(filer)->readVector2d();
  if (following(filer) == groupOf("endTangent")) fit.endTangent = next(filer)->readVector2d();
  return fit;
}

// Whether the count just read behind a loop's last spline edge was the edge's fit count rather
// than the loop's source count: a source count is followed by a source (330) or, for none, by
// the next loop or what follows the loops, never by fit data or another count.
bool wasFitCount(QvDbDxfFiler* filer, std::int32_t count) {
  const int code = following(filer);
  return code == groupOf("secondPoint") || code == groupOf("startTangent") || code == groupOf("endTangent") ||
         (count == 0 && code == groupOf("fitCount"));
}

// A spline edge's control data as read, set on the edge once its fit data are known.
struct SplineDefinition {
  int degree = 0;
  bool periodic = false;
  QvGeKnotVector knots;
  QvGePoint2dArray points;
  QvGeDoubleArray weights;
};

SplineDefinition readSplineDefinition(QvDbDxfFiler* filer) {
  static const int knotGroup = groupOf("knot"), pointGroup = groupOf("point"), weightGroup = groupOf("weight");
  SplineDefinition definition;
  definition.degree = next(filer)->readInt32();
  const bool rational = next(filer)->readInt16() != 0;
  definition.periodic = next(filer)->readInt16() != 0;
  const std::int32_t knotCount = readCount(filer);
  const std::int32_t pointCount = readCount(filer);
  // Counts are not trusted for sizing: the arrays grow with what is read.
  QvArray<double> knots;
  for (std::int32_t i = 0; i < knotCount; ++i) knots.append(qvNextCountedDxfGroup(filer, knotGroup)->readDouble());
  definition.knots = QvGeKnotVector(knots);
  for (std::int32_t i = 0; i < pointCount; ++i) {
    definition.points.append(qvNextCountedDxfGroup(filer, pointGroup)->readPoint2d());
    if (rational) definition.weights.append(qvNextCountedDxfGroup(filer, weightGroup)->readDouble());
  }
  return definition;
}

// The control data of the cubic through the fit points with their tangents, as a 3D curve of
// fit data makes it (see QvGeNurbCurve3d::setFitData): clamped and open, not periodic. Fit
// points that give no curve throw 147.
SplineDefinition fittedDefinition(const FitData& fit) {
  QvGePoint3dArray points;
  for (const QvGePoint2d& point : fit.points) points.append(QvGePoint3d(point.x, point.y, 0.0));
  const QvGeVector3d start(fit.startTangent.x, fit.startTangent.y, 0.0);
  const QvGeVector3d end(fit.endTangent.x, fit.endTangent.y, 0.0);
  QvGeNurbCurve3d curve;
  curve.setFitData(points, start, end, qvGeDefaultTolerance);
  SplineDefinition definition;
  bool rational = false;
  QvGePoint3dArray controlPoints;
  curve.getDefinition(definition.degree, rational, definition.periodic, definition.knots, controlPoints,
                      definition.weights);
  for (const QvGePoint3d& point : controlPoints) definition.points.append(QvGePoint2d(point.x, point.y));
  return definition;
}

// The edge's control data, then its fit data as read. A spline given by fit points alone (no
// control points) is the cubic through them, the periodic flag read kept with the fit data.
// Control data the curve refuses, or fit points that give no curve, refuse the hatch (69)
// instead of the whole file.
void setSplineEdge(QvGeNurbCurve2d& edge, const SplineDefinition& read, const FitData& fit) {
  const bool byFitPoints = read.points.isEmpty() && fit.points.length() >= 2;
  try {
    const SplineDefinition definition = byFitPoints ? fittedDefinition(fit) : read;
    edge.setDefinition(definition.degree, definition.knots, definition.points, definition.weights,
                       definition.periodic);
  } catch (const QvError& error) {
    if (!qvIsEdgeGeometryError(error.code())) throw;
    qvRaise(eQvBadDxfSequence);
  }
  edge.storeFitData(fit.points, fit.startTangent, fit.endTangent, byFitPoints && read.periodic);
}

// Whether either end tangent is given, longer than 1e-10 (the tangent flags
// alone do not tell, as a control-point definition sets both).
bool tangentsGiven(const QvGeNurbCurve2d& edge) {
  return edge.startTangent().length() > kZero || edge.endTangent().length() > kZero;
}

// A loop's spline edge, its fit data where they stand (tangents alone when no count comes
// first); the count read that was the loop's source count, when last.
std::optional<std::int32_t> readLoopSplineEdge(QvDbDxfFiler* filer, QvGeNurbCurve2d& edge, bool last) {
  const SplineDefinition definition = readSplineDefinition(filer);
  const bool counted = following(filer) == groupOf("fitCount");
  const std::int32_t count = counted ? readCount(filer) : 0;
  const bool sourceCount = counted && last && !wasFitCount(filer, count);
  setSplineEdge(edge, definition, readFitData(filer, sourceCount ? 0 : count));
  if (sourceCount) return count;
  return std::nullopt;
}

}  // namespace

void qvWriteDxfLineEdge(QvDbDxfFiler* filer, const QvGeLineSeg2d& edge) {
  filer->writePoint2d(groupOf("point"), edge.startPoint(), kEdgePrecision);
  filer->writePoint2d(groupOf("secondPoint"), edge.endPoint(), kEdgePrecision);
}

void qvReadDxfLineEdge(QvDbDxfFiler* filer, QvGeLineSeg2d& edge) {
  const QvGePoint2d start = readPoint(filer);
  const QvGePoint2d end = readPoint(filer);
  edge.set(start, end);
}

void qvWriteDxfCircArcEdge(QvDbDxfFiler* filer, const QvGeCircArc2d& edge) {
  double start = 0.0, end = 0.0;
  arcAngles(edge, start, end);
  filer->writePoint2d(groupOf("point"), edge.center(), kEdgePrecision);
  filer->writeDouble(groupOf("radius"), edge.radius(), kEdgePrecision);
  filer->writeAngle(groupOf("startAngle"), start, kEdgePrecision);
  filer->writeAngle(groupOf("endAngle"), end, kEdgePrecision);
  filer->writeInt16(groupOf("counterClockwise"), edge.isClockWise() ? 0 : 1);
}

void qvReadDxfCircArcEdge(QvDbDxfFiler* filer, QvGeCircArc2d& edge) {
  const QvGePoint2d center = readPoint(filer);
  const double radius = readReal(filer);
  const double start = readAngle(filer);
  const double end = readAngle(filer);
  setArc(edge, center, radius, start, end, next(filer)->readInt16() != 0);
}

void qvWriteDxfEllipArcEdge(QvDbDxfFiler* filer, const QvGeEllipArc2d& edge) {
  const double major = edge.majorRadius();
  const double ratio = major > 0.0 ? edge.minorRadius() / major : 0.0;
  filer->writePoint2d(groupOf("point"), edge.center(), kEdgePrecision);
  filer->writeVector2d(groupOf("secondPoint"), edge.majorAxis() * major, kEdgePrecision);
  filer->writeDouble(groupOf("radius"), ratio, kEdgePrecision);
  filer->writeAngle(groupOf("startAngle"), qvEllipseAngleOfParameter(edge.startAngle(), ratio), kEdgePrecision);
  filer->writeAngle(groupOf("endAngle"), qvEllipseAngleOfParameter(edge.endAngle(), ratio), kEdgePrecision);
  filer->writeInt16(groupOf("counterClockwise"), edge.isClockWise() ? 0 : 1);
}

void qvReadDxfEllipArcEdge(QvDbDxfFiler* filer, QvGeEllipArc2d& edge) {
  const QvGePoint2d center = readPoint(filer);
  const QvGeVector2d major = next(filer)->readVector2d();
  const double ratio = readReal(filer);
  const double start = qvEllipseParameterOfAngle(readAngle(filer), ratio);
  const double end = qvEllipseParameterOfAngle(readAngle(filer), ratio);
  setEllipse(edge, center, major, ratio, start, end, next(filer)->readInt16() != 0);
}

void qvWriteDxfSplineEdge(QvDbDxfFiler* filer, const QvGeNurbCurve2d& edge) {
  int degree = 0;
  bool rational = false, periodic = false;
  QvGeKnotVector knots;
  QvGePoint2dArray points;
  QvGeDoubleArray weights;
  edge.getDefinition(degree, rational, periodic, knots, points, weights);
  const bool withFitData = filer->dwgVersion() >= kQvDwgVersionR2010Early;
  if (withFitData && edge.fitPeriodic()) {
    // Read from fit points alone flagged periodic: written back so, without the open cubic's
    // control data, which read with that flag would make a periodic curve. Before the 2010
    // format no fit data go: the open cubic goes with its own flag.
    rational = false;
    periodic = true;
    knots = QvGeKnotVector();
    points = QvGePoint2dArray();
  }
  filer->writeInt32(groupOf("degree"), degree);
  filer->writeInt16(groupOf("rational"), rational ? 1 : 0);
  filer->writeInt16(groupOf("periodic"), periodic ? 1 : 0);
  filer->writeInt32(groupOf("knotCount"), knots.length());
  filer->writeInt32(groupOf("controlCount"), std::int32_t(points.length()));
  for (int i = 0; i < knots.length(); ++i) filer->writeDouble(groupOf("knot"), knots.knotAt(i), kEdgePrecision);
  for (std::uint32_t i = 0; i < points.length(); ++i) {
    filer->writePoint2d(groupOf("point"), points[i], kEdgePrecision);
    if (rational) filer->writeDouble(groupOf("weight"), weights[i], kEdgePrecision);
  }
  if (!withFitData) return;
  const QvGePoint2dArray& fit = edge.fitPoints();
  filer->writeInt32(groupOf("fitCount"), std::int32_t(fit.length()));
  if (fit.isEmpty() && !tangentsGiven(edge)) return;
  for (const QvGePoint2d& point : fit) filer->writePoint2d(groupOf("secondPoint"), point, kEdgePrecision);
  filer->writeVector2d(groupOf("startTangent"), edge.startTangent(), kEdgePrecision);
  filer->writeVector2d(groupOf("endTangent"), edge.endTangent(), kEdgePrecision);
}

void qvReadDxfSplineEdge(QvDbDxfFiler* filer, QvGeNurbCurve2d& edge) {
  const SplineDefinition definition = readSplineDefinition(filer);
  const std::int32_t fitCount = filer->dwgVersion() >= kQvDwgVersionR2010Early ? readCount(filer) : 0;
  setSplineEdge(edge, definition, readFitData(filer, fitCount));
}

void qvWriteDxfPolylineVertices(QvDbDxfFiler* filer, const QvGePolyline2d& loop, bool bulged) {
  filer->writeInt32(groupOf("vertexCount"), loop.vertexCount());
  const QvArray<double>& bulges = loop.bulges();
  for (int i = 0; i < loop.vertexCount(); ++i) {
    filer->writePoint2d(groupOf("point"), loop.vertexAt(i), kEdgePrecision);
    if (bulged)
      filer->writeDouble(groupOf("weight"), std::uint32_t(i) < bulges.length() ? bulges[std::uint32_t(i)] : 0.0,
                         kEdgePrecision);
  }
}

void qvReadDxfPolylineVertices(QvDbDxfFiler* filer, QvGePolyline2d& loop, bool bulged) {
  static const int vertexGroup = groupOf("point"), bulgeGroup = groupOf("weight");
  const std::int32_t count = readCount(filer);
  for (std::int32_t i = 0; i < count; ++i) {
    loop.vertices().append(qvNextCountedDxfGroup(filer, vertexGroup)->readPoint2d());
    if (bulged) loop.bulges().append(qvNextCountedDxfGroup(filer, bulgeGroup)->readDouble());
  }
  dropClosingVertex(loop);
}

void qvWriteDxfPolylineLoop(QvDbDxfFiler* filer, const QvGePolyline2d& loop) {
  const bool bulged = loop.hasBulges();
  filer->writeInt16(groupOf("bulgeFlag"), bulged ? 1 : 0);
  filer->writeInt16(groupOf("closed"), loop.isClosed() ? 1 : 0);
  qvWriteDxfPolylineVertices(filer, loop, bulged);
}

void qvReadDxfPolylineLoop(QvDbDxfFiler* filer, QvGePolyline2d& loop) {
  const bool bulged = next(filer)->readInt16() == 1;
  loop.setClosed(next(filer)->readInt16() != 0);
  qvReadDxfPolylineVertices(filer, loop, bulged);
}

// ---- edges by type code

namespace {

enum EdgeType : int { kOtherEdge = 0, kLineEdge = 1, kArcEdge = 2, kEllipseEdge = 3, kSplineEdge = 4 };
constexpr std::uint8_t kDwgOtherEdge = 255;
constexpr std::int16_t kDxfOtherEdge = -1;

// The record functions of one form, by curve.
template <class Filer>
struct EdgeForm {
  void (*writeLine)(Filer*, const QvGeLineSeg2d&);
  void (*writeArc)(Filer*, const QvGeCircArc2d&);
  void (*writeEllipse)(Filer*, const QvGeEllipArc2d&);
  void (*writeSpline)(Filer*, const QvGeNurbCurve2d&);
  void (*readLine)(Filer*, QvGeLineSeg2d&);
  void (*readArc)(Filer*, QvGeCircArc2d&);
  void (*readEllipse)(Filer*, QvGeEllipArc2d&);
  void (*readSpline)(Filer*, QvGeNurbCurve2d&);
};

constexpr EdgeForm<QvDbDwgFiler> kDwgForm{qvWriteDwgLineEdge,   qvWriteDwgCircArcEdge, qvWriteDwgEllipArcEdge,
                                          qvWriteDwgSplineEdge, qvReadDwgLineEdge,     qvReadDwgCircArcEdge,
                                          qvReadDwgEllipArcEdge, qvReadDwgSplineEdge};
constexpr EdgeForm<QvDbDxfFiler> kDxfForm{qvWriteDxfLineEdge,   qvWriteDxfCircArcEdge, qvWriteDxfEllipArcEdge,
                                          qvWriteDxfSplineEdge, qvReadDxfLineEdge,     qvReadDxfCircArcEdge,
                                          qvReadDxfEllipArcEdge, qvReadDxfSplineEdge};

template <class Filer>
void writeRecord(Filer* filer, const EdgeForm<Filer>& form, const QvGeCurve2d& edge) {
  switch (qvHatchEdgeType(edge)) {
    case kLineEdge: form.writeLine(filer, static_cast<const QvGeLineSeg2d&>(edge)); break;
    case kArcEdge: form.writeArc(filer, static_cast<const QvGeCircArc2d&>(edge)); break;
    case kEllipseEdge: form.writeEllipse(filer, static_cast<const QvGeEllipArc2d&>(edge)); break;
    case kSplineEdge: form.writeSpline(filer, static_cast<const QvGeNurbCurve2d&>(edge)); break;
    default: break;
  }
}

template <class Curve, class Filer>
std::unique_ptr<QvGeCurve2d> filled(Filer* filer, void (*read)(Filer*, Curve&)) {
  auto edge = std::make_unique<Curve>();
  read(filer, *edge);
  return edge;
}

template <class Filer>
std::unique_ptr<QvGeCurve2d> readRecord(Filer* filer, const EdgeForm<Filer>& form, int type) {
  switch (type) {
    case kLineEdge: return filled(filer, form.readLine);
    case kArcEdge: return filled(filer, form.readArc);
    case kEllipseEdge: return filled(filer, form.readEllipse);
    case kSplineEdge: return filled(filer, form.readSpline);
    default: return nullptr;
  }
}

}  // namespace

int qvHatchEdgeType(const QvGeCurve2d& edge) {
  switch (edge.kind()) {
    case kLineSeg2d: return kLineEdge;
    case kCircArc2d: return kArcEdge;
    case kEllipArc2d: return kEllipseEdge;
    case kNurbCurve2d: return kSplineEdge;
    default: return kOtherEdge;
  }
}

void qvWriteDwgEdge(QvDbDwgFiler* filer, const QvGeCurve2d& edge) {
  const int type = qvHatchEdgeType(edge);
  filer->writeUInt8(type == kOtherEdge ? kDwgOtherEdge : std::uint8_t(type));
  writeRecord(filer, kDwgForm, edge);
}

void qvWriteDxfEdge(QvDbDxfFiler* filer, int typeGroup, const QvGeCurve2d& edge) {
  const int type = qvHatchEdgeType(edge);
  filer->writeInt16(typeGroup, type == kOtherEdge ? kDxfOtherEdge : std::int16_t(type));
  writeRecord(filer, kDxfForm, edge);
}

std::unique_ptr<QvGeCurve2d> qvReadDwgEdge(QvDbDwgFiler* filer, int type) { return readRecord(filer, kDwgForm, type); }
std::unique_ptr<QvGeCurve2d> qvReadDxfEdge(QvDbDxfFiler* filer, int type) { return readRecord(filer, kDxfForm, type); }

std::unique_ptr<QvGeCurve2d> qvReadDxfLoopEdge(QvDbDxfFiler* filer, int type, bool last,
                                               std::optional<std::int32_t>& sourceCount) {
  if (type != kSplineEdge) return qvReadDxfEdge(filer, type);
  auto edge = std::make_unique<QvGeNurbCurve2d>();
  sourceCount = readLoopSplineEdge(filer, *edge, last);
  return edge;
}
