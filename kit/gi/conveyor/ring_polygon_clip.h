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

// A face with holes: its outer loop and the loops of the holes inside it.
struct QvGiFaceWithHoles {
  std::vector<QvGePoint3d> outer;
  std::vector<std::vector<QvGePoint3d>> holes;
};

// A face with holes (loops[0] its outer loop, the others its holes) against a region ring in
// the XY plane, as one area through the general polygon clipper: every part of the face over
// the region's inside, with the holes that fall inside it (a hole the region cuts opens into
// its part's outline). Outer loops run the way the face's does, holes the way its first hole
// does. False when the face cannot be taken this way (it stands upright, or the clipper
// fails), and then nothing is appended. cut is set when some of the face was left out.
bool qvGiClipFaceByRing(const std::vector<std::vector<QvGePoint3d>>& loops,
                        const std::vector<QvGePoint2d>& ring, std::vector<QvGiFaceWithHoles>& faces,
                        bool& cut);

// The same for a face standing upright (seen edge-on from above) against a ring and the Z
// range [lower, upper], taken in the face's own plane, where the prism is a row of rectangles
// over the stretches of the face's line inside the ring. False when the face does not stand
// upright or the clipper fails, and then nothing is appended.
bool qvGiClipUprightFaceByRing(const std::vector<std::vector<QvGePoint3d>>& loops,
                               const std::vector<QvGePoint2d>& ring, double lower, double upper,
                               std::vector<QvGiFaceWithHoles>& faces, bool& cut);

// The stretches of the line through origin along the unit direction (in the XY plane) that lie
// over the ring's inside or on its edges, as parameter intervals within [from, to], in order
// and apart from each other.
std::vector<std::pair<double, double>> qvGiRingIntervalsAlong(const std::vector<QvGePoint2d>& ring,
                                                              const QvGePoint2d& origin,
                                                              const QvGeVector2d& direction,
                                                              double from, double to);
