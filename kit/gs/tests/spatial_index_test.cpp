// The spatial index: additions collected until the first query, boxes found by the shape they
// touch, the root box that doubles towards far objects and halves again when they leave,
// entities without a box, and objects held once however often they are added.
#include "kit/gs/spatial_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

struct Item : QvSiEntity {
  explicit Item(QvGeExtents3d b, bool hasBox = true) : box(b), has(hasBox) {}
  bool boundingBox(QvGeExtents3d& out) const override {
    if (has) out = box;
    return has;
  }
  QvGeExtents3d box;
  bool has;
};

Item at(double x, double y, double z, double h = 0.1) { return Item({{x - h, y - h, z - h}, {x + h, y + h, z + h}}); }

struct Found : QvSiVisitor {
  void visitEntity(QvSiEntity* entity, bool inside) override { seen.emplace_back(entity, inside); }
  std::vector<std::pair<QvSiEntity*, bool>> seen;
};

Found query(QvSiSpatialIndex& index, const QvSiShape& shape) {
  Found found;
  index.visitInShape(shape, found);
  return found;
}

void expectBox(QvSiSpatialIndex& index, QvGePoint3d lo, QvGePoint3d hi) {
  QvGeExtents3d box;
  ASSERT_TRUE(index.totalExtents(box));
  EXPECT_NEAR(box.minPoint().distance(lo), 0, 1e-12) << box.minPoint().x << box.minPoint().y << box.minPoint().z;
  EXPECT_NEAR(box.maxPoint().distance(hi), 0, 1e-12) << box.maxPoint().x << box.maxPoint().y << box.maxPoint().z;
}

TEST(SpatialIndexTest, AQueryFindsWhatItsShapeTouchesAndTheEntitiesWithoutABoxLast) {
  QvSiSpatialIndexPtr index = qvCreateSpatialIndex(false, 30, 2);
  std::vector<Item> items;
  for (int i = 0; i < 10; ++i) items.push_back(at(i, i, 0));
  Item none({}, false);
  for (Item& item : items) index->addEntity(&item);
  index->addEntity(&none);
  // While collecting, the root box is what the additions cover.
  expectBox(*index, {-0.1, -0.1, -0.1}, {9.1, 9.1, 0.1});
  const QvSi::Extent3d window(QvGeExtents3d({2.5, 2.5, -1}, {5.5, 5.5, 1}));
  Found found = query(*index, window);
  std::vector<QvSiEntity*> touched;
  for (const auto& seen : found.seen) touched.push_back(seen.first);
  ASSERT_EQ(found.seen.size(), 4u);
  EXPECT_EQ(found.seen.back(), std::make_pair(static_cast<QvSiEntity*>(&none), false));
  for (int i : {3, 4, 5})
    EXPECT_EQ(std::count(touched.begin(), touched.end(), &items[std::size_t(i)]), 1) << i;

  Found all = query(*index, QvSi::overallSpace());
  ASSERT_EQ(all.seen.size(), 11u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_TRUE(all.seen[i].second);
  EXPECT_EQ(all.seen.back(), std::make_pair(static_cast<QvSiEntity*>(&none), false));
  Found nothing = query(*index, QvSi::noSpace());
  ASSERT_EQ(nothing.seen.size(), 1u);
  EXPECT_EQ(nothing.seen[0].first, &none);

  // Only x and y count in a planar index.
  QvSiSpatialIndexPtr planar = qvCreateSpatialIndex(true, 30, 2);
  Item high = at(1, 1, 50);
  planar->addEntity(&high);
  EXPECT_EQ(query(*planar, QvSi::Extent3d(QvGeExtents3d({0, 0, 0}, {2, 2, 0}))).seen.size(), 1u);
  EXPECT_EQ(query(*index, QvSi::Extent3d(QvGeExtents3d({0.5, 0.5, 5}, {1.5, 1.5, 6}))).seen.size(), 1u)
      << "only the entity without a box";
}

TEST(SpatialIndexTest, TheRootDoublesTowardsAFarEntityAndHalvesBackWhenItLeaves) {
  QvSiSpatialIndexPtr index = qvCreateSpatialIndex(false, 30, 20);
  Item unit({{0, 0, 0}, {1, 1, 1}});
  index->addEntity(&unit);
  query(*index, QvSi::overallSpace());
  expectBox(*index, {0, 0, 0}, {1, 1, 1});
  // The axis steps back from x to z, y, x, ...: z and y grow downwards, x towards the entity.
  Item far({{3.4, 0.4, 0.4}, {3.6, 0.6, 0.6}});
  index->addEntity(&far);
  expectBox(*index, {0, -3, -3}, {4, 1, 1});
  EXPECT_EQ(query(*index, QvSi::Extent3d(far.box)).seen.size(), 1u);
  EXPECT_TRUE(index->removeEntity(&far));
  expectBox(*index, {0, 0, 0}, {1, 1, 1});
  EXPECT_FALSE(index->removeEntity(&far));
  EXPECT_TRUE(index->removeEntity(&unit));
  QvGeExtents3d box;
  EXPECT_FALSE(index->totalExtents(box)) << "the last entity gone";
}

TEST(SpatialIndexTest, EntitiesHeldOnceMovedOrEmptiedStillComeOutRight) {
  QvSiSpatialIndexPtr index = qvCreateSpatialIndex(false, 30, 1);
  Item a = at(0, 0, 0), b = at(5, 5, 5), c = at(9, 9, 9);
  index->addEntity(&a);
  index->addEntity(&a);
  index->addEntity(&b);
  index->addEntity(&c);
  index->addEntity(&c);  // into the built tree this time
  EXPECT_EQ(query(*index, QvSi::overallSpace()).seen.size(), 3u);
  index->addEntity(&b);
  EXPECT_EQ(query(*index, QvSi::overallSpace()).seen.size(), 3u);
  // An entity whose box changed since it went in is still taken out, answering false.
  b.box = at(1, 8, 2).box;
  EXPECT_FALSE(index->removeEntity(&b));
  EXPECT_EQ(query(*index, QvSi::overallSpace()).seen.size(), 2u);
  EXPECT_FALSE(index->removeEntity(&b));

  // Emptied while collecting: no box until the next query builds what was pending.
  QvSiSpatialIndexPtr collecting = qvCreateSpatialIndex(false, 30, 20);
  collecting->addEntity(&a);
  collecting->removeAll();
  QvGeExtents3d box;
  EXPECT_FALSE(collecting->totalExtents(box));
  EXPECT_EQ(query(*collecting, QvSi::overallSpace()).seen.size(), 1u);
  EXPECT_TRUE(collecting->totalExtents(box));
}

TEST(SpatialIndexTest, BoxesOfNoNumberOrFarBeyondAnyDoublingAreKeptWithoutHanging) {
  QvSiSpatialIndexPtr index = qvCreateSpatialIndex(false, 30, 20);
  Item unit({{0, 0, 0}, {1, 1, 1}});
  index->addEntity(&unit);
  query(*index, QvSi::overallSpace());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Item broken({{nan, 0, 0}, {1, 1, 1}});
  Item huge({{-1.7e308, 0, 0}, {1.7e308, 1, 1}});
  index->addEntity(&broken);
  index->addEntity(&huge);
  Found all = query(*index, QvSi::overallSpace());
  ASSERT_EQ(all.seen.size(), 3u);
  EXPECT_EQ(all.seen.back().first, &broken) << "kept with the entities without a box";
  EXPECT_EQ(query(*index, QvSi::Extent3d(QvGeExtents3d({1e300, 0, 0}, {1e300, 1, 1}))).seen.size(), 2u)
      << "the huge box is tested where it sits, and the broken one is always reported";
  EXPECT_TRUE(index->removeEntity(&huge));
  EXPECT_TRUE(index->removeEntity(&broken));
  EXPECT_EQ(query(*index, QvSi::overallSpace()).seen.size(), 1u);
}

}  // namespace
