// A leader as a curve, on its active data's vertices. A straight leader's parameter runs from 0
// at the first vertex by 1 per segment; a spline leader is asked on the spline fitted through
// its vertices, fitted anew for every question (147 when it cannot be fitted).
#include <cmath>
#include <vector>

#include "kit/db/dims/leader.h"
#include "kit/ge/ge_messages.h"
#include "kit/ge/interval.h"
#include "kit/ge/line3d.h"
#include "kit/ge/nurb_curve.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/raise.h"

namespace {

using Impl = QvDbLeaderImpl;
// Tolerance for taking a parameter as the path's end in firstDerivativeAtParameter, so that one a
// rounding error short of it still counts as the end.
constexpr double kZero = 1e-10;

// The path the questions are asked on: the leader's active data (an annotative leader's data of
// the drawing's current annotation scale, else its own).
struct Path {
  // The vertices come from the active data, but whether the path is a spline comes from the leader
  // itself.
  explicit Path(const QvDbLeader& leader)
      : impl(*leader.leaderImpl()), active(leader), vertices(active.values.vertices), isSplinePath(impl.isSplinePath) {}
  const Impl& impl;
  // Declared before vertices, which refers into it: members are initialised in this order. A
  // copied Path would keep referring to the source's active data, so one is passed by reference
  // only.
  const QvLeaderActiveData active;
  const std::vector<QvGePoint3d>& vertices;
  bool isSplinePath;
};

std::size_t countOf(const Path& path) { return path.vertices.size(); }

double segmentLength(const Path& path, std::size_t i) { return path.vertices[i].distance(path.vertices[i + 1]); }

// Runs question on the fitted spline: 147 when it cannot be fitted, the code of a curve error.
template <class Question>
QvResultCode askSpline(const Path& path, Question&& question) {
  // Output that question writes stays as it was when the fit fails, so callers must look at the
  // code first.
  QvGeNurbCurve3d curve;
  const QvLeaderFrameScaleValues& geometry = path.active.values;
  // The size is tested first because the fit may read the last vertex but one. The fit also drops
  // consecutive equal vertices and fails when fewer than two are left.
  if (path.vertices.size() < 2 ||
      !qvFitLeaderSpline(path.impl, geometry.horizontalDirection, geometry.hookLineOnXDir, path.vertices, curve))
    return eQvGeDegenerateGeometry;
  // Only question runs inside the try; an error raised by the fit itself reaches the caller.
  try {
    question(curve);
  } catch (const QvError& error) {
    return error.code();
  }
  return eQvOk;
}

}  // namespace

QvResultCode QvDbLeader::endParameter(double& parameter) const {
  requireReadAccess();
  const Path impl(*this);
  const std::size_t n = countOf(impl);
  if (n < 2) return eQvGeDegenerateGeometry;
  if (!impl.isSplinePath) {
    parameter = double(n - 1);
    return eQvOk;
  }
  // For a spline path the parameter is the sum of the straight distances between neighbouring
  // vertices, found without a fit: distances 4 and 8 give 12.
  parameter = 0.0;
  for (std::size_t i = 0; i + 1 < n; ++i) parameter += segmentLength(impl, i);
  return eQvOk;
}

QvResultCode QvDbLeader::startPoint(QvGePoint3d& point) const {
  requireReadAccess();
  const Path path(*this);
  // One vertex is enough here, and a spline path is not fitted either.
  if (path.vertices.empty()) return eQvGeDegenerateGeometry;
  point = path.vertices.front();
  return eQvOk;
}

QvResultCode QvDbLeader::endPoint(QvGePoint3d& point) const {
  requireReadAccess();
  const Path path(*this);
  if (path.vertices.empty()) return eQvGeDegenerateGeometry;
  point = path.vertices.back();
  return eQvOk;
}

QvResultCode QvDbLeader::pointAtParameter(double parameter, QvGePoint3d& point) const {
  requireReadAccess();
  const Path impl(*this);
  if (impl.isSplinePath)
    return askSpline(impl, [&](const QvGeNurbCurve3d& curve) { point = curve.evaluatePoint(parameter); });
  const std::size_t n = countOf(impl);
  const double floor = std::floor(parameter);
  // Subtracting in double makes the bound -1 for an empty path, which refuses every parameter; n -
  // 1 in std::size_t would wrap round.
  if (floor < 0.0 || floor > double(n) - 1.0) return eQvInvalidInput;
  const auto i = std::size_t(floor);
  // The last vertex has no segment after it to interpolate on, so it is answered apart.
  if (parameter == double(n - 1)) {
    point = impl.vertices.back();
    return eQvOk;
  }
  if (i + 1 >= n) qvRaiseInvalidIndex();
  // Parameter 1.25 gives a quarter of the way from vertex 1 to vertex 2.
  point = impl.vertices[i] + (impl.vertices[i + 1] - impl.vertices[i]) * (parameter - floor);
  return eQvOk;
}

QvResultCode QvDbLeader::parameterAtPoint(const QvGePoint3d& point, double& parameter) const {
  requireReadAccess();
  const Path impl(*this);
  if (impl.isSplinePath)
    return askSpline(impl, [&](const QvGeNurbCurve3d& curve) { parameter = curve.parameterOf(point); });
  const std::size_t n = countOf(impl);
  if (n < 2) return eQvInvalidInput;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // The first segment that holds the point wins, so a path crossing itself answers with the
    // lower parameter.
    if (!QvGeLineSeg3d(impl.vertices[i], impl.vertices[i + 1]).containsPoint(point)) continue;
    parameter = double(i) + point.distance(impl.vertices[i]) / segmentLength(impl, i);
    return eQvOk;
  }
  return eQvInvalidInput;
}

QvResultCode QvDbLeader::distanceAtParameter(double parameter, double& distance) const {
  requireReadAccess();
  const Path impl(*this);
  const std::size_t n = countOf(impl);
  if (n < 2) return eQvGeDegenerateGeometry;
  if (impl.isSplinePath)
    return askSpline(impl, [&](const QvGeNurbCurve3d& curve) { distance = curve.lengthBetween(0.0, parameter); });
  if (parameter < 0.0 || parameter > double(n)) return eQvInvalidInput;
  distance = 0.0;
  double left = parameter;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // With segments of 4 and 8, parameter 1.25 adds 4, leaves 0.25 and adds 2, giving 6.
    if (left <= 1.0) {
      distance += segmentLength(impl, i) * left;
      return eQvOk;
    }
    distance += segmentLength(impl, i);
    left -= 1.0;
  }
  return eQvOk;
}

QvResultCode QvDbLeader::parameterAtDistance(double distance, double& parameter) const {
  requireReadAccess();
  const Path impl(*this);
  const std::size_t n = countOf(impl);
  if (n < 2) return eQvGeDegenerateGeometry;
  if (impl.isSplinePath)
    return askSpline(impl, [&](const QvGeNurbCurve3d& curve) {
      QvGeInterval range;
      curve.getInterval(range);
      // The length is measured from the lower bound of the curve's own interval.
      parameter = curve.paramAtLength(range.lowerBound(), distance);
    });
  if (distance < 0.0) return eQvInvalidInput;
  parameter = 0.0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double length = segmentLength(impl, i);
    // With segments of 4 and 8, distance 6 passes the first and gives 1 + 2/8 = 1.25. A distance
    // of exactly 4 ends in the first as 4/4 = 1.
    if (distance <= length) {
      parameter += distance / length;
      return eQvOk;
    }
    parameter += 1.0;
    distance -= length;
  }
  // By now parameter holds the last vertex's value, even when the distance is refused as longer
  // than the path.
  return distance > 0.0 ? eQvInvalidInput : eQvOk;
}

QvResultCode QvDbLeader::firstDerivativeAtParameter(double parameter, QvGeVector3d& derivative) const {
  requireReadAccess();
  const Path impl(*this);
  const std::size_t n = countOf(impl);
  if (n < 2) return eQvGeDegenerateGeometry;
  if (impl.isSplinePath)
    return askSpline(impl, [&](const QvGeNurbCurve3d& curve) {
      QvArray<QvGeVector3d> derivatives;
      curve.evaluateDerivatives(parameter, 1, derivatives);
      derivative = derivatives[0];
    });
  const double last = double(n - 1);
  if (parameter < 0.0 || parameter > last) return eQvInvalidInput;
  // Truncating the end parameter would name a segment past the last: with three vertices, 2.0
  // takes segment 1. An inner vertex takes the segment that leaves it.
  const std::size_t i = std::fabs(parameter - last) <= kZero ? n - 2 : std::size_t(parameter);
  // One unit of parameter spans the whole segment, so the derivative is as long as the segment,
  // not a unit vector.
  derivative = impl.vertices[i + 1] - impl.vertices[i];
  return eQvOk;
}

// Refused for straight and spline leaders alike, with the output untouched.
QvResultCode QvDbLeader::secondDerivativeAtParameter(double, QvGeVector3d&) const { return eQvNotApplicable; }
