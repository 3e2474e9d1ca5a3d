/*
 * Reads shape definition bytes in two passes. The walk functions find where a definition ends and
 * prove that its operands lie inside the block, without interpreting them. decodeShape runs
 * walkShape first, then steps over the same command boundaries again and feeds the movements to a
 * PenTracer, which collects the pen-down polylines. Both passes take command lengths from
 * commandLength, so they cannot disagree about where a command starts.
 */
#include "tools/make_init_data/shape_decoder.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "common/shape_glyphs/shape_encoder.h"

namespace mireval::init_data {

// The stroke glyphs and their shape bytes, shared with the drawing kit.
using namespace shape_glyphs;
namespace {

// A push on a full stack is ignored and a pop on an empty one does nothing; neither is reported as
// an error.
constexpr std::size_t kPositionStackDepth = 5;
// 11.25 degrees per chord: a quarter circle becomes 8 chords and a full circle 32.
constexpr double kArcStep = std::numbers::pi / 16;
// A bulge of 127 gives a sagitta of 127/254, half the chord, which is a semicircle.
constexpr double kBulgeToSagitta = 1.0 / 254.0;

// Unit steps of the 16 vector directions (0 east, 4 north, 8 west, 12 south).
constexpr std::array<DecodedPoint, 16> kDirections = {{
    {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {-0.5, 1}, {-1, 1}, {-1, 0.5},
    {-1, 0}, {-1, -0.5}, {-1, -1}, {-0.5, -1}, {0, -1}, {0.5, -1}, {1, -1}, {1, -0.5},
}};

// Positions in messages count from the start of the font's block, not of the file.
std::string at(std::size_t offset) { return " at block offset " + std::to_string(offset); }

// Length in bytes of the command at pos (with its operands), or nullopt when the
// command is unknown or runs past the end of the block. 0 (end) has length 1.
std::optional<std::size_t> commandLength(std::span<const std::uint8_t> block, std::size_t pos) {
  // pos must lie inside the block, otherwise this subtraction wraps. Both callers test that or
  // rely on an earlier walk.
  const std::size_t left = block.size() - pos;
  const std::uint8_t c = block[pos];
  auto fixed = [&](std::size_t n) -> std::optional<std::size_t> {
    return n <= left ? std::optional<std::size_t>(n) : std::nullopt;
  };
  auto run = [&](std::size_t item) -> std::optional<std::size_t> {
    // items of `item` bytes after the code until a (0, 0) pair
    std::size_t p = pos + 1;
    // The pair is tested only where an item begins, so zeros from two neighbouring items do not
    // end the run. After the code, 3 0 0 5 0 0 holds the items (3, 0) and (0, 5), then the end,
    // and the length is 7 with the code byte.
    while (p + 2 <= block.size()) {
      if (block[p] == 0 && block[p + 1] == 0) return p + 2 - pos;
      // For arc runs an item is three bytes, yet the closing pair is still two, without a bulge
      // byte.
      p += item;
    }
    return std::nullopt;
  };
  // A high nibble other than 0 makes the byte a complete vector: length in the high nibble,
  // direction in the low one.
  if (c >= 0x10) return 1;
  switch (c) {
    case kShapeEnd: case kPenDown: case kPenUp: case kPushPosition: case kPopPosition:
    case kVerticalOnly:
      return 1;
    case kDivideScale: case kMultiplyScale: case kSubshape:
      return fixed(2);
    case kVector: case kOctantArc:
      return fixed(3);
    case kBulgeArc:
      return fixed(4);
    case kFractionalArc:
      return fixed(6);
    case kVectorRun:
      return run(2);
    case kBulgeArcRun:
      return run(3);
    default:
      return std::nullopt;
  }
}

// Offset behind the NUL ending the shape name at position, or nullopt.
std::optional<std::size_t> skipName(std::span<const std::uint8_t> block, std::size_t position) {
  for (std::size_t p = position; p < block.size(); ++p) {
    if (block[p] == 0) return p + 1;
  }
  return std::nullopt;
}

// The pen state of the decoder.
class PenTracer {
 public:
  void setDown(bool down) {
    down_ = down;
    // Lifting the pen ends the current polyline. Lowering it starts none until the first move, so
    // a down and up without movement leaves no empty stroke.
    if (!down) open_ = false;
  }
  void moveBy(double dx, double dy) { moveTo({pen_.x + dx, pen_.y + dy}); }
  void moveTo(DecodedPoint p) {
    if (down_) {
      if (!open_) {
        // A new polyline begins at the position before the move; without it the first segment
        // would be lost.
        strokes_.push_back({pen_});
        open_ = true;
      }
      strokes_.back().push_back(p);
    }
    // Updated last, because the new stroke above needs the old position.
    pen_ = p;
  }
  // Follows the arc around centre from angle a0 through sweep (positive: counterclockwise).
  void arc(DecodedPoint centre, double radius, double a0, double sweep) {
    // At least one step, so even a tiny sweep still moves the pen to its end.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kArcStep)));
    for (int i = 1; i <= steps; ++i) {
      // Each angle is computed from a0 rather than added up, so rounding does not build up and the
      // last step lands on a0 + sweep.
      const double a = a0 + sweep * i / steps;
      moveTo({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
  }
  void push() {
    if (stack_.size() < kPositionStackDepth) stack_.push_back(pen_);
  }
  void pop() {
    if (stack_.empty()) return;
    const DecodedPoint p = stack_.back();
    stack_.pop_back();
    moveTo(p);
  }
  DecodedPoint pen() const { return pen_; }
  // Moves the strokes out, so it belongs at the end of decoding.
  std::vector<DecodedStroke> takeStrokes() { return std::move(strokes_); }

 private:
  DecodedPoint pen_{};
  bool down_ = true;
  bool open_ = false;
  std::vector<DecodedStroke> strokes_;
  std::vector<DecodedPoint> stack_;
};

double signedAt(std::span<const std::uint8_t> block, std::size_t p) {
  // Operands are stored as two's complement bytes: 0xFF reads as -1 and 0x80 as -128.
  return static_cast<std::int8_t>(block[p]);
}

// Draws an arc over the chord (dx, dy), counterclockwise for a positive bulge, with its apex to
// the right of the direction of travel. For chord (10, 0) and bulge 127 from the origin, the
// sagitta is 5, the radius (25 + 25) / 10 = 5 and the centre (5, 0). The angles run from pi to 0,
// and the sweep of -pi is raised to +pi, so the arc passes below the chord through (5, -5).
void bulgeArc(PenTracer& tracer, double dx, double dy, int bulge) {
  const double chord = std::hypot(dx, dy);
  // Without bulge the radius would be divided by 0, and without a chord there is no direction to
  // normalise.
  if (bulge == 0 || chord == 0) {
    tracer.moveBy(dx, dy);
    return;
  }
  const DecodedPoint start = tracer.pen();
  const double sagitta = chord * std::abs(bulge) * kBulgeToSagitta;
  const double sign = bulge > 0 ? 1.0 : -1.0;
  const DecodedPoint right{dy / chord, -dx / chord};
  const DecodedPoint mid{start.x + dx / 2, start.y + dy / 2};
  const double radius = (chord * chord / 4 + sagitta * sagitta) / (2 * sagitta);
  const double toCentre = radius - sagitta;  // from the midpoint, away from the apex
  const DecodedPoint centre{mid.x - sign * right.x * toCentre, mid.y - sign * right.y * toCentre};
  const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
  const double a1 = std::atan2(start.y + dy - centre.y, start.x + dx - centre.x);
  double sweep = a1 - a0;
  // atan2 knows nothing of the direction of turn, so a full turn is added or taken away until the
  // sweep has the sign of the bulge.
  if (bulge > 0 && sweep <= 0) sweep += 2 * std::numbers::pi;
  if (bulge < 0 && sweep >= 0) sweep -= 2 * std::numbers::pi;
  tracer.arc(centre, radius, a0, sweep);
}

// The pen already stands on the circle at the start octant, so the centre is found by going back
// along that radius. With radius 10, scale 1 and code 0x02 from the origin, the centre is (-10, 0)
// and two octants counterclockwise end at (-10, 10).
void octantArc(PenTracer& tracer, double scale, int radius, std::uint8_t arcCode) {
  const bool clockwise = (arcCode & 0x80) != 0;
  const int startOctant = (arcCode & 0x7F) >> 4;
  int span = arcCode & 0x0F;
  // A span of 0 stands for all eight octants, a full circle.
  if (span == 0) span = 8;
  const double r = radius * scale;
  const double a0 = startOctant * std::numbers::pi / 4;
  const double sweep = (clockwise ? -span : span) * std::numbers::pi / 4;
  const DecodedPoint pen = tracer.pen();
  const DecodedPoint centre{pen.x - r * std::cos(a0), pen.y - r * std::sin(a0)};
  tracer.arc(centre, r, a0, sweep);
}

}  // namespace

ShapeWalk walkShape(std::span<const std::uint8_t> block, std::size_t position) {
  ShapeWalk walk;
  if (position >= block.size()) {
    walk.message = "shape starts outside its block" + at(position);
    return walk;
  }
  const auto body = skipName(block, position);
  if (!body) {
    walk.message = "shape name is not terminated inside its block" + at(position);
    return walk;
  }
  std::size_t p = *body;
  while (p < block.size()) {
    // Tested only at command boundaries, so a 0 among operands does not end the shape.
    if (block[p] == kShapeEnd) {
      walk.ok = true;
      walk.end = p + 1;
      return walk;
    }
    const auto length = commandLength(block, p);
    if (!length) {
      walk.message = (block[p] == 15 ? "unknown shape command 15" : "shape command runs past its block") + at(p);
      return walk;
    }
    // A length never exceeds what is left, so p can reach the block size but not pass it, and each
    // pass moves on by at least one byte.
    p += *length;
  }
  walk.message = "shape starting" + at(position) + " is not terminated by a 0 byte inside its block";
  return walk;
}

ShapeWalk walkFontHeader(std::span<const std::uint8_t> block, std::size_t position) {
  ShapeWalk walk;
  const auto body = position < block.size() ? skipName(block, position) : std::nullopt;
  if (!body) {
    walk.message = "font header name is not terminated inside its block" + at(position);
    return walk;
  }
  // The three metric bytes may hold any value, 0 included, so they are stepped over by count. With
  // a four-letter name at offset 0 the body starts at 5, the terminator must be at 8 and end
  // becomes 9.
  const std::size_t terminator = *body + 3;  // above, below, modes
  if (terminator >= block.size() || block[terminator] != kShapeEnd) {
    walk.message = "font header is not terminated by a 0 byte after above, below and modes" + at(position);
    return walk;
  }
  walk.ok = true;
  walk.end = terminator + 1;
  return walk;
}

DecodedShape decodeShape(std::span<const std::uint8_t> block, std::size_t position) {
  DecodedShape shape;
  const ShapeWalk walk = walkShape(block, position);
  if (!walk.ok) {
    shape.message = walk.message;
    return shape;
  }
  const auto bytes = block.first(walk.end);  // every operand below lies inside the walked bytes
  PenTracer tracer;
  double scale = 1.0;
  bool skipNext = false;
  // The optionals here and in the loop are dereferenced unchecked because the successful walk has
  // already passed over the same name and commands.
  std::size_t p = *skipName(bytes, position);
  while (bytes[p] != kShapeEnd) {
    const std::size_t length = *commandLength(bytes, p);
    const std::uint8_t c = bytes[p];
    // The command after kVerticalOnly is passed over with all its operands, since this decoder
    // lays text out horizontally.
    if (skipNext) {
      skipNext = false;
      p += length;
      continue;
    }
    if (c >= 0x10) {
      const DecodedPoint d = kDirections[c & 0x0F];
      // The byte 0x34 moves 3 units in direction 4, which is (0, 3) at scale 1. Diagonals step
      // fully on both axes, so 0x12 moves by (1, 1).
      tracer.moveBy(d.x * (c >> 4) * scale, d.y * (c >> 4) * scale);
    }
    switch (c) {
      case kPenDown: tracer.setDown(true); break;
      case kPenUp: tracer.setDown(false); break;
      case kDivideScale:
        if (bytes[p + 1] == 0) { shape.message = "scale divided by 0" + at(p); return shape; }
        scale /= bytes[p + 1];
        break;
      case kMultiplyScale: scale *= bytes[p + 1]; break;
      case kPushPosition: tracer.push(); break;
      case kPopPosition: tracer.pop(); break;
      case kVector: tracer.moveBy(signedAt(bytes, p + 1) * scale, signedAt(bytes, p + 2) * scale); break;
      case kVectorRun:
        // The bound stops before the closing (0, 0) pair, which is part of length but is no
        // movement.
        for (std::size_t q = p + 1; q + 2 < p + length; q += 2) {
          tracer.moveBy(signedAt(bytes, q) * scale, signedAt(bytes, q + 1) * scale);
        }
        break;
      case kOctantArc: octantArc(tracer, scale, bytes[p + 1], bytes[p + 2]); break;
      case kBulgeArc:
        // Only the displacement is scaled; the bulge is a ratio to the chord and stays the same at
        // any scale.
        bulgeArc(tracer, signedAt(bytes, p + 1) * scale, signedAt(bytes, p + 2) * scale,
                 static_cast<std::int8_t>(bytes[p + 3]));
        break;
      case kBulgeArcRun:
        for (std::size_t q = p + 1; q + 2 < p + length; q += 3) {
          bulgeArc(tracer, signedAt(bytes, q) * scale, signedAt(bytes, q + 1) * scale,
                   static_cast<std::int8_t>(bytes[q + 2]));
        }
        break;
      case kVerticalOnly: skipNext = true; break;
      // walkShape knows the lengths of these commands, so a font that uses them can pass the walk
      // and still be refused here.
      case kSubshape: case kFractionalArc:
        shape.message = "shape command " + std::to_string(c) + " is not supported by the decoder" + at(p);
        return shape;
      default: break;
    }
    p += length;
  }
  shape.ok = true;
  // Strokes are handed over only on success, so a failed shape carries a message and no partial
  // drawing.
  shape.end = tracer.pen();
  shape.strokes = tracer.takeStrokes();
  return shape;
}

}  // namespace mireval::init_data
