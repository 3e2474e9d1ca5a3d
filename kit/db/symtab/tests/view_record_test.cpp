// Named view records: the DXF groups by version and the file sense of group 71, the paper-space
// lens rule of the DXF writers and of the audit, and the DWG form through the file streams.
#include "kit/db/core/tests/recording_services.h"
#include "kit/db/symtab/tests/symtab_audit_log.h"
#include "kit/db/symtab/tests/tstyle_dwg_round_trip.h"
#include "kit/db/symtab/tests/tstyle_dxf_filer.h"
#include "kit/db/symtab/tests/vport_fixture.h"

namespace {

// Holds a view table inside the test database and a service object that collects the warnings of
// the writers. The tests write records made by vportView and read them into separate new records,
// so that a lost field shows up as a default.
class VportView : public VportTest {
 protected:
  void SetUp() override {
    VportTest::SetUp();
    // The database is given the address of a member of this fixture, so TearDown has to take it
    // back before the base fixture finishes.
    database_->setAppServices(&services_);
    views_ = QvDbViewTable::newInstance();
    database_->addObject(views_.get());
    backgroundId_ = vportSomeObject(u"Background");
    sunId_ = vportSomeObject(u"Sun");
  }
  void TearDown() override {
    // Lets go of the table while the database it was added to is still there.
    views_ = nullptr;
    database_->setAppServices(nullptr);
    VportTest::TearDown();
  }
  // A view in the table, off the defaults, its UCS saved when ucs.
  QvDbViewTableRecordPtr vportView(bool ucs) {
    QvDbViewTableRecordPtr view = QvDbViewTableRecord::newInstance();
    qvAssignRecordName(view.get(), u"Front");
    QvDbViewTableRecordImpl& impl = *view->namedViewImpl();
    impl.height = 4;
    impl.width = 6;
    impl.centre = {1, 2};
    impl.lensLength = 35;
    impl.viewMode = 16 | 1;
    impl.renderMode = 2;
    // Only this flag follows the argument. The UCS fields below are filled in either way, so a
    // writer that ignores the flag gives itself away by writing them.
    impl.ucsSaved = ucs;
    impl.origin = {1, 1, 1};
    impl.xAxis = {0, 1, 0};
    impl.yAxis = {-1, 0, 0};
    impl.elevation = 3;
    impl.orthoType = 2;
    impl.baseUcsId = backgroundId_;
    impl.cameraPlottable = true;
    impl.liveSectionId = sunId_;
    impl.backgroundId = backgroundId_;
    impl.sunId = sunId_;
    // The record is always called Front, so a test that makes several erases each one before
    // asking for the next.
    views_->addRecord(view.get());
    return view;
  }
  // Keeps the order and the repeats, so a comparison fixes the exact sequence of groups.
  static std::vector<int> vportCodes(const TstyleDxfFilerBase& filer) {
    std::vector<int> codes;
    for (const RecordedItem& item : filer.items) codes.push_back(item.code);
    return codes;
  }
  QvStaticRxObject<RecordingServices> services_;
  QvSmartPtr<QvDbViewTable> views_;
  QvDbObjectId backgroundId_, sunId_;
};

TEST_F(VportView, DxfGroupsDependOnTheVersionAndTheSavedUcs) {
  const std::vector<int> head{5, 330, 100, 100, 2, 70, 40, 10, 41, 11, 12, 42, 43, 44, 50};
  auto with = [&](std::vector<int> tail) {
    std::vector<int> all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  const std::vector<int> ucs{110, 111, 112, 79, 146, 346};
  // Version 21 ends with 71 even though its UCS is saved. Version 23 adds 281 and 72, and version
  // 27 also 73, 332 and 334. Version 29 puts 361 in front of 71. The UCS groups come last, and
  // only when the flag is set.
  const struct {
    int version;
    bool ucs;
    std::vector<int> codes;
  } cases[] = {
      {21, true, with({71})},
      {23, false, with({71, 281, 72})},
      {23, true, with({71, 281, 72, 110, 111, 112, 79, 146, 346})},
      {27, false, with({71, 281, 72, 73, 332, 334})},
      {29, true, with({361, 71, 281, 72, 73, 332, 334, 110, 111, 112, 79, 146, 346})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << " " << c.ucs);
    TstyleDxfFiler filer;
    filer.version = c.version;
    QvDbViewTableRecordPtr view = vportView(c.ucs);
    ASSERT_EQ(view->writeDxfFields(&filer), 0u);
    EXPECT_EQ(vportCodes(filer), c.codes);
    view->erase();
  }
  // The lens length is 35 in these records, but they are model-space views, for which any lens
  // length is written without a warning.
  EXPECT_TRUE(services_.warnings.empty());
}

TEST_F(VportView, DxfReadsBackWithGroup71InvertedAndAPaperSpaceFlag) {
  QvDbViewTableRecordPtr source = vportView(true);
  // The file holds bit 16 in the opposite sense: mode 1 is written as 1 + 16 = 17, and reading 17
  // gives 1 again.
  source->namedViewImpl()->viewMode = 1;
  TstyleDxfFiler filer;
  ASSERT_EQ(source->writeDxfFields(&filer), 0u);
  tstyleUseFileMarker(filer, u"AcDbViewTableRecord");
  for (RecordedItem& item : filer.items) {
    if (item.code == 71) EXPECT_EQ(item.integer, 17);
    if (item.code == 70) item.integer = 1;  // a paper-space view
  }
  QvDbViewTableRecordPtr read = QvDbViewTableRecord::newInstance();
  ASSERT_EQ(read->readDxfFields(&filer), 0u);
  const QvDbViewTableRecordImpl& a = *source->namedViewImpl();
  const QvDbViewTableRecordImpl& b = *read->namedViewImpl();
  EXPECT_EQ(b.viewMode, 1);
  // The record is now a paper-space view, yet the read keeps 35; the rule of 50 belongs to the
  // writers and the audit.
  EXPECT_EQ(b.lensLength, 35);
  EXPECT_EQ(b.width, 6);
  EXPECT_EQ(b.centre, a.centre);
  EXPECT_EQ(b.renderMode, 2);
  EXPECT_TRUE(b.ucsSaved);
  EXPECT_TRUE(b.cameraPlottable);
  EXPECT_EQ(b.yAxis, a.yAxis);
  EXPECT_EQ(b.liveSectionId, sunId_);
  EXPECT_EQ(b.sunId, sunId_);
  EXPECT_FALSE(b.isModelSpaceView()) << "DXF 70 1";
  EXPECT_TRUE(a.isModelSpaceView());

  TstyleDxfFiler zero;
  // The shortest readable record: both markers and one group. The 0 in group 71 has bit 16 clear,
  // which means set in memory, so the mode changes from 1 to 16.
  zero.items = {
      {100, 0, 0, u"AcDbSymbolTableRecord"}, {100, 0, 0, u"AcDbViewTableRecord"}, {71, 0}};
  ASSERT_EQ(read->readDxfFields(&zero), 0u);
  EXPECT_EQ(read->namedViewImpl()->viewMode, 16);
}

TEST_F(VportView, PaperSpaceLensIsWrittenAs50WithAWarningAndFixedByTheAudit) {
  QvDbViewTableRecordPtr view = vportView(false);
  // The value contains bit 1, the one that makes a view belong to paper space.
  view->namedViewImpl()->setFlags(0x41);
  for (bool r12 : {false, true}) {
    TstyleDxfFiler filer;
    filer.version = r12 ? 16 : 23;
    ASSERT_EQ(r12 ? view->writeDxfR12Fields(&filer) : view->writeDxfFields(&filer), 0u);
    for (const RecordedItem& item : filer.items)
      if (item.code == 42) EXPECT_EQ(item.real, 50.0) << r12;
  }
  // One warning from each of the two writers, the R12 one included.
  ASSERT_EQ(services_.warnings.size(), 2u);
  EXPECT_NE(services_.warnings[0].find(
                u"PaperSpace view \"Front\" has LensLength value other than 50.0 (35)"),
            std::u16string::npos);
  EXPECT_EQ(view->lensLength(), 35) << "the record keeps its value";
  // The pass that only reports has to come first: it must leave 35 in place for the repairing pass
  // to find.
  for (bool fix : {false, true}) {
    SymtabAuditLog log(fix);
    view->namedViewImpl()->audit(view.get(), &log);
    EXPECT_EQ(log.errorsFoundCount(), 1);
    EXPECT_EQ(view->lensLength(), fix ? 50.0 : 35.0);
  }
}

TEST_F(VportView, DwgFileStreamsKeepWhatEachVersionCarries) {
  for (bool ucs : {false, true}) {
    for (int version : {21, 23, 27, 29}) {
      SCOPED_TRACE(testing::Message() << version << " " << ucs);
      QvDbViewTableRecordPtr source = vportView(ucs);
      source->namedViewImpl()->setFlags(0x41);
      QvDbViewTableRecordPtr target = QvDbViewTableRecord::newInstance();
      ASSERT_EQ(tstyleDwgRoundTrip(version, *source, *target, database_.get()), 0u);
      const QvDbViewTableRecordImpl& a = *source->namedViewImpl();
      const QvDbViewTableRecordImpl& b = *target->namedViewImpl();
      EXPECT_EQ(b.name(), a.name());
      EXPECT_FALSE(b.isModelSpaceView());
      EXPECT_EQ(b.height, 4);
      EXPECT_EQ(b.width, 6);
      EXPECT_EQ(b.viewMode, a.viewMode);
      // Version 21 drops the UCS altogether. Later versions carry its fields only when the flag is
      // set; otherwise the target keeps its defaults although the source has the fields filled in.
      const bool newer = version > 21;
      EXPECT_EQ(b.ucsSaved, newer && ucs);
      EXPECT_EQ(b.origin, newer && ucs ? a.origin : QvGePoint3d());
      EXPECT_EQ(b.orthoType, newer && ucs ? 2 : 0);
      EXPECT_EQ(b.baseUcsId, newer && ucs ? a.baseUcsId : QvDbObjectId());
      // Camera plotting, the live section and the sun need a version above 25, so 27 and 29 carry
      // them and 23 does not.
      const bool newest = version > 25;
      EXPECT_EQ(b.cameraPlottable, newest);
      EXPECT_EQ(b.liveSectionId, newest ? sunId_ : QvDbObjectId());
      EXPECT_EQ(b.sunId, newest ? sunId_ : QvDbObjectId());
      // Frees the name Front in the shared table for the next round of the loops.
      source->erase();
    }
  }
}

}  // namespace
