// Boundaries and stroke comparisons shared by the hatch stroking tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "kit/ge/hatch/hatch_strokes.h"

// Appends the axis-aligned rectangle from (x0, y0) to (x1, y1) as a loop of the given flags.
inline void addRectangle(QvGeHatchBoundary& boundary, double x0, double y0, double x1, double y1,
                         std::int32_t flags) {
  const auto loop = static_cast<std::int32_t>(boundary.loopFlags.size());
  boundary.loopFlags.push_back(flags);
  const QvGePoint2d p[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int i = 0; i < 4; ++i) boundary.segments.push_back({p[i], p[(i + 1) % 4], loop});
}

// A stroke with its ends in lexicographic order, for comparing stroke sets.
struct Piece {
  double ax, ay, bx, by;
  static Piece of(const QvGePoint2d& a, const QvGePoint2d& b) {
    return std::tie(a.x, a.y) <= std::tie(b.x, b.y) ? Piece{a.x, a.y, b.x, b.y} : Piece{b.x, b.y, a.x, a.y};
  }
  bool near(const Piece& o) const {
    return std::fabs(ax - o.ax) < 1e-9 && std::fabs(ay - o.ay) < 1e-9 && std::fabs(bx - o.bx) < 1e-9 &&
           std::fabs(by - o.by) < 1e-9;
  }
  bool operator<(const Piece& o) const {
    return std::make_tuple(std::round(ax * 1e6), std::round(ay * 1e6), bx, by) <
           std::make_tuple(std::round(o.ax * 1e6), std::round(o.ay * 1e6), o.bx, o.by);
  }
};

inline std::vector<Piece> sortedPieces(std::vector<Piece> pieces) {
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

inline std::vector<Piece> piecesOf(const QvGeHatchStrokeOutput& output) {
  std::vector<Piece> pieces;
  for (const QvGeHatchStroke& s : output.strokes) pieces.push_back(Piece::of(s.start, s.end));
  return sortedPieces(pieces);
}

// Whether two sets of pieces are the same within 1e-9, whatever their order.
inline bool samePieces(std::vector<Piece> got, std::vector<Piece> want) {
  got = sortedPieces(got);
  want = sortedPieces(want);
  if (got.size() != want.size()) return false;
  for (std::size_t i = 0; i < got.size(); ++i)
    if (!got[i].near(want[i])) return false;
  return true;
}
