// A stream's references answered by a database: positions in its layer and linetype tables
// (the linetype's BYLAYER and BYBLOCK positions included), handles of its objects, and no
// answer for a position or handle the database does not hold.
#include "kit/db/proxy/database_stream_references.h"

#include <gtest/gtest.h>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/table_index.h"

namespace {

using DatabaseStreamReferencesTest = EntityTest;

TEST_F(DatabaseStreamReferencesTest, PositionsAndHandlesNameTheDatabasesRecords) {
  QvDbDatabase* db = database_.get();
  const QvGrDatabaseReferences references(db);
  EXPECT_EQ(references.layerAt(0), db->layerZeroId().stub());
  EXPECT_EQ(references.layerZero(), db->layerZeroId().stub());
  EXPECT_EQ(references.linetypeAt(32767), db->byLayerLinetypeId().stub());
  EXPECT_EQ(references.linetypeAt(32766), db->byBlockLinetypeId().stub());
  const QvDbObjectId layerTable = db->layerTableId();
  EXPECT_EQ(references.objectOfHandle(layerTable.handle()), layerTable.stub());
  for (std::int32_t outside : {500, -1, 0x12345}) {
    SCOPED_TRACE(outside);
    EXPECT_EQ(references.layerAt(outside), nullptr);
  }
  EXPECT_EQ(references.objectOfHandle(0xFFFFFF), nullptr);
}

// A plot style name's position counts the dictionary's entries in its iterator's order, the
// order the replay takes them back in; the null id and an object outside the dictionary take 0.
TEST_F(DatabaseStreamReferencesTest, PlotStyleNamesArePositionsInTheirDictionary) {
  QvDbDatabase* db = database_.get();
  db->databaseImpl()->header.pstylemode = false;  // named plot styles
  QvDbObjectId heavy;
  {
    QvSmartPtr<QvDbLayerTableRecord> layer(db->layerZeroId().safeOpenObject(kQvDbForWrite));
    ASSERT_EQ(layer->setPlotStyleName(u"Heavy"), eQvOk);
    heavy = layer->plotStyleNameId();
  }
  const QvGrDatabaseReferences references(db);
  const std::int32_t position = references.plotStyleNameIndexOf(heavy.stub());
  EXPECT_GT(position, 0);
  EXPECT_EQ(references.plotStyleNameAt(position), heavy.stub());
  EXPECT_EQ(references.plotStyleNameIndexOf(qvPlotStyleNameIdAtIndex(db, 0).stub()), 0);
  EXPECT_EQ(references.plotStyleNameIndexOf(nullptr), 0);
  EXPECT_EQ(references.plotStyleNameIndexOf(db->layerTableId().stub()), 0);
}

}  // namespace
