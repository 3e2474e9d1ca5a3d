/*
 * Checks how a planar bounding block switches between its two forms, an axis-aligned box and a
 * parallelogram of a base and two sides, and how 3D extents grow from empty. Each case builds a
 * block, changes it in place and reads it back, so later expectations depend on the steps before
 * them.
 */
#include "kit/ge/bound_block2d.h"

#include <gtest/gtest.h>

#include "ge_test_support.h"
#include "kit/ge/extents3d.h"
#include "kit/ge/transform3d.h"

namespace {

void expectBox(const QvGeBoundBlock2d& block, QvGePoint2d min, QvGePoint2d max) {
  ASSERT_TRUE(block.isBox());
  QvGePoint2d lo, hi;
  block.getMinMax(lo, hi);
  expectPoint2d(lo, min);
  expectPoint2d(hi, max);
}

TEST(GeBoundBlock2dTest, DefaultIsThePointAtTheOriginAndInvertedBoxesRestart) {
  QvGeBoundBlock2d block;
  block.extend({5, 5});
  expectBox(block, {0, 0}, {5, 5});
  block.set({5, 5}, {0, 0});
  block.extend({1, 1});
  expectBox(block, {1, 1}, {1, 1});
}

TEST(GeBoundBlock2dTest, RotationKeepsARectangleAndShearGivesItsBox) {
  QvGeBoundBlock2d block({0, 0}, {2, 1});
  // The sides turn with the block: (2, 0) becomes (0, 2) and (0, 1) becomes (-1, 0).
  block.rotateAbout(kPi / 2);
  ASSERT_FALSE(block.isBox());
  QvGePoint2d base;
  QvGeVector2d s1, s2;
  block.getBasis(base, s1, s2);
  expectPoint2d(base, {0, 0});
  expectPoint2d({s1.x, s1.y}, {0, 2});
  expectPoint2d({s2.x, s2.y}, {-1, 0});
  block.setToBox(true);
  expectBox(block, {-1, 0}, {0, 2});

  QvGeBoundBlock2d sheared({0, 0}, {2, 1});
  QvGeTransform2d shear;
  // Corner (2, 1) goes to (3, 1), so the box reaches x = 3; unlike rotateAbout, applyTransform
  // leaves a box here.
  shear(0, 1) = 1;  // x += y
  sheared.applyTransform(shear);
  expectBox(sheared, {0, 0}, {3, 1});
}

TEST(GeBoundBlock2dTest, ParallelogramMovesByItsBaseAndExtendsAsItsBox) {
  QvGeBoundBlock2d block({1, 1}, QvGeVector2d{1, 1}, QvGeVector2d{-1, 1});
  block.translate({1, 0});
  QvGePoint2d lo, hi;
  // For a parallelogram both results are the moved base, not the bounds of its corners.
  block.getMinMax(lo, hi);
  expectPoint2d(lo, {2, 1});
  expectPoint2d(hi, {2, 1});
  // The corners are now (2, 1), (3, 2), (1, 2) and (2, 3); their box (1, 1) to (3, 3) is taken
  // first, then lowered to y = -1.
  block.extend({2, -1});
  expectBox(block, {1, -1}, {3, 3});
  block.translate({0, 1});
  expectBox(block, {1, 0}, {3, 4});
}

TEST(GeBoundBlock2dTest, BaseOnlyOperationsNameTheirKind) {
  const QvGeBoundBlock2d block;
  EXPECT_EQ(notImplementedKindOf([&] { block.containsPoint({0, 0}); }), u"kBoundBlock2d");
  EXPECT_EQ(notImplementedKindOf([&] { block.equalsWithin(block); }), u"kBoundBlock2d");
  QvGeEntity2d root;
  EXPECT_EQ(notImplementedKindOf([&] { root.translate({1, 0}); }), u"kEntity2d");
  EXPECT_TRUE(block.isOfKind(kEntity2d));
  EXPECT_FALSE(block.isOfKind(kBoundBlock3d));
}

TEST(GeExtents3dTest, EmptyUntilAPointAndTransformedBoxesHoldTheirCorners) {
  QvGeExtents3d extents;
  EXPECT_FALSE(extents.isValidExtents());
  EXPECT_FALSE(extents.contains(qvGeOrigin3d));
  // Extents without points have nothing to move, so they must stay empty.
  extents.transformBy(QvGeTransform3d::rotation(1, qvGeZAxis3d));
  EXPECT_FALSE(extents.isValidExtents());
  extents.addPoint({1, 2, 3});
  expectPoint(extents.minPoint(), {1, 2, 3}, 0);
  extents.addPoint({-1, 4, 3}).addTranslatedBox({0, 0, 2});
  expectPoint(extents.minPoint(), {-1, 2, 3}, 0);
  expectPoint(extents.maxPoint(), {1, 4, 5}, 0);

  const QvGeTransform3d m =
      QvGeTransform3d::rotation(0.7, {1, 2, 3}, {4, 5, 6}) * QvGeTransform3d::scaling(2, 3, 0.5);
  QvGeExtents3d moved = extents;
  moved.transformBy(m);
  for (int mask = 0; mask < 8; ++mask) {
    // Each bit picks one coordinate: mask 5 gives (1, 2, 5).
    QvGePoint3d corner(mask & 1 ? 1 : -1, mask & 2 ? 4 : 2, mask & 4 ? 5 : 3);
    EXPECT_TRUE(moved.contains(corner.applyTransform(m), {1e-9, 1e-9}));
  }
  EXPECT_FALSE(moved.contains({1e3, 0, 0}));
}

}  // namespace
