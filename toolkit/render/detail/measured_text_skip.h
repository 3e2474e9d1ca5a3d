// A measuring pass leaves out a line of text that would widen the gathered bounds by
// nothing: the device box its glyphs' kept hulls give, padded far beyond any rounding of
// their points, lies inside the bounds gathered so far. The bounds only grow, so the frame
// comes out the same.
#pragma once

#include <cstdint>

struct HctDrawing;
struct HctStrokeState;
struct HctViewState;

// Whether hctStrokeText(drawing, text, stroke, ...) in the measuring pass in progress would
// leave the gathered bounds as they are and do nothing else the pass or the page drawn after
// it sees, so that it may be left out. True only for printable ASCII (no "%%" or "\" codes) in
// a TrueType main font whose every glyph has its hull kept (detail/glyph_hull_cache.h: the
// drawing would ask the host nothing) and filled, at the top of the root drawing's walk with
// no clip, block frame, display-list cache or entity procedure in force, and whose box
// through stroke.transforms[0] lies inside the bounds. Where it says true, it counts the
// primitives the drawing would have counted for the tick procedure (one a glyph), empties the
// glyphs' position stack as the drawing does, and counts the text among those it said true of.
bool hctMeasuredTextAddsNothing(HctDrawing* drawing, const HctViewState* view, const char* text,
                                const HctStrokeState& stroke);

// Whether texts may be left out of a measuring pass, here and by hctStrokeMeasuredShapeText
// (detail/measured_shape_text.h) (on at start; off, every text is drawn).
void hctUseMeasuredTextSkip(bool on);
bool hctMeasuredTextSkipOn();
// How many texts a measuring pass left out since the process began; one more.
uint64_t hctMeasuredTextsSkipped();
void hctCountMeasuredTextSkipped();
