// The DXF reader's process-wide state.
#include "toolkit/dxf/detail/dxf_state.h"

#include <cstring>

#include "toolkit/core/stream.h"

namespace {

// Process-wide: the reader slots of the context take no user value; one load runs at a time.
HctDxfState g_state;

}  // namespace

HctDxfState* hctDxfState() { return &g_state; }

void hctDxfResetState() {
  hctStreamFree(g_state.blockCursor);
  hctStreamFree(g_state.viewportCursor);
  g_state.blockCursor = nullptr;
  g_state.viewportCursor = nullptr;
  g_state.drawing = nullptr;
}

HctDxfState* hctDxfStateFor(HctDrawing* drawing) {
  return drawing != nullptr && g_state.drawing == drawing ? &g_state : nullptr;
}
