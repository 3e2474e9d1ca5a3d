// Opening objects by id: every result code of the opening table, the loader's stand-in, the
// open modes an object ends up in, and ids redirected across two id tables.
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/held_object.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/rx/common_messages.h"

QV_RX_DEFINE_MEMBERS(LoggedObject, QvDbObject, nullptr)

namespace {

using OpeningTest = ObjectBaseTest;

// The loader's stand-in in a stub: answers the object it "reads", or nothing.
class StandIn : public QvRxObject {
 public:
  explicit StandIn(QvDbObject* read) : read_(read) {}
  QvRxObject* queryProtocol(const QvRxClass* cls) const override {
    if (read_ != nullptr && cls == QvDbObject::staticClass()) {
      read_->addReference();
      return read_;
    }
    return QvRxObject::queryProtocol(cls);
  }

 private:
  QvDbObject* read_;
};

TEST_F(OpeningTest, NullIdGives21AndSafeOpenThrowsIt) {
  QvDbObjectPtr out = LoggedObject::make(nullptr, "held");
  EXPECT_EQ(QvDbObjectId().openObjectWithResult(out, kQvDbForRead), eQvNullObjectId);
  EXPECT_TRUE(out.isNull()) << "out is cleared first";
  EXPECT_TRUE(QvDbObjectId().openObject(kQvDbForWrite).isNull());
  EXPECT_EQ(qvCodeThrownBy([] { QvDbObjectId().safeOpenObject(kQvDbForRead); }), 21u);
}

TEST_F(OpeningTest, ErasedObjectsOpenOnlyWhenAskedFor) {
  QvDbObjectId id = addClosed("a", 1);
  id.stub()->setFlags(kQvStubErased);
  QvDbObjectPtr out;
  EXPECT_EQ(id.openObjectWithResult(out, kQvDbForRead), eQvWasErased);
  EXPECT_TRUE(out.isNull());
  EXPECT_EQ(stateOf(id) & kQvOpenForRead, 0);
  EXPECT_EQ(id.openObjectWithResult(out, kQvDbForRead, true), 0u);
  ASSERT_FALSE(out.isNull());
  EXPECT_TRUE(out->impl()->hasState(kQvOpenErasedWhenOpened));
  EXPECT_TRUE(out->isErasedState());
}

// The erase state an object had when its first open began is kept by the opens that follow
// while it is open, whatever their mode; the open after its close takes the state anew.
TEST_F(OpeningTest, TheEraseStateWhenOpenedIsTakenByTheFirstOpenAlone) {
  struct Case {
    QvDbOpenMode first;
    QvDbOpenMode again;
    bool erasedFirst;
  };
  const Case cases[] = {
      {kQvDbForRead, kQvDbForRead, false},  {kQvDbForRead, kQvDbForWrite, true},
      {kQvDbForWrite, kQvDbForRead, false}, {kQvDbForWrite, kQvDbForNotify, true},
      {kQvDbForNotify, kQvDbForRead, true}, {kQvDbForNotify, kQvDbForWrite, false},
  };
  QvDbHandle handle = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "modes " << c.first << " then " << c.again << ", erased " << c.erasedFirst);
    const QvDbObjectId id = addClosed("a", handle++);
    if (c.erasedFirst) id.stub()->setFlags(kQvStubErased);
    {
      QvDbObjectPtr first = id.safeOpenObject(c.first, true);
      if (c.erasedFirst)
        id.stub()->clearFlags(kQvStubErased);
      else
        id.stub()->setFlags(kQvStubErased);
      QvDbObjectPtr again = id.safeOpenObject(c.again, true);
      EXPECT_EQ(again->impl()->hasState(kQvOpenErasedWhenOpened), c.erasedFirst);
    }
    EXPECT_EQ(id.safeOpenObject(kQvDbForRead, true)->impl()->hasState(kQvOpenErasedWhenOpened), !c.erasedFirst);
  }
}

TEST_F(OpeningTest, StubWithoutObjectGives89AndStaysPermanentlyErased) {
  for (bool erasedBefore : {false, true}) {
    QvDbStub* stub = table_->addStub(nullptr, erasedBefore ? 10 : 11);
    if (erasedBefore) stub->setFlags(kQvStubErased);
    QvDbObjectPtr out;
    EXPECT_EQ(QvDbObjectId(stub).openObjectWithResult(out, kQvDbForRead, true),
              eQvWasPermanentlyErased);
    EXPECT_TRUE(stub->hasFlags(kQvStubErasedForGood));
    EXPECT_EQ(QvDbObjectId(stub).openObjectWithResult(out, kQvDbForRead), eQvWasErased);
  }
}

TEST_F(OpeningTest, WithoutTheObjectClassRegisteredOpeningGives254AndLeavesTheStub) {
  QvDbObjectId id = addClosed("a", 1);
  QvRxObject* held = id.stub()->object();
  LoggedObject::unregisterClass();
  QvDbObject::unregisterClass();
  QvDbObjectPtr out;
  const QvResultCode code = id.openObjectWithResult(out, kQvDbForRead);
  QvDbObject::registerClass();
  LoggedObject::registerClass();
  EXPECT_EQ(code, eQvNotInitializedYet);
  EXPECT_TRUE(out.isNull());
  EXPECT_FALSE(id.stub()->hasFlags(kQvStubErasedForGood)) << "the object is not lost";
  EXPECT_EQ(id.stub()->object(), held);
  EXPECT_EQ(held->referenceCount(), 1);
  EXPECT_EQ(stateOf(id), 0);
  EXPECT_EQ(id.openObjectWithResult(out, kQvDbForRead), 0u) << "and opens once registered";
}

TEST_F(OpeningTest, LoaderStandInIsReplacedByTheObjectItReadsOrGives89) {
  QvDbObjectPtr read = LoggedObject::make(nullptr, "read");
  QvDbStub* stub = table_->addStub(nullptr, 5);
  stub->setObjectSlot(QvRxObjectImpl<StandIn>::createObject(read.get()).get());
  stub->setFlags(kQvStubLoadPending);
  read->impl()->setOpenMode(-1);
  {
    QvDbObjectPtr opened = QvDbObjectId(stub).safeOpenObject(kQvDbForRead);
    EXPECT_EQ(opened.get(), read.get());
    EXPECT_EQ(stub->object(), read.get());
    EXPECT_EQ(read->referenceCount(), 3) << "ours, the stub's and the open's";
  }
  // A stand-in that cannot read its object: the id is dead, no pointer is handed out.
  QvDbStub* broken = table_->addStub(nullptr, 6);
  broken->setObjectSlot(QvRxObjectImpl<StandIn>::createObject(nullptr).get());
  QvDbObjectPtr out;
  EXPECT_EQ(QvDbObjectId(broken).openObjectWithResult(out, kQvDbForRead), eQvWasPermanentlyErased);
  EXPECT_TRUE(out.isNull());
  EXPECT_TRUE(QvDbObjectId(broken).isErased());
}

// A stub that held an object and is given a stand-in instead asks the stand-in at the next
// open: it answers the object it reads, or nothing (89).
TEST_F(OpeningTest, StandInPutWhereAnObjectWasIsAskedForTheObject) {
  QvDbObjectPtr read = LoggedObject::make(nullptr, "read");
  read->impl()->setOpenMode(-1);
  for (QvDbObject* answer : {read.get(), static_cast<QvDbObject*>(nullptr)}) {
    const QvDbObjectId id = addClosed("held", answer != nullptr ? 7 : 8);
    id.stub()->setObjectSlot(QvRxObjectImpl<StandIn>::createObject(answer).get());
    QvDbObjectPtr out;
    EXPECT_EQ(id.openObjectWithResult(out, kQvDbForRead),
              answer != nullptr ? eQvOk : eQvWasPermanentlyErased);
    EXPECT_EQ(out.get(), answer);
  }
}

// A stand-in answers through its protocol query whether or not its stub is marked as waiting
// for the loader: the object it reads, which the stub keeps, or nothing (89).
TEST_F(OpeningTest, StandInAnswersAsItsQueryGivesWithOrWithoutTheLoadPendingMark) {
  struct Case {
    const char* name;
    bool loadPending;
    bool reads;
  };
  const Case cases[] = {
      {"pending, reads", true, true},
      {"pending, reads nothing", true, false},
      {"unmarked, reads", false, true},
      {"unmarked, reads nothing", false, false},
  };
  QvDbHandle handle = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbObjectPtr read = c.reads ? LoggedObject::make(nullptr, "read") : QvDbObjectPtr();
    if (read) read->impl()->setOpenMode(-1);
    QvDbStub* stub = table_->addStub(nullptr, ++handle);
    stub->setObjectSlot(QvRxObjectImpl<StandIn>::createObject(read.get()).get());
    if (c.loadPending) stub->setFlags(kQvStubLoadPending);
    QvDbObjectPtr out;
    EXPECT_EQ(QvDbObjectId(stub).openObjectWithResult(out, kQvDbForRead),
              c.reads ? eQvOk : eQvWasPermanentlyErased);
    EXPECT_EQ(out.get(), read.get());
    if (c.reads) {
      EXPECT_EQ(stub->object(), read.get()) << "the stub keeps the object read";
      EXPECT_EQ(read->referenceCount(), 3) << "ours, the stub's and the open's";
    } else {
      EXPECT_TRUE(stub->hasFlags(kQvStubErasedForGood));
    }
  }
}

TEST_F(OpeningTest, WriteWhileNotifyingGives93AndReadSucceeds) {
  QvDbObjectId id = addClosed("a", 1);
  QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
  auto reactor = LoggingReactor::make(&log_, "t");
  std::vector<QvResultCode> codes;
  reactor->onNotice = [&](const QvDbObject*) {
    for (QvDbOpenMode mode : {kQvDbForRead, kQvDbForWrite, kQvDbForNotify}) {
      QvDbObjectPtr again;
      codes.push_back(id.openObjectWithResult(again, mode));
    }
  };
  object->addTransientReactor(reactor.get());
  object->impl()->setState(kQvOpenGraphicsModified);
  object->closeObject();
  reactor->onNotice = nullptr;
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes[0], 0u);
  EXPECT_EQ(codes[1], eQvWasNotifying);
  EXPECT_EQ(codes[2], eQvWasNotifying);
  EXPECT_FALSE(object->isNotifying());
}

TEST_F(OpeningTest, ObjectOpenForUndoRefusesWriteAndNotifyUnlessEnlisted) {
  QvDbObjectId id = addClosed("a", 1);
  QvDbObjectPtr object = id.safeOpenObject(kQvDbForRead);
  object->impl()->setState(kQvOpenForUndo);
  QvDbObjectPtr out;
  EXPECT_EQ(id.openObjectWithResult(out, kQvDbForWrite), eQvWasOpenForUndo);
  EXPECT_EQ(id.openObjectWithResult(out, kQvDbForNotify), eQvWasOpenForUndo);
  EXPECT_FALSE(object->isWriteEnabled()) << "a refused open changes nothing";
  EXPECT_EQ(object->referenceCount(), 2);
  EXPECT_EQ(id.openObjectWithResult(out, kQvDbForRead), 0u);
  out.release();
  object->impl()->setState(kQvOpenEnlisted);
  EXPECT_EQ(id.openObjectWithResult(out, kQvDbForWrite), 0u);
}

TEST_F(OpeningTest, ModesAddUpAndAVetoLeavesTheObjectClosed) {
  QvDbObjectId id = addClosed("a", 1);
  {
    QvDbObjectPtr writer = id.safeOpenObject(kQvDbForWrite);
    QvDbObjectPtr reader = id.safeOpenObject(kQvDbForRead);
    EXPECT_TRUE(reader->isWriteEnabled()) << "read of an object open for write stays write";
    EXPECT_EQ(reader->impl()->openMode(), kQvDbForWrite);
  }
  {
    QvDbObjectPtr notifier = id.safeOpenObject(kQvDbForNotify);
    EXPECT_EQ(notifier->impl()->openMode(), 1) << "notify reports write";
    EXPECT_NO_THROW(notifier->requireNotifyAccess());
  }
  EXPECT_EQ(stateOf(id) & (kQvOpenForRead | kQvOpenForWrite | kQvOpenForNotify), 0);
  auto* object = static_cast<LoggedObject*>(id.stub()->object());
  object->openVeto = 77;
  QvDbObjectPtr out;
  EXPECT_EQ(id.openObjectWithResult(out, kQvDbForRead), 77u);
  EXPECT_EQ(object->referenceCount(), 1);
  EXPECT_EQ(object->impl()->openMode(), -1);
}

// An object read in place is the one a read open hands out, left closed; whatever a read open
// would refuse (erased, vetoed) or must first bring in (a loader's stand-in, a redirection)
// is no answer in place, and the read access then opens it, answering as the open does.
TEST_F(OpeningTest, ReadInPlaceAnswersAsAReadOpenWithoutOpening) {
  QvDbObjectPtr read = LoggedObject::make(nullptr, "read");
  read->impl()->setOpenMode(-1);
  const QvDbObjectId plain = addClosed("plain", 1);
  const QvDbObjectId erased = addClosed("erased", 2);
  erased.stub()->setFlags(kQvStubErased);
  const QvDbObjectId vetoed = addClosed("vetoed", 3);
  static_cast<LoggedObject*>(vetoed.stub()->object())->openVeto = 77;
  QvDbStub* pending = table_->addStub(nullptr, 4);
  pending->setObjectSlot(QvRxObjectImpl<StandIn>::createObject(read.get()).get());
  pending->setFlags(kQvStubLoadPending);
  QvDbStub* empty = table_->addStub(nullptr, 5);
  struct Case {
    const char* name;
    QvDbObjectId id;
    bool inPlace;
    const QvRxObject* answer;
  };
  const Case cases[] = {
      {"plain", plain, true, plain.stub()->object()},
      {"erased", erased, false, nullptr},
      {"vetoed", vetoed, false, nullptr},
      {"stand-in", QvDbObjectId(pending), false, read.get()},
      {"no object", QvDbObjectId(empty), false, nullptr},
      {"null id", QvDbObjectId(), false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QvDbObject* inPlace = qvDbReadableInPlace(c.id);
    EXPECT_EQ(inPlace != nullptr, c.inPlace);
    if (inPlace != nullptr) {
      EXPECT_EQ(stateOf(c.id), 0) << "nothing is opened";
    }
    const QvDbReadAccess access(c.id);
    EXPECT_EQ(static_cast<const QvRxObject*>(access.get()), c.answer);
  }
  EXPECT_EQ(pending->object(), read.get()) << "the stand-in was opened through";
  EXPECT_TRUE(log_.empty()) << "read in place or opened for read, nobody is told";
}

// An object in place answers for a class only when its own class descends from that class
// and a read open would leave it as it is; the classes are looked at before the veto, which a
// class the object is not of is never asked.
TEST_F(OpeningTest, ReadOpenInPlaceOfAClassNeedsAnObjectOfThatClass) {
  const QvDbObjectId plain = addClosed("plain", 1);
  const QvDbObjectId vetoed = addClosed("vetoed", 2);
  static_cast<LoggedObject*>(vetoed.stub()->object())->openVeto = 77;
  const QvDbObjectId erased = addClosed("erased", 3);
  erased.stub()->setFlags(kQvStubErased);
  struct Case {
    const char* name;
    QvDbObjectId id;
    const QvRxClass* wanted;
    bool inPlace;
    int vetoAsks;
  };
  const Case cases[] = {
      {"its own class", plain, LoggedObject::staticClass(), true, 1},
      {"a base class", plain, QvDbObject::staticClass(), true, 1},
      {"a class it is not of", plain, QvDbObjectReactor::staticClass(), false, 0},
      {"no class", plain, nullptr, false, 0},
      {"vetoed", vetoed, LoggedObject::staticClass(), false, 1},
      {"erased", erased, LoggedObject::staticClass(), false, 0},
      {"null id", QvDbObjectId(), LoggedObject::staticClass(), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* object = c.id.isNull() ? nullptr : static_cast<LoggedObject*>(c.id.stub()->object());
    if (object != nullptr) object->openChecks = 0;
    const QvDbObject* found = qvDbInPlaceAsReadOpenOf(c.id, c.wanted);
    EXPECT_EQ(found != nullptr, c.inPlace);
    if (found != nullptr) {
      EXPECT_EQ(static_cast<const QvRxObject*>(found), c.id.stub()->object());
    }
    if (object != nullptr) {
      EXPECT_EQ(object->openChecks, c.vetoAsks);
    }
  }
  EXPECT_EQ(stateOf(plain), 0) << "nothing is opened";
}

// A stub adopting an object takes over the reference it comes with: none is added, the object
// held before is let go (a database object taking its mark along), and adopting the object it
// holds already drops the reference handed in.
TEST_F(OpeningTest, AStubAdoptingAnObjectTakesOverItsReference) {
  QvDbStub* stub = addClosed("held before", 1).stub();
  const QvDbObjectPtr before(static_cast<QvDbObject*>(stub->object()));
  const QvRxObjectPtr first = QvRxObjectImpl<StandIn>::createObject(nullptr);
  const QvRxObjectPtr second = QvRxObjectImpl<StandIn>::createObject(nullptr);
  stub->adoptObjectSlot(QvRxObjectPtr(first).detach());
  EXPECT_EQ(first->referenceCount(), 2);
  EXPECT_EQ(before->referenceCount(), 1);
  EXPECT_FALSE(stub->hasFlags(kQvStubHoldsDbObject));
  stub->adoptObjectSlot(QvRxObjectPtr(first).detach());
  EXPECT_EQ(first->referenceCount(), 2) << "the object held already";
  stub->adoptObjectSlot(QvRxObjectPtr(second).detach());
  EXPECT_EQ(first->referenceCount(), 1);
  EXPECT_EQ(second->referenceCount(), 2);
  EXPECT_EQ(stub->object(), second.get());
  stub->adoptObjectSlot(nullptr);
  EXPECT_EQ(second->referenceCount(), 1);
}

// Taking the held object over from its owning pointer: a database object moves the pointer's
// reference into the answer, no reference added; a stand-in is asked and kept.
TEST_F(OpeningTest, TakingTheHeldObjectMovesTheReferenceOfAnObjectAndAsksAStandIn) {
  QvDbObjectPtr read = LoggedObject::make(nullptr, "read");
  QvRxObject* object = LoggedObject::make(nullptr, "made").detach();
  QvRxObjectPtr made = QvRxObjectPtr::adopt(object);
  QvDbObjectPtr taken = qvDbTakeHeldObject(made);
  EXPECT_EQ(static_cast<QvRxObject*>(taken.get()), object);
  EXPECT_TRUE(made.isNull()) << "its reference moved";
  EXPECT_EQ(taken->referenceCount(), 1);

  QvRxObjectPtr standIn = QvRxObjectImpl<StandIn>::createObject(read.get());
  const QvRxObject* kept = standIn.get();
  QvDbObjectPtr answered = qvDbTakeHeldObject(standIn);
  EXPECT_EQ(answered.get(), read.get());
  EXPECT_EQ(standIn.get(), kept) << "the stand-in stays";
  EXPECT_EQ(read->referenceCount(), 2) << "ours and the answer's";

  QvRxObjectPtr none;
  EXPECT_TRUE(qvDbTakeHeldObject(none).isNull());

  // Where the object class's protocol may be extended the object is asked, and answering
  // itself it moves the pointer's reference all the same.
  QvDbObjectReactor::staticClass()->attachProtocolExtension(QvDbObject::staticClass(), read.get());
  QvRxObject* asked = LoggedObject::make(nullptr, "asked").detach();
  QvRxObjectPtr askedPtr = QvRxObjectPtr::adopt(asked);
  QvDbObjectPtr itself = qvDbTakeHeldObject(askedPtr);
  QvDbObjectReactor::staticClass()->detachProtocolExtension(QvDbObject::staticClass());
  EXPECT_EQ(static_cast<QvRxObject*>(itself.get()), asked);
  EXPECT_TRUE(askedPtr.isNull()) << "its reference moved";
  EXPECT_EQ(itself->referenceCount(), 1);
}

TEST_F(OpeningTest, RedirectedIdsAcrossTwoTablesCompareEqual) {
  int tagA = 0, tagB = 0;
  auto* databaseA = reinterpret_cast<QvDbDatabase*>(&tagA);
  auto* databaseB = reinterpret_cast<QvDbDatabase*>(&tagB);
  QvStubBTree tableB;
  QvDbStub* source = table_->addStub(databaseA, 0x20);
  QvDbStub* sibling = table_->addStub(databaseA, 0x21);
  QvDbStub* target = tableB.addStub(databaseB, 0x99);
  source->setFlags(kQvStubRedirected);
  source->setExtension(kQvStubExtLinkedId, target);
  const QvDbObjectId redirected(source), other(target), same(sibling);
  EXPECT_TRUE(redirected == other);
  EXPECT_FALSE(redirected != other);
  EXPECT_FALSE(redirected < other || other < redirected);
  EXPECT_EQ(redirected.handle(), 0x99u);
  EXPECT_EQ(redirected.database(), databaseB);
  EXPECT_EQ(redirected.stubDatabase(), databaseA);
  EXPECT_EQ(other.database(), databaseB);
  EXPECT_EQ(other.stubDatabase(), databaseB);
  EXPECT_EQ(other.handle(), 0x99u);
  EXPECT_FALSE(same == other) << "different databases, different targets";
  // Within one database the stubs themselves are compared.
  sibling->setFlags(kQvStubRedirected);
  sibling->setExtension(kQvStubExtLinkedId, source);
  EXPECT_FALSE(same == redirected);
  // A redirection without a target answers nothing and opens as the null id.
  void* dropped = nullptr;
  source->extension(kQvStubExtLinkedId, dropped, true);
  EXPECT_EQ(redirected.handle(), kQvDbNullHandle);
  EXPECT_EQ(redirected.database(), nullptr);
  QvDbObjectPtr out;
  EXPECT_EQ(redirected.openObjectWithResult(out, kQvDbForRead), eQvNullObjectId);
  // A loop of redirections ends as well.
  source->setExtension(kQvStubExtLinkedId, sibling);
  EXPECT_EQ(redirected.openObjectWithResult(out, kQvDbForRead), eQvNullObjectId);
}

// What an id answers of its stub's flags, object and handle, for every state a stub takes, and
// how ids of one table compare.
TEST_F(OpeningTest, IdsAnswerTheirStubsStateAndCompareByStub) {
  QvDbObjectPtr read = LoggedObject::make(nullptr, "read");
  const QvDbObjectId plain = addClosed("plain", 1);
  const QvDbObjectId erased = addClosed("erased", 2);
  erased.stub()->setFlags(kQvStubErased);
  const QvDbObjectId gone = addClosed("gone", 3);
  gone.stub()->setFlags(kQvStubErasedForGood);
  QvDbStub* pending = table_->addStub(nullptr, 4);
  pending->setObjectSlot(QvRxObjectImpl<StandIn>::createObject(read.get()).get());
  pending->setFlags(kQvStubLoadPending);
  QvDbStub* empty = table_->addStub(nullptr, 5);
  empty->setFlags(kQvStubModified | kQvStubHoldsDbObject | kQvStubVisited | kQvStubJustRead | kQvStubKeepAttached);
  struct Case {
    const char* name;
    QvDbObjectId id;
    bool erased, hasObject, loadPending;
    QvDbHandle handle;
  };
  const Case cases[] = {
      {"plain", plain, false, true, false, 1},
      {"erased", erased, true, true, false, 2},
      {"erased for good", gone, true, true, false, 3},
      {"stand-in", QvDbObjectId(pending), false, true, true, 4},
      {"no object, other bits set", QvDbObjectId(empty), true, false, false, 5},
      {"null id", QvDbObjectId(), true, false, false, kQvDbNullHandle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.id.isErased(), c.erased);
    EXPECT_EQ(c.id.hasObject(), c.hasObject);
    EXPECT_EQ(c.id.isLoadPending(), c.loadPending);
    EXPECT_EQ(c.id.objectSlot() != nullptr, c.hasObject);
    EXPECT_EQ(c.id.handle(), c.handle);
    for (const Case& d : cases) {
      const bool same = &c == &d;
      EXPECT_EQ(c.id == d.id, same) << d.name;
      EXPECT_EQ(c.id != d.id, !same) << d.name;
    }
  }
}

TEST_F(OpeningTest, ExtensionsKeepKindOrderAndFoldBackInline) {
  int first = 0, second = 0;
  for (bool linkedFirst : {true, false}) {
    for (std::uint32_t removed : {kQvStubExtLinkedId, kQvStubExtPagerNode}) {
      QvDbStub stub(nullptr, 1);
      if (linkedFirst) stub.setExtension(kQvStubExtLinkedId, &first);
      stub.setExtension(kQvStubExtPagerNode, &second);
      if (!linkedFirst) stub.setExtension(kQvStubExtLinkedId, &first);
      EXPECT_FALSE(stub.hasFlags(kQvStubExtInline));
      void* value = nullptr;
      ASSERT_TRUE(stub.extension(kQvStubExtLinkedId, value));
      EXPECT_EQ(value, &first);
      ASSERT_TRUE(stub.extension(kQvStubExtPagerNode, value));
      EXPECT_EQ(value, &second);
      ASSERT_TRUE(stub.extension(removed, value, true));
      EXPECT_EQ(value, removed == kQvStubExtLinkedId ? static_cast<void*>(&first) : &second);
      EXPECT_TRUE(stub.hasFlags(kQvStubExtInline));
      EXPECT_FALSE(stub.hasFlags(removed));
      const std::uint32_t kept = kQvStubExtKinds & ~removed & (kQvStubExtLinkedId | kQvStubExtPagerNode);
      ASSERT_TRUE(stub.extension(kept, value, true));
      EXPECT_EQ(value, kept == kQvStubExtLinkedId ? static_cast<void*>(&first) : &second);
      EXPECT_EQ(stub.flags(), 0u);
    }
  }
}

TEST_F(OpeningTest, FailedExtensionNodeLeavesTheStubAsItWas) {
  int first = 0, second = 0;
  for (int failing : {0, 1}) {
    QvDbStub stub(nullptr, 1);
    stub.setExtension(kQvStubExtLinkedId, &first);
    {
      QvFailingAllocation failure(failing);
      EXPECT_EQ(qvCodeThrownBy([&] { stub.setExtension(kQvStubExtPagerNode, &second); }), 9u);
    }
    EXPECT_EQ(stub.flags(), std::uint32_t(kQvStubExtLinkedId | kQvStubExtInline));
    void* value = nullptr;
    ASSERT_TRUE(stub.extension(kQvStubExtLinkedId, value));
    EXPECT_EQ(value, &first);
  }
}

}  // namespace
