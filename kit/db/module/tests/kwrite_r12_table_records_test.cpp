// What an R12 save (DWG and DXF alike) cannot keep of the table records, and how it tells it:
// an R12 file holds no extended data of a table record, so each table whose records carry some
// is told once, with their count, while entities keep theirs; a later version keeps and tells
// nothing. A text an R12 DWG file's fixed field cannot hold is cut to it and told in the words
// of every cut text, naming its field and its record.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/dwg/r12/r12_drawing_writer.h"
#include "kit/db/entities/line.h"
#include "kit/db/module/tests/kwrite_support.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/layer_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/db/symtab/view_table_record.h"

namespace {

constexpr const char16_t* kApp = u"MIREVAL_NOTE";

class KwriteR12TableRecordsTest : public KwriteTest {
 protected:
  // The extended data chain of kApp holding the text note.
  static QvResBufPtr note(const char16_t* text) {
    QvResBufPtr app = QvResBuf::create(1001);
    app->setString(kApp);
    QvResBufPtr value = QvResBuf::create(1000);
    value->setString(text);
    app->setNext(value.get());
    return app;
  }

  // The record name of table, opened for write.
  static QvDbSymbolTableRecordPtr record(QvDbObjectId table, const char16_t* name) {
    QvDbSymbolTablePtr opened(table.safeOpenObject(kQvDbForRead));
    return QvDbSymbolTableRecordPtr(opened->lookupRecordId(name).safeOpenObject(kQvDbForWrite));
  }

  // A new drawing whose layers "0" and "Walls", linetype "Continuous", text style and
  // dimension style "Standard", block "Door", view "Front", UCS "Tilted", viewport "*Active"
  // and application record each carry a note of kApp, as does a line of model space.
  QvDbDatabasePtr drawingWithNotes() {
    QvDbDatabasePtr database = kwriteNewDrawing(&services_);
    database->registerApplication(kApp);
    kwriteRecord(database->layerTableId(), QvDbLayerTableRecord::newInstance().get(), u"Walls");
    kwriteRecord(database->blockTableId(), QvDbBlockTableRecord::newInstance().get(), u"Door");
    kwriteRecord(database->viewTableId(), QvDbViewTableRecord::newInstance().get(), u"Front");
    kwriteRecord(database->ucsTableId(), QvDbUCSTableRecord::newInstance().get(), u"Tilted");
    const struct {
      QvDbObjectId table;
      const char16_t* name;
    } noted[] = {{database->layerTableId(), u"0"},          {database->layerTableId(), u"Walls"},
                 {database->linetypeTableId(), u"Continuous"}, {database->textStyleTableId(), u"Standard"},
                 {database->dimStyleTableId(), u"Standard"},  {database->blockTableId(), u"Door"},
                 {database->viewTableId(), u"Front"},         {database->ucsTableId(), u"Tilted"},
                 {database->viewportTableId(), u"*Active"},   {database->regAppTableId(), kApp}};
    for (const auto& r : noted) record(r.table, r.name)->setXData(note(u"record").get());
    QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForWrite));
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->applyDatabaseDefaults(database.get());
    line->assignEndPoint({1, 1, 0});
    line->setXData(note(u"entity").get());
    model->appendEntity(line.get());
    return database;
  }

  // The warnings told that name extended data.
  std::vector<std::u16string> extendedDataWarnings() const {
    return kwriteWarningsHolding(services_.warnings, u"extended data");
  }

  // The note of kApp that the record name of table keeps; empty for none.
  static std::u16string noteOf(QvDbObject& object) {
    const QvResBufPtr chain = object.xData(kApp);
    return chain && chain->next() ? qvText(chain->next()->getString()) : std::u16string();
  }

  QvStaticRxObject<RecordingServices> services_;
};

TEST_F(KwriteR12TableRecordsTest, AnR12SaveTellsEachTableWhoseRecordsLoseTheirExtendedData) {
  const auto told = [](const char* count, const char16_t* table) {
    const std::string head = std::string(count) + (std::string(count) == "1" ? " record" : " records");
    const char16_t* tail = std::string(count) == "1" ? u" table saved without its extended data: a file of this version "
                                                       u"has no place for it"
                                                     : u" table saved without their extended data: a file of this "
                                                       u"version has no place for it";
    return std::u16string(head.begin(), head.end()) + u" of the " + table + tail;
  };
  const std::vector<std::u16string> r12 = {told("1", u"BLOCK_RECORD"), told("2", u"LAYER"), told("1", u"STYLE"),
                                           told("1", u"LTYPE"),        told("1", u"VIEW"),  told("1", u"UCS"),
                                           told("1", u"VPORT"),        told("1", u"APPID"), told("1", u"DIMSTYLE")};
  const struct {
    const char* name;
    int version;
    int fileType;  // 0 DWG, 1 DXF
    bool kept;     // whether the records keep their notes
  } cases[] = {
      {"R12 DWG", kQvDwgVersionR12, 0, false},
      {"R12 DXF", kQvDwgVersionR12, 1, false},
      {"R2000 DWG", kQvDwgVersionR2000, 0, true},
      {"R14 DXF", kQvDwgVersionR14, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    services_.warnings.clear();
    QvDbDatabasePtr database = drawingWithNotes();
    std::vector<std::uint8_t> bytes =
        kwriteFileBytes(*database, c.version, c.fileType);
    EXPECT_EQ(extendedDataWarnings(), c.kept ? std::vector<std::u16string>{} : r12);
    QvDbDatabasePtr copy;
    ASSERT_EQ(loaderCodeOf([&] { copy = loaderRead(bytes, false); }), 0);
    EXPECT_EQ(noteOf(*record(copy->layerTableId(), u"Walls")), c.kept ? u"record" : u"");
    EXPECT_EQ(noteOf(*record(copy->dimStyleTableId(), u"Standard")), c.kept ? u"record" : u"");
    const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*copy);
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(noteOf(*entities[0]), u"entity") << "an entity keeps its extended data in every version";
  }
}

// A header variable, a record's field and an entity's extended-data text too long for their
// R12 fields are each told once: the text's length and beginning, the field and where it
// stands, and what was kept; the file holds the text cut to its field.
TEST_F(KwriteR12TableRecordsTest, AnR12DwgSaveTellsEachTextCutToItsField) {
  QvDbDatabasePtr database = kwriteNewDrawing(&services_);
  database->assignDIMPOST(u"<> millimetres here");
  QvSmartPtr<QvDbDimStyleTableRecord> dimStyle =
      QvSmartPtr<QvDbDimStyleTableRecord>::cast(record(database->dimStyleTableId(), u"Standard").get());
  ASSERT_TRUE(dimStyle);
  dimStyle->assignDIMAPOST(u"[] inches and more");
  const std::u16string dimStyleHandle = qvText(qvHandleHexText(dimStyle->objectId().handle()));
  dimStyle.release();
  database->registerApplication(kApp);
  QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForWrite));
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  line->applyDatabaseDefaults(database.get());
  line->setXData(note(QvString(u'n', 300).c_str()).get());
  const std::u16string lineHandle = qvText(qvHandleHexText(model->appendEntity(line.get()).handle()));
  line.release();
  model.release();
  services_.warnings.clear();
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, kQvDwgVersionR12);
  const std::vector<std::u16string> expected = {
      u"String too long: a text of 300 bytes in the file's code page (this field of an R12 file holds at most 255 "
      u"bytes), \"" + std::u16string(32, u'n') + u"...\", field extended data (1000) of entity AcDbLine(" + lineHandle +
          u"), cut to 255 bytes",
      u"String too long: a text of 18 bytes in the file's code page (this field of an R12 file holds at most 16 "
      u"bytes), \"[] inches and more\", field DIMAPOST of record AcDbDimStyleTableRecord(" + dimStyleHandle +
          u"), cut to 16 bytes",
      u"String too long: a text of 19 bytes in the file's code page (this field of an R12 file holds at most 16 "
      u"bytes), \"<> millimetres here\", field $DIMPOST, in the header variables, cut to 16 bytes",
  };
  std::vector<std::u16string> cuts;
  for (const std::u16string& warning : services_.warnings)
    if (warning.starts_with(u"String too long")) cuts.push_back(warning);
  EXPECT_EQ(cuts, expected);
  QvDbDatabasePtr copy;
  ASSERT_EQ(loaderCodeOf([&] { copy = loaderRead(bytes, false); }), 0);
  EXPECT_EQ(qvText(copy->valueDIMPOST()), u"<> millimetres h");
  const auto copied = QvSmartPtr<QvDbDimStyleTableRecord>::cast(record(copy->dimStyleTableId(), u"Standard").get());
  ASSERT_TRUE(copied);
  EXPECT_EQ(qvText(copied->valueDIMAPOST()), u"[] inches and mo");
  const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*copy);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(noteOf(*entities[0]), std::u16string(255, u'n'));
}

// Two layers of a double-byte drawing whose names the R12 DWG file's name field (32 bytes) cuts
// alike are renamed apart, told once for the table, and stay two through the kit's read and the
// toolkit's, each line on its own; a header text comes back in the drawing's code page.
TEST_F(KwriteR12TableRecordsTest, LayersCutAlikeStayTwoAndHeaderTextsKeepTheirCodePage) {
  QvDbDatabasePtr database = kwriteNewDrawing(&services_);
  database->databaseImpl()->header.dwgcodepage = std::int32_t(qvR12CodePageId("ANSI_932"));
  database->assignDIMPOST(u"\u5BF8\u5BF8");
  const std::u16string base = u"A" + std::u16string(16, u'\u6F22');
  QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForWrite));
  for (const char16_t* suffix : {u"X", u"Y"}) {
    const QvDbObjectId layer =
        kwriteRecord(database->layerTableId(), QvDbLayerTableRecord::newInstance().get(), (base + suffix).c_str());
    QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
    line->applyDatabaseDefaults(database.get());
    line->assignLayerId(layer);
    model->appendEntity(line.get());
  }
  model.release();
  services_.warnings.clear();
  std::vector<std::uint8_t> bytes = kwriteBytes(*database, kQvDwgVersionR12);
  EXPECT_EQ(kwriteWarningsHolding(services_.warnings, u"renamed"),
            std::vector<std::u16string>{u"2 records of the LAYER table renamed in the R12 DWG file: their names are "
                                        u"longer than the record's name field holds, each cut to fit and given a "
                                        u"suffix that keeps it unique"});
  QvDbDatabasePtr copy;
  ASSERT_EQ(loaderCodeOf([&] { copy = loaderRead(bytes, false); }), 0);
  EXPECT_EQ(qvText(copy->valueDIMPOST()), u"\u5BF8\u5BF8");
  const std::u16string kept = u"A" + std::u16string(14, u'\u6F22');
  std::vector<std::u16string> layers;
  for (const QvDbEntityPtr& entity : kwriteModelEntities(*copy)) layers.push_back(qvText(entity->layerName()));
  EXPECT_EQ(layers, (std::vector<std::u16string>{kept + u"~1", kept + u"~2"}));
  std::string dump;
  ASSERT_EQ(kwriteRunHctdump(kwriteSaved(bytes, "layers_cut_alike_r12.dwg"), &dump), 0) << dump;
  const std::vector<std::string> lines = kwriteRecords(dump, "ENTITY LINE ");
  ASSERT_EQ(lines.size(), 2u) << dump;
  const auto layerOf = [](const std::string& record) {
    const std::size_t at = record.find("\n 8 ");
    return at == std::string::npos ? std::string() : record.substr(at + 4, record.find('\n', at + 1) - at - 4);
  };
  std::set<std::string> named;
  for (const std::string& layer : kwriteRecords(dump, "LAYER \"A")) named.insert(layer.substr(6, layer.find('\n') - 6));
  EXPECT_EQ(named.size(), 2u) << dump;
  EXPECT_NE(layerOf(lines[0]), layerOf(lines[1])) << dump;
  for (const std::string& line : lines) EXPECT_EQ(named.count(layerOf(line)), 1u) << line;
}

}  // namespace
