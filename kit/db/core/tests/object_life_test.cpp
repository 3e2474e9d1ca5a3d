// The life of an object: creation, counting and closing, erasing, and the access checks.
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/rx/result_codes.h"

namespace {

using ObjectLifeTest = ObjectBaseTest;

// The pointer returned by make() holds the one reference, so release() takes the count from 1 to 0
// and destroys the object. The reactor hears only of the deletion: no close notice comes first,
// because nothing else keeps the object.
TEST_F(ObjectLifeTest, NewObjectIsOpenForEverythingAndDiesAtItsOnlyRelease) {
  int alive = 0;
  QvDbObjectPtr object = LoggedObject::make(&log_, "a", &alive);
  auto reactor = LoggingReactor::make(&log_, "t");
  EXPECT_EQ(object->impl()->openState(), 0x2520);
  EXPECT_EQ(object->referenceCount(), 1);
  EXPECT_FALSE(object->isResident());
  EXPECT_NO_THROW(object->requireWriteAccess());
  object->addTransientReactor(reactor.get());
  object.release();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(log_, (NoticeLog{"t delete"}));
  EXPECT_EQ(reactor->referenceCount(), 1) << "the object let go of its reactor";
}

// An object in a stub counts the stub's reference plus one per open, so two readers make 3.
// Releases take it to 2, still readable, then to 1, and only that last one closes it.
TEST_F(ObjectLifeTest, OpenedTwiceForReadClosesOnceAtTheSecondRelease) {
  QvDbObjectId id = addClosed("a", 1);
  auto* object = static_cast<LoggedObject*>(id.stub()->object());
  // All three bits are set while the object is closed. The last close must drop the two modified
  // bits and leave the kept one, which is then the whole state.
  object->impl()->setState(kQvOpenKeptOnClose | kQvOpenGraphicsModified | kQvOpenXDataModified);
  QvDbObjectPtr first = id.safeOpenObject(kQvDbForRead);
  QvDbObjectPtr second = id.safeOpenObject(kQvDbForRead);
  EXPECT_EQ(object->referenceCount(), 3);
  first.release();
  EXPECT_TRUE(object->isReadEnabled()) << "one reader is left";
  second.release();
  EXPECT_EQ(object->referenceCount(), 1);
  EXPECT_EQ(object->impl()->openState(), kQvOpenKeptOnClose);
  EXPECT_EQ(object->impl()->openMode(), -1);
}

TEST_F(ObjectLifeTest, FirstCloseOfANewResidentObjectClearsItsNewState) {
  QvDbObjectPtr object = LoggedObject::make(&log_, "a");
  auto reactor = LoggingReactor::make(&log_, "t");
  object->addTransientReactor(reactor.get());
  const QvDbObjectId id = addObject(object, 7);
  EXPECT_EQ(object->objectId(), id);
  EXPECT_EQ(object->handleOf(), 7u);
  EXPECT_EQ(object->drawableId(), id.stub());
  EXPECT_EQ(QvSmartPtr<QvGiDrawable>::cast(object.get()).get(), object.get());
  // The stub now holds a reference too, so this release closes the object instead of destroying
  // it: the log ends in "t close", not "t delete".
  object.release();
  EXPECT_EQ(log_, (NoticeLog{"t openForChange", "t modify", "t close"}));
  EXPECT_EQ(stateOf(id), 0);
  EXPECT_TRUE(id.stub()->hasFlags(kQvStubModified));
}

TEST_F(ObjectLifeTest, EraseResultsAndStates) {
  QvDbObjectPtr loose = LoggedObject::make(nullptr, "loose");
  EXPECT_EQ(loose->erase(true), eQvNoDatabase);

  // One object passes through three cases below. It is released before each change of the stub's
  // erased flag, so every case starts from a fresh open.
  QvDbObjectId id = addClosed("a", 1);
  QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
  EXPECT_EQ(object->erase(false), 0u) << "unerasing what is not erased does nothing";
  EXPECT_FALSE(object->isUndoRecorded());
  object.release();
  id.stub()->setFlags(kQvStubErased);
  // The second argument asks for erased objects as well; without it an id whose stub is flagged
  // erased refuses to open.
  object = id.safeOpenObject(kQvDbForWrite, true);
  EXPECT_EQ(object->erase(true), 0u) << "erasing what is erased does nothing";
  EXPECT_FALSE(object->isUndoRecorded());
  EXPECT_TRUE(object->isResident());
  object.release();
  id.stub()->clearFlags(kQvStubErased);
  object = id.safeOpenObject(kQvDbForWrite);
  // The veto's own number comes back as the result of erase().
  static_cast<LoggedObject*>(object.get())->eraseVeto = 55;
  EXPECT_EQ(object->erase(true), 55u);
  EXPECT_FALSE(id.isErased()) << "a veto leaves the state";
  EXPECT_TRUE(object->isResident());
}

TEST_F(ObjectLifeTest, EraseWithNoUndoDetachesTheObjectWhichMayBeAddedAgain) {
  int alive = 0;
  QvDbObjectId id = addClosed("a", 1, &alive);
  QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
  auto reactor = LoggingReactor::make(&log_, "t");
  object->addTransientReactor(reactor.get());
  // Set so that the state check after the erase can show this bit surviving while the object
  // returns to its new state.
  object->impl()->setState(kQvOpenKept15);
  EXPECT_EQ(object->erase(true), 0u);
  EXPECT_FALSE(object->isResident());
  EXPECT_TRUE(id.stub()->hasFlags(kQvStubErasedForGood | kQvStubErased));
  EXPECT_EQ(id.stub()->object(), nullptr);
  EXPECT_EQ(object->impl()->openState(), kQvOpenNewObject | kQvOpenKept15);
  // The stub has let go of its reference, so only the local pointer keeps the object alive. That
  // is why it can be added again below.
  EXPECT_EQ(object->referenceCount(), 1);
  // The close notice arrives during erase() itself, while the local pointer is still held.
  EXPECT_EQ(log_, (NoticeLog{"t openForChange", "t erase", "t modify", "t close"}));
  QvDbObjectPtr out;
  // Asking for erased objects does not help here: an id erased for good stays dead, and adding the
  // object again gives it another id.
  EXPECT_EQ(id.openObjectWithResult(out, kQvDbForRead, true), eQvWasPermanentlyErased);

  const QvDbObjectId again = addObject(object, 2);
  EXPECT_EQ(object->objectId(), again);
  object.release();
  EXPECT_EQ(alive, 1) << "the new stub keeps it";
}

TEST_F(ObjectLifeTest, AccessChecksThrowTheirCodes) {
  QvDbObjectId id = addClosed("a", 1);
  // A raw pointer to an object that only its stub holds. It is never opened, so even reading its
  // id or owner throws.
  auto* closed = static_cast<LoggedObject*>(addClosed("b", 2).stub()->object());
  QvDbObjectPtr reader = id.safeOpenObject(kQvDbForRead);
  QvDbObjectPtr loose = LoggedObject::make(nullptr, "loose");
  // The calls capture the locals by reference and run only in the loop at the end, so the objects
  // must stay in scope until then.
  struct Case {
    const char* what;
    std::function<void()> call;
    QvResultCode code;
  };
  const Case cases[] = {
      {"read of a closed object", [&] { closed->objectId(); }, 61},
      {"owner of a closed object", [&] { closed->ownerId(); }, 61},
      {"write on a reader", [&] { reader->requireWriteAccess(); }, 62},
      {"reactor added by a reader", [&] { reader->addPersistentReactor(id); }, 62},
      {"notify on a reader", [&] { reader->requireNotifyAccess(); }, 12},
      {"owner of a loose object", [&] { loose->setOwnerId(id); }, 138},
  };
  for (const Case& c : cases) EXPECT_EQ(qvCodeThrownBy(c.call), c.code) << c.what;
}

TEST_F(ObjectLifeTest, UpgradeToWriteAddsWriteAccessWithoutAnotherReference) {
  QvDbObjectId id = addClosed("a", 1);
  auto reactor = LoggingReactor::make(&log_, "t");
  QvDbObjectPtr object = id.safeOpenObject(kQvDbForRead);
  object->addTransientReactor(reactor.get());
  // The count stays at 2, the stub's and the open's, so the single release below ends both the
  // read and the write access.
  object->upgradeToWrite();
  EXPECT_TRUE(object->isWriteEnabled());
  EXPECT_EQ(object->referenceCount(), 2);
  // Throws 62 on an object open only for read, so passing here proves the upgrade took effect.
  object->requireWriteAccess();
  object.release();
  EXPECT_EQ(log_, (NoticeLog{"t openForChange", "t modify", "t close"}));
  EXPECT_EQ(stateOf(id), 0);
}

TEST_F(ObjectLifeTest, OwnerAndReactorSettersKeepTheGraphicsBit) {
  QvDbObjectId owner = addClosed("owner", 1);
  QvDbObjectId id = addClosed("a", 2);
  // Each pass opens the object anew, and leaving the scope closes it. The setters must neither
  // raise the graphics bit in the first pass nor clear it in the second.
  for (bool graphicsModified : {false, true}) {
    QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
    if (graphicsModified) object->impl()->setState(kQvOpenGraphicsModified);
    object->setOwnerId(owner);
    object->addPersistentReactor(owner);
    // Removing the reactor again lets the second pass start without it.
    object->removePersistentReactor(owner);
    EXPECT_EQ(object->isModifiedFlag3(), graphicsModified);
    EXPECT_EQ(object->ownerId(), owner);
  }
}

}  // namespace
