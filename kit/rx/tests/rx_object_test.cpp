/*
 * Exercises the root object: reference counts, owning pointers, protocol queries, duplication and
 * protocol extensions, and then the memory hooks. Three static descriptors form a small tree, and
 * a query climbs it by asking the object's own level first and then the base class's
 * queryProtocol. The RxObjectTest cases share the counter probesDestroyed, which the fixture
 * clears before each of them. Extensions attached to the static descriptors would outlive a test,
 * so the tests that attach them also detach them.
 */
#include "kit/rx/rx_object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "kit/rx/memory.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// A static test descriptor: a name, a parent and an optional creation function.
class TestClass : public QvRxClassProtocolExtImpl {
 public:
  // The name is kept as a pointer and the parent is not referenced, so both must outlive the
  // descriptor. The callers pass literals and static descriptors, or a null parent.
  TestClass(const char16_t* name, QvRxClass* parent, QvRxCreationFunction make = nullptr)
      : name_(name), parent_(parent), make_(make) {}
  QvString className() const override { return QvString(name_); }
  QvRxClass* parentClass() const override { return parent_; }
  // A descriptor without a creation function answers null, as otherClass does.
  QvRxObject* createInstance() const override { return make_ ? make_() : nullptr; }

 private:
  const char16_t* name_;
  QvRxClass* parent_;
  QvRxCreationFunction make_;
};

// Atomic because in the test with eight threads the last release, and so the destructor, can run
// on any of them.
std::atomic<int> probesDestroyed{0};

// Declared ahead because there is a circle: the descriptors store these functions, the functions
// create the classes, and the classes name the descriptors.
QvRxObject* makeProbe();
QvRxObject* makeCopyable();
// Copyable sits under Probe and Probe under the root, while Other is a sibling of Probe. A query
// for Other on a Copyable therefore finds nothing unless an extension has been attached.
QvStaticRxObject<TestClass> probeClass(u"Probe", QvRxObject::staticClass(), makeProbe);
QvStaticRxObject<TestClass> copyableClass(u"Copyable", &probeClass, makeCopyable);
QvStaticRxObject<TestClass> otherClass(u"Other", QvRxObject::staticClass());

// A kit class with its own descriptor; counts its destructions.
class Probe : public QvRxObject {
 public:
  // Copyable derives from Probe, so its objects are counted here as well.
  ~Probe() override { ++probesDestroyed; }
  static QvRxClass* staticClass() { return &probeClass; }
  QvRxClass* runtimeClass() const override { return staticClass(); }
  QvRxObject* queryProtocol(const QvRxClass* cls) const override {
    // This level answers for its own class or for an extension attached to its descriptor. Null
    // means the level has nothing, and the search goes on in the base. An answer carries a
    // reference that the caller must release.
    if (QvRxObject* answer = qvQueryProtocolLevel(this, staticClass(), cls)) return answer;
    return QvRxObject::queryProtocol(cls);
  }
};

// A class that can be duplicated: it overrides the assignment.
class Copyable : public Probe {
 public:
  static QvRxClass* staticClass() { return &copyableClass; }
  QvRxClass* runtimeClass() const override { return staticClass(); }
  QvRxObject* queryProtocol(const QvRxClass* cls) const override {
    if (QvRxObject* answer = qvQueryProtocolLevel(this, staticClass(), cls)) return answer;
    // The call must go to the direct base. Going straight to the root would skip the Probe level
    // together with the extensions attached to it.
    return Probe::queryProtocol(cls);
  }
  // The cast is unchecked, so other must be a Copyable and not null.
  void assignFrom(const QvRxObject* other) override {
    value = static_cast<const Copyable*>(other)->value;
  }
  int value = 0;
};

// The new object starts with a count of one, and that reference belongs to the caller.
QvRxObject* makeProbe() { return new QvRxObjectImpl<Probe>(); }
QvRxObject* makeCopyable() { return new QvRxObjectImpl<Copyable>(); }

// Counts the queries made for its class.
int ghostQueries = 0;
class Ghost : public Probe {
 public:
  static QvRxClass* staticClass() {
    // Counting here lets a test see whether a cast asked for the class at all.
    ++ghostQueries;
    return &otherClass;
  }
};

class RxObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { probesDestroyed = 0; }
};

TEST_F(RxObjectTest, CountedObjectsLiveUntilTheirLastReleaseAndDieOnce) {
  QvRxObject* probe = new QvRxObjectImpl<Probe>();
  EXPECT_EQ(probe->referenceCount(), 1);
  probe->addReference();
  EXPECT_EQ(probe->referenceCount(), 2);
  // The count falls from 2 to 1, so the object has to survive this release and die at the next.
  probe->releaseReference();
  EXPECT_EQ(probesDestroyed, 0);
  probe->releaseReference();
  EXPECT_EQ(probesDestroyed, 1);
}

TEST_F(RxObjectTest, StaticObjectsAlwaysCountOneAndNeverDie) {
  static QvStaticRxObject<Probe> resident;
  // Three releases with no matching add would have destroyed a counted object at the first. Here
  // the count stays at one and the destructor does not run.
  for (int i = 0; i < 3; ++i) resident.releaseReference();
  resident.addReference();
  EXPECT_EQ(resident.referenceCount(), 1);
  EXPECT_EQ(probesDestroyed, 0);
  EXPECT_EQ(QvRxObject::staticClass()->referenceCount(), 1);
}

TEST_F(RxObjectTest, OwningPointersAddAndDropReferences) {
  // Adopting takes over the creator's reference without adding one, so the count stays 1. Adding
  // one instead would leave the object alive after its last pointer had gone.
  QvRxObjectPtr first = QvRxObjectPtr::adopt(new QvRxObjectImpl<Probe>());
  {
    QvRxObjectPtr copy = first;
    EXPECT_EQ(first->referenceCount(), 2);
    QvRxObjectPtr other = QvRxObjectPtr::adopt(new QvRxObjectImpl<Probe>());
    other = copy;  // the second probe goes
    EXPECT_EQ(probesDestroyed, 1);
    EXPECT_EQ(first->referenceCount(), 3);
  }
  EXPECT_EQ(first->referenceCount(), 1);
  // Both inner pointers have left their scope, so this one holds the last reference and assigning
  // null destroys the first probe, the second destruction so far.
  first = nullptr;
  EXPECT_EQ(probesDestroyed, 2);

  // The pointer returned already owns the single reference, so nothing has to be adopted.
  QvSmartPtr<Probe> made = QvRxObjectImpl<Probe>::createObject();
  EXPECT_EQ(made->referenceCount(), 1);
  made = nullptr;
  EXPECT_EQ(probesDestroyed, 3);
}

TEST_F(RxObjectTest, QueryProtocolAnswersTheOwnClassAndItsAncestorsOnly) {
  QvSmartPtr<Copyable> copyable = QvSmartPtr<Copyable>::adopt(new QvRxObjectImpl<Copyable>());
  for (const QvRxClass* cls :
       {Copyable::staticClass(), Probe::staticClass(), QvRxObject::staticClass()}) {
    // Adopting the answer releases its reference at the end of each round. That is why the count
    // is 2 inside every round and back to 1 after the loop.
    QvRxObjectPtr answer = QvRxObjectPtr::adopt(copyable->queryProtocol(cls));
    EXPECT_EQ(answer.get(), copyable.get());
    EXPECT_EQ(copyable->referenceCount(), 2);
  }
  // A null answer adds no reference, so there is nothing to release, and a null class is answered
  // with null and not with an error.
  EXPECT_EQ(copyable->queryProtocol(&otherClass), nullptr);
  EXPECT_EQ(copyable->queryProtocol(nullptr), nullptr);
  EXPECT_EQ(copyable->referenceCount(), 1);
}

TEST_F(RxObjectTest, RequireProtocolFailsWithTheClassNamesObjectFirst) {
  QvRxObjectPtr probe = QvRxObjectPtr::adopt(new QvRxObjectImpl<Probe>());
  try {
    // Where queryProtocol would return null, this throws. The text puts the object's run time
    // class before the wanted one, here Probe before Other.
    probe->requireProtocol(&otherClass);
    FAIL() << "no error";
  } catch (const QvError_NotThatKindOfClass& error) {
    EXPECT_EQ(error.code(), 63u);
    EXPECT_EQ(error.description(), u"Object of class Probe can't be cast to Other.");
  }
  // A null class is reported as code 5 and not as a failed cast, since there is no class name to
  // put into the text. Neither failure may leave a reference behind.
  EXPECT_EQ(qvCodeThrownBy([&] { probe->requireProtocol(nullptr); }), 5u);
  EXPECT_EQ(probe->referenceCount(), 1);
}

TEST_F(RxObjectTest, SmartPointersCastThroughQueryProtocol) {
  QvRxObjectPtr object = QvRxObjectPtr::adopt(new QvRxObjectImpl<Copyable>());
  {
    // Constructing from a pointer of another type runs the query and keeps the reference it
    // returns, hence the count of 2.
    QvSmartPtr<Probe> probe(object);
    EXPECT_EQ(probe.get(), object.get());
    EXPECT_EQ(object->referenceCount(), 2);
  }
  QvRxObjectPtr plain = QvRxObjectPtr::adopt(new QvRxObjectImpl<Probe>());
  // The two ways to cast differ on a mismatch: the constructor throws code 63, while cast gives a
  // null pointer. Neither changes the count of the source.
  EXPECT_EQ(qvCodeThrownBy([&] { QvSmartPtr<Copyable> wrong(plain); }), 63u);
  EXPECT_TRUE(QvSmartPtr<Copyable>::cast(plain.get()).isNull());
  EXPECT_EQ(plain->referenceCount(), 1);

  ghostQueries = 0;
  // A null source gives a null pointer before the target class is asked for, so the counter in
  // Ghost must stay at zero.
  QvSmartPtr<Ghost> none(static_cast<const QvRxObject*>(nullptr));
  EXPECT_TRUE(none.isNull());
  EXPECT_EQ(ghostQueries, 0);
}

TEST_F(RxObjectTest, RootOperationsAnswerAsTheRootDoes) {
  QvRxObjectPtr a = QvRxObjectPtr::adopt(new QvRxObjectImpl<Probe>());
  QvRxObjectPtr b = QvRxObjectPtr::adopt(new QvRxObjectImpl<Probe>());
  EXPECT_EQ(a->compareOrder(b.get()), 2);
  EXPECT_TRUE(a->isSameAs(a.get()));
  EXPECT_FALSE(a->isSameAs(b.get()));
  // The duplicate is made by the class's creation function and then assigned to. Probe does not
  // override assignFrom, so the root's version refuses with code 4 after the new instance already
  // exists.
  EXPECT_EQ(qvCodeThrownBy([&] { a->duplicate(); }), 4u);
  EXPECT_EQ(probesDestroyed, 1);  // the instance made for the failed duplicate is released

  const QvRxClass* root = QvRxObject::staticClass();
  EXPECT_EQ(root->className(), u"QvRxObject");
  EXPECT_EQ(root->parentClass(), nullptr);
  EXPECT_EQ(root->createInstance(), nullptr);
  EXPECT_EQ(qvCodeThrownBy([] { QvRxObject::staticClass()->setCreationFunction(nullptr); }), 4u);
  // A class counts as a descendant of itself.
  EXPECT_TRUE(copyableClass.isDescendantOf(&copyableClass));
  EXPECT_TRUE(copyableClass.isDescendantOf(root));
  EXPECT_FALSE(root->isDescendantOf(&probeClass));
}

TEST_F(RxObjectTest, DuplicateCopiesThroughTheAssignmentOverride) {
  auto* original = new QvRxObjectImpl<Copyable>();
  original->value = 42;
  QvRxObjectPtr held = QvRxObjectPtr::adopt(original);
  // The path runs from the run time class to makeCopyable and then to the assignFrom override,
  // which carries the 42 across. The copy comes back with one reference of its own.
  QvRxObjectPtr copy = held->duplicate();
  ASSERT_NE(copy.get(), held.get());
  EXPECT_EQ(static_cast<Copyable*>(copy.get())->value, 42);
  EXPECT_EQ(copy->referenceCount(), 1);
}

TEST_F(RxObjectTest, ProtocolExtensionsAreFoundAlongTheDeclaredChain) {
  QvRxObjectPtr extension = QvRxObjectPtr::adopt(new QvRxObjectImpl<Probe>());
  QvRxObjectPtr second = QvRxObjectPtr::adopt(new QvRxObjectImpl<Probe>());
  // Attaching returns the extension that was there before: null the first time, then the first
  // extension when the second replaces it. The returned temporary drops its reference at the end
  // of the statement.
  EXPECT_TRUE(probeClass.attachProtocolExtension(&otherClass, extension.get()).isNull());
  EXPECT_EQ(probeClass.attachProtocolExtension(&otherClass, second.get()).get(), extension.get());
  {
    QvRxObjectPtr copyable = QvRxObjectPtr::adopt(new QvRxObjectImpl<Copyable>());
    // The Copyable descriptor holds nothing for Other, so the answer comes one level up, from
    // Probe's.
    QvRxObjectPtr answer = QvRxObjectPtr::adopt(copyable->queryProtocol(&otherClass));
    EXPECT_EQ(answer.get(), second.get());
  }
  EXPECT_EQ(second->referenceCount(), 2);  // the descriptor's and ours
  // Attaching null detaches and hands back what was attached. Once that temporary is gone, the
  // test's own pointer holds the last reference to the second extension.
  EXPECT_EQ(probeClass.attachProtocolExtension(&otherClass, nullptr).get(), second.get());
  EXPECT_EQ(probeClass.findProtocolExtension(&otherClass), nullptr);
  EXPECT_EQ(second->referenceCount(), 1);
  EXPECT_EQ(extension->referenceCount(), 1);
}

// The walk asks a level for an extension only when some descriptor may hold one for the wanted
// protocol: over seeded attachments, replacements and detachments of many protocols on two
// levels (a detached protocol is still remembered as one extended) every query answers what
// asking each level in turn answers.
TEST_F(RxObjectTest, TheWalkAnswersAsAskingEveryLevelDoes) {
  // Protocols 0 to 249 are attached and detached at random, while 250 to 399 are never attached.
  // Queries therefore also hit protocols that no level has ever extended.
  constexpr std::size_t kProtocols = 400, kAttached = 250;
  std::vector<QvRxObjectPtr> protocols;
  for (std::size_t i = 0; i < kProtocols; ++i)
    protocols.push_back(QvRxObjectPtr::adopt(new QvRxObjectImpl<TestClass>(u"Protocol", nullptr)));
  const auto protocol = [&](std::size_t i) { return static_cast<QvRxClass*>(protocols[i].get()); };
  // Ordered from the most derived class to the root, as the walk goes, since the first level with
  // an answer wins.
  QvRxClass* levels[] = {&copyableClass, &probeClass, QvRxObject::staticClass()};
  const QvRxObjectPtr extensions[] = {QvRxObjectPtr::adopt(new QvRxObjectImpl<Probe>()),
                                      QvRxObjectPtr::adopt(new QvRxObjectImpl<Probe>()),
                                      QvRxObjectPtr::adopt(new QvRxObjectImpl<Probe>())};
  const QvRxObjectPtr copyable = QvRxObjectPtr::adopt(new QvRxObjectImpl<Copyable>());
  // The plain model that queryProtocol is compared with. Its pointer carries no reference: found
  // drops its own on return, and the object lives on because the extensions array holds it.
  const auto askEveryLevel = [&](const QvRxClass* wanted) -> QvRxObject* {
    for (QvRxClass* level : levels) {
      if (level == wanted) return copyable.get();
      if (QvRxObjectPtr found = QvRxObjectPtr::adopt(level->findProtocolExtension(wanted))) return found.get();
    }
    return nullptr;
  };
  // A fixed seed repeats the same sequence in each run, so the step number in a failure message
  // leads back to the same state.
  std::mt19937 random(81);
  for (int step = 0; step < 4000; ++step) {
    QvRxClass* level = levels[random() % 2];
    QvRxClass* changed = protocol(random() % kAttached);
    // Kinds 0 and 1 attach or replace an extension, and kind 2 passes null, which detaches.
    const std::size_t kind = random() % 3;
    level->attachProtocolExtension(changed, kind == 2 ? nullptr : extensions[kind].get());
    // Picks below 400 are protocols, 400 is otherClass, and 401 to 403 are the three levels. For
    // example 402 gives levels[402 - 400 - 1], which is probeClass.
    const std::size_t pick = random() % (kProtocols + 3);
    const QvRxClass* wanted = pick < kProtocols ? protocol(pick) : (pick == kProtocols ? &otherClass : levels[pick - kProtocols - 1]);
    const QvRxObjectPtr answer = QvRxObjectPtr::adopt(copyable->queryProtocol(wanted));
    ASSERT_EQ(answer.get(), askEveryLevel(wanted)) << "step " << step;
  }
  // The descriptors are static, so whatever is still attached must go before the protocols and
  // extensions do. Detaching a protocol that has nothing attached is harmless here, and the counts
  // of one show that no reference stayed behind.
  for (QvRxClass* level : {levels[0], levels[1]})
    for (std::size_t i = 0; i < kAttached; ++i) level->detachProtocolExtension(protocol(i));
  for (const QvRxObjectPtr& extension : extensions) EXPECT_EQ(extension->referenceCount(), 1);
}

// A protocol is marked as extended once an extension for it is attached to any descriptor and
// stays marked after the detach; a protocol never attached is never marked, however many
// others are (so its walk never asks a level), and null counts as never attached.
TEST_F(RxObjectTest, OnlyProtocolsOnceAttachedAreMarkedExtended) {
  constexpr std::size_t kProtocols = 600, kAttached = 300;
  std::vector<QvRxObjectPtr> protocols;
  for (std::size_t i = 0; i < kProtocols; ++i)
    protocols.push_back(QvRxObjectPtr::adopt(new QvRxObjectImpl<TestClass>(u"Protocol", nullptr)));
  const auto protocol = [&](std::size_t i) { return static_cast<QvRxClass*>(protocols[i].get()); };
  const QvRxObjectPtr extension = QvRxObjectPtr::adopt(new QvRxObjectImpl<Probe>());
  for (std::size_t i = 0; i < kAttached; ++i) probeClass.attachProtocolExtension(protocol(i), extension.get());
  // The even ones are detached and the odd ones stay attached. The check below thus sees both
  // kinds, and both must be marked.
  for (std::size_t i = 0; i < kAttached; i += 2) probeClass.detachProtocolExtension(protocol(i));
  for (std::size_t i = 0; i < kProtocols; ++i)
    EXPECT_EQ(qvProtocolMayBeExtended(protocol(i)), i < kAttached) << "protocol " << i;
  EXPECT_FALSE(qvProtocolMayBeExtended(nullptr));
  // The odd ones follow, so that the static descriptor keeps no reference to the extension.
  for (std::size_t i = 1; i < kAttached; i += 2) probeClass.detachProtocolExtension(protocol(i));
  EXPECT_EQ(extension->referenceCount(), 1);
}

TEST_F(RxObjectTest, EightThreadsCountOneObjectAndItDiesOnceAfterTheLastRelease) {
  constexpr int kThreads = 8;
  QvRxObject* shared = new QvRxObjectImpl<Probe>();
  // The threads' references are taken before any thread runs. The count goes from 1 to 9 and then,
  // with the creator's release, to 8, so no thread can drop the last reference while another still
  // has to start.
  for (int i = 0; i < kThreads; ++i) shared->addReference();
  shared->releaseReference();  // the creator's reference; each thread holds one
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([shared] {
      // Many overlapping pairs give a lost update the chance to show, either as an early
      // destruction or as an object that never dies.
      for (int n = 0; n < 100000; ++n) {
        shared->addReference();
        shared->releaseReference();
      }
      shared->releaseReference();
    });
  }
  // Each thread has to finish before the counter is read, as any of them may make the last
  // release.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(probesDestroyed, 1);
}

TEST(MemoryHooks, FailTheNthAllocationAndReallocIgnoresTheOldSize) {
  probesDestroyed = 0;
  void* block = qvMemAlloc(8);
  std::memcpy(block, "1234567", 8);
  // The old size passed here is wrong on purpose. The seven digits and their 0 must survive the
  // move all the same.
  block = qvMemRealloc(block, 64, 12345);
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(static_cast<char*>(block), "1234567");
  qvMemFree(block);

  const std::int64_t before = qvMemAllocationCount();
  // Counting starts at this call: the first allocation succeeds, the second returns null and the
  // third succeeds again. The refused one is counted too, which gives 3.
  qvMemFailAllocation(2);
  void* first = qvMemAlloc(4);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(qvMemAlloc(4), nullptr);
  void* third = qvMemAlloc(4);
  EXPECT_NE(third, nullptr);
  EXPECT_EQ(qvMemAllocationCount() - before, 3);
  qvMemFree(first);
  qvMemFree(third);

  {
    QvFailingAllocation fail;
    // The failure comes before the constructor runs, so no probe exists and the destruction
    // counter stays at zero. The nothrow form below reports the same failure as null.
    EXPECT_EQ(qvCodeThrownBy([] { new QvRxObjectImpl<Probe>(); }), 9u);
  }
  EXPECT_EQ(probesDestroyed, 0);
  {
    QvFailingAllocation fail;
    EXPECT_EQ(new (std::nothrow) QvRxObjectImpl<Probe>(), nullptr);
  }
}

TEST(MemoryHooks, CheckedSizesRefuseWhatDoesNotFit) {
  // Count times element size plus header: 10 * 4 + 16 = 56.
  EXPECT_EQ(qvMemCheckedSize(10, 4, 16), 56u);
  // Three ways not to fit: 2^41 + 16 has room in 64 bits but exceeds the default limit, UINT64_MAX
  // * 8 would wrap around, and 1 * 1 + 100 = 101 exceeds the limit of 50 passed in.
  EXPECT_FALSE(qvMemCheckedSize(std::uint64_t(1) << 40, 2, 16).has_value());
  EXPECT_FALSE(qvMemCheckedSize(UINT64_MAX, 8, 0).has_value());
  EXPECT_FALSE(qvMemCheckedSize(1, 1, 100, 50).has_value());
}

}  // namespace
