#include "kit/gi/fonts/glyph_faces.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNoArea = 1e-10;
constexpr double kOnEdge = 1e-10;

struct Contour {
  double area = 0.0;
  std::int32_t count = 0;
  std::int32_t offset = 0;
  bool hole = true;
  int parent = -1;
};

// The shoelace sum over the edges from each point to the next, the last point's edge going
// back to the first.
double twiceArea(std::int32_t count, const QvGePoint3d* p) {
  double sum = 0.0;
  const auto edge = [&](const QvGePoint3d& a, const QvGePoint3d& b) { sum += b.x * a.y - a.x * b.y; };
  for (std::int32_t i = 0; i + 1 < count; ++i) edge(p[i], p[i + 1]);
  if (count > 0) edge(p[count - 1], p[0]);
  return sum;
}

}  // namespace

bool qvPointInContour(std::int32_t count, const QvGePoint3d* v, double x, double y) {
  bool inside = false;
  for (std::int32_t i = 0; i + 1 < count; ++i) {
    const QvGePoint3d& a = v[i];
    const QvGePoint3d& b = v[i + 1];
    const bool crosses = (y >= a.y && y < b.y) || (y >= b.y && y < a.y);
    if (!crosses) continue;
    const double xc = b.x + (a.x - b.x) * (y - b.y) / (a.y - b.y);
    if (std::abs(x - xc) <= kOnEdge) return true;
    if (x < xc) inside = !inside;
  }
  return inside;
}

std::vector<std::int32_t> qvGlyphFaceList(const QvPolyPolygon3d& contours, std::int32_t& covered) {
  std::vector<std::int32_t> faces;
  covered = 0;
  const QvGePoint3d* points = contours.points.data();
  // At most one count per contour and one index per point.
  faces.reserve(contours.counts.size() + contours.points.size());
  if (contours.counts.size() == 1) {
    covered = contours.counts[0];
    faces.push_back(covered);
    for (std::int32_t i = 0; i < covered; ++i) faces.push_back(i);
    return faces;
  }
  std::vector<Contour> list;  // by area, largest first; equal areas keep their order
  list.reserve(contours.counts.size());
  std::int32_t offset = 0;
  for (const std::int32_t count : contours.counts) {
    const double area = std::abs(twiceArea(count, points + offset));
    if (area > kNoArea) {
      const Contour contour{area, count, offset, true, -1};
      const auto at = std::upper_bound(list.begin(), list.end(), contour,
                                       [](const Contour& a, const Contour& b) { return a.area > b.area; });
      list.insert(at, contour);
      covered += count;
    }
    offset += count;
  }
  for (std::size_t u = list.size(); u-- > 1;) {
    const QvGePoint3d& first = points[list[u].offset];
    const QvGePoint3d& middle = points[list[u].offset + list[u].count / 2];
    for (std::size_t j = u; j-- > 0;) {
      const QvGePoint3d* outer = points + list[j].offset;
      if (qvPointInContour(list[j].count, outer, first.x, first.y) &&
          qvPointInContour(list[j].count, outer, middle.x, middle.y)) {
        list[u].parent = int(j);
        break;
      }
    }
  }
  for (Contour& contour : list)
    contour.hole = contour.parent >= 0 && !list[std::size_t(contour.parent)].hole;
  const auto append = [&](const Contour& contour, bool negative) {
    faces.push_back(negative ? -contour.count : contour.count);
    for (std::int32_t i = 0; i < contour.count; ++i) faces.push_back(contour.offset + i);
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].hole) continue;
    append(list[i], false);
    for (std::size_t h = i + 1; h < list.size(); ++h)
      if (list[h].hole && list[h].parent == int(i)) append(list[h], true);
  }
  return faces;
}
