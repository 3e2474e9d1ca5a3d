/*
 * Exercises a database through its public calls and its record: handle assignment, the class map,
 * creation and destruction, change notices, construction defaults and raw header stores. Reactors
 * derived from Watcher append one line per notice to the fixture's log, so a single comparison
 * checks which notices came and in what order. Objects are made through the fixture's add(), which
 * leaves them closed and owned by the database; alive_ then shows when they are destroyed. Tests
 * that look at one action clear the log just before it, because earlier additions and opens may
 * already have written to it.
 */
#include "kit/db/core/database/database.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/file_class_registration.h"
#include "kit/db/core/object/editor.h"
#include "kit/db/core/object/proxy_class.h"
#include "kit/db/core/object/object_context_manager.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/ids/stub_btree.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/rx_dictionary.h"
#include "kit/db/core/ids/id_messages.h"
#include "kit/db/core/object/core_messages.h"

namespace database_tests {

// A reactor of kind Base (event or database reactor) logging the database notices it hears;
// onDestroying runs inside that notice.
template <class Base>
class Watcher : public Base {
 public:
  Watcher(NoticeLog* log, std::string name) : log_(log), name_(std::move(name)) {}
  static QvSmartPtr<Watcher> make(NoticeLog* log, std::string name) {
    return makeLoggingReactor<Watcher>(log, std::move(name));
  }
  static QvRxClass* staticClass() { return Base::staticClass(); }

  // The count is read inside the notice, so the plain word "destroying" in a log also proves that
  // exactly one reference was left at that moment.
  void databaseDestroying(QvDbDatabase* database) override {
    note(database->referenceCount() == 1 ? "destroying" : "destroying while referenced");
    if (onDestroying) onDestroying(database);
  }
  // May stay empty. It runs after the line is logged, so a callback that throws still leaves its
  // notice in the log.
  std::function<void(QvDbDatabase*)> onDestroying;

 protected:
  void note(const char* what) { log_->push_back(name_ + " " + what); }

 private:
  // Not owned: the log has to outlive every notice this reactor can still receive.
  NoticeLog* log_;
  std::string name_;
};

class EventWatcher : public Watcher<QvRxEventReactor> {
 public:
  using Watcher::Watcher;
  void databaseCreated(QvDbDatabase*) override { note("created"); }
};
using DatabaseWatcher = Watcher<QvDbDatabaseReactor>;

// A database reactor logging the change notices of the database's objects; onNotice runs
// inside each.
class ObjectNoticeWatcher : public DatabaseWatcher {
 public:
  using Watcher::Watcher;
  // Hides the inherited make(), which would construct a plain DatabaseWatcher without the handlers
  // below.
  static QvSmartPtr<ObjectNoticeWatcher> make(NoticeLog* log, std::string name) {
    return makeLoggingReactor<ObjectNoticeWatcher>(log, std::move(name));
  }
  void openForChangeNotice(const QvDbDatabase* database, const QvDbObject*) override { heard(database, "openForChange"); }
  void modifyNotice(const QvDbDatabase* database, const QvDbObject*) override { heard(database, "modify"); }
  std::function<void(QvDbDatabase*)> onNotice;

 private:
  // Logs first and calls back second. The const_cast is there because the notices pass a const
  // database, while a callback may want to change its reactor list.
  void heard(const QvDbDatabase* database, const char* what) {
    note(what);
    if (onNotice) onNotice(const_cast<QvDbDatabase*>(database));
  }
};

// A database reactor that takes its own handler for the modify notice alone.
class ModifyWatcher : public DatabaseWatcher {
 public:
  using Watcher::Watcher;
  static QvSmartPtr<ModifyWatcher> make(NoticeLog* log, std::string name) {
    return makeLoggingReactor<ModifyWatcher>(log, std::move(name));
  }
  // Overrides this one handler and leaves the open-for-change handler to the base, which the test
  // of mixed reactors depends on.
  void modifyNotice(const QvDbDatabase*, const QvDbObject*) override { note("modify"); }
};

class Database : public DatabaseObjectTest {
 protected:
  // The local pointer lets go on return, so the object is closed and only the database holds it
  // afterwards. Handle 0 asks for the next free handle; any other value is requested as it stands.
  // To work on the object, the caller opens it again through the returned id.
  QvDbObjectId add(QvDbDatabase& database, const char* name, QvDbHandle handle) {
    QvDbObjectPtr object = LoggedObject::make(&log_, name, &alive_);
    return database.addObject(object.get(), QvDbObjectId(), handle);
  }
  // Number of LoggedObjects made through add() that still exist; it falls when an object is really
  // destroyed, not when it is closed.
  int alive_ = 0;
};

TEST_F(Database, HandlesComeFromTheSeedAndAreNeverGivenTwice) {
  QvDbDatabasePtr database = newDatabase();
  // An explicit handle moves the seed past itself: after 0x50 the next automatic handle is 0x51.
  EXPECT_EQ(add(*database, "a", 0x50).handle(), 0x50u);
  EXPECT_EQ(add(*database, "b", 0).handle(), 0x51u);

  // With true, an unknown handle gets an id that has no object yet. Asking again, with or without
  // true, finds that same id.
  QvDbObjectId pending = database->idFromHandle(0x70, true);
  EXPECT_FALSE(pending.hasObject());
  EXPECT_EQ(database->idFromHandle(0x70, true), pending);
  EXPECT_EQ(database->idFromHandle(0x70), pending);
  // A handle reserved without an object still counts as taken, so adding under 0x70 is refused.
  // The reservation has moved the seed as well, and the refused add uses nothing up: the next
  // automatic handle is 0x71.
  EXPECT_EQ(qvCodeThrownBy([&] { add(*database, "c", 0x70); }), eQvHandleExists);
  EXPECT_EQ(add(*database, "d", 0).handle(), 0x71u);

  // A plain lookup answers null both for handle 0 and for a handle nobody has used; only the
  // request to create an id for 0 raises.
  EXPECT_TRUE(database->idFromHandle(0).isNull());
  EXPECT_TRUE(database->idFromHandle(0x99).isNull());
  EXPECT_EQ(qvCodeThrownBy([&] { database->idFromHandle(0, true); }), eQvInvalidInput);
}

TEST_F(Database, AddedObjectIsResidentOnceWithItsOwnerAndClass) {
  QvDbDatabasePtr database = newDatabase();
  QvDbObjectPtr object = LoggedObject::make(&log_, "o");
  // The owner needs no object behind it: an id reserved by handle is enough for ownerId() to
  // report it.
  QvDbObjectId owner = database->idFromHandle(0x20, true);
  QvDbObjectId id = database->addObject(object.get(), owner, 0x30);
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(object->objectId(), id);
  EXPECT_EQ(object->database(), database.get());
  EXPECT_EQ(object->ownerId(), owner);
  // An object already in a database is not added a second time, and a null object is not an error;
  // both yield a null id.
  EXPECT_TRUE(database->addObject(object.get()).isNull());
  EXPECT_TRUE(database->addObject(nullptr).isNull());
  // Adding the object also entered its class, which takes the first index of the so far empty map.
  EXPECT_EQ(database->databaseImpl()->classMap().indexOfName(u"LoggedObject"), 0);
  EXPECT_NE(database->databaseImpl()->undoFlags & kQvUndoRecordAgain, 0u);
}

TEST_F(Database, HandseedIsTheLargerOfTheTableAndTheFileSeed) {
  QvDbDatabasePtr database = newDatabase();
  QvDbDatabaseImpl* record = database->databaseImpl();
  EXPECT_EQ(record->fileHandseed(), 0u);
  // The table's own seed is now 0x180. The stored 0x200 is larger and wins, and the next automatic
  // handle is 0x200 itself.
  add(*database, "a", 0x17F);
  record->storeHandseed(0x200);
  EXPECT_EQ(database->handseed(), 0x200u);
  EXPECT_EQ(add(*database, "b", 0).handle(), 0x200u);
  // Now the table leads: 0x23F is in use, so its seed of 0x240 exceeds the stored 0x200.
  add(*database, "c", 0x23F);
  EXPECT_EQ(database->handseed(), 0x240u);
  // The successor of the largest 32-bit handle is 0x100000000. Table and file seed agree on it
  // here, and a seed cut to 32 bits would show up as 0.
  add(*database, "d", 0xFFFFFFFFu);
  record->storeHandseed(0x100000000u);
  EXPECT_EQ(database->handseed(), 0x100000000u);
}

TEST_F(Database, DrawingClassesTakeNumbersFromTheirEntries) {
  QvDbDatabasePtr database = newDatabase();
  QvRxClassesDictionaryImpl& map = database->databaseImpl()->classMap();
  QvRxClass* first = LoggedObject::staticClass();
  QvRxClass* second = QvDbObjectReactor::staticClass();
  QvRxClass* placed = QvDbDatabaseReactor::staticClass();
  database->registerDrawingClass(first, true);
  database->registerDrawingClass(second, false);
  database->registerDrawingClass(second, false);  // present, not moved: nothing
  ASSERT_EQ(map.entryCount(), 2);

  // Two classes hold indexes 0 and 1. Number 505 belongs to index 5, so indexes 2 to 4 are filled
  // with empty entries and the count goes from 2 to 6.
  database->registerDrawingClassAt(505, placed);
  ASSERT_EQ(map.entryCount(), 6);
  for (int index : {2, 3, 4}) EXPECT_EQ(map.itemAtIndex(index).get(), nullptr) << index;  // empty
  EXPECT_EQ(map.indexOfName(placed->className()) + kQvFirstDrawingClassNumber, 505);

  // The class is appended at index 6, and its name now leads there. The old entry at index 1 keeps
  // the class, so numbers already given to other classes do not shift.
  database->registerDrawingClass(second, true);  // moved to the next number
  EXPECT_EQ(map.indexOfName(second->className()), 6);
  EXPECT_EQ(map.itemAtIndex(1).get(), second);
  // A number that does not fit in 16 bits is refused before the map changes: the count is still 7.
  EXPECT_EQ(qvCodeThrownBy([&] { database->registerDrawingClassAt(0x10000, placed); }),
            eQvInvalidInput);
  EXPECT_EQ(map.entryCount(), 7);
  // One entry asked alone is the entry of the whole list; none outside it.
  const std::vector<const QvRxClass*> classes = qvDatabaseFileClasses(*database);
  ASSERT_EQ(classes.size(), 7u);
  // Covers the empty entries too: at indexes 2 to 4 both functions must give the same answer.
  for (std::int32_t index = 0; index < 7; ++index)
    EXPECT_EQ(qvDatabaseFileClass(*database, index), classes[std::size_t(index)]) << index;
  EXPECT_EQ(classes[5], placed);
  for (std::int32_t outside : {-1, 7, 0xFFFF}) EXPECT_EQ(qvDatabaseFileClass(*database, outside), nullptr) << outside;
}

TEST_F(Database, ClassMapNeverHandsARemovedIndexOutAgain) {
  QvStaticRxObject<QvRxClassesDictionaryImpl> map;
  QvRxObjectPtr a = QvRxDictionary::newInstance(), b = QvRxDictionary::newInstance(),
                c = QvRxDictionary::newInstance();
  // The keys take indexes 0, 1 and 2 in this order; the checks below rely on "b" standing at 1,
  // between two others.
  for (auto [key, value] : {std::pair{u"A", &a}, {u"b", &b}, {u"C", &c}})
    map.setItem(key, value->get(), nullptr);
  EXPECT_EQ(map.nameAtIndex(map.newIterator(kQvDictIterKeyOrder)->entryIndex()), u"A");
  EXPECT_TRUE(map.removeByName(u"B").isNull());  // case matters
  // Removing a middle entry leaves its index behind as an empty one: two items remain, but "C"
  // stays at 2.
  EXPECT_EQ(map.removeByName(u"b").get(), b.get());
  EXPECT_EQ(map.itemCount(), 2);
  EXPECT_FALSE(map.hasName(u"b"));
  EXPECT_TRUE(map.itemAtIndex(1).isNull());
  std::int32_t index = -1;
  // The new key gets index 3 although 1 is empty. Handing 1 out again would give an old class
  // number a new meaning.
  map.setItem(u"D", b.get(), &index);
  EXPECT_EQ(index, 3);
  // Only the removal of the last entry shortens the map, here from four entries to three; the
  // empty entry at 1 still counts.
  EXPECT_EQ(map.removeAtIndex(3).get(), b.get());  // the last entry goes
  EXPECT_EQ(map.entryCount(), 3);
  EXPECT_EQ(qvCodeThrownBy([&] { map.removeAtIndex(5); }), eQvInvalidIndex);
}

// Trailing entries leave the map by what they hold (here: classes go, dictionaries stay), the
// others moving up in their order under their names; an entry the name index does not
// designate stops the walk back, and it and all before it stay.
TEST_F(Database, TrailingClassMapEntriesLeaveAndTheRestMoveUpInOrder) {
  // Decides by the type of the held value alone. The dictionaries in the map fail the cast and
  // stay.
  const auto dropClasses = [](const QvRxObject* value) { return dynamic_cast<const QvRxClass*>(value) != nullptr; };
  QvRxObjectPtr kept = QvRxDictionary::newInstance();
  const auto dropped = QvSmartPtr<QvProxyClass>::adopt(static_cast<QvProxyClass*>(QvProxyClass::constructInstance()));
  const struct {
    const char* what;
    // Each character's position is the index its entry gets, which is why the expected results can
    // be worked out by counting.
    const char* entries;  // a key each: lower case holds a class, upper case a dictionary, '-' removed
    std::int32_t first;
    const char* left;  // the keys left, in parentheses where the name index does not designate it
  } cases[] = {
      {"from the first on", "AbCdE", 1, "A C E"},
      {"none before the first", "aBc", 1, "a B"},
      {"nothing to drop", "AB", 0, "A B"},
      {"all", "ab", 0, ""},
      {"a removed entry stops the walk", "Ab-cD", 0, "A b (-) D"},
      {"an older entry of a name stops the walk", "aBa", 0, "(a) B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QvStaticRxObject<QvRxClassesDictionaryImpl> map;
    const std::string entries = c.entries;
    // appendEntry adds a new entry even when the name exists. In "aBa" the name "a" therefore
    // leads to index 2, and index 0 is no longer designated.
    for (const char key : entries)
      map.appendEntry(std::u16string(1, char16_t(key)).c_str(), std::islower(key) != 0 ? dropped.get() : kept.get());
    // Removal waits until all entries are in. Removing a last entry would shorten the map, and the
    // following keys would land on other indexes.
    for (std::size_t index = 0; index < entries.size(); ++index)
      if (entries[index] == '-') map.removeAtIndex(std::int32_t(index));
    // Take "Ab-cD" from 0: D stays, c goes, and the removed entry at 2 ends the walk, so b
    // survives although it holds a class. D then moves from index 4 to 3. In "aBa" the last a
    // goes, B stays, and the older a ends the walk.
    map.removeTrailingEntries(c.first, dropClasses);
    std::string left;
    for (std::int32_t index = 0; index < map.entryCount(); ++index) {
      const std::string key = map.nameAtIndex(index).narrowText();
      if (!left.empty()) left += ' ';
      // The name must lead back to this very index; checking only that the name exists would miss
      // an older entry of the same name.
      left += map.indexOfName(map.nameAtIndex(index)) == index ? key : "(" + key + ")";
    }
    EXPECT_EQ(left, c.left);
  }
}

TEST_F(Database, AClassEnteredUnderItsNameIsEnteredAgainAfterAChangeOfTheMap) {
  // A class entered, the map or the class then changed, and the class entered again: it
  // stands under its name as setItem leaves it.
  QvRxObjectPtr other = QvRxDictionary::newInstance();
  using Change = std::function<void(QvRxClassesDictionaryImpl&, QvProxyClass&)>;
  // Each change runs between two entries of the same class. The expected count tells whether the
  // second one reused the entry found under the name or had to append: after the rename "Cls" is
  // gone from the index, so a second entry appears.
  const struct Case {
    const char* what;
    Change change;
    const char16_t* name;
    std::int32_t entries;
  } cases[] = {
      {"nothing", [](auto&, auto&) {}, u"Cls", 1},
      {"replaced by name", [&](auto& map, auto&) { map.setItem(u"Cls", other.get(), nullptr); }, u"Cls", 1},
      {"replaced at its index", [&](auto& map, auto&) { map.replaceAtIndex(0, other.get()); }, u"Cls", 1},
      {"another entry of its name", [&](auto& map, auto&) { map.appendEntry(u"Cls", other.get()); }, u"Cls", 2},
      {"removed", [](auto& map, auto&) { map.removeByName(u"Cls"); }, u"Cls", 1},
      {"renamed", [](auto& map, auto&) { map.renameAtIndex(0, u"Other"); }, u"Cls", 2},
      {"its name changed", [](auto&, auto& cls) { cls.setClassName(u"New"); }, u"New", 2},
  };
  for (const Case& c : cases) {
    QvStaticRxObject<QvRxClassesDictionaryImpl> map;
    auto cls = QvSmartPtr<QvProxyClass>::adopt(static_cast<QvProxyClass*>(QvProxyClass::constructInstance()));
    cls->setClassName(u"Cls");
    map.enterUnderItsName(cls.get());
    c.change(map, *cls);
    // Must look at the map and the class as they are now. Relying on the index from the first call
    // would, for instance, leave the class under "Other" after the rename.
    map.enterUnderItsName(cls.get());
    EXPECT_EQ(map.itemByName(c.name).get(), cls.get()) << c.what;
    // "removed" ends with one entry, not two, because the removed entry was the last and left the
    // map altogether.
    EXPECT_EQ(map.entryCount(), c.entries) << c.what;
  }
}

TEST_F(Database, CreatedDatabaseHasTwoReferencesAndGoesWithTheCallers) {
  auto watcher = QvSmartPtr<EventWatcher>::adopt(new QvRxObjectImpl<EventWatcher>(&log_, "event"));
  QvSmartPtr<QvEditorImpl> editor = QvEditorImpl::newInstance();
  // Creation events reach the watcher through the editor found under this registry key, so it has
  // to be registered before the database is created.
  qvSystemRegistry()->setItem(u"QvRxEvent", editor.get(), nullptr);
  editor->addReactor(watcher.get());
  editor->addReactor(watcher.get());  // listed once

  QvDbDatabasePtr database = qvCreateDatabase(nullptr, false, 0);
  // One reference is the pointer held here. The other does not keep the database alive: releasing
  // this pointer is enough to destroy it, and the notice then sees a count of 1.
  EXPECT_EQ(database->referenceCount(), 2);
  EXPECT_EQ(database->databaseImpl()->header.dwgcodepage,
            std::int32_t(qvSystemServices()->systemCodePage()));
  add(*database, "a", 0);
  EXPECT_EQ(alive_, 1);
  database.release();
  EXPECT_EQ(alive_, 0);
  EXPECT_EQ(log_, (NoticeLog{"event created", "event destroying"}));
  EXPECT_EQ(qvCodeThrownBy([] { qvCreateDatabase(nullptr, true, 0); }), eQvNotImplementedYet);
  // The registry outlasts this test but the log does not; an editor left registered would let
  // databases of later tests write to it.
  qvSystemRegistry()->removeByName(u"QvRxEvent");
}

// The objects go with their database, over several blocks of stubs: those only it holds at
// once (a transient reactor hearing of its object's deletion), one held outside when its
// holder lets go, out of the database by then.
TEST_F(Database, ItsObjectsGoWithItUnlessHeldOutside) {
  QvDbDatabasePtr database = newDatabase();
  // One more than two full blocks of stubs, so the objects cannot fit in two. The loop makes count
  // - 2 of them, and "watched" and "held" bring the total back to count.
  const QvDbHandle count = 2 * QvStubBTree::kStubsPerBlock + 1;
  // Runs downward, so the handles arrive in descending order; the offset 0x100 keeps them clear of
  // 0x10 and 0x20 used below.
  for (QvDbHandle handle = count; handle > 2; --handle) add(*database, "plain", 0x100 + handle);
  const auto reactor = LoggingReactor::make(&log_, "reactor");
  add(*database, "watched", 0x10).safeOpenObject(kQvDbForWrite)->addTransientReactor(reactor.get());
  // This open pointer is the outside reference that lets one object survive the database.
  QvDbObjectPtr held = add(*database, "held", 0x20).safeOpenObject(kQvDbForRead);
  ASSERT_EQ(alive_, int(count));
  log_.clear();
  database.release();
  EXPECT_EQ(log_, (NoticeLog{"reactor delete"}));
  ASSERT_EQ(alive_, 1);
  // The survivor is fully detached: no id, no database, and only the reference held here, so
  // releasing it destroys the object.
  EXPECT_TRUE(held->objectId().isNull());
  EXPECT_EQ(held->database(), nullptr);
  EXPECT_EQ(held->referenceCount(), 1);
  held.release();
  EXPECT_EQ(alive_, 0);
}

TEST_F(Database, ReactorsMayLeaveWhileTheDatabaseGoes) {
  QvDbDatabasePtr database = newDatabase();
  QvSmartPtr<DatabaseWatcher> first = DatabaseWatcher::make(&log_, "first");
  QvSmartPtr<DatabaseWatcher> second = DatabaseWatcher::make(&log_, "second");
  QvSmartPtr<DatabaseWatcher> third = DatabaseWatcher::make(&log_, "third");
  // Listing is not checked for duplicates. After the next line the list is first, second, third,
  // first, and the removal takes out the entry at the front.
  for (auto* reactor : {first.get(), second.get(), third.get()}) database->addReactor(reactor);
  database->addReactor(first.get());
  database->removeReactor(first.get());  // only the first of the two entries
  ASSERT_EQ(database->reactors().length(), 3u);
  // The list is second, third, first: second leaves and takes third with it.
  second->onDestroying = [&](QvDbDatabase* db) {
    db->removeReactor(second.get());
    db->removeReactor(third.get());
  };
  // The walk has to allow for a list that shrinks beneath it: second removes itself and third,
  // third is never told, and first is still reached.
  database.release();
  EXPECT_EQ(log_, (NoticeLog{"second destroying", "first destroying"}));
}

// An object's change notices go to the database's reactors listed when the notice starts and
// still listed when their turn comes; one added meanwhile hears the next notice.
TEST_F(Database, ObjectNoticesReachTheReactorsStillListed) {
  QvDbDatabasePtr database = newDatabase();
  const QvDbObjectId id = add(*database, "a", 0);
  auto first = ObjectNoticeWatcher::make(&log_, "first");
  auto second = ObjectNoticeWatcher::make(&log_, "second");
  auto third = ObjectNoticeWatcher::make(&log_, "third");
  auto late = ObjectNoticeWatcher::make(&log_, "late");
  for (auto* reactor : {first.get(), second.get(), third.get()}) database->addReactor(reactor);
  // Acts on the first notice only. It removes a reactor whose turn is still to come and adds one
  // at the end, the two cases the walk must tell apart.
  first->onNotice = [&](QvDbDatabase* db) {
    db->removeReactor(second.get());
    db->addReactor(late.get());
    first->onNotice = nullptr;
  };
  log_.clear();
  QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
  // The open-for-change notice is sent here, and the modify notice when the object is released
  // below.
  object->requireWriteAccess();
  object.release();
  // Second was removed before its turn and hears nothing. Late joined during the first notice, so
  // it misses that one and hears the modify notice last, in list order.
  EXPECT_EQ(log_, (NoticeLog{"first openForChange", "third openForChange", "first modify", "third modify",
                             "late modify"}));
  for (auto* reactor : {first.get(), third.get(), late.get()}) database->removeReactor(reactor);
  log_.clear();
  object = id.safeOpenObject(kQvDbForWrite);
  object->requireWriteAccess();
  object.release();
  EXPECT_EQ(log_, NoticeLog{}) << "a database nobody listens to tells nobody";
}

// A reactor taking its own handler for one notice hears it wherever it is listed, behind
// reactors that take the base's handlers; none is told what its class leaves to the base.
TEST_F(Database, ANoticeReachesTheReactorThatHandlesItBehindOnesThatDoNot) {
  QvDbDatabasePtr database = newDatabase();
  const QvDbObjectId id = add(*database, "a", 0);
  auto quiet = DatabaseWatcher::make(&log_, "quiet");
  auto modify = ModifyWatcher::make(&log_, "modify");
  auto both = ObjectNoticeWatcher::make(&log_, "both");
  // quiet is listed twice on purpose: delivery must not stop at a reactor that handles nothing,
  // nor at a repeated one.
  for (auto* reactor : std::initializer_list<QvDbDatabaseReactor*>{quiet.get(), quiet.get(), modify.get()})
    database->addReactor(reactor);
  log_.clear();
  QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
  object->requireWriteAccess();
  object.release();
  EXPECT_EQ(log_, NoticeLog{"modify modify"});
  database->addReactor(both.get());
  log_.clear();
  object = id.safeOpenObject(kQvDbForWrite);
  object->requireWriteAccess();
  object.release();
  // Only "both" handles the open-for-change notice, so it is told although it stands last; the
  // modify notice then goes to the two handlers in list order.
  EXPECT_EQ(log_, (NoticeLog{"both openForChange", "modify modify", "both modify"}));
  for (auto* reactor : std::initializer_list<QvDbDatabaseReactor*>{quiet.get(), quiet.get(), modify.get(), both.get()})
    database->removeReactor(reactor);
}

// A database reactor logging every change notice a close sends of the database's objects.
class CloseNoticeWatcher : public ObjectNoticeWatcher {
 public:
  using ObjectNoticeWatcher::ObjectNoticeWatcher;
  static QvSmartPtr<CloseNoticeWatcher> make(NoticeLog* log, std::string name) {
    return makeLoggingReactor<CloseNoticeWatcher>(log, std::move(name));
  }
  void addNotice(const QvDbDatabase*, const QvDbObject*) override { note("add"); }
  void eraseNotice(const QvDbDatabase*, const QvDbObject*, bool erasing) override {
    note(erasing ? "erase" : "unerase");
  }
  void unaddNotice(const QvDbDatabase*, const QvDbObject*) override { note("unadd"); }
  void readdNotice(const QvDbDatabase*, const QvDbObject*) override { note("readd"); }
};

// An implementation that keeps erased objects in the database.
class KeptOnEraseImpl : public QvDbObjectImpl {
 public:
  // Lets the erased object be opened again by its id, which the unerase steps below need.
  bool mayDeleteOnErase() const override { return false; }
};

// Each close tells the database's reactors what happened while the object was open: its first
// close that it was added, an erase or unerase, and the undo player's unadd or readd (the
// open-for-change notice comes with the change itself).
TEST_F(Database, ACloseTellsTheDatabasesReactorsOfAdditionErasureAndUndo) {
  QvDbDatabasePtr database = newDatabase();
  auto watcher = CloseNoticeWatcher::make(&log_, "w");
  database->addReactor(watcher.get());
  QvDbObjectPtr made = QvDbObjectPtr::adopt(new LoggedObject(&log_, "a", nullptr, new KeptOnEraseImpl));
  const QvDbObjectId id = database->addObject(made.get(), QvDbObjectId(), 0);
  // Cleared after the addition, so the three notices expected next all come from the first close
  // itself.
  log_.clear();
  made.release();
  EXPECT_EQ(log_, (NoticeLog{"w openForChange", "w add", "w modify"})) << "the first close";
  struct Step {
    const char* what;
    std::function<void(QvDbObject&)> change;
    NoticeLog heard;
  };
  // The steps build on one another and must keep this order: the object ends them erased, present,
  // erased and present again.
  const Step steps[] = {
      {"an erase", [](QvDbObject& object) { EXPECT_EQ(object.erase(true), 0u); },
       {"w erase", "w modify"}},
      {"an unerase", [](QvDbObject& object) { EXPECT_EQ(object.erase(false), 0u); },
       {"w unerase", "w modify"}},
      {"undo erasing it",
       [](QvDbObject& object) {
         // Sets by hand the erased bit and the open state that an undo leaves, so the close can be
         // checked without playing one back. The close reports the undone addition before the
         // erasure.
         object.impl()->setErasedBit(true);
         object.impl()->setState(kQvOpenForUndo | kQvOpenEraseUndone | kQvOpenChanged);
       },
       {"w unadd", "w erase", "w modify"}},
      {"undo unerasing it",
       [](QvDbObject& object) {
         // The erased bit alone picks the direction: with the same state flags, a cleared bit
         // gives readd and unerase.
         object.impl()->setErasedBit(false);
         object.impl()->setState(kQvOpenForUndo | kQvOpenEraseUndone | kQvOpenChanged);
       },
       {"w readd", "w unerase", "w modify"}},
  };
  for (const Step& step : steps) {
    // The second argument admits erased objects; without it the second and fourth steps could not
    // open theirs.
    QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite, true);
    step.change(*object);
    // Drops whatever the open and the change have sent, leaving only the notices of the close.
    log_.clear();
    object.release();
    EXPECT_EQ(log_, step.heard) << step.what;
  }
  database->removeReactor(watcher.get());
}

TEST_F(Database, NewRecordHoldsConstructionValuesAndSetDefaultsAppliesAMeasurement) {
  QvDbDatabasePtr database = newDatabase();
  QvDbDatabaseImpl* record = database->databaseImpl();
  std::int32_t maintenance = 0;
  EXPECT_EQ(database->originalFileVersion(&maintenance), 29);
  EXPECT_EQ(maintenance, 6);
  EXPECT_EQ(record->header.dwgcodepage, 0);
  EXPECT_EQ(record->nestingCount(), 1);
  EXPECT_NE(record->contextManager(), nullptr);
  // The database has an id with a stub behind it, but its handle is 0, so it takes none from the
  // seed.
  EXPECT_EQ(database->objectId().handle(), 0u);
  EXPECT_TRUE(database->objectId().stub()->hasFlags(0x00080000));
  // The code page stays 0 until defaults are applied. The argument also selects the drawing
  // limits: 1 gives a width of 420, and 0 further down gives 12.
  record->setDefaults(1);
  EXPECT_EQ(record->header.dwgcodepage, 30);
  EXPECT_EQ(record->header.limmax.x, 420.0);
  EXPECT_EQ(record->header.measurement, 1);
  record->setDefaults(0);
  EXPECT_EQ(record->header.limmax.x, 12.0);
  // Each new record gets its own fingerprint; a constant default would make the two databases
  // equal here.
  EXPECT_NE(newDatabase()->databaseImpl()->header.fingerprintguid, record->header.fingerprintguid);
}

TEST_F(Database, ConstructionWithoutTheContextManagerClassFailsWith254) {
  QvDbObjectContextManager::unregisterClass();
  EXPECT_EQ(qvCodeThrownBy([] { newDatabase(); }), eQvNotInitializedYet);
  // Registration is shared by the whole process, so it has to be restored or every later test that
  // creates a database would fail.
  QvDbObjectContextManager::registerClass();
}

TEST_F(Database, StandardIdsOfADatabaseWithoutTablesFailWithTheOpensCode) {
  QvDbDatabasePtr database = newDatabase();
  using Getter = std::function<QvDbObjectId()>;
  QvDbDatabase& db = *database;
  // These getters have to open a table or dictionary to find the id, and with none present the
  // null id's error reaches the caller.
  const Getter throwing21[] = {
      [&] { return db.layoutDictionaryId(); },   [&] { return db.groupDictionaryId(true); },
      [&] { return db.scaleListDictionaryId(); }, [&] { return db.layerZeroId(); },
      [&] { return db.modelSpaceId(); },          [&] { return db.continuousLinetypeId(); },
  };
  for (const Getter& getter : throwing21) EXPECT_EQ(qvCodeThrownBy(getter), eQvNullObjectId);
  // These three report absence with a null id instead of raising, so callers have to check the
  // result.
  EXPECT_TRUE(db.plotStyleNameDictionaryId().isNull());
  EXPECT_TRUE(db.byLayerMaterialId().isNull());
  EXPECT_TRUE(db.namedObjectsDictionaryId().isNull());
}

TEST_F(Database, RawStoresPutValuesAsGivenWithoutNotices) {
  QvDbDatabasePtr database = newDatabase();
  QvSmartPtr<DatabaseWatcher> watcher = DatabaseWatcher::make(&log_, "watcher");
  database->addReactor(watcher.get());
  QvDbDatabaseImpl* record = database->databaseImpl();
  // A NaN shows that the store does not validate. It never compares equal to itself, hence the
  // std::isnan check below instead of an equality.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  record->storeHeaderEXTMIN(QvGePoint3d(nan, 1, 2));  // stored raw, as a reader would
  record->storeHeaderLIMMAX(QvGePoint2d(-5, 7));
  record->storeHeaderDIMAPOST(u"[mm]");
  record->storeHeaderPROJECTNAME(u"p");
  QvRxObjectPtr scale = QvRxDictionary::newInstance();
  record->storeHeaderCANNOSCALE(scale.get());
  // Storing null must drop the reference taken by the store before it; the count of 1 checked
  // below is the local pointer's alone.
  record->storeHeaderCANNOSCALE(nullptr);
  EXPECT_TRUE(std::isnan(record->header.extmin.x));
  EXPECT_EQ(record->header.limmax.x, -5.0);
  EXPECT_EQ(qvText(record->dimapost), u"[mm]");
  EXPECT_EQ(qvText(record->header.projectname), u"p");
  EXPECT_TRUE(record->header.cannoscale.isNull());
  EXPECT_EQ(scale->referenceCount(), 1);
  EXPECT_TRUE(log_.empty());
  database->removeReactor(watcher.get());
}

TEST_F(Database, AFailingReactorCannotKeepTheDatabaseAlive) {
  QvDbDatabasePtr database = newDatabase();
  add(*database, "a", 0);
  QvSmartPtr<DatabaseWatcher> watcher = DatabaseWatcher::make(&log_, "failing");
  // Raises in the middle of the destroying notice, at a point where the database still owns its
  // object.
  watcher->onDestroying = [](QvDbDatabase*) { qvRaise(eQvInvalidInput); };
  database->addReactor(watcher.get());
  database.release();  // no exception leaves a release
  EXPECT_EQ(log_, NoticeLog{"failing destroying"});
  // The object is gone as well, so the teardown went on to the end after the reactor's exception.
  EXPECT_EQ(alive_, 0);
}

}  // namespace database_tests
