#include "kit/db/module/dwg_module.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/class_dictionary.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/system_services.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

TEST(DwgModule, EntryMakesTheNamedModuleThatIsPublishedWhileItLives) {
  EXPECT_EQ(qvDwgModuleObject(), nullptr);
  QvRxModule* module = qvDwgModuleEntry(kQvDwgModuleName);
  EXPECT_EQ(module->referenceCount(), 0);
  EXPECT_EQ(module->moduleName().compare(u"TL_Db.dll"), 0);
  EXPECT_EQ(static_cast<QvRxModule*>(qvDwgModuleObject()), module);
  module->deleteModule();
  EXPECT_EQ(qvDwgModuleObject(), nullptr);
}

class DwgModuleStart : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    module_ = qvDwgModuleEntry(kQvDwgModuleName);
  }
  void TearDown() override {
    module_->deleteModule();
    KitRunTime::TearDown();
  }
  static bool registryHolds(const char16_t* key) { return qvSystemRegistry()->hasName(key); }
  // The state start gives, checked name by name; stopped: the state stop leaves.
  void expectStarted(bool started) {
    EXPECT_EQ(qvCurrentDwgModule(), started ? qvDwgModuleObject() : nullptr);
    EXPECT_EQ(qvText(qvDbNameAcad), started ? u"ACAD" : u"");
    EXPECT_EQ(qvText(qvDbNameModelSpace), started ? u"*Model_Space" : u"");
    EXPECT_EQ(qvText(qvDbNameIso25), started ? u"ISO-25" : u"");
    EXPECT_EQ(qvText(qvDbNameAcadMaterialMapper2), started ? u"ACAD_MATERIAL_MAPPER_2" : u"");
    for (const QvString* name : qvStandardNames) {
      EXPECT_EQ(name->isEmpty(), !started);
      // A started name shares its text of the program, which lies in read-only memory.
      EXPECT_EQ(qvSharesReadOnlyProgramText(*name), started);
    }
    EXPECT_EQ(registryHolds(u"QvEditor"), started);
    EXPECT_EQ(registryHolds(u"QvRxEvent"), started);
    EXPECT_EQ(QvDbDatabase::staticClass() != nullptr, started);
    EXPECT_EQ(QvEditorImpl::staticClass() != nullptr, started);
    // Every upward hook of the database and the drawing reader of the host services.
    const QvDbServices& services = qvDbServices();
    EXPECT_EQ(services.files.createController != nullptr, started);
    EXPECT_EQ(services.files.writeDwg != nullptr, started);
    EXPECT_EQ(services.namedLookups != nullptr, started);
    EXPECT_EQ(services.extensionDictionaries != nullptr, started);
    EXPECT_EQ(services.symbolLookups != nullptr, started);
    EXPECT_EQ(services.defaultContents != nullptr, started);
    EXPECT_EQ(qvSystemHooks().drawingStreamReader != nullptr, started);
  }
  QvRxModule* module_ = nullptr;
};

TEST_F(DwgModuleStart, StartSetsNamesEditorAndClassesAndStopTakesThemAway) {
  ASSERT_EQ(kQvStandardNameCount, 39u);
  expectStarted(false);
  module_->startModule();
  expectStarted(true);
  QvRxObjectPtr editor = qvSystemRegistry()->itemByName(u"QvEditor");
  EXPECT_EQ(qvSystemRegistry()->itemByName(u"QvRxEvent").get(), editor.get());
  EXPECT_EQ(static_cast<QvRxObject*>(qvRxEventService().get()), editor.get());
  EXPECT_NE(QvSmartPtr<QvEditorImpl>::cast(editor.get()).get(), nullptr);
  editor.release();
  EXPECT_EQ(qvCodeThrownBy([&] { module_->startModule(); }), eQvExtendedError);

  module_->stopModule();
  expectStarted(false);
  EXPECT_EQ(qvRxEventService().get(), nullptr);
  module_->startModule();  // stop then start works
  expectStarted(true);
  module_->stopModule();
}

// The text's units as bytes (class names and facts are ASCII).
std::string narrowed(const QvString& text) {
  const std::u16string units = qvText(text);
  return std::string(units.begin(), units.end());
}

// Every class in the class dictionary, by the name it is entered under: its name, parent,
// facts, texts, module and whether it creates objects.
std::map<std::string, std::string> registeredClasses() {
  std::map<std::string, std::string> found;
  for (auto it = qvClassDictionary()->newIterator(kQvDictIterEntries); !it->done(); it->next()) {
    const auto* cls = dynamic_cast<const QvRxClass*>(it->object().get());
    if (cls == nullptr) continue;
    int maintenance = 0;
    const int version = cls->classVersion(&maintenance);
    const QvRxClass* parent = cls->parentClass();
    found[narrowed(it->key())] =
        narrowed(cls->className()) + " < " + (parent != nullptr ? narrowed(parent->className()) : "-") +
        " " + narrowed(cls->dxfRecordName()) + " " + narrowed(cls->applicationName()) + " " +
        std::to_string(version) + "." + std::to_string(maintenance) + " " +
        std::to_string(cls->proxyCapabilities()) + (cls->ownerModule() != nullptr ? " owned" : "") +
        (cls->creationFunction() != nullptr ? " creates" : "");
  }
  return found;
}

// The classes registering themselves, the built-in rows and the bare parents all go with the
// stop, and a second start registers the same classes with the same facts again.
TEST_F(DwgModuleStart, StopTakesAwayEveryClassItsStartRegisteredAndASecondStartMakesThemAgain) {
  const auto before = registeredClasses();
  module_->startModule();
  const auto started = registeredClasses();
  for (const char* name : {"AcDbEntity", "AcDbLine", "AcDbDictionary", "AcDbLayout", "AcDbHatch",
                           "AcDbMLeaderStyle", "AcDbDimension"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(started.count(name) == 1 && before.count(name) == 0);
  }
  EXPECT_GT(started.size(), before.size() + 300);
  module_->stopModule();
  EXPECT_EQ(registeredClasses(), before);
  module_->startModule();
  EXPECT_EQ(registeredClasses(), started);
  module_->stopModule();
  EXPECT_EQ(registeredClasses(), before);
}

// Every class in the class dictionary, from the classes registering themselves and the
// built-in rows alike, is found by its name in upper and in lower case, after a start and after
// a stop and a second start.
TEST_F(DwgModuleStart, EveryRegisteredClassIsFoundByItsNameInAnyCase) {
  const auto expectFoundInAnyCase = [] {
    std::size_t classes = 0;
    for (auto it = qvClassDictionary()->newIterator(kQvDictIterEntries); !it->done(); it->next()) {
      const auto* cls = dynamic_cast<const QvRxClass*>(it->object().get());
      if (cls == nullptr) continue;
      ++classes;
      std::u16string upper = qvText(it->key()), lower = upper;
      for (char16_t& unit : upper) unit = qvUpperCaseUnit(unit);
      for (char16_t& unit : lower) unit = qvLowerCaseUnit(unit);
      SCOPED_TRACE(narrowed(it->key()));
      EXPECT_EQ(qvFindRegisteredClass(upper.c_str()), cls);
      EXPECT_EQ(qvFindRegisteredClass(QvString(lower.c_str())), cls);
    }
    return classes;
  };
  module_->startModule();
  EXPECT_GT(expectFoundInAnyCase(), 300u);
  module_->stopModule();
  EXPECT_EQ(qvFindRegisteredClass(u"acdbline"), nullptr);
  module_->startModule();
  EXPECT_GT(expectFoundInAnyCase(), 300u);
  module_->stopModule();
}

// A built-in class's name, DXF name and application share texts of the program in read-only
// memory, one row for each application the rows name.
TEST_F(DwgModuleStart, BuiltInClassesShareTheirNamesAsReadOnlyTextsOfTheProgram) {
  module_->startModule();
  const struct {
    const char16_t* name;
    const char16_t* dxfName;
    const char16_t* application;
  } rows[] = {
      {u"AcDbLine", u"LINE", u"AutoCAD 2000"},
      {u"AcDbFontTable", u"FONT", u"\"AutoCAD\""},
      {u"AcDbLayout", u"LAYOUT", u"ObjectDBX Classes"},
      {u"AcDbLongTransaction", u"DUMMY", u"DUMMY"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(QvString(row.name).narrowText());
    const QvRxClass* cls = qvFindRegisteredClass(row.name);
    ASSERT_NE(cls, nullptr);
    for (const auto& [text, wanted] : {std::pair(cls->className(), row.name), std::pair(cls->dxfRecordName(), row.dxfName),
                                       std::pair(cls->applicationName(), row.application)}) {
      EXPECT_EQ(qvText(text), wanted);
      EXPECT_TRUE(qvSharesReadOnlyProgramText(text));
    }
  }
  module_->stopModule();
}

TEST_F(DwgModuleStart, StartedModuleCreatesDatabasesThatTellTheEditor) {
  module_->startModule();
  {
    QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
    EXPECT_EQ(database->referenceCount(), 2);
    EXPECT_EQ(database->runtimeClass(), QvDbDatabase::staticClass());
  }
  module_->stopModule();
  EXPECT_EQ(qvCodeThrownBy([] { qvCreateDatabase(nullptr, false, 0); }), eQvNotInitializedYet);
}

}  // namespace
