#include <gtest/gtest.h>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/dwg/dwg_in_controller.h"
#include "kit/db/module/tests/loader_test_support.h"
#include "kit/db/symtab/symbol_tables.h"

// Opening a drawing reads its header variables into the database as the file holds them
// (the toolkit's dump of the same files gives these values), references as ids of objects
// still in the file, reading no more objects than the open and its layout repair pass need.
TEST_F(LoaderTest, OpeningReadsTheHeaderVariablesOfEveryVersion) {
  struct Case {
    const char* file;
    QvDbHandle handseed;
    double textsize;
    double dimtxt;
    double extmaxX;
    // R13/R14: with the round-trip records of the dictionaries and of the records whose long
    // names come back read, and (R14) the records its
    // header's values for later versions are kept in; R2000: with the current table style its
    // variable names
    int mostObjectsRead;
  };
  for (const Case& c : {Case{"r13-example.dwg", 0x1FAF, 100.0, 2.5, 860276.021789982, 120},
                        Case{"r14-sample.dwg", 0x12C7, 0.5, 0.18, 1852.185633550, 182},
                        Case{"r2000-sample.dwg", 0x10F7, 0.5, 0.18, 1852.185633550, 110}}) {
    SCOPED_TRACE(c.file);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(c.file);
    QvDbDatabasePtr database = loaderRead(bytes, true);
    const QvDbDatabaseImpl& r = *database->databaseImpl();
    EXPECT_EQ(database->handseed(), c.handseed);
    EXPECT_EQ(r.header.textsize, c.textsize);
    EXPECT_EQ(r.dimtxt, c.dimtxt);
    EXPECT_NEAR(r.header.extmax.x, c.extmaxX, 1e-9);
    EXPECT_EQ(r.header.menuname, QvString(u"."));
    EXPECT_EQ(r.blockTableId.handle(), 1u);
    EXPECT_FALSE(r.header.clayer.isNull()) << "the current layer is an id of the file";
    EXPECT_FALSE(r.header.textstyle.isNull());
    auto* loader = dynamic_cast<QvDwgInController*>(database->fileController());
    ASSERT_NE(loader, nullptr);
    EXPECT_LT(loader->objectsRead(), c.mostObjectsRead)
        << "the header reads ids; the open reads the block table, the model space and what the layout repair pass "
           "walks, no more";
  }
}

// The block table keeps the two spaces apart from its list; it reads them behind the list,
// and they are the records the header names.
TEST_F(LoaderTest, TheBlockTableReadsBothSpacesTheHeaderNames) {
  for (const char* name : {"r13-example.dwg", "r14-sample.dwg", "r2000-sample.dwg"}) {
    SCOPED_TRACE(name);
    std::vector<std::uint8_t> bytes = loaderCorpusBytes(name);
    QvDbDatabasePtr database = loaderRead(bytes, true);
    const QvDbDatabaseImpl& impl = *database->databaseImpl();
    QvDbObjectPtr table = impl.blockTableId.openObject(kQvDbForRead);
    const auto& spaces = *static_cast<const QvDbBlockTableImpl*>(QvDbSymbolTablePtr::cast(table.get())->tableImpl());
    EXPECT_FALSE(spaces.paperSpaceId.isNull());
    EXPECT_EQ(spaces.paperSpaceId, impl.fileValues.paperSpaceId);
    EXPECT_EQ(spaces.modelSpaceId, impl.modelSpaceIdCache);
  }
}
