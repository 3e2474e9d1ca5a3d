// The viewport and view tables of R13-R2000 corpus drawings read through the loader: each
// record opens as its class with a sound rectangle or view, the viewport table finds its
// "*Active" record, and the drawings that keep a named view give it back by name.
#include <gtest/gtest.h>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/view_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/case_mapping.h"

TEST_F(LoaderTest, ViewportAndViewRecordsOfCorpusFilesRead) {
  const struct {
    const char* name;
    int views;
  } cases[] = {{"r13-example.dwg", 0},       {"r14-example.dwg", 0},  {"r14-sample.dwg", 1},
               {"r2000-entities-2d.dwg", 0}, {"r2000-sample.dwg", 1}, {"r2000-text.dwg", 0}};
  const QvString viewName(u"view_custom");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(c.name);
    QvDbDatabasePtr database = loaderRead(bytes, true);
    int tables = 0, viewports = 0, views = 0;
    std::vector<QvDbObjectId> ids;
    for (QvStubBTreeIterator it(database->databaseImpl()->idTable()); !it.isDone(); it.advance())
      ids.push_back(QvDbObjectId(it.currentStub()));
    for (QvDbObjectId id : ids) {
      QvDbObjectPtr object;
      // Objects of classes not built yet fail to load (4); only tables and records count here.
      if (loaderCodeOf([&] { object = id.openObject(kQvDbForRead); }) != 0) continue;
      if (auto table = QvSmartPtr<QvDbViewportTable>::cast(object.get()); !table.isNull()) {
        ++tables;
        EXPECT_FALSE(table->activeRecordId().isNull());
      }
      if (auto record = QvDbViewportTableRecordPtr::cast(object.get()); !record.isNull()) {
        ++viewports;
        const QvGePoint2d low = record->lowerLeftCorner();
        const QvGePoint2d high = record->upperRightCorner();
        EXPECT_TRUE(low.x < high.x && low.y < high.y && high.x <= 1 && high.y <= 1);
        EXPECT_GT(record->height(), 0.0);
        EXPECT_GT(record->lensLength(), 0.0);
      }
      if (auto view = QvDbViewTableRecordPtr::cast(object.get()); !view.isNull()) {
        ++views;
        const QvString name = view->recordName();
        EXPECT_EQ(qvCompareIgnoringCase(name.c_str(), name.length(), viewName.c_str(),
                                        viewName.length()),
                  0);
        EXPECT_GT(view->height(), 0.0);
      }
    }
    EXPECT_EQ(tables, 1);
    EXPECT_GE(viewports, 1);
    EXPECT_EQ(views, c.views);
  }
}
