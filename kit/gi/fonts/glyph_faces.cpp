#include "kit/gi/fonts/glyph_faces.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNoArea = 1e-10;
constexpr double kOnEdge = 1e-10;

// The shoelace sum over the edges from each point to the next, the last point's edge going
// back to the first.
double twiceArea(std::int32_t count, const QvGePoint3d* p) {
  double sum = 0.0;
  const auto edge = [&](const QvGePoint3d& a, const QvGePoint3d& b) { sum += b.x * a.y - a.x * b.y; };
  for (std::int32_t i = 0; i + 1 < count; ++i) edge(p[i], p[i + 1]);
  if (count > 0) edge(p[count - 1], p[0]);
  return sum;
}

struct Contour {
  double area = 0.0;
  std::int32_t count = 0;
  std::int32_t offset = 0;  // of its first point in the contours
  std::int32_t first = 0;   // of its first vertex in the shell, which holds the kept contours alone
  bool hole = true;
  int parent = -1;
  bool nested = false;  // parent and hole found
};

// The contours of (more than no) area, by area, largest first (equal areas keep their order),
// with covered the number of vertices they hold and whether one of them comes after a contour
// left out (the shell's vertices are then renumbered); each one's parent, the smallest larger one
// holding its first and middle points, and whether it is a hole (its parent is none), found
// when first asked for.
class Nesting {
 public:
  Nesting(const QvPolyPolygon3d& contours, std::int32_t& covered) : points_(contours.points.data()) {
    list.reserve(contours.counts.size());
    std::int32_t offset = 0;
    for (const std::int32_t count : contours.counts) {
      const double area = std::abs(twiceArea(count, points_ + offset));
      if (area > kNoArea) {
        const Contour contour{area, count, offset, covered, true, -1, false};
        const auto at = std::upper_bound(list.begin(), list.end(), contour,
                                         [](const Contour& a, const Contour& b) { return a.area > b.area; });
        list.insert(at, contour);
        renumbered = renumbered || covered != offset;
        covered += count;
      }
      offset += count;
    }
  }

  bool isHole(std::size_t u) {
    // The contours up the chain of parents whose nesting is not yet found, then found from
    // the outermost down.
    chain_.clear();
    for (std::size_t at = u; !list[at].nested;) {
      findParent(at);
      chain_.push_back(at);
      if (list[at].parent < 0) break;
      at = std::size_t(list[at].parent);
    }
    for (auto k = chain_.rbegin(); k != chain_.rend(); ++k) {
      Contour& contour = list[*k];
      contour.hole = contour.parent >= 0 && !list[std::size_t(contour.parent)].hole;
      contour.nested = true;
    }
    return list[u].hole;
  }

  std::vector<Contour> list;
  bool renumbered = false;

 private:
  void findParent(std::size_t u) {
    Contour& contour = list[u];
    const QvGePoint3d& first = points_[contour.offset];
    const QvGePoint3d& middle = points_[contour.offset + contour.count / 2];
    for (std::size_t j = u; j-- > 0;) {
      const QvGePoint3d* outer = points_ + list[j].offset;
      if (qvPointInContour(list[j].count, outer, first.x, first.y) &&
          qvPointInContour(list[j].count, outer, middle.x, middle.y)) {
        contour.parent = int(j);
        return;
      }
    }
  }

  const QvGePoint3d* points_;
  std::vector<std::size_t> chain_;
};

// Whether the point's coordinates are all finite, asked in one test: a finite coordinate less
// itself is 0, an infinite or undefined one gives an undefined difference.
bool isFinitePoint(const QvGePoint3d& p) { return (p.x - p.x) + (p.y - p.y) + (p.z - p.z) == 0.0; }

// Per side of a box (least x, greatest x, least y, greatest y), the first vertex counted that
// reaches furthest there and its coordinate; the first vertex counted holds all four.
class Reaches {
 public:
  static constexpr int kSides = 4;
  struct Reach {
    std::int32_t index = -1;
    double value = 0.0;
  };

  void count(std::int32_t index, const QvGePoint3d& p) {
    if (!isFinitePoint(p)) return;  // the accumulator skips it
    if (side_[0].index < 0) {
      side_[0] = side_[1] = {index, p.x};
      side_[2] = side_[3] = {index, p.y};
      return;
    }
    take(0, p.x < side_[0].value, index, p.x);
    take(1, p.x > side_[1].value, index, p.x);
    take(2, p.y < side_[2].value, index, p.y);
    take(3, p.y > side_[3].value, index, p.y);
  }
  const Reach& side(int s) const { return side_[s]; }
  Reach& side(int s) { return side_[s]; }
  // Whether a reaches further than b on side s (the odd sides are the greatest).
  static bool further(int s, double a, double b) { return s % 2 == 0 ? a < b : a > b; }

  // The first vertex, then the vertex of each side reached.
  std::vector<QvGePoint3d> extremes(const QvGePoint3d& first, const QvGePoint3d* vertices) const {
    std::vector<QvGePoint3d> points;
    points.reserve(1 + kSides);
    points.push_back(first);
    for (const Reach& reach : side_)
      if (reach.index >= 0) points.push_back(vertices[reach.index]);
    return points;
  }

 private:
  // Selects rather than branches: which vertex reaches further follows no pattern.
  void take(int s, bool further, std::int32_t index, double value) {
    side_[s].index = further ? index : side_[s].index;
    side_[s].value = further ? value : side_[s].value;
  }

  Reach side_[kSides];
};

// Counts the vertices [first, first + count).
void countRange(Reaches& reaches, const QvGePoint3d* vertices, std::int32_t first, std::int32_t count) {
  const std::int32_t end = first + count;
  Reaches counted = reaches;  // a local copy the compiler keeps in registers
  for (std::int32_t i = first; i < end; ++i) counted.count(i, vertices[i]);
  reaches = counted;
}

// Merges the reaches of the nesting's contours, in its order, into all: on each side the first
// contour reaching furthest, as in the face list, which holds the contours that are not holes
// in that order; false when that contour is a hole (the list counts no hole's vertices).
bool mergeReaches(const std::vector<Reaches>& contours, Reaches& all, Nesting& nesting) {
  for (int s = 0; s < Reaches::kSides; ++s) {
    Reaches::Reach& best = all.side(s);
    std::size_t from = 0;
    for (std::size_t c = 0; c < contours.size(); ++c) {
      const Reaches::Reach& reach = contours[c].side(s);
      if (reach.index >= 0 && (best.index < 0 || Reaches::further(s, reach.value, best.value))) {
        best = reach;
        from = c;
      }
    }
    if (best.index >= 0 && nesting.isHole(from)) return false;
  }
  return true;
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

QvGlyphShell qvGlyphShell(const QvPolyPolygon3d& contours) {
  QvGlyphShell shell;
  std::vector<std::int32_t>& faces = shell.faces;
  // At most one count per contour and one index per point.
  faces.reserve(contours.counts.size() + contours.points.size());
  if (contours.counts.size() == 1) {
    shell.vertexCount = contours.counts[0];
    faces.push_back(shell.vertexCount);
    for (std::int32_t i = 0; i < shell.vertexCount; ++i) faces.push_back(i);
    return shell;
  }
  Nesting nesting(contours, shell.vertexCount);
  std::vector<Contour>& list = nesting.list;
  for (std::size_t u = 0; u < list.size(); ++u) nesting.isHole(u);
  const auto append = [&](const Contour& contour, bool negative) {
    faces.push_back(negative ? -contour.count : contour.count);
    for (std::int32_t i = 0; i < contour.count; ++i) faces.push_back(contour.first + i);
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].hole) continue;
    append(list[i], false);
    for (std::size_t h = i + 1; h < list.size(); ++h)
      if (list[h].hole && list[h].parent == int(i)) append(list[h], true);
  }
  if (nesting.renumbered) {
    shell.renumbered.resize(std::size_t(shell.vertexCount));
    for (const Contour& contour : list)
      std::copy_n(contours.points.begin() + contour.offset, contour.count, shell.renumbered.begin() + contour.first);
  }
  return shell;
}

std::vector<QvGePoint3d> qvShellExtremes(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                         const std::vector<std::int32_t>& faces) {
  if (vertexCount <= 0) return {};
  Reaches reaches;
  const std::int32_t length = std::int32_t(faces.size());
  for (std::int32_t at = 0; at < length;) {
    const std::int32_t n = faces[std::size_t(at)];
    const std::int64_t end = n > 0 ? std::min<std::int64_t>(std::int64_t(at) + n, length - 1) : at;
    for (std::int64_t k = at + 1; k <= end; ++k) {
      const std::int32_t index = faces[std::size_t(k)];
      if (index >= 0 && index < vertexCount) reaches.count(index, vertices[index]);
    }
    at += std::abs(n) + 1;
  }
  return reaches.extremes(vertices[0], vertices);
}

std::vector<QvGePoint3d> qvGlyphExtremes(const QvPolyPolygon3d& contours, bool& hasFaces) {
  hasFaces = !contours.counts.empty();
  const QvGePoint3d* points = contours.points.data();
  if (contours.counts.size() == 1) {
    // The shell is the one contour whole (qvGlyphShell).
    const std::int32_t count = contours.counts[0];
    if (count <= 0) return {};
    Reaches reaches;
    countRange(reaches, points, 0, count);
    return reaches.extremes(points[0], points);
  }
  std::int32_t covered = 0;
  Nesting nesting(contours, covered);
  hasFaces = !nesting.list.empty();
  if (covered <= 0) return {};
  // Every kept contour's vertices counted, holes' too, which the face list leaves out: a side
  // first reached furthest by a contour that is not a hole is reached there in the list. The
  // vertices are found where the contours hold them; the shell's first is that of the kept
  // contour first in the contours.
  std::vector<Reaches> reaches(nesting.list.size());
  const Contour* first = &nesting.list[0];
  for (std::size_t c = 0; c < reaches.size(); ++c) {
    const Contour& contour = nesting.list[c];
    countRange(reaches[c], points, contour.offset, contour.count);
    first = contour.first == 0 ? &contour : first;
  }
  Reaches all;
  if (!mergeReaches(reaches, all, nesting)) {
    const QvGlyphShell shell = qvGlyphShell(contours);
    return qvShellExtremes(shell.vertexCount, shell.vertices(contours), shell.faces);
  }
  return all.extremes(points[first->offset], points);
}
