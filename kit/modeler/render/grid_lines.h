// The grid lines over a face that a mesh of it is refined along: lines of constant u and of
// constant v a step limit apart, from the domain's low side, cut to the pieces inside the face.
#pragma once

#include <vector>

#include "kit/modeler/render/isoline_drawer.h"

// One piece of a grid line: u = at from v = from to v = to (alongV), or v = at from u = from to u = to.
struct QvBrepGridLine {
  bool alongV = true;
  double at = 0, from = 0, to = 0;
};

// The grid lines over the face whose region's polygons are given (see qvBrepFaceRegionOf), for
// the steps (a step of 0 or below: no lines of that direction); at most kQvBrepMostIsolines
// lines a direction, however small a step. A surface that places its own lines (a NURBS
// surface on its knots, with the settings' divisions of each span; the default settings when
// none are given) has them at those values instead, cut to the pieces inside the face.
std::vector<QvBrepGridLine> qvBrepFaceGridLines(const std::vector<QvBrepParamLoop>& polygons,
                                                const QvBrepSurfaceWrapper& wrapper, double du, double dv,
                                                const QvBrepTessellationSettings* settings = nullptr);
