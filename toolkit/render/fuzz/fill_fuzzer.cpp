// Fuzz target: arcs, ellipses, solids and filled areas from hostile values (as a damaged
// drawing could hold them: NaN, infinities, huge radii and angles, degenerate corners) in a
// view with a hostile device matrix, window and optional clip polygon.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "toolkit/core/blob.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/stream.h"
#include "toolkit/render/fuzz/fuzz_input.h"
#include "toolkit/render/detail/render_internal.h"

namespace {

using Input = FuzzInput;

// Draws one shape chosen by the first byte: 6 gives 6 % 4 = 2, a solid. That byte is used up
// whenever input remains, so the caller's loop on in.size ends. With fewer than eight bytes left,
// a double reads as zero and leaves those bytes to serve as later selectors.
void drawOne(HctDrawing* drawing, HctMatrix* matrices, Input& in) {
  switch (in.take<uint8_t>() % 4) {
    case 0: {
      const HctPoint3d centre = in.point();
      const double start = in.take<double>(), end = in.take<double>(), r = in.take<double>();
      hctDrawArc(drawing, centre, start, end, r, nullptr, matrices, 1, nullptr, drawing, nullptr,
                 nullptr);
      break;
    }
    case 1: {
      // Braced initialisers are evaluated left to right, so the bytes always reach the fields in
      // this order.
      HctEllipseData e{in.point(), in.point(), in.take<double>(), in.take<double>(),
                       in.take<double>()};
      hctDrawEllipse(drawing, &e, nullptr, matrices, nullptr, drawing);
      break;
    }
    case 2: {
      const HctPoint3d a = in.point(), b = in.point(), c = in.point(), d = in.point();
      hctFillSolid(drawing, a, b, c, d, matrices);
      break;
    }
    default: {
      const int rings = in.take<uint8_t>() % 4;
      std::vector<int32_t> counts;
      std::vector<HctPoint3d> points;
      for (int r = 0; r < rings; ++r) {
        // Rings lie back to back in points and only counts separates them: counts of 3, 0 and 4
        // describe seven points. A ring may be empty, so points can be empty even when rings is
        // positive.
        const int n = in.take<uint8_t>() % 12;
        counts.push_back(n);
        for (int k = 0; k < n; ++k) points.push_back(in.point());
      }
      if (rings > 0) hctFillArea(drawing, points.data(), counts.data(), rings, matrices);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!hctRenderState() && !hctInitRenderer()) return 0;
  installFuzzDevice();
  Input in{data, size};
  // Set on every run, to null as well, because the setting outlasts one input and
  // installFuzzDevice leaves it alone.
  hctSetPolyPolygonProc(in.take<uint8_t>() & 1 ? fuzzReadRings : nullptr);
  hctSetArcSegments(in.take<uint8_t>());

  HctDrawing drawing{};
  drawing.versionIndex = 7;
  HctRect rect{0, 0, 1000, 1000};
  if (hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr)) {
    HctViewState* view = hctViewOf(&drawing);
    HctViewportRecord& record = view->records[0];
    for (auto& row : record.matrix.m) {
      for (double& v : row) v = in.take<double>();
    }
    record.clampedRect = {in.take<double>(), in.take<double>(), in.take<double>(),
                          in.take<double>()};
    view->planBits = in.take<uint8_t>() & 1;
    view->curveScale = in.take<double>();
    // Replaces the clip node once the window above has been overwritten; the optional polygon then
    // goes on top of the node without a boundary.
    hctPopClipNode(view);
    hctPushClipNode(view, nullptr, nullptr);
    if (in.take<uint8_t>() & 1) pushFuzzBoundary(view, in);
    HctMatrix matrices[kHctMaxViewportRecords];
    hctRecordMatrices(&drawing, nullptr, matrices);
    HctEntityHeader entity{};
    entity.type = in.take<uint8_t>() % 36;
    entity.extrusion = in.point();
    entity.linetypeScale = 1.0;
    hctUpdateExtrusionFlag(&entity);
    // The renderer state holds a pointer to this local, so it is cleared before entity goes out of
    // scope.
    hctRenderState()->currentEntity = &entity;
    while (in.size > 0) drawOne(&drawing, matrices, in);
    hctRenderState()->currentEntity = nullptr;
  }
  hctEndView(&drawing);
  return 0;
}
