// Writes compiled shape fonts from a parsed .shp text: shape files "1.0" / "1.1",
// unifonts and big fonts, in the layouts the toolkit's font loader reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/make_shx/shp_parser.h"

namespace mireval::shx {

enum class ShxVersion { V10, V11 };

// The file bytes of font. Shape files: signature, first, last, count, index of (number,
// length) in ascending order, definitions (name, NUL, bytes), "EOF". Unifonts: signature,
// entry count, info, then (number, length, definition) in ascending order. Big fonts:
// signature, header word, index size, range count, ranges, a hashed index (code, length,
// absolute position; empty slots zero) that the toolkit's forward search finds every code
// in, the definitions. Throws ShpError when a definition is longer than 65,535 bytes.
std::vector<uint8_t> writeShx(const ShpFont& font, ShxVersion version = ShxVersion::V10);

// The start slot the toolkit's big-font search uses for code in an index of count slots.
int32_t bigFontStartSlot(uint16_t code, int32_t count);

// Parses shpText and writes the font to path. Throws ShpError, or std::runtime_error when
// the file cannot be written.
void compileShpFile(const std::string& shpText, const std::string& path, ShxVersion version = ShxVersion::V10);

}  // namespace mireval::shx
