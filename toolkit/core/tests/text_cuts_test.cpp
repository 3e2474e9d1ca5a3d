#include "toolkit/core/text_cuts.h"

#include <gtest/gtest.h>

#include "toolkit/core/drawing.h"
#include "toolkit/core/handle.h"
#include "toolkit/core/runtime.h"

namespace {

// The texts an entity's graphics cut count once for the entity, however often its graphics are
// drawn, and on the drawing that opened an external reference's; with no room to tell entities
// apart, each time, never not at all.
TEST(EntityTextCuts, CountOncePerEntityAndWithoutRoomEachTime) {
  const struct Case {
    const char* what;
    bool roomShort;
    uint32_t told;
  } cases[] = {
      {"room to tell entities apart", false, 3 + 2},
      {"no room for the record of entities", true, 3 + 3 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HctDrawing opener{};
    HctDrawing xref{};
    xref.xrefParent = &opener;
    hctSysFailAllocationAfter(c.roomShort ? 0 : -1);
    hctCountEntityTextCuts(&xref, hctHandleFromU64(0x2F), 3);
    hctCountEntityTextCuts(&xref, hctHandleFromU64(0x2F), 3);
    hctCountEntityTextCuts(&xref, hctHandleFromU64(0x30), 2);
    hctSysFailAllocationAfter(-1);
    EXPECT_EQ(opener.textCuts.drawn, c.told);
    EXPECT_EQ(xref.textCuts.drawn, 0u);
    hctFreeEntitiesTextsCounted(&xref);
    EXPECT_EQ(xref.textsCounted, nullptr);
  }
}

}  // namespace
