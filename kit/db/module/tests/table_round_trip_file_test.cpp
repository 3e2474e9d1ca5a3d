// The tables of the R14 and R2000 samples: each is listed in the drawing's recompose list and
// takes its round-trip xrecord back on load (the content copy, geometry and row range of its
// 2008 section, the row formats of its pre-2007 section). Files that know no table get a
// reference of its block in its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/tables/table.h"

namespace {

class TableRoundTripFileTest : public LoaderTest {
 protected:
  // The tables of the drawing, in handle order.
  static std::vector<QvDbTablePtr> tablesOf(QvDbDatabase& database) {
    std::vector<QvDbTablePtr> tables;
    for (QvDbHandle handle = 1; handle < database.handseed(); ++handle) {
      const QvDbObjectId id = database.idFromHandle(handle);
      if (id.isNull() || id.isErased()) continue;
      if (QvDbTablePtr table = QvDbTablePtr::cast(id.openObject(kQvDbForRead).get())) tables.push_back(table);
    }
    return tables;
  }
};

// Both tables of each drawing: their handles, grids, the objects of the 2008 section, the one
// row range over every row (no break settings) and the counts the pre-2007 section was written
// with.
TEST_F(TableRoundTripFileTest, TheSamplesTablesTakeBackTheirRoundTripData) {
  struct Expected {
    const char* file;
    QvDbHandle table, content, geometry;
    std::uint32_t rows, columns;
  };
  const Expected cases[] = {
      {"r14-sample.dwg", 0x528, 0x747, 0x748, 7, 3},
      {"r14-sample.dwg", 0xa35, 0x110d, 0x110e, 4, 5},
      {"r2000-sample.dwg", 0x528, 0x747, 0x748, 7, 3},
      {"r2000-sample.dwg", 0xa35, 0x1035, 0x1036, 4, 5},
  };
  for (const char* name : {"r14-sample.dwg", "r2000-sample.dwg"}) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    QvDbDatabasePtr database = loaderRead(bytes, false);
    const std::vector<QvDbTablePtr> tables = tablesOf(*database);
    std::size_t matched = 0;
    for (const Expected& c : cases) {
      if (std::string(c.file) != name) continue;
      ASSERT_LT(matched, tables.size());
      const QvDbTablePtr& table = tables[matched++];
      SCOPED_TRACE(table->objectId().handle());
      const QvDbTableImpl& impl = *table->tableImpl();
      EXPECT_EQ(table->objectId().handle(), c.table);
      EXPECT_TRUE(impl.listedForRecompose);
      EXPECT_EQ(impl.numRows, c.rows);
      EXPECT_EQ(impl.numColumns, c.columns);
      EXPECT_EQ(impl.roundTripContentId.handle(), c.content);
      EXPECT_TRUE(QvDbTableContentPtr::cast(impl.roundTripContentId.openObject(kQvDbForRead).get()));
      EXPECT_EQ(impl.tableGeometryId.handle(), c.geometry);
      EXPECT_EQ(impl.hasBreakData, 0);
      ASSERT_EQ(impl.breakData.rowRanges.size(), 1u);
      EXPECT_EQ(impl.breakData.rowRanges[0].firstRow, 0);
      EXPECT_EQ(impl.breakData.rowRanges[0].lastRow, std::int32_t(c.rows) - 1);
      // The pre-2007 section names the grid it was written with, and no row formats.
      const QvRoundTripItems items(table.get());
      const std::size_t at = items.findKey(QvString(u"ACAD_ROUNDTRIP_PRE2007_TABLE"));
      ASSERT_NE(at, QvRoundTripItems::npos);
      EXPECT_EQ(items.valueAfter(at, 90)->getInt32(), std::int32_t(c.rows));
      for (const QvDbTableImpl::RowFormat& format : impl.rowFormats) EXPECT_FALSE(format.held);
    }
    EXPECT_EQ(matched, tables.size());
  }
}

// An R12 DXF file and an R13 or R14 one know no table: each table of the R2000 sample is
// written as an insert of its own block, under its handle and at its place, and the block
// comes with every entity it holds (in R12 every visible one: an R12 file has no invisible
// entities).
TEST_F(TableRoundTripFileTest, OlderDxfFilesGetAReferenceOfTheTablesBlock) {
  std::vector<std::uint8_t> original = loaderCorpusBytes("r2000-sample.dwg");
  QvDbDatabasePtr database = loaderRead(original, false);
  const auto entitiesOf = [](QvDbObjectId blockId, bool visibleOnly = false) {
    QvDbBlockTableRecordPtr block(blockId.safeOpenObject(kQvDbForRead));
    std::size_t count = 0;
    for (QvDbObjectIteratorPtr it = block->newEntityIterator(); !it->done(); it->step())
      if (!visibleOnly || QvDbEntityPtr::cast(it->entity(kQvDbForRead).get())->visibility() == 0) ++count;
    return std::make_pair(block->recordName(), count);
  };
  struct Shown {
    QvDbHandle handle;
    QvGePoint3d position;
    std::pair<QvString, std::size_t> block;
    std::size_t visible;
  };
  std::vector<Shown> expected;
  for (const QvDbTablePtr& table : tablesOf(*database))
    expected.push_back({table->objectId().handle(), table->position(), entitiesOf(table->blockTableRecord()),
                        entitiesOf(table->blockTableRecord(), true).second});
  ASSERT_EQ(expected.size(), 2u);
  for (const int version : {kQvDwgVersionR12, kQvDwgVersionR13, kQvDwgVersionR14}) {
    SCOPED_TRACE(version);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes("r2000-sample.dwg");
    QvDbDatabasePtr read = loaderRead(bytes, false);
    std::vector<std::uint8_t> text = kwriteDxfBytes(*read, version);
    kwriteSaved(text, "table_as_reference_" + std::to_string(version) + ".dxf");
    QvDbDatabasePtr back;
    ASSERT_EQ(loaderCodeOf([&] { back = loaderRead(text, false); }), 0u);
    for (const Shown& shown : expected) {
      SCOPED_TRACE(shown.handle);
      const QvDbObjectId id = back->idFromHandle(shown.handle);
      ASSERT_FALSE(id.isNull());
      const QvDbBlockReferencePtr reference = QvDbBlockReferencePtr::cast(id.openObject(kQvDbForRead).get());
      ASSERT_TRUE(reference);
      EXPECT_FALSE(QvDbTablePtr::cast(reference.get()));
      EXPECT_EQ(reference->position(), shown.position);
      const std::pair<QvString, std::size_t> block = entitiesOf(reference->blockTableRecord());
      EXPECT_EQ(block.first, shown.block.first);
      EXPECT_EQ(block.second, version == kQvDwgVersionR12 ? shown.visible : shown.block.second);
      EXPECT_GT(block.second, 0u);
    }
    // The save took its changes back: the drawing still holds its tables.
    EXPECT_EQ(tablesOf(*read).size(), 2u);
  }
}

}  // namespace
