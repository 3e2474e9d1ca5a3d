// What view properties (a background, for one) draw straight onto a device, below the view's
// conveyor: points, lines, flat and shaded triangles and polygons in device coordinates (x and
// y of each point), and raster images mapped onto quadrilaterals. Colours are the true-colour
// bits of colour words (red in bits 16-23). A device's view answers with supportedOutputs which
// of them it draws (bit n for the n-th operation below, from outputPoint at bit 0; bit 2 is
// kept for an output no view draws); the others do nothing.
#pragma once

#include <cstdint>

#include "kit/ge/point2d.h"
#include "kit/ge/point3d.h"

class QvGiRasterImage;

class QvGsPropertiesDirectRenderOutput {
 public:
  enum : std::uint32_t {
    kPoint = 0x1,
    kLine = 0x2,
    kTriangle = 0x8,
    kGouraudTriangle = 0x10,
    kPolygon = 0x20,
    kGouraudPolygon = 0x40,
    kImage = 0x80,
  };
  virtual ~QvGsPropertiesDirectRenderOutput() = default;

  virtual void outputPoint(const QvGePoint3d&, std::uint32_t) {}
  virtual void outputLine(const QvGePoint3d&, const QvGePoint3d&, std::uint32_t) {}
  virtual void outputTriangle(const QvGePoint3d*, std::uint32_t) {}
  virtual void outputGouraudTriangle(const QvGePoint3d*, const std::uint32_t*) {}
  // A fan of triangles from the first point; nothing below three points.
  virtual void outputPolygon(std::int32_t, const QvGePoint3d*, std::uint32_t) {}
  virtual void outputGouraudPolygon(std::int32_t, const QvGePoint3d*, const std::uint32_t*) {}
  // The image over the quadrilateral of the four corners; its texture coordinates at the
  // corners are the four pairs given, else (0, 0), (1, 0), (1, 1), (0, 1); beyond 0 to 1 the
  // image repeats.
  virtual void outputImage(const QvGePoint3d*, const QvGiRasterImage&, const QvGePoint2d*) {}
  virtual std::uint32_t supportedOutputs() const = 0;
};
