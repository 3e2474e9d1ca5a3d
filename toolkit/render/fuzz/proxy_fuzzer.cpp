// Fuzz target: a proxy graphics stream read, exploded into a scratch drawing, and the
// drawing's model space (the proxy drawn from its stream, the explode's block through its
// INSERT) drawn on a 1000 by 1000 device.
#include <cstddef>
#include <cstdint>

#include "toolkit/core/drawing.h"
#include "toolkit/proxy/fuzz/proxy_input.h"
#include "toolkit/render/detail/entity_dispatch.h"
#include "toolkit/render/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!hctRenderState() && !hctInitRenderer()) return 0;
  installFuzzDevice();
  HctDrawing* drawing = explodeProxyInput(data, size);
  if (!drawing) return 0;
  HctRect rect{0, 0, 1000, 1000};
  if (hctCreateHeader(drawing) && hctBeginView(drawing, nullptr, &rect, nullptr, nullptr)) {
    HctViewState* view = hctViewOf(drawing);
    hctMatrixSetIdentity(&view->records[0].matrix);
    view->records[0].clampedRect = {0, 0, 1000, 1000};
    HctDrawCall call{drawing, drawing->modelSpace, {}, 7, nullptr, nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr, 0};
    hctMatrixSetIdentity(&call.transform);
    hctDrawEntity(call);
  }
  hctEndView(drawing);
  hctFreeDrawing(drawing);
  return 0;
}
