// Pattern families turned upright, stroked, and cut into dashes.
#include "kit/ge/hatch/hatch_dashes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/ge/hatch/hatch_strokes.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// A length in the turned frame, used both for line spacing and for strokes on the box's sides; it
// does not follow the tolerance in the options.
constexpr double kCoincident = 1e-10;

// A turn about the origin, cosine and sine taken once.
struct Turn {
  explicit Turn(double angle) : c(std::cos(angle)), s(std::sin(angle)) {}
  QvGePoint2d apply(const QvGePoint2d& p) const { return {p.x * c - p.y * s, p.x * s + p.y * c}; }
  // The transpose of the rotation, which is its inverse, so dashes return to the boundary's frame.
  QvGePoint2d undo(const QvGePoint2d& p) const { return {p.x * c + p.y * s, -p.x * s + p.y * c}; }
  double c, s;
};

// A pattern family in the upright frame, where its lines are vertical. offset.x is the spacing
// between lines and offset.y the slide of the dash pattern from one line to the next. period sums
// dash and gap lengths.
struct Family {
  Turn turn;
  QvGePoint2d base;       // B
  QvGeVector2d offset;    // C
  double period = 0.0;    // E
  std::size_t drawn = 0;  // n: dashes and dots
};

bool finiteFamily(const QvHatchPatternLine& line) {
  if (!std::isfinite(line.angle) || !std::isfinite(line.basePoint.x) || !std::isfinite(line.basePoint.y) ||
      !std::isfinite(line.offset.x) || !std::isfinite(line.offset.y))
    return false;
  for (const double d : line.dashes)
    if (!std::isfinite(d)) return false;
  return true;
}

struct Box {
  // Initialisers run in declaration order, so minX is set before the others read it. The inverted
  // start lets the first point fix all four sides.
  double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
  void add(const QvGePoint2d& p) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
};

// The piece estimate of a family over the box: lines times the dashes a line of the box's
// height holds.
double pieceEstimate(const Family& family, const Box& box, double lines) {
  if (family.drawn == 0) return lines;
  // Dots without gaps would repeat endlessly at one spot. The infinite estimate makes the caller
  // leave the family out and avoids dividing by zero.
  if (family.period == 0.0) return std::numeric_limits<double>::infinity();
  // With 2 drawn items per period of 3, 10 lines and height 30, the estimate is 200.
  return std::ceil(static_cast<double>(family.drawn) * lines * (box.maxY - box.minY) / family.period);
}

// Cuts one upright stroke into the family's dashes; false when the taker stops.
bool cutStroke(const QvHatchPatternLine& line, const Family& family, const QvGeHatchStroke& stroke,
               QvGeHatchDashTaker& taker) {
  const double x = stroke.start.x;
  const double bottom = stroke.start.y, top = stroke.end.y;
  // Rounds to the nearest line index, since the stroke's x may be slightly off an exact multiple
  // of the spacing.
  const double k = std::floor((x - family.base.x) / family.offset.x + 0.5);
  const double origin = family.base.y + k * family.offset.y;
  // Steps whole periods from the origin to a period start at or below the stroke's bottom. Origin
  // 10, bottom 3 and period 4 give 10 - 2 * 4 = 2.
  double z = origin - std::ceil((origin - bottom) / family.period) * family.period;
  const auto clamp = [&](double v) { return std::min(std::max(v, bottom), top); };
  while (z < top) {
    const double before = z;
    for (const double d : line.dashes) {
      if (d >= 0.0) {
        const QvGePoint2d a = family.turn.undo({x, clamp(z)});
        const QvGePoint2d b = d > 0.0 ? family.turn.undo({x, clamp(z + d)}) : a;
        // A dash outside the stroke is clamped to a single point and fails the length test. A dot
        // has no length to test, so its unclamped z must lie within the stroke.
        const bool pass = d > 0.0 ? !a.isWithinTolerance(b) : (bottom <= z && z <= top);
        if (pass && !taker.takeDash(a, b)) return false;
      }
      // Gaps are negative and only move z on. Dashes 2, -1 from z = 2 on a stroke from 3 to 7 give
      // 3 to 4, then 5 to 7.
      z += std::fabs(d);
    }
    // A period lost in the magnitude of z would never reach the top.
    if (!(z > before)) break;
  }
  return true;
}

}  // namespace

QvGeHatchDashResult qvGeStrokeHatchWithDashes(std::span<const QvHatchPatternLine> lines,
                                              const QvGeHatchBoundary& boundary,
                                              const QvGeHatchDashOptions& options,
                                              QvGeHatchDashTaker& taker) {
  QvGeHatchDashResult result;
  if (boundary.segments.empty()) return result;
  QvGeHatchStrokeOutput output;
  for (const QvHatchPatternLine& line : lines) {
    if (!finiteFamily(line)) {
      ++result.degenerateFamilies;
      continue;
    }
    // The angle that turns the family's lines vertical: a horizontal family, angle 0, turns by a
    // quarter circle.
    const double t = kHalfPi - line.angle;
    Family family{Turn(t), {}, {}, 0.0, 0};
    family.base = family.turn.apply(line.basePoint);
    const QvGePoint2d c = family.turn.apply({line.offset.x, line.offset.y});
    family.offset = {c.x, c.y};
    for (const double d : line.dashes) {
      family.period += std::fabs(d);
      if (d >= 0.0) ++family.drawn;
    }
    // Clearing drawn as well makes the estimate count plain lines. The test for a positive period
    // keeps a family of dots without gaps from turning into solid lines.
    if (family.period < options.minimumDashPeriod && family.period > 0.0) family.period = 0.0, family.drawn = 0;
    // Must come before the divisions by offset.x, here and in cutStroke.
    if (std::fabs(family.offset.x) <= kCoincident) {
      ++result.degenerateFamilies;
      continue;
    }
    // Negating both components only reverses the numbering of the lines, so each keeps its dash
    // phase. Angle 0 with offset (0, 1) turns into (-1, 0) and becomes (1, 0).
    if (family.offset.x < 0.0) family.offset = family.offset.negated();

    // A fresh copy for each family, since each turns the boundary by its own angle.
    QvGeHatchBoundary turned{boundary.segments, boundary.loopFlags};
    Box box;
    for (QvGeHatchSegment& segment : turned.segments) {
      segment.start = family.turn.apply(segment.start);
      segment.end = family.turn.apply(segment.end);
      box.add(segment.start);
      box.add(segment.end);
    }
    const double across = (box.maxX - box.minX) / family.offset.x;
    const double estimate = pieceEstimate(family, box, std::ceil(across));
    const double limit = options.densityLimit;
    // The negated comparisons also refuse NaN. across is tested separately because a box of no
    // height can give an estimate of 0 however many lines cross it, and it is cast to an integer
    // below.
    if (!(estimate <= limit) || !(across <= limit)) {
      ++result.denseFamilies;
      continue;
    }
    QvGeEqualStepHatchStrokes generator(family.base.x, family.offset.x);
    QvGeHatchStrokeOptions strokeOptions;
    strokeOptions.style = options.style;
    strokeOptions.tolerance = options.tolerance;
    strokeOptions.strokeLimit = options.densityLimit;
    output.strokes.reserve(std::min<std::size_t>(static_cast<std::size_t>(across) + 1, 1u << 16));
    qvGeStrokeHatch(turned, generator, strokeOptions, output);
    // All strokes are gathered before the first dash is handed over, so a family dropped here
    // leaves nothing half drawn.
    if (output.truncated) {
      ++result.denseFamilies;
      continue;
    }
    for (const QvGeHatchStroke& stroke : output.strokes) {
      if (std::fabs(stroke.start.x - box.minX) <= kCoincident || std::fabs(stroke.start.x - box.maxX) <= kCoincident)
        continue;
      // Period 0 means solid lines here, as dots without gaps were refused by the estimate;
      // cutStroke divides by the period and must not see 0.
      const bool going = family.period == 0.0
                             ? taker.takeDash(family.turn.undo(stroke.start), family.turn.undo(stroke.end))
                             : cutStroke(line, family, stroke, taker);
      if (!going) {
        // Later families are neither drawn nor counted once the taker stops.
        result.stopped = true;
        return result;
      }
    }
  }
  return result;
}
