// Turns a FreeType outline (font units) into the parsed outline of frontend/pdf/glyph_outline.h:
// per contour a start point on the curve, line runs and quadratic runs (control points with
// implied on-curve midpoints, ending on the curve), as common/glyph_outline reads them; cubic
// curves are flattened into line runs. Every point is held in 16.16 fixed point, as the
// outline records of that header hold it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "frontend/pdf/glyph_outline.h"

// Reads every contour of outline into parsed (cleared first), each point multiplied by scale
// and rounded to 16.16 fixed point: the outline ParseGlyphOutline makes of the outline's
// records, made without writing them. False, with parsed empty, when the outline is
// malformed: contour ends that are not ascending or lie beyond the points, or a cubic control
// point that is not followed by a second one and a point on the curve.
bool ReadGlyphOutline(const FT_Outline& outline, double scale, ParsedGlyphOutline& parsed);
