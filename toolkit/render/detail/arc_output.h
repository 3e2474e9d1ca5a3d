// Circular arcs, circles and ellipses as chords through the primitive output, and the
// segment counts of curves.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/geometry.h"

struct HctDrawing;
struct HctEllipseData;
struct HctEntityHeader;
struct HctLinetypeRecord;
struct HctTextBox;
struct HctViewState;

// Entity header flag of entities that serve as viewport clip boundaries.
inline constexpr uint8_t kHctEntFlagClipBoundary = 0x10;

// Largest segment setting (segments per quarter circle).
inline constexpr int32_t kHctMaxSegmentSetting = 50;

// The segment setting of an entity's curves: the curve setting for viewport clip boundaries
// (header flag kHctEntFlagClipBoundary), the arc setting otherwise (also for a null header).
int32_t hctEntitySegmentSetting(const HctEntityHeader* header);

// Segments per full circle of the given radius from the view's curve-resolution scale s:
// trunc(2 pi sqrt(radius * s)) rounded down to a multiple of 4 within 4..64. A null view,
// a radius or scale that is not positive, or a non-finite product gives 4 (infinity 64).
int32_t hctAutoCircleSegments(const HctViewState* view, double radius);

// Chords of an arc of the given sweep (radians, either sign) and radius for a segment
// setting (0: automatic; clamped to 0..kHctMaxSegmentSetting): trunc(|sweep| / 2 pi *
// segments per circle + 0.5), at least 2. A sweep beyond a full turn counts as one full
// turn and a non-finite sweep gives 2, so the count never exceeds 4 * 50 per circle.
int32_t hctArcSegmentCount(HctViewState* view, double sweep, double radius, int32_t setting);

// The chords hctDrawArc draws an arc with: how many, and their ends one after another, each
// the last turned about the centre by one chord's angle.
struct HctArcChords {
  int32_t count;  // chords: at least 2, or none
  double sweep;   // the arc's turn, within one full turn either way
  HctPoint3d centre;
  double dx, dy;  // the last end less the centre
  double cosStep, sinStep;

  HctPoint3d end() const { return {centre.x + dx, centre.y + dy, centre.z}; }
  // The next chord's end.
  HctPoint3d next() {
    const double nx = dx * cosStep - dy * sinStep;
    dy = dx * sinStep + dy * cosStep;
    dx = nx;
    return end();
  }
};

// The chords of the arc from start to end angle about centre as hctDrawArc draws it with
// transforms for the current entity now; end() is its start point. None (count 0) where a
// coordinate, angle or the radius is not finite: nothing is drawn.
HctArcChords hctArcChords(HctDrawing* drawing, const HctMatrix* transforms, const HctPoint3d& centre,
                          double startAngle, double endAngle, double radius);

// Draws the arc from start to end angle (radians, counter-clockwise when end > start) about
// centre as chords through hctEmitPrimitive with one chain number; a circle is the arc from
// 0 to 2*pi. With a fixed arc setting an arc small on the page gets fewer chords than the
// setting's, as few (a multiple of 4 per circle) as keep them within half a device unit of
// the arc on the device (not for viewport clip boundaries or in a measuring pass). A sweep beyond a full turn is drawn as one full turn. With a linetype record
// the entity's linetype scale is fitted so that a whole number of patterns spans the arc
// (it stays changed for the rest of the entity). drawFlag 0 draws nothing; box (may be
// null) is widened by every chord through boxMatrix (null: identity). A non-finite centre,
// angle or radius draws nothing.
void hctDrawArc(HctDrawing* drawing, const HctPoint3d& centre, double startAngle,
                double endAngle, double radius, const HctMatrix* blockTransform,
                const HctMatrix* transforms, int32_t drawFlag, HctLinetypeRecord* linetype,
                HctDrawing* owner, HctTextBox* box, const HctMatrix* boxMatrix);

// Draws an ellipse or elliptical arc (entity coordinates: centre, major-axis end relative to
// it, axis ratio, parameters in radians) as chords through hctEmitPrimitive, one chain for
// the whole curve: in the frame of the centre, the current entity's extrusion (when it has
// one) and the block transform; transforms are the per-record matrices L(i) of that block
// transform. An end parameter at or below the start goes the long way round; a sweep beyond
// a full turn is one full turn. Non-finite data draws nothing (1). 1; 0 with error 246 (and
// the fatal-error procedure with 2) when memory runs out.
int32_t hctDrawEllipse(HctDrawing* drawing, const HctEllipseData* ellipse,
                       const HctMatrix* blockTransform, const HctMatrix* transforms,
                       HctLinetypeRecord* linetype, HctDrawing* owner);

// The ellipse's own frame: its plane's axes (the entity's extrusion frame when it has one)
// placed at its centre; *majorInFrame receives the major axis in that frame.
HctMatrix hctEllipseFrame(const HctEllipseData& ellipse, const HctEntityHeader* entity,
                          HctPoint3d* majorInFrame);

// The ellipse's chord points in its frame (hctEllipseFrame; major axis major there): the
// start point and the end of each chord, as many chords as hctArcSegmentCount gives for the
// sweep (end parameter at or below the start: the long way round) and the entity's segment
// setting. Returns the length the chords' pattern is fitted over (major radius * sweep).
// The data must be finite.
double hctEllipseChordPoints(HctViewState* view, const HctEllipseData& ellipse,
                             const HctPoint3d& major, const HctEntityHeader* entity,
                             std::vector<HctPoint3d>* points);

// Moves point by distance along the unit direction from point to target. Nothing moves
// when the two coincide or a value is not finite.
void hctMovePointToward(HctPoint3d* point, const HctPoint3d& target, double distance);

// Angle of to - from in the XY plane (radians, -pi/2 .. 3pi/2; as hctAngleBetween).
double hctDirectionAngle(const HctPoint3d& from, const HctPoint3d& to);
