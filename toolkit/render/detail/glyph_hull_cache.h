// The hulls the glyphOutline procedure handed out for glyphs asked for their hull alone, kept
// while one MText is drawn: its layout asks for each glyph's hull when it measures the text,
// again when it measures each line before drawing it, and only then for the outline.
#pragma once

#include <cstdint>

#include "toolkit/render/device_procs.h"
#include "toolkit/render/detail/ring_place.h"

struct HctFontRequest;

// Keeps the answers from its making to its end (scopes may nest: the outermost one keeps).
class HctGlyphHullScope {
 public:
  HctGlyphHullScope();
  ~HctGlyphHullScope();
  HctGlyphHullScope(const HctGlyphHullScope&) = delete;
  HctGlyphHullScope& operator=(const HctGlyphHullScope&) = delete;
};

// proc(code, frame, request, kHctGlyphWantHull, shape, user), the answer kept in a scope: a
// glyph of the same code and request (same record, same names and style) asked of the same
// procedure and user value again in the scope gets the kept advance, kind and hull (which
// stay valid until the next call). Only answers without an outline and with a hull that is
// there are kept; a failing call is not. *hullBox becomes the hctPairsRingBox of the hull
// of a kept answer (null otherwise), valid as long as the hull.
int32_t hctGlyphHull(HctGlyphOutlineProc proc, uint16_t code, HctTextFrame* frame, HctFontRequest* request,
                     HctGlyphShape* shape, void* user, const HctRingBox** hullBox);
// The answer hctGlyphHull would hand out for the glyph without asking the procedure: true with
// *shape and *hullBox set as it sets them when one is kept in the scope for this procedure
// and user value; false, with nothing set, otherwise.
bool hctKeptGlyphHull(HctGlyphOutlineProc proc, uint16_t code, const HctFontRequest* request, void* user,
                      HctGlyphShape* shape, const HctRingBox** hullBox);
