/*
 * Adapts the renderer's callback slots to virtual calls on a HctDevice. A callback turns the
 * opaque user value back into a device, checks the raw arrays, wraps them in spans of exact length
 * and forwards them. The callbacks cast back what hctDeviceUserValue produced, so a drawing needs
 * that value as well as the installed procedures. The fan-out is itself a device and repeats a
 * call to the devices in its list, in the order they were added.
 */
#include "toolkit/render/host_device.h"

#include <cstddef>

namespace {

// The cast is valid only if the void pointer was made from an HctDevice pointer, not from a
// pointer to a derived class.
HctDevice* DeviceOf(void* user) { return static_cast<HctDevice*>(user); }

void OnMoveTo(int32_t x, int32_t y, void* user) {
  if (HctDevice* device = DeviceOf(user)) device->MoveTo(x, y);
}

void OnLineTo(int32_t x, int32_t y, void* user) {
  if (HctDevice* device = DeviceOf(user)) device->LineTo(x, y);
}

void OnPolygon(HctIndexPair ring, const HctDevicePoint* points, void* user) {
  HctDevice* device = DeviceOf(user);
  if (!device || !points || ring.first > ring.last) return;
  // ring.last is inclusive, so a ring of 4 to 7 gives a span of 8 points, the four before the ring
  // included. Widening comes before the addition so that the largest index cannot wrap.
  device->Polygon(ring, {points, std::size_t{ring.last} + 1});
}

void OnPolyPolygon(const HctDevicePoint* points, const int32_t* counts, int32_t ringCount,
                   void* user) {
  HctDevice* device = DeviceOf(user);
  if (!device || !points || !counts || ringCount <= 0) return;
  std::size_t total = 0;
  for (int32_t i = 0; i < ringCount; ++i) {
    // Checked before the cast, which would turn a negative count into a huge size. Counts of 4 and
    // 3 give a span of 7 points.
    if (counts[i] < 0) return;
    total += static_cast<std::size_t>(counts[i]);
  }
  device->PolyPolygon({points, total}, {counts, static_cast<std::size_t>(ringCount)});
}

void OnGlyphFill(const HctGlyphInstance* glyph, const HctDevicePoint* points, const int32_t* counts,
                 int32_t ringCount, void* user) {
  HctDevice* device = DeviceOf(user);
  if (!device || !glyph || !points || !counts || ringCount <= 0) return;
  std::size_t total = 0;
  for (int32_t i = 0; i < ringCount; ++i) {
    if (counts[i] < 0) return;
    total += static_cast<std::size_t>(counts[i]);
  }
  device->GlyphFill(*glyph, {points, total}, {counts, static_cast<std::size_t>(ringCount)});
}

void OnTriangleStrip(const HctDevicePoint* points, int32_t count, void* user) {
  HctDevice* device = DeviceOf(user);
  if (device && points && count > 0) device->TriangleStrip({points, static_cast<std::size_t>(count)});
}

int16_t OnColor(int16_t index, void* user) {
  if (HctDevice* device = DeviceOf(user)) device->Color(index);
  return index;
}

void OnLineweight(int32_t width, void* user) {
  if (HctDevice* device = DeviceOf(user)) device->Lineweight(width);
}

}  // namespace

void hctInstallDeviceProcs() {
  hctSetMoveToProc(OnMoveTo);
  hctSetLineToProc(OnLineTo);
  hctSetPolygonProc(OnPolygon);
  hctSetPolyPolygonProc(OnPolyPolygon);
  hctSetTriangleStripProc(OnTriangleStrip);
  hctSetColorProc(OnColor);
  hctSetLineweightProc(OnLineweight);
  hctSetGlyphFillProc(OnGlyphFill);
}

// The parameter type converts a derived device to its HctDevice base before the address becomes
// void, which is what DeviceOf relies on.
void* hctDeviceUserValue(HctDevice* device) { return device; }

void HctDeviceFanOut::MoveTo(int32_t x, int32_t y) {
  for (HctDevice* device : devices_) device->MoveTo(x, y);
}

void HctDeviceFanOut::LineTo(int32_t x, int32_t y) {
  for (HctDevice* device : devices_) device->LineTo(x, y);
}

void HctDeviceFanOut::Polygon(HctIndexPair ring, std::span<const HctDevicePoint> points) {
  for (HctDevice* device : devices_) device->Polygon(ring, points);
}

void HctDeviceFanOut::PolyPolygon(std::span<const HctDevicePoint> points,
                                  std::span<const int32_t> counts) {
  for (HctDevice* device : devices_) device->PolyPolygon(points, counts);
}

void HctDeviceFanOut::TriangleStrip(std::span<const HctDevicePoint> points) {
  for (HctDevice* device : devices_) device->TriangleStrip(points);
}

void HctDeviceFanOut::Color(int16_t index) {
  for (HctDevice* device : devices_) device->Color(index);
}

void HctDeviceFanOut::Lineweight(int32_t width) {
  for (HctDevice* device : devices_) device->Lineweight(width);
}
