// Runs a shape's byte-code program: pen moves, vectors, octant arcs, bulge arcs and
// sub-shapes, recorded as polylines, arcs and circles in shape units.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"
#include "kit/gi/fonts/shx_glyph.h"
#include "kit/rx/result_codes.h"

class QvShxFont;

// Bounds that keep a damaged or hostile program finite. A push beyond the position stack's
// bound ends the glyph's program (the glyph keeps what was drawn); sub-shapes nested deeper
// than the bound, a sub-shape calling one that is still running, a program running longer
// than the step budget and a scale multiplied past its bound (whose vectors would reach no
// finite place, taking the extents of the whole text along) end like a missing sub-shape.
inline constexpr std::size_t kQvShxMaxPositionStack = 64;
inline constexpr double kQvShxMaxScale = 16777216.0;
inline constexpr int kQvShxMaxSubShapeNesting = 16;
inline constexpr std::uint32_t kQvShxMaxSteps = 1u << 20;

// The state of one run of a glyph's program, shared by its sub-shapes.
struct QvShxRunState {
  QvGePoint2d scale{1.0, 1.0};
  QvGePoint2d position;
  bool penDown = true;
  std::vector<QvGePoint2d> positions;  // the position stack
  std::vector<QvGePoint3d> current;    // the polyline being collected
  QvGePoint2d extentsMin{1e50, 1e50}, extentsMax{-1e50, -1e50};
  bool drawn = false;
  bool measure = false;
  bool vertical = false;
  std::uint32_t kind = 0;
  QvShxGlyph* target = nullptr;  // where the geometry goes; none when measuring
  std::vector<std::uint16_t> running;  // the codes whose programs are running, outermost first
  std::uint32_t steps = 0;
  bool ended = false;  // the glyph's program was ended (position stack full)

  void widen(const QvGePoint2d& point);
};

// Runs the program of code in font: 0, or 26 when the code is not in the font (nothing is
// read or drawn then), when a bound above ends it, or when one of its sub-shapes is missing.
// end receives the final position. Reading past the file image throws QvError_InvalidIndex.
QvResultCode qvRunShape(QvShxRunState& state, const QvShxFont& font, std::uint32_t code,
                        QvGePoint2d& end, bool inSubShape);
