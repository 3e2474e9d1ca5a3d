// Where a selection prism meets a plane: a boundary polygon in the XY plane stands along the
// z axis, optionally cut by a lower and an upper constant-z plane; its section with a plane,
// carried into the plane's own 2D coordinates by a transform.
#pragma once

#include "kit/ge/plane.h"
#include "kit/ge/point2d.h"
#include "kit/ge/tolerance.h"
#include "kit/ge/transform3d.h"
#include "kit/rx/shared_array.h"

// Each boundary point (two points: the rectangle's corners (x0, y0), (x0, y1), (x1, y1),
// (x1, y0)) lifted along z onto the plane and transformed; out gets the x and y, one point per
// corner in order. A point whose vertical line misses the plane (a plane along z) is taken at
// z 0.
void qvGeProjectBoundaryOntoPlane(const QvGePoint2d* boundary, int count,
                                  QvArray<QvGePoint2d>& out, const QvGePlane& plane,
                                  const QvGeTransform3d& transform);
// The section of the prism with the plane. A plane that is not perpendicular to z has its
// section cut by the clip planes as half-planes; one perpendicular to z keeps the whole
// section, or gives nothing (out emptied) when it lies beyond a clip plane.
void qvRectPrismSection(const QvGePoint2d* boundary, int count, QvArray<QvGePoint2d>& out,
                        const QvGePlane& plane, const QvGeTransform3d& transform, bool clipLower,
                        double lower, bool clipUpper, double upper,
                        const QvGeTolerance& tol = qvGeDefaultTolerance);
