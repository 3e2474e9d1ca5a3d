// Polylines vertex by vertex: a window of the last three vertices, bulged segments as arcs
// of chord pieces, thin segments through the primitive output, closing.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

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

// Sets the closing byte while the closing vertices of a closed polyline are taken in.
void hctPolylineClosing(HctDrawing* drawing, int32_t on);

// Draws what the window still holds and ends the polyline.
void hctPolylineEnd(HctDrawing* drawing, const HctMatrix* blockMatrix,
                    const HctMatrix* transforms, HctLinetypeRecord* linetype,
                    HctDrawing* styleDrawing);

// Edges 1-2, 2-3, 3-4, 4-1 of a quadrilateral through the primitive output, each its own
// pattern sequence when the restart byte is set.
void hctDrawQuadEdges(HctDrawing* drawing, const HctPoint3d* corners,
                      const HctMatrix* blockTransform, const HctMatrix* transforms,
                      HctLinetypeRecord* linetype, HctDrawing* linetypeDrawing,
                      int32_t chainBase, const int32_t* chainOffsets);
