/*
 * Turns a fixed table of compactly written pen paths into glyph outlines of strokes with straight
 * and arc segments. A lookup by shape number finds the table row, whose text is split at spaces,
 * and each token then either opens a stroke or extends the latest one, so the order of tokens
 * matters. Paths are parsed anew on each request and nothing is cached, so a mistake in a row
 * surfaces only when that glyph is asked for. An unknown number or a malformed token ends in
 * std::invalid_argument.
 */
#include "common/shape_glyphs/gdt_glyphs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>
#include <string>

namespace mireval::shape_glyphs {
namespace {

// Bulge value that makes an arc span half a circle; 0 makes a straight segment. The table's A
// tokens write the same scale out as plain numbers, as in "A2,3,127", so the two must stay in
// step.
constexpr int kHalfCircle = 127;

// One glyph of the table: shape number, advance and path (see parseGlyphPath).
struct GdtGlyph {
  // Kept unique across the table: lookup stops at the first match, so a second row with the same
  // number would never be reached.
  std::uint16_t number;
  int advance;
  // Must be a null-terminated string and not a null pointer, since it is converted to a
  // string_view. An empty string is valid and gives a glyph that only advances, as the space (32)
  // does.
  const char* path;
};

// Shared by shapes 126, 127, 176 and 256, so an edit here changes all four.
constexpr const char* kDegree = "C6,17,3";
constexpr const char* kPlusMinus = "M8,19 8,7 M2,13 14,13 M2,2 14,2";
// Used by 216 and 258 only; shape 110 draws its own, larger slashed circle.
constexpr const char* kDiameter = "C9,10,7 M3,1 15,19";
// The last point repeats the first because the path notation has no closing token. Zero (48) and
// capital O (79) share this shape.
constexpr const char* kRoundBox = "M5,0 2,3 2,18 5,21 11,21 14,18 14,3 11,0 5,0";

// Letters sit on the baseline, capitals 21 high, lower case 14; symbols fill a 20-wide
// cell. The lower-case letters a..u carry the tolerance symbols; o is a square.
constexpr std::array kGlyphs = {
    GdtGlyph{32, 16, ""},
    GdtGlyph{33, 10, "M5,21 5,7 M5,1 5,0"},
    GdtGlyph{34, 12, "M4,21 4,15 M8,21 8,15"},
    GdtGlyph{35, 18, "M6,0 8,21 M12,0 14,21 M3,7 16,7 M4,14 17,14"},
    GdtGlyph{36, 16, "M14,18 11,20 5,20 2,17 2,14 5,11 11,10 14,7 14,4 11,1 5,1 2,3 M8,23 8,-2"},
    GdtGlyph{37, 18, "M2,0 16,21 C5,17,3 C13,4,3"},
    GdtGlyph{38, 17, "M15,0 5,14 5,18 7,21 10,21 12,18 12,16 2,7 2,3 5,0 10,0 15,6"},
    GdtGlyph{39, 8, "M4,21 4,15"},
    GdtGlyph{40, 11, "M8,24 5,20 4,14 4,7 5,1 8,-3"},
    GdtGlyph{41, 11, "M3,24 6,20 7,14 7,7 6,1 3,-3"},
    GdtGlyph{42, 16, "M8,18 8,6 M3,15 13,9 M13,15 3,9"},
    GdtGlyph{43, 16, "M8,18 8,4 M2,11 14,11"},
    GdtGlyph{44, 8, "M4,1 4,0 3,-3"},
    GdtGlyph{45, 16, "M2,11 14,11"},
    GdtGlyph{46, 8, "M4,1 4,0"},
    GdtGlyph{47, 16, "M2,-3 14,24"},
    GdtGlyph{48, 16, kRoundBox},
    GdtGlyph{49, 16, "M4,17 8,21 8,0 M4,0 12,0"},
    GdtGlyph{50, 16, "M2,18 5,21 11,21 14,18 14,13 2,0 14,0"},
    GdtGlyph{51, 16, "M2,18 5,21 11,21 14,18 14,14 11,11 6,11 M11,11 14,8 14,3 11,0 5,0 2,3"},
    GdtGlyph{52, 16, "M11,0 11,21 2,6 15,6"},
    GdtGlyph{53, 16, "M14,21 3,21 2,12 11,13 14,10 14,3 11,0 5,0 2,3"},
    GdtGlyph{54, 16, "M13,19 11,21 5,21 2,18 2,3 5,0 11,0 14,3 14,9 11,12 5,12 2,9"},
    GdtGlyph{55, 16, "M2,21 14,21 6,0"},
    GdtGlyph{56, 16, "M5,11 2,14 2,18 5,21 11,21 14,18 14,14 11,11 5,11 2,8 2,3 5,0 11,0 14,3 14,8 11,11"},
    GdtGlyph{57, 16, "M14,12 11,9 5,9 2,12 2,18 5,21 11,21 14,18 14,3 11,0 5,0 3,2"},
    GdtGlyph{58, 8, "M4,14 4,13 M4,1 4,0"},
    GdtGlyph{59, 8, "M4,14 4,13 M4,1 4,0 3,-3"},
    GdtGlyph{60, 16, "M14,18 2,11 14,4"},
    GdtGlyph{61, 16, "M2,14 14,14 M2,8 14,8"},
    GdtGlyph{62, 16, "M2,18 14,11 2,4"},
    GdtGlyph{63, 16, "M2,18 5,21 11,21 14,18 14,15 8,10 8,6 M8,1 8,0"},
    GdtGlyph{64, 18, "M12,8 12,14 8,14 6,12 6,10 8,8 12,8 14,9 16,11 16,16 13,21 5,21 2,17 2,4 5,0 13,0"},
    GdtGlyph{65, 16, "M2,0 8,21 14,0 M4,7 12,7"},
    GdtGlyph{66, 16, "M2,0 2,21 11,21 14,18 14,14 11,11 2,11 M11,11 14,8 14,3 11,0 2,0"},
    GdtGlyph{67, 16, "M14,18 11,21 5,21 2,18 2,3 5,0 11,0 14,3"},
    GdtGlyph{68, 16, "M2,0 2,21 10,21 14,17 14,4 10,0 2,0"},
    GdtGlyph{69, 16, "M14,21 2,21 2,0 14,0 M2,11 10,11"},
    GdtGlyph{70, 16, "M14,21 2,21 2,0 M2,11 10,11"},
    GdtGlyph{71, 16, "M14,18 11,21 5,21 2,18 2,3 5,0 11,0 14,3 14,9 9,9"},
    GdtGlyph{72, 16, "M2,0 2,21 M14,0 14,21 M2,11 14,11"},
    GdtGlyph{73, 16, "M5,21 11,21 M8,21 8,0 M5,0 11,0"},
    GdtGlyph{74, 16, "M12,21 12,4 9,0 5,0 2,4"},
    GdtGlyph{75, 16, "M2,0 2,21 M14,21 2,8 M6,12 14,0"},
    GdtGlyph{76, 16, "M2,21 2,0 14,0"},
    GdtGlyph{77, 16, "M2,0 2,21 8,8 14,21 14,0"},
    GdtGlyph{78, 16, "M2,0 2,21 14,0 14,21"},
    GdtGlyph{79, 16, kRoundBox},
    GdtGlyph{80, 16, "M2,0 2,21 11,21 14,18 14,13 11,10 2,10"},
    GdtGlyph{81, 16, "M5,0 2,3 2,18 5,21 11,21 14,18 14,3 11,0 5,0 M9,5 14,0"},
    GdtGlyph{82, 16, "M2,0 2,21 11,21 14,18 14,13 11,10 2,10 M9,10 14,0"},
    GdtGlyph{83, 16, "M14,18 11,21 5,21 2,18 2,14 5,11 11,10 14,7 14,3 11,0 5,0 2,3"},
    GdtGlyph{84, 16, "M2,21 14,21 M8,21 8,0"},
    GdtGlyph{85, 16, "M2,21 2,3 5,0 11,0 14,3 14,21"},
    GdtGlyph{86, 16, "M2,21 8,0 14,21"},
    GdtGlyph{87, 16, "M1,21 4,0 8,14 12,0 15,21"},
    GdtGlyph{88, 16, "M2,21 14,0 M14,21 2,0"},
    GdtGlyph{89, 16, "M2,21 8,11 14,21 M8,11 8,0"},
    GdtGlyph{90, 16, "M2,21 14,21 2,0 14,0"},
    GdtGlyph{91, 10, "M7,24 4,24 4,-3 7,-3"},
    GdtGlyph{92, 16, "M2,24 14,-3"},
    GdtGlyph{93, 10, "M3,24 6,24 6,-3 3,-3"},
    GdtGlyph{94, 16, "M4,16 8,21 12,16"},
    GdtGlyph{95, 16, "M0,-3 16,-3"},
    GdtGlyph{96, 16, kPlusMinus},                                         // plus-minus
    GdtGlyph{97, 20, "M18,0 2,0 16,8"},                                   // angularity
    GdtGlyph{98, 20, "M2,0 18,0 M10,0 10,16"},                            // perpendicularity
    GdtGlyph{99, 20, "M2,3 14,3 18,13 6,13 2,3"},                         // flatness
    GdtGlyph{100, 20, "M2,3 18,3 A2,3,127"},                              // profile of a surface
    GdtGlyph{101, 20, "C10,10,8"},                                        // circularity
    GdtGlyph{102, 20, "M3,1 11,19 M9,1 17,19"},                           // parallelism
    GdtGlyph{103, 20, "C10,10,6 M1,1 9,19 M11,1 19,19"},                  // cylindricity
    GdtGlyph{104, 20, "M3,2 15,14 M9,14 15,14 15,8"},                     // circular runout
    GdtGlyph{105, 20, "M2,10 18,10 M5,5 15,5 M5,15 15,15"},               // symmetry
    GdtGlyph{106, 20, "C10,10,7 M1,10 19,10 M10,1 10,19"},                // position
    GdtGlyph{107, 20, "M2,3 A18,3,-127"},                                 // profile of a line
    GdtGlyph{108, 20, "C10,10,9 M7,15 7,5 13,5"},                         // least material
    GdtGlyph{109, 20, "C10,10,9 M5,5 5,15 10,9 15,15 15,5"},              // maximum material
    GdtGlyph{110, 20, "C10,10,7 M4,1 16,19"},                             // diameter
    GdtGlyph{111, 20, "M3,2 17,2 17,16 3,16 3,2"},                        // square
    GdtGlyph{112, 20, "C10,10,9 M7,4 7,16 12,16 14,14 14,12 12,10 7,10"}, // projected zone
    GdtGlyph{113, 16, "M14,14 14,-6 M14,11 11,14 5,14 2,11 2,3 5,0 11,0 14,3"},
    GdtGlyph{114, 20, "C10,10,8 C10,10,4"},                               // concentricity
    GdtGlyph{115, 20, "C10,10,9 M14,14 12,15 8,15 6,13 8,10 12,10 14,7 12,5 8,5 6,6"},  // RFS
    GdtGlyph{116, 20, "M2,2 10,2 M2,2 11,14 M7,14 11,14 11,10 M10,2 19,14 M15,14 19,14 19,10"},  // total runout
    GdtGlyph{117, 20, "M2,10 18,10"},                                     // straightness
    GdtGlyph{118, 16, "M2,14 8,0 14,14"},
    GdtGlyph{119, 16, "M1,14 4,0 8,10 12,0 15,14"},
    GdtGlyph{120, 16, "M2,14 14,0 M14,14 2,0"},
    GdtGlyph{121, 16, "M2,14 8,0 M14,14 6,-6 3,-6"},
    GdtGlyph{122, 16, "M2,14 14,14 2,0 14,0"},
    GdtGlyph{123, 11, "M8,24 6,23 5,21 5,13 3,11 5,9 5,1 6,-2 8,-3"},
    GdtGlyph{124, 10, "M5,24 5,-3"},
    GdtGlyph{125, 11, "M3,24 5,23 6,21 6,13 8,11 6,9 6,1 5,-2 3,-3"},
    GdtGlyph{126, 12, kDegree},  // degree (%%d in this font)
    GdtGlyph{127, 12, kDegree},
    GdtGlyph{176, 12, kDegree},
    GdtGlyph{177, 16, kPlusMinus},
    GdtGlyph{216, 18, kDiameter},
    GdtGlyph{256, 12, kDegree},
    GdtGlyph{257, 16, kPlusMinus},
    GdtGlyph{258, 18, kDiameter},
};

// Being [[noreturn]], it lets the parsers go straight on after a failed check without returning a
// dummy value.
[[noreturn]] void badToken(std::string_view token, const char* why) {
  throw std::invalid_argument("glyph path token \"" + std::string(token) + "\": " + why);
}

// Parses "a,b" or "a,b,c" into exactly `count` integers.
std::array<int, 3> parseNumbers(std::string_view token, std::string_view text, std::size_t count) {
  // Holds three numbers, so count must not exceed 3; entries past count stay 0. The token
  // parameter serves only the error message, while text is the part actually read.
  std::array<int, 3> values{};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) {
      if (p == end || *p != ',') badToken(token, "expected a comma");
      ++p;
    }
    // from_chars takes a minus sign, which descenders and negative bulges need, but no plus sign
    // or leading blank. Empty text and a number too large for int both fail the check below.
    const auto [next, ec] = std::from_chars(p, end, values[i]);
    if (ec != std::errc()) badToken(token, "expected an integer");
    p = next;
  }
  // Catches surplus numbers too: "M5,21,3" reads 5 and 21, then stops here at ",3".
  if (p != end) badToken(token, "unexpected characters after the numbers");
  return values;
}

// Needs a non-empty token, as front() is read unchecked; parseGlyphPath passes none that is empty.
void addToken(GlyphOutline& outline, std::string_view token) {
  const char kind = token.front();
  if (kind == 'M') {
    const auto v = parseNumbers(token, token.substr(1), 2);
    // The stroke starts with no segments; the points that follow fill it in. "M2,0 18,0" gives a
    // start of (2,0) and one straight segment to (18,0).
    outline.strokes.push_back({{v[0], v[1]}, {}});
  } else if (kind == 'C') {
    const auto v = parseNumbers(token, token.substr(1), 3);
    if (v[2] <= 0) badToken(token, "a circle needs a positive radius");
    // A circle is a stroke of its own, made of two half arcs that bulge the same way and so close
    // it. "C10,10,8" runs from (18,10) to (2,10) and back to (18,10).
    const GlyphPoint east{v[0] + v[2], v[1]};
    const GlyphPoint west{v[0] - v[2], v[1]};
    outline.strokes.push_back({east, {{west, kHalfCircle}, {east, kHalfCircle}}});
  } else {
    // After a circle, a bare point or an A token would continue from the circle's east point, so
    // table rows put an M first.
    if (outline.strokes.empty()) badToken(token, "a piece before the first M");
    const bool arc = kind == 'A';
    // Any letter other than M, C or A also lands here and is read as a plain point, so "X3,4"
    // fails with "expected an integer".
    const auto v = parseNumbers(token, arc ? token.substr(1) : token, arc ? 3 : 2);
    // Only the end point and bulge are stored; a segment begins where the previous one ended, or
    // at the stroke's start.
    outline.strokes.back().segments.push_back({{v[0], v[1]}, arc ? v[2] : 0});
  }
}

// The reference points into the constant table and stays valid for the whole run. The search is
// linear, so rows need no sorting for it.
const GdtGlyph& findGlyph(std::uint16_t number) {
  const auto it = std::find_if(kGlyphs.begin(), kGlyphs.end(),
                               [&](const GdtGlyph& g) { return g.number == number; });
  if (it == kGlyphs.end()) throw std::invalid_argument("shape " + std::to_string(number) + " is not in the GDT font");
  return *it;
}

}  // namespace

GlyphOutline parseGlyphPath(int advance, std::string_view path) {
  GlyphOutline outline;
  outline.advance = advance;
  std::size_t pos = 0;
  while (pos < path.size()) {
    if (path[pos] == ' ') {
      ++pos;
      continue;
    }
    // Without a further space find gives npos, which min cuts to the path's length. In "M5,21 5,7"
    // the tokens cover positions 0 to 5 and 6 to 9, ends excluded. Since path[pos] is not a space,
    // end is always past pos and the loop advances.
    const std::size_t end = std::min(path.find(' ', pos), path.size());
    addToken(outline, path.substr(pos, end - pos));
    pos = end;
  }
  return outline;
}

std::vector<std::uint16_t> gdtShapeNumbers() {
  // Number 0 leads the list although the table has no row for it, so gdtOutline(0) throws; the
  // rest follow in table order.
  std::vector<std::uint16_t> numbers{0};
  for (const GdtGlyph& g : kGlyphs) numbers.push_back(g.number);
  return numbers;
}

GlyphOutline gdtOutline(std::uint16_t number) {
  const GdtGlyph& g = findGlyph(number);
  return parseGlyphPath(g.advance, g.path);
}

}  // namespace mireval::shape_glyphs
