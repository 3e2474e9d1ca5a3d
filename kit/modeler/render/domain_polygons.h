// A face's region in its surface's parameter domain as polygons: the loops (continued across
// the seams of closed directions) are cut where they cross a seam, each piece moved into the one
// period of the domain, and the pieces joined along the domain's sides, with the face kept on
// the left of its loops. Loops that cross no seam stay whole: those turning counter-clockwise
// bound polygons of their own, the others are holes; holes with nothing around them lie in the
// whole domain.
#pragma once

#include <vector>

#include "kit/modeler/render/isoline_drawer.h"

// One polygon: its outer loop first (counter-clockwise), then its holes (clockwise).
struct QvBrepDomainPolygon {
  std::vector<QvBrepParamLoop> loops;
};

// The domain: a whole period in each closed direction, else the surface's range where it is
// bounded, else the loops' box.
QvBrepParamBox qvBrepParamDomain(const QvBrepSurfaceWrapper& wrapper, const std::vector<QvBrepParamLoop>& loops);

// The polygons of the face whose loops are given (side +1: the face lies left of them, -1
// right). False, with the polygons found so far, when pieces do not join up (a loop that ends
// on a side with no piece to take over).
bool qvBrepDomainPolygons(const std::vector<QvBrepParamLoop>& loops, const QvBrepSurfaceWrapper& wrapper, int side,
                          std::vector<QvBrepDomainPolygon>& polygons);
