#include <gtest/gtest.h>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/file_class_registration.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/dwg/dwg_class_map.h"
#include "kit/db/module/dwg_module.h"
#include "kit/db/proxy/proxy_entity.h"
#include "kit/db/proxy/proxy_object.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/system_services.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// A module that registers the class "RText" while it runs, loaded by name from the static map.
class RegistryTextModule : public QvRxModule {
 public:
  void startModule() override {
    cls_ = qvRegisterClassDescriptor(u"RText", QvDbObject::staticClass(), nullptr, 23, 0, 0,
                                     u"RTEXT", u"RTextApp");
  }
  void stopModule() override { qvUnregisterClassDescriptor(cls_); }

 private:
  QvRxClass* cls_ = nullptr;
};

QvRxModule* registryTextModuleEntry(const QvString& name) {
  return new QvRxStaticModule<RegistryTextModule>(name);
}

const QvRxStaticModuleEntry kRegistryModules[] = {
    {u"RTextApp", registryTextModuleEntry},
    {nullptr, nullptr},
};

class RegistryFileClasses : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    qvSystemHooks().staticModuleMap = kRegistryModules;
    module_ = qvDwgModuleEntry(kQvDwgModuleName);
    module_->startModule();
    database_ = qvCreateDatabase(nullptr, false, 0);
  }
  void TearDown() override {
    database_.release();
    module_->stopModule();
    module_->deleteModule();
    KitRunTime::TearDown();
  }
  // A class record as a file gives it.
  static QvProxyClassPtr record(const char16_t* name, const char16_t* application,
                                bool entity = false) {
    QvProxyClassPtr made = QvProxyClass::newInstance();
    made->setClassName(name);
    made->setApplicationName(application);
    made->setDxfRecordName(u"DXFNAME");
    made->setEntity(entity);
    return made;
  }
  static const QvRxClass* entry(int number) {
    return &*qvDwgModuleObject()->classTable()[std::size_t(number)];
  }

  QvRxModule* module_ = nullptr;
  QvDbDatabasePtr database_;
};

TEST_F(RegistryFileClasses, RecordsStandForTheRegisteredClassOfTheirNameOrForThemselves) {
  QvProxyClassPtr polyline = record(u"AcDbPolyline", u"ObjectDBX Classes");
  QvProxyClassPtr unknown = record(u"AcDbSomethingCustom", u"\"NoSuchApp|Custom objects\"");
  QvProxyClassPtr text = record(u"RText", u"\"RTextApp|Express Tools\"");
  QvProxyClassPtr layout = record(u"AcDbLayout", u"ObjectDBX Classes");
  EXPECT_EQ(qvRegisterFileClass(*database_, polyline.get(), 500), entry(77));
  EXPECT_EQ(qvRegisterFileClass(*database_, unknown.get(), 501), unknown.get());
  // Found once its application's module is loaded.
  const QvRxClass* rtext = qvRegisterFileClass(*database_, text.get(), 502);
  EXPECT_EQ(rtext, qvFindRegisteredClass(u"RText"));
  EXPECT_NE(rtext, nullptr);
  EXPECT_EQ(qvRegisterFileClass(*database_, layout.get(), 503), entry(82));
  // A class listed again by name keeps its one entry.
  EXPECT_EQ(qvRegisterFileClass(*database_, record(u"AcDbLayout", u"").get(), -1), entry(82));

  const std::vector<const QvRxClass*> files = qvDatabaseFileClasses(*database_);
  ASSERT_EQ(files.size(), 4u);
  const QvDbDwgClassMap map;
  EXPECT_EQ(map.classForNumber(501, 23, 0, files), unknown.get());
  EXPECT_EQ(map.classForNumber(502, 23, 0, files), rtext);
  EXPECT_EQ(map.classForNumber(77, 23, 0, files), entry(77));
  // An R14 save writes the lightweight polyline under its file class number, a 2000 save not.
  const QvDwgFileClasses written(files);
  EXPECT_EQ(map.classNumberForWrite(entry(77), 21, written), 500);
  EXPECT_EQ(map.classNumberForWrite(entry(77), 23, written), 77);
  EXPECT_EQ(map.classNumberForWrite(entry(82), 23, written), 503);
  EXPECT_EQ(map.classNumberForWrite(entry(82), 24, written), 82);
  EXPECT_EQ(qvCodeThrownBy([&] { qvRegisterFileClass(*database_, nullptr, 500); }), eQvInvalidInput);
}

// A registered class stands for a record of its name, but the class list is written back with
// the record's proxy flags, in that database only; a record the kit has no class for keeps its
// own, and a database that read no record writes the class's.
TEST_F(RegistryFileClasses, ARegisteredClassIsWrittenWithTheFlagsAndApplicationItsFileGaveIt) {
  QvProxyClassPtr layout = record(u"AcDbLayout", u"Some Other Application");
  layout->setProxyFlags(0x8481);
  QvProxyClassPtr unknown = record(u"AcDbSomethingCustom", u"App");
  unknown->setProxyFlags(0x401);
  const QvRxClass* registered = qvRegisterFileClass(*database_, layout.get(), 500);
  ASSERT_EQ(registered, entry(82));
  ASSERT_NE(registered->proxyCapabilities(), 0x8481u);
  const QvRxClass* kept = qvRegisterFileClass(*database_, unknown.get(), 501);
  EXPECT_EQ(qvFileClassRecordOf(*database_, registered).proxyFlags, 0x8481u);
  EXPECT_EQ(qvFileClassRecordOf(*database_, kept).proxyFlags, 0x401u);
  EXPECT_EQ(qvText(qvFileClassRecordOf(*database_, registered).applicationName), u"Some Other Application");
  EXPECT_EQ(qvText(qvFileClassRecordOf(*database_, kept).applicationName), u"App");

  const QvDbDatabasePtr other = qvCreateDatabase(nullptr, false, 0);
  EXPECT_EQ(qvFileClassRecordOf(*other, registered).proxyFlags, registered->proxyCapabilities());
  EXPECT_EQ(qvFileClassRecordOf(*other, registered).applicationName, registered->applicationName());
}

// A name listed again at a number shares the class of its first listing, which keeps what that
// listing said; listed by name (a negative number), the later listing replaces the entry of the
// name in its place: a registered class is written back with its flags, a class the kit does not
// know is the later record.
TEST_F(RegistryFileClasses, ANameListedAgainKeepsItsFirstNumberedListingOrTakesTheOneByName) {
  const struct {
    const char* what;
    std::int32_t secondNumber;
    bool secondKept;
  } kCases[] = {{"again at a number", 501, false}, {"again by name", -1, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    QvProxyClassPtr layouts[] = {record(u"AcDbLayout", u"First"), record(u"AcDbLayout", u"Second")};
    layouts[0]->setProxyFlags(0x81);
    layouts[1]->setProxyFlags(0x401);
    QvProxyClassPtr customs[] = {record(u"ExCustom", u"App"), record(u"ExCustom", u"App", true)};
    ASSERT_EQ(qvRegisterFileClass(*database, layouts[0].get(), 500), entry(82));
    ASSERT_EQ(qvRegisterFileClass(*database, customs[0].get(), 501 + (c.secondNumber > 0)), customs[0].get());
    ASSERT_EQ(qvRegisterFileClass(*database, layouts[1].get(), c.secondNumber), entry(82));
    qvRegisterFileClass(*database, customs[1].get(), c.secondNumber > 0 ? 503 : -1);

    const QvDbDatabaseImpl::FileClassRecord written = qvFileClassRecordOf(*database, entry(82));
    EXPECT_EQ(written.proxyFlags, c.secondKept ? 0x401u : 0x81u);
    EXPECT_EQ(qvText(written.applicationName), c.secondKept ? u"Second" : u"First");
    const std::vector<const QvRxClass*> files = qvDatabaseFileClasses(*database);
    const QvProxyClass* custom = customs[c.secondKept ? 1 : 0].get();
    EXPECT_EQ(files[0], entry(82));
    EXPECT_EQ(files[c.secondKept ? 1 : 2], custom);
    // By name, no entry is added: each class keeps its one number.
    EXPECT_EQ(files.size(), c.secondKept ? 2u : 4u);
    EXPECT_EQ(files.back(), c.secondKept ? custom : customs[0].get());
  }
}

TEST_F(RegistryFileClasses, ApplicationNamesGiveTheirModule) {
  const struct {
    const char16_t* application;
    const char16_t* module;
  } cases[] = {
      {u"\"RTextApp|Express Tools\"", u"RTextApp"},
      {u"ObjectDBX Classes", u"ObjectDBX Classes"},
      {u"\"\"AcMPolygonObj15\"\"", u"AcMPolygonObj15"},
      {u"\"a\"|b", u"a"},
      {u"|only a description", u""},
      {u"", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qvText(qvModuleOfApplication(c.application)), c.module)
        << "case " << &c - cases;
}

TEST_F(RegistryFileClasses, ProxyClassesAnswerForWhatTheFileSaid) {
  QvProxyClassPtr entity = record(u"AcDbCustomEntity", u"App", true);
  entity->setProxyFlags(0x481);
  entity->setVersions(27, 3);
  int maintenance = 0;
  EXPECT_EQ(entity->classVersion(&maintenance), 27);
  EXPECT_EQ(maintenance, 3);
  EXPECT_EQ(entity->proxyCapabilities(), 0x481u);
  EXPECT_TRUE(entity->isZombie());
  EXPECT_EQ(entity->parentClass(), QvRxObject::staticClass());
  const QvRxClass* entityClass = qvFindRegisteredClass(u"AcDbEntity");
  EXPECT_TRUE(entity->isDescendantOf(entityClass));
  EXPECT_TRUE(entity->isDescendantOf(QvDbObject::staticClass()));
  EXPECT_FALSE(entity->isDescendantOf(entry(17)));
  QvProxyClassPtr object = record(u"AcDbCustomObject", u"App");
  EXPECT_FALSE(object->isDescendantOf(entityClass));
  EXPECT_TRUE(object->isDescendantOf(QvDbObject::staticClass()));

  // No class of that name: a proxy entity standing for the record.
  QvDbProxyEntityPtr proxy(QvRxObjectPtr::adopt(entity->createInstance()));
  ASSERT_FALSE(proxy.isNull());
  EXPECT_EQ(proxy->proxyImpl()->originalClass(), entity.get());
  QvDbProxyObjectPtr proxyObject(QvRxObjectPtr::adopt(object->createInstance()));
  ASSERT_FALSE(proxyObject.isNull());
  EXPECT_EQ(proxyObject->proxyImpl()->originalClass(), object.get());
  // A class registered under the record's name makes the object.
  QvRxObjectPtr made = QvRxObjectPtr::adopt(record(u"QvResBuf", u"")->createInstance());
  EXPECT_NE(QvSmartPtr<QvResBuf>::cast(made.get()).get(), nullptr);

  for (auto call : {+[](QvProxyClass& cls) { cls.attachProtocolExtension(QvDbObject::staticClass(), nullptr); },
                    +[](QvProxyClass& cls) { cls.findProtocolExtension(QvDbObject::staticClass()); },
                    +[](QvProxyClass& cls) { cls.detachProtocolExtension(QvDbObject::staticClass()); }})
    EXPECT_EQ(qvCodeThrownBy([&] { call(*object); }), eQvNotApplicable);
}

TEST_F(RegistryFileClasses, ProxyClassesCopyADescriptor) {
  QvProxyClassPtr copy = record(u"", u"");
  copy->setZombie(false);
  copy->assignFrom(entry(17));
  EXPECT_EQ(qvText(copy->className()), u"AcDbArc");
  EXPECT_EQ(qvText(copy->dxfRecordName()), u"ARC");
  EXPECT_EQ(qvText(copy->applicationName()), u"AutoCAD 2000");
  EXPECT_TRUE(copy->isEntity());
  EXPECT_FALSE(copy->isZombie());
  copy->assignFrom(entry(82));
  int maintenance = 0;
  EXPECT_EQ(copy->classVersion(&maintenance), 22);
  EXPECT_EQ(maintenance, 42);
  EXPECT_FALSE(copy->isEntity());
  EXPECT_EQ(qvCodeThrownBy([&] { copy->assignFrom(database_.get()); }), eQvObjectHasWrongType);
  EXPECT_EQ(qvText(copy->className()), u"AcDbLayout");
}

}  // namespace
