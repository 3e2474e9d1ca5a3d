// Packs encoded shapes into a built-in font's index and fixed-size definition block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/make_init_data/init_data_layout.h"

namespace mireval::init_data {

// One shape of a font: its number and its complete definition bytes.
struct ShapeDefinition {
  std::uint16_t number = 0;
  std::vector<std::uint8_t> bytes;
};

// Total bytes the definitions take one after another.
std::size_t packedSize(const std::vector<ShapeDefinition>& shapes);

// Lays the shapes out in order and pads the block with zeros to blockSize.
// Throws std::runtime_error when there are not exactly count shapes, when the numbers
// are not strictly ascending, or when the definitions need more than blockSize bytes.
FontBlock packFontBlock(const std::vector<ShapeDefinition>& shapes, std::size_t count,
                        std::size_t blockSize);

}  // namespace mireval::init_data
