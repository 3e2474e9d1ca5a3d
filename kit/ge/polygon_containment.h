// Point-in-polygon tests and the half-plane clip of a polygon in the plane, as the clip stages
// and the nesting of contours use them.
#pragma once

#include "kit/ge/point2d.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/shared_array.h"

// Where a point lies against a polygon.
enum QvGePointInPolygon : int { kQvOutsidePolygon = 0, kQvInsidePolygon = 1, kQvOnPolygonEdge = 2 };

// Edges whose ends coincide are skipped; a point on an edge (within tol) is on the edge at
// once; otherwise the parity of the crossings of the horizontal line through the point
// strictly left of it (an edge's upper end does not count).
int qvGePointInPolygon2d(const QvGePoint2d& point, const QvGePoint2d* polygon, int count,
                         const QvGeTolerance& tol = qvGeDefaultTolerance);
// The same over a polygon given by indices into points (QvError_InvalidIndex for an index the
// points do not hold).
int qvGePointInIndexedPolygon2d(const QvGePoint2d& point, const QvArray<std::int32_t>& indices,
                                const QvArray<QvGePoint2d>& points,
                                const QvGeTolerance& tol = qvGeDefaultTolerance);
// The part of the polygon on the side of the line through linePoint where
// (X - linePoint) . normal >= 0; consecutive points within tol.equalPoint merged, a closing
// repeat dropped; out is replaced (empty when nothing is kept).
void qvGeClipPolygonByHalfPlane2d(const QvArray<QvGePoint2d>& polygon, QvArray<QvGePoint2d>& out,
                                  const QvGePoint2d& linePoint, const QvGeVector2d& normal,
                                  const QvGeTolerance& tol = qvGeDefaultTolerance);
