// The DXF reader's hooks for the load driver.
#include "toolkit/dxf/load_hooks.h"

#include "toolkit/core/context.h"
#include "toolkit/core/deferred_xdata.h"
#include "toolkit/core/load_driver.h"
#include "toolkit/core/load_passes.h"
#include "toolkit/dxf/dxf_readers.h"
#include "toolkit/dxf/detail/dxf_state.h"
#include "toolkit/dxf/detail/table_record_reader.h"
#include "toolkit/codec/xdata_reader.h"

namespace {

// Slot 28.
int32_t endReading(HctDrawing* drawing, void* stop, void*, void*) {
  // Slots share one signature of untyped pointers, so the cast relies on the caller passing an
  // HctLoadStop here.
  hctDxfFinishLoading(drawing, static_cast<HctLoadStop*>(stop));
  return 1;
}

// Slot 4: a null record rewinds the BLOCK_RECORD table, otherwise its next entry.
int32_t blockRecordEntry(HctDrawing* drawing, void* record, void* hasXdata, void* unused) {
  // On a rewind hasXdata is not passed on, so the caller cannot expect a value in it from that
  // call.
  if (record == nullptr) return hctDxfBeginBlockRecords(drawing, nullptr, nullptr, nullptr);
  return hctDxfNextBlockRecordEntry(drawing, record, hasXdata, unused);
}

// The extended data of the record read last, with the application and layer names.
int recordXdata(HctDrawing* drawing, HctXdataItemProc proc, void* sink) {
  const HctDxfState* state = hctDxfStateFor(drawing);
  // Having no extended data counts as success: the callback is not called and the result is still
  // 1.
  if (state == nullptr || state->xdataLength == 0) return 1;
  HctXdataBuffer buffer;
  buffer.data = state->xdata;
  // The length is capped at the capacity, so a larger xdataLength cannot lead the walk past the
  // kept bytes.
  buffer.filled = state->xdataLength < kHctDxfXdataCapacity ? state->xdataLength : kHctDxfXdataCapacity;
  buffer.form = HctXdataForm::kText;
  HctXdataItem item{};
  // Any result but 1 ends the walk, and the function then returns 1; 0 comes only from a callback
  // that stops it. The item is a local reused in each round, so a callback must copy what it
  // keeps.
  while (hctNextXdataItem(&buffer, &item) == 1) {
    const char* name = item.code == 1001 ? buffer.applicationName : item.code == 1003 ? buffer.layerName : nullptr;
    if (!proc(sink, &item, name)) return 0;
  }
  return 1;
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
  names->shape = state->shapeName;
  return 1;
}

// A variable the file omits still has its initial name from hctDxfResetHeaderNames, such as "0"
// for clayer. The names kept for pucsbase, pucsorthoref, ucsbase and ucsorthoref are not handed
// out here.
int hctDxfHeaderNames(HctDrawing* drawing, HctHeaderNames* names) {
  const HctDxfState* state = hctDxfStateFor(drawing);
  if (state == nullptr || names == nullptr) return 0;
  names->clayer = state->headerNames[kHctDxfClayer];
  names->celtype = state->headerNames[kHctDxfCeltype];
  names->textstyle = state->headerNames[kHctDxfTextstyle];
  names->dimstyle = state->headerNames[kHctDxfDimstyle];
  names->dimtxsty = state->headerNames[kHctDxfDimtxsty];
  names->cmlstyle = state->headerNames[kHctDxfCmlstyle];
  names->ucsname = state->headerNames[kHctDxfUcsname];
  names->pucsname = state->headerNames[kHctDxfPucsname];
  return 1;
}

void hctRegisterDxfLoadHooks() {
  // This is a local copy, so replacing two slots leaves the table of plain readers as it was; both
  // must be set before the table is registered.
  HctReaderTable table = hctDxfReaderTable();
  table.ops[kHctSlotEndReading] = endReading;
  table.ops[kHctSlotBlockRecordEntry] = blockRecordEntry;
  hctRegisterReaders(HctReaderKind::Dxf, &table);
  if (HctContext* context = hctContext()) {
    context->readerHooks.entityName = hctDxfEntityNames;
    context->readerHooks.headerName = hctDxfHeaderNames;
    context->readerHooks.recordXdata = recordXdata;
  }
}
