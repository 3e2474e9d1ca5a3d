// Fuzz target: view set-up from hostile viewport values (as a damaged drawing could hold
// them) and segment output through every record, with and without a clip polygon.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/fuzz/fuzz_input.h"
#include "toolkit/render/detail/render_internal.h"

namespace {

using Input = FuzzInput;

// Globals, because the view source callback has no parameter through which the input could reach
// it. The four slots match the largest count used below.
HctViewportEntity gViewports[4];
HctViewSource gSource;

// Gives the same source for any drawing and handle. The copy still points into gViewports, so that
// array must stay unchanged while a view may read it.
int32_t provide(HctDrawing*, HctHandle, HctViewSource* out) {
  *out = gSource;
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!hctRenderState() && !hctInitRenderer()) return 0;
  installFuzzDevice();
  hctSetViewSourceProc(provide);
  Input in{data, size};
  HctRect rect{in.take<int16_t>(), in.take<int16_t>(), in.take<int16_t>(), in.take<int16_t>()};
  // Runs before the assignments below, so the values from the input replace what it puts in those
  // fields.
  hctReadViewSource(nullptr, HctHandle{}, &gSource);
  gSource.tileMode = in.take<uint8_t>() & 1;
  gSource.extMin = in.point();
  gSource.extMax = in.point();
  gSource.pextMin = in.point();
  gSource.pextMax = in.point();
  gSource.hasActive = in.take<uint8_t>() & 1;
  gSource.active = {in.point(), in.point(), {in.take<double>(), in.take<double>()},
                    in.take<double>(), 0, in.take<double>(), in.take<double>()};
  const int count = in.take<uint8_t>() % 5;
  for (int k = 0; k < count; ++k) {
    HctViewportEntity& e = gViewports[k];
    // Clears what an earlier input left in this slot, as the array lives for the whole process.
    e = HctViewportEntity{};
    // Numbers run from 0 to 2, so four viewports always include a repeated number.
    e.data.number = static_cast<int16_t>(in.take<uint8_t>() % 3);
    e.data.on = 1;
    e.data.statusFlags = in.take<int32_t>();
    e.data.center = in.point();
    e.data.width = in.take<double>();
    e.data.height = in.take<double>();
    e.data.viewTarget = in.point();
    e.data.viewDirection = in.point();
    e.data.twistAngle = in.take<double>();
    e.data.viewHeight = in.take<double>();
    e.data.viewCenter = {in.take<double>(), in.take<double>()};
  }
  // The block list is either empty or the very same array as the other list.
  gSource.blockViewportCount = in.take<uint8_t>() & 1 ? count : 0;
  gSource.blockViewports = gViewports;
  gSource.listViewportCount = count;
  gSource.listViewports = gViewports;

  HctDrawing drawing{};
  drawing.versionIndex = 7;
  HctDeviceExtents active{}, zoom{};
  // gSource must be complete by this point. The extents measured from this first set-up then feed
  // the second one in hctPrepareView.
  if (hctBeginView(&drawing, &active, &rect, nullptr, nullptr)) {
    hctGetDeviceExtents(&drawing, &zoom);
    hctPrepareView(&drawing, &zoom, &rect, nullptr);
    HctViewState* view = hctViewOf(&drawing);
    if (in.take<uint8_t>() & 1) pushFuzzBoundary(view, in);
    HctMatrix matrices[kHctMaxViewportRecords];
    const int32_t records = hctRecordMatrices(&drawing, nullptr, matrices);
    HctEntityHeader entity{};
    entity.type = in.take<uint8_t>() % 36;
    entity.thickness = in.take<double>();
    entity.extrusion = in.point();
    hctUpdateExtrusionFlag(&entity);
    hctRenderState()->currentEntity = &entity;
    // Needs both points in full, 48 bytes: 100 bytes left give two segments and 4 unused bytes.
    // Looping while in.size is above zero would never end, because reading a double from fewer
    // than eight bytes consumes nothing.
    while (in.size >= 6 * sizeof(double)) {
      const HctPoint3d a = in.point(), b = in.point();
      for (int32_t i = 0; i < records; ++i) hctDrawViewportSegment(&drawing, a, b, matrices, i);
    }
    hctRenderState()->currentEntity = nullptr;
  }
  hctEndView(&drawing);
  return 0;
}
