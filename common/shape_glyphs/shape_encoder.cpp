/*
 * Turns glyph strokes into the byte commands of a shape definition, and builds a font's header
 * record. encodeShape feeds one ShapeWriter stroke by stroke; the writer appends bytes and tracks
 * where the pen stands, since each displacement is stored relative to the previous point.
 * encodeStroke splits a stroke into straight and curved groups, which become single commands or
 * runs. Bad input throws, and the half-built bytes go away with the local writer.
 */
#include "common/shape_glyphs/shape_encoder.h"

#include <stdexcept>
#include <string>

namespace mireval::shape_glyphs {
namespace {

constexpr int kByteReach = 127;

bool fitsSignedByte(int v) { return v >= -kByteReach && v <= kByteReach; }

// Two's complement: -1 becomes 255. Nothing is checked here, so the caller must have brought v
// into range.
std::uint8_t signedByte(int v) { return static_cast<std::uint8_t>(static_cast<std::int8_t>(v)); }

class ShapeWriter {
 public:
  explicit ShapeWriter(std::string_view name) {
    // The NUL pushed below ends the name, so one inside it would make the rest read as commands.
    if (name.find('\0') != std::string_view::npos) {
      throw std::invalid_argument("shape name holds a NUL byte");
    }
    bytes_.assign(name.begin(), name.end());
    bytes_.push_back(0);
  }

  void penUp() { bytes_.push_back(kPenUp); }
  void penDown() { bytes_.push_back(kPenDown); }

  // Pen-up move of any length, split into pieces a signed byte can carry.
  void moveTo(GlyphPoint target) {
    // Each axis is clamped on its own until both arrive: 300 units to the right go out as 127, 127
    // and 46. A pen already at the target writes nothing.
    while (!(pen_ == target)) {
      const int dx = clampStep(target.x - pen_.x);
      const int dy = clampStep(target.y - pen_.y);
      vector(dx, dy);
    }
  }

  // Pen-down straight pieces; runs of two or more non-zero pieces become one code 9.
  void lines(const std::vector<GlyphPoint>& points) {
    std::size_t i = 0;
    while (i < points.size()) {
      std::size_t runEnd = i;
      GlyphPoint at = pen_;
      // A run stops before a repeated point, because a 0 0 pair inside it would read as its
      // terminator. From (0,0), the points (10,0), (10,5), (10,5), (200,5) give 9 10 0 0 5 0 0,
      // then the dot 8 0 0, then 190 units split as 8 127 0 and 8 63 0.
      while (runEnd < points.size() && !(points[runEnd] == at) && fitsStep(at, points[runEnd])) {
        at = points[runEnd];
        ++runEnd;
      }
      if (runEnd - i >= 2) {
        bytes_.push_back(kVectorRun);
        for (; i < runEnd; ++i) pair(points[i].x - pen_.x, points[i].y - pen_.y, points[i]);
        bytes_.push_back(0);
        bytes_.push_back(0);
      } else if (runEnd - i == 1) {
        vector(points[i].x - pen_.x, points[i].y - pen_.y);
        ++i;
      } else if (points[i] == pen_) {
        vector(0, 0);  // a dot
        ++i;
      } else {
        moveTo(points[i]);  // a long straight piece: split, pen stays down
        ++i;
      }
    }
  }

  // Pen-down arcs; two or more become one code 13 run.
  void arcs(const std::vector<GlyphSegment>& segments) {
    for (const GlyphSegment& s : segments) checkArc(s);
    if (segments.size() == 1) {
      bytes_.push_back(kBulgeArc);
      arc(segments.front());
      return;
    }
    bytes_.push_back(kBulgeArcRun);
    for (const GlyphSegment& s : segments) arc(s);
    bytes_.push_back(0);
    bytes_.push_back(0);
  }

  void end() { bytes_.push_back(kShapeEnd); }

  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  static int clampStep(int v) { return v > kByteReach ? kByteReach : (v < -kByteReach ? -kByteReach : v); }
  static bool fitsStep(GlyphPoint from, GlyphPoint to) {
    return fitsSignedByte(to.x - from.x) && fitsSignedByte(to.y - from.y);
  }

  void vector(int dx, int dy) {
    bytes_.push_back(kVector);
    pair(dx, dy, GlyphPoint{pen_.x + dx, pen_.y + dy});
  }

  void pair(int dx, int dy, GlyphPoint to) {
    bytes_.push_back(signedByte(dx));
    bytes_.push_back(signedByte(dy));
    pen_ = to;
  }

  void checkArc(const GlyphSegment& s) const {
    if (s.bulge < -kByteReach || s.bulge > kByteReach) {
      throw std::invalid_argument("arc bulge " + std::to_string(s.bulge) + " is outside -127..127");
    }
  }

  void arc(const GlyphSegment& s) {
    const int dx = s.to.x - pen_.x;
    const int dy = s.to.y - pen_.y;
    // A zero displacement would read as the end marker inside a run. Unlike a long straight piece,
    // a long arc is refused rather than split.
    if (!fitsSignedByte(dx) || !fitsSignedByte(dy) || (dx == 0 && dy == 0)) {
      throw std::invalid_argument("arc displacement is zero or does not fit a signed byte");
    }
    pair(dx, dy, s.to);
    bytes_.push_back(signedByte(s.bulge));
  }

  std::vector<std::uint8_t> bytes_;
  GlyphPoint pen_{};
};

// Splits a stroke's segments into maximal groups of straight pieces or of arcs.
void encodeStroke(ShapeWriter& writer, const GlyphStroke& stroke) {
  // The move must precede pen down, otherwise the travel to the start would be drawn.
  writer.moveTo(stroke.start);
  writer.penDown();
  std::size_t i = 0;
  const auto& segs = stroke.segments;
  while (i < segs.size()) {
    // Two straight pieces, two arcs and a straight piece become a code 9 run, a code 13 run and a
    // lone code 8.
    const bool straight = segs[i].bulge == 0;
    std::size_t j = i;
    while (j < segs.size() && (segs[j].bulge == 0) == straight) ++j;
    if (straight) {
      std::vector<GlyphPoint> points;
      for (std::size_t k = i; k < j; ++k) points.push_back(segs[k].to);
      writer.lines(points);
    } else {
      writer.arcs(std::vector<GlyphSegment>(segs.begin() + static_cast<std::ptrdiff_t>(i),
                                            segs.begin() + static_cast<std::ptrdiff_t>(j)));
    }
    i = j;
  }
  writer.penUp();
}

}  // namespace

std::vector<std::uint8_t> encodeShape(const GlyphOutline& outline, std::string_view name) {
  ShapeWriter writer(name);
  writer.penUp();
  for (const GlyphStroke& stroke : outline.strokes) {
    if (!stroke.segments.empty()) encodeStroke(writer, stroke);  // a lone point draws nothing
  }
  writer.moveTo(GlyphPoint{outline.advance, 0});
  writer.end();
  return writer.take();
}

std::vector<std::uint8_t> encodeFontHeader(std::string_view name, int above, int below, int modes) {
  if (name.find('\0') != std::string_view::npos) {
    throw std::invalid_argument("font name holds a NUL byte");
  }
  // These are stored as unsigned bytes, hence the limit of 255. An empty name with 21, 6 and 0
  // gives 0 21 6 0 0.
  for (int v : {above, below, modes}) {
    if (v < 0 || v > 255) throw std::invalid_argument("font header value outside 0..255");
  }
  std::vector<std::uint8_t> bytes(name.begin(), name.end());
  bytes.push_back(0);
  bytes.push_back(static_cast<std::uint8_t>(above));
  bytes.push_back(static_cast<std::uint8_t>(below));
  bytes.push_back(static_cast<std::uint8_t>(modes));
  bytes.push_back(kShapeEnd);
  return bytes;
}

}  // namespace mireval::shape_glyphs
