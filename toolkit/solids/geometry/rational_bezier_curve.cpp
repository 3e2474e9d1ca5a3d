/*
 * Evaluates and splits a rational Bezier curve by repeatedly blending its homogeneous control
 * points, converting to Cartesian coordinates only afterwards so that the weights take part.
 * evaluate does this work for both getPointAt and split. Containment and parameter queries go to a
 * NURBS curve built afresh on each call. contains also holds a ToleranceWidening, which changes
 * the shared solid tolerances until it is destroyed.
 */
#include "toolkit/solids/geometry/rational_bezier_curve.h"

#include <ostream>

#include "toolkit/solids/geometry/geometry_diagnostics.h"
#include "toolkit/solids/geometry/solid_tolerances.h"

namespace {

aHPoint blend(const aHPoint& a, const aHPoint& b, double t) {
  return (1 - t) * a + t * b;
}

}  // namespace

ToleranceWidening::ToleranceWidening(double factor) {
  SolidWidening& widening = solidWidening();
  // A nested widening leaves active_ false, so its destructor does nothing and the outer factor
  // stays in force.
  if (widening.inForce || factor < 0) return;
  // Saving must come before the multiplications, or the destructor would bring back widened
  // values.
  saveSolidTolerances();
  SolidTolerances& tolerances = solidTolerances();
  if (widening.observer != nullptr) widening.observer(true, factor, tolerances);
  tolerances.distance *= factor;
  tolerances.distanceSquared *= factor;
  tolerances.point *= factor;
  factor_ = factor;
  widening.inForce = active_ = true;
}

ToleranceWidening::~ToleranceWidening() {
  if (!active_) return;
  restoreSolidTolerances();
  SolidWidening& widening = solidWidening();
  widening.inForce = false;
  if (widening.observer != nullptr) widening.observer(false, factor_, solidTolerances());
}

void ToleranceWidening::setObserver(Observer observer) { solidWidening().observer = observer; }

c_RatBezierCurve::c_RatBezierCurve(const aHPoint* points, int degree) {
  // The upper limit keeps the order, degree + 1, within kMaxBasisOrder.
  if (points == nullptr || degree < 1 || degree >= kMaxBasisOrder) return;
  points_.assign(points, points + degree + 1);
}

std::ostream& c_RatBezierCurve::print(std::ostream& out) const {
  out.precision(13);
  out << "c_RatBezierCurve " << degree() << '\n';
  for (const aHPoint& p : points_) {
    p.print(out);
    out << '\n';
  }
  return out;
}

c_NURBSCurve c_RatBezierCurve::toNURBS() const {
  const int n = static_cast<int>(points_.size());
  std::vector<WeightedPoint> entries;
  for (const aHPoint& p : points_) entries.push_back(p.toFloats());
  // The first half of the knots is 0 and the second half 1: a cubic has n = 4 and knots 0 0 0 0 1
  // 1 1 1.
  std::vector<float> knots(2 * n, 0.0f);
  std::fill(knots.begin() + n, knots.end(), 1.0f);
  return c_NURBSCurve(entries.data(), n, knots.data(), 2 * n);
}

bool c_RatBezierCurve::contains(const aPoint& p) const {
  const c_NURBSCurve curve = toNURBS();
  // Declared after the conversion, so only the query runs under the widened tolerances.
  ToleranceWidening widening(kContainmentWidening);
  return curve.contains(p);
}

double c_RatBezierCurve::getParameterOf(const aPoint& p) const { return toNURBS().getParameterOf(p); }

void c_RatBezierCurve::getPointAt(double t, aPoint& p) const { p = evaluate(t).toPoint(); }

aVector c_RatBezierCurve::tangentAt(const aPoint&) const {
  reportGeometryError("c_RatBezierCurve::tangentAt(const aPoint& p) const called");
  return aVector();
}

aHPoint c_RatBezierCurve::controlPoint(int i) const {
  // degree() is 0 for an empty curve too, so i = 0 passes the range test and needs the separate
  // empty check.
  if (i < 0 || i > degree() || points_.empty()) return aHPoint();
  return points_[i];
}

CurveBox c_RatBezierCurve::boundingBox() const {
  std::vector<aPoint> cartesianPoints;
  for (const aHPoint& p : points_) cartesianPoints.push_back(p.toPoint());
  return boxOfPoints(cartesianPoints.data(), static_cast<int>(cartesianPoints.size()));
}

aHPoint c_RatBezierCurve::evaluate(double t, std::vector<aHPoint>* left, std::vector<aHPoint>* right) const {
  if (points_.empty()) return aHPoint();
  const int d = degree();
  std::vector<aHPoint> level = points_;
  if (left != nullptr) left->assign(1, points_.front());
  if (right != nullptr) right->assign(d + 1, points_.back());
  for (int j = 0; j < d; ++j) {
    // Ascending e lets the level be overwritten in place, since level[e + 1] still holds the
    // previous level. With values 0, 4, 4 at t = 0.5 the levels are 2, 4 and then 3, so left is 0,
    // 2, 3 and right is 3, 4, 4.
    for (int e = 0; e < d - j; ++e) level[e] = blend(level[e], level[e + 1], t);
    if (left != nullptr) left->push_back(level[0]);
    if (right != nullptr) (*right)[d - 1 - j] = level[d - 1 - j];
  }
  return level[0];
}

// Both parts share the point at t. An empty curve passes degree 0 to the constructor, which yields
// two empty parts.
std::pair<std::unique_ptr<c_RatBezierCurve>, std::unique_ptr<c_RatBezierCurve>> c_RatBezierCurve::split(double t) const {
  std::vector<aHPoint> left, right;
  evaluate(t, &left, &right);
  return {std::make_unique<c_RatBezierCurve>(left.data(), degree()),
          std::make_unique<c_RatBezierCurve>(right.data(), degree())};
}

bool c_RatBezierCurve::containsPoint(const aHPoint& p) const { return contains(p.toPoint()); }
