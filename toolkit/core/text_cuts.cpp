#include "toolkit/core/text_cuts.h"

#include <functional>
#include <new>
#include <unordered_set>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/runtime.h"

// The keys met so far: of entities by handle, of texts by hash.
struct HctKeysMet {
  std::unordered_set<uint64_t> keys;
};

struct HctEntitiesTextsCounted : HctKeysMet {};

struct HctLoadTextsCut : HctKeysMet {};

namespace {

// The drawing whose lines tell of the texts cut: the one that opened the chain of external
// references drawing lies in.
HctDrawing* toldDrawing(HctDrawing* drawing) {
  while (drawing->xrefParent != nullptr) drawing = drawing->xrefParent;
  return drawing;
}

// Whether key is met for the first time in *record, which is made on first use in the run-time's
// memory. True too without room to tell keys apart: each is counted then, perhaps twice, never
// dropped.
template <typename Record>
bool firstMet(Record*& record, uint64_t key) {
  if (record == nullptr) {
    void* room = hctSysMalloc(sizeof(Record));
    if (room == nullptr) return true;
    record = new (room) Record;
  }
  try {
    return record->keys.insert(key).second;
  } catch (const std::bad_alloc&) {
    return true;
  }
}

template <typename Record>
void freeRecord(Record*& record) {
  if (record == nullptr) return;
  record->~Record();
  hctSysFree(record);
  record = nullptr;
}

}  // namespace

void hctNoteTextCut(HctTextKind kind) {
  HctContext* context = hctContext();
  if (context == nullptr) return;
  ++(kind == HctTextKind::drawn ? context->loadTextCuts.drawn : context->loadTextCuts.other);
}

void hctNoteNameCut(std::string_view name) {
  HctContext* context = hctContext();
  if (context == nullptr) return;
  if (firstMet(context->loadTextsCut, std::hash<std::string_view>{}(name))) ++context->loadTextCuts.other;
}

HctTextCuts hctLoadTextCuts() {
  const HctContext* context = hctContext();
  return context != nullptr ? context->loadTextCuts : HctTextCuts{};
}

void hctResetLoadTextCuts() {
  HctContext* context = hctContext();
  if (context == nullptr) return;
  context->loadTextCuts = HctTextCuts{};
  hctFreeLoadTextsCut(context);
}

void hctFreeLoadTextsCut(HctContext* context) { freeRecord(context->loadTextsCut); }

void hctCountEntityTextCuts(HctDrawing* drawing, const HctHandle& entity, uint32_t cuts) {
  if (drawing == nullptr || cuts == 0) return;
  if (firstMet(drawing->textsCounted, hctHandleToU64(entity))) toldDrawing(drawing)->textCuts.drawn += cuts;
}

void hctJoinXrefTextCuts(HctDrawing* xref) {
  if (xref == nullptr || xref->xrefParent == nullptr) return;
  HctTextCuts& told = toldDrawing(xref)->textCuts;
  told.drawn += xref->textCuts.drawn;
  told.other += xref->textCuts.other;
}

void hctFreeEntitiesTextsCounted(HctDrawing* drawing) { freeRecord(drawing->textsCounted); }
