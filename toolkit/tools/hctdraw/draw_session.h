// One drawing drawn by the toolkit for the tools: start-up with both readers and the
// renderer, opening a drawing, choosing model space or a named layout, setting up the view
// zoomed to what the layout draws, and drawing it into a device of the caller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/render/device_procs.h"
#include "toolkit/render/view_types.h"

struct HctDrawing;

// Where the drawing's device calls go. Points are the renderer's integer device points.
class DrawDevice {
 public:
  virtual ~DrawDevice() = default;
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  virtual void LineTo(int32_t x, int32_t y) = 0;
  // One closed ring.
  virtual void Polygon(const HctDevicePoint* points, int32_t count) = 0;
  // Rings stored one after another, counts[i] points each.
  virtual void PolyPolygon(const HctDevicePoint* points, const int32_t* counts, int32_t rings) = 0;
  virtual void TriangleStrip(const HctDevicePoint* points, int32_t count) = 0;
  virtual void Color(int16_t index) = 0;
  // The renderer's device width of the current line weight.
  virtual void Lineweight(int32_t width) = 0;
};

// Sends every call to each device of a list, in order.
class DeviceFanOut : public DrawDevice {
 public:
  void Add(DrawDevice* device) { devices_.push_back(device); }
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Polygon(const HctDevicePoint* points, int32_t count) override;
  void PolyPolygon(const HctDevicePoint* points, const int32_t* counts, int32_t rings) override;
  void TriangleStrip(const HctDevicePoint* points, int32_t count) override;
  void Color(int16_t index) override;
  void Lineweight(int32_t width) override;

 private:
  std::vector<DrawDevice*> devices_;
};

// What a draw asks for.
struct DrawRequest {
  std::string path;            // the drawing file
  std::string layout;          // "" or "Model" (any case): model space; else a layout name
  HctRect rect{0, 0, 10000, 7071};
  double lineweightScale = 1.0;  // model space: device units per millimetre of line weight
};

// What a successful draw leaves for the caller.
struct DrawOutcome {
  HctMatrix worldToDevice;     // record 0's matrix of the drawn view
  HctDeviceExtents view;       // the zoom-to-extents view that was drawn
  uint8_t paperMode = 0;
};

// Starts the toolkit with both readers and the renderer once per process. False with a
// one-line reason when the init data or memory is missing.
bool StartDrawingToolkit(std::string* reason);

// Ends what StartDrawingToolkit started (nothing when it did not run).
void StopDrawingToolkit();

// Opens the drawing, sets up the requested layout on the rectangle, draws it once to find
// the output bounds, zooms to them and draws it again into device. True on success; false
// with a one-line reason (the file cannot be opened or read, no such layout, the draw
// failed). The drawing is freed before returning.
bool DrawDrawingFile(const DrawRequest& request, DrawDevice& device, DrawOutcome* outcome,
                     std::string* reason);

// The names of the drawing's layouts as DrawDrawingFile accepts them: "Model", then every
// LAYOUT object's name in block-table order.
std::vector<std::string> LayoutNames(HctDrawing* drawing);
