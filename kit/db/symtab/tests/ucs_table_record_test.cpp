// UCS records: DWG files of every version (R14 keeps only the axes), the DXF groups by
// version, orthographic origins from DXF and damaged origin counts.
#include "kit/db/symtab/ucs_table_record.h"

#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/symtab/tests/symtab_fixture.h"
#include "kit/db/symtab/tests/tstyle_dwg_round_trip.h"
#include "kit/db/symtab/tests/tstyle_dxf_filer.h"
#include "kit/rx/common_messages.h"

using TstyleUcsPtr = QvSmartPtr<QvDbUCSTableRecord>;

// Registers the UCS record class once the base fixture is up and unregisters it before the base
// goes down. The smart pointers of a test body are local to it, so they are gone by the time
// TearDown unregisters their class.
class TstyleUcs : public SymtabTest {
 protected:
  void SetUp() override {
    SymtabTest::SetUp();
    QvDbUCSTableRecord::registerClass();
  }
  void TearDown() override {
    QvDbUCSTableRecord::unregisterClass();
    SymtabTest::TearDown();
  }
  // An orthographic UCS off every default, with two orthographic origins.
  TstyleUcsPtr tstyleUcs() const {
    TstyleUcsPtr ucs = QvDbUCSTableRecord::newInstance();
    qvAssignRecordName(ucs.get(), u"Front");
    QvDbUCSTableRecordImpl& impl = *ucs->ucsImpl();
    impl.origin = {1, 2, 3};
    impl.xAxis = {0, 1, 0};
    impl.yAxis = {0, 0, 1};
    impl.elevation = 4.5;
    impl.orthoType = 3;
    // Both ids only have to be non-null, so that a read which drops them differs from one which
    // keeps them.
    impl.baseUcsId = tableId_;
    impl.namedUcsId = tableId_;
    // Each entry pairs an orthographic type with its origin. Type 3 has no entry although
    // orthoType is 3, which lets the DXF test ask for a type that has to fall back.
    impl.orthoOrigins = {{1, {7, 8, 9}}, {5, {-1, -2, -3}}};
    return ucs;
  }
};

TEST_F(TstyleUcs, DwgFilesKeepEveryFieldFromR2000AndOnlyTheAxesInR14) {
  for (int version : {21, 23, 25, 27, 29}) {
    SCOPED_TRACE(version);
    TstyleUcsPtr source = tstyleUcs();
    TstyleUcsPtr target = QvDbUCSTableRecord::newInstance();
    // The source has no origin of type 2, so the read has to replace this list, not add to it.
    // Version 21 carries no list and must still leave it empty.
    target->ucsImpl()->orthoOrigins = {{2, {0, 0, 1}}};
    ASSERT_EQ(tstyleDwgRoundTrip(version, *source, *target, database_.get()), 0u);
    const QvDbUCSTableRecordImpl& a = *source->ucsImpl();
    const QvDbUCSTableRecordImpl& b = *target->ucsImpl();
    EXPECT_EQ(b.name(), a.name());
    EXPECT_EQ(b.origin, a.origin);
    EXPECT_EQ(b.xAxis, a.xAxis);
    EXPECT_EQ(b.yAxis, a.yAxis);
    if (version == 21) {
      EXPECT_EQ(b.elevation, 0.0);
      EXPECT_EQ(b.orthoType, 0);
      EXPECT_TRUE(b.baseUcsId.isNull());
      EXPECT_TRUE(b.orthoOrigins.empty()) << "emptied, not kept";
      continue;
    }
    EXPECT_EQ(b.elevation, 4.5);
    EXPECT_EQ(b.orthoType, 3);
    EXPECT_EQ(b.baseUcsId, tableId_);
    EXPECT_EQ(b.namedUcsId, tableId_);
    EXPECT_EQ(b.orthoOrigins, a.orthoOrigins);
  }
}

TEST_F(TstyleUcs, OriginCountsBeyondTheBitsLeftAreRefused) {
  TstyleUcsPtr source = tstyleUcs();
  // With no origins the 16-bit count is the last value written, so it can be overwritten without
  // disturbing another field.
  source->ucsImpl()->orthoOrigins.clear();
  for (std::int16_t count : {std::int16_t(-1), std::int16_t(30000)}) {
    CopyFiler filer;
    ASSERT_EQ(source->writeDwgFields(&filer), 0u);
    // Steps back two bytes from the end of the data, over the count of 0, and puts -1 or 30000
    // there. No data follows the count, so 30000 entries cannot be present and the read must
    // throw.
    filer.seek(-2, 1);
    filer.writeInt16(count);
    filer.seek(0, 0);
    TstyleUcsPtr target = QvDbUCSTableRecord::newInstance();
    EXPECT_EQ(qvCodeThrownBy([&] { target->readDwgFields(&filer); }), eQvObjectImproperlyRead)
        << count;
  }
}

TEST_F(TstyleUcs, DxfGroupsDependOnTheVersionAndOrthographicType) {
  struct Case {
    int version;
    bool orthographic;
    std::vector<int> codes;
  };
  const std::vector<int> head{100, 100, 2, 70, 10, 11, 12};
  // Returns the common groups followed by the given tail; the comparison covers order and repeats,
  // not just which codes occur.
  auto with = [&](std::vector<int> tail) {
    std::vector<int> all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // A plain UCS gains 79 and 146 only after version 21, while an orthographic one writes them in
  // version 21 too. Each stored origin adds one pair of 71 and 13, so the two origins of tstyleUcs
  // give 71, 13, 71, 13.
  for (const Case& c : {Case{21, false, with({})}, Case{23, false, with({79, 146})},
                        Case{21, true, with({79, 146, 346, 71, 13, 71, 13})},
                        Case{29, true, with({79, 146, 346, 71, 13, 71, 13})}}) {
    SCOPED_TRACE(c.version);
    TstyleUcsPtr ucs = c.orthographic ? tstyleUcs() : QvDbUCSTableRecord::newInstance();
    if (!c.orthographic) qvAssignRecordName(ucs.get(), u"World2");
    TstyleDxfFiler filer;
    filer.version = c.version;
    ASSERT_EQ(ucs->writeDxfFields(&filer), 0u);
    std::vector<int> codes;
    for (const RecordedItem& item : filer.items) codes.push_back(item.code);
    EXPECT_EQ(codes, c.codes);
  }
}

TEST_F(TstyleUcs, DxfOriginsReplaceTheOldOnesAndNeedTheirType) {
  TstyleDxfFiler filer;
  ASSERT_EQ(tstyleUcs()->writeDxfFields(&filer), 0u);
  tstyleUseFileMarker(filer, u"AcDbUCSTableRecord");
  for (RecordedItem& item : filer.items)
    if (item.code == 346) item.integer = 0;  // no id in this filer's form
  TstyleUcsPtr read = QvDbUCSTableRecord::newInstance();
  // An old origin for a type the file does not mention. If the read kept it, orthoOrigin(3) would
  // give (9, 9, 9) and not the record's own origin (1, 2, 3).
  read->ucsImpl()->orthoOrigins = {{3, {9, 9, 9}}};
  ASSERT_EQ(read->readDxfFields(&filer), 0u);
  EXPECT_EQ(read->orthoOrigin(1), QvGePoint3d(7, 8, 9));
  EXPECT_EQ(read->orthoOrigin(5), QvGePoint3d(-1, -2, -3));
  EXPECT_EQ(read->orthoOrigin(3), QvGePoint3d(1, 2, 3)) << "no entry: the record's origin";
  EXPECT_EQ(read->ucsImpl()->elevation, 4.5);
  EXPECT_EQ(read->ucsImpl()->orthoType, 3);

  TstyleDxfFiler early;
  ASSERT_EQ(tstyleUcs()->writeDxfFields(&early), 0u);
  tstyleUseFileMarker(early, u"AcDbUCSTableRecord");
  // Without the 71 groups the points in group 13 arrive with no type to be stored under, and the
  // read throws instead of guessing one.
  std::erase_if(early.items, [](const RecordedItem& item) { return item.code == 71 || item.code == 346; });
  EXPECT_EQ(qvCodeThrownBy([&] { QvDbUCSTableRecord::newInstance()->readDxfFields(&early); }),
            eQvInvalidIndex);
}
