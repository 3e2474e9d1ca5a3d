/*
 * Checks the class registry that starting the drawing module fills, from the single rows up to
 * starts and stops that fail part-way. The tests reach a class in two ways, by its name in the
 * class dictionary and by its type number in the module's table, and expect both to give the same
 * descriptor address. The base fixture creates the module but leaves it stopped, so a test calls
 * startModule itself or, for the failing case, a derived fixture first sets up a collision.
 * Stopping empties the dictionary and the staticClass pointers but leaves the table's values,
 * which is why the table can still list the names that must be gone.
 */
#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/core/object/object.h"
#include "kit/db/core/database/standard_names.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/xdata/res_buf.h"
#include "kit/db/core/xdata/selection_classes.h"
#include "kit/db/blocks/plot_settings.h"
#include "kit/db/dims/dimension.h"
#include "kit/db/entities/curve.h"
#include "kit/db/entities/entity.h"
#include "kit/db/entities/vertex.h"
#include "kit/db/render/ole_frame.h"
#include "kit/db/dwg/dwg_class_map.h"
#include "kit/db/module/dwg_module.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_record.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/symtab/abstract_view_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/error.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/rx/runtime.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Type numbers that no row fills. Number 0 is among them, which lets it mean "no entry" both in
// classNumberOf and in the parentNumber column of the row test.
constexpr int kRegistryEmptyEntries[] = {0, 9, 58, 59, 75};

// Holds a created but not started module together with the address of its class table. Results are
// compared by address, so a copy of a descriptor with equal fields would not pass.
class RegistryModule : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    module_ = qvDwgModuleEntry(kQvDwgModuleName);
    // Taken before any start, so the tests rely on the start filling this very table in place and
    // on a stop leaving it there.
    table_ = &qvDwgModuleObject()->classTable();
  }
  void TearDown() override {
    // A test that deletes the module itself sets module_ to null, which keeps it from being
    // deleted twice. No stop is needed first, as deleting a started module also takes its names
    // away. It has to happen while the runtime that holds those names is still up.
    if (module_ != nullptr) module_->deleteModule();
    KitRunTime::TearDown();
  }
  static QvRxClass* registered(const char16_t* name) { return qvFindRegisteredClass(name); }
  // The parent rows name: a class registering itself, else the one registered under name.
  static QvRxClass* ownParent(std::u16string_view name) {
    // These four are asked through their own descriptor function, which is null until the module
    // has started, so this is only useful after startModule.
    if (name == u"AcDbObject") return QvDbObject::staticClass();
    if (name == u"AcDbSymbolTable") return QvDbSymbolTable::staticClass();
    if (name == u"AcDbSymbolTableRecord") return QvDbSymbolTableRecord::staticClass();
    if (name == u"AcDbAbstractViewTableRecord") return QvDbAbstractViewTableRecord::staticClass();
    // A string_view need not end in a null character, so the name is copied into a string before
    // its c_str is passed on.
    return registered(std::u16string(name).c_str());
  }
  // The address of the descriptor in the slot, or null for a gap, so that an empty holder is never
  // dereferenced.
  const QvRxClass* entry(int index) const {
    const auto& held = (*table_)[std::size_t(index)];
    return held ? &*held : nullptr;
  }
  // The class names of every filled entry, read from the table itself.
  std::set<std::u16string> entryNames() const {
    std::set<std::u16string> names;
    // A set drops duplicates, so its size falls below the number of filled entries if two rows
    // share a name.
    for (const auto& held : *table_)
      if (held) names.insert(qvText(held->className()));
    return names;
  }

  QvRxModule* module_ = nullptr;
  const QvDbDwgClassMap::BuiltInTable* table_ = nullptr;
};

TEST_F(RegistryModule, EntriesCarryTheirRowsAtTheirTypeNumbers) {
  module_->startModule();
  const struct {
    const char16_t* name;
    int number;
    const char16_t* dxfName;
    const char16_t* application;
    int drawingVersion, maintenanceVersion;
    std::uint32_t proxyFlags;
    const char16_t* parent;
    int parentNumber;  // the parent's entry, 0 when it is registered by the module start
  } cases[] = {
      {u"AcDbText", 1, u"TEXT", u"AutoCAD 2000", 19, 0, 0, u"AcDbEntity", 0},
      {u"AcDbAttribute", 2, u"ATTRIB", u"AutoCAD 2000", 19, 0, 0, u"AcDbText", 1},
      {u"AcDbMInsertBlock", 8, u"INSERT", u"AutoCAD 2000", 19, 0, 0, u"AcDbBlockReference", 7},
      {u"AcDbArc", 17, u"ARC", u"AutoCAD 2000", 19, 0, 0, u"AcDbCurve", 0},
      {u"AcDbDictionary", 42, u"DICTIONARY", u"AutoCAD 2000", 19, 0, 0, u"AcDbObject", 0},
      {u"AcDbBlockTableRecord", 49, u"BLOCK_RECORD", u"\"AutoCAD\"", 19, 0, 0,
       u"AcDbSymbolTableRecord", 0},
      {u"AcDbFontTable", 54, u"FONT", u"\"AutoCAD\"", 19, 0, 0, u"AcDbSymbolTable", 0},
      {u"AcDbViewTableRecord", 61, u"VIEW", u"AutoCAD 2000", 19, 0, 0,
       u"AcDbAbstractViewTableRecord", 0},
      {u"AcDbOle2Frame", 74, u"OLE2FRAME", u"AutoCAD 2000", 21, 0, 0x8000, u"AcDbOleFrame", 43},
      {u"AcDbLongTransaction", 76, u"DUMMY", u"DUMMY", 22, 42, 0, u"AcDbObject", 0},
      {u"AcDbPolyline", 77, u"LWPOLYLINE", u"AutoCAD 2000", 20, 0, 0x8000, u"AcDbCurve", 0},
      {u"AcDbLayout", 82, u"LAYOUT", u"ObjectDBX Classes", 22, 42, 0, u"AcDbPlotSettings", 0},
  };
  QvDwgModule* module = qvDwgModuleObject();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << c.number);
    const QvRxClass* cls = registered(c.name);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls, entry(c.number));
    EXPECT_EQ(module->classNumberOf(cls), c.number);
    EXPECT_EQ(qvText(cls->dxfRecordName()), c.dxfName);
    EXPECT_EQ(qvText(cls->applicationName()), c.application);
    // Starts at -1, which no row expects, so a classVersion call that left the argument untouched
    // would fail the check.
    int maintenance = -1;
    EXPECT_EQ(cls->classVersion(&maintenance), c.drawingVersion);
    EXPECT_EQ(maintenance, c.maintenanceVersion);
    EXPECT_EQ(cls->proxyCapabilities(), c.proxyFlags);
    // AcDbAttribute gives 1, so its parent must be the descriptor in slot 1, AcDbText. AcDbArc
    // gives 0, so AcDbCurve is looked up by name instead.
    const QvRxClass* parent = c.parentNumber != 0 ? entry(c.parentNumber) : ownParent(c.parent);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(cls->parentClass(), parent);
    EXPECT_EQ(cls->ownerModule(), static_cast<QvRxModule*>(module));
    EXPECT_TRUE(cls->isDescendantOf(QvDbObject::staticClass()));
  }
  // A class without a slot and a null pointer both answer 0, which cannot be mistaken for a real
  // entry because slot 0 is a gap.
  EXPECT_EQ(module->classNumberOf(QvDbObject::staticClass()), 0);
  EXPECT_EQ(module->classNumberOf(nullptr), 0);
}

// Every built-in row's parent, read from the manifest and looked for as its rows say: an own
// parent's class by the row's name, else the built-in row of that name, else the class
// registered under it.
TEST_F(RegistryModule, EveryBuiltInRowHasTheParentItsManifestRowNames) {
  module_->startModule();
  struct OwnParentRow {
    std::u16string_view name;
    QvRxClass* (*descriptor)();
  };
  struct BuiltInRow {
    int index;
    std::u16string_view name, parent;
  };
// The class list is included twice, each time with macros that keep one kind of row and expand the
// others to nothing. Here only the own parents remain. The macros are defined again further down
// without an #undef, which works only if the list undefines them itself.
#define QV_OWN_CLASS(Class)
// Stores the function, not its result: the descriptor is fetched when parentOf runs.
#define QV_OWN_PARENT(Class, name) {name, &Class::staticClass},
#define QV_PENDING_PARENT(name, parent, creation)
#define QV_BUILT_IN_CLASS(...)
  const OwnParentRow ownParents[] = {
#include "kit/db/module/classes.def"
  };
#define QV_OWN_CLASS(Class)
#define QV_OWN_PARENT(Class, name)
#define QV_PENDING_PARENT(name, parent, creation)
#define QV_BUILT_IN_CLASS(index, name, dxfName, application, parent, ...) {index, name, parent},
  const BuiltInRow builtIns[] = {
#include "kit/db/module/classes.def"
  };
  // The order of the three lookups matters, since the first match wins. For the parent AcDbText no
  // own parent need match: the built-in row with index 1 gives entry(1). A name found in neither
  // list must have been registered by the start.
  const auto parentOf = [&](std::u16string_view name) -> const QvRxClass* {
    for (const OwnParentRow& own : ownParents)
      if (own.name == name) return own.descriptor();
    for (const BuiltInRow& row : builtIns)
      if (row.name == name) return entry(row.index);
    return registered(std::u16string(name).c_str());
  };
  for (const BuiltInRow& row : builtIns) {
    SCOPED_TRACE(testing::Message() << "entry " << row.index);
    const QvRxClass* cls = entry(row.index);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(qvText(cls->className()), row.name);
    ASSERT_NE(cls->parentClass(), nullptr);
    EXPECT_EQ(cls->parentClass(), parentOf(row.parent));
  }
}

TEST_F(RegistryModule, EveryFilledEntryIsRegisteredUnderItsOwnNameAndTheGapsStayEmpty) {
  module_->startModule();
  const std::set<std::u16string> names = entryNames();
  // Numbers 0 to 82 less the five gaps make 78.
  EXPECT_EQ(names.size(), 78u);  // no two rows share a class name
  for (const std::u16string& name : names) {
    const QvRxClass* cls = registered(name.c_str());
    ASSERT_NE(cls, nullptr);
    // Goes full circle from name to descriptor to number and back to the slot, so a class
    // registered from anywhere but its own slot fails.
    EXPECT_EQ(cls, entry(qvDwgModuleObject()->classNumberOf(cls)));
  }
  for (int empty : kRegistryEmptyEntries) EXPECT_EQ(entry(empty), nullptr) << empty;
}

TEST_F(RegistryModule, TheDrawingInterfacesMaterialItemsAreMadeByName) {
  module_->startModule();
  const char16_t* names[] = {u"QvGiDefaultMaterialTextureDataImpl", u"QvGiMaterialTextureEntry",
                             u"QvGiMaterialRenderItem", u"QvGiMapperRenderItem", u"QvGiProceduralGenerator"};
  for (std::size_t i = 0; i < std::size(names); ++i)
    EXPECT_FALSE(qvCreateObjectByClassName(names[i]).isNull()) << "class " << i;
}

TEST_F(RegistryModule, AbstractParentsCreateNullAndEveryRowMakesItsObject) {
  module_->startModule();
  // These classes are registered and do answer createInstance, but with null. The selection
  // interfaces further down throw instead.
  for (const char16_t* abstract : {u"AcDbEntity", u"AcDbCurve", u"AcDbVertex", u"AcDbDimension"}) {
    QvRxClass* cls = registered(abstract);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->createInstance(), nullptr);
  }
  // Every row's class is built now: the long transaction's too.
  EXPECT_FALSE(qvCreateObjectByClassName(u"AcDbLongTransaction").isNull());
}

// Every object the registered classes make is taken from a stub's slot as the protocol walk
// answers it, and so is anything else held there; once a class extends the object protocol,
// its extension still answers.
TEST_F(RegistryModule, AHeldObjectIsTakenAsTheProtocolWalkAnswersIt) {
  module_->startModule();
  const QvRxClass* objectClass = QvDbObject::staticClass();
  std::vector<QvRxObjectPtr> held;
  QvRxDictionaryPtr classes = qvClassDictionary();
  for (QvRxDictionaryIteratorPtr it = classes->newIterator(kQvDictIterEntries); !it->done(); it->next()) {
    auto* cls = dynamic_cast<QvRxClass*>(it->object().get());
    // The dictionary also holds classes outside the database objects, for which the protocol walk
    // would not answer the object itself.
    if (cls == nullptr || !cls->isDescendantOf(objectClass)) continue;
    // A class that cannot be created is passed over: one that throws lands in the catch, one that
    // returns null fails the if.
    try {
      if (QvRxObjectPtr object = QvRxObjectPtr::adopt(cls->createInstance())) held.push_back(object);
    } catch (const QvError&) {
    }
  }
  // Without a lower bound the comparisons below could pass on an almost empty list.
  ASSERT_GT(held.size(), 100u);
  // Counted before the two foreign objects are added. An index below it must answer the object
  // itself, an index from it on must answer null.
  const std::size_t objects = held.size();
  // Uses the plain constructor, not adopt, because the smart pointer it is taken from keeps its
  // own reference, whereas createInstance hands one over.
  held.push_back(QvRxObjectPtr(QvResBuf::create(1).get()));
  held.push_back(QvRxObjectPtr(classes.get()));
  const auto expectWalkAnswer = [&](QvRxObject* object) {
    const QvRxObjectPtr walked = QvRxObjectPtr::adopt(object->queryProtocol(objectClass));
    const QvRxObjectPtr taken = QvRxObjectPtr::adopt(qvDbHeldObject(object));
    EXPECT_EQ(taken.get(), walked.get()) << object->runtimeClass()->className().narrowText();
    return taken.get();
  };
  for (std::size_t i = 0; i < held.size(); ++i) {
    // Twice: the second answer comes from what the first remembered of the type.
    for (int round = 0; round < 2; ++round)
      EXPECT_EQ(expectWalkAnswer(held[i].get()), i < objects ? held[i].get() : nullptr);
  }
  // An extension for the object protocol is an object itself (the opening takes it as one).
  const QvRxObjectPtr extension = QvRxObjectPtr::adopt(registered(u"AcDbDictionary")->createInstance());
  auto* lineClass = registered(u"AcDbLine");
  ASSERT_NE(lineClass, nullptr);
  // From here the walk must answer the extension in place of the line, although a line is a
  // database object itself.
  lineClass->attachProtocolExtension(objectClass, extension.get());
  const QvRxObjectPtr line = QvRxObjectPtr::adopt(lineClass->createInstance());
  EXPECT_EQ(expectWalkAnswer(line.get()), extension.get());
  lineClass->detachProtocolExtension(objectClass);
  // Repeated after the attach and detach, so an answer still remembered from either state would
  // differ from the walk.
  for (const QvRxObjectPtr& object : held) expectWalkAnswer(object.get());
}

// The selection interfaces are registered to be told apart, not made (4): a 5007 buffer hands out
// what it holds only when that is a selection set.
TEST_F(RegistryModule, SelectionInterfacesAreKnownByNameAndTellASelectionSetApart) {
  module_->startModule();
  for (const char16_t* name : {u"QvDbSelectionSetIterator", u"QvDbSelectionSet", u"QvDbSelectionFilter",
                               u"QvDbSelectionMethod", u"QvDbVisualSelection", u"QvDbParametrizedSFilter"}) {
    QvRxClass* cls = registered(name);
    ASSERT_NE(cls, nullptr) << std::u16string_view(name).size();
    EXPECT_EQ(qvCodeThrownBy([&] { cls->createInstance(); }), eQvNotApplicable) << "no creation function";
  }
  EXPECT_EQ(registered(u"QvDbVisualSelection")->parentClass(), registered(u"QvDbSelectionMethod"));

  QvResBufPtr buffer = QvResBuf::create(kQvResBufSelectionSet);
  const QvRxObjectPtr set(QvRxObjectImpl<QvDbSelectionSet>::createObject().get());
  buffer->setSelectionSet(set.get());
  EXPECT_EQ(buffer->getSelectionSet().get(), set.get());
  const QvRxObjectPtr filter(QvRxObjectImpl<QvDbSelectionFilter>::createObject().get());
  // The setter accepts the filter without complaint; the kind is checked when the buffer is read.
  buffer->setSelectionSet(filter.get());
  EXPECT_EQ(qvCodeThrownBy([&] { buffer->getSelectionSet(); }), eQvNotThatKindOfClass);
}

TEST_F(RegistryModule, TheClassMapReadsTheModulesTable) {
  module_->startModule();
  const QvDbDwgClassMap map;
  EXPECT_EQ(map.classForNumber(17, 23, 0, {}), entry(17));
  EXPECT_EQ(qvText(map.classForNumber(82, 23, 0, {})->className()), u"AcDbLayout");
  EXPECT_EQ(map.classNumberOf(registered(u"AcDbMInsertBlock")), 8);
  // Number 75 is a gap, and the map throws for it where the fixture's entry() would give null.
  EXPECT_EQ(qvCodeThrownBy([&] { map.classForNumber(75, 23, 0, {}); }), 169u);
  module_->deleteModule();
  module_ = nullptr;
  EXPECT_EQ(QvDbDwgClassMap::builtInTable(), nullptr);
  // This is the map's own entry(), which copes with there being no table. The fixture's would read
  // through table_, whose module is gone.
  EXPECT_EQ(QvDbDwgClassMap().entry(17), nullptr);
}

TEST_F(RegistryModule, StopTakesEveryNameAwayAndAStartAfterItFillsTheSameEntries) {
  // Descriptors of built classes that built-in entries fill.
  QvRxClass* (*const builtDescriptors[])() = {&QvDbBlockTable::staticClass,
                                              &QvDbVXTableRecord::staticClass};
  module_->startModule();
  const QvRxClass* arc = registered(u"AcDbArc");
  // The static pointer leads into the module's table, so the stop has to clear it.
  EXPECT_EQ(QvDbBlockTable::staticClass(), entry(48));
  module_->stopModule();
  // The names come from the table, which the stop leaves filled; the dictionary can no longer list
  // them.
  for (const std::u16string& name : entryNames())
    EXPECT_EQ(registered(name.c_str()), nullptr) << std::string(name.begin(), name.end());
  for (const char16_t* parent : {u"AcDbEntity", u"AcDbCurve", u"AcDbVertex"})
    EXPECT_EQ(registered(parent), nullptr);
  for (auto descriptor : builtDescriptors) EXPECT_EQ(descriptor(), nullptr);
  EXPECT_EQ(QvDbObject::staticClass(), nullptr);
  EXPECT_EQ(qvCurrentDwgModule(), nullptr);
  // The entries keep their values after the stop.
  EXPECT_EQ(qvText(entry(17)->className()), u"AcDbArc");
  EXPECT_EQ(qvCodeThrownBy([] { qvUnregisterDatabaseClasses(); }), eQvNotInitializedYet);

  module_->startModule();
  // The restart reuses the same descriptor, not just an equal one, so the address taken before the
  // stop matches again.
  EXPECT_EQ(registered(u"AcDbArc"), arc);
  EXPECT_EQ(QvDbBlockTable::staticClass(), entry(48));
  module_->stopModule();
}

// A start that fails half-way: the database class is registered by someone else already.
class RegistryFailedStart : public RegistryModule {
 protected:
  void SetUp() override {
    RegistryModule::SetUp();
    // Needs the runtime that the base SetUp brings up, and must come before startModule, whose own
    // registration of this class then collides.
    QvDbDatabase::registerClass();
    EXPECT_EQ(qvCodeThrownBy([&] { module_->startModule(); }), eQvExtendedError);
    ASSERT_NE(registered(u"AcDbArc"), nullptr);  // the steps before the failing one stay
  }
  void TearDown() override {
    // Whoever registered the class has to remove it, since the module's stop leaves it alone. One
    // test has already done so by this point, hence the check.
    if (QvDbDatabase::staticClass() != nullptr) QvDbDatabase::unregisterClass();
    RegistryModule::TearDown();
  }
  // Looks only at names and static pointers, never at table_, so it can also be called once the
  // module has been deleted.
  void expectUndone() {
    EXPECT_EQ(registered(u"AcDbArc"), nullptr);
    EXPECT_EQ(registered(u"AcDbEntity"), nullptr);
    EXPECT_EQ(QvDbBlockTable::staticClass(), nullptr);  // never left pointing into the table
    EXPECT_EQ(QvDbObject::staticClass(), nullptr);
    EXPECT_TRUE(qvDbNameModelSpace.isEmpty());
    EXPECT_FALSE(qvSystemRegistry()->hasName(u"QvEditor"));
    // What the start did not register stays.
    EXPECT_NE(QvDbDatabase::staticClass(), nullptr);
  }
};

TEST_F(RegistryFailedStart, StopUndoesWhatTheStartRegisteredAndNothingElse) {
  // Starting again on top of the half-finished start fails in the same way, and the single stop
  // below must clear what both left behind.
  EXPECT_EQ(qvCodeThrownBy([&] { module_->startModule(); }), eQvExtendedError);
  module_->stopModule();
  expectUndone();
  module_->stopModule();  // a second stop finds nothing to undo
  expectUndone();
}

TEST_F(RegistryFailedStart, DroppingTheModuleLeavesNoEntryInTheDictionary) {
  module_->deleteModule();
  module_ = nullptr;
  expectUndone();
}

TEST_F(RegistryFailedStart, AStopWhoseStepFailsStillUndoesTheOthers) {
  // Clears the leftovers of the failed start. With the foreign registration removed as well, the
  // next start runs to its end and registers the database class itself.
  module_->stopModule();
  QvDbDatabase::unregisterClass();
  module_->startModule();
  QvDbDatabase::unregisterClass();  // a later step's class, taken away behind the module's back
  // The error of the failing step still reaches the caller, but only after the other steps have
  // been undone, as the checks below show.
  EXPECT_EQ(qvCodeThrownBy([&] { module_->stopModule(); }), eQvNotInitializedYet);
  EXPECT_EQ(registered(u"AcDbArc"), nullptr);
  EXPECT_EQ(QvDbBlockTable::staticClass(), nullptr);
  EXPECT_TRUE(qvDbNameModelSpace.isEmpty());
  module_->stopModule();  // nothing is left to undo
}

}  // namespace
