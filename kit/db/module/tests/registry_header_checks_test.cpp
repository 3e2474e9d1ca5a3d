#include <gtest/gtest.h>

#include <functional>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/text_style_table_record.h"
#include "kit/db/symtab/ucs_table_record.h"
#include "kit/db/module/dwg_module.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"
#include "kit/db/core/object/core_messages.h"

namespace {

// An object answering a registered class of the module's table, as the built class will.
class RegistryStandIn : public QvDbObject {
 public:
  explicit RegistryStandIn(QvRxClass* cls) : QvDbObject(new QvDbObjectImpl), cls_(cls) {}
  QvRxClass* runtimeClass() const override { return cls_; }

 private:
  QvRxClass* cls_;
};

using RegistryIdSetter = std::function<void(QvDbDatabase&, QvDbObjectId)>;
using RegistryIdGetter = std::function<QvDbObjectId(const QvDbDatabase&)>;

class RegistryHeaderChecks : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    module_ = qvDwgModuleEntry(kQvDwgModuleName);
    module_->startModule();
    database_ = qvCreateDatabase(nullptr, false, 0);
  }
  void TearDown() override {
    database_.release();
    other_.release();
    module_->stopModule();
    module_->deleteModule();
    KitRunTime::TearDown();
  }
  // A new object of the class registered under name, added to database.
  QvDbObjectId add(const char16_t* className, QvDbDatabase* database = nullptr) {
    QvRxClass* cls = qvFindRegisteredClass(className);
    EXPECT_NE(cls, nullptr);
    QvDbObjectPtr object = QvDbObjectPtr::adopt(new RegistryStandIn(cls));
    return (database != nullptr ? database : database_.get())->addObject(object.get());
  }

  QvRxModule* module_ = nullptr;
  QvDbDatabasePtr database_;
  QvDbDatabasePtr other_;
};

// An id variable takes an object of its class only when it is one of the records of the
// variable's very table or one of the entries of its very dictionary (which is made when the
// drawing has none); anything else is refused and the variable keeps its value.
TEST_F(RegistryHeaderChecks, IdVariablesTakeOnlyRecordsOfTheirTableOrEntriesOfTheirDictionary) {
  // A stand-in for a class that is no built-in row: registered under its name.
  QvRxClass* leaderStyle = qvRegisterClassDescriptor(
      u"AcDbMLeaderStyle", QvDbObject::staticClass(), nullptr, 23, 0, 0, u"MLEADERSTYLE", u"");
  database_ = qvCreateDatabase(nullptr, true, 0);
  QvDbDatabase& db = *database_;
  // A stand-in of the class made an entry of the dictionary.
  const auto entryOf = [&](QvDbObjectId dictionary, const char16_t* className) {
    QvDbDictionaryPtr opened(dictionary.safeOpenObject(kQvDbForWrite));
    QvDbObjectPtr object = QvDbObjectPtr::adopt(new RegistryStandIn(qvFindRegisteredClass(className)));
    return opened->putEntry(u"Held", object.get());
  };
  // The record added to the table under a name of its own.
  const auto recordOf = [](QvDbObjectId table, QvDbSymbolTableRecord* record) {
    QvDbSymbolTablePtr opened(table.safeOpenObject(kQvDbForWrite));
    qvAssignRecordName(record, u"Held");
    return opened->addRecord(record);
  };
  const struct {
    const char* variable;
    RegistryIdSetter assign;
    RegistryIdGetter value;
    std::function<QvDbObjectId()> held;
    const char16_t* right;
    const char16_t* wrong;
  } cases[] = {
      {"CLAYER", &QvDbDatabase::assignCLAYER, &QvDbDatabase::valueCLAYER, [&] { return db.layerZeroId(); },
       u"AcDbLayerTableRecord", u"AcDbLinetypeTableRecord"},
      {"TEXTSTYLE", &QvDbDatabase::assignTEXTSTYLE, &QvDbDatabase::valueTEXTSTYLE,
       [&] { return recordOf(db.textStyleTableId(), QvDbTextStyleTableRecord::newInstance().get()); },
       u"AcDbTextStyleTableRecord", u"AcDbFontTableRecord"},
      {"CELTYPE", &QvDbDatabase::assignCELTYPE, &QvDbDatabase::valueCELTYPE, [&] { return db.continuousLinetypeId(); },
       u"AcDbLinetypeTableRecord", u"AcDbLayerTableRecord"},
      {"UCSBASE", &QvDbDatabase::assignUCSBASE, &QvDbDatabase::valueUCSBASE,
       [&] { return recordOf(db.ucsTableId(), QvDbUCSTableRecord::newInstance().get()); },
       u"AcDbUCSTableRecord", u"AcDbLayerTableRecord"},
      {"CMLSTYLE", &QvDbDatabase::assignCMLSTYLE, &QvDbDatabase::valueCMLSTYLE,
       [&] { return entryOf(db.mlineStyleDictionaryId(), u"AcDbMlineStyle"); }, u"AcDbMlineStyle", u"AcDbMline"},
      {"CTABLESTYLE", &QvDbDatabase::assignCTABLESTYLE, &QvDbDatabase::valueCTABLESTYLE,
       [&] { return entryOf(db.tableStyleDictionaryId(true), u"AcDbTableStyle"); }, u"AcDbTableStyle",
       u"AcDbMlineStyle"},
      {"CMLEADERSTYLE", &QvDbDatabase::assignCMLEADERSTYLE, &QvDbDatabase::valueCMLEADERSTYLE,
       [&] { return entryOf(db.mleaderStyleDictionaryId(true), u"AcDbMLeaderStyle"); }, u"AcDbMLeaderStyle",
       u"AcDbLeader"},
  };
  other_ = qvCreateDatabase(nullptr, false, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable);
    const QvDbObjectId before = c.value(db);
    const QvDbObjectId erased = add(c.right);
    erased.openObject(kQvDbForWrite)->erase();
    // Of the right class but in no table or dictionary, erased, or of another drawing.
    const QvDbObjectId refused[] = {add(c.wrong), add(c.right), erased, add(c.right, other_.get())};
    for (const QvDbObjectId& id : refused)
      EXPECT_EQ(qvCodeThrownBy([&] { c.assign(db, id); }), eQvInvalidInput);
    EXPECT_EQ(c.value(db), before);
    const QvDbObjectId held = c.held();
    c.assign(db, held);
    EXPECT_EQ(c.value(db), held);
  }
  qvUnregisterClassDescriptor(leaderStyle);
}

// A dictionary variable's dictionary is made when the drawing has none; the id given is then
// no entry of it.
TEST_F(RegistryHeaderChecks, EntryCheckMakesTheMissingDictionary) {
  QvRxClass* leaderStyle = qvRegisterClassDescriptor(u"AcDbMLeaderStyle", QvDbObject::staticClass(),
                                                     nullptr, 23, 0, 0, u"MLEADERSTYLE", u"");
  database_ = qvCreateDatabase(nullptr, true, 0);
  ASSERT_TRUE(database_->mleaderStyleDictionaryId().isNull());
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignCMLEADERSTYLE(add(u"AcDbMLeaderStyle")); }), eQvInvalidInput);
  EXPECT_FALSE(database_->mleaderStyleDictionaryId().isNull());
  qvUnregisterClassDescriptor(leaderStyle);
}

// A TILEMODE change opens the space block it switches to, which must be a block record, and
// makes its layout current; the current mode switches nothing.
TEST_F(RegistryHeaderChecks, TilemodeChangeMakesTheLayoutOfTheSpaceBlockCurrent) {
  QvDbDatabaseImpl* record = database_->databaseImpl();
  record->header.tilemode = 0;
  database_->assignTILEMODE(0);
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignTILEMODE(1); }), eQvNullObjectId);
  record->modelSpaceIdCache = add(u"AcDbLayerTableRecord");
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignTILEMODE(1); }), eQvNotThatKindOfClass);
  EXPECT_EQ(database_->valueTILEMODE(), 0);

  QvDbDatabasePtr drawing = qvCreateDatabase(nullptr, true, 0);
  const QvDbObjectId model = drawing->findLayout(u"Model");
  const QvDbObjectId paper = drawing->findLayout(u"Layout1");
  ASSERT_EQ(drawing->valueTILEMODE(), 1);
  struct Step {
    std::uint8_t tilemode;
    QvDbObjectId layout;
  };
  for (const Step& step : {Step{1, model}, Step{0, paper}, Step{0, paper}, Step{1, model}}) {
    drawing->assignTILEMODE(step.tilemode);
    EXPECT_EQ(drawing->valueTILEMODE(), step.tilemode);
    EXPECT_EQ(drawing->activeLayoutId(), step.layout);
  }
}

}  // namespace
