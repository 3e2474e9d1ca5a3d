// A dictionary's entries through DWG filers of each kind and version and through a recording
// DXF filer: holes left out, anonymous names renumbered from a file, dropped null and erased ids, the
// hard-ownership flag, the merge style and damaged counts.
#include <gtest/gtest.h>

#include <utility>

#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/tests/record_log_filer.h"
#include "kit/db/symtab/tests/dict_test_support.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/stream_buf.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using Names = std::vector<std::string>;

// The in-memory copy filer answering the kind, version and controller of the test's choosing.
class DictFilerBase : public QvDbDwgCopyFiler {
 public:
  DictFilerBase(int kind, int version) : kind_(kind), version_(version) {}
  int filerKind() const override { return kind_; }
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return version_;
  }
  void setController(QvDbFilerController* controller) override { controller_ = controller; }
  QvDbFilerController* controller() const override { return controller_; }

 private:
  int kind_;
  int version_;
  QvDbFilerController* controller_ = nullptr;
};
using DictFiler = QvStaticRxObject<DictFilerBase>;

// The log filer that also logs texts.
class DictLogFilerBase : public RecordLogFilerBase {
 public:
  using RecordLogFilerBase::RecordLogFilerBase;
  void writeString(const QvString& value) override { log.push_back("S " + dictNarrow(value)); }
  // The lines from the dictionary's entry count on (after the common part).
  Names fromCount(const std::string& countLine) const {
    auto at = std::find(log.begin(), log.end(), countLine);
    return Names(at, log.end());
  }
};
using DictLogFiler = QvStaticRxObject<DictLogFilerBase>;

using DictDxfFiler = MarkerDxfFiler;

}  // namespace

class DictFiling : public DictTest {
 protected:
  // A new dictionary read from what source wrote through filer.
  QvDbDictionaryPtr dictCopyThrough(QvDbDwgFiler& filer, const QvDbDictionary& source) {
    source.writeDwgFields(&filer);
    filer.seek(0, kQvSeekFromStart);
    QvDbDictionaryPtr copy = QvDbDictionary::newInstance();
    copy->readDwgFields(&filer);
    return copy;
  }
  static Names dictItemNames(const QvDbDictionary& dictionary) {
    Names names;
    for (const QvDbDictItem& item : dictionary.dictionaryImpl()->items()) names.push_back(dictNarrow(item.name));
    return names;
  }
  std::string handleOf(QvDbObjectId id) { return qvHandleHexText(id.handle()).narrowText(); }
};

// A hole (an entry taken out) is left out of what every filer writes: a reader meets no entry
// without a name or an object, and the count says the live entries.
TEST_F(DictFiling, AHoleIsLeftOutOfWhatIsWrittenAndTheCopyHoldsTheRest) {
  const QvDbObjectId a = dictPut(u"a");
  dictPut(u"b");
  const QvDbObjectId c = dictPut(u"c");
  dictionary_->removeByName(u"b");

  struct Case {
    int kind;
    Names written;
  };
  const Case cases[] = {
      {kQvCopyFiler, {"I32 2", "I16 1", "U8 0", "I32 0", "S a", "SO " + handleOf(a), "S c", "SO " + handleOf(c)}},
      {kQvUndoFiler, {"I32 2", "I16 1", "U8 0", "I32 0", "S a", "SO " + handleOf(a), "S c", "SO " + handleOf(c)}},
      {kQvFileFiler, {"I32 2", "I16 1", "U8 0", "S a", "SO " + handleOf(a), "S c", "SO " + handleOf(c)}},
  };
  for (const Case& each : cases) {
    DictLogFiler log(each.kind, kQvDwgVersionNewest);
    dictionary_->writeDwgFields(&log);
    EXPECT_EQ(log.fromCount("I32 2"), each.written) << "filer kind " << each.kind;
  }

  DictFiler filer(kQvCopyFiler, kQvDwgVersionNewest);
  QvDbDictionaryPtr copy = dictCopyThrough(filer, *dictionary_);
  EXPECT_EQ(dictItemNames(*copy), (Names{"a", "c"}));
  EXPECT_EQ(copy->dictionaryImpl()->items()[1].id, c);
}

// An entry whose object is erased goes to undo alone; every filer's count says the entries
// that follow it.
TEST_F(DictFiling, AnErasedEntryIsWrittenForUndoAloneAndTheCountMatchesTheEntries) {
  QvDbDictionaryPtr source = QvDbDictionary::newInstance();
  const QvDbObjectId a = dictPut(u"a");
  const QvDbObjectId gone = dictPut(u"gone");
  const QvDbObjectId c = dictPut(u"c");
  for (auto [name, id] : {std::pair{u"a", a}, std::pair{u"gone", gone}, std::pair{u"c", c}})
    source->dictionaryImpl()->appendEntry(name, id);
  gone.openObject(kQvDbForWrite)->erase();

  struct Case {
    int kind;
    Names written;
  };
  const Case cases[] = {
      {kQvUndoFiler,
       {"I32 3", "I16 1", "U8 0", "I32 0", "S a", "SO " + handleOf(a), "S gone", "SO " + handleOf(gone), "S c",
        "SO " + handleOf(c)}},
      {kQvCopyFiler, {"I32 2", "I16 1", "U8 0", "I32 0", "S a", "SO " + handleOf(a), "S c", "SO " + handleOf(c)}},
      {kQvFileFiler, {"I32 2", "I16 1", "U8 0", "S a", "SO " + handleOf(a), "S c", "SO " + handleOf(c)}},
  };
  for (const Case& each : cases) {
    DictLogFiler log(each.kind, kQvDwgVersionNewest);
    source->writeDwgFields(&log);
    EXPECT_EQ(log.fromCount(each.written.front()), each.written) << "filer kind " << each.kind;
  }
}

TEST_F(DictFiling, HardOwnershipMergeStyleAndCounterSurviveACopy) {
  dictPut(u"");
  dictionary_->setTreatElementsAsHard(true);
  dictionary_->setMergeStyle(3);
  DictFiler filer(kQvCopyFiler, kQvDwgVersionNewest);
  QvDbDictionaryPtr copy = dictCopyThrough(filer, *dictionary_);
  EXPECT_TRUE(copy->isTreatElementsAsHard());
  EXPECT_EQ(copy->mergeStyle(), 3);
  EXPECT_EQ(copy->dictionaryImpl()->anonymousCounter, 1);
  EXPECT_EQ(dictItemNames(*copy), (Names{"*A1"}));

  // In-memory filers write the entries as hard owners, files never do.
  DictLogFiler memory(kQvCopyFiler, kQvDwgVersionNewest);
  dictionary_->writeDwgFields(&memory);
  EXPECT_EQ(memory.log.back().substr(0, 2), "HO");
  DictLogFiler file(kQvFileFiler, kQvDwgVersionNewest);
  dictionary_->writeDwgFields(&file);
  EXPECT_EQ(file.log.back().substr(0, 2), "SO");
  // A wblock clone carries no entry of a soft-owning dictionary.
  dictionary_->setTreatElementsAsHard(false);
  DictLogFiler clone(kQvWblockCloneFiler, kQvDwgVersionNewest);
  dictionary_->writeDwgFields(&clone);
  EXPECT_EQ(std::count_if(clone.log.begin(), clone.log.end(),
                          [](const std::string& line) { return line[0] == 'S'; }),
            0);
}

TEST_F(DictFiling, OlderVersionsLeaveOutTheMergeStyleAndTheFlag) {
  dictionary_->setTreatElementsAsHard(true);
  dictionary_->setMergeStyle(4);
  const struct {
    int version;
    bool hard;
    int mergeStyle;
  } cases[] = {{kQvDwgVersionR13, false, 1}, {kQvDwgVersionR14, true, 1}, {kQvDwgVersionR2000, true, 4}};
  for (const auto& c : cases) {
    DictFiler filer(kQvCopyFiler, c.version);
    QvDbDictionaryPtr copy = dictCopyThrough(filer, *dictionary_);
    EXPECT_EQ(copy->isTreatElementsAsHard(), c.hard) << c.version;
    EXPECT_EQ(copy->mergeStyle(), c.mergeStyle) << c.version;
    EXPECT_EQ(filer.tell(), filer.length()) << c.version;
  }
}

// The DXF form by version, and read back as a DXF filer gives it: a group the dictionary does
// not know is passed over, and an object takes the last name read, other groups between.
TEST_F(DictFiling, DxfFormsKeepTheFlagsOfTheirVersionAndReadingPairsObjectsWithNames) {
  const QvDbObjectId plain = dictPut(u"Plain");
  dictionary_->setTreatElementsAsHard(true);
  dictionary_->setMergeStyle(4);
  const struct {
    int version;
    std::vector<int> codes;
  } cases[] = {{kQvDwgVersionR13, {3, 360}},
               {kQvDwgVersionR14, {280, 3, 360}},
               {kQvDwgVersionR2000, {280, 281, 3, 360}}};
  for (const auto& c : cases) {
    DictDxfFiler filer;
    filer.version = c.version;
    dictionary_->writeDxfFields(&filer);
    std::vector<int> codes;
    bool inSubclass = false;
    for (const RecordedItem& item : filer.items) {
      if (inSubclass) codes.push_back(item.code);
      inSubclass = inSubclass || (item.code == 100 && item.text == u"AcDbDictionary");
    }
    EXPECT_EQ(codes, c.codes) << c.version;
  }

  const QvDbObjectId other = dictPut(u"Other");
  auto idOf = [](QvDbObjectId id) { return std::int64_t(reinterpret_cast<std::uintptr_t>(id.stub())); };
  DictDxfFiler filer;
  filer.items = {{100, 0, 0.0, u"AcDbDictionary"}, {3, 0, 0.0, u"First"}, {90, 7}, {281, 3}, {360, idOf(other)},
                 {280, 1}, {3, 0, 0.0, u"Second"}, {350, idOf(plain)}};
  QvDbDictionaryPtr read = QvDbDictionary::newInstance();
  ASSERT_EQ(read->readDxfFields(&filer), eQvOk);
  EXPECT_EQ(dictItemNames(*read), (Names{"First", "Second"}));
  EXPECT_EQ(read->lookupId(u"First"), other);
  EXPECT_EQ(read->lookupId(u"Second"), plain);
  EXPECT_EQ(read->mergeStyle(), 3);
  EXPECT_TRUE(read->isTreatElementsAsHard());
  EXPECT_EQ(filer.itemsLeft(), 0u);
}

// A file renumbers anonymous names in file order and drops entries whose object is gone,
// unless the filer has no controller.
TEST_F(DictFiling, AFileRenumbersAnonymousNamesAndDropsErasedEntries) {
  QvDbDictionaryPtr source = QvDbDictionary::newInstance();
  const QvDbObjectId erased = dictPut(u"erased");
  for (const char16_t* name : {u"*A5", u"erased", u"*A9"})
    source->dictionaryImpl()->appendEntry(name, name[0] == u'*' ? dictPut(name) : erased);
  TestController controller;
  DictFiler withController(kQvFileFiler, kQvDwgVersionNewest);
  withController.setController(&controller);
  source->writeDwgFields(&withController);
  DictFiler alone(kQvFileFiler, kQvDwgVersionNewest);
  source->writeDwgFields(&alone);
  erased.openObject(kQvDbForWrite)->erase();

  for (auto [filer, names] : {std::pair{&withController, Names{"*A1", "*A2"}},
                              std::pair{&alone, Names{"*A1", "erased", "*A2"}}}) {
    filer->seek(0, kQvSeekFromStart);
    QvDbDictionaryPtr read = QvDbDictionary::newInstance();
    read->readDwgFields(filer);
    EXPECT_EQ(dictItemNames(*read), names);
    EXPECT_EQ(read->dictionaryImpl()->anonymousCounter, 2);
  }
}

TEST_F(DictFiling, DamagedCountsFailWithoutSizingArraysByThem) {
  for (const std::int32_t count : {-1, 0x7FFFFFFF}) {
    DictFiler filer(kQvCopyFiler, kQvDwgVersionNewest);
    dictionary_->QvDbObject::writeDwgFields(&filer);
    filer.writeInt32(count);
    filer.writeInt16(1);
    filer.writeUInt8(0);
    filer.writeInt32(0);
    filer.writeString(u"only");
    filer.writeSoftOwner(dictPut(u"only"));
    filer.seek(0, kQvSeekFromStart);
    QvDbDictionaryPtr read = QvDbDictionary::newInstance();
    const QvResultCode expected = count < 0 ? eQvObjectImproperlyRead : eQvUnexpectedEof;
    EXPECT_EQ(qvCodeThrownBy([&] { read->readDwgFields(&filer); }), expected) << count;
    EXPECT_LE(read->dictionaryImpl()->items().capacity(), 8 * filer.length()) << count;
  }
}

TEST_F(DictFiling, DxfEntriesUse360ForOwnersAnd350ForTheRest) {
  const QvDbObjectId sortents = dictPut(u"ACAD_SORTENTS");
  const QvDbObjectId plain = dictPut(u"Plain");
  dictionary_->setMergeStyle(2);
  DictDxfFiler filer;
  dictionary_->writeDxfFields(&filer);
  std::vector<std::pair<int, std::string>> items;
  bool inSubclass = false;
  for (const RecordedItem& item : filer.items) {
    inSubclass = inSubclass || (item.code == 100 && item.text == u"AcDbDictionary");
    if (inSubclass && item.code != 100)
      items.emplace_back(item.code, item.code == 3 ? dictNarrow(item.text) : std::to_string(item.integer));
  }
  auto idText = [](QvDbObjectId id) { return std::to_string(reinterpret_cast<std::uintptr_t>(id.stub())); };
  EXPECT_EQ(items, (std::vector<std::pair<int, std::string>>{{281, "2"},
                                                            {3, "ACAD_SORTENTS"},
                                                            {360, idText(sortents)},
                                                            {3, "Plain"},
                                                            {350, idText(plain)}}));

  // Read back, then written again from a hard-owning dictionary: 280 and only 360s.
  QvDbDictionaryPtr read = QvDbDictionary::newInstance();
  EXPECT_EQ(read->readDxfFields(&filer), eQvOk);
  EXPECT_EQ(dictItemNames(*read), (Names{"ACAD_SORTENTS", "Plain"}));
  EXPECT_EQ(read->lookupId(u"plain"), plain);
  EXPECT_EQ(read->mergeStyle(), 2);
  read->setTreatElementsAsHard(true);
  DictDxfFiler hard;
  read->writeDxfFields(&hard);
  int owners = 0;
  for (const RecordedItem& item : hard.items) {
    EXPECT_NE(item.code, 350);
    owners += item.code == 360;
    if (item.code == 280) EXPECT_EQ(item.integer, 1);
  }
  EXPECT_EQ(owners, 2);
}

// An object that keeps its class's version is saved with at least that version.
TEST_F(DictFiling, ObjectsKeepingTheirClassVersionAreNeverSavedOlder) {
  DictFiler r12(kQvCopyFiler, kQvDwgVersionR12);
  DictFiler newest(kQvCopyFiler, kQvDwgVersionNewest);
  EXPECT_EQ(dictionary_->saveVersionFor(&r12, nullptr), kQvDwgVersionR12);
  dictionary_->impl()->setState(kQvOpenKeepsClassVersion);
  int maintenance = -1;
  EXPECT_EQ(dictionary_->saveVersionFor(&r12, &maintenance), kQvDwgVersionR13);
  EXPECT_EQ(maintenance, 0);
  EXPECT_EQ(dictionary_->saveVersionFor(&newest, nullptr), kQvDwgVersionNewest);
}
