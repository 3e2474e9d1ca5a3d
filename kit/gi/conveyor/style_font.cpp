/*
 * Asks a style's loaded font whether it is a shape font, and reads the by-file flag only without
 * one.
 */
#include "kit/gi/conveyor/style_font.h"

#include "kit/gi/font.h"
#include "kit/gi/text_style.h"

const QvFont* qvGiLoadedFont(const QvGiTextStyle& style) {
  return style.loadedFont();
}

bool qvGiHasShapeFont(const QvGiTextStyle& style) {
  const QvFont* font = qvGiLoadedFont(style);
  return font != nullptr ? font->isShapeFont() : (style.flags() & QvGiTextStyle::kByFileName) != 0;
}
