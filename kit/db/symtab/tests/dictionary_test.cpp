// The dictionary's entries: anonymous names, case-blind lookups, replacement, removal with
// holes, erase notices, renames, the two iterators and the walks of the names and entries.
#include "kit/db/symtab/dictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/tests/dict_test_support.h"
#include "kit/rx/dictionary_key_order.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/error.h"
#include "kit/rx/tests/kit_test_support.h"

using Names = std::vector<std::string>;

TEST_F(DictTest, EmptyAndStarNamesTakeTheNextAnonymousName) {
  dictPut(u"");
  dictPut(u"Plain");
  dictPut(u"");
  dictPut(u"*U7");
  EXPECT_EQ(dictNames(kQvDictionaryItemOrder), (Names{"*A1", "Plain", "*A2", "*A3"}));
  EXPECT_EQ(dictImpl().anonymousCounter, 3);
}

TEST_F(DictTest, LookupsIgnoreLetterCaseAndAbsentNamesAnswer26) {
  const QvDbObjectId group = dictPut(u"acad_group");
  QvResultCode status = -1;
  EXPECT_EQ(dictionary_->lookupId(u"ACAD_GROUP", &status), group);
  EXPECT_EQ(status, eQvOk);
  EXPECT_TRUE(dictionary_->hasName(u"Acad_Group"));
  EXPECT_TRUE(dictionary_->lookupId(u"ACAD_GROUPS", &status).isNull());
  EXPECT_EQ(status, eQvKeyNotFound);
  EXPECT_EQ(dictionary_->openEntry(u"nothing", kQvDbForRead).get(), nullptr);
  EXPECT_EQ(dictNarrow(dictionary_->nameOf(group)), "acad_group");
  EXPECT_TRUE(dictionary_->hasId(group));
}

// Each entry is found in the other case wherever it sorts, whichever way the index was built
// (kept sorted as entries came, or sorted once after a reader's appends); the names next to
// them in order (prefixes, one unit longer, between, before the first, after the last) are
// absent.
TEST_F(DictTest, LookupsFindEachEntryAndNothingBetweenThem) {
  const std::u16string names[] = {u"ACAD_GROUP",  u"ACAD_MATERIAL",       u"ACAD_MLINESTYLE",
                                  u"Acad_Layout", u"ACAD_XREC_ROUNDTRIP", u"B"};
  std::vector<QvDbObjectId> ids;
  for (const std::u16string& name : names) ids.push_back(dictPut(name.c_str()));
  const auto check = [&](const char* how) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      std::u16string other = names[i];
      for (char16_t& unit : other)
        if ((unit | 0x20) >= u'a' && (unit | 0x20) <= u'z') unit ^= 0x20;
      EXPECT_EQ(dictionary_->lookupId(other.c_str()), ids[i]) << how << " " << i;
    }
    for (const char16_t* absent : {u"", u"A", u"ACAD_", u"ACAD_GROU", u"ACAD_GROUPS", u"ACAD_H",
                                   u"ACAD_LAYOUT_", u"ACAD_M", u"ACAD_XREC_ROUNDTRIP2", u"AB", u"C"})
      EXPECT_FALSE(dictionary_->hasName(absent)) << how << " " << dictNarrow(absent);
  };
  check("inserted");
  dictImpl().clearEntries(ids.size());
  for (std::size_t i = ids.size(); i-- > 0;) dictImpl().appendEntry(names[i].c_str(), ids[i]);
  check("appended");
}

// A reader's index, its entries appended in the file's order, is put in the order sorting gives
// it: as it stands when its names ascend, sorted when any two neighbours do not (the last two,
// the first two, names equal without case, more entries than a short sort handles at once).
TEST_F(DictTest, AReadersIndexTakesTheOrderSortingGivesIt) {
  const std::vector<std::vector<std::u16string>> fileOrders = {
      {u"ACAD_GROUP", u"ACAD_LAYOUT", u"ACAD_MATERIAL", u"ACAD_MLINESTYLE", u"ACAD_PLOTSETTINGS"},
      {u"A", u"B", u"C", u"E", u"D"},
      {u"B", u"A", u"C", u"D", u"E"},
      {u"E", u"D", u"C", u"B", u"A"},
      {u"A", u"B", u"b", u"C"},
      {u"\u00c9T\u00c9", u"\u00e9t\u00e9", u"\u00e9t\u00e9s"},
      {u"A", u"a", u"B", u"b", u"C", u"c", u"D", u"d", u"E", u"e", u"F", u"f", u"G", u"g", u"H", u"h",
       u"I", u"i", u"J", u"j", u"K", u"k"},
  };
  for (const std::vector<std::u16string>& names : fileOrders) {
    std::vector<QvDbObjectId> ids;
    for (std::size_t i = 0; i < names.size(); ++i) ids.push_back(dictPut((u"child" + std::u16string(1, char16_t(u'a' + i))).c_str()));
    dictImpl().clearEntries(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) dictImpl().appendEntry(names[i].c_str(), ids[i]);
    std::vector<std::uint32_t> sorted = dictImpl().index();
    std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) {
      return QvKeyLessNoCase()(dictImpl().items()[a].name, dictImpl().items()[b].name);
    });
    EXPECT_FALSE(dictImpl().isSorted());
    EXPECT_FALSE(dictionary_->lookupId(names.back().c_str()).isNull()) << dictNarrow(names.back().c_str());
    EXPECT_EQ(dictImpl().index(), sorted) << dictNarrow(names.front().c_str()) << " first, " << names.size();
  }
}

TEST_F(DictTest, PuttingUnderATakenNameErasesTheOldObjectAndKeepsOneEntry) {
  const QvDbObjectId first = dictPut(u"Style");
  const QvDbObjectId second = dictPut(u"STYLE");
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.isErased());
  EXPECT_EQ(dictionary_->entryCount(), 1);
  EXPECT_EQ(dictionary_->lookupId(u"style"), second);
  // The entry keeps its first spelling; the same object again changes nothing.
  EXPECT_EQ(dictNames(kQvDictionaryNameOrder), (Names{"Style"}));
  QvDbObjectPtr same = second.openObject(kQvDbForWrite);
  EXPECT_EQ(dictionary_->putEntry(u"Style", same.get()), second);
  EXPECT_FALSE(second.isErased());
  EXPECT_EQ(dictionary_->entryCount(), 1);
}

TEST_F(DictTest, PutEntryMakesTheDictionaryOwnerAndPersistentReactor) {
  const QvDbObjectId child = dictPut(u"Child");
  QvDbObjectPtr object = child.openObject(kQvDbForRead);
  EXPECT_EQ(object->ownerId(), dictionaryId_);
  EXPECT_TRUE(object->hasPersistentReactor(dictionaryId_));
}

TEST_F(DictTest, RemovalLeavesAHoleThatIteratorsPassOver) {
  const QvDbObjectId a = dictPut(u"a");
  const QvDbObjectId b = dictPut(u"b");
  dictPut(u"c");
  EXPECT_EQ(dictionary_->removeByName(u"B"), b);
  EXPECT_TRUE(dictionary_->removeByName(u"B").isNull());
  dictionary_->removeById(a);
  EXPECT_EQ(dictionary_->entryCount(), 1);
  EXPECT_EQ(dictImpl().items().size(), 3u);
  EXPECT_TRUE(dictImpl().items()[1].isHole());
  EXPECT_EQ(dictNames(kQvDictionaryItemOrder), (Names{"c"}));
  // The removed objects are neither erased nor told.
  EXPECT_FALSE(b.isErased());
}

// A walk of the names hands over each entry once, whatever order its index is in, and no hole.
TEST_F(DictTest, AWalkOfTheNamesHandsEachEntryOnceAndNoHole) {
  for (const char16_t* name : {u"b", u"A", u"c", u"d"}) dictPut(name);
  dictionary_->removeByName(u"c");
  Names walked;
  dictionary_->forEachName([&](const QvString& name) { walked.push_back(dictNarrow(name)); });
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, (Names{"A", "b", "d"}));
}

// A walk of the entries hands each name with the id stored under it, however far the index's
// order and a hole set the entry apart from its place among the items.
TEST_F(DictTest, AWalkOfTheEntriesHandsEachNameWithItsOwnId) {
  std::map<std::string, QvDbObjectId> put;
  for (const char16_t* name : {u"b", u"A", u"c", u"d"}) put[dictNarrow(QvString(name))] = dictPut(name);
  dictionary_->removeByName(u"c");
  put.erase("c");
  std::map<std::string, QvDbObjectId> walked;
  dictionary_->forEachEntry([&](const QvString& name, QvDbObjectId id) { walked[dictNarrow(name)] = id; });
  EXPECT_EQ(walked, put);
}

TEST_F(DictTest, ErasingAnEntrysObjectRemovesTheEntry) {
  dictPut(u"kept");
  const QvDbObjectId gone = dictPut(u"gone");
  gone.openObject(kQvDbForWrite)->erase();
  EXPECT_FALSE(dictionary_->hasName(u"gone"));
  EXPECT_EQ(dictNames(kQvDictionaryNameOrder), (Names{"kept"}));
}

TEST_F(DictTest, RenamesRefuseTakenEmptyAndAbsentNames) {
  const QvDbObjectId one = dictPut(u"One");
  dictPut(u"Two");
  EXPECT_FALSE(dictionary_->renameEntry(u"One", u"TWO"));
  EXPECT_FALSE(dictionary_->renameEntry(u"One", u""));
  EXPECT_FALSE(dictionary_->renameEntry(u"Three", u"Four"));
  EXPECT_EQ(dictionary_->lookupId(u"one"), one);
  EXPECT_TRUE(dictionary_->renameEntry(u"One", u"*x"));
  EXPECT_EQ(dictionary_->lookupId(u"*A1"), one);
}

// A case-only rename is a real change, and the index stays in name order around it.
TEST_F(DictTest, ACaseOnlyRenameChangesTheNameAndKeepsTheIndexSorted) {
  for (const char16_t* name : {u"b", u"d", u"a", u"c", u"e"}) dictPut(name);
  EXPECT_TRUE(dictionary_->renameEntry(u"c", u"C"));
  EXPECT_TRUE(dictionary_->renameEntry(u"e", u"0"));
  EXPECT_EQ(dictNames(kQvDictionaryNameOrder), (Names{"0", "a", "b", "C", "d"}));
  for (const char16_t* name : {u"0", u"A", u"B", u"c", u"D"})
    EXPECT_TRUE(dictionary_->hasName(name)) << dictNarrow(name);
}

TEST_F(DictTest, IteratorsWalkNameOrItemOrderAndSeekIds) {
  dictPut(u"zeta");
  const QvDbObjectId alpha = dictPut(u"Alpha");
  dictPut(u"mid");
  EXPECT_EQ(dictNames(kQvDictionaryNameOrder), (Names{"Alpha", "mid", "zeta"}));
  EXPECT_EQ(dictNames(kQvDictionaryItemOrder), (Names{"zeta", "Alpha", "mid"}));
  QvDbDictionaryIteratorPtr it = dictionary_->createIterator(kQvDictionaryItemOrder);
  EXPECT_TRUE(it->seek(alpha));
  EXPECT_EQ(dictNarrow(it->name()), "Alpha");
  EXPECT_EQ(it->getObject()->objectId(), alpha);
  EXPECT_FALSE(it->seek(dictionaryId_));
  EXPECT_EQ(it->objectId(), alpha);
  while (it->next()) {
  }
  EXPECT_TRUE(it->done());
  EXPECT_EQ(qvCodeThrownBy([&] { it->name(); }), eQvInvalidIndex);
}

TEST_F(DictTest, ReadsNeedReadAccessAndChangesWriteAccess) {
  dictPut(u"x");
  dictionary_ = nullptr;  // closed
  QvDbDictionaryPtr reading(dictionaryId_.openObject(kQvDbForRead));
  EXPECT_EQ(reading->entryCount(), 1);
  QvDbDictionaryPtr child = QvDbDictionary::newInstance();
  EXPECT_EQ(qvCodeThrownBy([&] { reading->putEntry(u"y", child.get()); }), eQvNotOpenForWrite);
  EXPECT_EQ(qvCodeThrownBy([&] { reading->removeByName(u"x"); }), eQvNotOpenForWrite);
  EXPECT_EQ(qvCodeThrownBy([&] { reading->renameEntry(u"x", u"z"); }), eQvNotOpenForWrite);
  reading = nullptr;
  QvDbDictionary* closed = static_cast<QvDbDictionary*>(dictionaryId_.stub()->object());
  EXPECT_EQ(qvCodeThrownBy([&] { closed->lookupId(u"x"); }), eQvNotOpenForRead);
  EXPECT_EQ(qvCodeThrownBy([&] { closed->forEachName([](const QvString&) {}); }), eQvNotOpenForRead);
}
