// The drawing procedures that turn the renderer's device strokes and polygons into PDF path
// operations on the current writer. The toolkit bridge wires them into the renderer's device
// procedure table; here they take the shared state as a context.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/pdf/device_point.h"
#include "frontend/pdf/glyph_forms.h"
#include "frontend/pdf/pdf_api.h"
#include "frontend/pdf/pdf_colour.h"
#include "frontend/pdf/text_keyed_map.h"

// State the procedures share during one conversion (one thread, no locks).
struct PdfDrawContext {
  PDF* writer = nullptr;  // writer of the page being drawn; null: the procedures do nothing
  float scale = 1.0f;     // device units per PDF point
  PdfColourMode colourMode = PdfColourMode::Colour;
  uint32_t backgroundSetting = 0xFFFFFF;  // the raw "OutputBackground" setting
  uint32_t pageBackground = 0xFFFFFF;     // the same converted by the colour mode
  bool chineseSystem = false;             // holes of poly-polygons are not painted over

  uint16_t colourIndex = 0;
  uint32_t strokeColour = 0;
  uint32_t fillColour = 0;
  bool paper = false;  // the renderer's paper colour is selected: fills hide, never stand out
  int32_t penWidth = 0;
  // Set by every line or fill put on a page; the caller clears it to learn whether a drawing
  // left any mark at all.
  bool inked = false;

  // The glyph forms learnt in this conversion, by key (GlyphFormKey); each document gets its
  // own copy of a form when it first places it.
  GlyphFormMap glyphForms;
  // The output document being drawn, numbered by StartGlyphDocument: a form's count of
  // instances filled as paths holds for the document it names, and the forms with such a
  // count in it (glyphFormsCounted) are kept until the next document.
  uint32_t glyphDocument = 0;
  size_t glyphFormsCounted = 0;
  // The paint levels of the glyph instance being filled (RingLevels), kept for their room.
  std::vector<int32_t> instanceLevels;
  // The room a glyph form's operators are made in (GlyphFormContent), kept for the next.
  GlyphFormRoom formRoom;

  // The first writer error of the drawing. Once set, every procedure does nothing; the caller
  // checks it after drawing and fails the drawing.
  std::optional<PdfError> error;
};

// Begins a new output document for the glyphs: no glyph has been drawn in it yet, so each
// is filled as paths kGlyphPathsBeforeForm times again before its form is placed, whatever
// the documents before it drew. The learnt forms stay: they depend on their key alone.
void StartGlyphDocument(PdfDrawContext& context);

// Sets the colour mode and the background ("OutputColor", "OutputBackground") of a conversion;
// the page background becomes the background converted by the mode.
void SetOutputColours(PdfDrawContext& context, PdfColourMode mode, uint32_t backgroundSetting);

// Colour procedure: in black-and-white mode every index becomes 7 (so does an index outside 0
// to 255). Stroke colour = palette entry, complemented (all 32 bits) when it equals the raw
// background setting; fill colour = palette entry. The renderer's paper colour
// (kHctHostPaperColour, in every mode) selects the background setting for strokes and fills
// alike, and fills in it are painted in the page background as they are.
void SelectColorPen(PdfDrawContext& context, int32_t index);

// Line-width procedure: keeps the width (whole device units) as the pen width and selects
// the current colour again. Line weights never change the PDF's line width.
void SelectLineweightPen(PdfDrawContext& context, int32_t width);

// Starts a polyline at a device point: strokes an open path, sets the stroke colour (when the
// scope allows colour) and moves (when it allows a move). Coordinates are divided by the scale.
void PdfMoveTo(PdfDrawContext& context, int32_t x, int32_t y);

// Continues the open polyline; does nothing when no path is open.
void PdfLineTo(PdfDrawContext& context, int32_t x, int32_t y);

// Fills points[first..last] as one polygon in the fill colour; a polygon in the page
// background colour is filled and outlined in the complement of the background, so that it
// shows (a white fill prints black on white paper), in every colour mode. Ends with a move to the first point.
// Indexes outside points, or first > last, draw nothing.
void PdfFillPolygon(PdfDrawContext& context, uint16_t first, uint16_t last,
                    std::span<const DevicePoint> points);

// Fills rings stored one after another (counts[i] points each) in the fill colour, or in the
// complement of the background when the fill equals it, by the even-odd rule, level by level
// (RingLevels): the outer rings, then the holes in them painted in the page background, then
// the islands in those holes in the fill colour, and so on (on Chinese systems holes are not
// painted over). Counts that are negative or need more points than given draw
// nothing.
void PdfFillPolyPolygon(PdfDrawContext& context, std::span<const DevicePoint> points,
                        std::span<const int32_t> counts);

// PdfFillPolyPolygon by the non-zero winding rule of TrueType glyphs: the rings of a glyph
// drawn as paths.
void PdfFillGlyphRings(PdfDrawContext& context, std::span<const DevicePoint> points,
                       std::span<const int32_t> counts);

// PdfFillGlyphRings of what a clip left of a glyph: reversed holds a flag a ring (as many as
// counts), 1 where the ring winds the other way to the part of the glyph's outline it is. The
// rings are told holes or not by the non-zero rule as the outline winds them (those flagged
// taken reversed), and written as they are given. Flags that are not one a ring draw nothing.
void PdfFillCutGlyphRings(PdfDrawContext& context, std::span<const DevicePoint> points,
                          std::span<const int32_t> counts, std::span<const uint8_t> reversed);

// Fills one drawn glyph: points and counts are its rings on the device (as
// PdfFillPolyPolygon takes them); toDevice maps the form's glyph units onto the device (a b c
// d e f). The glyph's form, learnt under key, is placed (and written into the document the
// first time) when it fits the instance (GlyphFormServes) and has its holes; otherwise (a ring
// lost, moved or turned into a hole on the device) the rings are filled as PdfFillGlyphRings
// fills them. The first kGlyphPathsBeforeForm instances of a glyph, and glyphs too small for
// a form (GlyphWorthAForm), are filled as paths too. The page is left as PdfFillPolyPolygon
// leaves it.
void PdfFillGlyph(PdfDrawContext& context, std::string_view key, GlyphForm& form,
                  const std::array<double, 6>& toDevice, std::span<const DevicePoint> points,
                  std::span<const int32_t> counts);

// The first steps of drawing a page: fills the whole page, from its corner and one point
// larger, with the page background, then selects round caps. Sizes in whole points, the
// margin (by which the origin was moved) in points.
void DrawPageBackground(PdfDrawContext& context, int32_t width, int32_t height, int32_t margin);
