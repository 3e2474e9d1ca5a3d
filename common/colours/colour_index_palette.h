// The colour index palette of the drawing formats, worked out as the program is built: entries
// 0 to 9 named colours, 10 to 249 a ramp of hues by the hexcone formula, 250 to 255 greys. The
// toolkit and the kit each find the index nearest a true colour against it, each in its own
// colour record (any aggregate of red, green and blue); the kit's device palettes take the same
// ramp with values and rounding of their own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Entry index (10 to 249) of a hue ramp: the colour of hue 15k degrees (k the entry's group of
// ten), of the value values gives for its pair in the group and of full saturation (even
// entries) or half (odd ones), by the hexcone formula, round turning each channel into the
// record's.
template <class Rgb, class Round>
constexpr Rgb hexconeEntry(int index, const double (&values)[5], Round round) {
  const int k = (index - 10) / 10;
  const double v = values[(index - 10) % 10 / 2];
  const double s = (index - 10) % 2 == 0 ? 1.0 : 0.5;
  const double f = (k % 4) / 4.0;
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  const double channels[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  const double* c = channels[k / 4];
  return {round(c[0]), round(c[1]), round(c[2])};
}

// A channel truncated to a byte, as the colour index palette takes it.
constexpr std::uint8_t truncatedChannel(double channel) { return static_cast<std::uint8_t>(channel); }

// A palette of the first ten entries first, the hue ramp of values rounded by round, and the
// last six entries last.
template <class Rgb, class Round>
constexpr std::array<Rgb, 256> hexconePalette(const Rgb (&first)[10], const double (&values)[5], Round round,
                                              const Rgb (&last)[6]) {
  std::array<Rgb, 256> palette{};
  for (std::size_t i = 0; i < 10; ++i) palette[i] = first[i];
  for (int i = 10; i < 250; ++i) palette[static_cast<std::size_t>(i)] = hexconeEntry<Rgb>(i, values, round);
  for (std::size_t i = 0; i < 6; ++i) palette[250 + i] = last[i];
  return palette;
}

// The colour index palette's first ten entries, its ramp's values and its last six greys.
inline constexpr std::uint8_t kIndexPaletteFirst[10][3] = {{0, 0, 0},     {255, 0, 0},     {255, 255, 0},
                                                           {0, 255, 0},   {0, 255, 255},   {0, 0, 255},
                                                           {255, 0, 255}, {255, 255, 255}, {128, 128, 128},
                                                           {192, 192, 192}};
inline constexpr double kIndexPaletteValues[5] = {255, 204, 153, 127, 76};
inline constexpr std::uint8_t kIndexPaletteGreys[6] = {51, 91, 132, 173, 214, 255};

// The colour index palette's first ten entries as records.
template <class Rgb>
constexpr std::array<Rgb, 10> indexPaletteFirstTen() {
  std::array<Rgb, 10> first{};
  for (std::size_t i = 0; i < 10; ++i)
    first[i] = {kIndexPaletteFirst[i][0], kIndexPaletteFirst[i][1], kIndexPaletteFirst[i][2]};
  return first;
}

// The colour index palette as records, each channel of the ramp truncated.
template <class Rgb>
constexpr std::array<Rgb, 256> colourIndexPalette() {
  Rgb first[10] = {};
  Rgb last[6] = {};
  const std::array<Rgb, 10> named = indexPaletteFirstTen<Rgb>();
  for (std::size_t i = 0; i < 10; ++i) first[i] = named[i];
  for (std::size_t i = 0; i < 6; ++i) last[i] = {kIndexPaletteGreys[i], kIndexPaletteGreys[i], kIndexPaletteGreys[i]};
  return hexconePalette(first, kIndexPaletteValues, truncatedChannel, last);
}
