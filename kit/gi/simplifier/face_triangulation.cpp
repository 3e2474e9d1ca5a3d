#include "kit/gi/simplifier/face_triangulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/ge/point2d.h"
#include "kit/ge/transform3d.h"

namespace {

struct Corner {
  std::int32_t index;
  QvGePoint2d at;
};
using Ring = std::vector<Corner>;

double cross(const QvGePoint2d& o, const QvGePoint2d& a, const QvGePoint2d& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double signedArea(const Ring& ring) {
  double area = 0.0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const QvGePoint2d& a = ring[i].at;
    const QvGePoint2d& b = ring[(i + 1) % ring.size()].at;
    area += a.x * b.y - b.x * a.y;
  }
  return area / 2.0;
}

bool insideTriangle(const QvGePoint2d& p, const QvGePoint2d& a, const QvGePoint2d& b,
                    const QvGePoint2d& c) {
  return cross(a, b, p) >= 0.0 && cross(b, c, p) >= 0.0 && cross(c, a, p) >= 0.0;
}

// Joins the hole into the outline: from the hole's rightmost vertex to the nearer end of the
// first outline edge a ray towards +x meets. False when no edge is met.
bool bridge(Ring& outline, const Ring& hole) {
  const auto right = std::max_element(hole.begin(), hole.end(), [](const Corner& a, const Corner& b) {
    return a.at.x < b.at.x;
  });
  const QvGePoint2d from = right->at;
  double nearest = std::numeric_limits<double>::infinity();
  std::size_t chosen = outline.size();
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const QvGePoint2d& a = outline[i].at;
    const QvGePoint2d& b = outline[(i + 1) % outline.size()].at;
    if ((a.y > from.y) == (b.y > from.y)) continue;
    const double x = a.x + (from.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x < from.x || x >= nearest) continue;
    nearest = x;
    chosen = a.x > b.x ? i : (i + 1) % outline.size();
  }
  if (chosen == outline.size()) return false;
  Ring joined(outline.begin(), outline.begin() + std::ptrdiff_t(chosen) + 1);
  const std::size_t start = std::size_t(right - hole.begin());
  for (std::size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(start + k) % hole.size()]);
  joined.insert(joined.end(), outline.begin() + std::ptrdiff_t(chosen), outline.end());
  outline = std::move(joined);
  return true;
}

bool isEar(const Ring& ring, std::size_t i) {
  const std::size_t n = ring.size();
  const QvGePoint2d& a = ring[(i + n - 1) % n].at;
  const QvGePoint2d& b = ring[i].at;
  const QvGePoint2d& c = ring[(i + 1) % n].at;
  if (cross(a, b, c) <= 0.0) return false;
  for (std::size_t k = 0; k < n; ++k) {
    if (k == i || k == (i + 1) % n || k == (i + n - 1) % n) continue;
    const QvGePoint2d& p = ring[k].at;
    if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) || (p.x == c.x && p.y == c.y))
      continue;  // a bridge visits its ends twice
    if (insideTriangle(p, a, b, c)) return false;
  }
  return true;
}

}  // namespace

QvGeVector3d qvGiFaceNormal(const QvGePoint3d* vertices, std::int32_t count,
                            const std::int32_t* loop) {
  QvGeVector3d first, second;
  const QvGePoint3d& origin = vertices[loop[0]];
  for (std::int32_t k = 0; k + 2 < count; ++k) {
    const QvGeVector3d v =
        (vertices[loop[k + 2]] - origin).cross(vertices[loop[k + 1]] - origin);
    QvGeVector3d& sum = v.dot(first) >= 0.0 ? first : second;
    sum = sum + v;
  }
  QvGeVector3d& chosen = first.isZeroWithin(qvGeZeroTolerance) ? second : first;
  chosen.normalizeReturningLength();
  return chosen;
}

std::vector<std::array<std::int32_t, 3>> qvGiTriangulateFace(const QvGePoint3d* vertices,
                                                             std::int32_t recordLength,
                                                             const std::int32_t* record,
                                                             const QvGeVector3d& normal) {
  const QvGeTransform3d toPlane = QvGeTransform3d::worldToPlane(normal);
  std::vector<Ring> loops;
  for (std::int32_t at = 0; at < recordLength; at += std::abs(record[at]) + 1) {
    Ring& ring = loops.emplace_back();
    for (std::int32_t k = 1; k <= std::abs(record[at]); ++k) {
      const std::int32_t index = record[at + k];
      const QvGePoint3d p = QvGePoint3d(vertices[index]).applyTransform(toPlane);
      ring.push_back({index, {p.x, p.y}});
    }
  }
  Ring outline = loops.front();
  if (signedArea(outline) < 0.0) std::reverse(outline.begin(), outline.end());
  std::vector<Ring> holes(loops.begin() + 1, loops.end());
  for (Ring& hole : holes)
    if (signedArea(hole) > 0.0) std::reverse(hole.begin(), hole.end());
  std::sort(holes.begin(), holes.end(), [](const Ring& a, const Ring& b) {
    auto maxX = [](const Ring& r) {
      return std::max_element(r.begin(), r.end(), [](const Corner& p, const Corner& q) {
               return p.at.x < q.at.x;
             })->at.x;
    };
    return maxX(a) > maxX(b);
  });
  for (const Ring& hole : holes)
    if (!hole.empty()) bridge(outline, hole);

  std::vector<std::array<std::int32_t, 3>> triangles;
  while (outline.size() > 3) {
    std::size_t ear = outline.size();
    for (std::size_t i = 0; i < outline.size() && ear == outline.size(); ++i)
      if (isEar(outline, i)) ear = i;
    if (ear == outline.size()) break;  // nothing left that can be cut (degenerate rest)
    const std::size_t n = outline.size();
    triangles.push_back({outline[(ear + n - 1) % n].index, outline[ear].index,
                         outline[(ear + 1) % n].index});
    outline.erase(outline.begin() + std::ptrdiff_t(ear));
  }
  if (outline.size() == 3 && cross(outline[0].at, outline[1].at, outline[2].at) > 0.0)
    triangles.push_back({outline[0].index, outline[1].index, outline[2].index});
  return triangles;
}
