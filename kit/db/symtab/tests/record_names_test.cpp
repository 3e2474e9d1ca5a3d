// What records are called when a name is forced on them: the name audit, the short names of
// R14 targets and the names of bound records.
#include "kit/db/symtab/record_names.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/symtab/tests/symtab_audit_log.h"

namespace {

// Runs the save preparation of an R14 target on the record of id.
void symtabPrepareForR14(QvDbObjectId id) {
  QvDbObjectPtr record = id.safeOpenObject(kQvDbForWrite);
  record->impl()->prepareForSave(record.get(), 0, 21);
}

std::string symtabNameOf(QvDbObjectId id) { return symtabNarrow(qvRecordNameOfId(id)); }

}  // namespace

TEST(SymtabRecordNames, CharacterCheckFindsTheFirstInvalidPlace) {
  struct Case {
    const char16_t* name;
    int expected;
  };
  for (const Case& c : {Case{u"a b", -1}, Case{u" ab", 0}, Case{u"ab|", 2}, Case{u"*,/:", -1},
                        Case{u"a,b", 1}, Case{u"x*", 1}, Case{u"\u00e9t\u00e9", -1},
                        Case{u"a\u0001", 1}, Case{u"a\u2102", 1}, Case{u"", -1}}) {
    EXPECT_EQ(qvFirstInvalidNameChar(c.name), c.expected) << symtabNarrow(c.name);
  }
}

TEST(SymtabRecordNames, BoundNamesFollowKindAndPolicy) {
  EXPECT_EQ(qvText(qvBoundRecordName(4, 3, u"WALLS", u"WALLS", 0, u"PLAN")), u"PLAN|WALLS");
  EXPECT_EQ(qvText(qvBoundRecordName(3, 3, u"WALLS", u"WALLS", 1, u"PLAN")), u"PLAN$1$WALLS");
  EXPECT_EQ(qvText(qvBoundRecordName(0, 4, u"WALLS", u"WALLS", 0, u"")), u"$0$WALLS");
  EXPECT_EQ(qvText(qvBoundRecordName(0, 5, u"$0$WALLS", u"", 0, u"")), u"WALLS");
  EXPECT_EQ(qvText(qvBoundRecordName(0, 5, u"$WALLS", u"", 0, u"")), u"$WALLS");
}

TEST_F(SymtabTest, R14TargetsGetShortUniqueNamesInCapitals) {
  const QvString forty(u"abcdefghijklmnopqrstuvwxyz0123456789ABCD");
  QvDbObjectId layer1 = add(u"layer1");
  QvDbObjectId longName = add(forty.c_str());
  QvDbObjectId clash = add(qvConcat(forty.leftChars(26), u"-other").c_str());
  add(u"SHORT_NAME");
  QvDbObjectId shortClash = add(u"short name");
  QvDbObjectId odd = add(u"a\u00e9b,c");
  QvDbObjectId cyrillic = add(u"\u0416x");
  database_->databaseImpl()->header.dwgcodepage = 30;  // ANSI 1252: no Cyrillic letters
  tableImpl()->prepareForSave(table_.get(), 0, 21);  // each live record in item order
  EXPECT_EQ(symtabNameOf(layer1), "LAYER1") << "its own name in capitals is no clash";
  EXPECT_EQ(symtabNameOf(longName), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(symtabNameOf(clash), "ABCDEFGHIJKLMNOPQRSTUVWXY0") << "the last character replaced";
  EXPECT_EQ(symtabNameOf(shortClash), "SHORT_NAME0") << "digits appended to a short name";
  EXPECT_EQ(symtabNameOf(odd), "A\xc9" "B_C") << "letters of the drawing's code page kept";
  EXPECT_EQ(symtabNameOf(cyrillic), "_X") << "letters the code page lacks are no name characters";
  EXPECT_EQ(table_->lookupRecordId(u"LAYER1"), layer1) << "renamed through the table's index";

  QvDbObjectId kept = add(u"KEPT");
  symtabPrepareForR14(kept);
  QvDbObjectPtr record = kept.safeOpenObject(kQvDbForWrite);
  record->impl()->prepareForSave(record.get(), 0, 23);
  EXPECT_EQ(symtabNameOf(kept), "KEPT");
  QvDbObjectId newer = add(u"newer");
  QvDbObjectPtr newerRecord = newer.safeOpenObject(kQvDbForWrite);
  newerRecord->impl()->prepareForSave(newerRecord.get(), 0, 23);
  EXPECT_EQ(symtabNameOf(newer), "newer") << "R2000 targets keep every name";
}

TEST_F(SymtabTest, NameAuditReportsEachFindingAndFixesWithTheDefault) {
  QvDbObjectId block = add(u"PLAN");
  struct Case {
    const char16_t* name;
    bool dependent;
    std::string value;
    std::string fixed;  // "" for the generated name
  };
  const Case cases[] = {
      {u"", false, "Record name is empty", ""},
      {u"a,b", false, "Character(s) in record name", ""},
      {u"X|WALL", false, "Non Xref-dependent record contains vertical bar.", ""},
      {u"WALL", true, "Is externally dependent on an Xref, but name (WALL) has no vertical bar",
       "PLAN|WALL"},
  };
  for (const Case& c : cases) {
    QvSmartPtr<SymtabTestRecord> record = SymtabTestRecord::newInstance();
    QvDbObjectId id = database_->addObject(record.get(), tableId_);
    qvAssignRecordName(record.get(), c.name);
    if (c.dependent) record->recordImpl()->setXrefBlockId(block);
    for (bool fix : {false, true}) {
      SymtabAuditLog audit(fix);
      record->recordImpl()->auditName(record.get(), &audit);
      const std::string fixed = c.fixed.empty() ? symtabNarrow(qvAuditGeneratedName(id)) : c.fixed;
      ASSERT_EQ(audit.lines.size(), 1u) << symtabNarrow(c.name);
      EXPECT_NE(audit.lines[0].find(": " + c.value + " -> " + fixed), std::string::npos)
          << audit.lines[0];
      EXPECT_EQ(audit.errorsFixedCount(), fix ? 1 : 0);
      EXPECT_EQ(symtabNarrow(record->recordImpl()->name()), fix ? fixed : symtabNarrow(c.name));
    }
    SymtabAuditLog again(true);
    record->recordImpl()->auditName(record.get(), &again);
    EXPECT_EQ(again.errorsFoundCount(), 0) << "the fixed name passes";
  }
}
