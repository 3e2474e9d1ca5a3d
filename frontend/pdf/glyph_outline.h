// Glyph outlines: native-style outline records (as the platform glyph device produces them)
// converted into contours of straight segments.
//
// Record layout, little-endian, 16.16 fixed-point coordinates (int32):
//   polygon header: uint32 byteCount (the header and all its curve records), uint32 type (24),
//                   fixed x, fixed y of the start point;
//   curve record:   uint16 type (1 line run, 2 quadratic run), uint16 pointCount,
//                   pointCount × (fixed x, fixed y).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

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

// Converts an outline buffer into shape (cleared first), adding the origin to every point.
// Quadratic runs give three points per control point; a point equal to the previous one is
// written once; every contour is closed back to its first point. Returns false and leaves the
// shape empty when the buffer is malformed (a size or count beyond the bytes left, an unknown
// curve type, more than 65535 points or contours). Polygon headers of another type than 24
// are skipped.
bool ConvertGlyphOutline(std::span<const uint8_t> buffer, double originX, double originY,
                         GlyphShape& shape);

// Writes outline records in the layout above (for the platform glyph device and tests).
class GlyphOutlineBuilder {
 public:
  // A 16.16 fixed-point point.
  struct FixedPoint {
    int32_t x = 0;
    int32_t y = 0;
  };
  // Converts a coordinate to 16.16 fixed point (rounded).
  static int32_t ToFixed(double v);

  // Starts a contour at the start point (type 24 unless given).
  void beginContour(FixedPoint start, uint32_t type = kOutlinePolygonType);
  // Adds a curve record to the current contour.
  void addRun(uint16_t type, std::span<const FixedPoint> points);
  // Returns the records written so far and starts afresh.
  std::vector<uint8_t> finish();

 private:
  void closeContour();
  void putU16(uint16_t v);
  void putU32(uint32_t v);

  std::vector<uint8_t> bytes_;
  size_t contourStart_ = 0;
  bool open_ = false;
};
