// A measuring pass strokes a line of shape-font text with its glyphs' segments held back, and
// then leaves them out where every one of their ends lands inside the bounds gathered so far or
// on their edge (widening the bounds by them changes nothing, so the frame comes out the same),
// or hands them on, in their order, to the procedures that would have drawn them as they came.
#pragma once

struct HctDrawing;
struct HctStrokeState;

// hctStrokeText(drawing, text, stroke, bigFontScale, nullptr, nullptr, 0) in the scope of the
// text's drawing (HctTextDrawScope) of a measuring pass, with the same effect on the pass: the
// glyphs are stroked as there (pen, position stack, fonts). Their segments are held where texts
// may be left out (hctMeasuredTextSkipOn), nothing of the pass but the bounds and the count of
// primitives sees the text (hctMeasuredDrawUnseen), its segments would each widen the bounds by
// their ends in record 0 alone, in the world as they are (hctBeginThinMeasure), and the pen's
// start lands inside the bounds; otherwise the text is stroked as it is. Where every held end
// lands inside the bounds, the segments are left out: their ticks are counted and the pattern
// state noted as their drawing would count and note them (hctEmitThinMeasuredWithin), and the
// text is counted among those left out (hctMeasuredTextsSkipped). An arc drawn with the pen
// down is held as the chords its drawing makes (hctArcChords), and left out as its drawing
// would count and note them, its chain number taken in its turn. Otherwise the held segments
// and arcs go on, in their order, to the procedures installed before, as do all strokes from a
// TrueType glyph (a character the shape fonts lack) or a segment or arc beyond those that may
// be held.
void hctStrokeMeasuredShapeText(HctDrawing* drawing, const char* text, HctStrokeState* stroke, double bigFontScale);
