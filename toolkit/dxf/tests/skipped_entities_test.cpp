// The list of entities a DXF load passes over, at its bound of places: a name's blocks up to
// the places kept are listed one by one, those past it are counted in one entry of blocks not
// listed (its handle the first of them), and the ENTITIES section is listed past it all the
// same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "toolkit/core/handle.h"
#include "toolkit/dxf/skipped_entities.h"

namespace {

TEST(DxfSkippedEntities, PlacesPastTheBoundAreCountedInOneEntryOfBlocksNotListed) {
  const struct {
    const char* what;
    size_t blocks;      // blocks "B0", "B1", ... each holding one "WIDGET"
    bool thenEntities;  // then one "WIDGET" in the ENTITIES section
    size_t listed;      // entries of places
    size_t notListed;   // entities counted in blocks not listed (0: no such entry)
  } cases[] = {
      {"exactly the places kept", kHctDxfSkippedPlacesKept, false, kHctDxfSkippedPlacesKept, 0},
      {"three places past them", kHctDxfSkippedPlacesKept + 3, false, kHctDxfSkippedPlacesKept, 3},
      {"the ENTITIES section past them", kHctDxfSkippedPlacesKept + 1, true, kHctDxfSkippedPlacesKept + 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hctDxfForgetSkippedEntities();
    for (size_t i = 0; i < c.blocks; ++i)
      hctDxfNoteSkippedEntity("WIDGET", ("B" + std::to_string(i)).c_str(), hctHandleFromU64(i + 1));
    if (c.thenEntities) hctDxfNoteSkippedEntity("WIDGET", "", hctHandleFromU64(c.blocks + 1));
    const std::vector<HctDxfSkippedEntity>& skipped = hctDxfSkippedEntities();
    const auto notListed = std::find_if(skipped.begin(), skipped.end(),
                                        [](const HctDxfSkippedEntity& entry) { return entry.inBlocksNotListed; });
    EXPECT_EQ(skipped.size(), c.listed + (c.notListed != 0 ? 1 : 0));
    EXPECT_EQ(std::count_if(skipped.begin(), skipped.end(),
                            [](const HctDxfSkippedEntity& entry) { return entry.count != 1 || entry.inBlocksNotListed; }),
              c.notListed != 0 ? 1 : 0);
    if (c.notListed == 0) {
      EXPECT_EQ(notListed, skipped.end());
      continue;
    }
    ASSERT_NE(notListed, skipped.end());
    EXPECT_EQ(notListed->name, "WIDGET");
    EXPECT_EQ(notListed->block, "");
    EXPECT_EQ(notListed->count, c.notListed);
    EXPECT_EQ(hctHandleToU64(notListed->handle), kHctDxfSkippedPlacesKept + 1);
  }
  hctDxfForgetSkippedEntities();
}

}  // namespace
