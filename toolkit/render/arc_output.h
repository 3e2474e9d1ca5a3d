// Circular arcs, circles and ellipses as chords through the primitive output, and the
// segment counts of curves.
#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"

struct HctDrawing;
struct HctEllipseData;
struct HctEntityHeader;
struct HctLinetypeRecord;
struct HctTextBox;
struct HctViewState;

// The segment setting of an entity's curves: the curve setting for viewport clip boundaries
// (header flag 0x10), the arc setting otherwise.
int32_t hctEntitySegmentSetting(const HctEntityHeader* header);

// Segments per full circle of the given radius from the view's curve-resolution scale:
// a multiple of 4 within 4..64.
int32_t hctAutoCircleSegments(const HctViewState* view, double radius);

// Chords of an arc of the given sweep and radius for a segment setting (0: automatic);
// at least 2.
int32_t hctArcSegmentCount(HctViewState* view, double sweep, double radius, int32_t setting);

// Draws the arc from start to end angle (radians) about centre as chords; a circle is the
// arc from 0 to 2*pi. drawFlag 0 only measures into box (may be null; 4 doubles
// xmin, ymin, xmax, ymax through boxMatrix).
void hctDrawArc(HctDrawing* drawing, const HctPoint3d& centre, double startAngle,
                double endAngle, double radius, const HctMatrix* blockTransform,
                const HctMatrix* transforms, int32_t drawFlag, HctLinetypeRecord* linetype,
                HctDrawing* owner, HctTextBox* box, const HctMatrix* boxMatrix);

// Draws an ellipse or elliptical arc. 1; 0 when memory runs out.
int32_t hctDrawEllipse(HctDrawing* drawing, const HctEllipseData* ellipse,
                       const HctMatrix* blockTransform, const HctMatrix* transforms,
                       HctLinetypeRecord* linetype, HctDrawing* owner);
