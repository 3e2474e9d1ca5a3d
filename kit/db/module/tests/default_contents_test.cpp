// The default contents of a new drawing: the objects and their fixed handles, the header
// values naming them, the measurement's defaults and what a file reader's call leaves out.
#include "kit/db/module/default_contents.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/pager.h"
#include "kit/db/module/dwg_module.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/dictionary_with_default.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/linetype_table_record.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/viewport_table_record.h"
#include "kit/rx/host_app_services.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class DefaultContents : public StartedDwgModule {
 protected:
  // A database without contents, being read by a reader of sourceFormat, then given the
  // default contents as the reader would.
  static QvDbDatabasePtr dbrestReadingDatabase(std::int8_t sourceFormat) {
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    QvDbDatabaseImpl* record = database->databaseImpl();
    record->readingFile = true;
    record->sourceFormat = sourceFormat;
    record->header.insunits = 4;
    database->createDefaultContents(0);
    record->readingFile = false;
    return database;
  }
};

// The record name of id; "" for a null id.
std::u16string dbrestNameOf(QvDbObjectId id) {
  if (id.isNull()) return u"";
  QvSmartPtr<QvDbSymbolTableRecord> record(id.safeOpenObject(kQvDbForRead));
  return qvText(record->recordName());
}

// The names of the standard records table holds, in a fixed order.
std::u16string dbrestRecordNames(QvDbObjectId tableId) {
  QvSmartPtr<QvDbSymbolTable> table(tableId.safeOpenObject(kQvDbForRead));
  std::u16string names;
  for (const char16_t* name :
       {u"0", u"Standard", u"ISO-25", u"ACAD", u"Continuous", u"*Active"}) {
    if (table->lookupRecordId(QvString(name)).isNull()) continue;
    names += (names.empty() ? u"" : u" ") + std::u16string(name);
  }
  return names;
}

TEST_F(DefaultContents, NewDrawingHoldsTheStandardObjectsUnderTheirHandles) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const std::map<QvDbHandle, QvDbObjectId> expected = {
      {0x1, database->blockTableId()},        {0x2, database->layerTableId()},
      {0x3, database->textStyleTableId()},    {0x5, database->linetypeTableId()},
      {0x6, database->viewTableId()},         {0x7, database->ucsTableId()},
      {0x8, database->viewportTableId()},     {0x9, database->regAppTableId()},
      {0xA, database->dimStyleTableId()},     {0xB, database->vxTableId()},
      {0xC, database->namedObjectsDictionaryId()},
      {0xD, database->groupDictionaryId()},
      {0xE, database->plotStyleNameDictionaryId()},
      {0xF, qvPlotStyleDefaultId(database->plotStyleNameDictionaryId())},
      {0x10, database->layerZeroId()},
      {0x11, database->valueTEXTSTYLE()},     {0x12, database->acadRegAppId()},
      {0x14, database->byBlockLinetypeId()},  {0x15, database->byLayerLinetypeId()},
      {0x16, database->continuousLinetypeId()},
      {0x17, database->mlineStyleDictionaryId()},
      {0x18, database->valueCMLSTYLE()},
      {0x19, database->plotSettingsDictionaryId()},
      {0x1A, database->layoutDictionaryId()}};
  for (const auto& [handle, id] : expected) {
    EXPECT_FALSE(id.isNull()) << std::hex << handle;
    EXPECT_EQ(id.handle(), handle);
    EXPECT_EQ(database->idFromHandle(handle), id);
  }
  EXPECT_TRUE(database->idFromHandle(0x13).isNull()) << "0x13 is never given";
  EXPECT_FALSE(database->registerApplication(u"acad")) << "ACAD is registered, any case";
  EXPECT_EQ(database->databaseImpl()->fontTableId.handle(), 0x4u);

  EXPECT_EQ(database->valueCLAYER(), database->layerZeroId());
  EXPECT_EQ(database->valueCELTYPE(), database->byLayerLinetypeId());
  EXPECT_EQ(database->valueDIMTXSTY(), database->valueTEXTSTYLE());
  EXPECT_EQ(dbrestNameOf(database->valueTEXTSTYLE()), u"Standard");
  EXPECT_EQ(dbrestNameOf(database->valueDIMSTYLE()), u"Standard");
  QvSmartPtr<QvDbDimStyleTableRecord> dimStyle(
      database->valueDIMSTYLE().safeOpenObject(kQvDbForRead));
  EXPECT_EQ(dimStyle->valueDIMTXSTY(), database->valueTEXTSTYLE());
  QvSmartPtr<QvDbTextStyleTableRecord> style(
      database->valueTEXTSTYLE().safeOpenObject(kQvDbForRead));
  EXPECT_EQ(qvText(style->fileName()), u"txt");
  QvSmartPtr<QvDbLinetypeTableRecord> continuous(
      database->continuousLinetypeId().safeOpenObject(kQvDbForRead));
  EXPECT_EQ(qvText(continuous->description()), u"Solid line");
  QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
  EXPECT_EQ(named->entryCount(), 8);  // group, plot style names, multiline style, plot settings, layout, visual style, table style, material

  const QvDateTime created = database->valueTDUCREATE();
  const QvDateTime updated = database->valueTDUUPDATE();
  EXPECT_NE(created.dayNumber(), 0u);
  EXPECT_EQ(updated.dayNumber(), created.dayNumber());
  EXPECT_EQ(updated.milliseconds(), created.milliseconds() + 1);
  EXPECT_EQ(database->valueTDINDWG().milliseconds(), 1u);
  EXPECT_EQ(database->databaseImpl()->nestingCount(), 0) << "undo is recorded from now on";
  EXPECT_EQ(database->referenceCount(), 2);
}

TEST_F(DefaultContents, MeasurementPicksTheDimensionStyleAndTheDefaults) {
  struct Case {
    int measurement;
    const char16_t* dimStyle;
    double lastHeight;
    int headerMeasurement;
    double viewHeight;   // of the "*Active" viewport
    double spacing;      // its snap and grid spacing, both directions
  };
  for (const Case& c : {Case{0, u"Standard", 0.2, 0, 9.0, 0.5},
                        Case{1, u"ISO-25", 2.5, 1, 297.0, 10.0}}) {
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, c.measurement);
    EXPECT_EQ(dbrestNameOf(database->valueDIMSTYLE()), c.dimStyle);
    QvSmartPtr<QvDbViewportTable> viewports(
        database->viewportTableId().safeOpenObject(kQvDbForRead));
    QvSmartPtr<QvDbViewportTableRecord> active(
        viewports->activeRecordId().safeOpenObject(kQvDbForRead));
    EXPECT_DOUBLE_EQ(active->height(), c.viewHeight);
    for (const QvGePoint2d& spacing : {active->snapIncrements(), active->gridIncrements()}) {
      EXPECT_DOUBLE_EQ(spacing.x, c.spacing);
      EXPECT_DOUBLE_EQ(spacing.y, c.spacing);
    }
    EXPECT_EQ(active->circleSides(), 100);
    QvSmartPtr<QvDbTextStyleTableRecord> style(
        database->valueTEXTSTYLE().safeOpenObject(kQvDbForRead));
    EXPECT_DOUBLE_EQ(style->lastHeightUsed(), c.lastHeight);
    EXPECT_EQ(database->valueMEASUREMENT(), c.headerMeasurement);
    EXPECT_EQ(database->valueDWGCODEPAGE(), std::int32_t(qvSystemServices()->systemCodePage()));
  }
}

class DbrestPagingController : public QvDbPageController {
 public:
  std::uint32_t pagingFlags() const override { return QvDbPager::kPages; }
  void setDatabase(QvDbDatabase*) override {}
};

class DbrestPagingServices : public QvDbHostAppServices {
 public:
  QvRxObjectPtr newPageController() override {
    return QvRxObjectPtr::adopt(new QvRxObjectImpl<DbrestPagingController>);
  }
};

// The default contents make the object paging list when the services hand out a controller.
TEST_F(DefaultContents, NewDrawingMakesThePagerOfItsServices) {
  QvStaticRxObject<DbrestPagingServices> services;
  QvDbDatabasePtr paged = qvCreateDatabase(&services, true, 0);
  EXPECT_NE(paged->databaseImpl()->existingPager(), nullptr);
  QvDbDatabasePtr plain = qvCreateDatabase(nullptr, true, 0);
  EXPECT_EQ(plain->databaseImpl()->existingPager(), nullptr);
}

// The font table is made when first asked for, and the new drawing's holds the host's
// alternate font.
TEST_F(DefaultContents, FontTableIsMadeOnceAndHoldsTheAlternateFont) {
  QvDbDatabasePtr bare = qvCreateDatabase(nullptr, false, 0);
  const QvDbObjectId made = bare->fontTable()->objectId();
  EXPECT_EQ(bare->databaseImpl()->fontTableId, made);
  EXPECT_EQ(bare->fontTable()->objectId(), made);

  QvStaticRxObject<DbrestPagingServices> services;
  services.writeFONTALT(u"romans.shx");
  QvDbDatabasePtr database = qvCreateDatabase(&services, true, 0);
  QvSmartPtr<QvDbSymbolTable> fonts(database->fontTable());
  EXPECT_FALSE(fonts->lookupRecordId(u"romans.shx").isNull());
}

// A cached standard id stands while its object lives; once erased the getter looks again.
TEST_F(DefaultContents, StandardIdsAreLookedUpAgainOnceTheirObjectIsErased) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId first = database->plotSettingsDictionaryId();
  ASSERT_FALSE(first.isNull());
  first.safeOpenObject(kQvDbForWrite)->erase();
  EXPECT_TRUE(database->plotSettingsDictionaryId().isNull());

  QvDbDictionaryPtr named(database->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
  QvDbDictionaryPtr again = QvDbDictionary::newInstance();
  const QvDbObjectId second = named->putEntry(u"ACAD_PLOTSETTINGS", again.get());
  named.release();
  again.release();
  EXPECT_EQ(database->plotSettingsDictionaryId(), second);
  EXPECT_NE(second, first);
}

// A reader of an R12 file (0) gets no standard records; a DXF reader (1) gets them; neither
// gets the dimension style of a new drawing; INSUNITS becomes 0.
TEST_F(DefaultContents, FileReadersGetOnlyWhatTheirFilesLack) {
  struct Case {
    std::int8_t sourceFormat;
    const char16_t* layers;
    const char16_t* linetypes;
    const char16_t* applications;
  };
  for (const Case& c : {Case{0, u"", u"", u""}, Case{1, u"0", u"Continuous", u"ACAD"}}) {
    QvDbDatabasePtr database = dbrestReadingDatabase(c.sourceFormat);
    EXPECT_EQ(dbrestRecordNames(database->layerTableId()), c.layers);
    EXPECT_EQ(dbrestRecordNames(database->linetypeTableId()), c.linetypes);
    EXPECT_EQ(dbrestRecordNames(database->regAppTableId()), c.applications);
    EXPECT_EQ(dbrestRecordNames(database->dimStyleTableId()), u"");
    EXPECT_FALSE(database->byLayerLinetypeId().isNull());
    EXPECT_EQ(database->valueCELTYPE(), database->byLayerLinetypeId());
    EXPECT_EQ(database->valueDIMSTYLE(), QvDbObjectId());
    EXPECT_EQ(database->valueINSUNITS(), 0);
  }
}

// A new drawing gets the model space and two paper spaces; a file reader gets one paper space,
// the file adding the others.
TEST_F(DefaultContents, SpaceBlocksAreMadeWithTheirNames) {
  for (const bool reading : {false, true}) {
    SCOPED_TRACE(reading ? "reading" : "new drawing");
    QvDbDatabasePtr database = reading ? dbrestReadingDatabase(1) : qvCreateDatabase(nullptr, true, 0);
    EXPECT_EQ(dbrestNameOf(database->modelSpaceId()), u"*Model_Space");
    EXPECT_EQ(dbrestNameOf(database->paperSpaceId()), u"*Paper_Space");
    EXPECT_EQ(database->paperSpaceId().handle(), 0x1Bu) << "made right after the layout dictionary";
    QvSmartPtr<QvDbSymbolTable> blocks(database->blockTableId().safeOpenObject(kQvDbForRead));
    // The table keeps the two spaces in its fields and the further paper space in its list.
    EXPECT_EQ(blocks->tableImpl()->items().size(), reading ? 0u : 1u);
  }
}

}  // namespace
