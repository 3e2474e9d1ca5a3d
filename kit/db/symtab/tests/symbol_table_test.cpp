// Adding, finding, renaming and reordering the records of a symbol table.
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/symtab/tests/symtab_fixture.h"
#include "kit/rx/case_mapping.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_messages.h"

using Names = std::vector<std::string>;

TEST_F(SymtabTest, RecordsAreFoundWithoutCaseAndKeptInTheOrderAdded) {
  QvDbObjectId wall = add(u"Wall");
  QvDbObjectId door = add(u"door");
  QvDbObjectId beam = add(u"Beam");
  EXPECT_EQ(itemNames(), (Names{"Wall", "door", "Beam"}));
  // The index is sorted without regard to case. By plain character codes the capitals would come
  // first and give Beam, Wall, door.
  EXPECT_EQ(indexNames(), (Names{"Beam", "door", "Wall"}));
  EXPECT_EQ(table_->lookupRecordId(u"WALL"), wall);
  EXPECT_EQ(table_->lookupRecordId(u"Door"), door);
  EXPECT_TRUE(table_->lookupRecordId(u"Window").isNull());
  EXPECT_TRUE(table_->hasRecordName(u"bEAM"));
  EXPECT_TRUE(table_->hasRecordId(beam));
  EXPECT_FALSE(table_->hasRecordId(tableId_));

  QvSmartPtr<QvDbSymbolTableRecord> opened = table_->openRecord(u"beam", kQvDbForRead);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->objectId(), beam);
  EXPECT_EQ(opened->ownerId(), tableId_);
  // A name the table lacks gives a null pointer here and a null id from lookupRecordId, not an
  // exception.
  EXPECT_FALSE(table_->openRecord(u"none", kQvDbForRead));
}

TEST_F(SymtabTest, AddingATakenNameNamesTheRecordHoldingIt) {
  QvDbObjectId wall = add(u"Wall");
  // Caught by hand rather than with qvCodeThrownBy, because the error also carries the id of the
  // record in the way.
  try {
    add(u"WALL");
    FAIL() << "a name differing only in case is the same name";
  } catch (const QvError_DuplicateRecordName& error) {
    EXPECT_EQ(error.code(), 104u);
    EXPECT_EQ(error.recordId(), wall);
    EXPECT_EQ(qvText(error.description()), u"Duplicate record name \"Wall\"") << "the message names it too";
  }
  EXPECT_EQ(tableImpl()->items().size(), 1u) << "nothing changes";
}

TEST_F(SymtabTest, AddRefusalsLeaveTheTableAsItWas) {
  // This table was not added to a database, and that alone is enough for the refusal.
  QvSmartPtr<SymtabTestTable> outside = SymtabTestTable::newInstance();
  EXPECT_EQ(qvCodeThrownBy([&] { outside->addRecord(newRecord(u"a").get()); }), eQvNoDatabase);

  // The plain base class is not the kind of record this table takes. Its name is valid, so the
  // class is what the refusal is about.
  QvSmartPtr<QvDbSymbolTableRecord> foreign = QvDbSymbolTableRecord::newInstance();
  foreign->setRecordName(u"foreign");
  EXPECT_EQ(qvCodeThrownBy([&] { table_->addRecord(foreign.get()); }), eQvNotThatKindOfClass);
  EXPECT_EQ(qvCodeThrownBy([&] { table_->addRecord(newRecord(u"").get()); }), eQvEmptyRecordName);
  EXPECT_TRUE(tableImpl()->items().empty());

  add(u"a");
  QvDbSymbolTable* closed = table_.get();
  table_.release();  // the stub's reference keeps it; it is closed now
  EXPECT_EQ(qvCodeThrownBy([&] { closed->lookupRecordId(u"a"); }), eQvNotOpenForRead);
  // Open for read is enough for look-ups but not for adding, so the next add fails and the item
  // count stays at 1.
  table_ = QvSmartPtr<QvDbSymbolTable>(tableId_.safeOpenObject(kQvDbForRead));
  EXPECT_FALSE(table_->lookupRecordId(u"a").isNull());
  EXPECT_EQ(qvCodeThrownBy([&] { table_->addRecord(newRecord(u"b").get()); }), eQvNotOpenForWrite);
  EXPECT_EQ(tableImpl()->items().size(), 1u);
}

TEST_F(SymtabTest, ErasedRecordsGiveWayToANewRecordOfTheirName) {
  QvDbObjectId old = add(u"Wall");
  ASSERT_EQ(erase(old), 0u);
  EXPECT_TRUE(table_->lookupRecordId(u"wall").isNull()) << "only an erased record has it";
  // The second argument asks for erased records as well; the erased one is still filed under its
  // name.
  EXPECT_EQ(table_->lookupRecordId(u"wall", true), old);
  EXPECT_FALSE(table_->hasRecordName(u"Wall"));

  QvDbObjectId fresh = add(u"WALL");
  EXPECT_EQ(table_->lookupRecordId(u"wall"), fresh);
  EXPECT_TRUE(table_->hasRecordName(u"Wall"));
  EXPECT_TRUE(table_->hasRecordId(old));
  EXPECT_TRUE(table_->hasRecordId(fresh));
  // Two records now share the name, the erased old and the live fresh. The duplicate check has to
  // look at all equal names, since stopping at an erased one would let a second live record in.
  EXPECT_EQ(qvCodeThrownBy([&] { add(u"wall"); }), eQvDuplicateRecordName)
      << "the live record still holds the name whatever the order of equal names";
  // erase(id, false) brings a record back. It returns the code instead of throwing, and the record
  // stays erased.
  EXPECT_EQ(erase(old, false), eQvDuplicateRecordName) << "unerasing into a taken name";
  EXPECT_TRUE(old.isErased());
}

// Look-ups in a row find what a walk over the live records finds, whatever was looked up before
// and whatever changed in between: records added ahead of the one found last, renamed, erased
// and brought back, names in another case and names the table lacks.
TEST_F(SymtabTest, LookUpsInARowFindWhatAWalkFinds) {
  // A plain walk over the live records in item order that does not use the index, so it can serve
  // as the measure for the look-ups. It gives a null id when nothing matches.
  const auto walked = [&](const QvString& name) {
    for (auto it = table_->createIterator(true, true); !it->done(); it->step()) {
      const QvString found = qvRecordNameOfId(it->getRecordId());
      if (qvCompareIgnoringCase(found.c_str(), found.length(), name.c_str(), name.length()) == 0)
        return it->getRecordId();
    }
    return QvDbObjectId();
  };
  const auto lookUps = [&](std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names)
      EXPECT_EQ(table_->lookupRecordId(name), walked(name))
          << std::string(name, name + std::char_traits<char16_t>::length(name));
  };
  const QvDbObjectId wall = add(u"Wall");
  add(u"Door");
  add(u"Roof");
  // The row mixes repeated hits, a repeated miss (Zinc, after every name), a miss before every
  // name (A) and a near miss beside Wall (Walk).
  lookUps({u"Wall", u"Wall", u"WALL", u"Walk", u"Door", u"Door", u"Zinc", u"Zinc", u"A", u"Wall"});
  // Both names sort ahead of the others. The index was Door, Roof, Wall with Wall at 2; it becomes
  // Arch, Beam, Door, Roof, Wall with Wall at 4, so a position remembered from the earlier
  // look-ups no longer fits.
  add(u"Beam");
  add(u"Arch");
  lookUps({u"Wall", u"Beam", u"Beam", u"Arch", u"Arc", u"Wall"});
  {
    // The inner block closes the record before the look-ups and before the erase further down,
    // which must open it again.
    QvDbSymbolTableRecordPtr record(wall.safeOpenObject(kQvDbForWrite));
    record->setRecordName(u"Cellar");
  }
  lookUps({u"Wall", u"Cellar", u"cellar", u"Wall", u"Door"});
  ASSERT_EQ(erase(wall), 0u);
  lookUps({u"Cellar", u"Cellar", u"Door", u"Cellar"});
  EXPECT_EQ(table_->lookupRecordId(u"Cellar", true), wall);
  // Nobody took the name Cellar in the meantime, so the record may come back and is found under it
  // again.
  ASSERT_EQ(erase(wall, false), 0u);
  lookUps({u"Cellar", u"CELLAR", u"Beam"});
}

TEST_F(SymtabTest, RenamingMovesTheIndexEntry) {
  QvDbObjectId a = add(u"Alpha");
  QvDbObjectId b = add(u"Beta");
  add(u"Gamma");
  {
    QvDbSymbolTableRecordPtr record(a.safeOpenObject(kQvDbForWrite));
    // The entry goes from the front of the index to its end, as Alpha sorts first and Zeta last.
    // The old name must stop finding the record.
    record->setRecordName(u"Zeta");
    EXPECT_EQ(qvText(record->recordName()), u"Zeta");
  }
  EXPECT_EQ(indexNames(), (Names{"Beta", "Gamma", "Zeta"}));
  EXPECT_EQ(table_->lookupRecordId(u"zeta"), a);
  EXPECT_TRUE(table_->lookupRecordId(u"Alpha").isNull());

  QvDbSymbolTableRecordPtr beta(b.safeOpenObject(kQvDbForWrite));
  try {
    beta->setRecordName(u"GAMMA");
    FAIL() << "a live record has the name";
  } catch (const QvError_DuplicateRecordName& error) {
    EXPECT_EQ(error.recordId(), table_->lookupRecordId(u"Gamma"));
  }
  // The name is checked before it is stored, so after a refused rename both the record and the
  // index are as they were.
  EXPECT_EQ(qvText(beta->recordName()), u"Beta");
  EXPECT_EQ(qvCodeThrownBy([&] { beta->setRecordName(u""); }), eQvEmptyRecordName);
  EXPECT_EQ(indexNames(), (Names{"Beta", "Gamma", "Zeta"}));

  // renameRecord reports by its result code. The old name has to be in the index and the id has to
  // be the one filed under it; b is Beta, so naming Gamma with it fails as well.
  EXPECT_EQ(tableImpl()->renameRecord(u"Nothing", u"x", b), eQvKeyNotFound);
  EXPECT_EQ(tableImpl()->renameRecord(u"Gamma", u"x", b), eQvKeyNotFound) << "id not under name";
}

TEST_F(SymtabTest, ChangingOnlyTheCaseOfANameIsARealChangeAndKeepsTheIndexSorted) {
  add(u"b");
  QvDbObjectId wall = add(u"Wall");
  add(u"c");
  add(u"WALK");
  {
    QvDbSymbolTableRecordPtr record(wall.safeOpenObject(kQvDbForWrite));
    // Without case the new name equals the old one, so the record found under it is wall itself.
    // That must count neither as a duplicate nor as nothing to do.
    record->setRecordName(u"WALL");
  }
  EXPECT_EQ(itemNames(), (Names{"b", "WALL", "c", "WALK"}));
  EXPECT_EQ(qvText(qvRecordNameOfId(wall)), u"WALL");
  // WALK comes before WALL because K precedes L, and both stay behind b and c because case is
  // ignored.
  EXPECT_EQ(indexNames(), (Names{"b", "c", "WALK", "WALL"}));
  EXPECT_EQ(tableImpl()->index().size(), 4u) << "no entry twice";
  EXPECT_EQ(table_->lookupRecordId(u"wall"), wall);
}

TEST_F(SymtabTest, RenamingThroughTheTableNeedsItOpenForWrite) {
  QvDbObjectId a = add(u"a");
  table_.release();
  table_ = QvSmartPtr<QvDbSymbolTable>(tableId_.safeOpenObject(kQvDbForRead));
  QvDbSymbolTableRecordPtr record(a.safeOpenObject(kQvDbForWrite));
  // The record being open for write is not enough: the rename also has to move the table's index
  // entry. The refusal comes before the name is changed.
  EXPECT_EQ(qvCodeThrownBy([&] { record->setRecordName(u"b"); }), eQvNotOpenForWrite);
  EXPECT_EQ(qvText(record->recordName()), u"a");
}

TEST_F(SymtabTest, MovingToFrontSwapsItemsAndKeepsLookups) {
  QvDbObjectId a = add(u"a");
  QvDbObjectId b = add(u"b");
  QvDbObjectId c = add(u"c");
  // c at position 2 changes places with a at position 0, giving c, b, a. Shifting the others along
  // would give c, a, b.
  tableImpl()->moveRecordToFront(c);
  EXPECT_EQ(itemNames(), (Names{"c", "b", "a"}));
  // The index holds positions in the items, so the swap puts it out of order. The look-ups that
  // follow have to find each id without a sortIndex() call made here.
  EXPECT_FALSE(tableImpl()->isSorted());
  EXPECT_EQ(table_->lookupRecordId(u"a"), a);
  EXPECT_EQ(table_->lookupRecordId(u"b"), b);
  EXPECT_EQ(table_->lookupRecordId(u"c"), c);
  EXPECT_EQ(indexNames(), (Names{"a", "b", "c"}));

  tableImpl()->moveRecordToFront(QvDbObjectId());  // not in the table: nothing
  EXPECT_EQ(itemNames(), (Names{"c", "b", "a"}));
}

TEST_F(SymtabTest, PositionServicesCheckTheirPositionsAndKeys) {
  QvDbObjectId a = add(u"a");
  QvDbObjectId b = add(u"b");
  // Positions count from zero in item order.
  EXPECT_EQ(tableImpl()->idAtIndex(1), b);
  EXPECT_EQ(qvText(tableImpl()->nameAtIndex(0)), u"a");
  EXPECT_EQ(tableImpl()->indexOfId(b), 1);
  EXPECT_EQ(tableImpl()->indexOfName(u"A"), 0);
  // With two items the valid positions are 0 and 1, so -1 and 2 are the nearest ones outside at
  // either end.
  for (std::int16_t position : {std::int16_t(-1), std::int16_t(2)}) {
    EXPECT_EQ(qvCodeThrownBy([&] { tableImpl()->idAtIndex(position); }), eQvInvalidIndex);
    EXPECT_EQ(qvCodeThrownBy([&] { tableImpl()->nameAtIndex(position); }), eQvInvalidIndex);
  }
  // These two services throw for an id or name the table lacks, unlike lookupRecordId, which
  // answers with a null id.
  EXPECT_EQ(qvCodeThrownBy([&] { tableImpl()->indexOfId(tableId_); }), eQvInvalidKey);
  EXPECT_EQ(qvCodeThrownBy([&] { tableImpl()->indexOfName(u"c"); }), eQvInvalidKey);
  (void)a;
}
