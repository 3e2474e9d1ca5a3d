// A host over one of the renderer's devices, for the tools and tests that read a draw through
// the trace devices: the drawing calls are handed on as they come, the line width as whole
// device units; glyph outlines, file searches, progress and warnings go to a services host
// when one is given (without one, files are found by the toolkit's own search: the name as
// it stands).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/render/host_device.h"
#include "toolkit/session/drawing_host.h"
#include "toolkit/session/drawing_session.h"

class HctDeviceHost final : public HctHost {
 public:
  explicit HctDeviceHost(HctDevice& device, HctHost* services = nullptr)
      : device_(device), services_(services) {}

  void MoveTo(int32_t x, int32_t y) override { device_.MoveTo(x, y); }
  void LineTo(int32_t x, int32_t y) override { device_.LineTo(x, y); }
  void Polygon(uint16_t first, uint16_t last, std::span<const HctHostPoint> points) override;
  void PolyPolygon(std::span<const HctHostPoint> points, std::span<const int32_t> counts) override;
  void TriangleStrip(std::span<const HctHostPoint> points) override;
  void Color(int16_t index) override { device_.Color(index); }
  // The width rounded to whole device units (0 when it is not a finite width that fits).
  void LineWidth(double width) override;
  bool GlyphOutline(uint32_t code, const HctGlyphFace& face, double penX, double penY,
                    HctGlyphOutline& outline) override;
  bool GlyphMetrics(uint32_t code, const HctGlyphFace& face, HctGlyphMetrics& metrics) override;
  std::string FindFile(HctFileKind kind, std::string_view name) override;
  void Progress(int32_t percent) override;
  bool StopRequested() override { return services_ != nullptr && services_->StopRequested(); }
  void Warning(const std::string& text) override;

 private:
  std::span<const HctDevicePoint> DevicePoints(std::span<const HctHostPoint> points);

  HctDevice& device_;
  HctHost* services_;
  std::vector<HctDevicePoint> points_;  // reused from call to call
};

// session.Draw into device through an HctDeviceHost over services (may be null).
bool hctDrawInto(HctSession& session, HctDevice& device, HctHost* services = nullptr);
