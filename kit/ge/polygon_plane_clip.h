// Polygons cut by a plane (in space) or by a line (in the plane): the parts on the side where
// (X - point) . normal >= 0, each a polygon of its own. Polygons close implicitly; edges whose
// ends coincide (the default tolerance) are skipped. A cut that leaves runs along the plane
// nested between the ends of an earlier piece joins them into that piece.
#pragma once

#include <vector>

#include "kit/ge/line2d.h"
#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/ge/tolerance.h"
#include "kit/rx/shared_array.h"

using QvGePolygon3d = QvArray<QvGePoint3d>;
using QvGePolygon2d = QvArray<QvGePoint2d>;

// Appends the kept pieces of polygon to out; true when anything was cut away. A polygon the
// plane does not cross is appended whole when it lies on the kept side (false) and dropped
// when it does not (true).
bool qvGeClipPolygonByPlane(const QvGePolygon3d& polygon, QvArray<QvGePolygon3d>& out,
                            const QvGePoint3d& point, const QvGeVector3d& normal);
bool qvGeClipPolygonByLine2d(const QvGePolygon2d& polygon, QvArray<QvGePolygon2d>& out,
                             const QvGePoint2d& point, const QvGeVector2d& normal);
// Every polygon of the list in order into one out list; true when any was cut.
bool qvGeClipPolygonsByPlane(const QvArray<QvGePolygon3d>& polygons, QvArray<QvGePolygon3d>& out,
                             const QvGePoint3d& point, const QvGeVector3d& normal);
bool qvGeClipPolygonsByLine2d(const QvArray<QvGePolygon2d>& polygons, QvArray<QvGePolygon2d>& out,
                              const QvGePoint2d& point, const QvGeVector2d& normal);

// The parts of the segment inside the polygon (or on its edges), appended to out in order from
// the segment's start; true when the segment crosses or touches an edge, or lies wholly
// outside. Points within tol's equalPoint count as one.
bool qvGeClipSegmentByPolygon2d(const QvGeLineSeg2d& segment, const QvGePolygon2d& polygon,
                                std::vector<QvGeLineSeg2d>& out,
                                const QvGeTolerance& tol = qvGeDefaultTolerance);
