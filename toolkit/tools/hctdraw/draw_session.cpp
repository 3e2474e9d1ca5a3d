/*
 * Turns a file path and a layout name into a stream of DrawDevice calls. The device callbacks are
 * installed once at start-up and belong to no particular drawing, so each one finds its target in
 * the drawing's user value, which drawLayout sets only around the draw itself. DrawDrawingFile
 * keeps the order: start, open, find the layout, set tilemode and line-weight scale, set up the
 * view, draw, copy the view out, then end the view and free the drawing. Failures travel back as
 * false with a text in reason.
 */
#include "toolkit/tools/hctdraw/draw_session.h"

#include "toolkit/core/classes.h"
#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/header.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/names.h"
#include "toolkit/core/object_access.h"
#include "toolkit/core/table_access.h"
#include "toolkit/render/measured_draw.h"
#include "toolkit/render/render_state.h"
#include "toolkit/render/view_setup.h"
#include "toolkit/tools/open/toolkit_open.h"

namespace {

// Set only after the last start-up step, so a failed start can be tried again and
// StopDrawingToolkit does nothing after it.
bool gStarted = false;

// The device a draw sends its calls to: the drawing's user value (null outside a draw).
DrawDevice* deviceOf(void* user) { return static_cast<DrawDevice*>(user); }

void onMoveTo(int32_t x, int32_t y, void* user) {
  if (DrawDevice* d = deviceOf(user)) d->MoveTo(x, y);
}
void onLineTo(int32_t x, int32_t y, void* user) {
  if (DrawDevice* d = deviceOf(user)) d->LineTo(x, y);
}
void onPolygon(HctIndexPair ring, const HctDevicePoint* points, void* user) {
  DrawDevice* d = deviceOf(user);
  // Both ends of ring are inclusive: first 4 and last 7 pass points + 4 with a count of 4. A range
  // whose last lies below its first sends nothing.
  if (d && points && ring.first <= ring.last) d->Polygon(points + ring.first, ring.last - ring.first + 1);
}
void onPolyPolygon(const HctDevicePoint* points, const int32_t* counts, int32_t rings, void* user) {
  if (DrawDevice* d = deviceOf(user); d && points && counts && rings > 0) d->PolyPolygon(points, counts, rings);
}
void onTriangleStrip(const HctDevicePoint* points, int32_t count, void* user) {
  if (DrawDevice* d = deviceOf(user); d && points && count > 0) d->TriangleStrip(points, count);
}
int16_t onColor(int16_t index, void* user) {
  if (DrawDevice* d = deviceOf(user)) d->Color(index);
  // The index goes back to the renderer unchanged, with or without a device.
  return index;
}
void onLineweight(int32_t width, void* user) {
  if (DrawDevice* d = deviceOf(user)) d->Lineweight(width);
}

void installDeviceProcs() {
  hctSetMoveToProc(onMoveTo);
  hctSetLineToProc(onLineTo);
  hctSetPolygonProc(onPolygon);
  hctSetPolyPolygonProc(onPolyPolygon);
  hctSetTriangleStripProc(onTriangleStrip);
  hctSetColorProc(onColor);
  hctSetLineweightProc(onLineweight);
  hctSetDisplayListCache(0);
  hctSetRawLineweights(0);
  hctSetSizeFactor(20.0);
  hctSetArcSegments(20);  // as the converter draws: 80 chords per full circle
  hctSetCurveSegments(20);
  // Each of the 256 entries maps to its own index, so the colour map changes nothing.
  for (int i = 0; i < 256; ++i) hctSetColorMapEntry(i, static_cast<int16_t>(i));
}

std::string errorReason(int32_t code) {
  return hctErrorText(code) + " (" + std::to_string(code) + ")";
}

// The LAYOUT object a block record names, when it is one.
bool layoutOfBlock(HctDrawing* drawing, const HctBlockRecord& block, HctLayoutData* layout) {
  // The type number of LAYOUT is asked of the drawing at hand. 0 is taken as "no such class";
  // without that test an object of type 0 would pass for a layout. *layout is written only when
  // every test holds.
  const uint16_t layoutClass = hctClassLayout(drawing);
  HctObjectRecord object{};
  if (layoutClass == 0 || hctHandleIsNull(block.layout) || !hctPeekObject(drawing, block.layout, &object) ||
      static_cast<uint16_t>(object.type) != layoutClass) {
    return false;
  }
  *layout = object.data.layout;
  return true;
}

// The block of the named layout: true with *model set for model space, or with the paper
// layout's block handle.
bool findLayout(HctDrawing* drawing, const std::string& name, bool* model, HctHandle* block) {
  *model = name.empty() || hctNameEqualsNoCase(name, "Model");
  // Model space needs no search: *block stays as the caller set it and the block table is not
  // read.
  if (*model) return true;
  HctBlockRecord record{};
  HctLayoutData layout{};
  hctRewindBlocks(drawing);
  while (hctNextBlock(drawing, &record)) {
    // Blocks without a LAYOUT object are passed over and the first matching name wins. If the
    // match is the model space block under a name other than "Model", *model still becomes true.
    if (!layoutOfBlock(drawing, record, &layout) || !hctNameEqualsNoCase(layout.name, name)) continue;
    *model = record.handle == drawing->modelSpaceBlock;
    *block = record.handle;
    return true;
  }
  return false;
}

// Sets up the layout's view on the request's rectangle and draws it into device, zoomed to
// what it draws (a measuring pass always comes first).
bool drawLayout(HctDrawing* drawing, const DrawRequest& request, const HctHandle* layoutBlock,
                DrawDevice* device, std::string* reason) {
  HctDeviceExtents active{}, zoom{};
  // A copy, because the view calls take the rectangle by non-const pointer and the request is
  // const.
  HctRect rect = request.rect;
  if (!hctBeginView(drawing, &active, &rect, nullptr, layoutBlock)) {
    *reason = "the view cannot be set up: " + errorReason(hctGetLastError());
    return false;
  }
  hctGetDeviceExtents(drawing, &zoom);
  // This is where the callbacks look for the device. It is cleared right after the draw, whether
  // that worked or not, so no later call on this drawing reaches a device through it.
  drawing->userValue = device;
  const int32_t drawn = hctDrawViewMeasured(drawing, &zoom, &rect, kHctMeasureAlways);
  drawing->userValue = nullptr;
  if (!drawn) *reason = "the layout cannot be drawn: " + errorReason(hctGetLastError());
  return drawn != 0;
}

}  // namespace

// The list holds borrowed pointers that are never freed here, so each device must outlive the
// draw. An empty list drops the call. The other overrides work the same way.
void DeviceFanOut::MoveTo(int32_t x, int32_t y) {
  for (DrawDevice* d : devices_) d->MoveTo(x, y);
}
void DeviceFanOut::LineTo(int32_t x, int32_t y) {
  for (DrawDevice* d : devices_) d->LineTo(x, y);
}
void DeviceFanOut::Polygon(const HctDevicePoint* points, int32_t count) {
  for (DrawDevice* d : devices_) d->Polygon(points, count);
}
void DeviceFanOut::PolyPolygon(const HctDevicePoint* points, const int32_t* counts, int32_t rings) {
  for (DrawDevice* d : devices_) d->PolyPolygon(points, counts, rings);
}
void DeviceFanOut::TriangleStrip(const HctDevicePoint* points, int32_t count) {
  for (DrawDevice* d : devices_) d->TriangleStrip(points, count);
}
void DeviceFanOut::Color(int16_t index) {
  for (DrawDevice* d : devices_) d->Color(index);
}
void DeviceFanOut::Lineweight(int32_t width) {
  for (DrawDevice* d : devices_) d->Lineweight(width);
}

bool StartDrawingToolkit(std::string* reason) {
  if (gStarted) return true;
  int16_t error = 0;
  if (!hctStartWithReaders(&error)) {
    *reason = "cannot start the toolkit: " + errorReason(error);
    return false;
  }
  if (!hctInitRenderer()) {
    // The toolkit is already running at this point but gStarted is still false, so
    // StopDrawingToolkit would not end it; it has to be ended here.
    hctTerm();
    *reason = "cannot start the renderer: out of memory";
    return false;
  }
  installDeviceProcs();
  gStarted = true;
  return true;
}

void StopDrawingToolkit() {
  if (!gStarted) return;
  // Reverse order of start-up: the renderer ends while the toolkit it was started on is still
  // running.
  hctTermRenderer();
  hctTerm();
  gStarted = false;
}

bool DrawDrawingFile(const DrawRequest& request, DrawDevice& device, DrawOutcome* outcome,
                     std::string* reason) {
  // The toolkit starts on the first draw and keeps running after this function returns, so several
  // files can be drawn before one StopDrawingToolkit.
  if (!StartDrawingToolkit(reason)) return false;
  HctDrawing* drawing = hctOpenDrawing(request.path.c_str(), 1, 1);
  if (!drawing) {
    *reason = "cannot open the drawing: " + errorReason(hctGetLastError());
    return false;
  }
  bool model = true;
  HctHandle block{};
  bool ok = findLayout(drawing, request.layout, &model, &block);
  if (!ok) {
    *reason = "the drawing has no layout named \"" + request.layout + "\"; it has";
    // LayoutNames rewinds the block table itself, so it lists every layout even though findLayout
    // has just run the iteration to its end.
    for (const std::string& name : LayoutNames(drawing)) *reason += " \"" + name + "\"";
  }
  HctHeader* header = hctHeaderOf(drawing);
  // 1 stands for model space and 0 for paper space. It is set before drawLayout sets up the view,
  // so that the header agrees with the block handle passed there.
  if (ok && header) header->tilemode = model ? 1 : 0;
  // The scale is not tied to a drawing, so every draw sets its own instead of inheriting the one
  // from the previous request.
  hctSetLineweightScale(request.lineweightScale);
  const HctHandle* layoutBlock = model ? nullptr : &block;
  // With an unknown layout nothing is set up or drawn, and reason keeps the list of names; control
  // still goes on to the clean-up below.
  ok = ok && drawLayout(drawing, request, layoutBlock, &device, reason);
  if (ok && outcome) {
    // The values are copied now because the view is ended and the drawing freed a few lines
    // further down.
    const HctViewState* view = hctViewOf(drawing);
    outcome->worldToDevice = view->records[0].matrix;
    outcome->view = view->activeView;
    outcome->paperMode = view->paperMode;
  }
  // Every path after a successful open ends here, failures included, so the drawing is freed
  // exactly once.
  hctEndView(drawing);
  hctFreeDrawing(drawing);
  return ok;
}

std::vector<std::string> LayoutNames(HctDrawing* drawing) {
  // Put in without a lookup, so the list is never empty.
  std::vector<std::string> names{"Model"};
  HctBlockRecord record{};
  HctLayoutData layout{};
  hctRewindBlocks(drawing);
  while (hctNextBlock(drawing, &record)) {
    // Model space is already in the list; its own LAYOUT object would add it a second time.
    if (record.handle == drawing->modelSpaceBlock) continue;
    if (layoutOfBlock(drawing, record, &layout)) names.emplace_back(layout.name);
  }
  return names;
}
