/*
 * Follows the kit's run time through nested starts, the last stop, a restart, and a stop refused
 * while a module is still referenced. The tests find the kit already started, so a further start
 * returns false and needs a stop of its own. A start fills the table of descriptors that
 * QvCoreClass indexes and the last stop empties it, which is why the tests look at the table on
 * both sides of a stop. Accessors such as qvDynamicLinker and qvClassDictionary work between the
 * two and throw afterwards.
 */
#include <gtest/gtest.h>

#include <set>

#include "kit/rx/class_registration.h"
#include "kit/rx/command_stack.h"
#include "kit/rx/flat_mem_stream.h"
#include "kit/rx/font_map.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// The keys go into a set, so expectations do not depend on the order in which the dictionary hands
// them out.
std::set<std::u16string> keysOf(const QvRxDictionaryPtr& dictionary) {
  std::set<std::u16string> keys;
  for (auto it = dictionary->newIterator(); !it->done(); it->next()) keys.insert(qvText(it->key()));
  return keys;
}

// Passing false is not the negation of passing true: it asks that no class at all is registered. A
// table filled halfway fails both questions.
bool allCoreClassesRegistered(bool registered) {
  for (int row = 0; row < int(QvCoreClass::Count); ++row)
    if ((qvCoreClass(QvCoreClass(row)) != nullptr) != registered) return false;
  return true;
}

using KitStart = KitRunTime;

TEST_F(KitStart, NestedStartsNeedAsManyStopsAndTheLastEndsTheRunTime) {
  EXPECT_FALSE(qvRuntimeInitialize(services_.get()));
  char map[] = "romans.shx;simplex.shx\n";
  // The size leaves out the terminating 0, so the stream ends with the line break of the map text.
  qvLoadFontMap(QvFlatMemStream::newStream(map, sizeof map - 1).get());
  // This undoes the nested start alone. The kit, its font map and the linker must all survive it.
  qvStopDrawingKit();
  EXPECT_TRUE(qvIsKitRunning());
  EXPECT_TRUE(qvFontMapLoaded());
  EXPECT_EQ(qvDynamicLinker()->referenceCount(), 2);  // the kit's and this pointer's
  qvStopDrawingKit();
  // After the last stop the accessors throw instead of returning null, and one stop too many is
  // reported with the same code.
  EXPECT_EQ(qvCodeThrownBy([] { qvDynamicLinker(); }), eQvNotInitializedYet);
  EXPECT_EQ(qvCodeThrownBy([] { qvStopDrawingKit(); }), eQvNotInitializedYet);
  EXPECT_EQ(qvCodeThrownBy([] { qvClassDictionary(); }), eQvNotInitializedYet);
  EXPECT_TRUE(allCoreClassesRegistered(false));
  EXPECT_EQ(services_->referenceCount(), 1);  // the linker let go of the services
  EXPECT_FALSE(qvFontMapLoaded());            // nor is its host's font map kept
  // Descriptions no longer go through the stopped kit's services.
  EXPECT_EQ(qvText(QvError(eQvInvalidInput).description()), u"Invalid input");
}

TEST_F(KitStart, RegistryHoldsTheDictionariesTheCommandsAndTheReactorService) {
  EXPECT_EQ(keysOf(qvSystemRegistry()),
            (std::set<std::u16string>{u"ClassDictionary", u"QVRX_REGISTERED_COMMANDS",
                                      u"ServiceDictionary"}));
  EXPECT_EQ(keysOf(qvServiceDictionary()), std::set<std::u16string>{u"ProtocolReactorManager"});
  EXPECT_FALSE(qvCommandStack().isNull());
  EXPECT_TRUE(allCoreClassesRegistered(true));
}

TEST_F(KitStart, ClassDictionaryHoldsEveryCoreClassButTheFirstSeven) {
  QvRxDictionaryPtr classes = qvClassDictionary();
  // The seven left out are named in the second loop below. They have descriptors in the core table
  // all the same, and just the dictionary omits them.
  EXPECT_EQ(classes->itemCount(), int(QvCoreClass::Count) - 7);
  for (const char16_t* name : {u"QvEdCommandContext", u"QvEdUserIO", u"QvGiContext", u"QvStreamBuf",
                               u"QvMemoryStream", u"QvRxProtocolReactorManagerFactory",
                               u"QvRxRasterServices", u"QvRxThreadPoolService", u"qvgsmodule"})
    EXPECT_TRUE(classes->hasName(name)) << qvText(QvString(name)).size();
  for (const char16_t* name :
       {u"QvRxClass", u"QvRxIterator", u"QvRxDictionaryIterator", u"QvRxDictionary", u"QvRxModule",
        u"QvRxDLinkerReactor", u"QvRxDynamicLinker"})
    EXPECT_FALSE(classes->hasName(name));
  EXPECT_TRUE(qvCoreClass(QvCoreClass::QvGiWoodTexture)
                  ->isDescendantOf(qvCoreClass(QvCoreClass::QvGiMaterialTexture)));
  EXPECT_EQ(qvCoreClass(QvCoreClass::QvMemoryStream)->parentClass(),
            qvCoreClass(QvCoreClass::QvStreamBuf));
}

// Every core class is registered under its row's name, a text of the program in read-only
// memory that its descriptor shares, a slot row with the parent its row names (QvRxObject or a
// row of the table).
TEST_F(KitStart, EveryCoreClassHasTheNameAndParentOfItsRow) {
  struct Named {
    const char16_t* name;
    const char16_t* parent;  // null: a class registering itself
  };
// Each row of the table file becomes a pair of UTF-16 literals, so a row naming QvMemoryStream
// yields u"QvMemoryStream". The array index is then compared with QvCoreClass, so both must follow
// the order of the table file.
#define QV_CORE_CLASS(name, parent, group) {u## #name, u## #parent},
#define QV_CORE_CLASS_BUILT(name, group) {u## #name, nullptr},
  const Named rows[] = {
#include "kit/rx/core_classes.def"
  };
#undef QV_CORE_CLASS
#undef QV_CORE_CLASS_BUILT
  for (int row = 0; row < int(QvCoreClass::Count); ++row) {
    const QvRxClass* cls = qvCoreClass(QvCoreClass(row));
    // An assertion that ends the test, since the lines after it dereference the descriptor.
    ASSERT_NE(cls, nullptr) << row;
    EXPECT_EQ(qvText(cls->className()), rows[row].name);
    EXPECT_TRUE(qvSharesReadOnlyProgramText(cls->className())) << row;
    if (rows[row].parent == nullptr) continue;
    ASSERT_NE(cls->parentClass(), nullptr) << qvText(cls->className()).size();
    EXPECT_EQ(qvText(cls->parentClass()->className()), rows[row].parent) << row;
  }
}

TEST_F(KitStart, RestartsAfterAFullStopWithNewDescriptors) {
  // The second round stops a kit that was itself restarted, so anything a restart failed to
  // register or clear would show there. The start must return true here, because the full stop
  // before it left nothing running.
  for (int round = 0; round < 2; ++round) {
    qvStopDrawingKit();
    EXPECT_TRUE(allCoreClassesRegistered(false));
    ASSERT_TRUE(qvRuntimeInitialize(services_.get()));
    EXPECT_TRUE(allCoreClassesRegistered(true));
    EXPECT_EQ(qvClassDictionary()->itemCount(), int(QvCoreClass::Count) - 7);
  }
}

// A module something still references keeps the kit running; the stop can be tried again.
TEST_F(KitStart, StopWhileAModuleIsReferencedFailsAndKeepsTheKitRunning) {
  auto* module = new QvRxStaticModule<QvRxModule>(u"Held");
  qvDynamicLinker()->registerModule(module, false);
  // This reference belongs to the test, beyond whatever the linker holds, and is what makes the
  // stop fail.
  module->addReference();
  EXPECT_EQ(qvCodeThrownBy([] { qvStopDrawingKit(); }), eQvExtendedError);
  EXPECT_TRUE(qvIsKitRunning());
  EXPECT_TRUE(allCoreClassesRegistered(true));
  // With the extra reference gone the same call succeeds. One stop is enough, which shows that the
  // refused stop did not use up the start it was meant to undo.
  module->releaseReference();
  qvStopDrawingKit();
  EXPECT_FALSE(qvIsKitRunning());
}

}  // namespace
