// One page of a layout: the background over the whole page, round caps, the layout drawn
// through the drawing procedures, and the last polyline stroked.
#pragma once

#include <cstdint>
#include <functional>

#include "frontend/pdf/pdf_api.h"
#include "frontend/pdf/pdf_draw.h"

// Draws a page on writer, whose page is begun and whose origin is moved by the margin:
// stores writer in context, fills the whole page (from its corner, one point larger) with
// the page background, selects round caps, calls drawLayout (which draws through the
// procedures of pdf_draw.h on context) and strokes a path it left open; context's writer is
// null again afterwards. Sizes in whole points, the margin in points. Returns what
// drawLayout returns; false, painting nothing, when drawLayout is empty (no drawing is
// open). Never throws for writer errors: the first one is kept in context.error and
// everything after it is skipped.
bool DrawPage(PdfDrawContext& context, PDF* writer, int32_t width, int32_t height,
              int32_t margin, const std::function<bool()>& drawLayout);
