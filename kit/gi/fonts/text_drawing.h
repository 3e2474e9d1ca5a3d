// Text turned into geometry through its style's fonts: each character the text iterator hands
// out is drawn by the font (or the big font for the characters taken from it) in font units,
// mapped so that the font's ascent spans the up vector and its advance runs along the
// direction vector. Measuring walks the same way into an extents accumulator, in the style's
// own units (x by text size times width factor, y by text size).
#pragma once

#include <cstdint>

#include "kit/ge/point3d.h"
#include "kit/ge/vector3d.h"

class QvDbDatabase;
class QvGiConveyorGeometry;
class QvGiTextStyle;

// Draws count characters (-1: up to the terminating 0) at position. raw: the "%%" codes are
// not interpreted. A style whose fonts are not loaded has them loaded for database (a copy is
// used); a style without a font draws with the font services' built-in font.
void qvDrawTextThroughFonts(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                            const QvGeVector3d& direction, const QvGeVector3d& up,
                            const char16_t* characters, std::int32_t count, bool raw,
                            const QvGiTextStyle& style, QvDbDatabase* database);

struct QvTextMeasure {
  QvGePoint3d inkMin;  // the ink box; both corners at the origin when nothing is drawn
  QvGePoint3d inkMax;
  QvGePoint3d end;     // the pen after the last character
  bool hasInk = false;
};

// The ink box and end position of the text in the style's units (oblique angle left out).
QvTextMeasure qvMeasureTextThroughFonts(const QvGiTextStyle& style, const char16_t* characters,
                                        std::int32_t count, bool raw, QvDbDatabase* database);
