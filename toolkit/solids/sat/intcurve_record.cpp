// What an intcurve record answers about its geometry, and the walk along its summary knots.
#include <cmath>

#include "toolkit/solids/sat/geometry_records.h"
#include "toolkit/solids/sat/int_cur_subtype.h"
#include "toolkit/solids/sat/topology_records.h"

namespace {

// Parameter bounds of an intcurve without a curve (the minimum above the maximum).
constexpr double kNoParameterBound = 999999;
// Points inside each knot span of the summary walk.
constexpr int kSamplesPerSpan = 10;

// False if a coordinate is NaN or infinite.
bool isFinite(const aPoint& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

// The cast gives null both for a missing subtype and for one of another class, so callers need a
// single null test.
const acis_int_cur* acis_Intcurve::intCurve() const { return dynamic_cast<const acis_int_cur*>(mIntCurve); }

bool acis_Intcurve::parameterCurve(const c_NURBSCurve*& curve, const acis_Surface*& surface) const {
  const acis_int_cur* subtype = intCurve();
  return subtype != nullptr && subtype->parameterCurve(curve, surface);
}

// Evaluates in two steps: t gives a point whose x and y are the surface's u and v, and the surface
// turns those into space. The result goes through a local, so out keeps its old value on failure.
bool acis_Intcurve::pointOnSurface(double t, aPoint& out) const {
  const c_NURBSCurve* curve = nullptr;
  const acis_Surface* surface = nullptr;
  if (!parameterCurve(curve, surface) || !curve->paramIsValid(t)) return false;
  aPoint uv, point;
  curve->getPointAt(t, uv);
  if (!surface->getPointAt(uv.x, uv.y, point) || !isFinite(point)) return false;
  out = point;
  return true;
}

bool acis_Intcurve::fitPlane(c_Plane& plane) const {
  // Over a range of 0 to 1 the points lie at 0, 0.33 and 0.66. Stopping short of the maximum keeps
  // the third point off the first on a closed curve. Without geometry the bounds are inverted and
  // step is negative, but the first getPointAt already fails.
  const double t0 = minParam(), step = 0.33 * (maxParam() - t0);
  aPoint p0, p1, p2;
  if (!getPointAt(t0, p0) || !getPointAt(t0 + step, p1) || !getPointAt(t0 + 2 * step, p2)) return false;
  plane = c_Plane(p1, cross(p0 - p1, p2 - p1));
  return true;
}

bool acis_Intcurve::isClosed() const {
  const acis_int_cur* subtype = intCurve();
  return subtype != nullptr && subtype->isClosed();
}

bool acis_Intcurve::contains(const aPoint& p) const {
  const acis_int_cur* subtype = intCurve();
  return subtype != nullptr && subtype->contains(p);
}

const c_Curve* acis_Intcurve::glentCurve() const {
  const acis_int_cur* subtype = intCurve();
  return subtype != nullptr ? subtype->nurbsCurve() : nullptr;
}

double acis_Intcurve::getParameterOf(const aPoint& p) const {
  const acis_int_cur* subtype = intCurve();
  return subtype != nullptr ? subtype->getParameterOf(p) : 0;
}

bool acis_Intcurve::getPointAt(double t, aPoint& out) const {
  const acis_int_cur* subtype = intCurve();
  if (subtype == nullptr) return false;
  if (const c_NURBSCurve* curve = subtype->nurbsCurve()) {
    // A parameter outside the 3D curve's domain fails here and does not fall back to the parameter
    // curve, whose domain may differ.
    if (!curve->paramIsValid(t)) return false;
    curve->getPointAt(t, out);
    return true;
  }
  return pointOnSurface(t, out);
}

// Picks its source in the same order as getPointAt, 3D curve before parameter curve, so that the
// bounds belong to the curve that gets evaluated. minParam must keep to the same order.
double acis_Intcurve::maxParam() const {
  const c_NURBSCurve* pcurve = nullptr;
  const acis_Surface* surface = nullptr;
  if (const acis_int_cur* subtype = intCurve(); subtype != nullptr && subtype->nurbsCurve() != nullptr) {
    return subtype->nurbsCurve()->maxParam();
  }
  return parameterCurve(pcurve, surface) ? pcurve->maxParam() : -kNoParameterBound;
}

double acis_Intcurve::minParam() const {
  const c_NURBSCurve* pcurve = nullptr;
  const acis_Surface* surface = nullptr;
  if (const acis_int_cur* subtype = intCurve(); subtype != nullptr && subtype->nurbsCurve() != nullptr) {
    return subtype->nurbsCurve()->minParam();
  }
  return parameterCurve(pcurve, surface) ? pcurve->minParam() : kNoParameterBound;
}

bool acis_Intcurve::paramInInterval(double t, double t0, double t1, bool forward) const {
  const acis_int_cur* subtype = intCurve();
  if (subtype == nullptr) return false;
  // For a reversed intcurve, t0 = 2 and t1 = 5 reach the subtype as 5 and 2; forward is passed on
  // unchanged.
  return reversed ? subtype->paramInRange(t, t1, t0, forward) : subtype->paramInRange(t, t0, t1, forward);
}

aVector acis_Intcurve::tangentAt(const aPoint& p) const {
  const acis_int_cur* subtype = intCurve();
  if (subtype == nullptr) return {};
  const aVector tangent = subtype->tangentAt(p);
  return reversed ? -tangent : tangent;
}

// On a 3D curve over 0 to 10, a start vertex at parameter 4 and an end vertex at the curve's last
// point give 4 to 10 and kRangeBetweenVertices. The bounds are not sorted, so t0 can exceed t1.
// With kNoRange both keep the caller's values.
int acis_Intcurve::paramRangeBetween(const acis_Vertex* start, const acis_Vertex* end, double& t0,
                                     double& t1) const {
  const acis_int_cur* subtype = intCurve();
  if (subtype == nullptr) return kNoRange;
  if (const c_NURBSCurve* curve = subtype->nurbsCurve()) {
    t0 = curve->minParam();
    t1 = curve->maxParam();
    // Also taken when both vertices are null; one vertex at both ends means the whole curve.
    if (start == end) return kRangeOfNurbsCurve;
    aPoint first, last;
    curve->getPointAt(t0, first);
    curve->getPointAt(t1, last);
    int kind = kRangeOfNurbsCurve;
    // A vertex away from both ends of the curve bounds the range at its own parameter.
    auto bound = [&](const acis_Vertex* vertex, double& t) {
      if (vertex == nullptr) return;
      const aPoint position = vertex->position();
      if (position.equals(first) || position.equals(last)) return;
      const double parameter = curve->getParameterOf(position);
      // A parameter outside the domain leaves the curve's own bound in place.
      if (!curve->paramIsValid(parameter)) return;
      t = parameter;
      kind = kRangeBetweenVertices;
    };
    bound(start, t0);
    bound(end, t1);
    return kind;
  }
  const c_NURBSCurve* pcurve = nullptr;
  const acis_Surface* surface = nullptr;
  if (!parameterCurve(pcurve, surface)) return kNoRange;
  t0 = pcurve->minParam();
  t1 = pcurve->maxParam();
  // The vertices play no part here: the range is the parameter curve's full domain, and summary
  // knots decide how it is walked.
  return subtype->summaryKnots().empty() ? kRangeBetweenVertices : kRangeOfKnotList;
}

// Must run before the first nextSample. The full counter makes that call take a knot; a counter of
// 0 would look for a span start before any knot was taken. The state lives in the record, so one
// intcurve supports one walk at a time.
void acis_Intcurve::beginSampling() const { sampling_ = Sampling{0, kSamplesPerSpan, 0}; }

bool acis_Intcurve::nextSample(aPoint& out) const {
  const acis_int_cur* subtype = intCurve();
  if (subtype == nullptr) return false;
  const std::vector<double>& knots = subtype->summaryKnots();
  Sampling& s = sampling_;
  // Knots 0 and 11 give a step of 11 / 11 = 1, hence samples at 0, then 1 to 10, then 11. Each
  // pass advances the counter or the position, so passing over failed samples still ends.
  for (;;) {
    double t = 0;
    if (s.counter == kSamplesPerSpan) {
      if (s.position >= knots.size()) return false;
      t = knots[s.position++];
      // After the last knot the counter stays full, so the next call finds the knots used up and
      // returns false.
      if (s.position < knots.size()) {
        s.step = (knots[s.position] - t) / (kSamplesPerSpan + 1);
        s.counter = 0;
      }
    } else {
      ++s.counter;
      // position already points at the span's end knot, so its start is one before; equal knots
      // give a step of 0 and repeat the same point.
      t = knots[s.position - 1] + s.counter * s.step;
    }
    if (pointOnSurface(t, out)) return true;
  }
}
