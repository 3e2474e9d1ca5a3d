// The paper-space viewport: its defaults, checked setters and its DWG record by version.
#include "kit/db/blocks/viewport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/db/blocks/block_table_record.h"
#include "kit/db/core/database/database.h"
#include "kit/db/core/filers/dwg_copy_filer.h"
#include "kit/db/entities/circle.h"
#include "kit/db/module/tests/started_module_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using ViewportRecord = StartedDwgModule;

// A copy filer that answers a version of our choice.
class VprecVersionFiler : public QvDbDwgCopyFiler {
 public:
  int version = 29;
  int dwgVersion(int* maintenance) const override {
    if (maintenance != nullptr) *maintenance = 0;
    return version;
  }
};

TEST_F(ViewportRecord, NewViewportsTakeTheDefaultsAndCheckedSetters) {
  QvDbViewportPtr viewport = QvDbViewport::newInstance();
  EXPECT_EQ(viewport->statusFlags(), 0x88060u);
  EXPECT_DOUBLE_EQ(viewport->viewHeight(), 1.0);
  EXPECT_DOUBLE_EQ(viewport->lensLength(), 50.0);
  EXPECT_DOUBLE_EQ(viewport->snapSpacing().x, 0.5);
  EXPECT_EQ(viewport->circleZoomPercent(), 100);
  EXPECT_EQ(viewport->viewportImpl()->gridMajor, 5);
  EXPECT_TRUE(viewport->ucsPerViewport());
  EXPECT_TRUE(viewport->viewportImpl()->defaultLighting);
  EXPECT_EQ(viewport->viewportImpl()->defaultLightingType, 1);
  EXPECT_TRUE(viewport->isFrontClipAtEye());
  EXPECT_FALSE(viewport->isActive()) << "on, but in no layout";

  for (const auto& [given, kept] : {std::pair{6, 6}, std::pair{7, 0}, std::pair{255, 0}, std::pair{0, 0}}) {
    viewport->setRenderMode(std::uint8_t(given));
    EXPECT_EQ(viewport->renderMode(), kept) << given;
  }
  EXPECT_EQ(qvCodeThrownBy([&] { viewport->setSnapSpacing({1e-14, 1.0}); }), eQvInvalidInput);
  EXPECT_DOUBLE_EQ(viewport->snapSpacing().x, 0.5) << "unchanged";
  viewport->setClipEntityId(QvDbObjectId());
  EXPECT_FALSE(viewport->hasFlag(kQvViewportNonRectangularClip));
}

// Each version's record holds its fields: R14 only the rectangle, 2004 no grid major, 2007 on
// everything; NaN sides of a damaged record are reset.
TEST_F(ViewportRecord, DwgRecordsHoldTheFieldsOfTheirVersion) {
  struct Case {
    int version;
    bool view;       // the view and the rest of the R2000 fields
    bool gridMajor;  // and the render links of 2007 on
    bool shadePlot;
  };
  for (const Case& c : {Case{21, false, false, false}, Case{23, true, false, false}, Case{25, true, false, true},
                        Case{27, true, true, true}, Case{29, true, true, true}}) {
    SCOPED_TRACE(c.version);
    QvDbViewportPtr written = QvDbViewport::newInstance();
    QvDbViewportImpl& w = *written->viewportImpl();
    w.center = QvGePoint3d(1, 2, 0);
    w.width = 3;
    w.height = std::numeric_limits<double>::quiet_NaN();
    w.viewHeight = 7;
    w.gridMajor = 9;
    w.shadePlotMode = 2;
    w.renderMode = 3;
    QvSmartPtr<VprecVersionFiler> filer = QvSmartPtr<VprecVersionFiler>::adopt(new QvRxObjectImpl<VprecVersionFiler>);
    filer->version = c.version;
    ASSERT_EQ(written->writeDwgFields(filer.get()), eQvOk);
    filer->seek(0, 0);
    QvDbViewportPtr read = QvDbViewport::newInstance();
    ASSERT_EQ(read->readDwgFields(filer.get()), eQvOk);
    const QvDbViewportImpl& r = *read->viewportImpl();
    EXPECT_DOUBLE_EQ(r.center.y, 2);
    EXPECT_DOUBLE_EQ(r.width, 3);
    EXPECT_DOUBLE_EQ(r.height, 1.0) << "NaN reset";
    EXPECT_DOUBLE_EQ(r.viewHeight, c.view ? 7 : 1);
    EXPECT_EQ(r.renderMode, c.view ? 3 : 0);
    EXPECT_EQ(r.gridMajor, c.gridMajor ? 9 : 5);
    EXPECT_EQ(r.shadePlotMode, c.shadePlot ? 2 : 0);
  }
}

// The clip entity carries its viewport among its persistent reactors while it clips, and only
// then: the viewport joins the entity that clips it (once, though the entity knew it already),
// leaves it for another one, and leaves it when the clipping is removed; the clipping bit
// follows the id.
TEST_F(ViewportRecord, TheClipEntityKeepsItsViewportAmongItsReactorsWhileItClips) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvSmartPtr<QvDbBlockTableRecord> block(database->paperSpaceId().safeOpenObject(kQvDbForWrite));
  const QvDbObjectId viewport = block->appendEntity(QvDbViewport::newInstance().get());
  const QvDbObjectId first = block->appendEntity(QvDbCircle::newInstance().get());
  const QvDbObjectId second = block->appendEntity(QvDbCircle::newInstance().get());
  block.release();
  QvDbObjectPtr(second.safeOpenObject(kQvDbForWrite))->addPersistentReactor(viewport);
  const auto timesListed = [&](QvDbObjectId entity) {
    const QvArray<QvDbObjectId> reactors = QvDbObjectPtr(entity.safeOpenObject(kQvDbForRead))->persistentReactorIds();
    return std::count(reactors.begin(), reactors.end(), viewport);
  };
  struct Step {
    const char* what;
    QvDbObjectId clip;
    long onFirst, onSecond;
  };
  for (const Step& step : {Step{"clipped by the first", first, 1, 1}, Step{"the same again", first, 1, 1},
                           Step{"by the second, which knew it", second, 0, 1}, Step{"no longer clipped", {}, 0, 0}}) {
    SCOPED_TRACE(step.what);
    QvDbViewportPtr(viewport.safeOpenObject(kQvDbForWrite))->setClipEntityId(step.clip);
    const QvDbViewportPtr read(viewport.safeOpenObject(kQvDbForRead));
    EXPECT_EQ(read->clipEntityId(), step.clip);
    EXPECT_EQ(read->hasFlag(kQvViewportNonRectangularClip), !step.clip.isNull());
    EXPECT_EQ(timesListed(first), step.onFirst);
    EXPECT_EQ(timesListed(second), step.onSecond);
  }
}

}  // namespace
