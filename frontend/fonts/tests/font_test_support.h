// Helpers of the font tests: the installed catalog (read once), font requests and the
// extent of a glyph shape.
#pragma once

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "frontend/fonts/font_catalog.h"
#include "frontend/pdf/glyph_outline.h"
#include "toolkit/session/drawing_host.h"

// fontconfig's catalog, read once per test program.
inline const FontCatalog& InstalledFonts() {
  static const FontCatalog catalog = FontCatalog::FromFontconfig();
  return catalog;
}

// The file of an installed font by its full name; empty when it is not installed.
inline std::string InstalledFontFile(const std::string& fullName) {
  for (const FontFace& face : InstalledFonts().faces()) {
    if (face.fullName == fullName) return face.file;
  }
  return {};
}

inline HctGlyphFace MakeRequest(const char* faceName, const char* fileName = "", int32_t style = -1) {
  return HctGlyphFace{fileName, faceName, style};
}

// The bounding box of every segment end of a shape.
struct ShapeBox {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();
};

inline ShapeBox BoxOf(const GlyphShape& shape) {
  ShapeBox box;
  for (const GlyphContour& contour : shape.contours) {
    for (size_t i = 0; i + 1 < contour.segments.size(); i += 2) {
      box.minX = std::min(box.minX, contour.segments[i]);
      box.maxX = std::max(box.maxX, contour.segments[i]);
      box.minY = std::min(box.minY, contour.segments[i + 1]);
      box.maxY = std::max(box.maxY, contour.segments[i + 1]);
    }
  }
  return box;
}
