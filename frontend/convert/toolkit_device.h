// The front end's device procedures as the toolkit's renderer calls them: each one forwards
// to the PDF drawing procedures (frontend/pdf/pdf_draw.h) on the drawing context of the page
// being drawn, and the glyph procedure hands TrueType outlines over in the renderer's form.
//
// One conversion runs at a time; the active context is process-wide and used by that one
// thread only.
#pragma once

#include <cstdint>

#include "frontend/pdf/glyph_outline.h"
#include "frontend/pdf/pdf_draw.h"
#include "toolkit/render/device_procs.h"

// Makes context the one the device procedures draw on (null: they do nothing). The bridge
// sets it for the time one layout is drawn.
void SetActiveDrawContext(PdfDrawContext* context);
// The context the device procedures draw on, or null.
PdfDrawContext* ActiveDrawContext();

// Device procedures of the renderer's table (device_procs.h signatures). Without an active
// context they do nothing.
void ToolkitMoveTo(int32_t x, int32_t y, void* userValue);
void ToolkitLineTo(int32_t x, int32_t y, void* userValue);
// ring indexes into points, which holds at least ring.last + 1 points; a ring whose first
// index is above its last draws nothing.
void ToolkitFillPolygon(HctIndexPair ring, const HctDevicePoint* points, void* userValue);
// Rings stored one after another, ringCounts[i] points each. A negative count or ring count,
// or null arrays, draw nothing.
void ToolkitFillPolyPolygon(const HctDevicePoint* points, const int32_t* ringCounts,
                            int32_t ringCount, void* userValue);
// Colour procedure: selects the colour index; returns it.
int16_t ToolkitSelectColor(int16_t colour, void* userValue);
// Line-weight procedure: the raw line-weight code (raw line weights are on).
void ToolkitSelectLineweight(int32_t code, void* userValue);
// Glyph procedure: the outline of code in the request's TrueType face, placed at the text
// frame's pen, from the process-wide glyph device. 0 with the shape filled (or empty when
// the face or glyph is unknown); 1 with an empty shape when memory is short or an argument
// is null.
int32_t ToolkitGlyphOutline(uint16_t code, HctTextFrame* frame, HctFontRequest* font,
                            HctGlyphShape* shape, void* userValue);

// Copies glyph into shape (zeroed first): one blob per contour holding its segments (four
// doubles each), entryCounts the number of segments per contour, kind kHctGlyphFill |
// kHctGlyphRendererOwns (6) when there is at least one contour. Arrays come from
// hctSysMalloc and blobs from hctBlobNew, so the renderer frees them with hctSysFree and
// hctBlobFree (FreeToolkitGlyphShape does both). Contours beyond 32,767, or with more than
// 32,767 segments, are left out. False, with the shape empty and nothing left allocated,
// when memory is short.
bool ToToolkitGlyphShape(const GlyphShape& glyph, HctGlyphShape* shape);

// Frees the blobs and arrays of a shape filled by ToToolkitGlyphShape and zeroes it.
void FreeToolkitGlyphShape(HctGlyphShape* shape);
