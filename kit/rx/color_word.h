// Colour words: a method in bits 24-31 and below it a true colour (red in bits 16-23, green
// 8-15, blue 0-7) or a colour index (bits 0-15). Also the 256-entry colour index palette, the
// search for the palette index nearest to a true colour, and the two device palettes chosen by
// background colour.
#pragma once

#include <array>
#include <cstdint>

enum QvCmColorMethod : std::uint8_t {
  kQvColorByLayer = 192,
  kQvColorByBlock = 193,
  kQvColorByColor = 194,
  kQvColorByAci = 195,
  kQvColorByPen = 196,
  kQvColorForeground = 197,
  kQvColorNone = 200,
};

// Colour index values of the index operations.
inline constexpr int kQvIndexByBlock = 0;
inline constexpr int kQvIndexForeground = 7;
inline constexpr int kQvIndexByLayer = 256;
inline constexpr int kQvIndexNone = 257;

struct QvRgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
  bool operator==(const QvRgb&) const = default;
};

// The three channel orders, each named: a colour word's true colour (red in bits 16-23) and a
// device colour reference (red in bits 0-7, blue in bits 16-23).
inline std::uint32_t qvColorWordRgb(QvRgb rgb) {
  return std::uint32_t(rgb.red) << 16 | std::uint32_t(rgb.green) << 8 | rgb.blue;
}
inline QvRgb qvRgbOfColorWord(std::uint32_t word) {
  return {std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word)};
}
inline std::uint32_t qvDeviceColor(QvRgb rgb) {
  return std::uint32_t(rgb.blue) << 16 | std::uint32_t(rgb.green) << 8 | rgb.red;
}
inline QvRgb qvRgbOfDeviceColor(std::uint32_t color) {
  return {std::uint8_t(color), std::uint8_t(color >> 8), std::uint8_t(color >> 16)};
}

using QvDevicePalette = std::array<std::uint32_t, 256>;  // device colour references

class QvCmColorWord {
 public:
  // Sets the method (192-197, 200; code 5 for others, the word unchanged): 192, 193, 194 and
  // 200 clear the rest; 195 and 196 keep bits 0-15; 197 gives method 195 with index 7. The
  // new method.
  // (methodAloneOnClearedWord below names the methods whose case leaves a cleared word with
  // their bits alone: keep the two in step.)
  static std::uint8_t setMethodOf(std::uint32_t& word, int method);
  // Whether setMethodOf gives a cleared word the method's bits alone (every method but 197 and
  // those it refuses), without the call.
  static bool methodAloneOnClearedWord(int method) {
    return (method >= kQvColorByLayer && method <= kQvColorByPen) || method == kQvColorNone;
  }
  static std::uint8_t methodOf(std::uint32_t word) { return std::uint8_t(word >> 24); }
  // 256 by layer, 0 by block, 257 none, 7 by pen and foreground, the nearest palette index of
  // a true colour, bits 0-15 of a colour index; 0 for other methods.
  static int colorIndexOf(std::uint32_t word);
  // 0, 256 and 257 give the bare methods by block, by layer and none; 1-255 a colour index.
  // Code 5 for other indices, the word unchanged.
  static void setColorIndexOf(std::uint32_t& word, int index);
  // The source's method and what belongs to it.
  static void setColorOf(std::uint32_t& word, std::uint32_t source);

  explicit QvCmColorWord(std::uint32_t word = std::uint32_t(kQvColorByLayer) << 24) : word(word) {}
  void setColor(QvCmColorWord source) { setColorOf(word, source.word); }

  std::uint32_t word;
};

// The palette colour of an index (index mod 256) as a colour word's true colour bits.
std::uint32_t qvPaletteRgb(int index);
QvRgb qvPaletteEntry(int index);
// The palette index 1-255 nearest to a colour (squared distance; an exact colour is always
// found; ties go to the lowest index); black, which no entry is, gives the foreground entry.
int qvNearestPaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// The nearest palette index 1-255 by the same distance and ties, entry by entry, remembering
// nothing and without the black rule: (0,0,0) gives its nearest entry, the dark red 18. The
// search qvNearestPaletteIndex makes, after its black rule, on targets without SSE2.
int qvScanNearestPaletteIndex(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// The light-background palette when the background's red, green or blue is 128 or more, else
// the dark-background one.
const QvDevicePalette& qvBackgroundDevicePalette(std::uint32_t backgroundDeviceColor);
