// Texts a DWG record cannot hold whole (their count is 16 bits): 65,535 bytes travel whole;
// anything longer fails the save, naming the record and, for a record's name, the field,
// instead of coming back cut.
#include "kit/db/module/tests/kwrite_support.h"

#include "kit/rx/file_path.h"

namespace {

QvDbSymbolTableRecordPtr openRecord(QvDbObjectId table, const char16_t* name) {
  QvDbSymbolTablePtr opened(table.openObject(kQvDbForRead));
  return QvDbSymbolTableRecordPtr(opened->lookupRecordId(name).openObject(kQvDbForWrite));
}

}  // namespace

TEST_F(KwriteTest, ATextLongerThanARecordHoldsFailsTheSaveNamingTheRecord) {
  kwriteBuild();
  const QvDbDatabaseImpl& impl = *database_->databaseImpl();
  struct Case {
    int length;
    bool layerName;  // else the Dashed linetype's description
    const char* mentions;  // empty when the save goes through
  };
  const Case cases[] = {
      {65535, true, ""},
      {65536, true, ", field name of record AcDbLayerTableRecord("},
      {70000, true, ", field name of record AcDbLayerTableRecord("},
      {70000, false, "\" of record AcDbLinetypeTableRecord("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.layerName ? " name" : " description"));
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
    if (*c.mentions == '\0') {
      std::vector<std::uint8_t> bytes = kwriteBytes(*database_);
      QvDbDatabasePtr read = loaderRead(bytes, false);
      QvDbSymbolTablePtr layers(read->layerTableId().openObject(kQvDbForRead));
      EXPECT_FALSE(layers->lookupRecordId(text).isNull());
    } else {
      QvSmartPtr<QvMemoryStream> stream = QvMemoryStream::newStream();
      try {
        database_->writeFile(stream.get(), 0, 23, false);
        ADD_FAILURE() << "the save went through";
      } catch (const QvError& error) {
        const std::string description = qvPathToUtf8(error.description());
        EXPECT_EQ(error.code(), 154u);
        EXPECT_EQ(description.rfind("String too long: a text of " + std::to_string(c.length) + " units", 0), 0u)
            << description;
        EXPECT_NE(description.find(c.mentions), std::string::npos) << description;
        EXPECT_EQ(description.find('\n'), std::string::npos) << description;
      }
    }
    record = openRecord(c.layerName ? impl.layerTableId : impl.linetypeTableId, c.layerName ? text.c_str() : u"Dashed");
    if (c.layerName)
      qvAssignRecordName(record.get(), before);
    else
      QvDbLinetypeTableRecordPtr::cast(record.get())->setDescription(before);
  }
}
