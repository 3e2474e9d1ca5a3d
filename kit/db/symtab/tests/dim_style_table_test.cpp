// The dimension style table: only dimension styles, its list of ids in add or read order, and
// that list in DWG (R2000 on) and DXF.
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/symtab/dim_style_table_record.h"
#include "kit/db/symtab/symbol_tables.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/db/symtab/tests/symtab_fixture.h"
#include "kit/rx/common_messages.h"

// Holds one table of styles in the test database. Tests fill it through dimstyleAdd, read it back
// into further tables from dimstyleNewTable, and look at the id list directly in the impl.
class DimstyleTable : public SymtabTest {
 protected:
  void SetUp() override {
    SymtabTest::SetUp();
    QvDbDimStyleTable::registerClass();
    QvDbDimStyleTableRecord::registerClass();
    styles_ = dimstyleNewTable();
  }
  void TearDown() override {
    // The table is released while its class is still registered and the database still exists.
    styles_ = nullptr;
    QvDbDimStyleTableRecord::unregisterClass();
    QvDbDimStyleTable::unregisterClass();
    SymtabTest::TearDown();
  }
  QvSmartPtr<QvDbDimStyleTable> dimstyleNewTable() {
    QvSmartPtr<QvDbDimStyleTable> table = QvDbDimStyleTable::newInstance();
    database_->addObject(table.get());
    return table;
  }
  QvDbObjectId dimstyleAdd(QvDbDimStyleTable& table, const char16_t* name) {
    QvSmartPtr<QvDbDimStyleTableRecord> style = QvDbDimStyleTableRecord::newInstance();
    qvAssignRecordName(style.get(), name);
    return table.addRecord(style.get());
  }
  // The cast holds only for a dimension style table's impl. The result refers to the table's own
  // list, so it shows later additions.
  static std::vector<QvDbObjectId>& dimstyleList(const QvDbDimStyleTable& table) {
    return static_cast<QvDbDimStyleTableImpl*>(table.tableImpl())->extraRecordIds;
  }
  QvSmartPtr<QvDbDimStyleTable> styles_;
};

TEST_F(DimstyleTable, StylesJoinTheListInAddOrderAndOtherRecordsAreRefused) {
  const QvDbObjectId b = dimstyleAdd(*styles_, u"B");
  const QvDbObjectId a = dimstyleAdd(*styles_, u"A");
  const QvDbObjectId c = dimstyleAdd(*styles_, u"C");
  // The names would sort as A, B, C; the expected b, a, c shows that the list follows the calls
  // instead.
  EXPECT_EQ(dimstyleList(*styles_), (std::vector<QvDbObjectId>{b, a, c}));
  // The fixture's plain record is no dimension style. It is refused before the list is touched,
  // which therefore still has three ids.
  EXPECT_EQ(qvCodeThrownBy([&] { styles_->addRecord(newRecord(u"D").get()); }), eQvNotThatKindOfClass);
  EXPECT_EQ(dimstyleList(*styles_).size(), 3u);
}

TEST_F(DimstyleTable, DwgFilesAfterR14CarryTheListWrittenEmptyAndReadWhole) {
  const std::vector<QvDbObjectId> ids{dimstyleAdd(*styles_, u"A"), dimstyleAdd(*styles_, u"B"),
                                      dimstyleAdd(*styles_, u"C")};
  for (int version : {21, 23, 29}) {
    // Called on the base class, this writes the common table part alone, so the difference in
    // length is what the dimension style table adds: one byte after 21, nothing at 21.
    VersionedCopyFiler base(version);
    ASSERT_EQ(styles_->QvDbSymbolTable::writeDwgFields(&base), 0u);
    VersionedCopyFiler filer(version);
    ASSERT_EQ(styles_->writeDwgFields(&filer), 0u);
    EXPECT_EQ(filer.tell(), base.tell() + (version > 21 ? 1 : 0)) << version;
    if (version > 21) {
      // One byte back from the end stands the count, the last thing written.
      filer.seek(-1, 2);
      EXPECT_EQ(filer.readUInt8(), 0) << "the list is not written";
      // The list as another writer gives it.
      filer.seek(-1, 2);
      // The count 0 is overwritten by 3 and the ids follow it, so the reader finds a full list
      // where the table wrote an empty one.
      filer.writeUInt8(3);
      for (QvDbObjectId id : ids) filer.writeHardPointer(id);
    }
    filer.seek(0, 0);
    QvSmartPtr<QvDbDimStyleTable> read = dimstyleNewTable();
    ASSERT_EQ(read->readDwgFields(&filer), 0u);
    EXPECT_EQ(dimstyleList(*read), version > 21 ? ids : std::vector<QvDbObjectId>{}) << version;
  }
}

TEST_F(DimstyleTable, DxfCarriesTheSubclassAfterR14AndReadsTheListGrowingPastItsCount) {
  for (int version : {21, 23}) {
    RecordingDxfFiler filer;
    filer.version = version;
    ASSERT_EQ(styles_->writeDxfFields(&filer), 0u);
    // The marker is the last item after 21; at 21 the table adds no marker of its own, so the last
    // item is another one.
    EXPECT_EQ(filer.items.back().code == 100 && filer.items.back().text == u"AcDbDimStyleTable", version > 21);
  }
  const QvDbObjectId a = dimstyleAdd(*styles_, u"A");
  const QvDbObjectId b = dimstyleAdd(*styles_, u"B");
  struct Case {
    std::int64_t count;
    std::vector<QvDbObjectId> ids;
  };
  // A count beyond the ids read sizes nothing: only the ids read are kept.
  for (const Case& c : {Case{2, {b, a, b}}, Case{65535, {a, b}}}) {
    // The first case gives three ids for a count of 2, one of them twice. All three are kept in
    // the order read, with the duplicate.
    MarkerDxfFiler filer;
    auto push = [&](int code, std::int64_t integer, const char16_t* text = u"") {
      RecordedItem item;
      item.code = code;
      item.integer = integer;
      item.text = text;
      filer.items.push_back(item);
    };
    // An id travels through this filer as the address of its stub, held in the item's integer.
    auto stub = [](QvDbObjectId id) { return std::int64_t(reinterpret_cast<std::uintptr_t>(id.stub())); };
    push(100, 0, u"AcDbSymbolTable");
    push(70, 2);
    push(100, 0, u"AcDbDimStyleTable");
    push(71, c.count);
    for (QvDbObjectId id : c.ids) push(340, stub(id));
    push(5, 0x7F);  // skipped
    push(0, 0, u"DIMSTYLE");
    QvSmartPtr<QvDbDimStyleTable> read = dimstyleNewTable();
    ASSERT_EQ(read->readDxfFields(&filer), 0u);
    EXPECT_EQ(dimstyleList(*read), c.ids) << c.count;
    // Comparing the ids would not show a list that had reserved room for 65535 of them; the
    // capacity does.
    EXPECT_LE(dimstyleList(*read).capacity(), 64u) << c.count;
    // The closing 0 group stays unread, so the read took the unknown group 5 but did not run into
    // the next object.
    EXPECT_EQ(filer.itemsLeft(), 1u);
  }
}
