// Glyph outlines: native-style outline records (as the platform glyph device produces them)
// converted into contours of straight segments.
//
// Record layout, little-endian, 16.16 fixed-point coordinates (int32):
//   polygon header: uint32 byteCount (the header and all its curve records), uint32 type (24),
//                   fixed x, fixed y of the start point;
//   curve record:   uint16 type (1 line run, 2 quadratic run), uint16 pointCount,
//                   pointCount × (fixed x, fixed y).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "frontend/pdf/pdf_format.h"

constexpr uint32_t kOutlinePolygonType = 24;
constexpr uint16_t kOutlineLineRun = 1;
constexpr uint16_t kOutlineQuadraticRun = 2;
constexpr int32_t kGlyphShapeKindOutline = 6;

// One contour: its segments as four doubles each (x0, y0, x1, y1), joined end to start, and
// its point count (the first point plus one per segment).
struct GlyphContour {
  std::vector<double> segments;
  uint16_t pointCount = 0;
};

// The glyph procedure's result: advance width, contours, and kind 6 when at least one contour
// was made (0 otherwise).
struct GlyphShape {
  double advance = 0;
  std::vector<GlyphContour> contours;
  int32_t kind = 0;
};

// An outline buffer read into its contours, in glyph units and without an origin: what a
// glyph's records hold whatever origin it is later placed at. Each contour has a start point
// and its runs; a run's points are points[first, first + count).
struct ParsedGlyphOutline {
  struct Point {
    double x = 0;
    double y = 0;
  };
  struct Run {
    uint16_t type = kOutlineLineRun;  // kOutlineLineRun or kOutlineQuadraticRun
    uint16_t count = 0;
    uint32_t first = 0;
  };
  struct Contour {
    Point start;
    uint32_t firstRun = 0;
    uint32_t runCount = 0;
  };
  std::vector<Contour> contours;
  std::vector<Run> runs;
  std::vector<Point> points;

  // Bytes the outline holds (for caches that bound their size).
  size_t byteSize() const;
};

// Reads an outline buffer into outline (cleared first). Returns false and leaves it empty
// when the buffer is malformed (a size or count beyond the bytes left, an unknown curve type,
// more than 65535 contours). Polygon headers of another type than 24 are skipped.
bool ParseGlyphOutline(std::span<const uint8_t> buffer, ParsedGlyphOutline& outline);

// Places a parsed outline at the origin into shape (cleared first): the origin is added to
// every point, quadratic runs give three points per control point, a point equal to the
// previous one is written once and every contour is closed back to its first point. Returns
// false and leaves the shape empty when a contour would get more than 65535 points.
bool PlaceGlyphOutline(const ParsedGlyphOutline& outline, double originX, double originY,
                       GlyphShape& shape);

// A placed outline as rings: ringCounts[i] points each, stored one after another in points
// as x, y pairs; a ring is the points its contour's segments start from (PlaceGlyphOutline),
// so it closes back to its first point. box is the points' box (hctGlyphPointsBox) where
// boxed, that is where there are points and all are finite.
struct GlyphRings {
  std::vector<double> points;
  std::vector<int32_t> ringCounts;
  std::array<double, 4> box{};
  bool boxed = false;
};

// PlaceGlyphOutline's contours as rings (cleared first), with the very same points, and
// their box. A contour of one point gives an empty ring. False, with the rings empty and
// unboxed, where PlaceGlyphOutline fails.
bool PlaceGlyphRings(const ParsedGlyphOutline& outline, double originX, double originY,
                     GlyphRings& rings);

// ParseGlyphOutline then PlaceGlyphOutline: false, with the shape empty, when either fails.
bool ConvertGlyphOutline(std::span<const uint8_t> buffer, double originX, double originY,
                         GlyphShape& shape);

// Writes outline records in the layout above (for tests; the glyph device reads FreeType's
// outlines straight into a parsed outline: ReadGlyphOutline).
class GlyphOutlineBuilder {
 public:
  // A 16.16 fixed-point point.
  struct FixedPoint {
    int32_t x = 0;
    int32_t y = 0;
  };
  // Converts a coordinate to 16.16 fixed point, rounded half away from zero and held to
  // +-(2^31 - 1) (not a number gives the negative end).
  static int32_t ToFixed(double v) {
    // Held to the range before it is rounded: a value beyond it rounds to its end or past it.
    const double scaled = v * 65536.0;
    const double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
    if (!(scaled >= -limit)) return -static_cast<int32_t>(limit);
    if (scaled > limit) return static_cast<int32_t>(limit);
    return static_cast<int32_t>(RoundedHalfAway(scaled));
  }

  // Starts a contour at the start point (type 24 unless given).
  void beginContour(FixedPoint start, uint32_t type = kOutlinePolygonType);
  // Adds a curve record to the current contour.
  void addRun(uint16_t type, std::span<const FixedPoint> points);
  // Returns the records written so far and starts afresh.
  std::vector<uint8_t> finish();

 private:
  void closeContour();
  // n bytes more at the end, to be written.
  uint8_t* room(size_t n);

  std::vector<uint8_t> bytes_;
  size_t contourStart_ = 0;
  bool open_ = false;
};
