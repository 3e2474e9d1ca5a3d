// Glyphs as forms: a glyph's outline is written once per document as a form, and every time
// the glyph is drawn the form is placed by a matrix in the fill colour of that moment.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct PdfDrawContext;

// A glyph's form as the drawing procedures keep it for a conversion: its operators (the
// outer rings filled in the colour the form is placed in, the holes in the page background),
// their box, and which ring is a hole.
struct GlyphForm {
  std::string content;
  std::array<float, 4> bbox{};
  std::vector<bool> holes;
  uint32_t holeColour = 0;  // the page background it was made with
  bool holesPainted = true;
};

// Most glyph forms a context keeps; past it they are forgotten and learnt again when drawn.
inline constexpr size_t kMostGlyphForms = 4096;

// The key a glyph's form goes under: its face, style and character.
std::string GlyphFormKey(std::string_view faceName, int32_t style, uint16_t code);

// The glyph's form under key as the context's settings draw it (the page background in its
// holes, no holes painted on Chinese systems); null until learnt.
const GlyphForm* FindGlyphForm(const PdfDrawContext& context, std::string_view key);

// Learns the form of a glyph whose rings (ringCounts[i] points each, x, y pairs in glyph
// units at the origin) are given; rings of fewer than three points are left out, as the
// renderer leaves them out. Holes are told as the path form tells them (a ring whose first
// point lies in another ring).
const GlyphForm& LearnGlyphForm(PdfDrawContext& context, std::string_view key,
                                std::span<const double> points, std::span<const int32_t> ringCounts);
