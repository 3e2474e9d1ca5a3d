/*
 * Turns Hershey Roman simplex strokes into the packed SIMPLEX font. Each glyph is picked or
 * composed in Hershey coordinates, thinned out there, and then mapped to font units using the
 * height and baseline of the capital H. buildSimplexFont repeats the whole conversion with rising
 * tolerance until the encoded shapes fit the block. The list from simplexShapeNumbers fixes both
 * the number and the order of the shapes that packFontBlock checks.
 */
#include "tools/make_init_data/simplex_font.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "common/shape_glyphs/shape_encoder.h"

namespace mireval::init_data {
namespace {

constexpr std::uint16_t kFirstPrintable = 32;
constexpr std::uint16_t kLastPrintable = 126;
constexpr std::size_t kDegreeRing = 95;  // the 96th glyph of the Roman simplex file
constexpr char kMetricsGlyph = 'H';
constexpr const char* kFontName = "Mireval simplex (Hershey Roman simplex)";
// Tried from left to right, in Hershey units; 0 keeps each point.
constexpr double kSimplifySteps[] = {0, 0.5, 0.75, 1.0, 1.5, 2.0};

using HersheyStroke = std::vector<GlyphPoint>;

// The glyphs follow character order from the space on, so 'H' (72) is glyph 40. Characters below
// the space would wrap.
std::size_t hersheyIndexOf(char c) { return static_cast<std::size_t>(c - kFirstPrintable); }

// Scale and baseline that map Hershey coordinates to font units.
struct HersheyFrame {
  double scale = 1;
  int baseline = 0;
};

// Hershey y grows downwards, so the smallest y is the top and the largest the baseline. For an H
// from -12 to 9 the scale is kFontAbove / 21 and the baseline 9.
HersheyFrame frameOf(const std::vector<HersheyGlyph>& glyphs) {
  const HersheyGlyph& h = glyphs[hersheyIndexOf(kMetricsGlyph)];
  int top = 0, bottom = 0;
  bool any = false;
  for (const HersheyStroke& s : h.strokes) {
    for (const GlyphPoint& p : s) {
      top = any ? std::min(top, p.y) : p.y;
      bottom = any ? std::max(bottom, p.y) : p.y;
      any = true;
    }
  }
  if (!any || bottom <= top) throw std::runtime_error("the Hershey capital H has no height");
  return {static_cast<double>(kFontAbove) / (bottom - top), bottom};
}

// The Hershey glyph with a stroke-level edit for the composed symbols.
HersheyGlyph sourceGlyph(const std::vector<HersheyGlyph>& glyphs, std::uint16_t number) {
  // Tested before the index lookup, which would also find a glyph for this number and return the
  // arrow.
  if (number == '^') {
    // The Roman simplex file draws an up arrow here; text expects a caret.
    HersheyGlyph g = glyphs[hersheyIndexOf('^')];
    g.strokes = {{{-6, -6}, {0, -12}, {6, -6}}};
    return g;
  }
  if (const auto index = simplexHersheyIndex(number)) return glyphs[*index];
  if (number == kExtendedPlusMinus) {
    HersheyGlyph g = glyphs[hersheyIndexOf('+')];
    // Copying the plus sign keeps its side bearings, and so its advance, while the strokes are
    // replaced. The coordinates are raw Hershey units, since the result goes through the same
    // mapping as the other glyphs.
    g.strokes = {{{0, -12}, {0, 2}}, {{-9, -5}, {9, -5}}, {{-9, 9}, {9, 9}}};
    return g;
  }
  if (number == kExtendedDiameter) {
    HersheyGlyph g = glyphs[hersheyIndexOf('O')];
    g.strokes.push_back({{-9, 11}, {9, -14}});
    return g;
  }
  throw std::runtime_error("shape " + std::to_string(number) + " is not part of the simplex font");
}

double distanceToChord(GlyphPoint p, GlyphPoint a, GlyphPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  // A closed stroke starts and ends at the same point. Dividing by its zero length would give NaN
  // for some points, so the distance to that point is used instead.
  if (len == 0) return std::hypot(p.x - a.x, p.y - a.y);
  // The cross product over the chord length: for a chord from (0, 0) to (10, 0) and the point (4,
  // 3) it is 30 / 10 = 3.
  return std::fabs(dy * (p.x - a.x) - dx * (p.y - a.y)) / len;
}

// Douglas-Peucker on [first, last], marking the points to keep.
void simplifyRange(const HersheyStroke& s, std::size_t first, std::size_t last, double tolerance,
                   std::vector<bool>& keep) {
  if (last <= first + 1) return;
  double worst = -1;
  std::size_t at = first;
  for (std::size_t i = first + 1; i < last; ++i) {
    const double d = distanceToChord(s[i], s[first], s[last]);
    if (d > worst) {
      worst = d;
      at = i;
    }
  }
  // When the farthest point lies within the tolerance, so do the others, and all points between
  // the ends are dropped.
  if (worst <= tolerance) return;
  keep[at] = true;
  // The kept point is strictly between first and last, so both halves are shorter and the
  // recursion ends.
  simplifyRange(s, first, at, tolerance, keep);
  simplifyRange(s, at, last, tolerance, keep);
}

HersheyStroke simplify(const HersheyStroke& s, double tolerance) {
  // Tolerance 0 returns the stroke untouched; the range step would still drop points lying exactly
  // on a chord.
  if (tolerance <= 0 || s.size() < 3) return s;
  std::vector<bool> keep(s.size(), false);
  keep.front() = keep.back() = true;
  simplifyRange(s, 0, s.size() - 1, tolerance, keep);
  HersheyStroke out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (keep[i]) out.push_back(s[i]);
  }
  return out;
}

std::vector<ShapeDefinition> simplexShapes(const std::vector<HersheyGlyph>& glyphs, double tolerance) {
  std::vector<ShapeDefinition> shapes;
  for (std::uint16_t number : simplexShapeNumbers()) {
    if (number == 0) {
      shapes.push_back({0, encodeFontHeader(kFontName, kFontAbove, kFontBelow)});
    } else {
      shapes.push_back({number, encodeShape(simplexOutline(glyphs, number, tolerance))});
    }
  }
  return shapes;
}

}  // namespace

std::optional<std::size_t> simplexHersheyIndex(std::uint16_t number) {
  if (number >= kFirstPrintable && number <= kLastPrintable) return number - kFirstPrintable;
  // Both degree numbers share the ring glyph, so the font holds the same outline under two
  // numbers.
  if (number == kLatinDegree || number == kExtendedDegree) return kDegreeRing;
  return std::nullopt;
}

GlyphOutline simplexOutline(const std::vector<HersheyGlyph>& glyphs, std::uint16_t number,
                            double tolerance) {
  // Checked before frameOf and sourceGlyph, which index the glyphs without a test of their own.
  if (glyphs.size() < kHersheySimplexGlyphs) {
    throw std::runtime_error("the Hershey simplex file holds " + std::to_string(glyphs.size()) +
                             " glyphs, " + std::to_string(kHersheySimplexGlyphs) + " are needed");
  }
  const HersheyFrame frame = frameOf(glyphs);
  const HersheyGlyph g = sourceGlyph(glyphs, number);
  // Shifts the left bearing to x = 0 and flips y so that up is positive. Each point is rounded
  // from its absolute position, so errors do not add up along a stroke.
  auto map = [&](GlyphPoint p) {
    return GlyphPoint{static_cast<int>(std::lround((p.x - g.left) * frame.scale)),
                      static_cast<int>(std::lround((frame.baseline - p.y) * frame.scale))};
  };
  GlyphOutline outline;
  outline.advance = static_cast<int>(std::lround((g.right - g.left) * frame.scale));
  for (const HersheyStroke& source : g.strokes) {
    // Runs before the mapping, so the tolerance does not depend on the font scale.
    const HersheyStroke s = simplify(source, tolerance);
    // An empty stroke has no front() to start from.
    if (s.empty()) continue;
    GlyphStroke stroke{map(s.front()), {}};
    for (std::size_t i = 1; i < s.size(); ++i) stroke.segments.push_back({map(s[i]), 0});
    outline.strokes.push_back(std::move(stroke));
  }
  return outline;
}

// Gives 0, the 95 printable characters and four symbols, 100 numbers in all. packFontBlock throws
// unless that matches kSimplexShapeCount and the numbers strictly ascend.
std::vector<std::uint16_t> simplexShapeNumbers() {
  std::vector<std::uint16_t> numbers{0};
  for (std::uint16_t c = kFirstPrintable; c <= kLastPrintable; ++c) numbers.push_back(c);
  numbers.insert(numbers.end(), {kLatinDegree, kExtendedDegree, kExtendedPlusMinus, kExtendedDiameter});
  return numbers;
}

FontBlock buildSimplexFont(const std::vector<HersheyGlyph>& glyphs, std::size_t blockSize) {
  std::size_t smallest = 0;
  for (double tolerance : kSimplifySteps) {
    const std::vector<ShapeDefinition> shapes = simplexShapes(glyphs, tolerance);
    const std::size_t size = packedSize(shapes);
    // The first fit wins, so the outlines lose as little detail as the steps allow. The size is
    // compared here because packFontBlock would throw instead of letting the next step try.
    if (size <= blockSize) return packFontBlock(shapes, kSimplexShapeCount, blockSize);
    // After the loop this holds the size at the last and coarsest tolerance, which the message
    // reports.
    smallest = size;
  }
  throw std::runtime_error("the simplex shapes need " + std::to_string(smallest) +
                           " bytes even when simplified; the block holds " + std::to_string(blockSize));
}

}  // namespace mireval::init_data
