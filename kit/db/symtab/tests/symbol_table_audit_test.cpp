// The table audit: references listed twice or leading to no record, and names two records
// share.
#include "kit/db/core/ids/handle_text.h"
#include "kit/db/symtab/tests/symtab_audit_log.h"

namespace {

using Names = std::vector<std::string>;

// Gives the record of id name without telling its table (as a damaged file would).
void symtabForceName(QvDbObjectId id, const char16_t* name) {
  QvDbSymbolTableRecordPtr record(id.safeOpenObject(kQvDbForWrite));
  // The name changes in the record alone; the table's index is not put in order for it, so callers
  // clear the sorted flag before they rely on a look-up.
  qvAssignRecordName(record.get(), name);
}

std::string symtabGenerated(QvDbObjectId id) { return symtabNarrow(qvAuditGeneratedName(id)); }

}  // namespace

TEST_F(SymtabTest, AuditRenamesTheLaterOfTwoRecordsSharingANameWhenFixing) {
  // Which record is given the other's name afterwards: the later (met second along the index)
  // or the first (met first, so that the later one is met before it).
  struct Case {
    const char* what;
    bool forceFirst;
  };
  for (const Case& c : {Case{"the later renamed", false}, Case{"the first renamed", true}}) {
    for (bool fix : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fix ? ", fixing" : ""));
      // A fixing round renames a record, so each round starts from a table of its own.
      useNewTable();
      QvDbObjectId first = add(c.forceFirst ? u"other" : u"Wall");
      add(u"*A");
      QvDbObjectId later = add(c.forceFirst ? u"Wall" : u"other");
      add(u"*B");
      // The forced "WALL" differs from "Wall" in case only, which must still count as the same
      // name.
      symtabForceName(c.forceFirst ? first : later, u"WALL");
      // "*a" now repeats "*A" in the same way, but the audit must still find one error in all.
      symtabForceName(table_->lookupRecordId(u"*B"), u"*a");  // anonymous names may repeat
      tableImpl()->setSorted(false);
      SymtabAuditLog audit(fix);
      tableImpl()->audit(table_.get(), &audit);
      EXPECT_EQ(audit.errorsFoundCount(), 1);
      EXPECT_EQ(audit.errorsFixedCount(), fix ? 1 : 0);
      ASSERT_EQ(audit.lines.size(), 1u);
      // When the first record was forced, the later one still has its own spelling "Wall";
      // otherwise it carries the forced "WALL".
      const std::string laterName = c.forceFirst ? "Wall" : "WALL";
      EXPECT_NE(audit.lines[0].find("Duplicate record name \"" + laterName + "\" -> " + symtabGenerated(later)),
                std::string::npos)
          << audit.lines[0];
      // The record met first keeps its name in every round, whichever of the two was changed.
      EXPECT_EQ(qvText(qvRecordNameOfId(first)), c.forceFirst ? u"WALL" : u"Wall");
      EXPECT_EQ(symtabNarrow(qvRecordNameOfId(later)), fix ? symtabGenerated(later) : laterName);
      if (fix) {
        EXPECT_EQ(table_->lookupRecordId(qvAuditGeneratedName(later)), later);
      }
    }
  }
}

TEST_F(SymtabTest, AuditDropsSecondReferencesAndObjectsThatAreNoRecords) {
  QvDbObjectId a = add(u"A");
  // The object can be opened and is owned by the table, but it is itself a table and so no record.
  QvDbObjectId alien = database_->addObject(SymtabTestTable::newInstance().get(), tableId_);
  // Appending straight to the list goes round the checks of a normal add and gives the items A,
  // alien, A, B.
  tableImpl()->appendRecord(alien, 0);
  tableImpl()->appendRecord(a, 0);
  add(u"B");
  SymtabAuditLog audit(true);
  tableImpl()->audit(table_.get(), &audit);
  EXPECT_EQ(audit.errorsFoundCount(), 2);
  EXPECT_EQ(audit.errorsFixedCount(), 2);
  ASSERT_EQ(audit.lines.size(), 2u);
  EXPECT_NE(audit.lines[0].find("Entry object SymtabTestTable" + symtabNarrow(qvAuditIdText(alien))),
            std::string::npos)
      << audit.lines[0];
  EXPECT_NE(audit.lines[1].find("Multiple entries of reference " + symtabNarrow(qvAuditIdText(a))),
            std::string::npos)
      << audit.lines[1];
  // Dropped references leave holes, so B keeps its place as the fourth item; the index has just
  // the two live records.
  EXPECT_EQ(itemNames(), (Names{"A", "-", "-", "B"}));
  EXPECT_EQ(tableImpl()->index().size(), 2u);
  EXPECT_EQ(table_->lookupRecordId(u"a"), a);
}

TEST_F(SymtabTest, NamesTheAuditFixesAreFoundByTheirNewNamesAfterALookUpSortedTheIndex) {
  // One name for each kind of finding: empty, a character that is not allowed, and a vertical bar
  // in a record that depends on no reference.
  for (const char16_t* damaged : {u"", u"zz,1", u"zz|1"}) {
    useNewTable();
    add(u"Door");
    QvDbObjectId fixed = add(u"Wall");
    add(u"Window");
    symtabForceName(fixed, damaged);
    tableImpl()->setSorted(false);
    // The index is now sorted with the damaged name in it. The audit has to move the record to the
    // place of its new name, or the look-up below would miss it.
    ASSERT_FALSE(table_->lookupRecordId(u"Window").isNull());  // sorts the index
    SymtabAuditLog audit(true);
    tableImpl()->audit(table_.get(), &audit);
    EXPECT_EQ(audit.errorsFixedCount(), 1) << symtabNarrow(damaged);
    EXPECT_EQ(table_->lookupRecordId(qvAuditGeneratedName(fixed)), fixed) << symtabNarrow(damaged);
    // The neighbours must still be found too, which fails if the rename leaves the index out of
    // order.
    for (const char16_t* name : {u"Door", u"Window"})
      EXPECT_FALSE(table_->lookupRecordId(name).isNull()) << symtabNarrow(name);
  }
}
