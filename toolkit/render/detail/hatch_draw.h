// HATCH entities: their boundary loops read into chains of straight edges, the pattern line
// families laid across them, and solid fills cut into trapezoids.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/render/detail/hatch_budget.h"
#include "toolkit/render/detail/measured_box.h"

struct HctDrawing;
struct HctEntityHeader;
struct HctHatchData;
struct HctHatchLines;
struct HctViewState;
struct HctWalk;

// Boundary loop flags the drawing looks at.
inline constexpr int32_t kHctHatchLoopTextBox = 0x08;      // a text's box: no fill inside
inline constexpr int32_t kHctHatchLoopPatternLines = 0x20;  // on the last loop: a solid hatch
                                                            // is drawn with pattern lines

// Most pattern lines one hatch lays over its boundary box (summed over its families); a
// hatch needing more draws its loops' outlines instead.
inline constexpr double kHctMaxHatchLines = 1e6;
// Most line-edge crossing tests (lines times boundary edges) one hatch may take; a hatch
// needing more draws its loops' outlines as well.
inline constexpr double kHctMaxHatchLineTests = 1e9;
// Most pieces one hatch's pattern may lay, estimated before any is laid: per family its
// lines times, for a family with dashes, the dashes and dots one line holds across the
// boundary box. Past it the hatch draws its loops' outlines as well.
inline constexpr double kHctMaxHatchPieces = 1e7;
// A dash period below this places no dash: the lines of such a family stay empty.
inline constexpr double kHctShortestHatchPeriod = 1e-200;

// One straight edge of a loop.
struct HctHatchEdge {
  double x0, y0, x1, y1;
};

// One boundary loop as a chain of straight edges.
struct HctHatchLoop {
  int32_t flags = 0;
  std::vector<HctHatchEdge> edges;
};

// The loops of a hatch and how reading them ended.
struct HctHatchLoops {
  std::vector<HctHatchLoop> loops;  // the loops that take part
  int32_t lastFlags = 0;            // flags of the last loop read (used or not)
  bool ok = true;                   // false: the boundary cannot be read (warning set)
  std::string warning;
};

// The box of the loop's edge ends, widened end by end in edge order from the empty box
// (HUGE_VAL to -HUGE_VAL): empty (x0 > x1) without edges; a coordinate that is not a number
// widens nothing. hctHatchLoopsBox: the same over all the loops, in order.
HctMeasuredBox hctHatchLoopBox(const HctHatchLoop& loop);
HctMeasuredBox hctHatchLoopsBox(const std::vector<HctHatchLoop>& loops);

// Reads the hatch's boundary blob into loops of straight edges: polyline loops (with
// bulges), lines, circular and elliptic arcs and splines cut into chords by the segment
// setting (0: the view's automatic count). Text-box loops of a solid hatch are read and
// passed over. Every count is checked against the blob before it is looped over; a blob
// that ends early, an unknown edge type or a non-finite value ends the reading with ok
// false and a warning. Memory shortage throws std::bad_alloc.
HctHatchLoops hctReadHatchLoops(HctDrawing* drawing, const HctHatchData& hatch, int32_t setting);

// Chords of a circular arc edge: start angle a, sweep s (either sign), radius r; n chords
// (at least 2, from the setting). Appended to edges.
void hctArcEdgeChords(HctViewState* view, HctPoint2d centre, double radius, double start,
                      double sweep, int32_t setting, std::vector<HctHatchEdge>* edges);

// --- Pattern lines (hatch_pattern.cpp) ----------------------------------------------------

// True when the angle (radians) is vertical: the fractional part of ((angle - pi/2) / pi)
// lies within 1e-6 of 0 or 1.
bool hctIsVerticalAngle(double angle);

// One pattern line: through point (px, py), vertical or of the given slope.
struct HctPatternLine {
  double px, py;
  bool vertical;
  double slope;
};

// Where line meets edge: 1 with *x, *y, else 0. A vertical edge is met when the line's y
// at its x lies within its y range; a vertical line when the edge spans its x; otherwise
// lines whose slopes differ by less than 1e-6 do not meet and the crossing must lie within
// the edge's x range (ranges widened by 1e-6 at both ends). A crossing within 1e-6 of the
// edge's first point is not counted (a vertex shared by two edges counts once, also when
// rounding puts the crossing just past the previous edge's end). A vertical line does not
// meet a vertical edge.
int32_t hctLineEdgeIntersection(const HctPatternLine& line, const HctHatchEdge& edge, double* x,
                                double* y);

// Receives each drawn piece of a pattern line.
using HctHatchPieceSink = std::function<void(const HctPoint2d& from, const HctPoint2d& to)>;

// What laying the families found.
enum class HctPatternResult {
  drawn,     // every family that has a spacing was laid
  thinned,   // laid, but only because dashes finer than a device unit were drawn whole: as
             // stored the pattern needs more than kHctMaxHatchPieces pieces
  tooMany,   // more lines, crossing tests or pieces than the bounds allow: nothing was laid
  overBudget,  // within the hatch's bounds, but its pieces exceed what the page has left:
               // nothing was laid
};

// Lays the families across the loops (style 0 normal, 1 outer, 2 ignore) and hands every
// drawn piece (dashes cut) to sink. A family without spacing (the offset's component across
// its lines is 0) or with a value that is not a number is skipped and counted in *skipped
// (may be null); one that would draw nothing (gaps only, or a period below
// kHctShortestHatchPeriod) is passed over. A family whose dash period is below deviceUnit
// (the drawing length of one device unit; 0 when not known) has its pieces drawn whole, as
// they look at that size. The work is estimated before anything is laid: when the families
// would lay more than kHctMaxHatchLines lines (the box's diagonal over the spacing, summed),
// those lines times the loops' edges exceed kHctMaxHatchLineTests, or their pieces (lines
// times the dashes of a line) exceed kHctMaxHatchPieces, nothing is laid: a spacing below
// 1e-9 of the diagonal always ends there. piecesLeft (may be null) is what the page's
// hatches may still lay: a hatch whose pieces exceed it lays nothing (overBudget); one that
// is laid takes its pieces from it.
HctPatternResult hctDrawPatternFamilies(const std::vector<HctHatchLoop>& loops,
                                        const HctHatchLines& families, int32_t style,
                                        const HctHatchPieceSink& sink, int32_t* skipped,
                                        double deviceUnit = 0.0, double* piecesLeft = nullptr);
// The same, with box the loops' hctHatchLoopsBox.
HctPatternResult hctDrawPatternFamilies(const std::vector<HctHatchLoop>& loops, const HctMeasuredBox& box,
                                        const HctHatchLines& families, int32_t style,
                                        const HctHatchPieceSink& sink, int32_t* skipped, double deviceUnit,
                                        double* piecesLeft);

// --- Solid fill (hatch_solid.cpp) ---------------------------------------------------------

// Receives each filled quadrilateral, corners in the SOLID order (ring c1, c2, c4, c3).
using HctHatchQuadSink = std::function<void(const HctPoint2d& c1, const HctPoint2d& c2,
                                            const HctPoint2d& c3, const HctPoint2d& c4)>;

// Drops the loops that touch another loop and, for style 1, the loops nested in more than
// one loop, for style 2 the loops nested in any loop. A loop is only tested against the
// loops whose boxes meet its box, found through a tree of the boxes: islands side by side
// cost n log n, not every loop against every other.
void hctNestLoops(std::vector<HctHatchLoop>* loops, int32_t style);

// Fills the inside of the loops (even-odd over the loops kept by hctNestLoops; open loops
// left out) as trapezoids between consecutive active edges of an x sweep.
void hctSolidFill(const std::vector<HctHatchLoop>& loops, int32_t style, const HctHatchQuadSink& sink);

// --- The entity (hatch_draw.cpp) ----------------------------------------------------------

// Draws the walk's current HATCH: pattern lines, or for a solid hatch whose last loop lacks
// kHctHatchLoopPatternLines the solid fill, at the hatch's elevation. A boundary that
// cannot be read or a pattern that needs too many lines draws what the warning says
// (nothing, or the loops' outlines) and adds a drawing warning naming the hatch. 1; 0 when memory runs out (error
// 2, fatal 2).
int32_t hctDrawHatchEntity(HctWalk* walk);

