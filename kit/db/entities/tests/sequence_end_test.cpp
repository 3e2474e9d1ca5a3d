// The sequence end: filed as the common entity part alone, it refuses to be erased on its
// own and has no extents.
#include "kit/db/entities/sequence_end.h"
#include "kit/db/entities/tests/entity_test_support.h"

namespace {

using SequenceEndTest = EntityTest;

TEST_F(SequenceEndTest, RefusesErasureAndExtentsAndFilesTheCommonPartOnly) {
  QvDbSequenceEndPtr end = make<QvDbSequenceEnd>();
  end->assignColorIndex(3);
  EXPECT_EQ(end->erase(), 116u);
  EXPECT_EQ(end->erase(false), 0u);
  QvGeExtents3d extents;
  EXPECT_EQ(end->computeExtents(extents), 35u);
  EXPECT_EQ(dwgCopy(*end, kR2000)->colorIndex(), 3);
  const std::vector<RecordedItem> items = dxfItems(*end);
  std::string lastMarker;
  for (const RecordedItem& item : items)
    if (item.code == 100) lastMarker = entityNarrow(item.text);
  EXPECT_EQ(lastMarker, "AcDbEntity");
  EXPECT_EQ(dxfRead<QvDbSequenceEnd>(items)->colorIndex(), 3);
}

}  // namespace
