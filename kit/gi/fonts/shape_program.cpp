/*
 * Interprets the byte-code program of a font shape, turning it into polylines, arcs and circles,
 * and into the box around them. qvRunShape finds the shape, marks its code as running and lets a
 * ShapeProgram read commands through a cursor until the end byte or an error. Position, scale,
 * pen, position stack and step count live in one QvShxRunState, so a sub-shape run on that state
 * carries on where its caller stood. A stroke opens with begin, which stores the polyline before
 * it; finish stores the last one. Without a target the same walk still gives the box and the end
 * position.
 */
#include "kit/gi/fonts/shape_program.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/gi/fonts/shx_cursor.h"
#include "kit/gi/fonts/shx_font.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * kPi;
// A full turn is made by adding two pi to one angle, so the difference taken later can be off by
// rounding; within this margin it counts as a circle.
constexpr double kFullTurnTolerance = 1e-10;

// Unit steps of the sixteen vector directions.
constexpr QvGeVector2d kDirections[16] = {
    {1, 0},  {1, 0.5},   {1, 1},   {0.5, 1},  {0, 1},  {-0.5, 1}, {-1, 1},  {-1, 0.5},
    {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1}, {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5}};

// Command bytes.
enum Command : std::uint8_t {
  kEnd = 0,
  kPenDown = 1,
  kPenUp = 2,
  kDivideScale = 3,
  kMultiplyScale = 4,
  kPush = 5,
  kPop = 6,
  kSubShape = 7,
  kMove = 8,
  kMoves = 9,
  kOctantArc = 10,
  kFractionArc = 11,
  kBulge = 12,
  kBulges = 13,
  kVerticalOnly = 14,
};

QvGePoint3d flat(const QvGePoint2d& p) { return {p.x, p.y, 0.0}; }

QvGePoint2d onCircle(const QvGePoint2d& center, double radius, double angle) {
  return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

// The centre of the circle through a, b and c (not on one line).
QvGePoint2d circleCenter(const QvGePoint2d& a, const QvGePoint2d& b, const QvGePoint2d& c) {
  // d is four times the signed area of the triangle a, b, c, so it is 0 for points on one line;
  // bulgeSegment turns away a zero bulge and a zero chord before it gets here.
  const double d = 2.0 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
  const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
  return {(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
          (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d};
}

// One program of one shape: the commands read through its cursor act on the shared state.
class ShapeProgram {
 public:
  ShapeProgram(QvShxRunState& state, const QvShxFont& font, QvShxCursor& cursor, bool inSubShape)
      : s_(state), font_(font), in_(cursor), inSubShape_(inSubShape) {}

  QvResultCode run() {
    QvResultCode result = 0;
    while (result == 0 && !s_.ended) {
      if (!tick()) return eQvKeyNotFound;
      const std::uint8_t command = in_.byte();
      if (command == kEnd) break;
      result = execute(command);
    }
    return result;
  }

  // Records the polyline being collected when it has two or more points.
  void finish() {
    // A single point is a start with no stroke after it, as a pen-up move leaves behind, and is
    // dropped. drawn is set before the target is looked at, so it holds when only measuring too.
    if (s_.current.size() >= 2) {
      s_.drawn = true;
      if (s_.target != nullptr) {
        QvPolyPolygon3d& lines = s_.target->polylines;
        lines.counts.push_back(static_cast<std::int32_t>(s_.current.size()));
        lines.points.insert(lines.points.end(), s_.current.begin(), s_.current.end());
      }
    }
    s_.current.clear();
  }

 private:
  // The count is in the shared state, so sub-shapes use up their caller's budget instead of
  // getting a new one. The loops over operand pairs tick as well; when one of them runs out it
  // just returns, and the next tick in run reports the error.
  bool tick() { return ++s_.steps <= kQvShxMaxSteps; }
  // When measuring, pen-up moves widen the box and count as drawn, just as pen-down ones do.
  bool marks() const { return s_.penDown || s_.measure; }
  bool unifont() const { return (s_.kind & QvFont::kUnifont) != 0; }
  bool bigFont() const { return (s_.kind & QvFont::kBigFont) != 0; }
  QvGeVector2d scaled(double dx, double dy) const { return {dx * s_.scale.x, dy * s_.scale.y}; }

  QvResultCode execute(std::uint8_t command) {
    switch (command) {
      case kPenDown: s_.penDown = true; break;
      case kPenUp: s_.penDown = false; break;
      case kDivideScale: divideScale(in_.byte()); break;
      case kMultiplyScale: return multiplyScale(in_.byte());
      case kPush: push(); break;
      case kPop: pop(); break;
      case kSubShape: return subShape();
      case kMove: move(); break;
      case kMoves: moves(); break;
      case kOctantArc: octantArcCommand(); break;
      case kFractionArc: fractionArcCommand(); break;
      case kBulge: bulge(); break;
      case kBulges: bulges(); break;
      case kVerticalOnly:
        if (!s_.vertical || inSubShape_) skipNextCommand();
        break;
      // The high four bits are the length, the low four the direction: 0x24 is length 2 in
      // direction 4, a step of (0, 2) before scaling. The cases above take precedence, so bytes 1
      // to 14 are never vectors.
      default: vector(command >> 4, command & 0x0F); break;
    }
    return 0;
  }

  // A zero divisor leaves the scale as it is.
  void divideScale(std::uint8_t divisor) {
    if (divisor == 0) return;
    s_.scale = {s_.scale.x / divisor, s_.scale.y / divisor};
  }
  // A scale past the bound ends the program as a damaged one, the scale set back to one so
  // that nothing of the damage carries to the next character.
  QvResultCode multiplyScale(std::uint8_t factor) {
    // From a scale of 1, three factors of 255 give 16581375, still within the bound of 16777216; a
    // further factor of 2 goes past it.
    s_.scale = {s_.scale.x * factor, s_.scale.y * factor};
    if (std::abs(s_.scale.x) <= kQvShxMaxScale && std::abs(s_.scale.y) <= kQvShxMaxScale) return 0;
    s_.scale = {1.0, 1.0};
    return eQvKeyNotFound;
  }
  void push() {
    if (s_.positions.size() >= kQvShxMaxPositionStack) {
      // ended is shared state, so the programs of the calling shapes stop as well, with result 0
      // rather than an error.
      s_.ended = true;
      return;
    }
    s_.positions.push_back(s_.position);
  }
  void pop() {
    if (s_.positions.empty()) return;
    // No line is drawn to the restored position, since the next stroke begins there. The stack is
    // shared, so a sub-shape can pop what its caller pushed.
    s_.position = s_.positions.back();
    s_.positions.pop_back();
  }

  // Strokes.
  void begin(const QvGePoint2d& point) {
    if (marks()) s_.widen(point);
    // Must come before current is refilled, or the polyline collected so far would be lost.
    finish();
    s_.current.assign(1, flat(point));
    s_.position = point;
  }
  void lineTo(const QvGePoint2d& point) {
    if (marks()) {
      s_.widen(point);
      s_.current.push_back(flat(point));
    }
    s_.position = point;
  }
  void step(const QvGeVector2d& by) {
    begin(s_.position);
    lineTo(s_.position + by);
  }

  void vector(int length, int direction) {
    const QvGeVector2d unit = kDirections[direction];
    step(scaled(length * unit.x, length * unit.y));
  }
  void move() {
    const double dx = in_.signedByte();
    const double dy = in_.signedByte();
    step(scaled(dx, dy));
  }
  void moves() {
    // One begin for the whole list keeps its points in a single polyline, whereas step starts a
    // new one for each vector.
    begin(s_.position);
    while (tick()) {
      const double dx = in_.signedByte();
      const double dy = in_.signedByte();
      if (dx == 0 && dy == 0) return;
      lineTo(s_.position + scaled(dx, dy));
    }
  }

  void octantArcCommand() {
    const std::uint8_t radius = in_.byte();
    const std::int8_t octants = in_.signedByte();
    octantArc(0, 0, radius, octants);
  }
  void fractionArcCommand() {
    const std::uint8_t start = in_.byte();
    const std::uint8_t end = in_.byte();
    const std::uint8_t high = in_.byte();
    const std::uint8_t low = in_.byte();
    const std::int8_t octants = in_.signedByte();
    octantArc(start, end, 256 * high + low, octants);
  }
  void octantArc(int startOffset, int endOffset, int radius, std::int8_t octantByte) {
    // The top bit gives the sense alone and the other seven bits are read as they stand: -110
    // (0x92) is clockwise with first octant 1 and count 2.
    const bool clockwise = octantByte < 0;
    const int o = octantByte & 0x7F;
    const int first = (o >> 4) & 0x0F;
    int count = (o & 0x0F) == 0 ? 8 : o & 0x0F;
    // With an end offset the last octant is covered in part, and the offset is added to its start.
    // For start 128, end 64, first 1 and count 2 counterclockwise, a is 1.5 octants (67.5 degrees)
    // and b is 2.25 octants (101.25 degrees).
    if (endOffset != 0) --count;
    const double step = kPi / 4.0;
    double a = 0.0, b = 0.0;
    if (clockwise) {
      const int last = first - count < 0 ? first - count + 8 : first - count;
      a = (first - startOffset / 256.0) * step;
      b = (last - endOffset / 256.0) * step;
    } else {
      const int last = first + count >= 8 ? first + count - 8 : first + count;
      a = (first + startOffset / 256.0) * step;
      b = (last + endOffset / 256.0) * step;
    }
    // The current position is the arc's point at angle a, so the centre lies one radius back from
    // it.
    const QvGePoint2d center(s_.position.x - std::cos(a) * s_.scale.x * radius,
                             s_.position.y - std::sin(a) * s_.scale.y * radius);
    const double r = radius * s_.scale.x;
    if (clockwise) {
      // emitArc wants rising angles, so a clockwise arc is handed over from its end to its start.
      // Eight octants wrap round to a equal to b, and the added turn then makes a full circle.
      emitArc(center, b, a > b ? a : a + kTwoPi, r);
    } else {
      emitArc(center, a, b > a ? b : b + kTwoPi, r);
    }
    // Runs with the pen up too, when emitArc does nothing, so that the arc still moves the
    // position.
    begin({center.x + std::cos(b) * s_.scale.x * radius,
           center.y + std::sin(b) * s_.scale.y * radius});
  }

  void bulge() {
    const double dx = in_.signedByte();
    const double dy = in_.signedByte();
    const double b = in_.signedByte();
    bulgeSegment(scaled(dx, dy), b);
  }
  void bulges() {
    while (tick()) {
      const double dx = in_.signedByte();
      const double dy = in_.signedByte();
      // The closing 0, 0 pair has no bulge byte after it; skipPairs relies on the same layout.
      if (dx == 0 && dy == 0) return;
      const double b = in_.signedByte();
      bulgeSegment(scaled(dx, dy), b);
    }
  }
  void bulgeSegment(const QvGeVector2d& by, double b) {
    if (b == 0.0) {
      step(by);
      return;
    }
    const QvGePoint2d start = s_.position;
    const QvGePoint2d end = start + by;
    const double chord = std::hypot(by.x, by.y);
    if (chord == 0.0) return;  // no displacement: nothing to draw
    const double phi = std::atan2(by.y, by.x);
    // A bulge of 127 gives half the chord, a semicircle. For a step of (10, 0) the middle is (5,
    // -5), right of the direction of travel, and the centre (5, 0) with radius 5; a negative bulge
    // goes to the left.
    const double sagitta = b * chord / 254.0;
    const QvGePoint2d middle((start.x + end.x) / 2.0 + sagitta * std::cos(phi - kPi / 2.0),
                             (start.y + end.y) / 2.0 + sagitta * std::sin(phi - kPi / 2.0));
    const QvGePoint2d center = circleCenter(start, middle, end);
    double a0 = std::atan2(start.y - center.y, start.x - center.x);
    double a1 = std::atan2(end.y - center.y, end.x - center.x);
    // An arc with a negative bulge runs clockwise, so its ends are swapped to keep the angles
    // rising.
    if (b < 0.0) std::swap(a0, a1);
    if (a0 > a1) a1 += kTwoPi;
    emitArc(center, a0, a1, center.distance(start));
    begin(end);
  }

  void emitArc(const QvGePoint2d& center, double a0, double a1, double radius) {
    if (!marks()) return;
    // The box takes in nine evenly spaced points of the arc, ends included, not its exact
    // extremes.
    for (int i = 0; i <= 8; ++i) s_.widen(onCircle(center, radius, a0 + (a1 - a0) * i / 8.0));
    s_.drawn = true;
    finish();
    if (s_.target == nullptr) return;
    if (std::abs((a1 - a0) - kTwoPi) <= kFullTurnTolerance) {
      s_.target->circles.push_back({center, radius});
    } else {
      s_.target->arcs.push_back({onCircle(center, radius, a0),
                                 onCircle(center, radius, (a0 + a1) / 2.0),
                                 onCircle(center, radius, a1)});
    }
  }

  QvResultCode subShape();
  QvResultCode runInCompanion(std::uint32_t code);
  void skipNextCommand();

  QvShxRunState& s_;
  const QvShxFont& font_;
  QvShxCursor& in_;
  bool inSubShape_;
};

QvResultCode ShapeProgram::subShape() {
  std::uint32_t code = 0;
  bool nestedFlag = true;
  bool extended = false;
  const QvGePoint2d savedScale = s_.scale, savedPosition = s_.position;
  if (bigFont()) {
    code = in_.byte();
    nestedFlag = false;
    if (code == 0) {
      extended = true;
      nestedFlag = true;
      code = std::uint32_t(in_.byte()) << 8;
      code |= in_.byte();
      const double x0 = in_.signedByte();
      const double y0 = in_.signedByte();
      s_.position = s_.position + QvGeVector2d(x0, y0);
      const double width = in_.signedByte();
      const double height = in_.signedByte();
      // Replaces the current scale rather than multiplying it: a width of 4 and a height of 8 over
      // a sub-shape height of 8 give (0.5, 1).
      if (const std::uint8_t h = font_.subShapeHeight(); h != 0) s_.scale = {width / h, height / h};
    }
  } else if (unifont()) {
    code = std::uint32_t(in_.byte()) << 8;
    code |= in_.byte();
  } else {
    code = in_.byte();
  }
  QvGePoint2d end;
  QvResultCode result = qvRunShape(s_, font_, code, end, nestedFlag);
  if (result != 0 && bigFont() && font_.companion() != nullptr) result = runInCompanion(code);
  // The extended form leaves scale and position as they were before the call; after the other
  // forms the caller goes on with what the sub-shape left.
  if (extended) {
    s_.scale = savedScale;
    s_.position = savedPosition;
  }
  return result;
}

// A big font's missing sub-shape drawn from its companion, scaled by the ratio of ascents.
QvResultCode ShapeProgram::runInCompanion(std::uint32_t code) {
  const QvSmartPtr<QvShxFont> companion = QvSmartPtr<QvShxFont>::cast(font_.companion());
  if (!companion) return eQvKeyNotFound;
  const auto ascentOr1 = [](double a) { return a != 0.0 ? a : 1.0; };
  const double k = ascentOr1(font_.ascent()) / ascentOr1(companion->ascent());
  // A state of its own, because the companion's codes and kind differ from this font's. The steps
  // are carried in and back out, so changing fonts does not renew the budget.
  QvShxRunState inner;
  inner.scale = {s_.scale.x * k, s_.scale.y * k};
  inner.position = s_.position;
  inner.measure = s_.measure;
  inner.vertical = s_.vertical;
  inner.kind = companion->kindFlags();
  inner.target = s_.target;
  inner.steps = s_.steps;
  QvGePoint2d end;
  const QvResultCode result = qvRunShape(inner, *companion, code, end, false);
  s_.steps = inner.steps;
  s_.position = end;
  // Without this test the untouched box of an undrawn run, 1e50 down to -1e50, would blow up the
  // caller's.
  if (inner.drawn) {
    s_.drawn = true;
    s_.widen(inner.extentsMin);
    s_.widen(inner.extentsMax);
  }
  return result;
}

// Skips the command after a vertical-only mark with its operands.
void ShapeProgram::skipNextCommand() {
  std::uint8_t command = in_.byte();
  while (command == kVerticalOnly) command = in_.byte();  // skips the one after it as well
  // Operands have to be skipped exactly, or they would be run as commands: after 14, 8, 3, 4 the
  // bytes 3, 4 would divide the scale by 4.
  const auto skip = [this](std::size_t count) { in_.seek(in_.position() + count); };
  const auto skipPairs = [this](bool withBulge) {
    while (tick()) {
      const std::uint8_t dx = in_.byte(), dy = in_.byte();
      if (dx == 0 && dy == 0) return;
      if (withBulge) in_.byte();
    }
  };
  switch (command) {
    case kDivideScale:
    case kMultiplyScale: skip(1); break;
    case kSubShape:
      if (unifont()) {
        skip(2);
      } else if (in_.byte() == 0 && bigFont()) {
        // The extended form's two code bytes, two offsets, width and height, as subShape reads
        // them.
        skip(6);
      }
      break;
    case kMove:
    case kOctantArc: skip(2); break;
    case kMoves: skipPairs(false); break;
    case kFractionArc: skip(5); break;
    case kBulge: skip(3); break;
    case kBulges: skipPairs(true); break;
    default: break;
  }
}

// Marks code as running for the length of its program.
class RunningCode {
 public:
  RunningCode(QvShxRunState& state, std::uint16_t code) : state_(state) {
    state_.running.push_back(code);
  }
  // Being a destructor, it also takes the code off when a read past the image throws.
  ~RunningCode() { state_.running.pop_back(); }
  RunningCode(const RunningCode&) = delete;
  RunningCode& operator=(const RunningCode&) = delete;

 private:
  QvShxRunState& state_;
};

}  // namespace

void QvShxRunState::widen(const QvGePoint2d& point) {
  // The box starts inside out, so the first point sets both corners.
  extentsMin = {std::min(extentsMin.x, point.x), std::min(extentsMin.y, point.y)};
  extentsMax = {std::max(extentsMax.x, point.x), std::max(extentsMax.y, point.y)};
}

QvResultCode qvRunShape(QvShxRunState& state, const QvShxFont& font, std::uint32_t code,
                        QvGePoint2d& end, bool inSubShape) {
  const QvShxShapeEntry* entry = font.findShape(code);
  if (entry == nullptr) return eQvKeyNotFound;
  const std::uint16_t key = entry->code;
  if (state.running.size() >= static_cast<std::size_t>(kQvShxMaxSubShapeNesting) ||
      std::find(state.running.begin(), state.running.end(), key) != state.running.end())
    return eQvKeyNotFound;
  const RunningCode running(state, key);
  // Scale, position and stack are not reset here, only the pen; a sub-shape therefore starts pen
  // down whatever its caller had set.
  state.penDown = true;
  QvShxCursor cursor(font.image(), entry->offset);
  cursor.skipName();
  ShapeProgram program(state, font, cursor, inSubShape);
  const QvResultCode result = program.run();
  end = state.position;
  // Also runs after an error, so strokes made before it are kept.
  program.finish();
  return result;
}
