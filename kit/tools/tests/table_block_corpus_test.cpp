// The block the kit makes for a table of the corpus: rebuilt from the cell records, the "*T"
// block of the sample drawing's large table holds the texts the application's own block holds,
// at the same insertion points, with the same attachments, widths and heights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/tables/table.h"
#include "kit/db/text/mtext.h"
#include "kit/host/kit_entry_points.h"
#include "kit/rx/file_path.h"
#include "tests/support/test_paths.h"

namespace {

// One MText reduced to plain values, so a list of these stays usable after the block it was read
// from has been rewritten.
struct BlockText {
  QvGePoint3d at;
  int attachment = 0;
  double width = 0.0;
  double height = 0.0;
  QvString contents;
};

// Lists the block's MText entities in the order its iterator gives them, passing over entities of
// other classes. The test pairs two such lists by index, so a change in that order shows up as a
// mismatch.
std::vector<BlockText> blockTexts(const QvDbObjectId& id) {
  std::vector<BlockText> texts;
  QvDbBlockTableRecordPtr block(id.openObject(kQvDbForRead));
  for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step()) {
    const QvSmartPtr<QvDbMText> text = QvSmartPtr<QvDbMText>::cast(it->objectId().openObject(kQvDbForRead).get());
    if (text.isNull()) continue;
    texts.push_back({text->insertionPoint(), text->attachment(), text->referenceWidth(), text->textHeight(),
                     text->contents()});
  }
  return texts;
}

TEST(TableBlockCorpus, TheRebuiltBlockPutsTheTextsWhereTheStoredBlockHasThem) {
  // Declared ahead of the database and table pointers, so it is destroyed after them.
  QvKitHostSession session;
  session.start();
  const std::string file = std::string(testDrawingsDir()) + "/dwg/r2000-sample.dwg";
  QvRxObjectPtr made =
      session.hostServices()->readDrawingFile(qvPathFromUtf8(file), false, true, kQvShareDenyNone, QvString());
  auto database = QvSmartPtr<QvDbDatabase>::cast(made.get());
  made.release();
  ASSERT_FALSE(database.isNull());
  QvDbBlockTableRecordPtr model(database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForRead));
  int compared = 0;
  for (QvDbObjectIteratorPtr it = model->newEntityIterator(); !it->done(); it->step()) {
    // Opened for write because a matching table has its block recomputed below.
    QvSmartPtr<QvDbTable> table = QvSmartPtr<QvDbTable>::cast(it->objectId().openObject(kQvDbForWrite).get());
    if (table.isNull()) continue;
    // Must be read before the recompute, which replaces the texts it is compared with. The title
    // is looked for in the first entry only, and a block without texts is skipped before that
    // entry is read.
    const std::vector<BlockText> stored = blockTexts(table->blockTableRecord());
    // The large table: titled "Table sample", 7 rows of 3 columns.
    if (stored.empty() || stored[0].contents != QvString(u"Table sample")) continue;
    ASSERT_EQ(table->recomputeTableBlock(true), 0);
    // The table is asked for its block again, so the texts come from whichever record it names
    // after the recompute.
    const std::vector<BlockText> rebuilt = blockTexts(table->blockTableRecord());
    // Stops here on unequal counts, since the loop indexes both lists by the stored one's size.
    ASSERT_EQ(rebuilt.size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
      SCOPED_TRACE(qvPathToUtf8(stored[i].contents) + " #" + std::to_string(i));
      EXPECT_EQ(rebuilt[i].contents, stored[i].contents);
      EXPECT_NEAR(rebuilt[i].at.x, stored[i].at.x, 1e-6);
      EXPECT_NEAR(rebuilt[i].at.y, stored[i].at.y, 1e-6);
      EXPECT_EQ(rebuilt[i].attachment, stored[i].attachment);
      EXPECT_NEAR(rebuilt[i].width, stored[i].width, 1e-6);
      EXPECT_NEAR(rebuilt[i].height, stored[i].height, 1e-6);
    }
    ++compared;
  }
  // Without this count the test would pass with nothing compared if no table matched; a second
  // match fails too.
  EXPECT_EQ(compared, 1);
}

}  // namespace
