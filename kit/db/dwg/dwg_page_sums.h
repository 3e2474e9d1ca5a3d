// The two running sums (modulo 65521) the page checks of 2004 and 2007 files are made of, taken
// sixteen bytes a step: a block adds its bytes to the first sum and, to the second, sixteen
// times the first sum before it plus each byte times its weight, the number of the block's
// bytes fed from it on (16 for the byte fed first). The files feed a block's bytes in their
// own orders, which the weights give. Where the processor has 32-byte steps, two blocks go in
// one step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Weights of byte 0 .. 15 of a block.
using QvDwgBlockWeights = std::array<std::int16_t, 16>;

// The sums over the whole 16-byte blocks of count bytes, count being within one chunk of
// 5,552 bytes (the span over which 32-bit sums stay exact without a reduction); returns the
// bytes taken (a multiple of 16; 0 where the machine has no 16-byte steps).
std::size_t qvDwgSumBlocks(std::uint32_t& sum1, std::uint32_t& sum2, const std::uint8_t* data, std::size_t count,
                           const QvDwgBlockWeights& weights);
