// Reactors: the close notices in their fixed order, reactors that change the lists while they
// are told, persistent reactors (duplicates, the object itself, dead ids) and closes that tell
// nobody.
#include <algorithm>
#include <functional>
#include <utility>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/rx/common_messages.h"

namespace {

using ReactorTest = ObjectBaseTest;

// An implementation that keeps erased objects in the database.
class KeptOnEraseImpl : public QvDbObjectImpl {
 public:
  bool mayDeleteOnErase() const override { return false; }
};

TEST_F(ReactorTest, CloseSendsTheCollectedEventsInTheirFixedOrder) {
  QvDbObjectId owner = addClosed("owner", 1);
  QvDbObjectPtr made = QvDbObjectPtr::adopt(new LoggedObject(&log_, "a", nullptr, new KeptOnEraseImpl));
  QvDbObjectId id = addObject(made, 2);
  made->setOwnerId(owner);
  made.release();
  auto reactor = LoggingReactor::make(&log_, "t");
  log_.clear();

  QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
  object->addTransientReactor(reactor.get());
  object->impl()->setState(kQvOpenGraphicsModified | kQvOpenXDataModified);
  EXPECT_EQ(object->erase(true), 0u);
  EXPECT_TRUE(object->isResident());
  object.release();
  EXPECT_EQ(log_, (NoticeLog{"t openForChange", "t graphics", "t erase", "t xdata", "t modify",
                             "t close"}))
      << "an erased object does not tell its owner";

  log_.clear();
  object = id.safeOpenObject(kQvDbForWrite, true);
  EXPECT_EQ(object->erase(false), 0u);
  object.release();
  EXPECT_EQ(log_, (NoticeLog{"t openForChange", "t unerase", "t modify", "owner memberModified",
                             "t close"}));

  // The undo player's open: undo, then unadd or readd as the erase state now stands.
  for (bool erased : {true, false}) {
    log_.clear();
    object = id.safeOpenObject(kQvDbForWrite, true);
    object->impl()->setErasedBit(erased);
    object->impl()->setState(kQvOpenForUndo | kQvOpenEraseUndone | kQvOpenChanged);
    object.release();
    ASSERT_GE(log_.size(), 2u);
    EXPECT_EQ(log_[0], "t undo");
    EXPECT_EQ(log_[1], erased ? "t unadd" : "t readd");
    EXPECT_EQ(stateOf(id), 0) << "every event was consumed";
  }
  // An erase changed by undo outside the undo player's open tells nothing of undo.
  log_.clear();
  object = id.safeOpenObject(kQvDbForWrite, true);
  object->impl()->setErasedBit(true);
  object->impl()->setState(kQvOpenEraseUndone | kQvOpenChanged);
  object.release();
  for (const char* undoNotice : {"t undo", "t unadd", "t readd"})
    EXPECT_EQ(std::count(log_.begin(), log_.end(), undoNotice), 0) << undoNotice;
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "t erase"), 1);
}

TEST_F(ReactorTest, ReactorsChangingTheListWhileToldAreSkippedOrWaitForTheNextNotice) {
  QvDbObjectId id = addClosed("a", 1);
  auto first = LoggingReactor::make(&log_, "t1");
  auto second = LoggingReactor::make(&log_, "t2");
  auto third = LoggingReactor::make(&log_, "t3");
  auto late = LoggingReactor::make(&log_, "t4");
  QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
  for (auto* reactor : {first.get(), second.get(), third.get()}) object->addTransientReactor(reactor);
  first->onNotice = [&](const QvDbObject*) {
    object->removeTransientReactor(second.get());
    object->addTransientReactor(late.get());
    first->onNotice = nullptr;
  };
  third->onNotice = [&](const QvDbObject*) { object->removeTransientReactor(third.get()); };
  object->impl()->setState(kQvOpenGraphicsModified);
  object->closeObject();
  EXPECT_EQ(log_, (NoticeLog{"t1 graphics", "t3 graphics", "t1 close", "t4 close"}));
  EXPECT_EQ(third->referenceCount(), 1) << "the removed reactor was released";
}

TEST_F(ReactorTest, PersistentReactorsAreToldPerEntryButNeverTheObjectItself) {
  QvDbObjectId watcher = addClosed("w", 1);
  QvDbObjectId erasedWatcher = addClosed("e", 2);
  erasedWatcher.stub()->setFlags(kQvStubErased);
  QvDbObjectId dead(table_->addStub(nullptr, 3));
  QvDbObjectId id = addClosed("a", 4);
  log_.clear();
  QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
  for (QvDbObjectId reactor : {watcher, id, watcher, erasedWatcher, dead})
    object->addPersistentReactor(reactor);
  object.release();
  log_.clear();
  object = id.safeOpenObject(kQvDbForWrite);
  object->requireWriteAccess();
  object.release();
  EXPECT_EQ(log_, (NoticeLog{"w openForChange", "w openForChange", "e openForChange", "w modify",
                             "w modify", "e modify", "w close", "w close", "e close"}));
  EXPECT_TRUE(dead.stub()->hasFlags(kQvStubErasedForGood));

  object = id.safeOpenObject(kQvDbForWrite);
  object->removePersistentReactor(watcher);
  EXPECT_TRUE(object->hasPersistentReactor(watcher)) << "the duplicate stays";
  EXPECT_EQ(object->persistentReactorIds().length(), 4u);
}

// A watcher that runs hook inside its modify notice.
class HookedWatcher : public LoggedObject {
 public:
  using LoggedObject::LoggedObject;
  void modifyNotice(const QvDbObject* object) override {
    LoggedObject::modifyNotice(object);
    if (hook) std::exchange(hook, nullptr)();
  }
  std::function<void()> hook;
};

// A notice goes to the persistent reactors listed when it began, also past reactors told in
// place and when a reactor changes the list while told; the change shows from the next notice.
TEST_F(ReactorTest, PersistentReactorsChangingTheListWhileToldWaitForTheNextNotice) {
  const QvDbObjectId quiet = addObject(QvDbObjectPtr::adopt(new SilentObject), 1);
  auto* hooked = new HookedWatcher(&log_, "h");
  const QvDbObjectId changer = addObject(QvDbObjectPtr::adopt(hooked), 2);
  const QvDbObjectId removed = addClosed("r", 3);
  const QvDbObjectId later = addClosed("l", 4);
  const QvDbObjectId id = addClosed("a", 5);
  QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
  for (QvDbObjectId reactor : {quiet, changer, removed}) object->addPersistentReactor(reactor);
  object.release();
  object = id.safeOpenObject(kQvDbForWrite);
  log_.clear();
  QvDbObject* closing = object.get();  // the hook runs inside the release, which nulls object
  hooked->hook = [&] {
    closing->removePersistentReactor(removed);
    closing->addPersistentReactor(later);
  };
  object->requireWriteAccess();
  object.release();
  EXPECT_EQ(log_, (NoticeLog{"h openForChange", "r openForChange", "h modify", "r modify", "h close",
                             "l close"}));
}

TEST_F(ReactorTest, ClosesThatTellNobody) {
  auto reactor = LoggingReactor::make(&log_, "t");
  // Opened for write but not changed: not even the close notice.
  QvDbObjectId id = addClosed("a", 1);
  QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
  object->addTransientReactor(reactor.get());
  object.release();
  // A new object erased before its first close: nothing, and it is new no more.
  QvDbObjectPtr fresh = QvDbObjectPtr::adopt(new LoggedObject(&log_, "n", nullptr, new KeptOnEraseImpl));
  fresh->addTransientReactor(reactor.get());
  QvDbObjectId freshId = addObject(fresh, 2);
  EXPECT_EQ(fresh->erase(true), 0u);
  fresh.release();
  EXPECT_EQ(log_, NoticeLog{});
  EXPECT_EQ(stateOf(freshId) & kQvOpenNew, 0);
  EXPECT_TRUE(freshId.isErased());
}

// A class with close notices of its own, counting the closes that ask for them.
class OwnNoticesObject : public SilentObject {
 public:
  void sendCloseNotifications() override {
    ++asked;
    QvDbObject::sendCloseNotifications();
  }
  int asked = 0;
};

// A class with its own close notices is asked for them at every close of a write open, changed
// or not; never at the close of a read open.
TEST_F(ReactorTest, AClassWithItsOwnCloseNoticesIsAskedAtEveryWriteClose) {
  struct Case {
    const char* name;
    QvDbOpenMode mode;
    bool change;
    int asked;
  };
  const Case cases[] = {{"read", kQvDbForRead, false, 0},
                        {"write unchanged", kQvDbForWrite, false, 1},
                        {"write changed", kQvDbForWrite, true, 1},
                        {"notify unchanged", kQvDbForNotify, false, 1}};
  QvDbHandle handle = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* made = new OwnNoticesObject;
    const QvDbObjectId id = addObject(QvDbObjectPtr::adopt(made), handle++);
    QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
    object.release();  // the close that ends the object's first open
    made->asked = 0;
    object = id.safeOpenObject(c.mode);
    if (c.change) object->requireWriteAccess();
    object.release();
    EXPECT_EQ(made->asked, c.asked);
  }
}

// A changed object closed with and without reactors listening: the listeners hear the same
// notices, and the stub's modified flag, the owner's notice and the consumed events are the
// same whoever listens.
TEST_F(ReactorTest, AChangedCloseLeavesTheSameMarksWithAndWithoutListeners) {
  struct Case {
    const char* name;
    bool transient;
    bool persistent;
    NoticeLog heard;
  };
  const Case cases[] = {
      {"nobody", false, false, {"owner memberModified"}},
      {"transient", true, false,
       {"t openForChange", "t graphics", "t modify", "owner memberModified", "t close"}},
      {"persistent", false, true,
       {"w openForChange", "w graphics", "w modify", "owner memberModified", "w close"}},
      {"both", true, true,
       {"t openForChange", "w openForChange", "t graphics", "w graphics", "t modify", "w modify",
        "owner memberModified", "t close", "w close"}},
  };
  QvDbHandle handle = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QvDbObjectId owner = addClosed("owner", handle++);
    const QvDbObjectId watcher = addClosed("w", handle++);
    const QvDbObjectId id = addClosed("a", handle++);
    auto reactor = LoggingReactor::make(&log_, "t");
    QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
    object->setOwnerId(owner);
    if (c.transient) object->addTransientReactor(reactor.get());
    if (c.persistent) object->addPersistentReactor(watcher);
    object.release();
    id.stub()->clearFlags(kQvStubModified);
    log_.clear();
    object = id.safeOpenObject(kQvDbForWrite);
    object->requireWriteAccess();
    object->impl()->setState(kQvOpenGraphicsModified);
    object.release();
    EXPECT_EQ(log_, c.heard);
    EXPECT_TRUE(id.stub()->hasFlags(kQvStubModified));
    EXPECT_EQ(stateOf(id), 0) << "every event was consumed";
  }
}

// A reactor whose class handles no notice and counts its close steps.
class CountingCloseObject : public SilentObject {
 public:
  void onClose() override { ++closeSteps; }
  int closeSteps = 0;
};

// A persistent reactor whose class handles none of the notices still shows what opening it for
// each notice and closing it again does: its own close step, the open state it is held in
// elsewhere (a refused open adds nothing), and the nesting count a close resets.
TEST_F(ReactorTest, AReactorHandlingNoNoticeShowsWhatItsOpensForTheNoticesDo) {
  constexpr std::uint16_t kNotifyOpen = kQvOpenForRead | kQvOpenForWrite | kQvOpenForNotify;
  struct Case {
    const char* name;
    bool countsCloseSteps;
    std::uint16_t heldWith;  // open-state bits the test holds the reactor open with; 0 closed
    bool nested;
    int closeSteps;
    std::uint16_t state;
  };
  const Case cases[] = {
      {"closed", false, 0, false, 0, 0},
      {"with a close step of its own", true, 0, false, 3, 0},
      {"closed inside a nesting", false, 0, true, 0, 0},
      {"held open for read", false, kQvOpenForRead, false, 0, kNotifyOpen},
      {"held open for undo", false, kQvOpenForRead | kQvOpenForUndo, false, 0,
       kQvOpenForRead | kQvOpenForUndo},
  };
  QvDbHandle handle = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingCloseObject* counting = c.countsCloseSteps ? new CountingCloseObject : nullptr;
    QvDbObjectPtr reactor = QvDbObjectPtr::adopt(counting != nullptr ? counting : new SilentObject);
    const QvDbObjectId reactorId = addObject(reactor, handle++);
    reactor.release();
    if (c.heldWith != 0) {
      reactor = reactorId.safeOpenObject(kQvDbForRead);
      reactor->impl()->setState(c.heldWith);
    }
    QvDbObject& watcher = *static_cast<QvDbObject*>(reactorId.stub()->object());
    if (c.nested) watcher.adjustNestingCount(true);
    const QvDbObjectId id = addClosed("a", handle++);
    QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
    object->addPersistentReactor(reactorId);
    object.release();
    if (counting != nullptr) counting->closeSteps = 0;
    object = id.safeOpenObject(kQvDbForWrite);
    object->requireWriteAccess();
    object.release();  // open for change, modify, close
    EXPECT_EQ(counting != nullptr ? counting->closeSteps : 0, c.closeSteps);
    EXPECT_EQ(watcher.impl()->openState(), c.state);
    EXPECT_EQ(watcher.impl()->nestingCount(), 0);
    EXPECT_EQ(watcher.referenceCount(), c.heldWith != 0 ? 2 : 1);
    if (c.heldWith != 0) watcher.impl()->clearState(kQvOpenForUndo);
  }
}

using ReadCloseTest = DatabaseObjectTest;

// While a file is read, the close that ends an object's read tells its owner nothing when the
// owner is read already; an owner waiting for the loader, and every other close of a changed
// object, is told.
TEST_F(ReadCloseTest, TheCloseEndingAReadTellsNoOwnerAlreadyRead) {
  struct Case {
    const char* name;
    bool reading;
    bool justRead;
    bool ownerPending;
    bool told;
  };
  const Case cases[] = {
      {"a change", false, false, false, true},
      {"a read on demand after the file's read", false, true, false, true},
      {"a change while a file is read", true, false, false, true},
      {"the end of a read", true, true, false, false},
      {"the end of a read, the owner waiting", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QvDbDatabasePtr database = newDatabase();
    QvDbObjectPtr owner = LoggedObject::make(&log_, "owner");
    const QvDbObjectId ownerId = database->addObject(owner.get());
    owner.release();
    QvDbObjectPtr member = LoggedObject::make(&log_, "a");
    const QvDbObjectId id = database->addObject(member.get(), ownerId);
    member.release();
    if (c.ownerPending) ownerId.stub()->setFlags(kQvStubLoadPending);
    database->databaseImpl()->readingFile = c.reading;
    member = id.safeOpenObject(kQvDbForWrite);
    if (c.justRead) id.stub()->setFlags(kQvStubJustRead);
    member->requireWriteAccess();
    log_.clear();
    member.release();
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "owner memberModified"), c.told ? 1 : 0);
    EXPECT_FALSE(id.stub()->hasFlags(kQvStubJustRead));
    ownerId.stub()->clearFlags(kQvStubLoadPending);
    database->databaseImpl()->readingFile = false;
  }
}

// Reactors whose classes take their own handler for one object notice only, logging it as
// "w <notice>"; the base's for every other notice and the close step.
class OneNoticeWatcher : public SilentObject {
 public:
  explicit OneNoticeWatcher(NoticeLog* log) : log_(log) {}

 protected:
  void note(const char* what) { log_->push_back(std::string("w ") + what); }

 private:
  NoticeLog* log_;
};
class OpenForChangeWatcher : public OneNoticeWatcher {
  using OneNoticeWatcher::OneNoticeWatcher;
  void openForChangeNotice(const QvDbObject*) override { note("openForChange"); }
};
class GraphicsWatcher : public OneNoticeWatcher {
  using OneNoticeWatcher::OneNoticeWatcher;
  void geometryNotice(const QvDbObject*) override { note("graphics"); }
};
class XDataWatcher : public OneNoticeWatcher {
  using OneNoticeWatcher::OneNoticeWatcher;
  void xdataNotice(const QvDbObject*) override { note("xdata"); }
};
class ModifyWatcher : public OneNoticeWatcher {
  using OneNoticeWatcher::OneNoticeWatcher;
  void modifyNotice(const QvDbObject*) override { note("modify"); }
};
class CloseWatcher : public OneNoticeWatcher {
  using OneNoticeWatcher::OneNoticeWatcher;
  void closeNotice(QvDbObjectId) override { note("close"); }
};

// The objects of a close that ends an object's read from a file: the owner, read already (or
// waiting for the loader), the member, a silent reactor held open elsewhere and a silent one
// closed, both listed as the member's persistent reactors with any others the test adds.
class ReadClose {
 public:
  ReadClose(QvDbDatabase& database, QvDbObjectPtr owner) : database_(database) {
    ownerId = database.addObject(owner.get());
    owner.release();
    QvDbObjectPtr member = LoggedObject::make(nullptr, "a", nullptr);
    memberId = database.addObject(member.get(), ownerId);
    member.release();
    held = add(QvDbObjectPtr::adopt(new SilentObject));
    watch(held);
    watch(add(QvDbObjectPtr::adopt(new SilentObject)));
  }
  ~ReadClose() { database_.databaseImpl()->readingFile = false; }
  QvDbObjectId add(QvDbObjectPtr object) {
    const QvDbObjectId id = database_.addObject(object.get());
    object.release();
    return id;
  }
  void watch(QvDbObjectId reactor) {
    QvDbObjectPtr member = memberId.safeOpenObject(kQvDbForWrite);
    member->addPersistentReactor(reactor);
  }
  // The member opened for write as the loader leaves it, with state set, while the silent
  // reactor is held open for read elsewhere.
  QvDbObjectPtr open(std::uint16_t state) {
    heldOpen = held.safeOpenObject(kQvDbForRead);
    database_.databaseImpl()->readingFile = true;
    QvDbObjectPtr member = memberId.safeOpenObject(kQvDbForWrite);
    memberId.stub()->setFlags(kQvStubJustRead);
    member->impl()->setState(state);
    return member;
  }

  QvDbObjectId ownerId, memberId, held;
  QvDbObjectPtr heldOpen;

 private:
  QvDbDatabase& database_;
};

constexpr std::uint16_t kReadState =
    kQvOpenNew | kQvOpenChanged | kQvOpenGraphicsModified | kQvOpenXDataModified;
constexpr std::uint16_t kNotifyOpen = kQvOpenForRead | kQvOpenForWrite | kQvOpenForNotify;

// The close ending a read tells each persistent reactor the notices its class hears, whether
// the others are told in place or not, and leaves a silent reactor held open elsewhere as an
// open for each notice leaves it.
TEST_F(ReadCloseTest, TheCloseEndingAReadTellsEachReactorWhatItsClassHears) {
  struct Case {
    const char* name;
    std::function<QvDbObject*(NoticeLog*)> listener;  // null: silent reactors only
    bool transient;                                    // a transient reactor "t" listens too
    NoticeLog heard;
  };
  const Case cases[] = {
      {"silent reactors only", nullptr, false, {}},
      {"open for change", [](NoticeLog* log) { return new OpenForChangeWatcher(log); }, false,
       {"w openForChange"}},
      {"graphics", [](NoticeLog* log) { return new GraphicsWatcher(log); }, false, {"w graphics"}},
      {"extended data", [](NoticeLog* log) { return new XDataWatcher(log); }, false, {"w xdata"}},
      {"modify", [](NoticeLog* log) { return new ModifyWatcher(log); }, false, {"w modify"}},
      {"close", [](NoticeLog* log) { return new CloseWatcher(log); }, false, {"w close"}},
      {"a transient reactor", nullptr, true,
       {"t openForChange", "t graphics", "t xdata", "t modify", "t close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QvDbDatabasePtr database = newDatabase();
    ReadClose read(*database, LoggedObject::make(&log_, "owner"));
    if (c.listener) read.watch(read.add(QvDbObjectPtr::adopt(c.listener(&log_))));
    auto transient = LoggingReactor::make(&log_, "t");
    QvDbObjectPtr member = read.open(kReadState);
    if (c.transient) member->addTransientReactor(transient.get());
    log_.clear();
    member.release();
    EXPECT_EQ(log_, c.heard);
    EXPECT_EQ(read.heldOpen->impl()->openState() & kNotifyOpen, kNotifyOpen);
    EXPECT_TRUE(read.memberId.stub()->hasFlags(kQvStubModified));
    EXPECT_EQ(stateOf(read.memberId) & ~kQvOpenKeptOnClose, 0) << "every event was consumed";
  }
}

// An owner whose member-modified step runs hook.
class HookedOwner : public LoggedObject {
 public:
  using LoggedObject::LoggedObject;
  void memberModified(const QvDbObject* member) override {
    LoggedObject::memberModified(member);
    if (hook) std::exchange(hook, nullptr)();
  }
  std::function<void()> hook;
};

// Database reactors running hook in one notice each.
class HookedDatabaseReactor : public QvDbDatabaseReactor {
 public:
  static QvRxClass* staticClass() { return QvDbDatabaseReactor::staticClass(); }
  std::function<void()> hook;

 protected:
  void run() {
    if (hook) std::exchange(hook, nullptr)();
  }
};
class OpenForChangeHook : public HookedDatabaseReactor {
  void openForChangeNotice(const QvDbDatabase*, const QvDbObject*) override { run(); }
};
class AddHook : public HookedDatabaseReactor {
  void addNotice(const QvDbDatabase*, const QvDbObject*) override { run(); }
};
class ModifyHook : public HookedDatabaseReactor {
  void modifyNotice(const QvDbDatabase*, const QvDbObject*) override { run(); }
};
class EraseHook : public HookedDatabaseReactor {
  void eraseNotice(const QvDbDatabase*, const QvDbObject*, bool) override { run(); }
};
class ReaddHook : public HookedDatabaseReactor {
  void readdNotice(const QvDbDatabase*, const QvDbObject*) override { run(); }
};

// What the close ending a read runs between its notices (the owner told, a database reactor
// hearing the open for change, the add, the modify, the erase or the undo's readd) may add a
// reactor to the object: the notices after it reach that one, though every reactor listed
// before was silent.
TEST_F(ReadCloseTest, AReactorAddedBetweenTheNoticesOfTheCloseEndingAReadHearsTheRest) {
  struct Case {
    const char* name;
    bool ownerPending;
    std::function<HookedDatabaseReactor*()> databaseReactor;
    std::uint16_t state;
    bool erase;
    NoticeLog heard;
  };
  const Case cases[] = {
      {"the owner waiting", true, nullptr, kReadState, false, {"t close"}},
      {"a database reactor's open for change", false, [] { return new QvRxObjectImpl<OpenForChangeHook>; },
       kReadState, false, {"t graphics", "t xdata", "t modify", "t close"}},
      {"a database reactor's add", false, [] { return new QvRxObjectImpl<AddHook>; }, kReadState, false,
       {"t graphics", "t xdata", "t modify", "t close"}},
      {"a database reactor's modify", false, [] { return new QvRxObjectImpl<ModifyHook>; }, kReadState, false,
       {"t close"}},
      {"a database reactor's erase", false, [] { return new QvRxObjectImpl<EraseHook>; }, kQvOpenChanged,
       true, {"t modify", "t close"}},
      {"a database reactor's readd", false, [] { return new QvRxObjectImpl<ReaddHook>; },
       kQvOpenChanged | kQvOpenForUndo | kQvOpenEraseUndone, false, {"t modify", "t close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QvDbDatabasePtr database = newDatabase();
    auto* owner = new HookedOwner(&log_, "owner");
    ReadClose read(*database, QvDbObjectPtr::adopt(owner));
    if (c.ownerPending) read.ownerId.stub()->setFlags(kQvStubLoadPending);
    QvSmartPtr<HookedDatabaseReactor> watcher;
    if (c.databaseReactor) {
      watcher = QvSmartPtr<HookedDatabaseReactor>::adopt(c.databaseReactor());
      database->addReactor(watcher.get());
    }
    auto late = LoggingReactor::make(&log_, "t");
    QvDbObjectPtr member = read.open(c.state);
    if (c.erase) member->impl()->setErasedBit(true);
    QvDbObject* closing = member.get();
    const std::function<void()> addLate = [&] { closing->addTransientReactor(late.get()); };
    owner->hook = addLate;
    if (watcher) watcher->hook = addLate;
    log_.clear();
    member.release();
    log_.erase(std::remove(log_.begin(), log_.end(), "owner memberModified"), log_.end());
    EXPECT_EQ(log_, c.heard);
    if (watcher) database->removeReactor(watcher.get());
    read.ownerId.stub()->clearFlags(kQvStubLoadPending);
  }
}

TEST_F(ReactorTest, AFailingNoticeEndsTheSendingAndClearsTheNotifyingBit) {
  QvDbObjectId id = addClosed("a", 1);
  auto reactor = LoggingReactor::make(&log_, "t");
  reactor->onNotice = [](const QvDbObject*) { throw QvError(eQvInvalidInput); };
  QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
  object->addTransientReactor(reactor.get());
  object->impl()->setState(kQvOpenGraphicsModified);
  EXPECT_EQ(qvCodeThrownBy([&] { object->closeObject(); }), 5u);
  EXPECT_FALSE(object->isNotifying());
  EXPECT_EQ(log_, (NoticeLog{"t graphics"}));
  // The same failure in the close of a release stays inside it.
  object->impl()->setState(kQvOpenForWrite | kQvOpenGraphicsModified);
  EXPECT_NO_THROW(object.release());
  EXPECT_EQ(stateOf(id), 0);
  reactor->onNotice = nullptr;
}

}  // namespace
