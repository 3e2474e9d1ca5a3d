// The sweep under hatch stroking and filling. The boundary loops, flattened into straight
// segments, are turned into a frame where the pattern lines run along the height (x is the
// sweep coordinate); a sweep line moves from left to right over every segment end and every
// crossing of two segments, and hands each strip between two such events, with the segments
// crossing it ordered from bottom to top, to a catcher. Inside a strip no segment starts,
// ends or crosses another, so every pattern line of the strip meets the same segments in the
// same order.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "kit/ge/hatch/hatch_sweep_records.h"
#include "kit/ge/point2d.h"
#include "kit/ge/tolerance.h"

// One straight boundary segment, tagged with the index of its loop.
struct QvGeHatchSegment {
  QvGePoint2d start;
  QvGePoint2d end;
  std::int32_t loop = 0;
};

// Bits of a loop's flags that the stroker reads (as the hatch loop type flags).
inline constexpr std::int32_t kQvGeHatchLoopExternal = 0x1;
inline constexpr std::int32_t kQvGeHatchLoopTextBox = 0x8;
inline constexpr std::int32_t kQvGeHatchLoopOutermost = 0x10;
inline constexpr std::int32_t kQvGeHatchLoopNotClosed = 0x20;
inline constexpr std::int32_t kQvGeHatchLoopDuplicate = 0x100;

// The closed loops of one stroking or filling: every segment's loop indexes loopFlags.
struct QvGeHatchBoundary {
  std::vector<QvGeHatchSegment> segments;
  std::vector<std::int32_t> loopFlags;
};

// Island styles: parity everywhere, the outermost area only, the entire area.
enum class QvGeHatchStyle : std::int32_t { kNormal = 0, kOuter = 1, kIgnore = 2 };

// The sweep segments of a boundary. With axis 0 the sweep coordinate is x, with axis 1 it is
// y. Segments whose extent along the sweep coordinate is below equalPoint (parallel to the
// pattern lines), and segments with a coordinate that is not finite, are left out.
std::vector<QvGeSwLnSegment> qvGeSwLnBuildSegments(const QvGeHatchBoundary& boundary, int axis,
                                                   const QvGeTolerance& tol);

// One inside span of a strip: the sweep segments bounding it from below and from above.
struct QvGeHatchSpan {
  std::int32_t lower = 0;
  std::int32_t upper = 0;
};

// Pairs the segments crossing a strip (bottom to top) into inside spans by the island style.
// Fill mode passes over not-closed loops, and in the normal style duplicate loops; stroke
// mode in the normal style passes over the middle segment of an odd count. An unknown style
// gives no spans.
void qvGeHatchSpans(QvGeHatchStyle style, std::span<const std::int32_t> status,
                    std::span<const QvGeSwLnSegment> segments, std::span<const std::int32_t> loopFlags,
                    bool fill, std::vector<QvGeHatchSpan>& spans);

// The most steps (events, segments ordered, crossing pairs tested) one sweep takes by default:
// a boundary crossing itself everywhere would otherwise take time and memory without bound.
inline constexpr std::size_t kQvGeSwLnMostSteps = 10000000;

// Called once per event point, in event order, before the event is handled: the status then
// holds, bottom to top, the segments crossing the strip that ends at the point. It may be read,
// not changed. False stops the sweep.
class QvGeSwLnEventCatcher {
 public:
  virtual ~QvGeSwLnEventCatcher() = default;
  virtual bool catchEvent(const QvGePoint2d& point, const QvGeSwLnStatus& status, const QvGeSwLnEventData& data) = 0;
};

// Runs the sweep over the segments (those along the sweep line take no part). End points and
// crossings within equalPoint of each other are one event. False when the sweep stopped after
// mostSteps or at the catcher's word, the events before having been caught.
bool qvGeSwLnSweep(QvGeSwLnEventCatcher& catcher, std::span<const QvGeSwLnSegment> segments,
                   const QvGeTolerance& tol, std::size_t mostSteps = kQvGeSwLnMostSteps);

// Called once per strip from x0 to x1 (x1 > x0) with the indices of the segments crossing it,
// ordered bottom to top. Strips come in sweep order and do not overlap. False stops the sweep.
using QvGeSwLnStripCatcher =
    std::function<bool(double x0, double x1, std::span<const std::int32_t> status)>;

// The sweep above, handing over the strips between its events.
bool qvGeSwLnSweep(std::span<const QvGeSwLnSegment> segments, const QvGeTolerance& tol,
                   const QvGeSwLnStripCatcher& catcher, std::size_t mostSteps = kQvGeSwLnMostSteps);
