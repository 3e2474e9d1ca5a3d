// Colours the colour tests build: an index colour and a green true colour with names.
#pragma once

#include "kit/db/core/object/color.h"

inline QvCmColor qvTestIndexedColor(int index) {
  QvCmColor color;
  color.setColorIndex(index);
  return color;
}

inline QvCmColor qvTestGreenColor(const char16_t* colorName, const char16_t* bookName) {
  QvCmColor color;
  color.setRGB(0, 255, 0);
  color.setNames(colorName, bookName);
  return color;
}
