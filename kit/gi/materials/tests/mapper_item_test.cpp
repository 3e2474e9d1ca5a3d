// Mapper items: the four projections on a unit cube's vertices, the seam, degenerate faces,
// fitting to a box, merging an own mapper over the material's, the transforms of the
// coordinates, and the items that keep the entries of a material's channels.
#include "kit/gi/materials/mapper_item.h"

#include <gtest/gtest.h>

#include "kit/gi/materials/tests/material_classes_fixture.h"
#include "kit/rx/error.h"

namespace mapper_item_tests {

using MapperItem = QvGiMaterialClassesTest;

QvGiMappingSettings mappingOf(std::int32_t projection, std::int32_t fit = kQvGiFitNone,
                              const QvGeTransform3d& transform = QvGeTransform3d()) {
  QvGiMappingSettings mapping;
  mapping.projection = projection;
  mapping.autoTransform = fit;
  mapping.transform = transform;
  return mapping;
}

QvGiMapperItemEntryPtr entryOf(const QvGiMappingSettings& mapping) {
  QvGiMapperItemEntryPtr entry = QvGiMapperItemEntry::newInstance();
  entry->setMapping(mapping);
  entry->recompute();
  return entry;
}

QvGePoint2d mapPoint(QvGiMapperItemEntry& entry, const QvGePoint3d& p, const QvGeVector3d& normal) {
  const QvGePoint3d points[3] = {p, p, p};
  QvGePoint2d out[3];
  entry.mapCoords(points, normal, out);
  EXPECT_DOUBLE_EQ(out[1].x, out[0].x);
  return out[0];
}

TEST_F(MapperItem, ProjectionsOfACubesVertices) {
  const struct {
    std::int32_t projection;
    QvGePoint3d p;
    QvGeVector3d n;
    double u, v;
  } cases[] = {
      {kQvGiMapPlanar, {1, 0, 1}, {1, 0, 0}, 1, 0},
      {kQvGiMapBox, {0.2, 0.3, 0.4}, {0, 0, 1}, 0.2, 0.3},
      {kQvGiMapBox, {0.2, 0.3, 0.4}, {0, 0, -1}, 0.8, 0.3},
      {kQvGiMapBox, {0.2, 0.3, 0.4}, {0, 1, 0}, 0.8, 0.4},
      {kQvGiMapBox, {0.2, 0.3, 0.4}, {0, -1, 0}, 0.2, 0.4},
      {kQvGiMapBox, {0.2, 0.3, 0.4}, {1, 1, 0}, 0.3, 0.4},  // a tie goes to x
      {kQvGiMapBox, {0.2, 0.3, 0.4}, {-1, 0, 0}, 0.7, 0.4},
      {kQvGiMapInherit, {1, 1, 0}, {0, 0, -1}, 0, 1},        // inherited: as the box
      {kQvGiMapCylinder, {1, 1, 1}, {0, 0, -2}, 1, 1},       // a cap: planar
      {kQvGiMapCylinder, {1, 0, 1}, {1, 0, 0}, 0, 1},
      {kQvGiMapCylinder, {0, 1, 0}, {0, 1, 0}, 0.25, 0},
      {kQvGiMapCylinder, {-1, 0, 1}, {-1, 0, 0}, 0.5, 1},
      {kQvGiMapSphere, {0, 0, 1}, {0, 0, 1}, 3.141592653589793, 1},  // on the axis: the bare π
      {kQvGiMapSphere, {0, 0, -1}, {0, 0, -1}, 3.141592653589793, 0},
      {kQvGiMapSphere, {1, 0, 0}, {1, 0, 0}, 0, 0.5},
      {kQvGiMapSphere, {-1, 0, 0}, {-1, 0, 0}, 0.5, 0.5},
      {7, {1, 1, 1}, {0, 0, 1}, 0, 0},  // no such projection
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.projection << " at " << c.p.x << "," << c.p.y << "," << c.p.z);
    QvGiMapperItemEntryPtr entry = entryOf(mappingOf(c.projection));
    const QvGePoint2d uv = mapPoint(*entry, c.p, c.n);
    EXPECT_NEAR(uv.x, c.u, 1e-12);
    EXPECT_NEAR(uv.y, c.v, 1e-12);
  }
}

TEST_F(MapperItem, TilingAndOffsetsOfTheMappingMoveTheCoordinates) {
  // Two tiles along u, three along v, shifted by a quarter and a half.
  const QvGeTransform3d tiles =
      QvGeTransform3d::translation({0.25, 0.5, 0}) * QvGeTransform3d::scaling(2, 3, 1);
  QvGiMapperItemEntryPtr entry = entryOf(mappingOf(kQvGiMapPlanar, kQvGiFitNone, tiles));
  const QvGePoint2d uv = mapPoint(*entry, {1, 1, 1}, {0, 0, 1});
  EXPECT_DOUBLE_EQ(uv.x, 2.25);
  EXPECT_DOUBLE_EQ(uv.y, 3.5);

  // Vertices that were moved are moved back first; an origin offset then places them.
  entry->setVertexTransform(QvGeTransform3d::translation({10, 0, 0}));
  entry->setOriginOffset({1, 0, 0});
  const QvGePoint2d moved = mapPoint(*entry, {12, 0, 0}, {0, 0, 1});
  EXPECT_DOUBLE_EQ(moved.x, 2.25);  // 12 - 10 - 1 = 1
  EXPECT_DOUBLE_EQ(moved.y, 0.5);
}

TEST_F(MapperItem, SeamsAndDegenerateTriangles) {
  QvGePoint2d uv[3] = {{0.05, 0}, {0.95, 0}, {0.10, 0}};
  qvFixUvSeam(uv);
  for (const QvGePoint2d& p : uv) EXPECT_DOUBLE_EQ(p.x, 0.95);
  QvGePoint2d near[3] = {{0.2, 0}, {0.3, 0}, {0.4, 0}};
  qvFixUvSeam(near);
  EXPECT_DOUBLE_EQ(near[0].x, 0.2);

  // Collinear points have no normal: the box takes x without flipping.
  QvGiMapperItemEntryPtr entry = entryOf(mappingOf(kQvGiMapBox));
  const QvGePoint3d line[3] = {{0, 0.1, 0.2}, {1, 0.1, 0.2}, {2, 0.1, 0.2}};
  QvGePoint2d out[3];
  entry->mapTriangle(line, out);
  EXPECT_DOUBLE_EQ(out[2].x, 0.1);
  EXPECT_DOUBLE_EQ(out[2].y, 0.2);
  // A triangle facing down is a flipped box face.
  const QvGePoint3d down[3] = {{0.2, 0.3, 0}, {0.2, 1, 0}, {1, 0.3, 0}};
  entry->mapTriangle(down, out);
  EXPECT_DOUBLE_EQ(out[0].x, 0.8);
}

TEST_F(MapperItem, ObjectFitMapsTheBoxOntoTheUnitSquare) {
  QvGiMapperItemEntryPtr entry = QvGiMapperItemEntry::newInstance();
  entry->setMapping(mappingOf(kQvGiMapPlanar, kQvGiFitObject));
  const QvGePoint3d corners[] = {{3, 1, 5}, {1, 2, 5}, {2, 5, 5}};
  entry->setFitPoints(3, corners);  // flat in z: that axis keeps scale 1
  entry->recompute();
  EXPECT_TRUE(entry->isObjectFit());
  const QvGePoint2d low = mapPoint(*entry, {1, 1, 5}, {0, 0, 1});
  const QvGePoint2d high = mapPoint(*entry, {3, 5, 5}, {0, 0, 1});
  EXPECT_NEAR(low.x, 0, 1e-12);
  EXPECT_NEAR(low.y, 0, 1e-12);
  EXPECT_NEAR(high.x, 1, 1e-12);
  EXPECT_NEAR(high.y, 1, 1e-12);

  // An inherited fit mode takes the fit transform for the coordinates.
  entry->setMapping(mappingOf(kQvGiMapPlanar, kQvGiFitInherit));
  entry->recompute();
  EXPECT_TRUE(entry->uvTransform() == entry->fitTransform());

  // A fit that cannot be undone.
  entry->setMapping(mappingOf(kQvGiMapPlanar, kQvGiFitModel));
  entry->setFitTransform(QvGeTransform3d::scaling(1, 0, 1));
  try {
    entry->recompute();
    FAIL() << "a singular fit";
  } catch (const QvError& e) {
    EXPECT_EQ(e.code(), 147);
  }
}

TEST_F(MapperItem, AnOwnMapperFillsItsZerosFromTheMaterial) {
  QvGiMappingSettings own = mappingOf(kQvGiMapInherit, kQvGiFitInherit, QvGeTransform3d::translation({1, 0, 0}));
  own.tiling = 0;
  QvGiMappingSettings material = mappingOf(kQvGiMapPlanar, kQvGiFitNone, QvGeTransform3d::scaling(2, 2, 1));
  material.tiling = 3;
  QvGiMapperItemEntryPtr entry = QvGiMapperItemEntry::newInstance();
  entry->mergeMapping(own, material);
  entry->recompute();
  EXPECT_TRUE(entry->hasOwnMapper());
  EXPECT_EQ(entry->mapping().projection, kQvGiMapPlanar);
  EXPECT_EQ(entry->mapping().tiling, 3);
  EXPECT_EQ(entry->mapping().autoTransform, kQvGiFitNone);
  // Vertices placed by the inverse of the own transform, coordinates by the material's.
  const QvGePoint2d uv = mapPoint(*entry, {1.5, 1, 0}, {0, 0, 1});
  EXPECT_DOUBLE_EQ(uv.x, 1.0);
  EXPECT_DOUBLE_EQ(uv.y, 2.0);
  // The origin of an entry with its own mapper is left alone by the item.
  QvSmartPtr<QvGiMapperItemEntry> copy(entry->duplicate());
  EXPECT_TRUE(copy->hasOwnMapper());
  EXPECT_DOUBLE_EQ(mapPoint(*copy, {1.5, 1, 0}, {0, 0, 1}).x, 1.0);
}

TEST_F(MapperItem, TheItemRemembersItsSetUp) {
  QvGiMaterialTraitsData traits;
  traits.diffuseMap.mapper = mappingOf(kQvGiMapPlanar, kQvGiFitObject);
  QvGiMapperItemPtr item = QvGiMapperItem::newInstance();
  EXPECT_TRUE(item->hasOwnMapper()) << "no entry yet";
  item->setFromMaterial(nullptr, traits, nullptr, 7);
  ASSERT_TRUE(item->diffuseEntry());
  EXPECT_FALSE(item->hasOwnMapper());
  EXPECT_TRUE(item->isSameSetup(nullptr, 7));
  EXPECT_FALSE(item->isSameSetup(nullptr, 8));
  const QvGiMappingSettings own = mappingOf(kQvGiMapBox);
  EXPECT_FALSE(item->isSameSetup(&own, 7));

  item->setObjectExtents(QvGeExtents3d({0, 0, 0}, {2, 2, 2}), true);
  EXPECT_TRUE(item->isSameAppliedTransform(QvGeTransform3d::scaling(2, 2, 2)));
  item->setModelTransform(QvGeTransform3d::translation({5, 5, 5}), true);  // not model-fit
  EXPECT_TRUE(item->isSameAppliedTransform(QvGeTransform3d::scaling(2, 2, 2)));

  item->setFromMaterial(&own, traits, nullptr, 7);
  EXPECT_TRUE(item->isSameSetup(&own, 7, nullptr));
  EXPECT_FALSE(item->isSameSetup(nullptr, 7));

  traits.channelMask = 0x02;  // no diffuse channel
  item->setFromMaterial(nullptr, traits, nullptr, 7);
  EXPECT_FALSE(item->diffuseEntry());
  EXPECT_THROW(item->assignFrom(QvGiMapperItemEntry::newInstance().get()), QvError);
}

TEST_F(MapperItem, RenderItemsFollowTheChannelMask) {
  QvGiMaterialTraitsData traits;
  traits.specularMap.mapper = mappingOf(kQvGiMapPlanar, kQvGiFitModel);
  traits.refractionMap.mapper = mappingOf(kQvGiMapPlanar, kQvGiFitNone);
  QvGiMapperRenderItemPtr item = QvGiMapperRenderItem::newInstance();
  item->setFromMaterial(nullptr, traits, nullptr, 1);
  for (std::size_t i = 0; i < kQvGiFurtherChannels; ++i) EXPECT_FALSE(item->channelEntry(QvGiMaterialChannel(i)));
  EXPECT_FALSE(item->isModelFit());

  traits.channelMask = 0x23;
  item->setFromMaterial(nullptr, traits, nullptr, 1);
  const QvGiMapperItemEntryPtr specular = item->channelEntry(QvGiMaterialChannel::kSpecular);
  const QvGiMapperItemEntryPtr refraction = item->channelEntry(QvGiMaterialChannel::kRefraction);
  ASSERT_TRUE(specular && refraction);
  EXPECT_TRUE(item->isModelFit());

  // The vertex transform reaches every entry, a model transform only the model-fit ones.
  item->setVertexTransform(QvGeTransform3d::translation({0, 0, 1}), true);
  EXPECT_TRUE(refraction->vertexTransform() == QvGeTransform3d::translation({0, 0, 1}));
  EXPECT_TRUE(specular->vertexTransform() == QvGeTransform3d::translation({0, 0, 1}));
  item->setModelTransform(QvGeTransform3d::translation({4, 0, 0}), true);
  EXPECT_TRUE(specular->fitTransform() == QvGeTransform3d::translation({4, 0, 0}));
  EXPECT_TRUE(refraction->fitTransform() == QvGeTransform3d());

  QvSmartPtr<QvGiMapperRenderItem> copy(item->duplicate());
  copy->channelEntry(QvGiMaterialChannel::kSpecular)->setFitTransform(QvGeTransform3d());
  EXPECT_TRUE(specular->fitTransform() == QvGeTransform3d::translation({4, 0, 0}));
  EXPECT_NE(copy->diffuseEntry().get(), item->diffuseEntry().get());

  traits.channelMask = 0x03;
  item->setFromMaterial(nullptr, traits, nullptr, 1);
  EXPECT_TRUE(item->channelEntry(QvGiMaterialChannel::kSpecular));
  EXPECT_FALSE(item->channelEntry(QvGiMaterialChannel::kRefraction));
  EXPECT_THROW(item->assignFrom(QvGiMapperItem::newInstance().get()), QvError);
}

}  // namespace mapper_item_tests
