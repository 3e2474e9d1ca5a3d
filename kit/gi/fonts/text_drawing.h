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
class QvGiCommonDraw;
class QvGiConveyorGeometry;
class QvGiTextStyle;

// Draws count characters (-1: up to the terminating 0) at position. raw: the "%%" codes are
// not interpreted. A style whose fonts are not loaded has them loaded for database (a copy is
// used); a style without a font draws with the font services' built-in font. A shape-font
// style's strokes take extrusion (when given) through the extrusion stage.
void qvDrawTextThroughFonts(QvGiConveyorGeometry& sink, const QvGePoint3d& position,
                            const QvGeVector3d& direction, const QvGeVector3d& up,
                            const char16_t* characters, std::int32_t count, bool raw,
                            const QvGiTextStyle& style, QvDbDatabase* database,
                            const QvGeVector3d* extrusion = nullptr);

struct QvTextMeasure {
  QvGePoint3d inkMin;  // the ink box; both corners at the origin when nothing is drawn
  QvGePoint3d inkMax;
  QvGePoint3d end;     // the pen after the last character
  bool hasInk = false;
};

// The ink box and end position of the text in the style's units (oblique angle left out).
QvTextMeasure qvMeasureTextThroughFonts(const QvGiTextStyle& style, const char16_t* characters,
                                        std::int32_t count, bool raw, QvDbDatabase* database);

// Draws count shape codes (-1: up to the terminating 0) through draw's geometry at the draw's
// model origin, sized, sheared and mirrored by the style; endPosition receives the pen after
// the last code in world coordinates. flags 4: raw; flags 8: the fonts' measuring variant.
// The draw's linetype is continuous and its thickness in glyph units while the codes draw.
void qvDrawShapeThroughFonts(QvGiCommonDraw& draw, QvGePoint3d& endPosition,
                             const std::int32_t* codes, std::int32_t count,
                             const QvGiTextStyle& style, std::uint32_t flags,
                             QvDbDatabase* database);
