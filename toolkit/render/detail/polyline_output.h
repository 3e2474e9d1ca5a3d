// Polylines vertex by vertex: a window of the last three vertices, bulged segments as arcs
// of chord pieces, thin segments through the primitive output, closing.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/render/detail/segment_output.h"

struct HctDrawing;
struct HctLinetypeRecord;

// The renderer's vertex record. The dispatcher fills point .. fitLength for each vertex.
struct HctPolylineVertex {
  HctPoint3d point;
  double startWidth;
  double endWidth;
  double bulge;
  double minWidth;     // the smaller of the two widths
  double startAngle;   // mitre angles, kHctNoMitre when none
  double endAngle;
  int32_t sequence;    // pattern sequence number
  double fitLength;    // drawing units, 0 when none
  double arcRadius;    // 0 for a straight segment
};

// HctPolylineWork::thinMeasured before it is judged.
inline constexpr int8_t kThinNever = -2;
inline constexpr int8_t kThinUnjudged = -1;

// The vertex intake of the polyline being drawn (kept in the view state).
struct HctPolylineWork {
  HctPolylineVertex window[3];   // previous, current, next (the newest)
  uint8_t present[3];            // which of the three hold a vertex
  HctPolylineVertex intake;      // the record the dispatcher fills
  HctPolylineVertex pending;     // the last vertex taken in with a bulge
  HctPolylineVertex first;       // the first vertex (closing)
  HctPolylineVertex firstSegment;  // the record that starts the held first wide segment
  HctPolylineVertex firstSegmentEnd;  // the record at its far end
  HctPoint3d firstCorners[2];    // start corners of the held first wide segment
  HctPoint3d firstEndCorners[2]; // its end corners
  HctPoint3d startCorners[2];    // start corners of the next wide segment after a join
  int16_t intakeState;           // 0 new polyline, 1 straight pending, 2 bulge pending
  int16_t vertexCount;
  uint8_t active;                // set from hctPolylineBegin to hctPolylineEnd
  uint8_t closed;
  uint8_t closing;               // the closing vertex is being taken in
  uint8_t closingNeeded;         // the first wide segment is held for the closing join
  uint8_t firstSegmentDone;      // the first segment was drawn (or held)
  uint8_t previousThin;          // the segment before was thin
  double arcPiecesLeft;          // pattern pieces the chords of the newest arc may still walk
  // Whether the thin segments go to hctEmitThinMeasured with thinMeasure (hctBeginThinMeasure
  // of the transforms and linetype below, for the current entity): kThinNever outside a
  // measuring pass, kThinUnjudged not yet judged since the polyline began, 0 no, 1 yes.
  int8_t thinMeasured;
  HctEndsMeasure thinMeasure;
  const HctMatrix* thinTransforms;
  const HctLinetypeRecord* thinLinetype;
};

// Starts a new polyline in the drawing's view: intake state "new polyline", the closing
// byte cleared. closed: the polyline's closed flag; continuousPattern: linetype generation
// runs over the whole polyline (PLINEGEN).
void hctPolylineBegin(HctDrawing* drawing, int32_t closed, int32_t continuousPattern);

// The record the dispatcher fills before each hctPolylineVertex call (null without a view).
HctPolylineVertex* hctPolylineIntakeRecord(HctDrawing* drawing);

// Takes in the intake record and draws the segment it completes.
void hctPolylineVertex(HctDrawing* drawing, const HctMatrix* blockMatrix,
                       const HctMatrix* transforms, HctLinetypeRecord* linetype,
                       HctDrawing* styleDrawing);

// Sets the closing byte (a bevel at a joint then starts the next segment at the end
// corners of the one before). hctPolylineEnd sets it itself while it closes a polyline.
void hctPolylineClosing(HctDrawing* drawing, int32_t on);

// Draws what the window still holds and ends the polyline; a closed polyline is closed
// here (the dispatcher does not hand the first vertex in again). Nothing happens when no
// polyline was begun.
void hctPolylineEnd(HctDrawing* drawing, const HctMatrix* blockMatrix,
                    const HctMatrix* transforms, HctLinetypeRecord* linetype,
                    HctDrawing* styleDrawing);

// Edges 1-2, 2-3, 3-4, 4-1 of a quadrilateral (corners: four points) through the primitive
// output. Sequence of edge k: chainBase + chainOffsets[k] when chainOffsets is given; else a
// new sequence per edge when the view's restart byte is set, chainBase otherwise.
void hctDrawQuadEdges(HctDrawing* drawing, const HctPoint3d* corners,
                      const HctMatrix* blockTransform, const HctMatrix* transforms,
                      HctLinetypeRecord* linetype, HctDrawing* linetypeDrawing,
                      int32_t chainBase, const int32_t* chainOffsets);

// Copies a record into the window: previous <- current <- next <- the copy.
void hctPushVertex(HctDrawing* drawing, const HctPolylineVertex& record);

// Corners of the wide segment from -> to with from's widths and mitre angles: start left,
// start right (at from) and end left, end right (at to), z of their end point.
void hctWideSegmentCorners(const HctPolylineVertex& from, const HctPolylineVertex& to,
                           HctPoint3d* startCorners, HctPoint3d* endCorners);

// The smallest joint angle (radians) at current at which two wide segments are mitred.
double hctMitreLimitAngle(const HctPolylineVertex& previous, const HctPolylineVertex& current,
                          const HctPolylineVertex& next);
