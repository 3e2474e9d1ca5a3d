#include "toolkit/core/text_cuts.h"

#include <functional>
#include <new>
#include <unordered_set>

#include "toolkit/core/context.h"
#include "toolkit/core/drawing.h"
#include "toolkit/core/handle.h"

struct HctEntitiesTextsCounted {
  std::unordered_set<uint64_t> handles;
};

struct HctLoadTextsCut {
  std::unordered_set<uint64_t> hashes;
};

namespace {

// The drawing whose lines tell of the texts cut: the one that opened the chain of external
// references drawing lies in.
HctDrawing* toldDrawing(HctDrawing* drawing) {
  while (drawing->xrefParent != nullptr) drawing = drawing->xrefParent;
  return drawing;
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
  if (context->loadTextsCut == nullptr) context->loadTextsCut = new (std::nothrow) HctLoadTextsCut;
  // Without room to tell names apart, each one counts.
  if (context->loadTextsCut != nullptr) {
    try {
      if (!context->loadTextsCut->hashes.insert(std::hash<std::string_view>{}(name)).second) return;
    } catch (const std::bad_alloc&) {
    }
  }
  ++context->loadTextCuts.other;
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

void hctFreeLoadTextsCut(HctContext* context) {
  delete context->loadTextsCut;
  context->loadTextsCut = nullptr;
}

void hctCountEntityTextCuts(HctDrawing* drawing, const HctHandle& entity, uint32_t cuts) {
  if (drawing == nullptr || cuts == 0) return;
  if (drawing->textsCounted == nullptr) drawing->textsCounted = new (std::nothrow) HctEntitiesTextsCounted;
  if (drawing->textsCounted == nullptr) return;
  try {
    if (!drawing->textsCounted->handles.insert(hctHandleToU64(entity)).second) return;
  } catch (const std::bad_alloc&) {
    return;
  }
  toldDrawing(drawing)->textCuts.drawn += cuts;
}

void hctJoinXrefTextCuts(HctDrawing* xref) {
  if (xref == nullptr || xref->xrefParent == nullptr) return;
  HctTextCuts& told = toldDrawing(xref)->textCuts;
  told.drawn += xref->textCuts.drawn;
  told.other += xref->textCuts.other;
}

void hctFreeEntitiesTextsCounted(HctDrawing* drawing) {
  delete drawing->textsCounted;
  drawing->textsCounted = nullptr;
}
