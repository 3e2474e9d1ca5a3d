/*
 * Builds the filled quads of wide line segments, with one held piece per pattern slot in the
 * shared render state. hctWidePieceCorners finds the two corners at each end, square or mitred;
 * flushing a slot releases its piece, untwists it and fills it. The two intersection tests work in
 * x and y only and use no shared state.
 */
#include "toolkit/render/detail/wide_segment_fill.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "toolkit/render/render_state.h"
#include "toolkit/render/detail/solid_fill.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

bool hasMitre(double angle) { return angle != kHctNoMitre && std::isfinite(angle); }

double into0To2Pi(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0.0 ? a + kTwoPi : a;
}

}  // namespace

void hctFillWidePiece(HctDrawing* drawing, const HctWidePiece& piece, const HctMatrix* transforms,
                      int32_t slot) {
  if (piece.shared) {
    hctFillSolid(drawing, piece.start[0], piece.start[1], piece.end[0], piece.end[1],
                 transforms);
  } else {
    hctFillSolidInOneViewport(drawing, piece.start[0], piece.start[1], piece.end[0],
                              piece.end[1], transforms, slot);
  }
}

void hctWidePieceCorners(const HctPoint3d& p0, const HctPoint3d& p1, double w0, double w1,
                         double a0, double a1, HctPoint3d* startCorners,
                         HctPoint3d* endCorners) {
  const double dx = p1.x - p0.x, dy = p1.y - p0.y;
  // A zero-length segment counts as pointing along +y, so its square offset still has a direction.
  const double direction = dx == 0.0 ? (dy < 0.0 ? -kPi / 2.0 : kPi / 2.0) : std::atan2(dy, dx);
  const double square = into0To2Pi(direction + kPi / 2.0);
  // A mitre line has two opposite directions; the one within 90 degrees of square is used, so
  // corner 0 stays left of travel. Going along +x, square is 90 degrees: a mitre of 225 is 135
  // away and becomes 405, the same as 45.
  auto offsetAngle = [square](double mitre) {
    if (!hasMitre(mitre)) return square;
    const double d = std::fabs(mitre - square);
    return d >= kPi / 2.0 && d <= 4.71238898038469 ? mitre + kPi : mitre;
  };
  auto corners = [](const HctPoint3d& p, double width, double angle, HctPoint3d* out) {
    const double ox = std::cos(angle) * width / 2.0, oy = std::sin(angle) * width / 2.0;
    out[0] = {p.x + ox, p.y + oy, p.z};
    out[1] = {p.x - ox, p.y - oy, p.z};
  };
  corners(p0, w0, offsetAngle(a0), startCorners);
  corners(p1, w1, offsetAngle(a1), endCorners);
}

void hctFlushWidePiece(HctDrawing* drawing, const HctMatrix* transforms, int32_t slot) {
  HctRenderState* state = hctRenderState();
  if (!state || slot < 0 || slot >= kHctPatternSlots) return;
  HctWidePiece& piece = state->pattern.held[slot];
  if (!piece.held) return;
  // Released before the fill, so null transforms discard the piece undrawn.
  piece.held = 0;
  // If the two long sides cross, the quad would be a bow tie; swapping the end corners untwists
  // it.
  if (hctSegmentsIntersect2d(piece.start[0], piece.end[0], piece.start[1], piece.end[1])) {
    std::swap(piece.end[0], piece.end[1]);
  }
  if (transforms) hctFillWidePiece(drawing, piece, transforms, slot);
}

void hctFlushWidePieces(HctDrawing* drawing, const HctMatrix* transforms) {
  const HctRenderState* state = hctRenderState();
  if (!state) return;
  // Every path ends here; most hold no piece in any record.
  for (int32_t slot = 0; slot < kHctPatternSlots; ++slot) {
    if (state->pattern.held[slot].held) hctFlushWidePiece(drawing, transforms, slot);
  }
}

void hctClearHeldWidePieces() {
  HctRenderState* state = hctRenderState();
  if (!state) return;
  for (HctWidePiece& piece : state->pattern.held) piece.held = 0;
}

bool hctLinesIntersect2d(const HctPoint3d& a0, const HctPoint3d& a1, const HctPoint3d& b0,
                         const HctPoint3d& b1, HctPoint3d* out) {
  const double ax = a1.x - a0.x, ay = a1.y - a0.y, bx = b1.x - b0.x, by = b1.y - b0.y;
  const double denominator = ax * by - ay * bx;
  const double scale = std::hypot(ax, ay) * std::hypot(bx, by);
  // The tolerance is relative to both lengths, so it bounds the sine of the angle between the
  // lines. The negated comparison also turns away zero-length input and NaN.
  if (!(std::fabs(denominator) > 1e-12 * scale)) return false;
  const double t = ((b0.x - a0.x) * by - (b0.y - a0.y) * bx) / denominator;
  // t is not limited to 0..1, so the point may lie beyond either segment; z is taken from a1.
  const HctPoint3d x{a0.x + t * ax, a0.y + t * ay, a1.z};
  if (!std::isfinite(x.x) || !std::isfinite(x.y)) return false;
  *out = x;
  return true;
}

bool hctSegmentsIntersect2d(const HctPoint3d& a0, const HctPoint3d& a1, const HctPoint3d& b0,
                            const HctPoint3d& b1) {
  auto side = [](const HctPoint3d& p, const HctPoint3d& q, const HctPoint3d& r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  const double d1 = side(a0, a1, b0), d2 = side(a0, a1, b1);
  const double d3 = side(b0, b1, a0), d4 = side(b0, b1, a1);
  // The signs are strict: segments that merely touch or lie on one line do not count as crossing.
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}
