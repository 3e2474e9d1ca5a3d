// Ink on a page rasterised by pdftoppm: what the end-to-end tests count as drawn.
#pragma once

#include <cmath>
#include <cstdint>

#include "frontend/pdf/tests/pdf_test_support.h"

namespace rastertest {

// Dark in every channel (the tests print in black); false off the page.
inline bool Ink(const pdftest::Raster& r, int x, int y) {
  if (x < 0 || y < 0 || x >= r.width || y >= r.height) return false;
  const uint32_t c = r.colourAt(x, y);
  return (c & 0xFF) < 160 && ((c >> 8) & 0xFF) < 160 && ((c >> 16) & 0xFF) < 160;
}

// Ink in the square of pixels reaching `reach` around the pixel holding (x, y).
inline bool InkNear(const pdftest::Raster& r, double x, double y, int reach) {
  const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx)
      if (Ink(r, px + dx, py + dy)) return true;
  return false;
}

// Inked pixels of the page.
inline long InkCount(const pdftest::Raster& r) {
  long count = 0;
  for (int y = 0; y < r.height; ++y)
    for (int x = 0; x < r.width; ++x) count += Ink(r, x, y);
  return count;
}

}  // namespace rastertest
