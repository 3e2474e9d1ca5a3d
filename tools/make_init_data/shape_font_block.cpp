/*
 * Joins encoded shapes into one zero-padded block and records where each begins. The definition
 * bytes are copied as they are; checking their commands is left to the walk functions.
 */
#include "tools/make_init_data/shape_font_block.h"

#include <stdexcept>
#include <string>

namespace mireval::init_data {

std::size_t packedSize(const std::vector<ShapeDefinition>& shapes) {
  std::size_t total = 0;
  for (const ShapeDefinition& s : shapes) total += s.bytes.size();
  return total;
}

FontBlock packFontBlock(const std::vector<ShapeDefinition>& shapes, std::size_t count,
                        std::size_t blockSize) {
  if (shapes.size() != count) {
    throw std::runtime_error("font has " + std::to_string(shapes.size()) + " shapes, the layout needs " +
                             std::to_string(count));
  }
  const std::size_t size = packedSize(shapes);
  // Checked before copying, so the resize at the end can only pad and never cut off a definition.
  if (size > blockSize) {
    throw std::runtime_error("font shapes need " + std::to_string(size) + " bytes, the block holds " +
                             std::to_string(blockSize));
  }
  FontBlock font;
  font.data.reserve(blockSize);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    if (i > 0 && shapes[i].number <= shapes[i - 1].number) {
      throw std::runtime_error("shape " + std::to_string(shapes[i].number) + " is out of ascending order");
    }
    // The entry is added before the bytes, while the data size is still this shape's start.
    // Definitions of 30 and 12 bytes get positions 0 and 30, and a third would start at 42.
    font.index.push_back({shapes[i].number, static_cast<std::uint32_t>(font.data.size())});
    font.data.insert(font.data.end(), shapes[i].bytes.begin(), shapes[i].bytes.end());
  }
  font.data.resize(blockSize, 0);
  return font;
}

}  // namespace mireval::init_data
