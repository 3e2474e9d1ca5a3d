#include "kit/ge/prism_section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ge_test_support.h"

namespace {

std::vector<QvGePoint2d> pointsOf(const QvArray<QvGePoint2d>& array) {
  return std::vector<QvGePoint2d>(array.begin(), array.end());
}

TEST(GePrismSectionTest, RectangleCornersAndTheTiltedSection) {
  const QvGePoint2d corners[2] = {{0, 0}, {10, 10}};
  QvArray<QvGePoint2d> out;
  // The plane z = 3 seen from above: the corners in their stated order.
  qvGeProjectBoundaryOntoPlane(corners, 2, out, QvGePlane({0, 0, 3}, {0, 0, 1}), QvGeTransform3d());
  const std::vector<QvGePoint2d> order{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  ASSERT_EQ(out.length(), 4u);
  for (std::uint32_t i = 0; i < 4; ++i) expectPoint2d(out[i], order[i], 0);

  // The plane z = y, in its own coordinates (x, and the distance along it, which is y * sqrt 2):
  // the clip planes z = 2 and z = 5 keep the band 2 <= y <= 5.
  const QvGeVector3d along = QvGeVector3d(0, 1, 1) / std::sqrt(2.0);
  const QvGeVector3d normal = QvGeVector3d(0, -1, 1) / std::sqrt(2.0);
  QvGeTransform3d toPlane;
  toPlane.setFromFrame({0, 0, 0}, {1, 0, 0}, along, normal);
  toPlane = toPlane.inverted();
  const QvGePlane tilted({0, 0, 0}, normal);
  qvRectPrismSection(corners, 2, out, tilted, toPlane, true, 2, true, 5);
  double lowest = 1e9, highest = -1e9;
  for (const QvGePoint2d& p : pointsOf(out)) {
    lowest = std::min(lowest, p.y / std::sqrt(2.0));
    highest = std::max(highest, p.y / std::sqrt(2.0));
  }
  ASSERT_EQ(out.length(), 4u);
  EXPECT_NEAR(lowest, 2, 1e-12);
  EXPECT_NEAR(highest, 5, 1e-12);

  // A level plane is kept whole between the clip planes and dropped beyond them.
  for (const double z : {3.0, 7.0}) {
    qvRectPrismSection(corners, 2, out, QvGePlane({0, 0, z}, {0, 0, 1}), QvGeTransform3d(), true, 2,
                       true, 5);
    EXPECT_EQ(out.length(), z < 5 ? 4u : 0u) << z;
  }
}

}  // namespace
