// A flat polygon against a boundary ring in the XY plane that need not be convex: the parts of
// the polygon above the ring's inside, as whole polygons (not pieces of the ring's triangles).
// The polygon's own plane gives the height of the corners the ring adds.
#pragma once

#include <utility>
#include <vector>

#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"

// Newell's normal of a polygon: its length is twice the polygon's area.
QvGeVector3d qvGiPolygonNormal(const std::vector<QvGePoint3d>& polygon);

// Appends the parts to pieces; false when the polygon cannot be taken this way (it stands
// upright, seen edge-on from above, or touches the ring at every small shift tried), and then
// nothing is appended. cut is set when some of the polygon was left out.
bool qvGiClipPolygonByRing(const std::vector<QvGePoint3d>& polygon,
                           const std::vector<QvGePoint2d>& ring,
                           std::vector<std::vector<QvGePoint3d>>& pieces, bool& cut);

// The stretches of the line through origin along the unit direction (in the XY plane) that lie
// over the ring's inside or on its edges, as parameter intervals within [from, to], in order
// and apart from each other.
std::vector<std::pair<double, double>> qvGiRingIntervalsAlong(const std::vector<QvGePoint2d>& ring,
                                                              const QvGePoint2d& origin,
                                                              const QvGeVector2d& direction,
                                                              double from, double to);
