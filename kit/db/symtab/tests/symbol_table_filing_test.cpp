// A table's record list in DWG through the copy filer, its DXF and R12 DXF fields, and the
// records read after it from a DXF file.
#include "kit/db/core/object/audit_info.h"
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/symtab/tests/symtab_audit_log.h"
#include "kit/db/symtab/tests/symtab_fixture.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/rx/common_messages.h"

namespace {

using Names = std::vector<std::string>;

// The copy filer answering as a file filer, which drops trailing holes and leaves out
// xref-dependent records while VISRETAIN is off.
class SymtabFileCopyFilerBase : public QvDbDwgCopyFiler {
 public:
  // The kind is the one thing changed; storage and reading stay those of the copy filer, so
  // differences between the two in a test come from the table's own choice.
  int filerKind() const override { return kQvFileFiler; }
};
using SymtabFileCopyFiler = QvStaticRxObject<SymtabFileCopyFilerBase>;

// A DXF loader for the tests: "0 TESTREC" then "2 name" makes a test record, "0 OTHER" a
// table; both become resident without owner.
class SymtabDxfLoaderBase : public TestControllerBase {
 public:
  QvDbDatabase* db = nullptr;
  // Stands in for the file loader that the table calls for each record. It takes the 0 group to
  // choose the class, reads on to the end of the object's groups, and hands back the object for
  // the table to check, name and list.
  QvDbObjectPtr loadObject(QvDbDxfFiler* filer) override {
    filer->nextGroupCode();
    const bool isRecord = filer->readStringValue() == u"TESTREC";
    QvDbObjectPtr object = isRecord ? QvDbObjectPtr(SymtabTestRecord::newInstance())
                                    : QvDbObjectPtr(SymtabTestTable::newInstance());
    // Null for a table, so that its name and flag groups are not applied to an object that is no
    // record.
    auto* record = isRecord ? static_cast<QvDbSymbolTableRecord*>(object.get()) : nullptr;
    while (!filer->atSubclassDataEnd()) {
      const int code = filer->nextGroupCode();
      if (code == 2 && record != nullptr) qvAssignRecordName(record, filer->readStringValue());
      if (code == 70 && record != nullptr) record->recordImpl()->setFlags(filer->readUInt8());
    }
    // No owner is given: taking the record in, or refusing it for its name, is left to the table
    // that asked for it.
    db->addObject(object.get());
    return object;
  }
};
using SymtabDxfLoader = QvStaticRxObject<SymtabDxfLoaderBase>;

void symtabAddItem(RecordingDxfFiler& filer, int code, const char16_t* text, int value = 0) {
  RecordedItem item;
  item.code = code;
  item.text = text;
  item.integer = value;
  filer.items.push_back(item);
}

std::vector<int> symtabCodes(const RecordingDxfFiler& filer) {
  std::vector<int> codes;
  for (const RecordedItem& item : filer.items) codes.push_back(item.code);
  return codes;
}

}  // namespace

TEST_F(SymtabTest, RecordListTravelsThroughTheCopyFilerInFileOrder) {
  add(u"A");
  QvDbObjectId b = add(u"B");
  add(u"C");
  erase(b);
  CopyFiler filer;
  ASSERT_EQ(table_->writeDwgFields(&filer), 0u);
  filer.seek(0, 0);
  QvSmartPtr<SymtabTestTable> copy = SymtabTestTable::newInstance();
  // The copy lives in the same database as the source, so the ids it reads lead to the same
  // records.
  database_->addObject(copy.get());
  ASSERT_EQ(copy->readDwgFields(&filer), 0u);
  EXPECT_EQ(qvDwgUnitsLeft(&filer), 0u) << "everything written is read";
  EXPECT_EQ(copy->tableImpl()->items(), tableImpl()->items()) << "erased records included";
  // A list just read is not yet in name order; the look-ups that follow must give right answers
  // all the same.
  EXPECT_FALSE(copy->tableImpl()->isSorted());
  EXPECT_EQ(copy->lookupRecordId(u"c"), table_->lookupRecordId(u"C"));
  // B was erased before writing, so it is looked up with the flag that lets erased records be
  // found.
  EXPECT_EQ(copy->lookupRecordId(u"b", true), b);
}

TEST_F(SymtabTest, HolesAndDanglingIdsAreKeptOutOfTheIndexAndFilesDropTrailingOnes) {
  QvDbObjectId a = add(u"A");
  QvDbObjectId dangling = database_->idFromHandle(0x999, true);  // a stub without object
  struct Case {
    bool fileFiler;
    std::size_t items;
  };
  for (const Case& c : {Case{false, 3}, Case{true, 1}}) {
    SymtabFileCopyFiler fileFiler;
    CopyFiler copyFiler;
    // The cast gives both arms the common base type; the two filer classes are otherwise different
    // types and could not share one reference.
    QvDbDwgFiler& filer = c.fileFiler ? static_cast<QvDbDwgFiler&>(fileFiler) : copyFiler;
    // The list is a count followed by that many references: here A, a null id and an id without an
    // object. The copy keeps all 3 items, the file filer just A, as the two after it are trailing.
    filer.writeInt32(3);
    filer.writeSoftOwner(a);
    filer.writeSoftOwner(QvDbObjectId());
    filer.writeSoftOwner(dangling);
    filer.seek(0, 0);
    // The same table is read into in both rounds; the second gives 1 item, so a reading replaces
    // the old list and does not add to it.
    tableImpl()->readRecordList(&filer);
    EXPECT_EQ(tableImpl()->items().size(), c.items) << (c.fileFiler ? "file" : "copy");
    EXPECT_EQ(tableImpl()->index().size(), 1u);
    EXPECT_TRUE(tableImpl()->isSorted()) << "one record only";
    auto iterator = table_->createIterator(true, false);
    iterator->step(true, false);
    // One step past A, the copy stands on a hole and answers a null id, while the file's list has
    // already ended.
    EXPECT_TRUE(c.fileFiler ? iterator->done() : iterator->getRecordId().isNull());
  }
}

TEST_F(SymtabTest, BadRecordCountsLeaveTheTableAsItWas) {
  add(u"A");
  struct Case {
    std::int32_t count;
    QvResultCode expected;
  };
  // Two references of 8 bytes follow: a count beyond the 16 bytes is refused before anything
  // is read, one within them runs into the end of the data.
  for (const Case& c : {Case{-1, eQvObjectImproperlyRead}, Case{17, eQvObjectImproperlyRead},
                        Case{0x7FFFFFFF, eQvObjectImproperlyRead}, Case{3, eQvUnexpectedEof}}) {
    CopyFiler filer;
    filer.writeInt32(c.count);
    filer.writeSoftOwner(QvDbObjectId());
    filer.writeSoftOwner(QvDbObjectId());
    filer.seek(0, 0);
    // With a count of 3 the size check passes, since 3 is within 16, and the third reference then
    // finds no data.
    EXPECT_EQ(qvCodeThrownBy([&] { tableImpl()->readRecordList(&filer); }), c.expected)
        << c.count;
    // This holds for the count of 3 as well, where two references had been read before the
    // failure: the table must not be changed until the whole list is in.
    EXPECT_EQ(itemNames(), (Names{"A"}));
  }
}

TEST_F(SymtabTest, FilesLeaveOutXrefDependentRecordsWhileVisretainIsOff) {
  add(u"A");
  QvDbObjectId dependent = add(u"X|B");
  {
    QvDbSymbolTableRecordPtr record(dependent.safeOpenObject(kQvDbForWrite));
    // The table's own id serves as the reference's block: for this test the record need only have
    // a block id that is not null.
    record->recordImpl()->setXrefBlockId(tableId_);
  }
  database_->assignVISRETAIN(0);
  for (bool fileFiler : {true, false}) {
    SymtabFileCopyFiler fileCopy;
    CopyFiler copy;
    QvDbDwgFiler& filer = fileFiler ? static_cast<QvDbDwgFiler&>(fileCopy) : copy;
    tableImpl()->writeRecordList(&filer);
    filer.seek(0, 0);
    EXPECT_EQ(filer.readInt32(), 2) << "the count still counts it";
    // Passes over A, which comes first; the next reference is the dependent record's.
    filer.readSoftOwner();
    // The file keeps the place and writes a null id there, so the count of 2 still matches the
    // references that follow.
    EXPECT_EQ(filer.readSoftOwner().isNull(), fileFiler);
  }
}

TEST_F(SymtabTest, DxfFieldsGiveNameHandleOwnerAndCountsOfItemsOrIndex) {
  add(u"A");
  QvDbObjectId b = add(u"B");
  erase(b);
  RecordingDxfFiler filer;
  ASSERT_EQ(table_->writeDxfFields(&filer), 0u);
  EXPECT_EQ(symtabCodes(filer), (std::vector<int>{2, 5, 330, 100, 70}));
  EXPECT_EQ(qvText(filer.items[0].text), u"TESTREC");
  EXPECT_EQ(QvDbHandle(filer.items[1].integer), tableId_.handle());
  EXPECT_EQ(qvText(filer.items[3].text), u"AcDbSymbolTable");
  EXPECT_EQ(filer.items[4].integer, 2) << "erased records counted";

  RecordingDxfFiler r12;
  // The items are now A, the erased B and a hole, three in all, while the index has two entries;
  // the 2 written below can therefore come from the index alone.
  tableImpl()->appendHole();
  ASSERT_EQ(table_->writeDxfR12Fields(&r12), 0u);
  EXPECT_EQ(symtabCodes(r12), (std::vector<int>{2, 70}));
  EXPECT_EQ(r12.items[1].integer, 2) << "index entries, holes left out";
}

// The readings pass over the table's groups: in DXF with the table open for change, in R12
// DXF whatever its access (a table open for reading reads its R12 groups).
TEST_F(SymtabTest, DxfReadingsPassOverTheGroupsAndOnlyR12LeavesTheAccessUnchecked) {
  // The table is closed first and then opened for reading, the access that the two readings below
  // treat differently.
  table_.release();
  table_ = QvSmartPtr<QvDbSymbolTable>(tableId_.safeOpenObject(kQvDbForRead));
  RecordingDxfFiler r12;
  r12.version = kQvDwgVersionR12;
  symtabAddItem(r12, 2, u"TESTREC");
  symtabAddItem(r12, 70, u"", 4);
  symtabAddItem(r12, 1001, u"APP");
  ASSERT_EQ(table_->readDxfR12Fields(&r12), 0u);
  // The name and count groups are taken, and the 1001 group stays for whoever reads the extended
  // data.
  EXPECT_EQ(r12.itemsLeft(), 1u) << "up to the extended data";

  RecordingDxfFiler dxf;
  symtabAddItem(dxf, 5, u"", 1);
  // The refusal must come before the first group is taken, so the one item is still there
  // afterwards.
  EXPECT_EQ(qvCodeThrownBy([&] { table_->readDxfFields(&dxf); }), eQvNotOpenForWrite);
  EXPECT_EQ(dxf.itemsLeft(), 1u) << "refused before the object's part";
}

TEST_F(SymtabTest, DxfRecordsAreAddedUpToEndtabAndRefusedNamesReported) {
  SymtabDxfLoader loader;
  loader.db = database_.get();
  SymtabAuditLog audit;
  loader.setAuditRecord(&audit);
  RecordingDxfFiler filer;
  filer.setController(&loader);
  // "Wall" is added, "WALL" is refused as its duplicate, the empty name is refused, and "Door" is
  // still added: a refused record does not end the reading.
  for (const char16_t* name : {u"Wall", u"WALL", u"", u"Door"}) {
    symtabAddItem(filer, 0, u"TESTREC");
    symtabAddItem(filer, 2, name);
  }
  symtabAddItem(filer, 0, u"ENDTAB");
  // An item beyond the end, to show that the reader takes ENDTAB itself and nothing more.
  symtabAddItem(filer, 0, u"after");
  ASSERT_EQ(table_->readRecordsDxf(&filer), 0u);
  EXPECT_EQ(itemNames(), (Names{"Wall", "Door"}));
  EXPECT_EQ(filer.itemsLeft(), 1u) << "reading stops at ENDTAB";
  EXPECT_EQ(audit.errorsFoundCount(), 2);
  ASSERT_EQ(audit.lines.size(), 2u);
  EXPECT_NE(audit.lines[0].find("Duplicate record name \"WALL\""), std::string::npos)
      << audit.lines[0];
  EXPECT_NE(audit.lines[1].find("Record name is empty"), std::string::npos) << audit.lines[1];
}

TEST_F(SymtabTest, DxfItemsOutOfSequenceOrNoRecordsStopTheRead) {
  SymtabDxfLoader loader;
  loader.db = database_.get();
  struct Case {
    int code;
    const char16_t* text;
    QvResultCode expected;
  };
  // The first case has a 2 group where a record's 0 group must stand; in the second the sequence
  // is right but the loader returns a table.
  for (const Case& c : {Case{2, u"TESTREC", eQvBadDxfSequence},
                        Case{0, u"OTHER", eQvNotThatKindOfClass}}) {
    RecordingDxfFiler filer;
    filer.setController(&loader);
    symtabAddItem(filer, c.code, c.text);
    symtabAddItem(filer, 0, u"ENDTAB");
    EXPECT_EQ(qvCodeThrownBy([&] { table_->readRecordsDxf(&filer); }), c.expected);
  }
  EXPECT_TRUE(tableImpl()->items().empty());
}

TEST_F(SymtabTest, R12DxfDuplicateGivesItsDataToTheOlderRecord) {
  SymtabDxfLoader loader;
  loader.db = database_.get();
  RecordingDxfFiler filer;
  filer.version = 16;
  filer.setController(&loader);
  // The two records share a name but differ in flags. Keeping the first would give 0x41 and
  // merging both 0x45, so 0x44 shows that the second's data replaced the first's.
  for (int flags : {0x41, 0x44}) {
    symtabAddItem(filer, 0, u"TESTREC");
    symtabAddItem(filer, 2, u"LAYER");
    symtabAddItem(filer, 70, u"", flags);
  }
  symtabAddItem(filer, 0, u"ENDTAB");
  ASSERT_EQ(table_->readRecordsDxf(&filer), 0u);
  ASSERT_EQ(itemNames(), (Names{"LAYER"}));
  QvDbSymbolTableRecordPtr kept(tableImpl()->items()[0].safeOpenObject(kQvDbForRead));
  // The record in the list is still the one added first; the later one is not listed beside it.
  EXPECT_EQ(kept->recordImpl()->flags(), 0x44) << "the data of the second record";
}

TEST_F(SymtabTest, DxfFileGivesTheTableThenItsLiveRecordsThenEndtab) {
  add(u"A");
  erase(add(u"B"));
  QvDbObjectId dependent = add(u"X|C");
  {
    QvDbSymbolTableRecordPtr record(dependent.safeOpenObject(kQvDbForWrite));
    record->recordImpl()->setXrefBlockId(tableId_);
  }
  database_->assignVISRETAIN(0);
  table_.release();  // a file takes only closed objects
  table_ = QvSmartPtr<QvDbSymbolTable>(tableId_.safeOpenObject(kQvDbForRead));
  RecordingDxfFiler filer;
  ASSERT_EQ(table_->writeDxf(&filer), 0u);
  std::vector<std::string> zeroes;
  std::vector<std::string> names;
  // Groups 0 open an object or end the table and groups 2 carry names, so these two lists show
  // what was written and in which order.
  for (const RecordedItem& item : filer.items) {
    if (item.code == 0) zeroes.push_back(symtabNarrow(item.text));
    if (item.code == 2) names.push_back(symtabNarrow(item.text));
  }
  EXPECT_EQ(zeroes.size(), 3u) << "the table, record A and ENDTAB";
  EXPECT_EQ(zeroes.back(), "ENDTAB");
  // The first name is the table's own, written ahead of its records.
  EXPECT_EQ(names, (Names{"TESTREC", "A"})) << "erased and dependent records left out";
}
