// A drawing device as a C++ object: the renderer's drawing slots (move-to, line-to, polygon,
// poly-polygon, triangle strip, colour, line weight) forward to the device that the drawing's
// user value points at. No device pointer is kept anywhere else, so two drawings may draw
// into two devices. The other slots (glyph outlines, font and xref searches, progress) are
// registered by the host as before.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "toolkit/render/device_procs.h"

struct HctDrawing;

class HctDevice {
 public:
  virtual ~HctDevice() = default;
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  virtual void LineTo(int32_t x, int32_t y) = 0;
  // One closed ring: points[ring.first..ring.last]; points holds exactly ring.last + 1
  // points (the renderer's own, never copied). first <= last.
  virtual void Polygon(HctIndexPair ring, std::span<const HctDevicePoint> points) = 0;
  // Rings stored one after another, counts[i] (not negative) points each; points holds
  // exactly their sum. At least one ring.
  virtual void PolyPolygon(std::span<const HctDevicePoint> points,
                           std::span<const int32_t> counts) = 0;
  // A strip of triangles: every three consecutive points; at least one point.
  virtual void TriangleStrip(std::span<const HctDevicePoint> points) = 0;
  // The colour index; the renderer ignores what the slot returns.
  virtual void Color(int16_t index) = 0;
  // The line weight as the renderer hands it over (the raw code when raw line weights are on).
  virtual void Lineweight(int32_t width) = 0;
  // A TrueType glyph's rings, as PolyPolygon takes them, with the glyph and its map onto the
  // device (a device that places glyphs as it learnt them): whole on the device, or what a
  // clip left of them with the flags of glyph.reversedRings (one a ring). By default
  // PolyPolygon.
  virtual void GlyphFill(const HctGlyphInstance& /*glyph*/, std::span<const HctDevicePoint> points,
                         std::span<const int32_t> counts) {
    PolyPolygon(points, counts);
  }
};

// Puts the forwarding procedures into the drawing slots of the renderer's table (which must
// exist). A call whose user value is null does nothing; calls with a null point or count
// array, a ring whose first index is above its last, or a negative count are dropped.
void hctInstallDeviceProcs();

// The user value that makes the drawing's calls reach device (null: none).
void* hctDeviceUserValue(HctDevice* device);

// Sends every call to each device of a list, in order.
class HctDeviceFanOut : public HctDevice {
 public:
  void Add(HctDevice* device) { devices_.push_back(device); }
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Polygon(HctIndexPair ring, std::span<const HctDevicePoint> points) override;
  void PolyPolygon(std::span<const HctDevicePoint> points, std::span<const int32_t> counts) override;
  void TriangleStrip(std::span<const HctDevicePoint> points) override;
  void Color(int16_t index) override;
  void Lineweight(int32_t width) override;

 private:
  std::vector<HctDevice*> devices_;
};
