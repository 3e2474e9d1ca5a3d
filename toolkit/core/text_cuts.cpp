#include "toolkit/core/text_cuts.h"

#include "toolkit/core/context.h"

void hctNoteTextCut(HctTextKind kind) {
  HctContext* context = hctContext();
  if (context == nullptr) return;
  ++(kind == HctTextKind::drawn ? context->loadTextCuts.drawn : context->loadTextCuts.other);
}

HctTextCuts hctLoadTextCuts() {
  const HctContext* context = hctContext();
  return context != nullptr ? context->loadTextCuts : HctTextCuts{};
}

void hctResetLoadTextCuts() {
  if (HctContext* context = hctContext()) context->loadTextCuts = HctTextCuts{};
}
