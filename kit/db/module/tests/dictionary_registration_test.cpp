// The dictionary takes over its built-in entry: the started module makes "AcDbDictionary" as a
// dictionary at entry 42, and objects of a database get real extension dictionaries.
#include <gtest/gtest.h>

#include "kit/db/core/database/database.h"
#include "kit/db/module/dwg_module.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/rx_class.h"

namespace {

using DictRegistration = StartedDwgModule;

TEST_F(DictRegistration, TheStartedModuleMakesDictionariesAtEntry42AndForExtensionDictionaries) {
  QvRxClass* cls = QvDbDictionary::staticClass();
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls, qvFindRegisteredClass(u"AcDbDictionary"));
  EXPECT_EQ(qvDwgModuleObject()->classNumberOf(cls), 42);
  QvDbDictionaryPtr made(qvCreateObjectByClassName(u"AcDbDictionary"));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->entryCount(), 0);

  QvDbDatabasePtr database =
      QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  QvDbDictionaryPtr owner = QvDbDictionary::newInstance();
  database->addObject(owner.get());
  owner->createExtensionDictionary();
  QvDbDictionaryPtr extension(owner->extensionDictionary().openObject(kQvDbForRead));
  EXPECT_TRUE(extension->isTreatElementsAsHard());
  extension = nullptr;
  EXPECT_TRUE(owner->releaseExtensionDictionary());
}

}  // namespace
