// Texts a DWG record cannot hold whole (their count is 16 bits): 65,535 units travel whole;
// a longer one is saved as its first 65,535 units and the host is warned once for it, naming
// its length, the record and, for a record's name, the field (or the header variables). The
// save goes on. A text DXF file's cut line is told in the same words.
#include <sstream>

#include "kit/db/core/tests/recording_services.h"
#include "kit/db/module/tests/kwrite_support.h"

#include "kit/db/core/ids/handle_text.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/text/mtext.h"
#include "kit/db/text/text.h"
#include "kit/rx/file_path.h"

namespace {

QvDbSymbolTableRecordPtr openRecord(QvDbObjectId table, const char16_t* name) {
  QvDbSymbolTablePtr opened(table.openObject(kQvDbForRead));
  return QvDbSymbolTableRecordPtr(opened->lookupRecordId(name).openObject(kQvDbForWrite));
}

// The warnings of a cut text: one, "String too long: a text of N units" ("N bytes in the
// file's code page" when narrow), naming what mentions says and ending with the cut to 65535 units
// (bytes).
void expectCutWarning(const std::vector<std::u16string>& warnings, std::size_t length, const char* mentions,
                      bool narrow) {
  ASSERT_EQ(warnings.size(), 1u);
  const std::string warning = qvPathToUtf8(QvString(warnings[0].c_str()));
  const char* counted = narrow ? " bytes in the file's code page" : " units";
  EXPECT_EQ(warning.rfind("String too long: a text of " + std::to_string(length) + counted, 0), 0u) << warning;
  EXPECT_NE(warning.find(mentions), std::string::npos) << warning;
  const std::string cut = std::string(", cut to 65535") + (narrow ? " bytes" : " units");
  EXPECT_EQ(warning.size() >= cut.size() ? warning.substr(warning.size() - cut.size()) : "", cut) << warning;
}

}  // namespace

TEST_F(KwriteTest, ATextLongerThanARecordHoldsIsCutAndWarnedOfNamingTheRecord) {
  QvStaticRxObject<RecordingServices> host;
  kwriteBuild();
  database_->setAppServices(&host);
  const QvDbDatabaseImpl& impl = *database_->databaseImpl();
  struct Case {
    int length;
    bool layerName;  // else the Dashed linetype's description
    const char* mentions;  // empty when the text travels whole
  };
  const Case cases[] = {
      {65535, true, ""},
      {65536, true, ", field name of record AcDbLayerTableRecord("},
      {70000, true, ", field name of record AcDbLayerTableRecord("},
      {70000, false, "\" of record AcDbLinetypeTableRecord("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.layerName ? " name" : " description"));
    host.warnings.clear();
    const QvString text(u'W', c.length);
    QvDbSymbolTableRecordPtr record = openRecord(c.layerName ? impl.layerTableId : impl.linetypeTableId,
                                                 c.layerName ? u"Walls" : u"Dashed");
    const QvString before = c.layerName ? record->recordName()
                                        : QvDbLinetypeTableRecordPtr::cast(record.get())->description();
    if (c.layerName)
      qvAssignRecordName(record.get(), text);
    else
      QvDbLinetypeTableRecordPtr::cast(record.get())->setDescription(text);
    record.release();
    std::vector<std::uint8_t> bytes = kwriteBytes(*database_);
    const QvString kept(u'W', std::min(c.length, 65535));
    QvDbDatabasePtr read = loaderRead(bytes, false);
    if (c.layerName) {
      QvDbSymbolTablePtr layers(read->layerTableId().openObject(kQvDbForRead));
      EXPECT_FALSE(layers->lookupRecordId(kept).isNull());
    } else {
      QvDbSymbolTablePtr linetypes(read->linetypeTableId().openObject(kQvDbForRead));
      QvDbLinetypeTableRecordPtr dashed(linetypes->lookupRecordId(u"Dashed").openObject(kQvDbForRead));
      ASSERT_TRUE(dashed);
      EXPECT_TRUE(dashed->description() == kept);
    }
    if (*c.mentions == '\0')
      EXPECT_TRUE(host.warnings.empty());
    else
      expectCutWarning(host.warnings, std::size_t(c.length), c.mentions, true);
    record = openRecord(c.layerName ? impl.layerTableId : impl.linetypeTableId, c.layerName ? text.c_str() : u"Dashed");
    if (c.layerName)
      qvAssignRecordName(record.get(), before);
    else
      QvDbLinetypeTableRecordPtr::cast(record.get())->setDescription(before);
  }
  database_->setAppServices(nullptr);
}

// An MTEXT of 70,000 characters saved as every DWG version the writer makes comes back as its
// first 65,535 (narrow up to 2004, wide from 2007 on), with one warning naming the entity as
// one; the toolkit opens the R2000 copy.
TEST_F(KwriteTest, AnMTextLongerThanARecordHoldsIsSavedCutInEveryDwgVersion) {
  for (const int version : {19, 21, 23, 25, 27, 29}) {
    SCOPED_TRACE(version);
    QvStaticRxObject<RecordingServices> host;
    QvDbDatabasePtr database = kwriteNewDrawing(&host);
    QvDbMTextPtr made = QvDbMText::newInstance();
    made->applyDatabaseDefaults(database.get());
    made->assignContents(QvString(u'x', 70000));
    {
      QvDbBlockTableRecordPtr model(database->databaseImpl()->modelSpaceIdCache.openObject(kQvDbForWrite));
      model->appendEntity(made.get());
    }
    made.release();
    std::vector<std::uint8_t> bytes = kwriteBytes(*database, version);
    expectCutWarning(host.warnings, 70000, "\" of entity AcDbMText(", version < 27);
    if (version == 23) {
      std::string check;
      EXPECT_EQ(kwriteToolkitCheck(bytes, "long_mtext.dwg", &check), 0) << check;
    }
    QvDbDatabasePtr read = loaderRead(bytes, false);
    const std::vector<QvDbEntityPtr> entities = kwriteModelEntities(*read);
    ASSERT_EQ(entities.size(), 1u);
    const QvDbMTextPtr text = QvDbMTextPtr::cast(entities[0].get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->contents().length(), 65535);
  }
}

// A header variable of 70,000 characters (a DXF file may bring one) saved as R2000 and 2007 comes
// back as its first 65,535, with one warning placing it in the header variables and showing its
// control characters escaped, the warning one line.
TEST_F(KwriteTest, AHeaderTextLongerThanADwgTextHoldsIsSavedCut) {
  for (const int version : {23, 27}) {
    SCOPED_TRACE(version);
    QvStaticRxObject<RecordingServices> host;
    QvDbDatabasePtr database = kwriteNewDrawing(&host);
    database->databaseImpl()->header.hyperlinkbase = qvConcat(QvString(u"\r\n\t\x01"), QvString(u'H', 69996));
    std::vector<std::uint8_t> bytes = kwriteBytes(*database, version);
    expectCutWarning(host.warnings, 70000, "\", in the header variables", version < 27);
    ASSERT_EQ(host.warnings.size(), 1u);
    const std::u16string& warning = host.warnings[0];
    EXPECT_NE(warning.find(u"\"\\r\\n\\t\\x01HHH"), std::u16string::npos);
    EXPECT_TRUE(std::none_of(warning.begin(), warning.end(), [](char16_t unit) { return unit < 0x20; }));
    EXPECT_EQ(loaderRead(bytes, false)->databaseImpl()->header.hyperlinkbase.length(), 65535);
  }
}

// A text too long for the file is told in one wording by both writers, each naming what holds
// at most how much: the DWG writer past 65,535 units, the text DXF writer past a line of 2,049
// bytes; an entity is named as one, a table record as a record.
TEST_F(KwriteTest, BothWritersTellACutTextInOneWording) {
  QvStaticRxObject<RecordingServices> host;
  QvDbDatabasePtr database = kwriteNewDrawing(&host);
  QvSmartPtr<QvDbText> text = QvDbText::newInstance();
  text->applyDatabaseDefaults(database.get());
  text->assignTextString(QvString(u'x', 70000));
  {
    QvDbBlockTableRecordPtr model(database->modelSpaceId().safeOpenObject(kQvDbForWrite));
    model->appendEntity(text.get());
  }
  const std::u16string handle = qvText(qvHandleHexText(text->objectId().handle()));
  text.release();
  const std::u16string shown = u"\"" + std::u16string(32, u'x') + u"...\"";
  const std::u16string entity = u" of entity AcDbText(" + handle + u")";
  const struct {
    const char* name;
    int fileType;  // 0 DWG, 1 DXF
    std::u16string told;
  } cases[] = {
      {"DWG", 0, u"String too long: a text of 70000 bytes in the file's code page (a DWG text holds at most 65535), " +
                     shown + entity + u", cut to 65535 bytes"},
      {"DXF", 1, u"String too long: a text of 70000 units (a DXF line holds at most 2049 bytes), " + shown + entity +
                     u", cut to 2049 units"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.warnings.clear();
    if (c.fileType == 0)
      kwriteBytes(*database, kQvDwgVersionR2000);
    else
      kwriteDxfBytes(*database, kQvDwgVersionR2000);
    EXPECT_EQ(host.warnings, std::vector<std::u16string>{c.told});
  }
  // A layer's name past a DXF line is renamed to fit and told renamed, not cut; a text style's
  // font file past a line is cut, its record named as one, not as an entity.
  const QvString longName(u'L', 3000);
  kwriteRecord(database->layerTableId(), QvDbLayerTableRecord::newInstance().get(), longName.c_str());
  QvDbObjectId style;
  {
    QvSmartPtr<QvDbTextStyleTableRecord> record = QvDbTextStyleTableRecord::newInstance();
    record->setFileName(QvString(u'f', 3000));
    style = kwriteRecord(database->textStyleTableId(), record.get(), u"LongFont");
  }
  host.warnings.clear();
  kwriteDxfBytes(*database, kQvDwgVersionR2000);
  const std::u16string record = u" of record AcDbTextStyleTableRecord(" + qvText(qvHandleHexText(style.handle())) + u")";
  EXPECT_EQ(std::count_if(host.warnings.begin(), host.warnings.end(),
                          [&](const std::u16string& warning) {
                            return warning.starts_with(u"String too long: a text of 3000 units (a DXF line holds at "
                                                       u"most 2049 bytes)") &&
                                   warning.find(record + u", cut to 2049 units") != std::u16string::npos;
                          }),
            1)
      << ::testing::PrintToString(host.warnings);
  EXPECT_EQ(std::count(host.warnings.begin(), host.warnings.end(),
                       u"1 record of the LAYER table renamed in the DXF file: its name is longer than a line holds, "
                       u"cut to fit and given a suffix that keeps it unique"),
            1);
  for (const std::u16string& warning : host.warnings)
    EXPECT_EQ(warning.find(u"AcDbLayerTableRecord"), std::u16string::npos) << ::testing::PrintToString(warning);
}

// An xrecord's text past what a DXF line of it holds goes to the file whole, as pieces of 255
// under its group code, and is told once in the words of every long text: its length, its
// record and the pieces it was kept in. A text that fits goes as one line, told of nothing.
TEST_F(KwriteTest, AnXrecordTextPastALineIsKeptInPiecesAndTold) {
  QvStaticRxObject<RecordingServices> host;
  kwriteBuild();
  database_->setAppServices(&host);
  const struct {
    int length;
    const char16_t* name;  // its entry in the named-object dictionary
    bool pieces;           // whether the text goes in pieces
  } cases[] = {{2047, u"MIREVAL_FITS", false}, {3000, u"MIREVAL_LONG", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    QvResBufPtr item = QvResBuf::create(1);
    item->setString(QvString(u'x', c.length));
    QvDbXrecordPtr xrecord = QvDbXrecord::newInstance();
    xrecord->assignData(item.get());
    QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().openObject(kQvDbForWrite));
    const QvDbObjectId id = named->putEntry(c.name, xrecord.get());
    named.release();
    xrecord.release();
    host.warnings.clear();
    const std::vector<std::uint8_t> bytes = kwriteDxfBytes(*database_, kQvDwgVersionR2000);
    const std::string text(bytes.begin(), bytes.end());
    const std::string piece(c.pieces ? 255 : c.length, 'x');
    std::size_t lines = 0;
    std::istringstream file(text);
    for (std::string line; std::getline(file, line);)
      if (line == piece || line == piece + '\r') ++lines;
    EXPECT_EQ(lines, c.pieces ? std::size_t(c.length / 255) : 1u) << "the whole pieces of 255, or the one line";
    const std::u16string told = u"String too long: a text of 3000 units (an xrecord's DXF line holds at most 2047 "
                                u"units), \"" + std::u16string(32, u'x') + u"...\" of record AcDbXrecord(" +
                                qvText(qvHandleHexText(id.handle())) + u"), kept in pieces of 255 units";
    std::vector<std::u16string> long_;
    for (const std::u16string& warning : host.warnings)
      if (warning.starts_with(u"String too long")) long_.push_back(warning);
    EXPECT_EQ(long_, c.pieces ? std::vector<std::u16string>{told} : std::vector<std::u16string>{});
  }
}
