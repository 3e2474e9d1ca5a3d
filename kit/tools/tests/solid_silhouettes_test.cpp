// The solids of a corpus drawing in a graphics-system view along (1, 1, 1): with the drawing's
// DISPSILH on they add their silhouettes for the view, made once per viewport and camera and
// replayed while the camera holds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/gs/tests/gs_fixture.h"
#include "kit/host/kit_entry_points.h"
#include "kit/modeler/modeler_geometry_record.h"
#include "kit/modeler/solid_3d.h"
#include "kit/rx/file_path.h"
#include "kit/tools/draw_trace.h"
#include "tests/support/test_paths.h"

namespace solid_silhouettes_tests {

// Counts what leaves the view: every primitive, and the two-point polylines among them.
class CountingSink : public QvGiEmptyGeometry {
 public:
  void onPolyline(std::int32_t count, const QvGePoint3d*, const QvGeVector3d*, const QvGeVector3d*,
                  std::int32_t) override {
    ++primitives;
    if (count == 2) ++segments;
  }
  void onArc(const QvGePoint3d&, double, const QvGeVector3d&, const QvGeVector3d&, double, std::int32_t,
             const QvGeVector3d*) override {
    ++primitives;
  }
  void onEllipArc(const QvGeEllipArc3d&, const QvGePoint3d*, std::int32_t, const QvGeVector3d*) override {
    ++primitives;
  }
  void onCircle(const QvGePoint3d&, double, const QvGeVector3d&, const QvGeVector3d*) override { ++primitives; }
  void onNurbs(const QvGeNurbCurve3d&) override { ++primitives; }
  int primitives = 0;
  int segments = 0;
};

class SolidSilhouettes : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.start();
    const std::string path = std::string(testDrawingsDir()) + "/dxf/3dsolids.dxf";
    database_ = session_.readAndAudit(qvPathFromUtf8(path.c_str()));
    ASSERT_FALSE(database_.isNull());
    context_ = std::make_unique<QvStaticRxObject<QvGiContextForDbDatabase>>(database_.get());
    module_ = std::make_unique<QvRxStaticModule<TestGsModule>>(u"silhouettes.gs");
    device_ = module_->createDevice();
    device_->setDrawContext(context_.get());
    device_->onSizePixels({0, 0, 1000, 1000});
    view_ = device_->createView();
    device_->addView(view_.get());
    view_->setViewportRectPixels(device_->deviceRect());
    view_->outputConnector().setSink(&sink_);
    // The solid of handle 9D, a cylinder between two planes; the view its drawing's active
    // viewport record.
    solid_ = database_->idFromHandle(QvDbHandle(0x9D));
    const QvDbSymbolTablePtr viewports(database_->viewportTableId().safeOpenObject(kQvDbForRead));
    view_->setViewportObjectId(viewports->createIterator(true, true)->getRecordId().stub());
    view_->addDrawableId(solid_.stub());
    QvGeExtents3d extents;
    ASSERT_TRUE(qvDrawnExtents(*database_, {solid_}, extents));
    const QvGePoint3d low = extents.minPoint(), high = extents.maxPoint();
    center_ = QvGePoint3d((low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2);
    size_ = 2 * (high - low).length();
  }
  void TearDown() override {
    view_->eraseAllDrawables();
    device_->eraseAllViews();
    view_ = {};
    device_ = {};
    module_.reset();
    context_.reset();
    database_.release();
    session_.stop();
  }
  // The solid drawn in a view looking at its middle along direction.
  void draw(const QvGeVector3d& direction) {
    sink_ = CountingSink();
    view_->setView(center_ + direction, center_, {0, 0, 1}, size_, size_);
    view_->invalidate();
    device_->update(nullptr);
    ASSERT_EQ(view_->failedDrawables(), 0);
  }
  QvDbModelerGeometryImpl& record() {
    const QvDbObjectPtr solid = solid_.safeOpenObject(kQvDbForRead);
    return *static_cast<QvDbModelerGeometryImpl*>(static_cast<QvDbEntity&>(*solid).impl());
  }

  QvKitHostSession session_;
  QvDbDatabasePtr database_;
  std::unique_ptr<QvStaticRxObject<QvGiContextForDbDatabase>> context_;
  std::unique_ptr<QvRxStaticModule<TestGsModule>> module_;
  QvGsDevicePtr device_;
  QvGsViewPtr view_;
  CountingSink sink_;
  QvDbObjectId solid_;
  QvGePoint3d center_;
  double size_ = 1;
};

TEST_F(SolidSilhouettes, ACorpusCylinderAddsItsSilhouettesInAViewAlongTheDiagonal) {
  ASSERT_TRUE(QvSmartPtr<QvDb3dSolid>::cast(solid_.safeOpenObject(kQvDbForRead).get()));
  const QvGeVector3d diagonal(1, 1, 1);
  database_->assignDISPSILH(false);
  draw(diagonal);
  const CountingSink plain = sink_;
  ASSERT_GT(plain.primitives, 0);
  EXPECT_TRUE(record().silhouettes.empty());

  database_->assignDISPSILH(true);
  draw(diagonal);
  const CountingSink silhouetted = sink_;
  // The silhouette comes as sides of the faces' meshes, two points each: at least the
  // cylinder's two outlines along its axis.
  EXPECT_GE(silhouetted.segments - plain.segments, 2);
  EXPECT_EQ(silhouetted.primitives - plain.primitives, silhouetted.segments - plain.segments);
  ASSERT_EQ(record().silhouettes.size(), 1u);
  const QvDbModelerSilhouette& made = record().silhouettes.front();
  EXPECT_EQ(made.cameraPosition - made.cameraTarget, diagonal);
  EXPECT_FALSE(made.wires.empty());
  for (const QvDbModelerWire& wire : made.wires) EXPECT_EQ(wire.points.size(), 2u);

  // Drawn again for the same camera the kept silhouettes are replayed as they were.
  const std::size_t kept = made.wires.size();
  draw(diagonal);
  EXPECT_EQ(sink_.primitives, silhouetted.primitives);
  ASSERT_EQ(record().silhouettes.size(), 1u);
  EXPECT_EQ(record().silhouettes.front().wires.size(), kept);

  // A turned camera makes the viewport's silhouettes anew in the same entry.
  draw(QvGeVector3d(1, -1, 1));
  ASSERT_EQ(record().silhouettes.size(), 1u);
  const QvDbModelerSilhouette& turned = record().silhouettes.front();
  EXPECT_EQ(turned.cameraPosition - turned.cameraTarget, QvGeVector3d(1, -1, 1));
  EXPECT_GT(sink_.segments, plain.segments);
}

}  // namespace solid_silhouettes_tests
