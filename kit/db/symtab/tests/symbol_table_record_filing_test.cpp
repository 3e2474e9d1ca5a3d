// A record's common fields in DWG (in-memory and file forms of each version) and DXF.
#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/symtab/symtab_messages.h"
#include "kit/db/symtab/tests/symtab_fixture.h"
#include "kit/rx/result_codes.h"

namespace {

// The copy filer answering as a file of a version.
class SymtabVersionedFileFilerBase : public VersionedCopyFilerBase {
 public:
  using VersionedCopyFilerBase::VersionedCopyFilerBase;
  // Answering as a file filer makes a record use its file form, which treats the flags differently
  // from the in-memory form that CopyFiler gets.
  int filerKind() const override { return kQvFileFiler; }
};
using SymtabVersionedFileFiler = QvStaticRxObject<SymtabVersionedFileFilerBase>;

constexpr std::uint8_t kSymtabDependent = QvDbSymbolTableRecordImpl::kXrefDependent;
constexpr std::uint8_t kSymtabResolved = QvDbSymbolTableRecordImpl::kXrefResolved;

}  // namespace

class SymtabRecordFiling : public SymtabTest {
 protected:
  // A resident record named name with flags and, for a dependent one, the xref block.
  QvSmartPtr<SymtabTestRecord> record(const char16_t* name, std::uint8_t flags) {
    QvSmartPtr<SymtabTestRecord> made = SymtabTestRecord::newInstance();
    // The record is owned by the table but is not entered among its items. Names can therefore
    // repeat between calls, and qvAssignRecordName can store an empty name, which setRecordName
    // refuses.
    database_->addObject(made.get(), tableId_);
    qvAssignRecordName(made.get(), name);
    made->recordImpl()->setFlags(flags);
    // Any non-null id will do for the xref block, and the table's is at hand. A record without the
    // dependent flag keeps the id it was created with.
    if (flags & kSymtabDependent) made->recordImpl()->setXrefBlockIdOnly(tableId_);
    return made;
  }
  // Writes source through filer and reads it into a fresh record; the read's code.
  QvResultCode roundTrip(QvDbDwgFiler& filer, const SymtabTestRecord& source,
                         QvSmartPtr<SymtabTestRecord>& target) {
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
    // function has to return a code.
    EXPECT_EQ(source.writeDwgFields(&filer), 0u);
    // Reading goes on from the filer's current position, so it has to be rewound to the first item
    // written.
    filer.seek(0, 0);
    // The target starts with an empty name and flags 0x40, so any other name or flag found in it
    // afterwards came through the filer.
    target = record(u"", 0x40);
    return target->readDwgFields(&filer);
  }
};

TEST_F(SymtabRecordFiling, InMemoryCopiesKeepNameFlagsAndXrefBlock) {
  // 0x40 | 0x31 is 0x71, and the in-memory form has to return every bit of it. The dependent flag
  // is among them, which is why record() sets the xref block id that the copy is checked for.
  QvSmartPtr<SymtabTestRecord> source = record(u"PLAN|WALL", 0x40 | 0x31);
  CopyFiler filer;
  QvSmartPtr<SymtabTestRecord> copy;
  ASSERT_EQ(roundTrip(filer, *source, copy), 0u);
  EXPECT_EQ(qvText(copy->recordName()), u"PLAN|WALL");
  EXPECT_EQ(copy->recordImpl()->flags(), 0x71);
  EXPECT_EQ(copy->recordImpl()->xrefBlockId(), tableId_);
}

TEST_F(SymtabRecordFiling, FilesCarryTheDependenceByVersionAndDropTheResolvedBit) {
  struct Case {
    int version;
    std::uint8_t written;
    std::uint8_t read;
  };
  // A dependent record comes back without kSymtabResolved in both versions. For one that is not
  // dependent the version decides: 23 returns the resolved bit, 27 returns plain 0x40.
  for (const Case& c : {Case{23, 0x40 | kSymtabDependent | kSymtabResolved, 0x40 | kSymtabDependent},
                        Case{27, 0x40 | kSymtabDependent | kSymtabResolved, 0x40 | kSymtabDependent},
                        Case{23, 0x40 | kSymtabResolved, 0x40 | kSymtabResolved},
                        Case{27, 0x40 | kSymtabResolved, 0x40}}) {
    SymtabVersionedFileFiler filer(c.version);
    QvSmartPtr<SymtabTestRecord> copy;
    ASSERT_EQ(roundTrip(filer, *record(u"X|A", c.written), copy), 0u) << c.version;
    EXPECT_EQ(copy->recordImpl()->flags(), c.read) << c.version << " " << int(c.written);
    // The accessor has to agree with the flags as read, so it is true for the first two cases and
    // false for the last two.
    EXPECT_EQ(copy->flagBit4(), (c.read & kSymtabDependent) != 0);
  }
}

TEST_F(SymtabRecordFiling, DependentRecordsReadWhileVisretainIsOffAreErased) {
  database_->assignVISRETAIN(0);
  SymtabVersionedFileFiler filer(23);
  filer.setDatabase(database_.get());
  QvSmartPtr<SymtabTestRecord> copy;
  // eQvWasErased is the read's own result here, not a broken round trip: the target is still
  // filled in by reference and can be asked for its state.
  EXPECT_EQ(roundTrip(filer, *record(u"X|A", 0x40 | kSymtabDependent), copy), eQvWasErased);
  EXPECT_TRUE(copy->isErasedState());

  SymtabVersionedFileFiler plain(23);
  plain.setDatabase(database_.get());
  QvSmartPtr<SymtabTestRecord> barless = record(u"A", 0x40 | kSymtabDependent);
  // record() gave this one an xref block id because of its flag. With that id cleared and no bar
  // in the name, the flag is all that speaks of an xref, and the read drops the flag instead of
  // erasing the record.
  barless->recordImpl()->setXrefBlockIdOnly(QvDbObjectId());
  ASSERT_EQ(roundTrip(plain, *barless, copy), 0u) << "nothing names an xref: kept";
  EXPECT_FALSE(copy->flagBit4());
}

TEST_F(SymtabRecordFiling, DxfFieldsNameTheClassesAndLeaveOutTheDwgFlag) {
  QvSmartPtr<SymtabTestRecord> source = record(u"Wall", 0x40 | 0x05);
  RecordingDxfFiler filer;
  ASSERT_EQ(source->writeDxfFields(&filer), 0u);
  std::vector<int> codes;
  for (const RecordedItem& item : filer.items) codes.push_back(item.code);
  // In order: handle, owner, two class markers, name and flags. The base class's marker precedes
  // that of the derived class.
  EXPECT_EQ(codes, (std::vector<int>{5, 330, 100, 100, 2, 70}));
  EXPECT_EQ(qvText(filer.items[2].text), u"AcDbSymbolTableRecord");
  EXPECT_EQ(qvText(filer.items[3].text), u"SymtabTestRecord");
  EXPECT_EQ(qvText(filer.items[4].text), u"Wall");
  // The source's flags are 0x45; the 0x40 bit belongs to DWG and is masked out, leaving 0x05.
  EXPECT_EQ(filer.items[5].integer, 0x05);

  RecordingDxfFiler r12;
  ASSERT_EQ(source->writeDxfR12Fields(&r12), 0u);
  // The R12 form has two items where the other form has six.
  EXPECT_EQ(r12.items.size(), 2u);
  RecordingDxfFiler refused;
  // An empty name is refused at writing too, since a record can get one without passing
  // setRecordName.
  EXPECT_EQ(qvCodeThrownBy([&] { record(u"", 0x40)->writeDxfFields(&refused); }),
            eQvInvalidSymbolTableName);
}
