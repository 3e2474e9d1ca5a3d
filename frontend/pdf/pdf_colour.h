// Colour modes of the PDF output. Colours are 0x00BBGGRR values.
#pragma once

#include <array>
#include <cstdint>


// What a colour is set for: filling, stroking or both (the writer's "fill", "stroke" and
// "both").
enum class PdfColourTarget { Fill, Stroke, Both };

// The "OutputColor" setting: how colours reach the page.
enum class PdfColourMode : int32_t { Colour = 0, Grey = 1, BlackAndWhite = 2 };

// Red, green and blue bytes of a 0x00BBGGRR value.
constexpr uint32_t RedOf(uint32_t c) { return c & 0xFF; }
constexpr uint32_t GreenOf(uint32_t c) { return (c >> 8) & 0xFF; }
constexpr uint32_t BlueOf(uint32_t c) { return (c >> 16) & 0xFF; }

// Grey of a colour, g = (306 R + 601 G + 117 B) >> 10, in all three bytes.
uint32_t GreyColour(uint32_t c);
// Black and white: 0xFFFFFF stays, every other value becomes 0.
uint32_t BlackOrWhite(uint32_t c);
// A colour converted by the mode (Colour leaves it as it is; an unknown mode counts as
// Colour).
uint32_t ConvertColour(PdfColourMode mode, uint32_t c);
// The writer's components: each byte × (1 / 255) in single precision, red first.
std::array<float, 3> ColourComponents(uint32_t c);
