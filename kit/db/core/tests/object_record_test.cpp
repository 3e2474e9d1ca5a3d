// The common part of every object's record: owner, persistent reactors and extension
// dictionary by filer kind and version in DWG form, the handle and the brace groups in DXF
// form, and copying one object onto another.
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/object/class_lookup.h"
#include "kit/db/core/filers/filer_controller.h"
#include "kit/db/core/filers/filing_classes.h"
#include "kit/db/core/tests/object_test_support.h"
#include "kit/db/core/tests/record_log_filer.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/rx/class_registration.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/common_messages.h"

namespace object_record_tests {

using Log = std::vector<std::string>;

// An object 10 owned by 1 with the reactors 21, 22 (erased) and 23, and optionally the
// extension dictionary 30.
class CommonRecord : public DatabaseObjectTest {
 protected:
  // The base fixture starts the kit and registers the object classes first, then the filing
  // classes that the copy filers need. TearDown undoes these steps in the opposite order.
  void SetUp() override {
    DatabaseObjectTest::SetUp();
    qvRegisterFilingClasses();
    // The owner is a stub with no object attached. The tests compare and write its id but do not
    // open it.
    owner_ = QvDbObjectId(table_->addStub(nullptr, 0x01));
    for (QvDbHandle handle : {0x21, 0x22, 0x23}) reactors_.push_back(addClosed("r", handle));
    // The flag is set on the stub directly, so reactor 22 counts as erased although its object
    // never went through an erase and no notice was sent.
    reactors_[1].stub()->setFlags(kQvStubErased);
    dictionary_ = addClosed("d", 0x30);
  }
  void TearDown() override {
    qvUnregisterFilingClasses();
    DatabaseObjectTest::TearDown();
  }
  // Fills the object by having it read a hand-made copy record, which sets reactors and dictionary
  // in one pass without the checks or notices of the single setters coming into play here. Each
  // call in a test needs its own handle, since every call adds a stub to the same table.
  QvDbObjectId subject(bool withDictionary, QvDbHandle handle = 0x10) {
    const QvDbObjectId id = addClosed("o", handle);
    QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
    // A copy record carries no owner, so the owner has to be set apart from the read below.
    object->setOwnerId(owner_);
    // The copy kind is chosen because it keeps all reactors, the erased 22 included. Its layout is
    // the count, the pointers, the flag and, if the flag is false, the dictionary.
    KindedCopyFiler memory(kQvCopyFiler, kQvDwgVersionNewest);
    memory.writeInt32(3);
    for (const QvDbObjectId& reactor : reactors_) memory.writeSoftPointer(reactor);
    // The flag says that there is no dictionary, so it is the negation of the argument: true means
    // that no hard owner follows.
    memory.writeBoolean(!withDictionary);
    if (withDictionary) memory.writeHardOwner(dictionary_);
    // Writing left the position at the end of the record; reading has to start at its beginning.
    memory.seek(0, 0);
    object->readDwgFields(&memory);
    return id;
  }
  // Returns one text for each value written, in order, with handles in hex: "SP 21" is a soft
  // pointer to handle 0x21, "HO 30" a hard owner. The object is closed again when the statement
  // ends, so later calls can open it anew.
  static Log written(const QvDbObjectId& id, int kind, int version) {
    RecordLogFiler filer(kind, version);
    id.safeOpenObject(kQvDbForRead)->writeDwgFields(&filer);
    return filer.log;
  }

  QvDbObjectId owner_;
  std::vector<QvDbObjectId> reactors_;
  QvDbObjectId dictionary_;
};

TEST_F(CommonRecord, DwgFormByFilerKindAndVersion) {
  const QvDbObjectId bare = subject(false);
  // The reactor part shared by the kinds that are not files: the count comes first and the erased
  // 22 is kept. A file drops 22, so its count is 2 and is known only after the pointers are
  // written.
  const Log all = {"I32 3", "SP 21", "SP 22", "SP 23"};
  const auto with = [](Log head, const Log& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  struct Case {
    const char* what;
    int kind;
    int version;
    Log expected;
  };
  const Case cases[] = {
      {"a file gets the live reactors, then their count", kQvFileFiler, kQvDwgVersionNewest,
       {"SP 1", "SP 21", "SP 23", "I32 2", "B 1"}},
      {"an R2000 file always gets the hard owner", kQvFileFiler, kQvDwgVersionR2000,
       {"SP 1", "SP 21", "SP 23", "I32 2", "HO null"}},
      {"a copy has no owner and every reactor", kQvCopyFiler, kQvDwgVersionNewest,
       with(all, {"B 1"})},
      {"an undo image starts with the erase flags", kQvUndoFiler, kQvDwgVersionNewest,
       with(with({"U8 0", "SP 1"}, all), {"B 1"})},
      {"a wblock clone takes the owner as a hard pointer", kQvWblockCloneFiler,
       kQvDwgVersionNewest, with(with({"HP 1"}, all), {"B 1"})},
      {"an id filer", kQvIdFiler, kQvDwgVersionNewest, with(with({"SP 1"}, all), {"B 1"})},
  };
  for (const Case& c : cases) EXPECT_EQ(written(bare, c.kind, c.version), c.expected) << c.what;

  // The second subject takes handle 0x11 because 0x10 is already used by the one without a
  // dictionary.
  const QvDbObjectId owning = subject(true, 0x11);
  EXPECT_EQ(written(owning, kQvFileFiler, kQvDwgVersionNewest),
            (Log{"SP 1", "SP 21", "SP 23", "I32 2", "B 0", "HO 30"}));
  // From here on the dictionary is erased for the rest of the test. The newest version can say so
  // with its flag and ends at "B 1", with no hard owner after it. R2000 has no such flag and still
  // names handle 30.
  dictionary_.stub()->setFlags(kQvStubErased);
  EXPECT_EQ(written(owning, kQvFileFiler, kQvDwgVersionNewest).back(), "B 1")
      << "an erased dictionary counts as none";
  EXPECT_EQ(written(owning, kQvFileFiler, kQvDwgVersionR2000).back(), "HO 30");
}

TEST_F(CommonRecord, ReadingAFileRecordDropsNullReactorsAndAFlagKeepsTheDictionary) {
  const QvDbObjectId id = subject(true);
  QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
  KindedCopyFiler file(kQvFileFiler, kQvDwgVersionNewest);
  file.writeSoftPointer(QvDbObjectId());
  // The count includes the null pointer in the middle: three pointers are read and two are kept,
  // so a null neither ends the loop nor shifts the fields after it.
  file.writeInt32(3);
  for (const QvDbObjectId& reactor : {reactors_[0], QvDbObjectId(), reactors_[2]})
    file.writeSoftPointer(reactor);
  file.writeBoolean(true);
  file.seek(0, 0);
  object->readDwgFields(&file);
  // The object began with the three reactors given by subject. A length of 2 shows that the list
  // read replaces the old one and is not appended to it.
  EXPECT_EQ(object->persistentReactorIds().length(), 2u);
  EXPECT_TRUE(object->hasPersistentReactor(reactors_[2]));
  EXPECT_EQ(object->extensionDictionary(), dictionary_);
  EXPECT_EQ(object->ownerId(), owner_) << "a null owner leaves the stored one";

  // An R2000 record has no flag before the dictionary, so the null hard owner is itself the
  // statement that there is none. It clears the stored dictionary, where the flag above left it
  // alone.
  KindedCopyFiler r2000(kQvFileFiler, kQvDwgVersionR2000);
  r2000.writeSoftPointer(QvDbObjectId());
  r2000.writeInt32(0);
  r2000.writeHardOwner(QvDbObjectId());
  r2000.seek(0, 0);
  object->readDwgFields(&r2000);
  EXPECT_TRUE(object->extensionDictionary().isNull());
  // Ending exactly at the length shows that the reader took every field and did not look for a
  // flag that this version lacks.
  EXPECT_EQ(r2000.tell(), r2000.length());
}

// A record saying it has no extension dictionary keeps the object's, but for an undo record,
// which takes back the one given since.
TEST_F(CommonRecord, ARecordWithoutDictionaryKeepsTheObjectsButForAnUndoRecord) {
  struct Case {
    const char* what;
    int kind;
    bool kept;
  };
  const Case cases[] = {
      {"a file record", kQvFileFiler, true},
      {"a copy", kQvCopyFiler, true},
      {"an undo record", kQvUndoFiler, false},
  };
  QvDbHandle handle = 0x40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QvDbObjectId id = subject(true, handle++);
    QvDbObjectPtr object = id.safeOpenObject(kQvDbForWrite);
    KindedCopyFiler filer(c.kind, kQvDwgVersionNewest);
    // The record must match the layout of its kind, or the reader would take one field for
    // another: only an undo record begins with the byte of erase flags, and only a copy leaves out
    // the owner.
    if (c.kind == kQvUndoFiler) filer.writeUInt8(0);
    if (c.kind != kQvCopyFiler) filer.writeSoftPointer(owner_);
    filer.writeInt32(0);
    filer.writeBoolean(true);
    filer.seek(0, 0);
    object->readDwgFields(&filer);
    EXPECT_EQ(object->extensionDictionary(), c.kept ? dictionary_ : QvDbObjectId());
    // The whole record is consumed in each case, so the difference in the result comes from how
    // the flag is treated and not from a misread layout.
    EXPECT_EQ(filer.tell(), filer.length());
  }
}

TEST_F(CommonRecord, AFileRecordWithoutOwnerInADatabaseGoesToTheOwnerRepairList) {
  QvDbDatabasePtr database = newDatabase();
  QvDbObjectPtr object = LoggedObject::make(&log_, "o");
  // The object is added with a null owner, so the null owner in the record leaves it without any.
  const QvDbObjectId id = database->addObject(object.get(), QvDbObjectId(), 0x10);
  TestController controller;
  // Both passes read the same record through one controller. The pass with an audit record must
  // add nothing and the pass without one must add the id, so the list ends with exactly one entry;
  // two entries would mean that the recovery pass added one too.
  for (bool recovering : {true, false}) {
    QvAuditInfo audit;
    controller.setAuditRecord(recovering ? &audit : nullptr);
    KindedCopyFiler file(kQvFileFiler, kQvDwgVersionNewest);
    file.setController(&controller);
    file.writeSoftPointer(QvDbObjectId());
    file.writeInt32(0);
    file.writeBoolean(true);
    file.seek(0, 0);
    object->readDwgFields(&file);
  }
  EXPECT_EQ(controller.ownerRepairIds(), std::vector<QvDbObjectId>{id})
      << "a recovery run finds owners itself";
}

TEST_F(CommonRecord, ADamagedReactorCountReservesOnlyWhatWasRead) {
  QvDbObjectPtr object = addClosed("o", 0x10).safeOpenObject(kQvDbForWrite);
  KindedCopyFiler file(kQvFileFiler, kQvDwgVersionNewest);
  file.writeSoftPointer(owner_);
  // The count claims over two billion reactors while only two follow. The third read runs into the
  // end of the data and throws.
  file.writeInt32(0x7FFFFFF0);
  file.writeSoftPointer(reactors_[0]);
  file.writeSoftPointer(reactors_[2]);
  file.seek(0, 0);
  EXPECT_EQ(qvCodeThrownBy([&] { object->readDwgFields(&file); }), eQvUnexpectedEof);
  // The bound of 65535 entries lies far below the claimed count, so memory must not be reserved on
  // the word of the record alone.
  EXPECT_LE(object->impl()->persistentReactors().capacity(), 0xFFFFu);
}

// File records naming one reactor, read in turn through one controller: a record naming the
// reactor the record before it named shares that list's buffer, any other gets a list of its
// own, a null reactor leaves the list empty, and a list changed later leaves the others as
// they were. Without a controller each list is its own.
TEST_F(CommonRecord, FileRecordsNamingTheReactorOfTheRecordBeforeShareItsList) {
  const QvDbObjectId none;
  // Record 4 shares with record 2 because the null record 3 between them does not make the
  // controller forget the last list. Record 5 names the same reactor as records 0 and 1, yet
  // starts a new list, since only the latest one is remembered. Record 6 then shares with 5.
  const struct {
    QvDbObjectId reactor;
    int sharesWith;  // the record whose list it shares, -1 for none
  } records[] = {
      {reactors_[0], -1}, {reactors_[0], 0}, {reactors_[2], -1}, {none, -1},
      {reactors_[2], 2},  {reactors_[0], -1}, {reactors_[0], 5},
  };
  // The handle runs on through both passes, from 0x50 to 0x5D for the fourteen objects, so no two
  // share a stub.
  QvDbHandle handle = 0x50;
  for (const bool withController : {true, false}) {
    SCOPED_TRACE(withController ? "with a controller" : "without a controller");
    TestController controller;
    // The objects stay open until the pass ends, which keeps the lists of earlier records alive
    // for the address comparison below.
    std::vector<QvDbObjectPtr> objects;
    for (const auto& record : records) {
      objects.push_back(addClosed("o", handle++).safeOpenObject(kQvDbForWrite));
      KindedCopyFiler file(kQvFileFiler, kQvDwgVersionNewest);
      if (withController) file.setController(&controller);
      file.writeSoftPointer(owner_);
      file.writeInt32(1);
      file.writeSoftPointer(record.reactor);
      file.writeBoolean(true);
      file.seek(0, 0);
      objects.back()->readDwgFields(&file);
      const QvArray<QvDbObjectId>& read = objects.back()->impl()->persistentReactors();
      EXPECT_EQ(std::vector<QvDbObjectId>(read.begin(), read.end()),
                record.reactor.isNull() ? std::vector<QvDbObjectId>{} : std::vector<QvDbObjectId>{record.reactor});
      if (withController && record.sharesWith >= 0) {
        // Equal start addresses mean one buffer, where equal contents alone would also fit two
        // separate lists.
        EXPECT_EQ(read.begin(), objects[std::size_t(record.sharesWith)]->impl()->persistentReactors().begin());
      }
    }
    // Object 1 was read with the list of object 0. Adding a reactor has to give it a buffer of its
    // own first, or object 0 would gain the reactor as well.
    objects[1]->addPersistentReactor(reactors_[2]);
    EXPECT_EQ(objects[0]->persistentReactorIds().length(), 1u);
    EXPECT_EQ(objects[1]->persistentReactorIds().length(), 2u);
    EXPECT_FALSE(objects[0]->hasPersistentReactor(reactors_[2]));
  }
}

TEST_F(CommonRecord, AssignFromCopiesThroughACopyFilerAndOwnsNothing) {
  const QvDbObjectId source = subject(true);
  QvDbObjectPtr original = source.safeOpenObject(kQvDbForRead);
  QvDbObjectPtr copy = LoggedObject::make(&log_, "copy");
  const auto watcher = LoggingReactor::make(&log_, "watcher");
  copy->addTransientReactor(watcher.get());

  EXPECT_EQ(qvCodeThrownBy([&] { copy->assignFrom(nullptr); }), eQvNullObjectPointer);
  // A result buffer is a valid kit object but not a database object, so it is refused with a code
  // other than that for null.
  const QvResBufPtr stranger = QvResBuf::create(1000);
  EXPECT_EQ(qvCodeThrownBy([&] { copy->assignFrom(stranger.get()); }), 39u);
  EXPECT_TRUE(copy->persistentReactorIds().isEmpty()) << "a refused copy changes nothing";
  QvDbDatabasePtr one = newDatabase();
  QvDbDatabasePtr two = newDatabase();
  QvDbObjectPtr inOne = LoggedObject::make(&log_, "one");
  QvDbObjectPtr inTwo = LoggedObject::make(&log_, "two");
  one->addObject(inOne.get());
  two->addObject(inTwo.get());
  // Objects that both live in databases, but in different ones, cannot be assigned to each other.
  // The copy below works because it belongs to no database.
  EXPECT_EQ(qvCodeThrownBy([&] { inOne->assignFrom(inTwo.get()); }), 40u);

  copy->assignFrom(original.get());
  // All three reactors arrive, the erased 22 among them, as the copy kind writes them without
  // filtering.
  EXPECT_EQ(copy->persistentReactorIds().length(), 3u);
  EXPECT_TRUE(copy->hasPersistentReactor(reactors_[1]));
  // A dictionary has one owner. Were its id copied too, two objects would each claim to own handle
  // 30.
  EXPECT_TRUE(copy->extensionDictionary().isNull()) << "the copy owns nothing";
  EXPECT_EQ(original->extensionDictionary(), dictionary_);
  EXPECT_EQ(log_.back(), "watcher copy");
}

TEST_F(CommonRecord, DxfFormWritesBraceGroupsAndReadsThemBack) {
  const QvDbObjectId source = subject(true);
  RecordingDxfFiler filer;
  source.safeOpenObject(kQvDbForRead)->writeDxfFields(&filer);
  std::vector<int> codes;
  for (const RecordedItem& item : filer.items) codes.push_back(item.code);
  // In order: the handle, the reactor group with 21 and 23, the dictionary group with its 360, and
  // last the owner. Code 330 means a reactor inside the first group and the owner outside it, so
  // the reader must keep track of the group it is in.
  EXPECT_EQ(codes, (std::vector<int>{5, 102, 330, 330, 102, 102, 360, 102, 330}));
  EXPECT_EQ(filer.items[0].integer, 0x10);
  EXPECT_EQ(filer.items[1].text, QvString(u"{ACAD_REACTORS"));
  EXPECT_EQ(filer.items[5].text, QvString(u"{ACAD_XDICTIONARY"));

  // The code 0 item stands for the start of the next record. The reader has to stop there and
  // leave it, hence one item left below.
  filer.items.push_back(RecordedItem{0, 0, 0.0, u"NEXT", {}, {}});
  QvDbObjectPtr target = addClosed("t", 0x11).safeOpenObject(kQvDbForWrite);
  target->readDxfFields(&filer);
  EXPECT_EQ(target->persistentReactorIds().length(), 2u) << "erased reactors stay out of files";
  EXPECT_EQ(target->extensionDictionary(), dictionary_);
  EXPECT_EQ(target->ownerId(), owner_);
  EXPECT_EQ(filer.itemsLeft(), 1u);

  QvDbObjectPtr fresh = LoggedObject::make(&log_, "fresh");
  RecordingDxfFiler none;
  fresh->writeDxfFields(&none);
  EXPECT_TRUE(none.items.empty()) << "an object outside a database writes nothing";
}

TEST_F(CommonRecord, BraceGroupsNestAndAnUnclosedOneStopsAtTheRecordEnd) {
  const auto item = [](int code, const char16_t* text = u"", std::int64_t id = 0) {
    return RecordedItem{code, id, 0.0, text, {}, {}};
  };
  // The recording filer holds an object id as the address of its stub in the integer field, so
  // items made by hand must do the same.
  const auto reactorId = std::int64_t(reinterpret_cast<std::uintptr_t>(reactors_[0].stub()));
  QvDbObjectPtr object = addClosed("t", 0x11).safeOpenObject(kQvDbForWrite);
  RecordingDxfFiler nested;
  nested.items = {item(102, u"{ACAD_REACTORS"), item(102, u"{INNER"), item(330, u"", reactorId),
                  item(102, u"}"), item(330, u"", reactorId), item(102, u"}"),
                  item(0, u"NEXT")};
  object->readDxfFields(&nested);
  // The first closing brace ends only the inner group, so the second 330 is still a reactor and
  // not an owner. Both name the same object, and the length of 2 shows that duplicates are kept
  // and that ids in the inner group count as well.
  EXPECT_EQ(object->persistentReactorIds().length(), 2u);
  EXPECT_EQ(nested.itemsLeft(), 1u);

  RecordingDxfFiler unclosed;
  unclosed.items = {item(102, u"{ACAD_REACTORS"), item(330, u"", reactorId), item(0, u"NEXT")};
  EXPECT_EQ(qvCodeThrownBy([&] { object->readDxfFields(&unclosed); }), eQvObjectImproperlyRead);
  EXPECT_EQ(unclosed.itemsLeft(), 1u) << "the next record is not read";
}

// A recording filer that gives each item's text also as bytes, as the file filers give those
// of a plain ASCII text, so that readers may take it without a string made.
class PlainBytesFilerBase : public RecordingDxfFilerBase {
 public:
  // The view points into bytes_, which each call refills, so it holds only until the next call.
  // Each character is cut to one byte, which is right for ASCII texts such as those used here.
  std::optional<std::string_view> plainTextBytes() override {
    bytes_.clear();
    const QvString& text = item().text;
    for (int i = 0; i < text.length(); ++i) bytes_ += char(text.charAt(i));
    return std::string_view(bytes_);
  }

 private:
  std::string bytes_;
};
using PlainBytesFiler = QvStaticRxObject<PlainBytesFilerBase>;

TEST_F(CommonRecord, BraceGroupsReadFromPlainBytesAsFromTexts) {
  const auto item = [](int code, const char16_t* text = u"", std::int64_t id = 0) {
    return RecordedItem{code, id, 0.0, text, {}, {}};
  };
  const auto reactor = std::int64_t(reinterpret_cast<std::uintptr_t>(reactors_[0].stub()));
  const auto dictionary = std::int64_t(reinterpret_cast<std::uintptr_t>(dictionary_.stub()));
  // The cases sit at the edges of the text comparison: an empty 102 text, which has no first
  // character to look at, a group name one letter too long and one too short, a closing brace with
  // more text after it, and a group left open.
  const std::vector<std::vector<RecordedItem>> cases = {
      {item(102, u"{ACAD_REACTORS"), item(102, u"{INNER"), item(330, u"", reactor), item(102, u"}"),
       item(330, u"", reactor), item(102, u""), item(102, u"}"), item(0, u"NEXT")},
      {item(102, u"{ACAD_XDICTIONARY"), item(360, u"", dictionary), item(102, u"}"), item(0, u"NEXT")},
      {item(102, u"{ACAD_REACTORSX"), item(330, u"", reactor), item(102, u"}"), item(0, u"NEXT")},
      {item(102, u"{ACAD_XDICTIONAR"), item(360, u"", dictionary), item(102, u"}"), item(0, u"NEXT")},
      {item(102, u"{ACAD_REACTORS"), item(330, u"", reactor), item(102, u"}x"), item(0, u"NEXT")},
      {item(102, u"{ACAD_REACTORS"), item(330, u"", reactor), item(0, u"NEXT")},
  };
  // What a read into a new object leaves: its reactors and extension dictionary, the items
  // left and the error.
  QvDbHandle handle = 0x40;
  // Each read gets a filer and an object of its own, so neither the read position nor reactors
  // from an earlier case can leak into the result. The error is caught and returned with the rest,
  // which lets the unclosed case be compared like the others.
  const auto readWith = [&](RecordingDxfFilerBase&& filer, const std::vector<RecordedItem>& items) {
    filer.items = items;
    QvDbObjectPtr object = addClosed("t", handle++).safeOpenObject(kQvDbForWrite);
    const QvResultCode thrown = qvCodeThrownBy([&] { object->readDxfFields(&filer); });
    return std::tuple(object->persistentReactorIds().length(), object->extensionDictionary(), filer.itemsLeft(),
                      thrown);
  };
  for (std::size_t each = 0; each < cases.size(); ++each)
    EXPECT_EQ(readWith(PlainBytesFiler(), cases[each]), readWith(RecordingDxfFiler(), cases[each])) << "case " << each;
  // The loop above only shows that the two ways of reading agree. These lines pin the values
  // themselves, so that both being wrong in the same way would still fail.
  EXPECT_EQ(readWith(RecordingDxfFiler(), cases[0]), std::tuple(2u, QvDbObjectId(), std::size_t(1), eQvOk));
  EXPECT_EQ(std::get<1>(readWith(RecordingDxfFiler(), cases[1])), dictionary_);
  EXPECT_EQ(std::get<0>(readWith(RecordingDxfFiler(), cases[2])), 0u) << "a longer name opens another group";
  EXPECT_EQ(std::get<0>(readWith(RecordingDxfFiler(), cases[4])), 1u) << "a text starting with } closes a group";
  EXPECT_EQ(std::get<3>(readWith(RecordingDxfFiler(), cases[5])), eQvObjectImproperlyRead);
}

// An object whose class is registered under the dimension style record's name.
class DimStyleStandIn : public LoggedObject {
 public:
  using LoggedObject::LoggedObject;
  // Reports the descriptor set by the test in place of the one of LoggedObject. The class is what
  // sets this object apart from those written under code 5.
  QvRxClass* runtimeClass() const override { return descriptor; }
  static inline QvRxClass* descriptor = nullptr;
};

TEST_F(CommonRecord, ADimensionStyleRecordWritesItsHandleUnder105) {
  // The new class names LoggedObject as its parent, so it can be registered only after the fixture
  // has registered that one.
  DimStyleStandIn::descriptor = qvRegisterClassDescriptor(
      u"AcDbDimStyleTableRecord", LoggedObject::staticClass(), nullptr, 0, 0, 0, u"DIMSTYLE", u"");
  QvDbObjectPtr style = QvDbObjectPtr::adopt(new DimStyleStandIn(&log_, "style"));
  addObject(style, 0x40);
  RecordingDxfFiler filer;
  style->writeDxfFields(&filer);
  // Unregistering comes before the ASSERT, which leaves the test at once on failure and would
  // otherwise leave the class registered for the tests that follow.
  qvUnregisterClassDescriptor(DimStyleStandIn::descriptor);
  ASSERT_FALSE(filer.items.empty());
  EXPECT_EQ(filer.items[0].code, 105);
  EXPECT_EQ(filer.items[0].integer, 0x40);
}

TEST_F(CommonRecord, AFileGetsEachObjectOnceAndNoneStillOpenWithChanges) {
  const QvDbObjectId id = subject(false);
  RecordingDxfFiler filer;
  // Unlike writeDxfFields, writeDxf also writes the code 0 item that opens the record. The object
  // closes at the end of the statement, so the second write opens it afresh.
  id.safeOpenObject(kQvDbForRead)->writeDxf(&filer);
  const std::size_t once = filer.items.size();
  id.safeOpenObject(kQvDbForRead)->writeDxf(&filer);
  EXPECT_EQ(filer.items.size(), once) << "a second write of one object adds nothing";
  EXPECT_EQ(filer.items[0].code, 0);

  QvDbObjectPtr changed = addClosed("c", 0x12).safeOpenObject(kQvDbForWrite);
  // The pointer keeps the object open for writing, and this call gives it a pending change;
  // writing it to the file then is refused with code 91.
  changed->addPersistentReactor(reactors_[0]);
  EXPECT_EQ(qvCodeThrownBy([&] { changed->writeDxf(&filer); }), 91u);
}

// An audit record keeping the name and value text of every line printed.
class LineAudit : public QvDbAuditInfo {
 public:
  // Only the output is replaced. The counts of errors found and fixed are kept elsewhere, as the
  // test below reads them from this same class.
  void printError(const QvString& name, const QvString& value, const QvString&,
                  const QvString&) override {
    lines.push_back({qvText(name), qvText(value)});
  }
  std::vector<std::pair<std::u16string, std::u16string>> lines;
};

TEST_F(CommonRecord, AuditReportsAWrongDictionaryAndDeadReactorsAndRepairsOnlyWhenAsked) {
  const QvDbObjectId id = subject(true);
  // A stub without an object makes a dead reactor. The audit can name it only by its handle,
  // "(24)", where an object that exists also gets its class name, as in "LoggedObject(30)".
  const QvDbObjectId dead(table_->addStub(nullptr, 0x24));
  id.safeOpenObject(kQvDbForWrite)->addPersistentReactor(dead);

  LineAudit looking;
  id.safeOpenObject(kQvDbForRead)->audit(&looking);
  // The two errors are the dictionary, which is a LoggedObject and no dictionary, and reactor 24.
  // The erased reactor 22 still has its object and is not reported.
  EXPECT_EQ(looking.errorsFoundCount(), 2);
  EXPECT_EQ(looking.errorsFixedCount(), 0) << "fixing off still counts";
  ASSERT_EQ(looking.lines.size(), 2u);
  EXPECT_EQ(looking.lines[0].first, u"LoggedObject(10)");
  EXPECT_EQ(looking.lines[0].second, u"Extension dictionary Id LoggedObject(30)");
  EXPECT_EQ(looking.lines[1].second, u"Reactor Id (24)");

  LineAudit fixing;
  fixing.setFixErrors(true);
  id.safeOpenObject(kQvDbForWrite)->audit(&fixing);
  EXPECT_EQ(fixing.errorsFixedCount(), 2);
  QvDbObjectPtr repaired = id.safeOpenObject(kQvDbForWrite);
  EXPECT_TRUE(repaired->extensionDictionary().isNull());
  // Four reactors less the dead one leaves 21, 22 and 23.
  EXPECT_EQ(repaired->persistentReactorIds().length(), 3u);
  EXPECT_FALSE(repaired->hasPersistentReactor(dead));

  LineAudit again;
  again.setFixErrors(true);
  repaired->audit(&again);
  EXPECT_EQ(again.errorsFoundCount(), 0);
  // The object was opened anew after the repair, so an undo record could come only from this last
  // audit.
  EXPECT_FALSE(repaired->isUndoRecorded()) << "an audit that fixed nothing changed nothing";
}

TEST(AuditTexts, RecordsNameObjectsAndRepairsNameRecords) {
  struct NameOnly : QvAuditInfo {
    void printError(const QvString& name, const QvString&, const QvString&,
                    const QvString&) override {
      names.push_back(qvText(name));
    }
    std::vector<std::u16string> names;
  } plain;
  // With no object to name, the name text is empty and the line is still printed.
  plain.printObjectError(nullptr, u"v", u"r", u"d");
  EXPECT_EQ(plain.names, std::vector<std::u16string>{u""});

  QvDbStubExtFactory factory;
  QvDbStub* stub = factory.createStub(nullptr, 0x2A);
  // The handle is in upper case hex, in parentheses and without leading zeros. The numbered form
  // below has no parentheses, so the two kinds of generated name cannot coincide.
  EXPECT_EQ(qvText(qvAuditGeneratedName(QvDbObjectId(stub))), u"$TLT_AUDIT_GENERATED_(2A)");
  EXPECT_EQ(qvText(qvAuditGeneratedNumberedName(3)), u"$TLT_AUDIT_GENERATED_3");
  EXPECT_EQ(qvText(qvAuditHandleText(0x1F)), u"(1F)");
  // The stub was made directly by the factory and belongs to no table, so the test has to give it
  // back itself.
  factory.freeStub(stub);
}

}  // namespace object_record_tests
