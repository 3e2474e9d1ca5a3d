// The text style table lists unnamed shape-file entries beside its named styles; the font
// table takes the host's alternate font and never audits font names.
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/symtab/tests/symtab_fixture.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/rx/common_messages.h"

namespace {

class TstyleFontServices : public RecordingServices {
 public:
  // Starts empty and may be changed between calls, so one test can cover both a host without an
  // alternate font and one with it.
  QvString alternateFont;
  QvString alternateFontName() const override { return alternateFont; }
};

}  // namespace

class TstyleTable : public SymtabTest {
 protected:
  void SetUp() override {
    SymtabTest::SetUp();
    QvDbTextStyleTableRecord::registerClass();
    QvDbTextStyleTable::registerClass();
    QvDbFontTableRecord::registerClass();
    QvDbFontTable::registerClass();
    // The table stays open from here to TearDown, so the tests add records through this pointer
    // without opening it by id.
    styles_ = QvDbTextStyleTable::newInstance().get();
    database_->addObject(styles_.get());
  }
  void TearDown() override {
    // The table is let go before its class is unregistered; the base fixture then closes the
    // database that holds it.
    styles_.release();
    QvDbFontTable::unregisterClass();
    QvDbFontTableRecord::unregisterClass();
    QvDbTextStyleTable::unregisterClass();
    QvDbTextStyleTableRecord::unregisterClass();
    SymtabTest::TearDown();
  }
  static QvSmartPtr<QvDbTextStyleTableRecord> tstyleNamed(const char16_t* name, bool shapeFile) {
    QvSmartPtr<QvDbTextStyleTableRecord> record = QvDbTextStyleTableRecord::newInstance();
    qvAssignRecordName(record.get(), name);
    record->setIsShapeFile(shapeFile);
    return record;
  }
  QvSmartPtr<QvDbSymbolTable> styles_;
};

TEST_F(TstyleTable, ShapeFileEntriesAreListedButNotIndexed) {
  const QvDbObjectId standard = styles_->addRecord(tstyleNamed(u"Standard", false).get());
  const QvDbObjectId first = styles_->addRecord(tstyleNamed(u"", true).get());
  // A second unnamed shape file is no duplicate of the first: it gets an id of its own. The items
  // then hold three ids, while the index holds one position, that of "Standard".
  const QvDbObjectId second = styles_->addRecord(tstyleNamed(u"", true).get());
  EXPECT_NE(first, second);
  EXPECT_EQ(styles_->tableImpl()->items(), (std::vector<QvDbObjectId>{standard, first, second}));
  EXPECT_EQ(styles_->tableImpl()->index().size(), 1u);
  std::vector<QvDbObjectId> walked;
  for (auto it = styles_->createIterator(); !it->done(); it->step()) walked.push_back(it->getRecordId());
  EXPECT_EQ(walked.size(), 3u) << "iterated with the named styles";
  // Lookup by an empty name gives the null id although two entries have that name, because they
  // are not in the index.
  EXPECT_EQ(styles_->lookupRecordId(u""), QvDbObjectId());
  EXPECT_EQ(first.openObject(kQvDbForRead)->ownerId(), styles_->objectId());

  // Names compare without case: refused as a style, taken as a shape file.
  EXPECT_EQ(qvCodeThrownBy([&] { styles_->addRecord(tstyleNamed(u"STANDARD", false).get()); }),
            eQvDuplicateRecordName);
  // The shape-file flag alone makes the difference: the same name was just refused for a style.
  EXPECT_FALSE(styles_->addRecord(tstyleNamed(u"STANDARD", true).get()).isNull());
  // newRecord makes the fixture's own record class, so the refusal is about the class and not the
  // name.
  EXPECT_EQ(qvCodeThrownBy([&] { styles_->addRecord(newRecord(u"Layer").get()); }),
            eQvNotThatKindOfClass);
}

TEST_F(TstyleTable, AShapeFileWithAnIdKeepsItAndChangesOwner) {
  QvSmartPtr<QvDbTextStyleTableRecord> shapes = tstyleNamed(u"", true);
  // The record gets its id with the fixture's table as owner. Adding it to the style table must
  // then keep that id and change only the owner, not enter it in the database a second time.
  const QvDbObjectId id = database_->addObject(shapes.get(), tableId_);
  EXPECT_EQ(styles_->addRecord(shapes.get()), id);
  EXPECT_EQ(shapes->ownerId(), styles_->objectId());
  EXPECT_FALSE(styles_->tableImpl()->needsUniqueName(shapes.get()));
  // Without a record to look at, the table asks for a unique name.
  EXPECT_TRUE(styles_->tableImpl()->needsUniqueName(nullptr));
}

TEST_F(TstyleTable, TheFontTableTakesTheAlternateFontAndAuditsNoNames) {
  QvStaticRxObject<TstyleFontServices> services;
  database_->setAppServices(&services);
  QvSmartPtr<QvDbFontTable> fonts = QvDbFontTable::newInstance();
  database_->addObject(fonts.get());
  fonts->addAlternateFontRecord();
  EXPECT_TRUE(fonts->tableImpl()->items().empty()) << "an empty FONTALT adds nothing";
  services.alternateFont = u"simplex.shx";
  // The same call now finds a name, and the record it adds carries that name.
  fonts->addAlternateFontRecord();
  ASSERT_EQ(fonts->tableImpl()->items().size(), 1u);
  EXPECT_EQ(symtabNarrow(qvRecordNameOfId(fonts->tableImpl()->items()[0])), "simplex.shx");

  QvSmartPtr<QvDbFontTableRecord> odd = QvDbFontTableRecord::newInstance();
  // The record is given to the database with the font table as its owner and does not pass through
  // addRecord, so only the audit gets to judge its name.
  database_->addObject(odd.get(), fonts->objectId());
  qvAssignRecordName(odd.get(), u"bad<name>");
  QvAuditInfo audit;
  audit.setFixErrors(true);
  odd->recordImpl()->audit(odd.get(), &audit);
  // Fixing is switched on, so both checks matter: no error is counted, and the name with its angle
  // brackets is left as it was.
  EXPECT_EQ(audit.errorsFoundCount(), 0);
  EXPECT_EQ(symtabNarrow(odd->recordName()), "bad<name>");
  // Detached before the services object on this stack ends.
  database_->setAppServices(nullptr);
}
