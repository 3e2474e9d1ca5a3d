// Viewport records: the corner and snap checks of the setters and of the load check (NaN
// counts as out of range), the defaults of new drawings, the DWG form through the file streams
// of each version and the DXF groups by version.
#include <cmath>
#include <limits>

#include "kit/db/core/tests/recording_dxf_filer.h"
#include "kit/db/symtab/tests/symtab_audit_log.h"
#include "kit/db/symtab/tests/tstyle_dwg_round_trip.h"
#include "kit/db/symtab/tests/tstyle_dxf_filer.h"
#include "kit/db/symtab/tests/vport_fixture.h"

namespace {

// Ordered comparisons with NaN are false, so a check that only asks whether a value is below 0 or
// above 1 would let it pass. It is not equal to itself either, which is why the audit test uses
// std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Supplies three distinct ids and a record filled with values unlike the defaults. The tests write
// that record, read it into a new one and compare field by field, so each field shows whether it
// came from the data or was left at its default.
class VportRecord : public VportTest {
 protected:
  void SetUp() override {
    VportTest::SetUp();
    namedId_ = vportSomeObject(u"N");
    baseId_ = vportSomeObject(u"B");
    sunId_ = vportSomeObject(u"S");
  }
  // A record off every default the DWG forms carry.
  QvDbViewportTableRecordPtr vportFull() {
    QvDbViewportTableRecordPtr record = vportNew(u"Quad");
    QvDbViewportTableRecordImpl& impl = *record->viewportImpl();
    impl.height = 12;
    impl.width = 30;
    impl.centre = {5, 6};
    impl.renderMode = 3;
    // A valid rectangle, with both corners inside the unit square and the upper right beyond the
    // lower left. The load check would otherwise reset it, and the round trips could not compare
    // corners.
    impl.lowerLeft = {0.25, 0};
    impl.upperRight = {1, 0.5};
    impl.viewMode = 8 | 2;
    impl.circleSides = 1000;
    impl.fastZoom = false;
    // The icon is off while iconAtOrigin keeps its default of true, so the two flags can be told
    // apart when they are packed into one group.
    impl.iconOn = false;
    impl.gridOn = true;
    impl.gridSpacing = {2, 3};
    impl.snapOn = true;
    impl.isometricSnap = true;
    impl.snapIsopair = 2;
    impl.snapAngle = 0.5;
    impl.snapBase = {7, 8};
    impl.snapSpacing = {0.25, 4};
    impl.iconFlag4 = true;
    // False is the unusual value here, since a new record has its UCS marked as saved.
    impl.ucsSaved = false;
    impl.origin = {1, 1, 1};
    impl.xAxis = {0, 1, 0};
    impl.yAxis = {0, 0, 1};
    impl.elevation = 2.5;
    impl.orthoType = 4;
    impl.namedUcsId = namedId_;
    impl.baseUcsId = baseId_;
    impl.gridFlags = 1;
    impl.gridMajor = 10;
    impl.sunId = sunId_;
    return record;
  }
  static std::vector<int> vportCodes(const TstyleDxfFilerBase& filer) {
    std::vector<int> codes;
    for (const RecordedItem& item : filer.items) codes.push_back(item.code);
    return codes;
  }
  QvDbObjectId namedId_, baseId_, sunId_;
};

TEST_F(VportRecord, CornerAndSnapSettersRefuseValuesOutOfRange) {
  QvDbViewportTableRecordPtr record = vportNew();
  // The limits 0 and 1 are themselves allowed. The setter looks at one corner alone: (0, 0) is
  // accepted as the upper right, though it cannot lie beyond any lower left in range. Comparing
  // the corners with each other is left to the load check.
  const struct {
    QvGePoint2d corner;
    bool accepted;
  } corners[] = {{{-0.1, 0}, false}, {{0, 1.01}, false}, {{kNaN, 0.5}, false},
                 {{0, 0}, true},     {{1, 1}, true},     {{0.5, 0.5}, true}};
  for (const auto& c : corners) {
    SCOPED_TRACE(testing::Message() << c.corner.x << "," << c.corner.y);
    // Taken before each call, because an accepted corner changes what the next refused one has to
    // preserve.
    const QvGePoint2d before = record->upperRightCorner();
    const QvResultCode code = qvCodeThrownBy([&] { record->setUpperRightCorner(c.corner); });
    EXPECT_EQ(code, c.accepted ? eQvOk : eQvInvalidInput);
    if (!c.accepted) EXPECT_EQ(record->upperRightCorner(), before);
  }
  // Each part must be large enough by itself: 1e-14 is refused even next to a 1, while 1e-13
  // passes. The accepted pair is last, so the check after the loop sees its values.
  const struct {
    QvGePoint2d spacing;
    bool accepted;
  } snaps[] = {{{0, 1}, false}, {{1, 1e-14}, false}, {{kNaN, 1}, false}, {{1e-13, 1e-13}, true}};
  for (const auto& c : snaps) {
    const QvResultCode code = qvCodeThrownBy([&] { record->setSnapIncrements(c.spacing); });
    EXPECT_EQ(code, c.accepted ? eQvOk : eQvInvalidInput) << c.spacing.x;
  }
  EXPECT_EQ(record->snapIncrements(), QvGePoint2d(1e-13, 1e-13));
}

TEST_F(VportRecord, LoadCheckResetsABadRectangleWithOneRepairReported) {
  // The upper right has to be strictly greater, so equal x values of 0.5 are as bad as 0.4 against
  // 0.5. NaN in either corner is bad, and so is a corner outside the unit square even when the
  // order is right.
  const struct {
    QvGePoint2d low, high;
    bool bad;
  } cases[] = {{{0, 0}, {1, 1}, false},      {{0.25, 0}, {1, 0.5}, false},
               {{0.5, 0.5}, {0.4, 1}, true}, {{0.5, 0.5}, {0.5, 1}, true},
               {{0, kNaN}, {1, 1}, true},    {{0, 0}, {1, kNaN}, true},
               {{-1, 0}, {1, 1}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low.x << "," << c.low.y << ".." << c.high.x);
    QvDbViewportTableRecordPtr record = vportNew();
    record->viewportImpl()->lowerLeft = c.low;
    record->viewportImpl()->upperRight = c.high;
    SymtabAuditLog log;
    TestController controller;
    controller.setAuditRecord(&log);
    KindedCopyFiler filer(kQvFileFiler, 23);
    // The check is given only a record and a filer, and finds the audit log through the controller
    // set here.
    filer.setController(&controller);
    qvValidateViewportCorners(record.get(), &filer);
    EXPECT_EQ(log.errorsFoundCount(), c.bad ? 1 : 0);
    // Both corners are replaced together, so a bad rectangle counts as one error found and one
    // fixed.
    EXPECT_EQ(log.errorsFixedCount(), c.bad ? 1 : 0);
    EXPECT_EQ(record->lowerLeftCorner(), c.bad ? QvGePoint2d(0, 0) : c.low);
    // Good rectangles end here. The NaN cases are bad ones, so the line above compares them with
    // (0, 0) and not with NaN itself.
    if (!c.bad) continue;
    EXPECT_EQ(record->upperRightCorner(), QvGePoint2d(1, 1));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Tilemode Viewport Corners ("), std::string::npos) << log.lines[0];
  }
}

TEST_F(VportRecord, NewDrawingDefaultsDependOnTheMeasurement) {
  for (bool metric : {false, true}) {
    // Starts from a record with values off the defaults, so a field that the reset forgets would
    // keep its odd value and fail below.
    QvDbViewportTableRecordPtr record = vportFull();
    qvResetViewportRecordDefaults(record.get(), metric);
    const QvDbViewportTableRecordImpl& impl = *record->viewportImpl();
    const double spacing = metric ? 10.0 : 0.5;
    const double height = metric ? 297.0 : 9.0;
    EXPECT_EQ(impl.snapSpacing, QvGePoint2d(spacing, spacing)) << metric;
    EXPECT_EQ(impl.gridSpacing, QvGePoint2d(spacing, spacing));
    EXPECT_EQ(impl.height, height);
    // The width follows from the height by a fixed ratio: 9 gives about 17.757 and 297 about
    // 585.97. The y of the centre is half the height, 4.5 or 148.5.
    EXPECT_DOUBLE_EQ(impl.width, height * 1.972972972850329);
    EXPECT_EQ(impl.centre, metric ? QvGePoint2d(344.1869158878504, 148.5)
                                  : QvGePoint2d(10.42990654205607, 4.5));
    EXPECT_TRUE(impl.fastZoom && impl.iconOn && impl.iconAtOrigin && impl.ucsSaved);
    EXPECT_FALSE(impl.gridOn || impl.snapOn || impl.isometricSnap || impl.iconFlag4);
    EXPECT_EQ(impl.circleSides, 100);
    EXPECT_EQ(impl.ambientColor.colorIndex(), 250);
    EXPECT_EQ(impl.lowerLeft, QvGePoint2d(0.25, 0)) << "left unchanged";
  }
  // A new record already has the imperial values, without a call to the reset function.
  QvDbViewportTableRecordPtr fresh = vportNew();
  EXPECT_EQ(fresh->height(), 9.0);
  EXPECT_DOUBLE_EQ(fresh->width(), 17.75675675565296);
  EXPECT_TRUE(fresh->isUcsSaved());
  EXPECT_EQ(fresh->viewportImpl()->gridFlags, 3);
}

TEST_F(VportRecord, AuditRepairsSpacingAxesAndCentreOnlyWhenFixing) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    QvDbViewportTableRecordPtr record = vportNew();
    QvDbViewportTableRecordImpl& impl = *record->viewportImpl();
    // The five errors are the x of the snap spacing, the x of the grid spacing, both axes and the
    // centre. A grid spacing of 0 is allowed, so its y part adds none, whereas a snap spacing of 0
    // is an error.
    impl.snapSpacing = {0, 2};
    impl.gridSpacing = {-1, 0};
    impl.xAxis = {0, 0, 0};
    // Perpendicular to x or not, an axis of length 2 is an error too; the repair gives (0, 1, 0).
    impl.yAxis = {0, 2, 0};
    impl.centre = {kNaN, 0};
    SymtabAuditLog log(fix);
    impl.audit(record.get(), &log);
    EXPECT_EQ(log.errorsFoundCount(), 5);
    EXPECT_EQ(log.errorsFixedCount(), fix ? 5 : 0);
    // A bad part is repaired from the good one, so (0, 2) becomes (2, 2) and not the default
    // spacing.
    EXPECT_EQ(impl.snapSpacing, fix ? QvGePoint2d(2, 2) : QvGePoint2d(0, 2)) << "x takes y";
    EXPECT_EQ(impl.gridSpacing.x, fix ? 0.0 : -1.0);
    EXPECT_EQ(impl.xAxis, fix ? QvGeVector3d(1, 0, 0) : QvGeVector3d(0, 0, 0));
    EXPECT_EQ(impl.yAxis, fix ? QvGeVector3d(0, 1, 0) : QvGeVector3d(0, 2, 0));
    EXPECT_EQ(impl.centre.y, 0.0);
    EXPECT_EQ(std::isnan(impl.centre.x), !fix);
  }
  // Both snap parts bad: the default spacing of an imperial drawing.
  QvDbViewportTableRecordPtr record = vportNew();
  record->viewportImpl()->snapSpacing = {0, -1};
  SymtabAuditLog log(true);
  record->viewportImpl()->audit(record.get(), &log);
  EXPECT_EQ(record->snapIncrements(), QvGePoint2d(0.5, 0.5));
  // Counted per part: 0 and -1 are two errors, although the repair replaces the whole pair.
  EXPECT_EQ(log.errorsFoundCount(), 2);
}

TEST_F(VportRecord, DwgFileStreamsKeepWhatEachVersionCarries) {
  for (int version : {21, 23, 27, 29}) {
    SCOPED_TRACE(version);
    QvDbViewportTableRecordPtr source = vportFull();
    QvDbViewportTableRecordPtr target = vportNew(u"X");
    ASSERT_EQ(tstyleDwgRoundTrip(version, *source, *target, database_.get()), 0u);
    const QvDbViewportTableRecordImpl& a = *source->viewportImpl();
    const QvDbViewportTableRecordImpl& b = *target->viewportImpl();
    EXPECT_EQ(b.name(), a.name());
    EXPECT_EQ(b.height, 12);
    EXPECT_EQ(b.width, 30);
    EXPECT_EQ(b.centre, a.centre);
    EXPECT_EQ(b.lowerLeft, a.lowerLeft);
    EXPECT_EQ(b.upperRight, a.upperRight);
    EXPECT_EQ(b.viewMode, a.viewMode);
    EXPECT_EQ(b.circleSides, 1000);
    // The source leaves iconAtOrigin alone, so the third flag is true by default and the others
    // are the values set in vportFull.
    EXPECT_EQ(std::vector<bool>({b.fastZoom, b.iconOn, b.iconAtOrigin, b.gridOn, b.snapOn,
                                 b.isometricSnap}),
              std::vector<bool>({false, false, true, true, true, true}));
    EXPECT_EQ(b.gridSpacing, a.gridSpacing);
    EXPECT_EQ(b.snapIsopair, 2);
    EXPECT_EQ(b.snapAngle, 0.5);
    EXPECT_EQ(b.snapBase, a.snapBase);
    EXPECT_EQ(b.snapSpacing, a.snapSpacing);
    // Version 21 has none of the fields below. The target then shows the defaults of a new record,
    // such as render mode 0 and the x axis (1, 0, 0).
    const bool ucs = version > 21;
    EXPECT_EQ(b.renderMode, ucs ? 3 : 0);
    EXPECT_EQ(b.iconFlag4, ucs);
    // The source holds false and a new record true, so the expected value is the reverse of
    // whether the version carries the flag.
    EXPECT_EQ(b.ucsSaved, !ucs) << "a record's own default unless the file carries it";
    EXPECT_EQ(b.xAxis, ucs ? a.xAxis : QvGeVector3d(1, 0, 0));
    EXPECT_EQ(b.elevation, ucs ? 2.5 : 0.0);
    EXPECT_EQ(b.orthoType, ucs ? 4 : 0);
    EXPECT_EQ(b.namedUcsId, ucs ? a.namedUcsId : QvDbObjectId());
    EXPECT_EQ(b.baseUcsId, ucs ? a.baseUcsId : QvDbObjectId());
    // The grid settings and the sun start above version 25; before that a new record's grid flags
    // of 3 and major interval of 5 remain.
    const bool grid = version > 25;
    EXPECT_EQ(b.gridFlags, grid ? 1 : 3);
    EXPECT_EQ(b.gridMajor, grid ? 10 : 5);
    EXPECT_EQ(b.sunId, grid ? a.sunId : QvDbObjectId());
  }
}

TEST_F(VportRecord, Version26LeavesSnapAngleAndBaseOut) {
  QvDbViewportTableRecordPtr source = vportFull();
  // Version 26 is the exception: the file streams of 27 and 29 in the test above do keep the snap
  // angle and base.
  VersionedCopyFiler filer(26);
  ASSERT_EQ(source->writeDwgFields(&filer), 0u);
  filer.seek(0, 0);
  QvDbViewportTableRecordPtr target = vportNew(u"X");
  ASSERT_EQ(target->readDwgFields(&filer), 0u);
  // Writer and reader must skip the same fields. If only one of them did, the later values would
  // be read from the wrong place or some data would remain.
  EXPECT_EQ(qvDwgUnitsLeft(&filer), 0u) << "every field read back";
  EXPECT_EQ(target->snapAngle(), 0.0);
  EXPECT_EQ(target->snapBase(), QvGePoint2d(0, 0));
  EXPECT_EQ(target->snapIncrements(), source->snapIncrements());
  EXPECT_EQ(target->viewportImpl()->gridMajor, 10);
}

TEST_F(VportRecord, DxfGroupsDependOnTheVersion) {
  const std::vector<int> head{100, 100, 2,  70, 10, 11, 12, 13, 14, 15, 16, 17, 40, 41,
                              42,  43,  44, 50, 51, 71, 72, 73, 74, 75, 76, 77, 78};
  const std::vector<int> ucs{281, 65, 110, 111, 112, 345, 346, 79, 146};
  const std::vector<int> lighting{60, 61, 292, 282, 141, 142, 63, 361};
  auto join = [](std::vector<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const struct {
    int version;
    std::vector<int> codes;
  } cases[] = {{21, head}, {23, join({head, ucs})}, {25, join({head, ucs})},
               {29, join({head, ucs, lighting})}};
  for (const auto& c : cases) {
    TstyleDxfFiler filer;
    filer.version = c.version;
    ASSERT_EQ(vportFull()->writeDxfFields(&filer), 0u);
    EXPECT_EQ(vportCodes(filer), c.codes) << c.version;
  }
}

TEST_F(VportRecord, DxfReadsBackWhatItWritesWithTheFileSenseOfItsGroups) {
  QvDbViewportTableRecordPtr source = vportFull();
  TstyleDxfFiler filer;
  ASSERT_EQ(source->writeDxfFields(&filer), 0u);
  tstyleUseFileMarker(filer, u"AcDbViewportTableRecord");
  for (const RecordedItem& item : filer.items) {
    // The view mode is 8 + 2 = 10 and the file reverses bit 16, so 26 is written.
    if (item.code == 71) EXPECT_EQ(item.integer, 8 | 2 | 16) << "bit 16 inverted";
    // The icon is off, so bit 1 is missing; bit 2 stands for the icon at the origin and bit 4 for
    // iconFlag4, giving 6.
    if (item.code == 74) EXPECT_EQ(item.integer, 2 | 4);
    // The width is stored as a ratio, 30 / 12 = 2.5. Group 40 comes before 41 in what is written,
    // so the reader already knows the height of 12 and gets 30 back.
    if (item.code == 41) EXPECT_EQ(item.real, 2.5) << "width over height";
  }
  QvDbViewportTableRecordPtr read = vportNew(u"X");
  ASSERT_EQ(read->readDxfFields(&filer), 0u);
  const QvDbViewportTableRecordImpl& a = *source->viewportImpl();
  const QvDbViewportTableRecordImpl& b = *read->viewportImpl();
  EXPECT_EQ(b.name(), a.name());
  EXPECT_EQ(b.width, 30);
  EXPECT_EQ(b.viewMode, a.viewMode);
  EXPECT_EQ(b.iconFlag4, true);
  EXPECT_EQ(b.iconOn, false);
  EXPECT_EQ(b.snapSpacing, a.snapSpacing);
  EXPECT_EQ(b.orthoType, 4);
  EXPECT_EQ(b.baseUcsId, a.baseUcsId);
  EXPECT_EQ(b.sunId, a.sunId);
  EXPECT_EQ(b.gridMajor, 10);

  // 41 before 40 scales by the height held then; render mode 9 reads as 0; a bad rectangle
  // is reset by the load check.
  TstyleDxfFiler order;
  // The members of an item are code, integer, real, text and point. With 41 first, the width is
  // 2.0 x 9 = 18 at once, and the 5.0 from group 40 does not rescale it afterwards. The corner x
  // values, 0.5 and 0.4, are in the wrong order on purpose.
  order.items = {{100, 0, 0, u"AcDbSymbolTableRecord"}, {100, 0, 0, u"AcDbViewportTableRecord"},
                 {41, 0, 2.0},  {40, 0, 5.0},  {281, 9},
                 {10, 0, 0, {}, {0.5, 0.5, 0}}, {11, 0, 0, {}, {0.4, 1, 0}}};
  QvDbViewportTableRecordPtr second = vportNew(u"X");
  ASSERT_EQ(second->readDxfFields(&order), 0u);
  EXPECT_EQ(second->width(), 18.0) << "2 x the default height 9";
  EXPECT_EQ(second->height(), 5.0);
  EXPECT_EQ(second->renderMode(), 0);
  EXPECT_EQ(second->upperRightCorner(), QvGePoint2d(1, 1));
}

TEST_F(VportRecord, R12FormHasNoUcsIconFlag4AndClearsTheSavedUcs) {
  QvDbViewportTableRecordPtr source = vportFull();
  // Turned on so that group 74 has bit 1 as well; the source still has iconFlag4 set, and the R12
  // writer must leave its bit out, giving 3 and not 7.
  source->viewportImpl()->iconOn = true;
  TstyleDxfFiler filer;
  filer.version = 16;
  ASSERT_EQ(source->writeDxfR12Fields(&filer), 0u);
  for (RecordedItem& item : filer.items)
    if (item.code == 74) {
      EXPECT_EQ(item.integer, 1 | 2);
      // Adds bit 4 by hand to show that the R12 reader ignores it as well: the two known flags are
      // read and iconFlag4 stays false.
      item.integer = 7;
    }
  QvDbViewportTableRecordPtr read = vportNew(u"X");
  ASSERT_EQ(read->readDxfR12Fields(&filer), 0u);
  EXPECT_EQ(read->recordName(), QvString(u"Quad"));
  EXPECT_TRUE(read->iconEnabled() && read->iconAtOrigin());
  EXPECT_FALSE(read->viewportImpl()->iconFlag4);
  // A new record has this flag set and the R12 form has no place for it, so the reader must clear
  // it itself.
  EXPECT_FALSE(read->isUcsSaved());
  EXPECT_EQ(read->lowerLeftCorner(), QvGePoint2d(0.25, 0));
  EXPECT_EQ(read->snapAngle(), 0.5);
}

}  // namespace
