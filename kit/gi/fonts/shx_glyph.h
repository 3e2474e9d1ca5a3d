// One cached drawing of a shape, in shape units: straight strokes, arcs through three points
// and full circles, with the box of what was drawn and the pen's advance.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"

// Polylines as one point array and the point count of each polyline, in order.
struct QvPolyPolygon3d {
  std::vector<QvGePoint3d> points;
  std::vector<std::int32_t> counts;

  void clear() {
    points.clear();
    counts.clear();
  }
  bool empty() const { return counts.empty(); }
};

struct QvShxArc {
  QvGePoint2d start, middle, end;
};

struct QvShxCircle {
  QvGePoint2d center;
  double radius = 0.0;
};

struct QvShxGlyph {
  bool valid = false;
  QvGePoint2d advance;
  QvGePoint2d extentsMin, extentsMax;
  QvPolyPolygon3d polylines;
  std::vector<QvShxArc> arcs;
  std::vector<QvShxCircle> circles;

  bool isEmpty() const { return polylines.empty() && arcs.empty() && circles.empty(); }
  void clearGeometry() {
    polylines.clear();
    arcs.clear();
    circles.clear();
  }
};

// The glyph slots of one shape.
enum QvShxSlot : int {
  kQvShxSlotDraw = 0,
  kQvShxSlotMeasure = 1,
  kQvShxSlotVerticalDraw = 2,
  kQvShxSlotVerticalMeasure = 3,
  kQvShxSlotScratch = 4,  // used while the carried scale is not 1, never kept valid
};

// A shape of the font: its code, where its definition starts in the file image, and its
// glyph slots, made on first drawing.
struct QvShxShapeEntry {
  std::uint16_t code = 0;
  std::uint32_t offset = 0;
  std::unique_ptr<std::array<QvShxGlyph, 5>> slots;

  QvShxGlyph& slot(int index) {
    if (!slots) slots = std::make_unique<std::array<QvShxGlyph, 5>>();
    return (*slots)[static_cast<std::size_t>(index)];
  }
};
