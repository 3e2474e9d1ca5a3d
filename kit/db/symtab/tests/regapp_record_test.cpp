// The registered-application record: its DWG byte in files of each version and in memory,
// its DXF name and flags, and its refusal to depend on an external reference.
#include <gtest/gtest.h>

#include "kit/db/core/database/database.h"
#include "kit/db/core/tests/versioned_copy_filer.h"
#include "kit/db/symtab/plain_table_records.h"
#include "kit/db/core/tests/marker_dxf_filer.h"
#include "kit/db/symtab/tests/symtab_classes.h"
#include "kit/db/symtab/tests/tstyle_dwg_round_trip.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

// Writes one registered-application record into a filer and reads the fields back into a second
// record of the same database, then compares name, byte and flags. The fixture sets up the
// runtime, the symbol table classes, the record's own class and last the database, and takes them
// down in the reverse order. The helper makes a record resident before it names it. The tests run
// the plain DWG field functions, a round trip through the file's streams, the DXF functions, and
// the setter that would tie a record to an external reference.
class LtypeRegApp : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    symtabRegisterClasses();
    QvDbRegAppTableRecord::registerClass();
    database_ = QvDbDatabasePtr::adopt(static_cast<QvDbDatabase*>(QvDbDatabase::constructInstance()));
  }
  void TearDown() override {
    // The database goes while the classes of the objects in it are still registered.
    database_.release();
    QvDbRegAppTableRecord::unregisterClass();
    symtabUnregisterClasses();
    KitRunTime::TearDown();
  }
  QvSmartPtr<QvDbRegAppTableRecord> ltypeApp(const char16_t* name) {
    QvSmartPtr<QvDbRegAppTableRecord> made = QvDbRegAppTableRecord::newInstance();
    database_->addObject(made.get());
    qvAssignRecordName(made.get(), name);
    return made;
  }
  QvDbDatabasePtr database_;
};

TEST_F(LtypeRegApp, TheDwgByteRoundTripsAtEachVersionAndInMemory) {
  for (int version : {21, 23, 25, 27, 29}) {
    for (int kind : {int(kQvFileFiler), int(kQvUndoFiler)}) {
      SCOPED_TRACE(std::to_string(version) + " kind " + std::to_string(kind));
      KindedCopyFiler filer(kind, version);
      QvSmartPtr<QvDbRegAppTableRecord> source = ltypeApp(u"MYAPP");
      source->regAppImpl()->dwgByte = 1;
      ASSERT_EQ(source->writeDwgFields(&filer), eQvOk);
      // Back to the start, so that the copy reads what the source has just written.
      filer.seek(0, 0);
      QvSmartPtr<QvDbRegAppTableRecord> copy = ltypeApp(u"");
      ASSERT_EQ(copy->readDwgFields(&filer), eQvOk);
      EXPECT_EQ(copy->regAppImpl()->dwgByte, 1);
      EXPECT_EQ(copy->recordName(), QvString(u"MYAPP"));
      // A field written but not read at this version would leave units over here, even if name and
      // byte agreed.
      EXPECT_EQ(qvDwgUnitsLeft(&filer), 0u);
    }
    QvSmartPtr<QvDbRegAppTableRecord> source = ltypeApp(u"MYAPP");
    source->regAppImpl()->dwgByte = 1;
    QvSmartPtr<QvDbRegAppTableRecord> streamed = ltypeApp(u"");
    ASSERT_EQ(tstyleDwgRoundTrip(version, *source, *streamed, database_.get()), eQvOk);
    EXPECT_EQ(streamed->regAppImpl()->dwgByte, 1) << version << " through the file's streams";
    EXPECT_EQ(streamed->recordName(), QvString(u"MYAPP"));
  }
  EXPECT_EQ(ltypeApp(u"NEW")->regAppImpl()->dwgByte, 0) << "a new record writes 0";
}

TEST_F(LtypeRegApp, DxfReadsNameAndFlagsOnlyAfterItsMarker) {
  MarkerDxfFiler filer;
  QvSmartPtr<QvDbRegAppTableRecord> source = ltypeApp(u"MYAPP");
  source->recordImpl()->setFlags(0x40 | 0x20);
  ASSERT_EQ(source->writeDxfFields(&filer), eQvOk);
  QvSmartPtr<QvDbRegAppTableRecord> copy = ltypeApp(u"OLD");
  ASSERT_EQ(copy->readDxfFields(&filer), eQvOk);
  EXPECT_EQ(copy->recordName(), QvString(u"MYAPP"));
  // 0x60 went in and 0x20 comes back: bit 0x40 does not survive the trip.
  EXPECT_EQ(copy->recordImpl()->flags(), 0x20);

  // Without the record's marker nothing more is read.
  MarkerDxfFiler unmarked;
  for (RecordedItem item : filer.items) {
    // The base record's marker stays and the other markers go; the name group is still among the
    // items, so a reader that ignored markers would take MYAPP.
    if (item.code == 100 && item.text != u"AcDbSymbolTableRecord") continue;
    unmarked.items.push_back(item);
  }
  QvSmartPtr<QvDbRegAppTableRecord> kept = ltypeApp(u"OLD");
  ASSERT_EQ(kept->readDxfFields(&unmarked), eQvOk);
  EXPECT_EQ(kept->recordName(), QvString(u"OLD"));
}

TEST_F(LtypeRegApp, ApplicationsNeverBecomeXrefDependent) {
  QvSmartPtr<QvDbRegAppTableRecord> app = ltypeApp(u"ACAD");
  // Any id that is not null will do here; a null one would pass without testing the setter.
  app->recordImpl()->setXrefBlockId(app->objectId());
  EXPECT_TRUE(app->recordImpl()->xrefBlockId().isNull());
  EXPECT_FALSE(app->flagBit4());
}
