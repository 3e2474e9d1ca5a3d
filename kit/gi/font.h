// What the text iterator and the text measurement need to know of a loaded font: its kind and
// which codes it draws. Shape fonts, big fonts and TrueType fonts implement it; a null font
// pointer stands for "no font" (kind 0).
#pragma once

#include <cstdint>

#include "kit/rx/wide_string.h"

class QvFont {
 public:
  // Kind flags.
  static constexpr std::uint32_t kUnifont = 0x02;
  static constexpr std::uint32_t kShapesVersion1 = 0x04;
  static constexpr std::uint32_t kSymbolsHigh = 0x10;
  static constexpr std::uint32_t kTrueType = 0x20;
  static constexpr std::uint32_t kSymbolsLow = 0x40;
  static constexpr std::uint32_t kPlusMinus177 = 0x80;

  virtual ~QvFont() = default;
  virtual std::uint32_t kindFlags() const = 0;
  virtual bool hasShape(std::uint32_t code) const = 0;
  // Big fonts answer true and name their lead bytes; every other font is no big font.
  virtual bool isBigFont() const { return false; }
  virtual bool isEscapeCode(std::uint32_t /*byte*/) const { return false; }
  // The file the font was loaded from (empty when not from a file).
  virtual QvString fileName() const { return QvString(); }
};
