// The DXF reader's hooks for the load driver.
#include "toolkit/dxf/load_hooks.h"

#include "toolkit/core/context.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/dxf/dxf_readers.h"
#include "toolkit/dxf/dxf_state.h"
#include "toolkit/dxf/table_records.h"

namespace {

// Slot 28.
int32_t endReading(HctDrawing* drawing, void*, void*, void*) {
  hctDxfFinishLoading(drawing);
  return 1;
}

// Slot 4: a null record rewinds the BLOCK_RECORD table, otherwise its next entry.
int32_t blockRecordEntry(HctDrawing* drawing, void* record, void* hasXdata, void* unused) {
  if (record == nullptr) return hctDxfBeginBlockRecords(drawing, nullptr, nullptr, nullptr);
  return hctDxfNextBlockRecordEntry(drawing, record, hasXdata, unused);
}

}  // namespace

int hctDxfEntityNames(HctDrawing* drawing, HctEntityNames* names) {
  const HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr || names == nullptr) return 0;
  names->layer = state->entityLayerName;
  names->linetype = state->entityLinetypeName;
  names->textStyle = state->textStyleName;
  names->block = state->blockName;
  names->dimStyle = state->dimStyleName;
  names->layerLinetype = state->layerLinetypeName;
  return 1;
}

void hctRegisterDxfLoadHooks() {
  HctReaderTable table = hctDxfReaderTable();
  table.ops[kHctSlotEndReading] = endReading;
  table.ops[kHctSlotBlockRecordEntry] = blockRecordEntry;
  hctRegisterReaders(HctReaderKind::Dxf, &table);
  hctRegisterEntityNameSource(hctDxfEntityNames);
}
