// Silhouettes of solids in viewports: the renderer's cached meshes seen along the viewport's
// direction, and the silhouettes a solid keeps beside its body, one per viewport object, made
// for a camera and replayed while it holds, keyed in files by the viewport's place.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "kit/db/blocks/drawing_context.h"
#include "kit/db/core/database/database.h"
#include "kit/db/symtab/symbol_table.h"
#include "kit/db/symtab/symbol_table_iterator.h"
#include "kit/gi/vectorize/tests/drawing_fixture.h"
#include "kit/gs/base_view.h"
#include "kit/modeler/modeler_geometry_record.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/render/brep_renderer.h"
#include "kit/modeler/render/tests/capture_draw.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/tests/modeler_test_support.h"

namespace silhouette_cache_tests {

// A vectorizer drawing for the viewport of a graphics-system view (its camera) and for the
// viewport object given.
class ViewportVectorizer : public QvGiBaseVectorizer {
 public:
  explicit ViewportVectorizer(QvGsBaseVectorizeView& camera) : camera_(camera) {
    setFlags(flags() & ~kWorldOnly);
  }
  QvGiViewport& viewport() const override { return camera_.viewport(); }
  QvDbStub* viewportObjectId() const override { return viewportId; }
  QvDbStub* viewportId = nullptr;

 private:
  QvGsBaseVectorizeView& camera_;
};

// A drawable whose viewport drawing is the renderer's cached silhouettes.
class CachedSilhouettes : public TestDrawable {
 public:
  explicit CachedSilhouettes(QvBrepRenderer& renderer) : renderer_(renderer) { worldComplete = false; }
  void drawViewport(QvGiViewportDraw* draw) const override { drew = renderer_.drawCache(draw); }
  mutable bool drew = false;

 private:
  QvBrepRenderer& renderer_;
};

class SilhouetteCacheTest : public StartedModelerModule {
 protected:
  void SetUp() override {
    StartedModelerModule::SetUp();
    database_ = qvCreateDatabase(nullptr, true, 0);
    context_ = std::make_unique<QvStaticRxObject<QvGiContextForDbDatabase>>(database_.get());
    camera_ = QvSmartPtr<QvGsBaseVectorizeView>::adopt(new QvRxObjectImpl<QvGsBaseVectorizeView>());
    look(QvGeVector3d(1, 1, 1));
    vectorizer_ = std::make_unique<ViewportVectorizer>(*camera_);
    vectorizer_->setContext(context_.get());
    sink_ = std::make_unique<Sink>(*vectorizer_);
    const QvDbSymbolTablePtr viewports(database_->viewportTableId().safeOpenObject(kQvDbForRead));
    active_ = viewports->createIterator(true, true)->getRecordId();
  }
  void TearDown() override {
    sink_.reset();
    vectorizer_.reset();
    camera_ = {};
    context_.reset();
    database_.release();
    StartedModelerModule::TearDown();
  }
  void look(const QvGeVector3d& direction, std::int32_t projection = 0) {
    const QvGeVector3d up = direction.isParallelWith(QvGeVector3d(0, 0, 1)) ? QvGeVector3d(0, 1, 0) : QvGeVector3d(0, 0, 1);
    camera_->setView(QvGePoint3d() + direction * 10, QvGePoint3d(), up, 10, 10, projection);
  }
  // What the drawable draws through the vectorizer, with viewport object id.
  std::vector<DrawnPrimitive> drawn(const QvGiDrawable& drawable, QvDbStub* id) {
    sink_->drawn.clear();
    vectorizer_->viewportId = id;
    vectorizer_->draw(drawable);
    return sink_->drawn;
  }
  QvDb3dSolidPtr cylinder() {
    QvDb3dSolidPtr solid = QvDb3dSolid::newInstance();
    EXPECT_EQ(solid->makeFrustum(2, 1, 1, 1), eQvOk);
    database_->addObject(solid.get());
    return solid;
  }
  static QvDbModelerGeometryImpl& record(const QvDb3dSolid& solid) {
    return *static_cast<QvDbModelerGeometryImpl*>(solid.impl());
  }

  QvDbDatabasePtr database_;
  std::unique_ptr<QvStaticRxObject<QvGiContextForDbDatabase>> context_;
  QvSmartPtr<QvGsBaseVectorizeView> camera_;
  std::unique_ptr<ViewportVectorizer> vectorizer_;
  std::unique_ptr<Sink> sink_;
  QvDbObjectId active_;
};

std::size_t segmentsOf(const std::vector<DrawnPrimitive>& drawn) {
  std::size_t n = 0;
  for (const DrawnPrimitive& p : drawn) n += p.kind == "polyline" && p.points.size() == 2;
  return n;
}

bool holdsPointNear(const std::vector<DrawnPrimitive>& drawn, const QvGePoint3d& point) {
  for (const DrawnPrimitive& p : drawn)
    for (const QvGePoint3d& q : p.points)
      if ((q - point).length() < 1e-9) return true;
  return false;
}

TEST_F(SilhouetteCacheTest, TheRenderCacheDrawsTheSilhouettesAlongTheViewportsDirection) {
  QvDb3dSolidPtr sphere = QvDb3dSolid::newInstance();
  ASSERT_EQ(sphere->makeSphere(2), eQvOk);
  QvBrBrep brep;
  ASSERT_TRUE(sphere->body()->brepOfBody(brep));
  QvBrepRendererImpl renderer;
  renderer.setBrepSource(&brep);
  CachedSilhouettes drawable(renderer);
  const std::vector<DrawnPrimitive> rim = drawn(drawable, nullptr);
  ASSERT_TRUE(drawable.drew);
  const QvGeVector3d view = QvGeVector3d(1, 1, 1) / std::sqrt(3.0);
  CaptureDraw expected;
  ASSERT_TRUE(renderer.drawSilhouettes(&expected, view));
  ASSERT_GT(rim.size(), 20u);
  EXPECT_EQ(segmentsOf(rim), rim.size());
  EXPECT_EQ(rim.size(), expected.primitives.size());
  for (const DrawnPrimitive& side : rim)
    for (const QvGePoint3d& p : side.points) EXPECT_LT(std::abs(p.asVector().dot(view)), 0.3);  // within a facet
  // Seen from above, the rim is the equator.
  look(QvGeVector3d(0, 0, 1));
  const std::vector<DrawnPrimitive> equator = drawn(drawable, nullptr);
  ASSERT_GT(equator.size(), 20u);
  for (const DrawnPrimitive& side : equator)
    for (const QvGePoint3d& p : side.points) EXPECT_LT(std::abs(p.z), 0.3);
}

TEST_F(SilhouetteCacheTest, ASolidKeepsOneSilhouettePerViewportMadeForItsCamera) {
  QvDb3dSolidPtr solid = cylinder();
  QvDbModelerGeometryImpl& kept = record(*solid);
  const std::size_t plain = segmentsOf(drawn(*solid, active_.stub()));
  EXPECT_TRUE(kept.silhouettes.empty()) << "DISPSILH is off";

  database_->assignDISPSILH(true);
  EXPECT_EQ(segmentsOf(drawn(*solid, nullptr)), plain) << "no viewport object, no silhouette";
  EXPECT_TRUE(kept.silhouettes.empty());

  const std::size_t withRim = segmentsOf(drawn(*solid, active_.stub()));
  EXPECT_GT(withRim, plain);
  ASSERT_EQ(kept.silhouettes.size(), 1u);
  EXPECT_EQ(kept.silhouettes[0].viewportId, active_);
  EXPECT_FALSE(kept.silhouetteIndicesCurrent);

  // While the camera holds the kept wires are replayed, not made again: a wire put in their
  // place is what draws.
  const QvGePoint3d far(100, 0, 0);
  QvDbModelerWire marker;
  marker.type = 1;
  marker.points = {far, far + QvGeVector3d(1, 0, 0)};
  kept.silhouettes[0].wires = {marker};
  EXPECT_TRUE(holdsPointNear(drawn(*solid, active_.stub()), far));
  look(QvGeVector3d(1, 1, 1 + 1e-9));
  EXPECT_TRUE(holdsPointNear(drawn(*solid, active_.stub()), far)) << "a camera turned by less than 1e-7";
  look(QvGeVector3d(1, 1, 1), QvGsBaseVectorizeView::kPerspectiveProjection);
  EXPECT_FALSE(holdsPointNear(drawn(*solid, active_.stub()), far)) << "perspective alone makes them anew";
  ASSERT_EQ(kept.silhouettes.size(), 1u);
  EXPECT_TRUE(kept.silhouettes[0].isPerspective);

  // Another viewport object gets its own.
  const QvDbObjectId other = database_->layerTableId();
  look(QvGeVector3d(0, -1, 1));
  drawn(*solid, other.stub());
  ASSERT_EQ(kept.silhouettes.size(), 2u);
  EXPECT_EQ(kept.silhouettes[1].viewportId, other);
  EXPECT_EQ(kept.silhouettes[1].cameraPosition, QvGePoint3d(0, -10, 10));
}

TEST_F(SilhouetteCacheTest, FiledPlacesBecomeViewportIdsAndSavesRenumberThem) {
  QvDb3dSolidPtr solid = cylinder();
  QvDbModelerGeometryImpl& kept = record(*solid);
  // As read from a file: the first viewport of model space, and one past the table's end.
  QvDbModelerSilhouette first, gone;
  first.viewportIndex = 0;
  gone.viewportIndex = 5;
  kept.silhouettes = {first, gone};
  kept.resolveSilhouetteViewportIds(database_.get());
  EXPECT_EQ(kept.silhouettes[0].viewportId, active_);
  EXPECT_TRUE(kept.silhouettes[1].viewportId.isNull());
  // Nothing made since the read: the filed places stay as they were.
  kept.assignSilhouetteViewportIndices(database_.get());
  ASSERT_EQ(kept.silhouettes.size(), 2u);
  EXPECT_EQ(kept.silhouettes[1].viewportIndex, 5);
  // Once one was made, a save keeps only those of viewports there now.
  kept.silhouetteIndicesCurrent = false;
  kept.assignSilhouetteViewportIndices(database_.get());
  ASSERT_EQ(kept.silhouettes.size(), 1u);
  EXPECT_EQ(kept.silhouettes[0].viewportIndex, 0);
  EXPECT_EQ(kept.silhouettes[0].viewportId, active_);
  EXPECT_TRUE(kept.silhouetteIndicesCurrent);
}

}  // namespace silhouette_cache_tests
