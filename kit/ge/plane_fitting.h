// The plane in which points or curves lie. The fit is no least-squares fit: the plane passes
// through the middle of the two points farthest apart along the dominant axis and tilts
// towards the point farthest from the line between them; every point must then lie on it
// within the tolerance. The functions answer their own status numbers (not message codes).
#pragma once

#include "kit/ge/curve3d.h"
#include "kit/ge/plane.h"

class QvGeNurbCurve2d;
class QvGeNurbCurve3d;

enum QvGePlaneFitStatus : int {
  kQvPlaneFitted = 0,
  kQvPlaneFitPointOff = 12,   // a point or curve is off the plane found (the plane is written)
  kQvPlaneFitNone = 13,       // no points, or all of them on one line within the tolerance
  kQvPlaneFitNoExtent = 14,   // the extreme points of the dominant axis coincide
};

// The plane through count points (status above; a null array counts as none).
int qvFitPlaneToPoints(const QvGePoint3d* points, int count, QvGePlane& plane,
                       const QvGeTolerance& tol = qvGeDefaultTolerance);
int qvFitPlaneToPointArray(const QvGePoint3dArray& points, QvGePlane& plane,
                           const QvGeTolerance& tol = qvGeDefaultTolerance);
// The unit normal of that plane, written only on success (normal may be null); a normal
// equal to +Z within the tolerance is written as exactly (0, 0, 1).
int qvNormalOfPoints(const QvGePoint3d* points, int count, QvGeVector3d* normal,
                     const QvGeTolerance& tol = qvGeDefaultTolerance);
int qvNormalOfPointArray(const QvGePoint3dArray& points, QvGeVector3d* normal,
                         const QvGeTolerance& tol = qvGeDefaultTolerance);
// The plane of a set of curves: an arc's own plane, else the plane fitted through the start
// points (a NURBS curve contributing ten samples instead of what came before it), turned so
// that the points run counter-clockwise in it; then every line segment's ends, NURBS
// control point and arc plane is checked against it (12 on the first that is off).
int qvPlaneOfCurves(const QvGeCurve3d* const* curves, int count, QvGePlane& plane,
                    const QvGeTolerance& tol = qvGeDefaultTolerance);
// A planar NURBS curve in the coordinates of its plane: false when it is not planar.
bool qvProjectNurbCurveToPlane(const QvGeNurbCurve3d& curve, QvGePlane& plane,
                               QvGeNurbCurve2d& flat, const QvGeTolerance& tol = qvGeDefaultTolerance);
// Twice the signed area of the polygon of the points' x and y (counter-clockwise positive);
// a last point equal to the first closes it, else the closing edge is added. An empty array
// raises QvError_InvalidIndex.
double qvDoubleSignedArea(const QvGePoint3dArray& points);
