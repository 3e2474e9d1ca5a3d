// The body that keeps its renderer: drawn again unchanged it is not meshed again, every change
// of its model meshes it anew; FACETRES reaching the process's settings, the units scale, the
// attributes taken away and handles bound to paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kit/db/core/database/database.h"
#include "kit/db/entities/line.h"
#include "kit/ge/brep_handles.h"
#include "kit/gi/context.h"
#include "kit/modeler/modeler_geometry_impl.h"
#include "kit/modeler/modeler_geometry_keeper.h"
#include "kit/modeler/modeler_module.h"
#include "kit/modeler/render/tests/capture_draw.h"
#include "kit/modeler/solid_3d.h"
#include "kit/modeler/tests/modeler_test_support.h"
#include "kit/db/core/object/color.h"
#include "kit/rx/rx_messages.h"

namespace {

class ShadedCapture : public CaptureDraw {
 public:
  std::uint32_t regenerationKind() const override { return kQvGiRegenHidden; }
};

class ModelerRenderCacheTest : public StartedModelerModule {
 protected:
  static QvDb3dSolidPtr box() { return boxSolid(); }
  // The renderer-keeping body of solid.
  static QvModelerGeometryImpl* keptBody(const QvDb3dSolid& solid) {
    return dynamic_cast<QvModelerGeometryImpl*>(solid.body());
  }
  static void drawShaded(const QvDb3dSolid& solid) {
    ShadedCapture draw;
    solid.drawWorld(&draw);
  }
};

TEST_F(ModelerRenderCacheTest, ABodyDrawnAgainUnchangedIsMeshedOnceAndAChangeMeshesItAgain) {
  QvDb3dSolidPtr solid = box();
  QvModelerGeometryImpl* body = keptBody(*solid);
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->isRenderCacheOn());
  drawShaded(*solid);
  drawShaded(*solid);
  EXPECT_TRUE(body->isRenderCacheOn());
  EXPECT_EQ(body->renderer().meshings(), 1);
  // A move keeps the mesh (the cache moves with it); the silhouettes come from the cache.
  body->applyTransform(QvGeTransform3d::translation(QvGeVector3d(5, 0, 0)));
  CaptureDraw silhouettes;
  EXPECT_TRUE(body->drawFromRenderCache(&silhouettes));
  drawShaded(*solid);
  EXPECT_EQ(body->renderer().meshings(), 1);
  // Each change of the model meshes it anew at the next draw.
  QvCmColor red;
  red.setColorIndex(1);
  const std::function<void()> changes[] = {
      [&] { EXPECT_EQ(body->assignSubentityColor(1, 1, red), eQvOk); },
      [&] { body->removeColorAttributes(); },
      [&] { EXPECT_EQ(body->assignSubentityMaterial(1, 1, QvDbHandle(0x40)), eQvOk); },
      [&] { EXPECT_EQ(body->makePrimitive({QvModelerPrimitive::kSphere, {2, 0, 0, 0}}), eQvOk); },
  };
  int meshings = 1;
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    changes[i]();
    drawShaded(*solid);
    drawShaded(*solid);
    EXPECT_EQ(body->renderer().meshings(), ++meshings) << i;
  }
  // Turned off with its cache freed, every draw meshes until a draw turns it on again.
  body->turnRenderCacheOff(true);
  EXPECT_FALSE(body->isRenderCacheOn());
  ShadedCapture draw;
  EXPECT_TRUE(body->drawBody(&draw, kQvBrepDrawShaded, nullptr));
  EXPECT_TRUE(body->isRenderCacheOn());
  EXPECT_EQ(body->renderer().meshings(), meshings + 1);
}

TEST_F(ModelerRenderCacheTest, GivenIsolineCountsReachTheRendererExchanged) {
  QvDb3dSolidPtr solid = box();
  QvModelerGeometryImpl* body = keptBody(*solid);
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->makePrimitive({QvModelerPrimitive::kTorus, {4, 1, 0, 0}}), eQvOk);
  const std::int32_t given[2] = {2, 5}, exchanged[2] = {5, 2};
  CaptureDraw throughBody, asGiven, asExchanged;
  ASSERT_TRUE(body->drawBody(&throughBody, kQvBrepDrawIsolinesGiven, given));
  ASSERT_TRUE(body->renderer().draw(&asGiven, kQvBrepDrawIsolinesGiven, given));
  ASSERT_TRUE(body->renderer().draw(&asExchanged, kQvBrepDrawIsolinesGiven, exchanged));
  // The farthest reach of each isoline from the torus's axis: the torus tells u from v.
  const auto reaches = [](const CaptureDraw& draw) {
    std::vector<long> out;
    for (const CapturedPrimitive& primitive : draw.primitives) {
      double reach = 0;
      for (const QvGePoint3d& p : primitive.points) reach = std::max(reach, std::hypot(p.x, p.y));
      out.push_back(std::lround(reach * 1000));
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  ASSERT_NE(reaches(asGiven), reaches(asExchanged));
  EXPECT_EQ(reaches(throughBody), reaches(asExchanged));
}

TEST_F(ModelerRenderCacheTest, FacetResReachesTheSettingsOnlyWhenTheyFollowIt) {
  const QvModelerTessellationSettings kept = qvBrepTessellationSettings();
  QvDb3dSolidPtr solid = box();
  QvModelerGeometryImpl* body = keptBody(*solid);
  ASSERT_NE(body, nullptr);
  qvBrepTessellationSettings() = QvModelerTessellationSettings();
  EXPECT_FALSE(body->updateViewDeviation(0.5));
  EXPECT_EQ(qvBrepTessellationSettings().normalTolerance, 15.0);
  qvBrepTessellationSettings().useFacetRes = true;
  ShadedCapture draw;
  ASSERT_TRUE(body->drawBody(&draw, kQvBrepDrawShaded, nullptr));
  EXPECT_FALSE(body->updateViewDeviation(20));
  EXPECT_EQ(qvBrepTessellationSettings().normalTolerance, 15.0);
  // The same FACETRES twice drops the cached mesh once.
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_TRUE(body->updateViewDeviation(0.5));
    EXPECT_NEAR(qvBrepTessellationSettings().normalTolerance, 14.9998, 1e-4);
    ASSERT_TRUE(body->drawBody(&draw, kQvBrepDrawShaded, nullptr));
  }
  EXPECT_EQ(body->renderer().meshings(), 2);
  qvBrepTessellationSettings() = kept;
}

TEST_F(ModelerRenderCacheTest, TheUnitsScaleTakesPositiveScalesAndMinusOne) {
  QvDb3dSolidPtr solid = box();
  QvModelerGeometry* body = solid->body();
  struct Case {
    double scale;
    bool taken;
  } const cases[] = {{25.4, true}, {-1, true}, {0, false}, {-2, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(body->setUnitsScale(1.0));
    EXPECT_EQ(body->setUnitsScale(c.scale), c.taken) << c.scale;
    double scale = 0;
    ASSERT_TRUE(body->unitsScale(&scale));
    EXPECT_EQ(scale, c.taken ? c.scale : 1.0) << c.scale;
  }
  QvSmartPtr<QvModelerGeometryImpl> empty = QvModelerGeometryImpl::newInstance();
  double scale = 0;
  EXPECT_FALSE(empty->setUnitsScale(25.4));
  EXPECT_FALSE(empty->unitsScale(&scale));
  EXPECT_TRUE(empty->hasNoBody());
  std::pair<std::int32_t, std::int32_t> pair{4, 7};
  EXPECT_EQ(empty->emptySubentityPair(pair), (std::pair<std::int32_t, std::int32_t>{0, 0}));
  EXPECT_EQ(pair, (std::pair<std::int32_t, std::int32_t>{0, 0}));
}

TEST_F(ModelerRenderCacheTest, AttributesOfOneKindAreTakenAway) {
  QvDb3dSolidPtr solid = box();
  QvModelerGeometry* body = solid->body();
  QvCmColor red;
  red.setColorIndex(1);
  ASSERT_EQ(body->assignSubentityColor(1, 1, red), eQvOk);
  ASSERT_EQ(body->assignSubentityMaterial(1, 1, QvDbHandle(0x40)), eQvOk);
  body->removeMaterialAttributes();
  QvCmColor color;
  QvDbHandle material;
  EXPECT_EQ(body->readSubentityColor(1, 1, color), eQvOk);
  EXPECT_EQ(body->readSubentityMaterial(1, 1, material), eQvDeletedEntry);
  body->removeColorAttributes();
  EXPECT_EQ(body->readSubentityColor(1, 1, color), eQvNotApplicable);
}

TEST_F(ModelerRenderCacheTest, HandlesAreBoundToTheSubentityAPathNames) {
  QvDbDatabasePtr database = qvCreateDatabase(nullptr, true, 0);
  QvDb3dSolidPtr solid = box();
  database->addObject(solid.get());
  QvSmartPtr<QvDbLine> line = QvDbLine::newInstance();
  database->addObject(line.get());
  QvModelerGeometry* body = solid->body();
  const auto pathOf = [](QvDbObjectId id, std::int32_t kind, std::int32_t index) {
    QvDbSubentityPath path;
    if (!id.isNull()) path.objectIds.append(id);
    path.kind = kind;
    path.index = index;
    return path;
  };
  QvBrFace face;
  QvBrEdge edge;
  QvBrBrep brep;
  struct Case {
    const char* what;
    QvBrEntity* handle;
    QvDbSubentityPath path;
    QvResultCode code;
  } const cases[] = {
      {"a face", &face, pathOf(solid->objectId(), 1, 2), eQvOk},
      {"an edge", &edge, pathOf(solid->objectId(), 2, 3), eQvOk},
      {"the whole body", &brep, pathOf(solid->objectId(), 0, 0), eQvOk},
      {"an edge handle for a face", &edge, pathOf(solid->objectId(), 1, 1), eQvInvalidInput},
      {"a body handle for a kind without number", &brep, pathOf(solid->objectId(), 1, 0), eQvInvalidInput},
      {"no ids", &face, pathOf(QvDbObjectId(), 1, 1), eQvInvalidInput},
      {"an entity without a body", &face, pathOf(line->objectId(), 1, 1), eQvInvalidInput},
      {"a face the body does not have", &face, pathOf(solid->objectId(), 1, 99), eQvInvalidInput},
  };
  for (const Case& c : cases) EXPECT_EQ(body->brepEntityForPath(*c.handle, c.path), c.code) << c.what;
  ASSERT_EQ(body->brepEntityForPath(face, pathOf(solid->objectId(), 1, 2)), eQvOk);
  QvDbSubentityPath bound;
  ASSERT_EQ(qvGetSubentityPath(face, bound), 0);
  EXPECT_EQ(bound.kind, 1);
  EXPECT_EQ(bound.index, 2);
  // A body that keeps bytes only cannot bind.
  QvSmartPtr<QvDummyModelerGeometry> dummy = QvDummyModelerGeometry::newInstance();
  EXPECT_EQ(dummy->brepEntityForPath(face, pathOf(solid->objectId(), 1, 1)), eQvNotImplementedYet);
}

// A context that names one material for the handle 0x40.
class MaterialContext : public QvGiContext {
 public:
  QvDbStub* objectIdFromHandle(std::uint64_t handle) const override {
    return handle == 0x40 ? reinterpret_cast<QvDbStub*>(&named_) : nullptr;
  }
  QvDbStub* named() const { return reinterpret_cast<QvDbStub*>(&named_); }

 private:
  mutable int named_ = 0;
};

// Each shell with the material and mapper the traits held when it came.
class MaterialCapture : public ShadedCapture {
 public:
  struct Shell {
    QvDbStub* material;
    bool mapped;
    QvGiMappingSettings mapper;
  };
  std::vector<Shell> shells;
  void drawShell(std::int32_t, const QvGePoint3d*, std::int32_t, const std::int32_t*, const QvGiEdgeAttributes*,
                 const QvGiFaceAttributes*, const QvGiVertexAttributes*) override {
    const QvGiMappingSettings* mapper = subEntityTraits().mapper();
    shells.push_back({subEntityTraits().material(), mapper != nullptr, mapper != nullptr ? *mapper : QvGiMappingSettings()});
  }
};

TEST_F(ModelerRenderCacheTest, AShadedFaceHandsItsMaterialAndMapperToTheTraits) {
  QvDb3dSolidPtr solid = box();
  QvModelerGeometry* body = solid->body();
  ASSERT_EQ(body->assignSubentityMaterial(1, 2, QvDbHandle(0x40)), eQvOk);
  const QvGeTransform3d matrix = QvGeTransform3d::translation(QvGeVector3d(1, 2, 3));
  ASSERT_EQ(body->assignSubentityMapping(1, 2, matrix, 2, 3, 4), eQvOk);
  ASSERT_EQ(body->assignSubentityMaterial(1, 3, QvDbHandle(0x77)), eQvOk);  // a handle the context does not know
  QvStaticRxObject<MaterialContext> context;
  // A cache made first for the silhouettes had no draw to take the materials from: the
  // shaded draw makes it again.
  QvModelerGeometryImpl* kept = keptBody(*solid);
  ASSERT_NE(kept, nullptr);
  kept->turnRenderCacheOn();
  CaptureDraw silhouettes;
  ASSERT_TRUE(kept->drawFromRenderCache(&silhouettes));
  for (int pass = 0; pass < 2; ++pass) {  // meshed, then drawn from the cache
    MaterialCapture draw;
    draw.setContext(&context);
    QvDbStub* own = reinterpret_cast<QvDbStub*>(&draw);
    draw.subEntityTraits().setMaterial(own);
    solid->drawWorld(&draw);
    ASSERT_EQ(draw.shells.size(), 6u) << pass;
    EXPECT_EQ(draw.shells[0].material, own) << pass;
    EXPECT_FALSE(draw.shells[0].mapped) << pass;
    EXPECT_EQ(draw.shells[1].material, context.named()) << pass;
    ASSERT_TRUE(draw.shells[1].mapped) << pass;
    // The mapping's three values go in as projection, tiling, tiling again and the last.
    EXPECT_EQ(draw.shells[1].mapper.projection, 2) << pass;
    EXPECT_EQ(draw.shells[1].mapper.tiling, 3) << pass;
    EXPECT_EQ(draw.shells[1].mapper.autoTransform, 3) << pass;
    EXPECT_EQ(draw.shells[1].mapper.coordinateSpace, 4) << pass;
    EXPECT_TRUE(draw.shells[1].mapper.transform == matrix) << pass;
    EXPECT_EQ(draw.shells[2].material, nullptr) << pass;  // unknown to the context: no material
    // The next face, and the body's traits after the draw, are the body's own again.
    EXPECT_EQ(draw.shells[3].material, own) << pass;
    EXPECT_FALSE(draw.shells[3].mapped) << pass;
    EXPECT_EQ(draw.subEntityTraits().material(), own) << pass;
    EXPECT_EQ(draw.subEntityTraits().mapper(), nullptr) << pass;
  }
  EXPECT_EQ(kept->renderer().meshings(), 2);  // for the silhouettes, then once for both shaded draws
}

}  // namespace
