// The shading of a gradient hatch: the gradient's value and colour at a point of the hatch's
// plane, and the fill mesh given a colour at each vertex, its triangles split where a straight
// blend of their corner colours would stray too far from the gradient.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/hatch/hatch_strokes.h"
#include "kit/ge/point2d.h"
#include "kit/rx/wide_string.h"

// The gradient kinds by name; kUnknown for any other name.
enum class QvGeHatchGradientKind : std::int32_t {
  kUnknown = 0,
  kSpherical = 1,
  kHemispherical = 2,
  kCurved = 3,
  kLinear = 4,
  kCylinder = 5,
};

// The kind of a gradient name (compared exactly, with case); a name starting "INV" is the
// inverted gradient of the rest of the name.
QvGeHatchGradientKind qvGeHatchGradientKind(const QvString& name, bool& inverted);

// A gradient laid over a box of the hatch's plane.
struct QvGeHatchGradient {
  QvGeHatchGradientKind kind = QvGeHatchGradientKind::kUnknown;
  bool inverted = false;
  double angle = 0.0;  // radians
  double shift = 0.0;
  QvGePoint2d low, high;  // the box the gradient spans
  std::uint8_t ends[2][3] = {};  // red, green and blue of its two colours

  // The gradient's value at p, from 0 (the first colour) to 1 (the second); 0 for a value
  // that is not a number.
  double valueAt(const QvGePoint2d& p) const;
  // The colour word (by red, green and blue) at p.
  std::uint32_t colorAt(const QvGePoint2d& p) const;
  // Spans the box of the mesh's vertices (x and y).
  void spanMesh(const QvGeHatchFillMesh& mesh);
};

// Gives every vertex of the triangle mesh its gradient colour (colors, one per vertex) and
// splits the triangles whose blend strays from the gradient, down to edges no longer than
// deviation; a sliver that strays is left out. The mesh stays triangles with one visibility
// flag per face edge, the edges splitting adds hidden. Splitting stops past a bound on the
// triangles split (200,000), the rest drawn as they are.
void qvGeShadeHatchGradient(const QvGeHatchGradient& gradient, double deviation, QvGeHatchFillMesh& mesh,
                          std::vector<std::uint32_t>& colors);
