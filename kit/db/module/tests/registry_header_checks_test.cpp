#include <gtest/gtest.h>

#include <functional>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/object_impl.h"
#include "kit/db/module/dwg_module.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/result_codes.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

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

TEST_F(RegistryHeaderChecks, IdVariablesTakeOnlyObjectsOfTheirClass) {
  // Stand-ins for classes that are no built-in row: registered under their names.
  QvRxClass* tableStyle = qvRegisterClassDescriptor(u"AcDbTableStyle", QvDbObject::staticClass(),
                                                    nullptr, 23, 0, 0, u"TABLESTYLE", u"");
  QvRxClass* leaderStyle = qvRegisterClassDescriptor(
      u"AcDbMLeaderStyle", QvDbObject::staticClass(), nullptr, 23, 0, 0, u"MLEADERSTYLE", u"");
  const struct {
    const char* variable;
    RegistryIdSetter assign;
    RegistryIdGetter value;
    const char16_t* right;
    const char16_t* wrong;
  } cases[] = {
      {"CLAYER", &QvDbDatabase::assignCLAYER, &QvDbDatabase::valueCLAYER,
       u"AcDbLayerTableRecord", u"AcDbLinetypeTableRecord"},
      {"TEXTSTYLE", &QvDbDatabase::assignTEXTSTYLE, &QvDbDatabase::valueTEXTSTYLE,
       u"AcDbTextStyleTableRecord", u"AcDbFontTableRecord"},
      {"CELTYPE", &QvDbDatabase::assignCELTYPE, &QvDbDatabase::valueCELTYPE,
       u"AcDbLinetypeTableRecord", u"AcDbLayerTableRecord"},
      {"DIMTXSTY", &QvDbDatabase::assignDIMTXSTY, &QvDbDatabase::valueDIMTXSTY,
       u"AcDbTextStyleTableRecord", u"AcDbLayerTableRecord"},
      {"CMLSTYLE", &QvDbDatabase::assignCMLSTYLE, &QvDbDatabase::valueCMLSTYLE,
       u"AcDbMlineStyle", u"AcDbMline"},
      {"CTABLESTYLE", &QvDbDatabase::assignCTABLESTYLE, &QvDbDatabase::valueCTABLESTYLE,
       u"AcDbTableStyle", u"AcDbMlineStyle"},
      {"CMLEADERSTYLE", &QvDbDatabase::assignCMLEADERSTYLE, &QvDbDatabase::valueCMLEADERSTYLE,
       u"AcDbMLeaderStyle", u"AcDbLeader"},
  };
  other_ = qvCreateDatabase(nullptr, false, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable);
    QvDbDatabase& db = *database_;
    const QvDbObjectId right = add(c.right);
    const QvDbObjectId erased = add(c.right);
    erased.openObject(kQvDbForWrite)->erase();
    const QvDbObjectId refused[] = {QvDbObjectId(), add(c.wrong), erased,
                                    add(c.right, other_.get())};
    for (const QvDbObjectId& id : refused)
      EXPECT_EQ(qvCodeThrownBy([&] { c.assign(db, id); }), eQvInvalidInput);
    EXPECT_TRUE(c.value(db).isNull());
    c.assign(db, right);
    EXPECT_EQ(c.value(db), right);
  }
  qvUnregisterClassDescriptor(leaderStyle);
  qvUnregisterClassDescriptor(tableStyle);
}

// A TILEMODE change opens the space block it switches to, which must be a block record; the
// layout switch after that is not built (code 3). The current mode switches nothing.
TEST_F(RegistryHeaderChecks, TilemodeChangeOpensTheModelSpaceBlock) {
  QvDbDatabaseImpl* record = database_->databaseImpl();
  record->header.tilemode = 0;
  database_->assignTILEMODE(0);
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignTILEMODE(1); }), eQvNullObjectId);
  record->modelSpaceIdCache = add(u"AcDbLayerTableRecord");
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignTILEMODE(1); }), eQvNotThatKindOfClass);
  record->modelSpaceIdCache = add(u"AcDbBlockTableRecord");
  EXPECT_EQ(qvCodeThrownBy([&] { database_->assignTILEMODE(1); }), eQvNotImplementedYet);
  EXPECT_EQ(database_->valueTILEMODE(), 0);
}

}  // namespace
