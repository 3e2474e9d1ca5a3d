#include "toolkit/core/block_lookup.h"

#include <new>
#include <unordered_map>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/errors.h"
#include "toolkit/core/list.h"
#include "toolkit/core/record_store.h"
#include "toolkit/core/table_access.h"
#include "toolkit/core/table_records.h"

// One handle's kept copy: the table's write count it was made at and the record's node.
struct HctKeptBlock {
  uint64_t writes = 0;
  HctListNode* node = nullptr;
  std::shared_ptr<const HctBlockRecord> record;
};

struct HctBlockLookups {
  std::unordered_map<uint64_t, HctKeptBlock> kept;
};

namespace {

// Copies the record stored under the handle into entry; false when there is none.
bool keep(HctDrawing* drawing, const HctHandle& handle, HctKeptBlock* entry) {
  auto record = std::make_shared<HctBlockRecord>();
  if (hctGetBlockByHandle(drawing, handle, record.get()) != 1) return false;
  entry->writes = drawing->blockTableWrites;
  entry->node = hctNodeInList(drawing, drawing->blocks, handle, false);
  entry->record = std::move(record);
  hctSetLastError(kHctErrNone);
  return true;
}

}  // namespace

std::shared_ptr<const HctBlockRecord> hctKeptBlockByHandle(HctDrawing* drawing, const HctHandle& handle) {
  if (drawing == nullptr) return nullptr;
  try {
    if (drawing->blockLookups == nullptr) drawing->blockLookups = new HctBlockLookups;
    HctKeptBlock& entry = drawing->blockLookups->kept[hctHandleOrderKey(handle)];
    if (entry.record == nullptr || entry.writes != drawing->blockTableWrites) {
      if (!keep(drawing, handle, &entry)) return nullptr;
    } else {
      hctListSetCursor(drawing->blocks, entry.node->next);
      hctSetLastError(kHctErrNone);
    }
    return entry.record;
  } catch (const std::bad_alloc&) {
    hctSetLastError(kHctErrGeneral);  // no room for the copy: the block is not read
    return nullptr;
  }
}

void hctNoteBlockTableWrite(HctDrawing* drawing) {
  if (drawing != nullptr) ++drawing->blockTableWrites;
}

void hctFreeBlockLookups(HctDrawing* drawing) {
  if (drawing == nullptr) return;
  delete drawing->blockLookups;
  drawing->blockLookups = nullptr;
}
