// Drawing steps still to come. Each definition here is replaced by the real one in its own
// file, and removed from here when that file lands.
#include "toolkit/render/arc_output.h"
#include "toolkit/render/polyline_output.h"
#include "toolkit/render/primitive_output.h"
#include "toolkit/render/solid_fill.h"
#include "toolkit/render/text_line.h"
#include "toolkit/render/view_draw.h"

// --- primitive_output (owner: primitives) ---
void hctEmitPrimitive(HctDrawing*, HctPoint3d&, HctPoint3d&, const HctMatrix*, const HctMatrix*,
                      HctLinetypeRecord*, HctDrawing*, const HctWideSegment*, int32_t, double) {}
// The number does not advance: two calls in a row both give 1.
int32_t hctNextPatternSequence(HctDrawing*) { return 1; }

// --- polyline_output (owner: primitives) ---
void hctPolylineBegin(HctDrawing*, int32_t, int32_t) {}
// Null means there is no record to fill, so a caller has to test the result before writing a
// vertex through it.
HctPolylineVertex* hctPolylineIntakeRecord(HctDrawing*) { return nullptr; }
void hctPolylineVertex(HctDrawing*, const HctMatrix*, const HctMatrix*, HctLinetypeRecord*,
                       HctDrawing*) {}
void hctPolylineClosing(HctDrawing*, int32_t) {}
void hctPolylineEnd(HctDrawing*, const HctMatrix*, const HctMatrix*, HctLinetypeRecord*,
                    HctDrawing*) {}
void hctDrawQuadEdges(HctDrawing*, const HctPoint3d*, const HctMatrix*, const HctMatrix*,
                      HctLinetypeRecord*, HctDrawing*, int32_t, const int32_t*) {}

// --- arc_output (owner: curves) ---
int32_t hctEntitySegmentSetting(const HctEntityHeader*) { return 0; }
// Four segments whatever the view or the size passed in, which makes a circle a square.
int32_t hctAutoCircleSegments(const HctViewState*, double) { return 4; }
// Two segments for any sweep; the count is never zero, so a sweep can be divided by it.
int32_t hctArcSegmentCount(HctViewState*, double, double, int32_t) { return 2; }
// The text box is not extended, so a caller that measures through it finds it as it was passed in.
void hctDrawArc(HctDrawing*, const HctPoint3d&, double, double, double, const HctMatrix*,
                const HctMatrix*, int32_t, HctLinetypeRecord*, HctDrawing*, HctTextBox*,
                const HctMatrix*) {}
// No argument is read, so the 1 says nothing about the ellipse data or the matrices.
int32_t hctDrawEllipse(HctDrawing*, const HctEllipseData*, const HctMatrix*, const HctMatrix*,
                       HctLinetypeRecord*, HctDrawing*) { return 1; }

// --- solid_fill (owner: curves) ---
int32_t hctFillModeFor(HctDrawing*, int32_t) { return 1; }
// Returns 1 with no corner read and nothing filled; the result cannot be used to tell whether a
// solid appeared.
int32_t hctFillSolid(HctDrawing*, const HctPoint3d&, const HctPoint3d&, const HctPoint3d&,
                     const HctPoint3d&, const HctMatrix*) { return 1; }
// The ring counts are not looked at, so an empty area gives 1 as well.
int32_t hctFillArea(HctDrawing*, const HctPoint3d*, const int32_t*, int32_t, const HctMatrix*) {
  return 1;
}

// --- text_line (owner: text) ---
int32_t hctDrawTextEntity(HctDrawing*, const HctEntityHeader*, const void*, const HctMatrix*,
                          const HctMatrix*) { return 1; }

// --- view_draw (owner: driver) ---
int32_t hctDrawView(HctDrawing*) { return 1; }

// --- entity_dispatch (owner: dispatcher) ---
#include "toolkit/render/entity_dispatch.h"
// The same 1 for every call, whatever entity it carries.
int32_t hctDrawEntity(const HctDrawCall&) { return 1; }
