/*
 * Follows the path from a class to its reactors: the factory gives one manager per class, the
 * manager one list per reactor class, and the list holds the reactors in order. Managers and lists
 * come into being when first asked for and are the same objects on later calls. The last test
 * covers a class whose manager slot already holds some other object.
 */
#include "kit/rx/protocol_reactors.h"

#include <gtest/gtest.h>

#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

class ProtocolReactors : public KitRunTime {
 protected:
  QvRxProtocolReactorManagerFactory* factory() {
    // The smart pointer in the fixture holds the factory while the tests use the raw pointer
    // returned here.
    held_ = QvSmartPtr<QvRxProtocolReactorManagerFactory>(
        qvServiceDictionary()->itemByName(u"ProtocolReactorManager"));
    return held_.get();
  }
  QvSmartPtr<QvRxProtocolReactorManagerFactory> held_;
};

TEST_F(ProtocolReactors, OneManagerPerClassWithOneListPerReactorClass) {
  QvRxClass* streams = qvCoreClass(QvCoreClass::QvStreamBuf);
  QvRxProtocolReactorManager* manager = factory()->managerFor(streams);
  EXPECT_EQ(factory()->managerFor(streams), manager);
  EXPECT_NE(factory()->managerFor(qvCoreClass(QvCoreClass::QvGiContext)), manager);

  QvRxClass* reactorClass = QvRxProtocolReactor::staticClass();
  QvRxClass* otherClass = qvCoreClass(QvCoreClass::QvFont);
  QvRxProtocolReactorList* list = manager->listFor(reactorClass);
  EXPECT_EQ(manager->listFor(reactorClass), list);
  EXPECT_NE(manager->listFor(otherClass), list);
  int lists = 0;
  for (auto it = manager->iterateLists(); !it->atEnd(); it->advance()) {
    EXPECT_NE(it->current(), nullptr);
    ++lists;
  }
  // Three calls to listFor named two different classes, so the repeated call must not have added a
  // list.
  EXPECT_EQ(lists, 2);
}

TEST_F(ProtocolReactors, ListsTakeReactorsOfTheirClassInOrderAndDropTheFirstOccurrence) {
  QvRxProtocolReactorManager* manager = factory()->managerFor(qvCoreClass(QvCoreClass::QvGsView));
  QvRxProtocolReactorList* list = manager->listFor(QvRxProtocolReactor::staticClass());
  auto empty = list->iterateReactors();
  EXPECT_TRUE(empty->atEnd());
  EXPECT_EQ(empty->current(), nullptr);

  auto reactor = QvRxObjectImpl<QvRxProtocolReactor>::createObject();
  EXPECT_TRUE(list->appendReactor(reactor.get()));
  // The same reactor may stand in a list twice; the drop below then has to leave one behind.
  EXPECT_TRUE(list->appendReactor(reactor.get()));
  QvRxProtocolReactorList* fontList = manager->listFor(qvCoreClass(QvCoreClass::QvFont));
  EXPECT_FALSE(fontList->appendReactor(reactor.get()));  // not a reactor of that class
  EXPECT_TRUE(fontList->iterateReactors()->atEnd());

  list->dropReactor(reactor.get());
  auto it = list->iterateReactors();
  EXPECT_EQ(it->current(), reactor.get());
  // Stepping off the last reactor returns false, which shows that just one of the two entries was
  // left.
  EXPECT_FALSE(it->advance());
  EXPECT_TRUE(it->atEnd());
}

TEST_F(ProtocolReactors, AnExtensionThatIsNoManagerIsRefused) {
  QvRxClass* cls = qvCoreClass(QvCoreClass::QvGsCache);
  auto stranger = QvRxObjectImpl<QvRxProtocolReactor>::createObject();
  // Puts a plain reactor where the factory looks for the class's manager, so managerFor has to
  // check the type of what it finds.
  cls->attachProtocolExtension(QvRxProtocolReactorManager::staticClass(), stranger.get());
  EXPECT_EQ(qvCodeThrownBy([&] { factory()->managerFor(cls); }), eQvNotThatKindOfClass);
}

}  // namespace
