// The view data both view and viewport records hold: setters, the UCS operations, the DWG
// form by version (render mode, lighting, the sun noted instead of written), the audit, and
// the abstract view table's class.
#include "kit/db/core/database/database.h"
#include "kit/db/core/database/database_impl.h"
#include "kit/db/core/object/core_messages.h"
#include "kit/db/symtab/tests/symtab_audit_log.h"
#include "kit/db/symtab/tests/vport_fixture.h"
#include "kit/ge/ge_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_class.h"

namespace {

using VportViewData = VportTest;

TEST_F(VportViewData, SettersKeepRenderModeAndViewModeInRange) {
  QvDbViewportTableRecordPtr record = vportNew();
  // A mode above 6 is stored as 0, not clamped to 6: 7 and 255 both become 0. The pair 7 and 6
  // fixes the boundary.
  for (auto [mode, stored] : {std::pair{7, 0}, {6, 6}, {255, 0}, {0, 0}}) {
    record->setRenderMode(std::uint8_t(mode));
    EXPECT_EQ(record->renderMode(), stored) << mode;
  }
  EXPECT_TRUE(record->frontClipAtEye());
  // The new record holds only bit 16, front clip at the eye. Clearing it and then setting
  // perspective (1) and back clip (4) leaves exactly 5; front clipping itself is bit 2 and stays
  // off.
  record->setFrontClipAtEye(false);
  record->setPerspectiveEnabled(true);
  record->setBackClipEnabled(true);
  EXPECT_EQ(record->viewImpl()->viewMode, 1 | 4);
  EXPECT_FALSE(record->frontClipEnabled());
}

TEST_F(VportViewData, SetUcsNormalisesPerpendicularAxesAndRefusesOthersUnchanged) {
  QvDbViewportTableRecordPtr record = vportNew();
  // Leftovers of an earlier UCS. Setting explicit axes must drop both the orthographic type and
  // the named UCS, since neither describes the new axes.
  record->viewImpl()->orthoType = 3;
  record->viewImpl()->namedUcsId = tableId_;
  // The axes are perpendicular but not of unit length: (2, 0, 0) and (0, 3, 0) are stored as (1,
  // 0, 0) and (0, 1, 0).
  record->setUcs({1, 2, 3}, {2, 0, 0}, {0, 3, 0});
  QvGePoint3d origin;
  QvGeVector3d x, y;
  record->getUcs(origin, x, y);
  EXPECT_EQ(origin, QvGePoint3d(1, 2, 3));
  EXPECT_EQ(x, QvGeVector3d(1, 0, 0));
  EXPECT_EQ(y, QvGeVector3d(0, 1, 0));
  EXPECT_EQ(record->viewImpl()->orthoType, 0);
  EXPECT_TRUE(record->ucsName().isNull());
  EXPECT_TRUE(record->isUcsSaved());

  // Two different refusals: these axes have a dot product of 1, so they are not perpendicular,
  // while the zero vector in the next call has no direction and is reported as bad input. Both
  // calls pass the origin (9, 9, 9), which would show up below if it were stored before the axes
  // were checked.
  EXPECT_EQ(qvCodeThrownBy([&] { record->setUcs({9, 9, 9}, {1, 0, 0}, {1, 1, 0}); }),
            eQvInvalidAxis);
  EXPECT_EQ(qvCodeThrownBy([&] { record->setUcs({9, 9, 9}, {0, 0, 0}, {0, 1, 0}); }),
            eQvInvalidInput);
  record->getUcs(origin, x, y);
  EXPECT_EQ(origin, QvGePoint3d(1, 2, 3)) << "a refused UCS changes nothing";
}

TEST_F(VportViewData, OrthographicAxesFollowTheBaseAxes) {
  // The base is turned a quarter about Z so that an answer built on the world axes by mistake
  // would differ. For type 3 the x axis must be (0, 1, 0), where the world axes would give (1, 0,
  // 0).
  const QvGeVector3d bx{0, 1, 0}, by{-1, 0, 0};  // base normal (0,0,1)
  const QvGeVector3d n{0, 0, 1};
  // Types 1 and 2 stay in the base plane, 2 with x reversed. Types 3 to 6 stand upright, with the
  // base normal as their y axis; for type 5, x is -by = (1, 0, 0) and y is (0, 0, 1).
  const struct {
    int type;
    QvGeVector3d x, y;
  } cases[] = {{1, bx, by}, {2, -bx, by}, {3, bx, n}, {4, -bx, n}, {5, -by, n}, {6, by, n}};
  for (const auto& c : cases) {
    QvGeVector3d x, y;
    qvOrthoUcsAxes(c.type, bx, by, x, y);
    EXPECT_EQ(x, c.x) << c.type;
    EXPECT_EQ(y, c.y) << c.type;
  }
  QvGeVector3d x, y;
  EXPECT_EQ(qvCodeThrownBy([&] { qvOrthoUcsAxes(7, bx, by, x, y); }), eQvInvalidInput);
}

TEST_F(VportViewData, OrthographicUcsIsRelativeToTheBaseUcsOfTheDatabase) {
  // No base UCS is set yet, so the origin for type 3 comes from this header variable and the axes
  // are derived from the world axes.
  database_->databaseImpl()->storeHeaderUCSORGFRONT({4, 5, 6});
  QvDbViewportTableRecordPtr record = vportNew();
  record->setUcsByOrthoType(3, database_.get());
  QvGePoint3d origin;
  QvGeVector3d x, y;
  record->getUcs(origin, x, y);
  EXPECT_EQ(origin, QvGePoint3d(4, 5, 6));
  EXPECT_EQ(x, QvGeVector3d(1, 0, 0));
  EXPECT_EQ(y, QvGeVector3d(0, 0, 1));
  int type = 0;
  EXPECT_TRUE(record->isUcsOrthographic(type, database_.get()));
  EXPECT_EQ(type, 3);

  // A base UCS record turned a quarter about Z: its axes and its own origin of the type.
  QvSmartPtr<QvDbUCSTableRecord> base = QvDbUCSTableRecord::newInstance();
  base->ucsImpl()->xAxis = {0, 1, 0};
  base->ucsImpl()->yAxis = {-1, 0, 0};
  base->ucsImpl()->orthoOrigins = {{5, {7, 7, 7}}};
  // The record has to be in the database before the header can name it as the base, because the
  // header holds only its id.
  const QvDbObjectId baseId = database_->addObject(base.get());
  base.release();
  database_->databaseImpl()->storeHeaderUCSBASE(baseId);
  // The axes of the record are as before, but the question is always put against the current base.
  // Against the turned base they no longer match the type, so the answer changes without the
  // record being touched.
  EXPECT_FALSE(record->isUcsOrthographic(type, database_.get())) << "the base changed";
  // The origin now comes from the base record's own entry for type 5. The x axis is the reverse of
  // the base y axis (-1, 0, 0), hence (1, 0, 0), and y is the base normal.
  record->setUcsByOrthoType(5, database_.get());
  record->getUcs(origin, x, y);
  EXPECT_EQ(origin, QvGePoint3d(7, 7, 7));
  EXPECT_EQ(x, QvGeVector3d(1, 0, 0));
  EXPECT_EQ(y, QvGeVector3d(0, 0, 1));
  EXPECT_TRUE(record->isUcsOrthographic(type, database_.get()));
  EXPECT_EQ(record->viewImpl()->baseUcsId, baseId);
  EXPECT_EQ(qvCodeThrownBy([&] { vportNew()->setUcsByOrthoType(1, nullptr); }), eQvNoDatabase);
}

TEST_F(VportViewData, DwgFormsKeepRenderModeFrom22AndLightingFrom26) {
  QvDbViewportTableRecordPtr source = vportNew();
  QvAbstractViewData& view = *source->viewImpl();
  view.centre = {1, 2};
  view.target = {3, 4, 5};
  view.direction = {0, 1, 0};
  view.twist = 0.5;
  view.lensLength = 35;
  // The four bits add up to 23, the mask used on the value read back; other bits are left out of
  // the comparison.
  view.viewMode = 1 | 2 | 4 | 16;
  view.renderMode = 4;
  view.backgroundId = vportSomeObject(u"B");
  view.visualStyleId = vportSomeObject(u"V");
  view.defaultLightingOn = false;
  view.defaultLightingType = 2;
  view.brightness = 0.25;
  view.contrast = 0.75;
  view.ambientColor.setColorIndex(30);
  view.sunId = vportSomeObject(u"S");
  for (int version : {16, 21, 23, 25, 27, 29}) {
    SCOPED_TRACE(version);
    VportNotingFiler filer(version);
    ASSERT_EQ(source->writeDwgFields(&filer), 0u);
    // The sun has three treatments: version 16 ignores it, 17 to 25 report its id to the filer
    // without storing it, and from 26 on it is part of the data and is no longer noted.
    const bool notesSun = version >= 17 && version <= 25;
    EXPECT_EQ(filer.noted.size(), notesSun ? 1u : 0u);
    if (notesSun) EXPECT_EQ(filer.noted[0], std::pair(view.sunId, 3));
    filer.seek(0, 0);
    QvDbViewportTableRecordPtr target = vportNew();
    // A value different from both the source's 4 and the default 0. Up to version 21 the data has
    // no render mode, and the read must reset the field to 0, not leave the 5.
    target->viewImpl()->renderMode = 5;
    ASSERT_EQ(target->readDwgFields(&filer), 0u);
    const QvAbstractViewData& read = *target->viewImpl();
    EXPECT_EQ(read.centre, view.centre);
    EXPECT_EQ(read.direction, view.direction);
    EXPECT_EQ(read.lensLength, 35);
    EXPECT_EQ(read.viewMode & 23, 23);
    EXPECT_EQ(read.renderMode, version > 21 ? 4 : 0);
    // Up to version 25 the fields below come back as defaults. The source has its default lighting
    // off, so a value of true shows that nothing was read for it.
    const bool lighting = version > 25;
    EXPECT_EQ(read.sunId, lighting ? view.sunId : QvDbObjectId());
    EXPECT_EQ(read.visualStyleId, lighting ? view.visualStyleId : QvDbObjectId());
    EXPECT_EQ(read.defaultLightingOn, !lighting);
    EXPECT_EQ(read.brightness, lighting ? 0.25 : 0.0);
    EXPECT_EQ(read.ambientColor == view.ambientColor, lighting);
  }
}

TEST_F(VportViewData, AuditReportsEveryBadValueAndRepairsOnlyWhenFixing) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    QvDbViewportTableRecordPtr record = vportNew();
    QvDbAbstractViewTableRecordImpl& view = *record->viewImpl();
    // Seven fields are spoiled, and each should give one report. A direction as short as 0.0005
    // counts as bad although it is not zero.
    view.height = 0;
    view.lensLength = -1;
    view.direction = {0, 0, 0.0005};
    view.viewMode = 0x25;
    view.renderMode = 9;
    view.twist = 1e101;
    view.width = 0;
    SymtabAuditLog log(fix);
    view.audit(record.get(), &log);
    // Stops the test here if a report is missing, since the next line indexes the log.
    ASSERT_EQ(log.lines.size(), 7u);
    // 37 is 0x25, that is 32 + 4 + 1; the repair drops the unknown bit 32 and keeps the rest,
    // giving 0x5. The message names the repaired value in both passes, even when nothing is
    // changed.
    EXPECT_NE(log.lines[3].find("ViewMode 37 -> Set to 0x5"), std::string::npos) << log.lines[3];
    EXPECT_EQ(log.errorsFoundCount(), 7);
    EXPECT_EQ(log.errorsFixedCount(), fix ? 7 : 0);
    EXPECT_EQ(view.viewMode, fix ? 0x05 : 0x25);
    EXPECT_EQ(view.height, fix ? 1.0 : 0.0);
    EXPECT_EQ(view.lensLength, fix ? 50.0 : -1.0);
    EXPECT_EQ(view.direction, fix ? QvGeVector3d(0, 0, 1) : QvGeVector3d(0, 0, 0.0005));
    EXPECT_EQ(view.renderMode, fix ? 0 : 9);
    EXPECT_EQ(view.twist, fix ? 0.0 : 1e101);
    EXPECT_EQ(view.width, fix ? 1.0 : 0.0);
  }
}

TEST_F(VportViewData, AbstractViewTableIsASymbolTableOfDrawingVersion19) {
  QvSmartPtr<QvDbAbstractViewTable> table = QvDbAbstractViewTable::newInstance();
  ASSERT_FALSE(table.isNull());
  EXPECT_EQ(QvRxObjectPtr::adopt(table->queryProtocol(QvDbSymbolTable::staticClass())).get(),
            table.get());
  EXPECT_EQ(QvDbAbstractViewTable::staticClass()->classVersion(), 19);
  EXPECT_TRUE(table->tableImpl()->items().empty());
  EXPECT_TRUE(
      QvDbViewportTable::staticClass()->isDescendantOf(QvDbAbstractViewTable::staticClass()));
  EXPECT_TRUE(QvDbViewTable::staticClass()->isDescendantOf(QvDbAbstractViewTable::staticClass()));
  // The abstract record class cannot be instantiated through its class object, unlike the abstract
  // table, which newInstance creates above.
  EXPECT_EQ(QvDbAbstractViewTableRecord::staticClass()->createInstance(), nullptr);
}

}  // namespace
