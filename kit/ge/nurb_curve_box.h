// The box a NURBS curve itself spans (not its control polygon's): the curve between its start
// and end parameters, with every side placed where the curve reaches it, to rounding.
#pragma once

#include "kit/ge/extents3d.h"

class QvGeNurbCurve3d;

// Empty for a curve without control points; points that are not finite are left out.
QvGeExtents3d qvNurbCurveBox(const QvGeNurbCurve3d& curve);
