/*
 * Converts packed colours to a colour mode and splits them into float components.
 */
#include "frontend/pdf/pdf_colour.h"

uint32_t GreyColour(uint32_t c) {
  // The weights add up to 1024, so the shift by 10 divides by their sum: three components of 255
  // give 255 again.
  const uint32_t g = ((306 * RedOf(c) + 601 * GreenOf(c) + 117 * BlueOf(c)) >> 10) & 0xFF;
  return g | (g << 8) | (g << 16);
}

// Only exact white stays; 0xFFFFFE already becomes 0.
uint32_t BlackOrWhite(uint32_t c) { return c == 0xFFFFFF ? c : 0; }

uint32_t ConvertColour(PdfColourMode mode, uint32_t c) {
  switch (mode) {
    case PdfColourMode::Grey: return GreyColour(c);
    case PdfColourMode::BlackAndWhite: return BlackOrWhite(c);
    case PdfColourMode::Colour: break;
  }
  return c;
}

std::array<float, 3> ColourComponents(uint32_t c) {
  constexpr float kByteToUnit = 1.0f / 255.0f;
  return {static_cast<float>(RedOf(c)) * kByteToUnit, static_cast<float>(GreenOf(c)) * kByteToUnit,
          static_cast<float>(BlueOf(c)) * kByteToUnit};
}
