/*
 * Classifies points against polygons by counting edge crossings, and clips a polygon to one side
 * of a line. Both containment functions feed one template, differing only in how a vertex is
 * fetched. The clip walks the edges once and builds its result apart from the output.
 */
#include "kit/ge/polygon_containment.h"

#include <cmath>
#include <utility>

#include "kit/ge/line2d.h"
#include "kit/rx/raise.h"

namespace {

// The crossing of the edge a (lower y) .. b with the horizontal line through p counts.
bool crossesLeft(const QvGePoint2d& p, const QvGePoint2d& a, const QvGePoint2d& b,
                 const QvGeTolerance& tol) {
  // Besides skipping edges with no single crossing, this keeps the divisor below away from zero.
  if (std::fabs(b.y - a.y) <= qvGeDefaultTolerance.equalVector) return false;  // horizontal
  if (p.y < a.y || p.y > b.y) return false;
  const double x = a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y);
  const QvGePoint2d crossing(x, p.y);
  // Where two edges meet at a vertex level with p, only an edge having it as lower end counts it.
  // A boundary passing upwards through the vertex thus counts once, a peak not at all and a valley
  // twice, which keeps the parity right.
  if ((crossing - b).length() <= tol.equalPoint) return false;  // the upper end
  return x < p.x;
}

template <typename PointAt>
int pointInPolygon(const QvGePoint2d& point, int count, PointAt at, const QvGeTolerance& tol) {
  int crossings = 0;
  for (int i = 0; i < count; ++i) {
    QvGePoint2d a = at(i), b = at((i + 1) % count);
    if ((a - b).length() <= qvGeDefaultTolerance.equalPoint) continue;
    // crossesLeft needs the lower end first; a and b are copies, so the polygon is untouched.
    if (b.y < a.y) std::swap(a, b);
    if (QvGeLineSeg2d(a, b).containsPoint(point, tol)) return kQvOnPolygonEdge;
    if (crossesLeft(point, a, b, tol)) ++crossings;
  }
  // In the square (0, 0), (4, 0), (4, 4), (0, 4), the point (1, 2) has only the edge x = 0 to its
  // left: one crossing, inside.
  return crossings % 2 == 1 ? kQvInsidePolygon : kQvOutsidePolygon;
}

}  // namespace

int qvGePointInPolygon2d(const QvGePoint2d& point, const QvGePoint2d* polygon, int count,
                         const QvGeTolerance& tol) {
  if (polygon == nullptr || count <= 0) return kQvOutsidePolygon;
  return pointInPolygon(point, count, [polygon](int i) { return polygon[i]; }, tol);
}

int qvGePointInIndexedPolygon2d(const QvGePoint2d& point, const QvArray<std::int32_t>& indices,
                                const QvArray<QvGePoint2d>& points, const QvGeTolerance& tol) {
  return pointInPolygon(
      point, int(indices.length()),
      [&](int i) {
        const std::int32_t index = indices[QvArray<std::int32_t>::size_type(i)];
        // The sign must be tested before the cast to the array's index type.
        if (index < 0) qvRaiseInvalidIndex();
        return points[QvArray<QvGePoint2d>::size_type(index)];
      },
      tol);
}

void qvGeClipPolygonByHalfPlane2d(const QvArray<QvGePoint2d>& polygon, QvArray<QvGePoint2d>& out,
                                  const QvGePoint2d& linePoint, const QvGeVector2d& normal,
                                  const QvGeTolerance& tol) {
  QvArray<QvGePoint2d> kept;
  const auto add = [&](const QvGePoint2d& p) {
    if (kept.isEmpty() || (p - kept[kept.length() - 1]).length() > tol.equalPoint) kept.append(p);
  };
  const auto side = [&](const QvGePoint2d& p) { return (p - linePoint).dot(normal); };
  const auto n = polygon.length();
  for (QvArray<QvGePoint2d>::size_type i = 0; i < n; ++i) {
    const QvGePoint2d& s = polygon[i];
    const QvGePoint2d& e = polygon[(i + 1) % n];
    const double ds = side(s), de = side(e);
    const bool keepS = ds >= 0, keepE = de >= 0;
    // Called only when the ends lie on different sides, so ds - de is not zero. With ds = 1 and de
    // = -3 the crossing is a quarter of the way from s to e.
    const auto crossing = [&] { return s + (e - s) * (ds / (ds - de)); };
    if (keepS) add(s);
    if (keepS != keepE) add(crossing());
    if (keepE && !keepS) add(e);
    // The next edge offers e again as its start; add drops that repeat.
    if (keepS && keepE) add(e);
  }
  if (kept.length() > 1 && (kept[kept.length() - 1] - kept[0]).length() <= tol.equalPoint)
    kept.removeAt(kept.length() - 1);
  // Assigning only at the end lets out be the same array as polygon.
  out = kept;
}
