/*
 * Encodes each glyph outline of the shared table as shape bytes and packs them, behind a header
 * stored as shape 0, into a font block of fixed count and size.
 */
#include "tools/make_init_data/gdt_font.h"

#include <vector>

#include "common/shape_glyphs/gdt_glyphs.h"
#include "common/shape_glyphs/shape_encoder.h"
#include "tools/make_init_data/shape_font_block.h"

namespace mireval::init_data {
namespace {

constexpr const char* kFontName = "Mireval GDT";

static_assert(shape_glyphs::kGdtAbove == kFontAbove && shape_glyphs::kGdtBelow == kFontBelow,
              "the GDT font shares the init data's font height");

}  // namespace

FontBlock buildGdtFont() {
  std::vector<ShapeDefinition> shapes{{0, encodeFontHeader(kFontName, kFontAbove, kFontBelow)}};
  for (const std::uint16_t number : gdtShapeNumbers()) {
    // Shape 0 is already in the list as the font header, so a 0 among the numbers must not add a
    // second entry.
    if (number != 0) shapes.push_back({number, encodeShape(gdtOutline(number))});
  }
  return packFontBlock(shapes, kGdtShapeCount, kGdtBlockSize);
}

}  // namespace mireval::init_data
