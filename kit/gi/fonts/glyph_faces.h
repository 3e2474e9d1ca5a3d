// The faces of a glyph made of closed contours: which contours are holes, decided by their
// nesting (orientation plays no part), as a shell face list; and the few vertices of such a
// shell that give the box of it all.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/gi/fonts/shx_glyph.h"

// True when (x, y) lies inside the closed contour of count points (its last point repeating
// the first), or within 1e-10 of a crossing edge.
bool qvPointInContour(std::int32_t count, const QvGePoint3d* vertices, double x, double y);

// The shell of a glyph's contours. Its face list holds each outer contour with its vertex
// count and indices, each hole after its owner with a negative count; an island inside a hole
// is an outer contour again. Contours of (almost) no area are left out. Its vertices are those
// of the kept contours in the contours' order, vertexCount of them: the contours' own points
// when no contour left out comes before a kept one (the kept ones are then the first
// vertexCount of them), else a list of their own (renumbered), which the faces index.
struct QvGlyphShell {
  std::int32_t vertexCount = 0;
  std::vector<QvGePoint3d> renumbered;
  std::vector<std::int32_t> faces;
  const QvGePoint3d* vertices(const QvPolyPolygon3d& contours) const {
    return renumbered.empty() ? contours.points.data() : renumbered.data();
  }
};
QvGlyphShell qvGlyphShell(const QvPolyPolygon3d& contours);

// The points of a shell that give an extents accumulator the box of the whole shell: its
// first vertex (which the accumulator counts whatever the faces say), then the first vertex
// the faces use (of those below vertexCount with finite coordinates) with the least x, the
// greatest x, the least y and the greatest y. A map of each coordinate on its own keeps their
// order (reversed where it mirrors), so these points hold the box's sides wherever such a map
// takes them. None without vertices.
std::vector<QvGePoint3d> qvShellExtremes(std::int32_t vertexCount, const QvGePoint3d* vertices,
                                         const std::vector<std::int32_t>& faces);

// The shell extremes of the contours' shell, point for point those qvShellExtremes finds
// through qvGlyphShell: looked for contour by contour in the order of the list, the nesting
// of a contour found only where it reaches furthest on a side, and through the face list only
// where that contour is a hole. hasFaces receives whether the face list holds a face.
std::vector<QvGePoint3d> qvGlyphExtremes(const QvPolyPolygon3d& contours, bool& hasFaces);
