/*
 * Exercises the 3D bounding block as a box and as a parallelepiped: growth, building from sides,
 * transforms, containment and separation, followed by the rectangle relation codes. Many cases
 * alter one block step by step and read its form with isBox and its bounds with minPoint and
 * maxPoint. Transformed blocks are also compared with corners that are transformed one by one.
 */
#include "kit/ge/bound_block3d.h"

#include <gtest/gtest.h>

#include <random>

#include "ge_test_support.h"
#include "kit/ge/plane.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// The eight corners of a block given by a corner and three sides.
std::vector<QvGePoint3d> cornersOf(const QvGeBoundBlock3d& block) {
  QvGePoint3d base;
  QvGeVector3d s[3];
  block.getBaseAndSides(base, s[0], s[1], s[2]);
  std::vector<QvGePoint3d> corners;
  // The bits of mask switch the sides on: mask 6 gives base + s[1] + s[2].
  for (int mask = 0; mask < 8; ++mask)
    corners.push_back(base + s[0] * (mask & 1) + s[1] * ((mask >> 1) & 1) + s[2] * (mask >> 2));
  return corners;
}

TEST(GeBoundBlock3dTest, EmptyBoxGrowsFromItsFirstPoint) {
  QvGeBoundBlock3d block;
  EXPECT_TRUE(block.isBox());
  EXPECT_FALSE(block.isValidBox());
  EXPECT_FALSE(block.contains(qvGeOrigin3d));
  EXPECT_FALSE(block.contains({1e20, 1e20, 1e20}));
  block.extend({1, 2, 3});
  expectPoint(block.minPoint(), {1, 2, 3}, 0);
  expectPoint(block.maxPoint(), {1, 2, 3}, 0);
  block.extend({0, 5, 3});
  expectPoint(block.minPoint(), {0, 2, 3}, 0);
  expectPoint(block.maxPoint(), {1, 5, 3}, 0);
  // The default tolerance lies between the two offsets: 1e-11 past the face y = 5 still counts as
  // inside, 1e-9 does not.
  EXPECT_TRUE(block.contains({0.5, 5 + 1e-11, 3}));
  EXPECT_FALSE(block.contains({0.5, 5 + 1e-9, 3}));
  EXPECT_FALSE(QvGeBoundBlock3d({2, 2, 2}, {0, 0, 0}).isValidBox());  // kept reversed
  EXPECT_EQ(QvGeBoundBlock3d({2, 2, 2}, {0, 0, 0}).minPoint().x, 2.0);
}

TEST(GeBoundBlock3dTest, ParallelepipedExtendsTowardsThePoint) {
  struct Case {
    QvGePoint3d point;
    double half;
    QvGePoint3d center;
  };
  // Only the face towards the point moves. For x = 3 the cube from -1 to 1 becomes -1 to 3 along
  // the first side: length 4, half 2, center 1. A point already inside changes nothing.
  const Case cases[] = {{{3, 0, 0}, 2, {1, 0, 0}}, {{-3, 0, 0}, 2, {-1, 0, 0}},
                        {{0.5, 0, 0}, 1, {0, 0, 0}}};
  for (const Case& c : cases) {
    QvGeBoundBlock3d block({-1, -1, -1}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2});
    ASSERT_FALSE(block.isBox());
    block.extend(c.point);
    expectPoint(block.centerPoint(), c.center);
    QvGePoint3d base;
    QvGeVector3d s1, s2, s3;
    block.getBaseAndSides(base, s1, s2, s3);
    EXPECT_DOUBLE_EQ(s1.x, 2 * c.half);
    EXPECT_DOUBLE_EQ(s2.y, 2.0);
  }
  QvGeBoundBlock3d block({-1, -1, -1}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2});
  // Each face moves out by 1, so the cube spans -2 to 2 and its center stays put.
  block.swell(1);
  expectPoint(block.centerPoint(), qvGeOrigin3d);
  expectPoint(block.maxPoint(), {2, 2, 2});
}

TEST(GeBoundBlock3dTest, SidesAreCompletedOrRefused) {
  QvGeBoundBlock3d point({1, 2, 3}, qvGeZeroVector3d, qvGeZeroVector3d, qvGeZeroVector3d);
  EXPECT_TRUE(point.isBox());
  expectPoint(point.maxPoint(), {1, 2, 3}, 0);
  // One side: a segment, the missing directions completed across it.
  const QvGeBoundBlock3d segment({0, 0, 0}, qvGeZeroVector3d, qvGeZeroVector3d, {0, 0, 4});
  expectPoint(segment.centerPoint(), {0, 0, 2});
  // The completed directions add no extent, so the bounds are still the ends of the segment.
  expectPoint(segment.minPoint(), {0, 0, 0});
  expectPoint(segment.maxPoint(), {0, 0, 4});
  // Two sides: a flat block whose third direction is their cross product.
  const QvGeBoundBlock3d flat({0, 0, 0}, {2, 0, 0}, qvGeZeroVector3d, {0, 0, 4});
  expectPoint(flat.maxPoint(), {2, 0, 4});
  // Starts as a known box so that the end of the test can show that a refused call leaves the
  // block as it was. The refused sides are two parallel ones, three in one plane, and two opposite
  // ones with the third left zero.
  QvGeBoundBlock3d block({5, 5, 5}, {9, 9, 9});
  EXPECT_EQ(qvCodeThrownBy([&] {
              block.setBaseAndSides(qvGeOrigin3d, {1, 0, 0}, {2, 0, 0}, {0, 0, 1});
            }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] {
              block.setBaseAndSides(qvGeOrigin3d, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
            }), 5u);
  EXPECT_EQ(qvCodeThrownBy([&] {
              block.setBaseAndSides(qvGeOrigin3d, {1, 0, 0}, qvGeZeroVector3d, {-3, 0, 0});
            }), 5u);
  EXPECT_TRUE(block.isBox());
  expectPoint(block.minPoint(), {5, 5, 5}, 0);
}

TEST(GeBoundBlock3dTest, RotationKeepsAParallelepipedAndAxisAlignedTransformsGiveABox) {
  const QvGeTransform3d quarter = QvGeTransform3d::rotation(kPi / 2, qvGeZAxis3d);
  QvGeBoundBlock3d rotated({0, 0, 0}, {2, 1, 1});
  // The form depends on the operation, not on the angle: rotateAbout gives a parallelepiped even
  // for a quarter turn, while applyTransform with the same turn gives a box. Both have the same
  // bounds.
  rotated.rotateAbout(kPi / 2, qvGeZAxis3d);
  EXPECT_FALSE(rotated.isBox());
  expectPoint(rotated.minPoint(), {-1, 0, 0});
  expectPoint(rotated.maxPoint(), {0, 2, 1});
  QvGeBoundBlock3d transformed({0, 0, 0}, {2, 1, 1});
  transformed.applyTransform(quarter);
  EXPECT_TRUE(transformed.isBox());
  expectPoint(transformed.minPoint(), {-1, 0, 0});
  expectPoint(transformed.maxPoint(), {0, 2, 1});
  QvGeBoundBlock3d mirrored({1, 1, 1}, {2, 3, 4});
  mirrored.mirrorIn(qvGePlaneXY());
  EXPECT_FALSE(mirrored.isBox());
  expectPoint(mirrored.minPoint(), {1, 1, -4});
  QvGeBoundBlock3d scaled({1, 1, 1}, {2, 3, 4});
  scaled.applyTransform(QvGeTransform3d::scaling(2, 1, 3));
  EXPECT_TRUE(scaled.isBox());
  expectPoint(scaled.maxPoint(), {4, 3, 12});
  // Works on the box left by the scaling, (2, 1, 3) to (4, 3, 12), and halves it to (1, 0.5, 1.5)
  // to (2, 1.5, 6); the translation below then starts from there.
  scaled.scaleAbout(0.5, {0, 0, 0});
  expectPoint(scaled.maxPoint(), {2, 1.5, 6});
  scaled.translate({1, 0, 0});
  expectPoint(scaled.minPoint(), {2, 0.5, 1.5});
}

TEST(GeBoundBlock3dTest, ExtentsOfTransformedBoxesContainTheTransformedCorners) {
  // The fixed seed makes the engine repeat its numbers, so a failing round can be run again.
  std::mt19937 random(62);
  std::uniform_real_distribution<double> value(-3, 3);
  for (int round = 0; round < 20; ++round) {
    // The lower corner stays below 3, while the upper one is at least 3 in x and y and 6 in z, so
    // the box is never reversed.
    const QvGeBoundBlock3d box({value(random), value(random), value(random)},
                               {3 + value(random) + 3, 3 + value(random) + 3, 6});
    // The 1 in the axis keeps it from being the zero vector, and the scale factors below are all
    // at least 0.5, so the transform never flattens the box.
    QvGeTransform3d m = QvGeTransform3d::rotation(value(random), {value(random), 1, value(random)});
    m.postMultiplyBy(QvGeTransform3d::scaling(1 + std::fabs(value(random)), 2, 0.5));
    m.setTranslationPart({value(random), value(random), value(random)});
    QvGeBoundBlock3d moved = box;
    moved.applyTransform(m);
    // The box around the moved block can be larger than the block itself, so both are checked
    // against the same corners.
    QvGeBoundBlock3d extents(moved.minPoint(), moved.maxPoint());
    // Taken by value because applyTransform changes the corner in place.
    for (QvGePoint3d corner : cornersOf(box)) {
      corner.applyTransform(m);
      EXPECT_TRUE(moved.contains(corner, {1e-9, 1e-9}));
      EXPECT_TRUE(extents.contains(corner, {1e-9, 1e-9}));
    }
  }
}

TEST(GeBoundBlock3dTest, Separation) {
  const QvGeBoundBlock3d unit({0, 0, 0}, {1, 1, 1});
  EXPECT_FALSE(unit.isDisjoint(QvGeBoundBlock3d({1, 0, 0}, {2, 1, 1})));  // touching faces
  EXPECT_FALSE(unit.isDisjoint(QvGeBoundBlock3d({1 + 1e-11, 0, 0}, {2, 1, 1})));
  EXPECT_TRUE(unit.isDisjoint(QvGeBoundBlock3d({1 + 1e-9, 0, 0}, {2, 1, 1})));
  // A diamond beside the unit box: its extents overlap the box, the block itself does not.
  QvGeBoundBlock3d diamond({1, 1, 0}, {2, 2, 1});
  // Turned about its own center, the square reaches x = 1.5 - 0.707 = 0.793, inside the unit box's
  // range. Its nearest face still passes about 0.2 from the corner (1, 1), so only a test along
  // the block's own directions can find the gap.
  diamond.rotateAbout(kPi / 4, qvGeZAxis3d, {1.5, 1.5, 0});
  ASSERT_FALSE(diamond.isBox());
  EXPECT_LT(diamond.minPoint().x, 1.0);
  EXPECT_TRUE(unit.isDisjoint(diamond));
  EXPECT_TRUE(diamond.isDisjoint(unit));
  // Moves the diamond about 0.42 along the diagonal, more than the gap, so the blocks now overlap.
  // Both orders are asked because the answer must not depend on which block is the box.
  diamond.translate({-0.3, -0.3, 0});
  EXPECT_FALSE(unit.isDisjoint(diamond));
  EXPECT_FALSE(diamond.isDisjoint(unit));
}

TEST(GeBoundBlock3dTest, EntitySlots) {
  const QvGeBoundBlock3d block({0, 0, 0}, {1, 1, 1});
  EXPECT_TRUE(block.isOfKind(kEntity3d));
  EXPECT_EQ(block.kind(), kBoundBlock3d);
  // The inherited containsPoint throws code 3 for a block; contains is the query that answers.
  EXPECT_EQ(qvCodeThrownBy([&] { block.containsPoint(qvGeOrigin3d); }), 3u);
  // The caller owns the clone, so it goes straight into a unique_ptr.
  std::unique_ptr<QvGeEntity3d> copy(block.clone());
  EXPECT_TRUE(static_cast<QvGeBoundBlock3d&>(*copy).contains({1, 1, 1}));
}

TEST(GeRectangleRelationTest, Cases) {
  const QvGeRectangle a{0, 0, 10, 10};
  // The codes seen here: 2 when the second rectangle lies within the first, 3 when the first lies
  // within the second, 4 when they overlap or only share an edge, 1 when they are apart.
  EXPECT_EQ(qvGeRectangleRelation(a, {2, 2, 5, 5}), 2);
  EXPECT_EQ(qvGeRectangleRelation({2, 2, 5, 5}, a), 3);
  EXPECT_EQ(qvGeRectangleRelation(a, {10, 0, 20, 10}), 4);
  EXPECT_EQ(qvGeRectangleRelation(a, {11, 0, 20, 10}), 1);
  QvGeRectangle common{};
  // The common part is 5 to 10 in x and 0 to 5 in y.
  EXPECT_EQ(qvGeRectangleRelation(a, {5, -5, 20, 5}, &common), 4);
  EXPECT_EQ(common.minX, 5.0);
  EXPECT_EQ(common.maxY, 5.0);
  // With a rectangle to fill, separate rectangles give 0, not the 1 returned without it.
  EXPECT_EQ(qvGeRectangleRelation(a, {11, 0, 20, 10}, &common), 0);
}

}  // namespace
