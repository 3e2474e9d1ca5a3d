// The database's recompose list as the table styles, the tables and the annotative
// decomposition share it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/core/xdata/res_buf_links.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/objects/styles/recompose_list.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/rx/code_page.h"
#include "kit/rx/error.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// A recompose list as the table tests write it: its items (code and id; a null id is a mark
// for code 90, a text otherwise), its form, and whether its last value is cut short (the list
// then damaged).
struct ListShape {
  const char* name;
  std::vector<std::pair<int, QvDbObjectId>> items;
  QvXrecordForm form;
  bool cut;
};

// The items of shape as result buffers, each text the one text gives for its code.
QvResBufPtr chainOf(const ListShape& shape, const std::function<QvString(int)>& text) {
  QvResBufChainBuilder chain;
  for (const auto& [code, id] : shape.items) {
    if (id.isNull() && code == 90) chain.add(code)->setInt32(1);
    else if (id.isNull()) chain.addText(code, text(code));
    else chain.add(code)->setObjectId(id);
  }
  return chain.take();
}

class RecomposeListTest : public EntityTest {
 protected:
  // The list's items as "code:value" words, "none" without a list; handles in hexadecimal.
  std::string items() {
    const QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
    const QvDbObjectPtr list = named->openEntry(kQvRecomposeRecord, kQvDbForRead);
    if (!list) return "none";
    std::ostringstream out;
    for (QvResBufPtr item = qvXrecordItems(list.get()); item; item = item->next()) {
      out << item->typeCode() << ':';
      if (item->typeCode() == 330) out << std::hex << std::uppercase << item->getHandle() << std::dec << ' ';
      else if (item->typeCode() == 90) out << item->getInt32() << ' ';
      else out << "text ";
    }
    return out.str();
  }
  std::string hex(QvDbObjectId id) {
    std::ostringstream out;
    out << std::hex << std::uppercase << id.handle();
    return out.str();
  }
  // An item of another code put after the list's first count items.
  void insertForeignItem(std::size_t count) {
    const QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
    const QvDbObjectPtr list = named->openEntry(kQvRecomposeRecord, kQvDbForWrite);
    const QvResBufPtr head = qvXrecordItems(list.get());
    QvResBufPtr at = head;
    for (std::size_t i = 1; i < count; ++i) at = at->next();
    QvResBufChainBuilder foreign;
    foreign.addText(1, QvString(u"kept"));
    const QvResBufPtr item = foreign.take();
    item->setNext(at->next().get());
    at->setNext(item.get());
    qvAssignXrecordItems(list.get(), head.get());
  }
};

// An id is listed once, after the mark a new list opens with, and compared by handle; removing
// it drops that item alone, keeps items of other codes in their places, and leaves the list in
// the drawing when its last id goes.
TEST_F(RecomposeListTest, IdsAreListedOnceAndLeaveTheListAndOtherItemsInPlace) {
  const QvDbObjectId first = database_->layerTableId();
  const QvDbObjectId second = database_->linetypeTableId();
  EXPECT_EQ(items(), "none");
  EXPECT_FALSE(qvRecomposeListContains(database_.get(), first));
  qvRecomposeListRemove(database_.get(), first);
  EXPECT_EQ(items(), "none") << "removing from no list makes none";

  qvAddUniqueIdToResBufChain(database_.get(), first);
  qvAddUniqueIdToResBufChain(database_.get(), second);
  qvAddUniqueIdToResBufChain(database_.get(), first);
  EXPECT_EQ(items(), "90:1 330:" + hex(first) + " 330:" + hex(second) + " ");
  EXPECT_TRUE(qvRecomposeListContains(database_.get(), second));

  insertForeignItem(2);
  qvRecomposeListRemove(database_.get(), first);
  EXPECT_EQ(items(), "90:1 1:text 330:" + hex(second) + " ");
  EXPECT_FALSE(qvRecomposeListContains(database_.get(), first));
  qvRecomposeListRemove(database_.get(), second);
  EXPECT_EQ(items(), "90:1 1:text ") << "the list stays when its last id goes";
  qvAddUniqueIdToResBufChain(database_.get(), first);
  EXPECT_EQ(items(), "90:1 1:text 330:" + hex(first) + " ") << "an id added to a list with items takes no second mark";
}

// The look-up reads the list where it is stored; it answers what searching the list turned
// into result buffers answers, a damaged list's error included, on lists of each shape.
TEST_F(RecomposeListTest, ContainsAnswersAsTheListTurnedIntoResultBuffers) {
  const QvDbObjectId listed = database_->layerTableId();
  const QvDbObjectId other = database_->linetypeTableId();
  struct Case {
    ListShape shape;
    const char* expected;  // "listed", "not listed" or "error"
  };
  const Case cases[] = {
      {{"mark only", {{90, {}}}, QvXrecordForm::kWide, false}, "not listed"},
      {{"listed first", {{90, {}}, {330, listed}, {330, other}}, QvXrecordForm::kWide, false}, "listed"},
      {{"listed last", {{90, {}}, {330, other}, {1, {}}, {330, listed}}, QvXrecordForm::kWide, false}, "listed"},
      {{"not listed", {{90, {}}, {330, other}}, QvXrecordForm::kWide, false}, "not listed"},
      {{"handle under another code", {{90, {}}, {340, listed}, {360, listed}}, QvXrecordForm::kWide, false}, "not listed"},
      {{"narrow form", {{90, {}}, {1, {}}, {330, listed}}, QvXrecordForm::kNarrow, false}, "listed"},
      {{"narrow, not listed", {{1, {}}, {330, other}}, QvXrecordForm::kNarrow, false}, "not listed"},
      {{"last item cut", {{90, {}}, {330, other}, {330, listed}}, QvXrecordForm::kWide, true}, "error"},
      {{"cut after the listed id", {{90, {}}, {330, listed}, {1, {}}}, QvXrecordForm::kNarrow, true}, "error"},
      {{"listed before a cut item", {{330, listed}, {330, other}}, QvXrecordForm::kWide, true}, "error"},
  };
  qvAddUniqueIdToResBufChain(database_.get(), other);
  for (const Case& test : cases) {
    const ListShape& c = test.shape;
    SCOPED_TRACE(c.name);
    {
      const QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
      const QvDbXrecordPtr list = QvDbXrecordPtr::cast(named->openEntry(kQvRecomposeRecord, kQvDbForWrite).get());
      ASSERT_TRUE(list);
      qvAssignXrecordItems(list.get(), chainOf(c, [](int) { return QvString(u"kept \u00e9"); }).get());
      QvDbXrecordImpl& impl = *list->xrecordImpl();
      impl.changeItems() = qvXrecordConvertItems(impl.items(), impl.form, c.form);
      impl.form = c.form;
      if (c.cut) impl.changeItems().resize(impl.items().size() - 3);
    }
    const auto outcome = [&](const std::function<bool()>& ask) -> std::string {
      try {
        return ask() ? "listed" : "not listed";
      } catch (const QvError& error) {
        return "error " + std::to_string(int(error.code()));
      }
    };
    const std::string simple = outcome([&] {
      const QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
      const QvDbObjectPtr list = named->openEntry(kQvRecomposeRecord, kQvDbForRead);
      bool found = false;
      for (QvResBufPtr item = qvXrecordItems(list.get()); item; item = item->next())
        found = found || (item->typeCode() == 330 && item->getHandle() == listed.handle());
      return found;
    });
    EXPECT_EQ(outcome([&] { return qvRecomposeListContains(database_.get(), listed); }), simple);
    EXPECT_EQ(simple.rfind("error", 0) == 0 ? "error" : simple, test.expected);
  }
}

// Removing an id leaves the list holding what storing its items turned into result buffers,
// without the first listing of the id, holds: in either form, with texts a store writes as they
// were and texts it writes anew (narrow texts of another code page), the id listed first, last,
// twice or under another code only. A damaged list raises as the look-up does and stays.
TEST_F(RecomposeListTest, RemovingLeavesWhatStoringTheResultBuffersWithoutTheListingLeaves) {
  const QvDbObjectId listed = database_->layerTableId();
  const QvDbObjectId other = database_->linetypeTableId();
  const ListShape cases[] = {
      {"listed first", {{90, {}}, {330, listed}, {330, other}}, QvXrecordForm::kWide, false},
      {"listed last after a text", {{90, {}}, {330, other}, {1, {}}, {330, listed}}, QvXrecordForm::kWide, false},
      {"listed twice", {{90, {}}, {330, listed}, {1, {}}, {330, listed}}, QvXrecordForm::kWide, false},
      {"under another code only", {{90, {}}, {340, listed}, {330, other}}, QvXrecordForm::kWide, false},
      {"narrow texts around it", {{90, {}}, {1, {}}, {330, listed}, {300, {}}}, QvXrecordForm::kNarrow, false},
      {"narrow, listed twice", {{1, {}}, {330, listed}, {330, listed}, {1, {}}}, QvXrecordForm::kNarrow, false},
      {"damaged after it", {{90, {}}, {330, listed}, {330, other}}, QvXrecordForm::kWide, true},
  };
  const auto fill = [&](QvDbXrecordImpl& impl, const ListShape& c) {
    const QvDbXrecordPtr scratch = QvDbXrecord::newInstance();
    scratch->assignData(chainOf(c, [](int code) { return QvString(code == 1 ? u"kept \u00e9" : u"plain"); }).get());
    impl.changeItems() = qvXrecordConvertItems(scratch->xrecordImpl()->items(), QvXrecordForm::kWide, c.form);
    impl.form = c.form;
    // Narrow texts marked with a code page other than the system's: a store writes them anew.
    if (c.form == QvXrecordForm::kNarrow)
      for (QvXrecordItemCursor cursor(&impl.items(), impl.form); !cursor.atEnd(); cursor.next())
        if (cursor.groupCode() == 1 || cursor.groupCode() == 300) impl.changeItems()[cursor.position() + 4] = kQvCodePageUndefined;
    if (c.cut) impl.changeItems().resize(impl.items().size() - 3);
  };
  // What storing the result buffers without the first listing leaves, or the error on the way.
  const auto expected = [&](const QvDbXrecordImpl& stored) -> std::pair<QvXrecordBytes, std::string> {
    const QvDbXrecordPtr scratch = QvDbXrecord::newInstance();
    scratch->xrecordImpl()->form = stored.form;
    scratch->xrecordImpl()->changeItems() = stored.items();
    try {
      std::vector<QvResBufPtr> items;
      for (QvResBufPtr item = qvXrecordItems(scratch.get()); item; item = item->next()) items.push_back(item);
      const auto found = std::find_if(items.begin(), items.end(), [&](const QvResBufPtr& item) {
        return item->typeCode() == 330 && item->getHandle() == listed.handle();
      });
      if (found != items.end()) {
        items.erase(found);
        scratch->assignData(qvLinkResBufs(items).get());
      }
    } catch (const QvError& error) {
      return {scratch->xrecordImpl()->items(), "error " + std::to_string(int(error.code()))};
    }
    return {scratch->xrecordImpl()->items(), "removed"};
  };
  qvAddUniqueIdToResBufChain(database_.get(), other);
  for (const ListShape& c : cases) {
    SCOPED_TRACE(c.name);
    std::pair<QvXrecordBytes, std::string> wanted;
    {
      const QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite));
      const QvDbXrecordPtr list = QvDbXrecordPtr::cast(named->openEntry(kQvRecomposeRecord, kQvDbForWrite).get());
      ASSERT_TRUE(list);
      list->requireWriteAccess();
      fill(*list->xrecordImpl(), c);
      wanted = expected(*list->xrecordImpl());
    }
    std::string outcome = "removed";
    try {
      qvRecomposeListRemove(database_.get(), listed);
    } catch (const QvError& error) {
      outcome = "error " + std::to_string(int(error.code()));
    }
    const QvDbDictionaryPtr named(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForRead));
    const QvDbXrecordPtr list = QvDbXrecordPtr::cast(named->openEntry(kQvRecomposeRecord, kQvDbForRead).get());
    ASSERT_TRUE(list);
    EXPECT_EQ(outcome, wanted.second);
    EXPECT_EQ(list->xrecordImpl()->items(), wanted.first);
    EXPECT_EQ(list->xrecordImpl()->form, c.form);
  }
}

// The answer a look-up keeps for its database follows every change of the list made between
// two look-ups, by any route: its xrecord's items assigned or edited where they are stored,
// its entry taken out of the named objects dictionary or given another xrecord, the xrecord
// erased, a change made while the list is still open for write; and the answer of
// one database is not another's.
TEST_F(RecomposeListTest, LookUpsFollowEveryChangeOfTheList) {
  const QvDbObjectId listed = database_->layerTableId();
  const QvDbObjectId other = database_->linetypeTableId();
  const auto named = [&] { return QvDbDictionaryPtr(database_->namedObjectsDictionaryId().safeOpenObject(kQvDbForWrite)); };
  const auto list = [&](const QvDbDictionaryPtr& dictionary) {
    return QvDbXrecordPtr::cast(dictionary->openEntry(kQvRecomposeRecord, kQvDbForWrite).get());
  };
  // The items: the mark, then each id.
  const auto chainOf = [](const std::vector<QvDbObjectId>& ids) {
    QvResBufChainBuilder chain;
    chain.add(90)->setInt32(1);
    for (QvDbObjectId id : ids) chain.add(330)->setObjectId(id);
    return chain.take();
  };
  const auto assign = [&](const std::vector<QvDbObjectId>& ids) { qvAssignXrecordItems(list(named()).get(), chainOf(ids).get()); };
  struct Case {
    const char* name;
    std::function<void()> change;
    bool listedAfter;
  };
  const Case cases[] = {
      {"items assigned without the id", [&] { assign({other}); }, false},
      {"items edited where they are stored", [&] {
         const QvDbXrecordPtr record = list(named());
         record->requireWriteAccess();
         QvDbXrecordImpl& impl = *record->xrecordImpl();
         impl.changeItems().resize(impl.items().size() - 10);  // the last item: the id
       }, false},
      {"entry taken out", [&] { named()->removeByName(QvString(kQvRecomposeRecord)); }, false},
      {"entry given another list", [&] {
         const QvDbDictionaryPtr dictionary = named();
         const QvSmartPtr<QvDbXrecord> made = QvDbXrecord::newInstance();
         dictionary->putEntry(QvString(kQvRecomposeRecord), made.get());
         qvAssignXrecordItems(made.get(), chainOf({other}).get());
       }, false},
      {"list erased", [&] { list(named())->erase(true); }, false},
  };
  qvAddUniqueIdToResBufChain(database_.get(), other);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    assign({other, listed});
    ASSERT_TRUE(qvRecomposeListContains(database_.get(), listed));
    EXPECT_TRUE(qvRecomposeListContains(database_.get(), other));
    c.change();
    EXPECT_EQ(qvRecomposeListContains(database_.get(), listed), c.listedAfter);
    // The list back, or made anew when it went.
    if (named()->lookupId(QvString(kQvRecomposeRecord)).isErased()) {
      named()->removeByName(QvString(kQvRecomposeRecord));
      qvAddUniqueIdToResBufChain(database_.get(), other);
    }
  }

  // Without an entry, and once an entry comes.
  named()->removeByName(QvString(kQvRecomposeRecord));
  EXPECT_FALSE(qvRecomposeListContains(database_.get(), listed));
  qvAddUniqueIdToResBufChain(database_.get(), listed);
  EXPECT_TRUE(qvRecomposeListContains(database_.get(), listed));

  // Asked while the list is open for write: each change seen before the close.
  {
    const QvDbDictionaryPtr dictionary = named();
    const QvDbXrecordPtr record = list(dictionary);
    qvAssignXrecordItems(record.get(), chainOf({other}).get());
    EXPECT_FALSE(qvRecomposeListContains(database_.get(), listed));
    qvAssignXrecordItems(record.get(), chainOf({listed}).get());
    EXPECT_TRUE(qvRecomposeListContains(database_.get(), listed));
    qvAssignXrecordItems(record.get(), chainOf({other}).get());
    EXPECT_FALSE(qvRecomposeListContains(database_.get(), listed));
  }

  // Another database, its list made after this one's answer was kept.
  assign({listed});
  ASSERT_TRUE(qvRecomposeListContains(database_.get(), listed));
  const QvDbDatabasePtr second = qvCreateDatabase(nullptr, true, 0);
  EXPECT_FALSE(qvRecomposeListContains(second.get(), second->layerTableId()));
  qvAddUniqueIdToResBufChain(second.get(), second->linetypeTableId());
  EXPECT_FALSE(qvRecomposeListContains(second.get(), second->layerTableId()));
  EXPECT_TRUE(qvRecomposeListContains(second.get(), second->linetypeTableId()));
  EXPECT_TRUE(qvRecomposeListContains(database_.get(), listed));
}

}  // namespace
