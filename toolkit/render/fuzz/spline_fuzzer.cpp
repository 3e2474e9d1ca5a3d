// Fuzz target: SPLINE records from hostile values (degree, flags, counts that disagree with
// the data, damaged knot vectors, NaN and huge coordinates, zero weights, fit points) drawn
// on the device, into an edge list and into a point stream.
#include <cstddef>
#include <cstdint>

#include "toolkit/core/drawing.h"
#include "toolkit/core/entity_records.h"
#include "toolkit/render/detail/spline_output.h"
#include "toolkit/render/fuzz/fuzz_input.h"

namespace {

// Takes eight bytes of settings and leaves all the remaining input as the spline's data blob. The
// three counts, each 0 to 255, are not compared with the blob's length, so they can promise more
// or fewer values than it holds.
void drawSpline(HctDrawing* drawing, const HctMatrix* matrices, FuzzInput& in) {
  HctSplineData spline{};
  spline.degree = in.take<int16_t>();
  spline.flags = in.take<uint8_t>();
  spline.knotCount = in.take<uint8_t>();
  spline.controlCount = in.take<uint8_t>();
  spline.fitCount = in.take<uint8_t>();
  // Read as signed, so zero and negative chord counts reach hctDrawSpline too.
  const int32_t chordsPerSpan = in.take<int8_t>();
  const uint8_t mode = in.take<uint8_t>() % 3;
  spline.data = hctBlobNew(kHctDefaultChunkSize);
  HctStream* out = hctStreamOpenWrite(spline.data);
  hctStreamWrite(out, in.data, in.size);  // the rest is the data blob
  // The write stream is closed before hctDrawSpline is given the blob.
  hctStreamClose(out);
  in.size = 0;

  // Both targets are created whatever the mode, which lets the clean-up below run without
  // conditions.
  HctBlob* edges = hctBlobNew(kHctDefaultChunkSize);
  HctBlob* points = hctBlobNew(kHctDefaultChunkSize);
  HctStream* pointStream = hctStreamOpenWrite(points);
  int32_t edgeCount = 0;
  const HctSplineOutput edgeOutput{edges, &edgeCount, nullptr};
  const HctSplineOutput pointOutput{nullptr, nullptr, pointStream};
  // Mode 0 passes no output, so the spline goes to the device; a mode byte of 5 gives 5 % 3 = 2,
  // the point stream.
  const HctSplineOutput* output = mode == 1 ? &edgeOutput : mode == 2 ? &pointOutput : nullptr;
  hctDrawSpline(drawing, &spline, nullptr, matrices, nullptr, 0, nullptr, drawing, chordsPerSpan,
                output);
  // The stream writes into points, so it is closed before that blob is freed.
  hctStreamClose(pointStream);
  hctBlobFree(points);
  hctBlobFree(edges);
  hctBlobFree(spline.data);
}

}  // namespace

// Keeps the view fixed, with an identity matrix and a 1000 by 1000 window, so that only the spline
// record varies. One spline is drawn per input, since drawSpline uses up everything that is left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!hctRenderState() && !hctInitRenderer()) return 0;
  installFuzzDevice();
  FuzzInput in{data, size};
  HctDrawing drawing{};
  drawing.versionIndex = 7;
  HctRect rect{0, 0, 1000, 1000};
  if (hctBeginView(&drawing, nullptr, &rect, nullptr, nullptr)) {
    HctViewState* view = hctViewOf(&drawing);
    hctMatrixSetIdentity(&view->records[0].matrix);
    view->records[0].clampedRect = {0, 0, 1000, 1000};
    HctMatrix matrices[kHctMaxViewportRecords];
    hctRecordMatrices(&drawing, nullptr, matrices);
    HctEntityHeader entity{};
    entity.type = kHctEntSpline;
    entity.linetypeScale = 1.0;
    entity.extrusion = {0, 0, 1};
    hctRenderState()->currentEntity = &entity;
    drawSpline(&drawing, matrices, in);
    hctRenderState()->currentEntity = nullptr;
  }
  hctEndView(&drawing);
  return 0;
}
