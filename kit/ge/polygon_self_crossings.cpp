// A loop of point indices split at the proper crossings of its own edges.
#include <cstddef>

#include "kit/ge/polygon_tessellator.h"

namespace QvGeTess {

namespace {

constexpr double kEnds = 1e-12;  // parameters this near an end are a touch, not a crossing

// The point where a->b crosses c->d strictly between the ends of both; false otherwise.
bool properCrossing(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& c,
                    const QvGePoint2d& d, QvGePoint2d& at) {
  const QvGeVector2d r = b - a, s = d - c, f = c - a;
  const double den = r.cross(s);
  if (den == 0.0) return false;
  const double t = f.cross(s) / den, u = f.cross(r) / den;
  if (!(t > kEnds && t < 1.0 - kEnds && u > kEnds && u < 1.0 - kEnds)) return false;
  at = a + r.timesScalar(t);
  return true;
}

// Splits loop at its first crossing into first and second; false when it crosses nowhere.
bool splitOnce(std::vector<QvGePoint2d>& points, const std::vector<std::int32_t>& loop,
               std::vector<std::int32_t>& first, std::vector<std::int32_t>& second) {
  const std::size_t n = loop.size();
  auto at = [&](std::size_t k) { return points[std::size_t(loop[k % n])]; };
  for (std::size_t i = 0; i + 2 < n; ++i) {
    for (std::size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // the closing edge meets the first
      QvGePoint2d crossing;
      if (!properCrossing(at(i), at(i + 1), at(j), at(j + 1), crossing)) continue;
      const auto index = std::int32_t(points.size());
      points.push_back(crossing);
      first.assign(loop.begin(), loop.begin() + std::ptrdiff_t(i) + 1);
      first.push_back(index);
      first.insert(first.end(), loop.begin() + std::ptrdiff_t(j) + 1, loop.end());
      second.assign({index});
      second.insert(second.end(), loop.begin() + std::ptrdiff_t(i) + 1,
                    loop.begin() + std::ptrdiff_t(j) + 1);
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::vector<std::int32_t>> splitSelfCrossings(std::vector<QvGePoint2d>& points,
                                                          std::vector<std::int32_t> loop) {
  std::vector<std::vector<std::int32_t>> done, pending{std::move(loop)};
  while (!pending.empty()) {
    std::vector<std::int32_t> current = std::move(pending.back()), first, second;
    pending.pop_back();
    if (current.size() >= 4 && splitOnce(points, current, first, second)) {
      pending.push_back(std::move(first));
      pending.push_back(std::move(second));
    } else {
      done.push_back(std::move(current));
    }
  }
  return done;
}

}  // namespace QvGeTess
