// Walking a table's records in item order both ways, with and without erased records.
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symbol_table_iterator_wrapper.h"
#include "kit/db/symtab/tests/symtab_fixture.h"
#include "kit/rx/common_messages.h"

namespace {

// The names an iterator gives from where it stands, stepping forward.
std::vector<std::string> symtabWalk(QvDbSymbolTableIterator& iterator, bool skipErased) {
  std::vector<std::string> names;
  // done() is asked before each read because getRecordId() on a finished iterator throws
  // eQvInvalidIndex. step(true, ...) goes on in the iterator's own direction, so one created at
  // the end is walked backwards by this same loop.
  for (; !iterator.done(); iterator.step(true, skipErased)) {
    names.push_back(symtabNarrow(qvRecordNameOfId(iterator.getRecordId())));
  }
  return names;
}

}  // namespace

using Walk = std::vector<std::string>;

TEST_F(SymtabTest, IteratorWalksFileOrderBothWaysOverErasedRecordsWhenAsked) {
  add(u"A");
  QvDbObjectId b = add(u"B");
  add(u"C");
  // The erased record is the middle one, so the skip flag changes the list from either end while
  // the first and last names stay the same.
  ASSERT_EQ(erase(b), 0u);
  struct Case {
    bool atBeginning, skipErased;
    Walk expected;
  };
  // Traced for {false, true}: the iterator starts at C, its next step passes over the erased B to
  // A, and the walk gives C, A.
  for (const Case& c : {Case{true, true, {"A", "C"}}, Case{true, false, {"A", "B", "C"}},
                        Case{false, true, {"C", "A"}}, Case{false, false, {"C", "B", "A"}}}) {
    QvDbSymbolTableIteratorPtr iterator = table_->createIterator(c.atBeginning, c.skipErased);
    EXPECT_EQ(symtabWalk(*iterator, c.skipErased), c.expected)
        << "from the " << (c.atBeginning ? "beginning" : "end") << (c.skipErased ? ", skipping" : "");
  }
}

TEST_F(SymtabTest, IteratorOverNothingLiveIsDoneAtOnce) {
  // Created at the end of an empty table, where there is no last record to stand on.
  QvDbSymbolTableIteratorPtr empty = table_->createIterator(false, true);
  EXPECT_TRUE(empty->done());
  EXPECT_EQ(qvCodeThrownBy([&] { empty->getRecordId(); }), eQvInvalidIndex);
  EXPECT_EQ(qvCodeThrownBy([&] { empty->getRecord(); }), eQvInvalidIndex);

  QvDbObjectId a = add(u"A");
  QvDbObjectId b = add(u"B");
  erase(a);
  erase(b);
  EXPECT_TRUE(table_->createIterator(true, true)->done());
  EXPECT_TRUE(table_->createIterator(false, true)->done());
  // Without skipping, the iterator stands on the erased A and is not done. Standing on a record
  // and opening it are separate matters: getRecord() has its own flag for erased records and
  // returns null without it.
  QvDbSymbolTableIteratorPtr all = table_->createIterator(true, false);
  EXPECT_FALSE(all->getRecord()) << "an erased record does not open without the flag";
  ASSERT_TRUE(all->getRecord(kQvDbForRead, true));
  EXPECT_EQ(all->getRecord(kQvDbForRead, true)->objectId(), a);
}

TEST_F(SymtabTest, SteppingOutAndBackReentersPastTheNearestRecord) {
  add(u"A");
  QvDbObjectId b = add(u"B");
  add(u"C");
  QvDbSymbolTableIteratorPtr iterator = table_->createIterator();
  iterator->step(false);
  EXPECT_TRUE(iterator->done());
  iterator->step(true);
  EXPECT_EQ(iterator->getRecordId(), b) << "re-entry at A, then the ordinary move";

  QvDbSymbolTableIteratorPtr backwards = table_->createIterator(false);
  backwards->step(false);  // against its direction: past C, after the end
  EXPECT_TRUE(backwards->done());
  backwards->step(true);
  // The mirror of the case above: re-entry is at C, and the ordinary backward move then gives B.
  EXPECT_EQ(backwards->getRecordId(), b);

  QvDbObjectId d = add(u"D");
  iterator->seekId(d);
  EXPECT_EQ(iterator->getRecordId(), d) << "records added later are reached";
  // tableId_ is a real id in the database but not one of the table's records, so the seek changes
  // nothing and does not make the iterator done.
  iterator->seekId(tableId_);
  EXPECT_EQ(iterator->getRecordId(), d) << "an id not in the table leaves the position";
}

TEST_F(SymtabTest, IteratorRecordThatIsNoRecordGives63) {
  QvDbObjectId a = add(u"A");
  QvDbObjectId alien = database_->addObject(SymtabTestTable::newInstance().get(), tableId_);
  // appendRecord puts the id among the items directly, without addRecord, whose class check would
  // be in the way of an object that is a table.
  tableImpl()->appendRecord(alien, 1);
  QvDbSymbolTableIteratorPtr iterator = table_->createIterator();
  EXPECT_EQ(iterator->getRecord()->objectId(), a);
  // Stepping onto the alien item works, as a step does not need a record there. The class matters
  // when getRecord() opens it.
  iterator->step();
  EXPECT_EQ(qvCodeThrownBy([&] { iterator->getRecord(); }), eQvNotThatKindOfClass);
}

TEST_F(SymtabTest, RunTimeWrapperGivesTheLiveRecords) {
  QvDbObjectId a = add(u"A");
  QvDbObjectId b = add(u"B");
  QvDbObjectId c = add(u"C");
  erase(b);
  QvSmartPtr<QvRxIterator> wrapper = qvNewSymbolTableIteratorWrapper(table_->createIterator());
  std::vector<QvDbObjectId> seen;
  // The wrapper stands on its first object before next() is called, so the loop starts from
  // done(). Calling next() first would lose record a.
  for (bool more = !wrapper->done(); more; more = wrapper->next()) {
    seen.push_back(QvDbObjectPtr(wrapper->object())->objectId());
  }
  EXPECT_EQ(seen, (std::vector<QvDbObjectId>{a, c}));
  EXPECT_FALSE(wrapper->next());

  erase(a);
  // This iterator starts on the erased a. Where the iterator's getRecord() returns null for such a
  // record, the wrapper's object() throws.
  QvSmartPtr<QvRxIterator> all =
      qvNewSymbolTableIteratorWrapper(table_->createIterator(true, false));
  EXPECT_EQ(qvCodeThrownBy([&] { all->object(); }), eQvWasErased) << "the open's error";
  EXPECT_FALSE(qvNewSymbolTableIteratorWrapper(nullptr)->next());
}
