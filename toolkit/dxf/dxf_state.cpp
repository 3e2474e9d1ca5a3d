// The DXF reader's process-wide state.
#include "toolkit/dxf/detail/dxf_state.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "toolkit/core/stream.h"
#include "toolkit/core/table_access.h"
#include "toolkit/dxf/detail/mesh_entity.h"
#include "toolkit/dxf/detail/mleader_records.h"
#include "toolkit/dxf/detail/mleader_style.h"
#include "toolkit/dxf/detail/solid_model_section.h"

namespace {

// Process-wide: the reader slots of the context take no user value; one load runs at a time.
HctDxfState g_state;

}  // namespace

HctDxfState* hctDxfState() { return &g_state; }

// Leaves the reader open; closing it is up to hctDxfFinishLoading. With drawing null,
// hctDxfStateFor finds no state for any drawing.
void hctDxfResetState() {
  hctStreamFree(g_state.blockCursor);
  hctStreamFree(g_state.viewportCursor);
  g_state.blockCursor = nullptr;
  g_state.viewportCursor = nullptr;
  g_state.drawing = nullptr;
  hctDxfSolidModels().clear();
  hctDxfForgetMeshRecords();
  hctDxfForgetMLeaderRecords();
  hctDxfForgetMLeaderStyles();
}

void hctDxfClearState(HctDxfState* state) {
  static_assert(std::is_standard_layout_v<HctDxfState> && std::is_trivially_copyable_v<HctDxfState>,
                "the state is cleared as bytes");
  // Only tail padding may follow xdata: with an alignment of 8, at most 7 bytes, so a pointer
  // added after it stops the build.
  static_assert(sizeof(HctDxfState) - offsetof(HctDxfState, xdata) - sizeof HctDxfState::xdata < alignof(HctDxfState),
                "no field follows the extended-data buffer");
  // Overwrites the cursor pointers without freeing them, and leaves old bytes in xdata.
  std::memset(state, 0, offsetof(HctDxfState, xdata));
}

HctDxfState* hctDxfStateFor(HctDrawing* drawing) {
  // Without the null test, a null drawing would match a state that has none.
  return drawing != nullptr && g_state.drawing == drawing ? &g_state : nullptr;
}

HctHandle hctDxfEntityLayer(const HctDxfState* state) {
  HctHandle layer{};
  // An unknown layer name gives the null handle, whatever the lookup left in layer.
  return hctFindLayerByName(state->drawing, state->entityLayerName, &layer) ? layer : kHctNullHandle;
}
