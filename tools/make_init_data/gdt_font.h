// The built-in "GDT.SHX" font of the init data file, from the shared GD&T glyph table.
#pragma once

#include "common/shape_glyphs/gdt_glyphs.h"
#include "tools/make_init_data/init_data_layout.h"

namespace mireval::init_data {

// The stroke glyphs and their shape bytes, shared with the drawing kit.
using namespace shape_glyphs;

// Builds the font block of 4,832 bytes. Throws std::runtime_error when it does not fit.
FontBlock buildGdtFont();

}  // namespace mireval::init_data
