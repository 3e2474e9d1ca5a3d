// Turns a FreeType outline (font units) into the native-style outline records that
// frontend/pdf/glyph_outline.h converts: per contour a start point on the curve, line runs
// and quadratic runs (control points with implied on-curve midpoints, ending on the
// curve), as common/glyph_outline reads them; cubic curves are flattened into line runs.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "frontend/pdf/glyph_outline.h"

// Appends the records of every contour of outline to builder, each point multiplied by
// scale. False (builder holding whatever was added before) when the outline is malformed:
// contour ends that are not ascending or lie beyond the points, or a cubic control point
// that is not followed by a second one and a point on the curve.
bool AppendOutlineRecords(const FT_Outline& outline, double scale, GlyphOutlineBuilder& builder);
