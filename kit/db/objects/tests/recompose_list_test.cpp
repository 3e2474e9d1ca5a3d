// The database's recompose list as the table styles, the tables and the annotative
// decomposition share it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kit/db/core/database/database.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/db/objects/styles/recompose_list.h"
#include "kit/db/symtab/dictionary.h"
#include "kit/db/symtab/round_trip_xrecord.h"
#include "kit/db/symtab/xrecord_entries.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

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

}  // namespace
