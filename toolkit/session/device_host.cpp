/*
 * Passes a session's drawing calls on to a renderer device, and its glyph, file, progress and
 * warning requests to a second host that may be absent. Each point list is converted into one
 * member buffer that the next drawing call overwrites, so the span a device receives is good only
 * during that call.
 */
#include "toolkit/session/device_host.h"

#include <cstring>

#include "toolkit/core/font_file.h"


std::span<const HctDevicePoint> HctDeviceHost::DevicePoints(std::span<const HctHostPoint> points) {
  points_.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) points_[i] = {points[i].x, points[i].y};
  return points_;
}

void HctDeviceHost::Polygon(uint16_t first, uint16_t last, std::span<const HctHostPoint> points) {
  device_.Polygon({first, last}, DevicePoints(points));
}

void HctDeviceHost::PolyPolygon(std::span<const HctHostPoint> points,
                                std::span<const int32_t> counts) {
  device_.PolyPolygon(DevicePoints(points), counts);
}

void HctDeviceHost::TriangleStrip(std::span<const HctHostPoint> points) {
  device_.TriangleStrip(DevicePoints(points));
}

// Rounds half up: 2.5 becomes 3, while 0.4 becomes 0.
void HctDeviceHost::LineWidth(double width) { device_.Lineweight(hctRoundLineWidth(width)); }

bool HctDeviceHost::GlyphOutline(uint32_t code, const HctGlyphFace& face, double penX,
                                 double penY, HctGlyphOutline& outline) {
  // Without services the answer is false and outline stays as it was.
  return services_ && services_->GlyphOutline(code, face, penX, penY, outline);
}

bool HctDeviceHost::GlyphMetrics(uint32_t code, const HctGlyphFace& face, HctGlyphMetrics& metrics) {
  return services_ && services_->GlyphMetrics(code, face, metrics);
}

std::string HctDeviceHost::FindFile(HctFileKind kind, std::string_view name) {
  if (services_) return services_->FindFile(kind, name);
  // A name that would leave no room for the final NUL counts as not found instead of being cut to
  // another name.
  if (name.size() >= kHctFontFilePathSize) return {};
  char buffer[kHctFontFilePathSize] = {};
  char found[kHctFontFilePathSize] = {};
  // copy writes no NUL; the zeroed buffer supplies it.
  name.copy(buffer, name.size());
  hctDefaultFindFontFile(buffer, found, nullptr);
  return std::string(found, strnlen(found, sizeof found));
}

void HctDeviceHost::Progress(int32_t percent) {
  if (services_) services_->Progress(percent);
}

void HctDeviceHost::Warning(const std::string& text) {
  if (services_) services_->Warning(text);
}

bool hctDrawInto(HctSession& session, HctDevice& device, HctHost* services) {
  HctDeviceHost host(device, services);
  return session.Draw(host);
}
