// A surface made of cross sections along a spine: the spine cut into Bezier pieces, a section
// at each piece's ends and the control rows between them moved along the spine's polygon.
#include <cmath>
#include <vector>

#include "kit/ge/plane.h"
#include "kit/modeler/acis/acis_spl_sur.h"

namespace ACIS {

namespace {

// Knots closer than this share of the spine's range are one knot.
constexpr double kKnotShare = 1e-8;

struct Weighted {
  QvGePoint3d point;
  double weight = 1.0;
};

// The spine's distinct knots, from the first.
std::vector<double> distinctKnots(const QvGeNurbCurve3d& spine) {
  const int count = spine.knotCount();
  const double tolerance = (spine.knotAt(count - 1) - spine.knotAt(0)) * kKnotShare;
  std::vector<double> values;
  for (int i = 0; i < count; ++i)
    if (values.empty() || spine.knotAt(i) - values.back() > tolerance) values.push_back(spine.knotAt(i));
  return values;
}

// The unit vector along v; false when it has no length.
bool unitOf(const QvGeVector3d& v, QvGeVector3d& unit) {
  if (v.isZeroWithin()) return false;
  unit = v.unitCopy();
  return true;
}

// The plane at the polygon's corner j that halves its angle there.
bool bisectorAt(const std::vector<QvGePoint3d>& polygon, int j, QvGePlane& plane) {
  QvGeVector3d p, q;
  if (!unitOf(polygon[j - 1] - polygon[j], p) || !unitOf(polygon[j + 1] - polygon[j], q)) return false;
  const QvGeVector3d sum = p + q;
  if (sum.isZeroWithin()) {
    plane = QvGePlane(polygon[j], p);
    return true;
  }
  QvGeVector3d across;
  if (!unitOf(q.cross(p), across)) return false;
  plane = QvGePlane(polygon[j], sum.unitCopy(), across);
  return true;
}

// The row moved from the corner `from` of the polygon along its edge to the plane at `to`.
bool moveRow(const std::vector<QvGePoint3d>& polygon, int from, int to, const QvGePlane& plane,
             std::vector<QvGePoint3d>& row) {
  QvGeVector3d along;
  if (!unitOf(polygon[to] - polygon[from], along)) return false;
  for (QvGePoint3d& point : row)
    if (!plane.intersectWithLine(point, along, point)) return false;
  return true;
}

// The rows between the first and last row of one Bezier piece of the spine (its polygon):
// moved forward from the first, backward from the last, blended by their place.
bool solvePiece(const std::vector<QvGePoint3d>& polygon, int first, int columns, std::vector<Weighted>& grid) {
  const int d = int(polygon.size()) - 1;
  if (d < 2) return true;
  auto at = [&](int row, int column) -> Weighted& { return grid[std::size_t((first + row) * columns + column)]; };
  std::vector<QvGePlane> planes(std::size_t(d + 1));
  for (int j = 1; j < d; ++j)
    if (!bisectorAt(polygon, j, planes[std::size_t(j)])) return false;
  std::vector<std::vector<QvGePoint3d>> forward(std::size_t(d + 1)), backward(std::size_t(d + 1));
  for (int c = 0; c < columns; ++c) {
    forward[0].push_back(at(0, c).point);
    backward[std::size_t(d)].push_back(at(d, c).point);
  }
  for (int j = 1; j < d; ++j) {
    forward[std::size_t(j)] = forward[std::size_t(j - 1)];
    if (!moveRow(polygon, j - 1, j, planes[std::size_t(j)], forward[std::size_t(j)])) return false;
  }
  for (int j = d - 1; j > 0; --j) {
    backward[std::size_t(j)] = backward[std::size_t(j + 1)];
    if (!moveRow(polygon, j + 1, j, planes[std::size_t(j)], backward[std::size_t(j)])) return false;
  }
  // A quadratic piece is a conic: its middle weights follow the turn of the spine over it.
  double turn = 1.0;
  if (d == 2) {
    const QvGeVector3d startTangent = polygon[1] - polygon[0], endTangent = polygon[2] - polygon[1];
    turn = std::cos(0.5 * startTangent.angleWith(endTangent));
  }
  for (int j = 1; j < d; ++j) {
    const double s = double(j) / d;
    for (int c = 0; c < columns; ++c) {
      const QvGePoint3d& f = forward[std::size_t(j)][std::size_t(c)];
      const QvGePoint3d& b = backward[std::size_t(j)][std::size_t(c)];
      at(j, c).point = f + (b - f) * s;
      at(j, c).weight = (s * at(d, c).weight + (1.0 - s) * at(0, c).weight) * turn;
    }
  }
  return true;
}

}  // namespace

QvGeNurbCurve3d toBezierSpine(const QvGeNurbCurve3d& spine) {
  QvGeNurbCurve3d bezier = spine;
  const int d = spine.degree();
  if (d < 1 || spine.knotCount() < 2) return bezier;
  const double last = spine.knotAt(spine.knotCount() - 1);
  const double tolerance = (last - spine.knotAt(0)) * kKnotShare;
  for (int i = d + 1; i < bezier.knotCount();) {
    const double knot = bezier.knotAt(i);
    int m = 1;
    while (i + m < bezier.knotCount() && bezier.knotAt(i + m) - knot <= tolerance) ++m;
    if (m < d && last - knot > tolerance) {
      bezier = bezier.withKnotInserted(knot, d - m);
      m = d;
    }
    i += m;
  }
  return bezier;
}

bool skinAlongSpine(const Spl_sur& owner, const QvGeNurbCurve3d& spine, QvGeNurbSurface& target) {
  const QvGeNurbCurve3d bezier = toBezierSpine(spine);
  const int d = bezier.degree(), n = bezier.controlPointCount();
  const std::vector<double> knots = distinctKnots(bezier);
  if (d < 1 || knots.size() < 2 || int(knots.size() - 1) * d + 1 != n) return false;
  std::unique_ptr<QvGeNurbCurve3d> section = owner.sectionCurve(spine, knots.front());
  if (section == nullptr) return false;
  const int columns = section->controlPointCount(), sectionDegree = section->degree();
  const QvGeKnotVector sectionKnots = section->knotVector();
  std::vector<Weighted> grid(std::size_t(n * columns));
  for (std::size_t k = 0; k < knots.size(); ++k) {
    if (k > 0) section = owner.sectionCurve(spine, knots[k]);
    if (section == nullptr || section->controlPointCount() != columns || section->degree() != sectionDegree)
      return false;
    for (int c = 0; c < columns; ++c)
      grid[std::size_t(int(k) * d * columns + c)] = {section->controlPointAt(c), weightOf(*section, c)};
  }
  std::vector<QvGePoint3d> polygon;
  for (int i = 0; i < n; ++i) polygon.push_back(bezier.controlPointAt(i));
  for (int piece = 0; piece + 1 < int(knots.size()); ++piece) {
    const std::vector<QvGePoint3d> corners(polygon.begin() + piece * d, polygon.begin() + piece * d + d + 1);
    if (!solvePiece(corners, piece * d, columns, grid)) return false;
  }
  // The surface's u follows the sections, its v the spine.
  QvArray<QvGePoint3d> points;
  QvArray<double> weights;
  for (int c = 0; c < columns; ++c)
    for (int row = 0; row < n; ++row) {
      points.append(grid[std::size_t(row * columns + c)].point);
      weights.append(grid[std::size_t(row * columns + c)].weight);
    }
  target.setDefinition(sectionDegree, d, 0, 0, columns, n, points, weights, sectionKnots, bezier.knotVector());
  return target.uControlPointCount() == columns && target.vControlPointCount() == n;
}

}  // namespace ACIS
