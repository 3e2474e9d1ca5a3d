// Extension dictionaries (made once, revived empty, released only when empty) and identity
// surgery (handing an id to a new object, exchanging ids), with a stand-in dictionary class
// registered under the dictionary's name.
#include <optional>

#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/database/db_services.h"
#include "kit/db/core/database/finishing_read.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/object/extension_dictionary_ops.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/rx/class_registration.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/host_app_services.h"
#include "kit/db/core/object/core_messages.h"

namespace object_identity_tests {

// The dictionary's part, counting the conversions it is given.
class CountingImpl : public QvDbObjectImpl {
 public:
  // Counts the call and then hands it to the base, so the ordinary conversion still takes place.
  void convertForVersion(QvDbObject* object, int context, int version) override {
    ++conversions;
    QvDbObjectImpl::convertForVersion(object, context, version);
  }
  int conversions = 0;
};

// Passing a CountingImpl to the base constructor is what makes the unchecked cast in conversions()
// valid. The object has no log, so only the counters and fields here show what was done to it.
class StandInDictionary : public LoggedObject {
 public:
  StandInDictionary() : LoggedObject(nullptr, "dictionary", nullptr, new CountingImpl) {}
  int conversions() const { return static_cast<const CountingImpl*>(impl())->conversions; }
  QvRxClass* runtimeClass() const override { return descriptor; }
  static QvRxObject* make() { return new StandInDictionary; }
  // Set only between withDictionaries and withoutDictionaries; outside that span runtimeClass
  // answers null.
  static inline QvRxClass* descriptor = nullptr;
  // A bare number takes the place of real entries, so a test can make the dictionary full or empty
  // by assignment.
  int entries = 0;
  bool hard = false;
};

class StandInOps : public QvDbExtensionDictionaryOps {
 public:
  std::int32_t entryCount(const QvDbObject* d) const override { return of(d).entries; }
  void removeAllEntries(QvDbObject* d) override { of(d).entries = 0; }
  void setHardOwnership(QvDbObject* d, bool hard) override { of(d).hard = hard; }
  // The name is ignored: any removal takes one off the count, so a count of 2 drops to 1 whichever
  // entry was asked for.
  void removeEntryNamed(QvDbObject* d, const QvString&) override { --of(d).entries; }

 private:
  // Neither cast is checked, so every object passed in must be a StandInDictionary. The const is
  // dropped so that one helper serves both the query and the changes.
  static StandInDictionary& of(const QvDbObject* d) {
    return *static_cast<StandInDictionary*>(const_cast<QvDbObject*>(d));
  }
};

class Identity : public DatabaseObjectTest {
 protected:
  void SetUp() override {
    DatabaseObjectTest::SetUp();
    database_ = newDatabase();
  }
  // Undoes the setup in reverse: the dictionary class and services go first, then the database,
  // then the base fixture.
  void TearDown() override {
    withoutDictionaries();
    database_.release();
    DatabaseObjectTest::TearDown();
  }
  // Kept out of SetUp so that a test can first check what happens with no dictionary class
  // registered. From here on, a dictionary made by class comes from StandInDictionary::make.
  void withDictionaries() {
    StandInDictionary::descriptor = qvRegisterClassDescriptor(
        u"AcDbDictionary", LoggedObject::staticClass(), &StandInDictionary::make, 0, 0, 0,
        u"DICTIONARY", u"");
    // The services hold a pointer to ops_, which is declared before dbServices_ and therefore
    // outlives it.
    dbServices_.emplace(QvDbServices{.extensionDictionaries = &ops_});
  }
  void withoutDictionaries() {
    dbServices_.reset();
    // The exchange clears the static descriptor as it hands over the old one, so no pointer to an
    // unregistered class stays behind.
    qvUnregisterClassDescriptor(std::exchange(StandInDictionary::descriptor, nullptr));
  }
  QvDbObjectPtr added(const char* name, QvDbHandle handle) {
    QvDbObjectPtr object = LoggedObject::make(&log_, name);
    database_->addObject(object.get(), QvDbObjectId(), handle);
    return object;
  }
  // Needs an object whose extension dictionary exists and is resident, since the stub is followed
  // without a check.
  static StandInDictionary& dictionaryOf(const QvDbObject& object) {
    return *static_cast<StandInDictionary*>(object.extensionDictionary().stub()->object());
  }

  QvDbDatabasePtr database_;
  StandInOps ops_;
  std::optional<QvDbServicesScope> dbServices_;
};

TEST_F(Identity, ExtensionDictionaryWaitsForTheDictionaryClassAndADatabase) {
  QvDbObjectPtr object = added("o", 0x10);
  EXPECT_EQ(qvCodeThrownBy([&] { object->createExtensionDictionary(); }), eQvNotInitializedYet);
  withDictionaries();
  // Never added to a database, so creating a dictionary fails with a different code than the
  // missing class does, while releasing still succeeds.
  QvDbObjectPtr loose = LoggedObject::make(&log_, "loose");
  EXPECT_EQ(qvCodeThrownBy([&] { loose->createExtensionDictionary(); }), eQvNoDatabase);
  EXPECT_TRUE(loose->releaseExtensionDictionary()) << "none to release";
}

TEST_F(Identity, ExtensionDictionaryIsMadeOnceRevivedEmptyAndReleasedOnlyWhenEmpty) {
  withDictionaries();
  QvDbObjectPtr object = added("o", 0x10);
  // Without the xrecord class asking for one must not leave a dictionary behind.
  EXPECT_EQ(qvCodeThrownBy([&] { object->openOrCreateXrecord(u"X", 1); }), eQvNotInitializedYet);
  EXPECT_EQ(qvCodeThrownBy([&] { object->xrecordInExtensionDictionary(u"X", true); }),
            eQvNotInitializedYet);
  EXPECT_TRUE(object->extensionDictionary().isNull());
  object->createExtensionDictionary();
  const QvDbObjectId dictionary = object->extensionDictionary();
  ASSERT_FALSE(dictionary.isNull());
  EXPECT_EQ(dictionary.stub()->ownerId(), object->objectId());
  EXPECT_TRUE(dictionaryOf(*object).hard);
  // A second call finds the existing dictionary and keeps its id.
  object->createExtensionDictionary();
  EXPECT_EQ(object->extensionDictionary(), dictionary);

  // With 2 entries the release answers false and leaves the dictionary in place.
  dictionaryOf(*object).entries = 2;
  EXPECT_FALSE(object->releaseExtensionDictionary());
  EXPECT_EQ(object->extensionDictionary(), dictionary);

  // The erased flag is set directly on the stub, so the object still remembers the id although its
  // getter answers null. That memory lets the next creation bring the same dictionary back, with
  // its 2 entries cleared.
  dictionary.stub()->setFlags(kQvStubErased);
  EXPECT_TRUE(object->extensionDictionary().isNull()) << "an erased dictionary counts as none";
  object->createExtensionDictionary();
  EXPECT_EQ(object->extensionDictionary(), dictionary) << "revived under its id";
  EXPECT_EQ(dictionaryOf(*object).entries, 0);

  // The revival left no entries, so this time the release goes through.
  EXPECT_TRUE(object->releaseExtensionDictionary());
  EXPECT_TRUE(object->extensionDictionary().isNull());
}

TEST_F(Identity, TransferHandsTheIdToANewObjectAndOwnershipFollows) {
  withDictionaries();
  QvDbObjectPtr old = added("old", 0x10);
  const QvDbObjectId id = old->objectId();
  old->createExtensionDictionary();
  const QvDbObjectId dictionary = old->extensionDictionary();
  QvDbObjectPtr reactor = added("reactor", 0x60);
  old->addPersistentReactor(reactor->objectId());

  QvDbObjectPtr resident = added("resident", 0x50);
  // The target is already resident in the database under its own id, so the transfer is refused.
  EXPECT_EQ(qvCodeThrownBy([&] { old->transferIdentityTo(resident.get(), true, true); }), 44u);
  EXPECT_EQ(old->objectId(), id) << "a refused transfer changes nothing";

  QvDbObjectPtr keeper = LoggedObject::make(&log_, "keeper");
  // With both flags false the new object takes over the id and the persistent reactors but not the
  // extension dictionary, whose owner becomes null.
  old->transferIdentityTo(keeper.get(), false, false);
  EXPECT_EQ(keeper->objectId(), id);
  EXPECT_EQ(id.stub()->object(), keeper.get());
  EXPECT_FALSE(old->isResident());
  EXPECT_TRUE(old->isFlag5()) << "the old object is new again";
  EXPECT_TRUE(keeper->hasPersistentReactor(reactor->objectId()));
  EXPECT_TRUE(keeper->extensionDictionary().isNull());
  EXPECT_TRUE(dictionary.stub()->ownerId().isNull()) << "the old object owns nothing any more";

  QvDbObjectPtr heir = LoggedObject::make(&log_, "heir");
  keeper->createExtensionDictionary();
  const QvDbObjectId second = keeper->extensionDictionary();
  // The owner is cleared by hand because it already was this id. When it holds the id again below,
  // only the transfer can have written it.
  second.stub()->setOwnerId(QvDbObjectId());
  keeper->transferIdentityTo(heir.get(), true, true);
  EXPECT_EQ(heir->extensionDictionary(), second);
  EXPECT_EQ(second.stub()->ownerId(), id) << "the owner-updating filer names the new holder";
}

TEST_F(Identity, ExchangeSwapsIdsKeepsOwnersAndTwiceRestores) {
  withDictionaries();
  QvDbObjectPtr a = added("a", 0x10);
  QvDbObjectPtr b = added("b", 0x11);
  const QvDbObjectId idA = a->objectId();
  const QvDbObjectId idB = b->objectId();
  const QvDbObjectId ownerA = database_->idFromHandle(0x30, true);
  a->setOwnerId(ownerA);
  a->createExtensionDictionary();
  const QvDbObjectId dictionary = a->extensionDictionary();

  QvDbObjectPtr loose = LoggedObject::make(&log_, "loose");
  // An object that is not in a database has no identity to exchange and is refused with the same
  // code as the transfer above.
  EXPECT_EQ(qvCodeThrownBy([&] { loose->exchangeIdentityWith(idA, false, false); }), 44u);

  b = nullptr;
  // Drops the notices from the setup, so the log holds only what the exchange causes.
  log_.clear();
  a->exchangeIdentityWith(idB, false, false);
  EXPECT_EQ(log_, NoticeLog{"a swapId"}) << "the object exchanging is told, once";
  // The pointer to b was dropped before the exchange. Opening idA now yields that object, since b
  // lives under the id that a had.
  b = idA.safeOpenObject(kQvDbForWrite);
  EXPECT_EQ(a->objectId(), idB);
  EXPECT_EQ(b->objectId(), idA);
  EXPECT_EQ(idB.stub()->object(), a.get());
  EXPECT_EQ(a->ownerId(), ownerA) << "each object keeps its owner";
  EXPECT_TRUE(b->ownerId().isNull());
  EXPECT_EQ(a->extensionDictionary(), dictionary);
  EXPECT_EQ(dictionary.stub()->ownerId(), idB) << "owned objects follow the new id";

  // Object a now holds idB, so exchanging with idA swaps the two back. The last flag is true this
  // time, so the dictionary passes to b, and its owner is still idB because b holds that id again.
  a->exchangeIdentityWith(idA, false, true);
  EXPECT_EQ(a->objectId(), idA);
  EXPECT_EQ(b->objectId(), idB);
  EXPECT_EQ(b->extensionDictionary(), dictionary) << "dictionaries swapped when asked";
  EXPECT_EQ(dictionary.stub()->ownerId(), idB);
  EXPECT_EQ(a->ownerId(), ownerA);
}

// The extension dictionary is saved with its object: without round-trip data its field entry
// is removed for R2000 and older targets only; after a load an extension dictionary that no
// longer opens is forgotten.
TEST_F(Identity, ExtensionDictionaryIsPreparedWithItsObjectAndForgottenWhenItCannotOpen) {
  withDictionaries();
  QvStaticRxObject<QvDbHostAppServices> services;
  services.writeSAVEROUNDTRIP(false);
  // The database keeps a plain pointer to this local object. It has to be cleared before the test
  // ends, since TearDown releases the database after the local is gone.
  database_->databaseImpl()->hostServices = &services;
  struct Case {
    int version;
    bool roundTrip;
    int entriesLeft;
  };
  // Only the first case loses an entry, 2 to 1: version 25 is too new for the removal, and
  // round-trip data in the third case keeps the entry even for 23.
  for (const Case& c : {Case{23, false, 1}, Case{25, false, 2}, Case{23, true, 2}}) {
    SCOPED_TRACE(c.version);
    services.writeSAVEROUNDTRIP(c.roundTrip);
    QvDbObjectPtr object = added("o", 0);
    object->createExtensionDictionary();
    dictionaryOf(*object).entries = 2;
    object->impl()->prepareForSave(object.get(), 0, c.version);
    EXPECT_EQ(dictionaryOf(*object).entries, c.entriesLeft);
    // The mark on the dictionary's stub shows that preparing the object carried on to its
    // dictionary.
    EXPECT_TRUE(object->extensionDictionary().stub()->hasFlags(kQvStubVisited)) << "prepared too";
  }
  QvDbObjectPtr object = added("o", 0);
  object->createExtensionDictionary();
  const QvDbObjectId dictionary = object->extensionDictionary();
  object->impl()->convertForVersion(object.get(), 0, 23);
  EXPECT_EQ(object->extensionDictionary(), dictionary) << "a dictionary that opens is kept";
  dictionary.stub()->setFlags(kQvStubErased);
  // This conversion makes the difference: without it, creating a dictionary would revive the
  // erased one under its old id, but now a new id must appear.
  object->impl()->convertForVersion(object.get(), 0, 23);
  object->createExtensionDictionary();
  EXPECT_NE(object->extensionDictionary(), dictionary) << "forgotten, so not revived";
  database_->databaseImpl()->hostServices = nullptr;
}

// A read in its finishing step has given each object it read its own conversion: converting an
// object then leaves its extension dictionary alone, yet still forgets one that does not open.
TEST_F(Identity, ExtensionDictionaryIsConvertedWithItsObjectExceptWhileAReadFinishes) {
  // Supplies nothing but the version of the file being read, here 23.
  class Reading : public QvDbFilerController {
   public:
    int dwgVersion(int*) const override { return 23; }
  };
  withDictionaries();
  QvStaticRxObject<Reading> controller;
  QvDbObjectPtr object = added("o", 0);
  object->createExtensionDictionary();
  const QvDbObjectId dictionary = object->extensionDictionary();
  // Taken while the dictionary is resident, so its counter can still be read after later
  // conversions.
  const StandInDictionary& held = dictionaryOf(*object);
  object->impl()->convertForVersion(object.get(), 0, 23);
  EXPECT_EQ(held.conversions(), 1) << "outside a read";
  {
    // The finishing step lasts as long as this object, so the inner block bounds it. The count
    // stays at 1 inside, as the dictionary is not converted a second time.
    const QvDbFinishingRead finishing(database_.get(), &controller);
    object->impl()->convertForVersion(object.get(), 0, 23);
    EXPECT_EQ(held.conversions(), 1) << "while a read finishes";
    // Erasing inside the block shows that skipping the conversion does not skip the check whether
    // the dictionary opens.
    dictionary.stub()->setFlags(kQvStubErased);
    object->impl()->convertForVersion(object.get(), 0, 23);
  }
  object->createExtensionDictionary();
  EXPECT_NE(object->extensionDictionary(), dictionary) << "forgotten, so not revived";
}

}  // namespace object_identity_tests
