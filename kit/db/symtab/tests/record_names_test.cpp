// What records are called when a name is forced on them: the name audit, the short names of
// R14 targets and the names of bound records.
#include "kit/db/symtab/record_names.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/ids/id_mapping.h"
#include "kit/db/core/ids/stub.h"
#include "kit/db/core/object/audit_info.h"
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

// Every ASCII unit outside the name set is found wherever it stands; those inside pass.
TEST(SymtabRecordNames, AsciiUnitsOutsideTheNameSetAreFound) {
  for (const char16_t unit : std::u16string(u"\"*,/:;<=>?\\`\u0001\u001f\u007f")) {
    const char16_t name[] = {u'a', unit, u'b', 0};
    EXPECT_EQ(qvFirstInvalidNameChar(name), 1) << int(unit);
  }
  EXPECT_EQ(qvFirstInvalidNameChar(u"a!#$%&'()+-.09@AZ[]^_az{}~ b"), -1);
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

// A dependent name longer than 31 characters marks its xref block once; marked, the block's
// name is cut to 4 characters for an R14 target, alone and as its dependents' prefix.
TEST_F(SymtabTest, ALongDependentNameCutsItsXrefBlocksNameToFour) {
  QvDbObjectId block = add(u"PLANNING");
  const auto dependent = [&](const char16_t* name) {
    QvDbObjectId id = add(name);
    QvDbSymbolTableRecordPtr record(id.safeOpenObject(kQvDbForWrite));
    record->recordImpl()->setXrefBlockId(block);
    return id;
  };
  QvDbObjectId walls = dependent(u"PLANNING|walls");
  QvDbObjectId longer = dependent(u"PLANNING|a_layer_name_of_more_than_thirty");
  QvDbObjectId longest = dependent(u"PLANNING|another_layer_name_of_more_than_thirty");
  std::vector<QvDbStub*> marked;
  for (QvDbObjectId id : {block, walls, longer, longest}) {
    QvDbSymbolTableRecordPtr record(id.safeOpenObject(kQvDbForRead));
    qvMarkLongXrefName(record.get(), marked);
  }
  ASSERT_EQ(marked, std::vector<QvDbStub*>{block.stub()}) << "the block, once";

  tableImpl()->prepareForSave(table_.get(), 0, 21);
  for (QvDbStub* stub : marked) stub->clearFlags(kQvLongXrefNameMark);
  EXPECT_EQ(symtabNameOf(block), "PLAN");
  EXPECT_EQ(symtabNameOf(walls), "PLAN|WALLS");
  EXPECT_EQ(symtabNameOf(longer), "PLAN|A_LAYER_NAME_OF_MORE_THAN_");
  EXPECT_EQ(symtabNameOf(longest), "PLAN|ANOTHER_LAYER_NAME_OF_MORE");

  useNewTable();
  QvDbObjectId unmarked = add(u"PLANNING");
  block = unmarked;
  QvDbObjectId cut = dependent(u"PLANNING|a_layer_name_of_more_than_thirty");
  tableImpl()->prepareForSave(table_.get(), 0, 21);
  EXPECT_EQ(symtabNameOf(unmarked), "PLANNING") << "unmarked, the block keeps its name";
  EXPECT_EQ(symtabNameOf(cut), "PLANNING|A_LAYER_NAME_OF_MORE_T");
}

// Clones of the records of an external reference (the mapping's prefix record): binding (kind
// 3) numbers them after the reference with the first number the table has free; attaching
// (kind 4) makes them depend on it, resolved, as "REFERENCE|NAME" (one that depends already
// keeps its name, and without one it gets a generated name); kind 9 adds them as they are;
// other kinds add nothing.
TEST_F(SymtabTest, ClonesOfAnExternalReferencesRecordsAreNamedByTheCloneKind) {
  const QvDbObjectId plan = add(u"PLAN");
  add(u"PLAN$0$WALLS");
  const auto cloneInto = [&](const char16_t* name, int kind, bool dependent) {
    QvSmartPtr<SymtabTestRecord> record = newRecord(u"X");
    record->recordImpl()->storeName(QvString(name));
    if (dependent) record->recordImpl()->setXrefBlockId(plan);
    const QvDbObjectId id = database_->addObject(record.get());
    QvSmartPtr<QvDbIdMapping> mapping = QvDbIdMapping::create();
    mapping->setOriginDatabase(database_.get());
    mapping->setCloneContext(kind);
    mapping->setPrefixRecordId(plan);
    mapping->setDuplicateRecordPolicy(1);
    QvDbIdMappingPair pair;
    pair.value = id;
    record->addCloneToOwner(pair, table_.get(), *mapping);
    return id;
  };
  const struct {
    const char16_t* name;
    int kind;
    bool dependent;
    const char* listedAs;  // "" when not added
  } cases[] = {{u"WALLS", 3, false, "PLAN$1$WALLS"}, {u"DOORS", 3, false, "PLAN$0$DOORS"},
               {u"GLAZING", 4, false, "PLAN|GLAZING"}, {u"PLAN|ROOF", 4, true, "PLAN|ROOF"},
               {u"ROOF", 9, false, "ROOF"}, {u"GLASS", 8, false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listedAs);
    const QvDbObjectId id = cloneInto(c.name, c.kind, c.dependent);
    if (*c.listedAs == 0) {
      EXPECT_TRUE(table_->lookupRecordId(c.name).isNull());
      continue;
    }
    EXPECT_EQ(table_->lookupRecordId(QvString(c.listedAs, kQvCodePageUndefined)), id);
    if (c.kind != 4) continue;
    QvDbSymbolTableRecordPtr record(id.safeOpenObject(kQvDbForRead));
    EXPECT_EQ(record->recordImpl()->xrefBlockId(), plan);
    EXPECT_NE(record->recordImpl()->flags() & QvDbSymbolTableRecordImpl::kXrefResolved, 0);
  }
  const QvDbObjectId nameless = cloneInto(u"", 4, true);
  QvString generated = qvAuditGeneratedName(nameless);
  EXPECT_EQ(table_->lookupRecordId(generated.appendWide(u"_XREF")), nameless);
}

// A merged record takes its source's name: numbered after the reference under policy 3, else
// as it is, standing for the record that already holds it.
TEST_F(SymtabTest, AMergedRecordIsNamedAfterItsSource) {
  const QvDbObjectId walls = add(u"WALLS"), roof = add(u"ROOF"), doorsSource = add(u"DOORS");
  useNewTable();  // the sources stay in the first table
  const QvDbObjectId plan = add(u"PLAN");
  add(u"PLAN$0$WALLS");
  const QvDbObjectId doors = add(u"DOORS");
  const struct {
    QvDbObjectId source;
    int policy;
    const char* name;
    QvDbObjectId standsFor;  // null: the copy itself
  } cases[] = {{walls, 3, "PLAN$1$WALLS", {}}, {roof, 1, "ROOF", {}}, {doorsSource, 1, "COPY", doors}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QvDbIdMappingPair pair;
    pair.key = c.source;
    pair.value = add(u"COPY");
    const QvDbObjectId copy = pair.value;
    QvSmartPtr<QvDbIdMapping> mapping = QvDbIdMapping::create();
    mapping->setDestinationDatabase(database_.get());
    mapping->setPrefixRecordId(plan);
    mapping->setDuplicateRecordPolicy(c.policy);
    {
      QvDbSymbolTableRecordPtr record(copy.safeOpenObject(kQvDbForWrite));
      qvRenameForMerge(*record, pair, *mapping);
    }
    EXPECT_EQ(symtabNameOf(copy), c.name);
    EXPECT_EQ(pair.value, c.standsFor.isNull() ? copy : c.standsFor);
    if (!c.standsFor.isNull())
      EXPECT_EQ(QvDbObjectPtr(copy.safeOpenObject(kQvDbForRead))->ownerId(), database_->impl()->objectId());
    else
      erase(copy);  // the next copy is called "COPY" too
  }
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
