// HATCH entities on the device: the boundary read, then pattern lines through the entity's
// linetype or the solid fill, with a warning for a hatch that cannot be drawn as stored.
#include <cmath>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/core/context.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/handle.h"
#include "toolkit/proxy/hatch_lines.h"
#include "toolkit/render/detail/arc_output.h"
#include "toolkit/render/detail/entity_walk.h"
#include "toolkit/render/detail/hatch_draw.h"
#include "toolkit/render/detail/measured_fill_skip.h"
#include "toolkit/render/detail/measured_pattern_skip.h"
#include "toolkit/render/detail/solid_fill.h"
#include "toolkit/render/detail/hatch_keep.h"
#include "toolkit/render/drawing_warnings.h"

namespace {

void warn(const HctWalk* walk, const std::string& what) {
  hctAddDrawingWarning(hctWarningEntityName("HATCH", walk->entity.handle) + ": " + what);
}

HctPoint3d at(const HctPoint2d& p, double z) { return {p.x, p.y, z}; }

void drawOutlines(HctWalk* walk, const std::vector<HctHatchLoop>& loops, double z) {
  for (const HctHatchLoop& loop : loops) {
    for (const HctHatchEdge& e : loop.edges) hctWalkSegment(walk, {e.x0, e.y0, z}, {e.x1, e.y1, z}, walk->matrices);
  }
}

// The quads arrive in 2D, whether kept or newly swept, so the elevation, the matrices and the
// measured test are applied here at each draw. One kept fill can thus serve hatches at different
// elevations.
void drawSolid(HctWalk* walk, HctHatchLoops&& read, int16_t style, double z) {
  hctKeptSolidFill(std::move(read.loops), style,
                   [&](const HctPoint2d& c1, const HctPoint2d& c2, const HctPoint2d& c3, const HctPoint2d& c4) {
                     const HctPoint3d a = at(c1, z), b = at(c2, z), c = at(c3, z), d = at(c4, z);
                     if (!hctMeasuredSolidAddsNothing(walk->drawing, a, b, c, d, walk->matrices))
                       hctFillSolid(walk->drawing, a, b, c, d, walk->matrices);
                   });
}

// The drawing length of one device unit in the viewport that shows the hatch largest; 0
// when the view does not tell.
double deviceUnit(const HctViewState* view) {
  // A curveScale of 4 gives 0.25. A scale so small that its reciprocal overflows gives 0, as do a
  // null view and a scale that is not a number.
  const double scale = view ? view->curveScale : 0.0;
  return scale > 0.0 && std::isfinite(1.0 / scale) ? 1.0 / scale : 0.0;
}

// The families of one drawing, released however the drawing ends.
struct LoadedLines {
  // Zeroed at the start, since the destructor runs after a failed load too.
  HctHatchLines lines{};
  ~LoadedLines() { hctReleaseHatchLines(&lines); }
};

// 1; 0 when the families cannot be loaded for want of memory.
int32_t drawPattern(HctWalk* walk, const HctHatchLoops& read, const HctHatchData& hatch, double z) {
  LoadedLines loaded;
  HctHatchLines& lines = loaded.lines;
  if (!hctLoadHatchLines(&hatch, &lines)) {
    // The last error tells the two failures apart: kHctErrGeneral ends the draw with 0, while
    // anything else is taken as short data and costs this hatch alone, with a warning and 1.
    if (hctGetLastError() == kHctErrGeneral) return 0;
    warn(walk, "its pattern data ends early");
    return 1;
  }
  int32_t skipped = 0;
  HctMeasuredPieces measured;
  const HctMeasuredBox box = hctHatchLoopsBox(read.loops);
  // When this is false, measured is not consulted and each piece is drawn.
  const bool measuring = hctBeginMeasuredPieces(walk, box, z, &measured);
  const HctPatternResult result = hctDrawPatternFamilies(
      read.loops, box, lines, hatch.style,
      [&](const HctPoint2d& from, const HctPoint2d& to) {
        if (!measuring || !hctMeasuredPieceAddsNothing(measured, from, to))
          hctWalkSegment(walk, at(from, z), at(to, z), walk->matrices);
      },
      &skipped, deviceUnit(walk->view), hctHatchPiecesLeft());
  if (skipped > 0) warn(walk, "a pattern family without spacing was left out");
  if (result == HctPatternResult::thinned) {
    warn(walk, "its pattern needs more than ten million dashes; those finer than the device shows are drawn as "
               "continuous lines");
  } else if (result == HctPatternResult::overBudget) {
    drawOutlines(walk, read.loops, z);
    // Counted instead of warned about here: hctEndHatchBudget reports all such hatches in one
    // summary, where tooMany below warns for its own hatch.
    hctNoteHatchOutlined();
  } else if (result == HctPatternResult::tooMany) {
    drawOutlines(walk, read.loops, z);
    warn(walk, "its pattern needs more than a million lines, a billion line and edge tests or ten million dashes; "
               "its boundary is drawn instead");
  }
  return 1;
}

}  // namespace

// Returns 1 also for a hatch refused with a warning, so that 0 is left to mean that memory ran
// out.
int32_t hctDrawHatchEntity(HctWalk* walk) {
  const HctHatchData& hatch = walk->data.hatch;
  const double z = std::isfinite(hatch.elevation.z) ? hatch.elevation.z : 0.0;
  try {
    HctHatchLoops read = hctReadHatchLoops(walk->drawing, hatch, hctEntitySegmentSetting(&walk->entity));
    if (!read.ok) {
      warn(walk, read.warning);
      return 1;
    }
    // The flags are those of the last loop read, even one that was left out of the loops for being
    // empty or a text box. A solid hatch with the pattern lines flag there is drawn by its pattern
    // data.
    if (hatch.solidFill != 0 && !(read.lastFlags & kHctHatchLoopPatternLines)) {
      drawSolid(walk, std::move(read), hatch.style, z);
      return 1;
    }
    return drawPattern(walk, read, hatch, z);
  } catch (const std::bad_alloc&) {
    // Reached from the loop reader as well, which throws bad_alloc itself when it gets no blob for
    // a spline edge.
    hctSetLastError(kHctErrGeneral);
    hctReportFatal(2);
    return 0;
  }
}


