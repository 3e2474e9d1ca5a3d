// The style-reference layers of implementation records: the linetype defaulting to the
// database's "ByLayer" record and cached only from the object's own database, the database an
// object takes from a stored linetype, and the dimension-style audit with and without repair.
#include "kit/db/symtab/style_refs.h"

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/object_with_impl.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/symtab/tests/symtab_fixture.h"

namespace {

// The object audit below the layers: counts its runs (the base audit is not built).
struct ConstructAuditedImpl : QvDbObjectImpl {
  // The style layers sit on top of this class, so the count shows whether their audit also calls
  // the one below.
  void audit(QvDbObject*, QvAuditInfo*) override { ++baseAudits; }
  int baseAudits = 0;
};

using ConstructStyledImpl = QvDimStyleRef<QvTextStyleRef<QvPlotStyleRef<ConstructAuditedImpl>>>;

// Error lines as "name|value|validation|default".
class ConstructAuditLog : public QvDbAuditInfo {
 public:
  // The fields are joined with bars so that a test can compare a whole finding as one string, or
  // cut off the default at the last bar.
  void printError(const QvString& name, const QvString& value, const QvString& validation,
                  const QvString& defaultValue) override {
    lines.push_back(symtabNarrow(name) + "|" + symtabNarrow(value) + "|" +
                    symtabNarrow(validation) + "|" + symtabNarrow(defaultValue));
  }
  std::vector<std::string> lines;
};

}  // namespace

class ConstructStyled : public QvDbObject {
  QV_RX_DECLARE_MEMBERS(ConstructStyled)
  explicit ConstructStyled(QvDbObjectImpl* impl) : QvDbObject(impl) {}
  static QvRxObject* constructInstance();
  // The cast holds because constructInstance pairs this class with a ConstructStyledImpl; an
  // object built on another implementation must not be asked for it.
  ConstructStyledImpl* styled() const { return static_cast<ConstructStyledImpl*>(impl()); }
};

QV_RX_DEFINE_MEMBERS(ConstructStyled, QvDbObject, ConstructStyled::constructInstance)
QV_DB_DEFINE_CONSTRUCT_INSTANCE(ConstructStyled, ConstructStyledImpl)

namespace {

// Adds the dimension style classes and the styled test class to the symbol table fixture. They are
// registered after the base set-up and unregistered in reverse before the base tear-down, so the
// runtime beneath them is there throughout.
class ConstructStyleRefs : public SymtabTest {
 protected:
  void SetUp() override {
    SymtabTest::SetUp();
    QvDbDimStyleTable::registerClass();
    QvDbDimStyleTableRecord::registerClass();
    ConstructStyled::registerClass();
  }
  void TearDown() override {
    ConstructStyled::unregisterClass();
    QvDbDimStyleTableRecord::unregisterClass();
    QvDbDimStyleTable::unregisterClass();
    SymtabTest::TearDown();
  }
  // A new styled object, with every id null.
  static QvSmartPtr<ConstructStyled> newStyled() { return ConstructStyled::newInstance(); }
  // The id of a new object of this database (a stand-in for a style record).
  QvDbObjectId newRecordId(QvDbDatabase* database) {
    // The record gets no name and is put in no table: the tests that use it compare ids and never
    // look at the record itself.
    return database->addObject(SymtabTestRecord::newInstance().get());
  }
};

TEST_F(ConstructStyleRefs, NewObjectsHaveEveryStyleIdNull) {
  auto styled = newStyled();
  ConstructStyledImpl* impl = styled->styled();
  EXPECT_TRUE(impl->plotStyleNameId.isNull());
  EXPECT_TRUE(impl->materialId().isNull());
  EXPECT_TRUE(impl->dimStyleId.isNull());
  EXPECT_TRUE(impl->textStyleId.isNull());
  EXPECT_TRUE(impl->linetypeId().isNull()) << "no database: no default";
}

TEST_F(ConstructStyleRefs, LinetypeDefaultsToByLayerAndKeepsItOnlyFromItsOwnDatabase) {
  const QvDbObjectId byLayer = newRecordId(database_.get());
  // Setting the cached id by hand gives the default a known answer, with no linetype record called
  // "ByLayer" needed.
  database_->databaseImpl()->byLayerLinetypeIdCache = byLayer;
  auto styled = newStyled();
  database_->addObject(styled.get());
  EXPECT_EQ(styled->styled()->linetypeId(), byLayer);
  // The default changes after the first question. An object that asked the database each time
  // would now answer the new id, so getting byLayer again shows that the first answer was stored
  // in the object.
  database_->databaseImpl()->byLayerLinetypeIdCache = newRecordId(database_.get());
  EXPECT_EQ(styled->styled()->linetypeId(), byLayer) << "the first answer was kept";

  // A default from another database is answered but not kept.
  QvDbDatabasePtr other =
      QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  const QvDbObjectId foreign = newRecordId(other.get());
  auto second = newStyled();
  database_->addObject(second.get());
  // The cache of the object's own database now names a record that lives in the other database,
  // which is the case that must not be stored.
  database_->databaseImpl()->byLayerLinetypeIdCache = foreign;
  EXPECT_EQ(second->styled()->linetypeId(), foreign);
  const QvDbObjectId own = newRecordId(database_.get());
  database_->databaseImpl()->byLayerLinetypeIdCache = own;
  // Had the foreign id been kept by the question before, it would be answered here again instead
  // of own.
  EXPECT_EQ(second->styled()->linetypeId(), own);
  second.release();
  other.release();
}

TEST_F(ConstructStyleRefs, StoringALinetypeGivesAnObjectWithoutDatabaseTheIdsDatabase) {
  const QvDbObjectId linetype = newRecordId(database_.get());
  auto styled = newStyled();
  // The object was never added to a database, so the id is the one place it can learn of one.
  styled->styled()->storeLinetypeId(linetype);
  EXPECT_EQ(styled->styled()->database(), database_.get());
  EXPECT_EQ(styled->styled()->linetypeId(), linetype);
  EXPECT_FALSE(styled->isResident()) << "taking the database makes nothing resident";
}

// A database with a dimension style table holding "Standard"; a styled object in it.
class ConstructDimStyleAudit : public ConstructStyleRefs {
 protected:
  // The table becomes resident and known to the database first, since the audit looks for its
  // default among that table's records. "Standard" is then added through the table, which returns
  // the id expected as the replacement.
  void SetUp() override {
    ConstructStyleRefs::SetUp();
    auto styles = QvDbDimStyleTable::newInstance();
    database_->databaseImpl()->dimStyleTableId = database_->addObject(styles.get());
    auto standard = QvDbDimStyleTableRecord::newInstance();
    standard->setRecordName(u"Standard");
    standardId_ = styles->addRecord(standard.get());
    styled_ = newStyled();
    database_->addObject(styled_.get());
    // This goes into the fixture's own table, which gives a live record with a valid id that is
    // still no dimension style.
    layerId_ = add(u"Walls");
  }
  void TearDown() override {
    // The styled object is let go before the base tear-down unregisters its class.
    styled_.release();
    ConstructStyleRefs::TearDown();
  }
  QvSmartPtr<ConstructStyled> styled_;
  QvDbObjectId standardId_;
  QvDbObjectId layerId_;
};

TEST_F(ConstructDimStyleAudit, AStyleThatIsNoDimensionStyleIsReportedAndReplacedWhenFixing) {
  const struct {
    const char* what;
    bool fix;
  } cases[] = {{"report only", false}, {"fix", true}};
  // Both rounds use the same object, so its count of base audits runs on from 1 to 2, while the
  // log is new in each round and starts from 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    styled_->styled()->dimStyleId = layerId_;  // a record of another kind
    ConstructAuditLog log;
    log.setFixErrors(c.fix);
    styled_->styled()->audit(styled_.get(), &log);
    EXPECT_EQ(styled_->styled()->baseAudits, c.fix ? 2 : 1) << "the base audit runs first";
    EXPECT_EQ(log.errorsFoundCount(), 1);
    EXPECT_EQ(log.errorsFixedCount(), c.fix ? 1 : 0);
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string handle = symtabNarrow(qvAuditIdText(layerId_));
    // The finding reads object|Dimension Style and the handle|Invalid|Standard in both rounds: the
    // default is named even when it is not put in.
    EXPECT_EQ(log.lines[0], symtabNarrow(qvAuditObjectText(styled_.get())) +
                                "|Dimension Style " + handle + "|Invalid|Standard");
    // Without fixing, the wrong id stays as it was; a report must not change the object.
    EXPECT_EQ(styled_->styled()->dimStyleId, c.fix ? standardId_ : layerId_);
  }
}

TEST_F(ConstructDimStyleAudit, ARecordOfTheTablePassesAndANullStyleHasNoDefaultWithoutRecords) {
  styled_->styled()->dimStyleId = standardId_;
  ConstructAuditLog log;
  log.setFixErrors(true);
  styled_->styled()->audit(styled_.get(), &log);
  EXPECT_EQ(log.errorsFoundCount(), 0);

  // Without a database the default is null and nothing is fixed.
  auto loose = newStyled();
  ConstructAuditLog looseLog;
  looseLog.setFixErrors(true);
  loose->styled()->audit(loose.get(), &looseLog);
  EXPECT_EQ(looseLog.errorsFoundCount(), 1);
  // Fixing is on, yet the count stays 0: a finding counts as fixed only if there was a default to
  // store.
  EXPECT_EQ(looseLog.errorsFixedCount(), 0);
  ASSERT_EQ(looseLog.lines.size(), 1u);
  // The text from the last bar on is the bar alone, so the default was printed as an empty string.
  EXPECT_EQ(looseLog.lines[0].substr(looseLog.lines[0].rfind('|')), "|");
  EXPECT_TRUE(loose->styled()->dimStyleId.isNull());
}

}  // namespace
