#include "kit/rx/device_coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/rx/tests/kit_test_support.h"

namespace {

TEST(DeviceCoordinates, HalvesRoundAwayFromZeroWithinThe32BitRange) {
  struct Case {
    double value;
    std::int32_t unit;
  } cases[] = {{2.5, 3},           {-2.5, -3},         {2.4, 2},
               {-2.4, -2},         {0.0, 0},           {-0.4, 0},
               {2147483646.5, 2147483647}, {-2147483647.5, -2147483647 - 1}};
  for (const Case& c : cases) EXPECT_EQ(qvDeviceUnit(c.value), c.unit) << c.value;
  for (double bad : {2147483647.0, -2147483648.0, 2147483647.5, -2147483648.5, 4294967296.0, 1e300, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
    EXPECT_EQ(qvCodeThrownBy([&] { qvDeviceUnit(bad); }), eQvArithmeticOverflow) << bad;
  QvDeviceRect rect = qvDeviceRect({0.5, -0.5, 99.49, 1e3});
  EXPECT_EQ(rect.minX, 1);
  EXPECT_EQ(rect.minY, -1);
  EXPECT_EQ(rect.maxX, 99);
  EXPECT_EQ(rect.maxY, 1000);
}

TEST(DeviceCoordinates, ClipRegionsConvertEveryPointOrNone) {
  const int counts[] = {3, 4};
  const double points[] = {0, 0, 1.5, 0, 1.5, 1.5, 10, 10, 20.4, 10, 20, 20, 10, 20};
  QvDeviceClipRegion region = qvDeviceClipRegion(2, counts, points);
  EXPECT_EQ(region.counts, (std::vector<int>{3, 4}));
  EXPECT_EQ(region.points.size(), 14u);  // 7 points
  EXPECT_EQ(region.points[2], 2);
  EXPECT_EQ(region.points[8], 20);
  EXPECT_EQ(qvRealClipPoints(region)[2], 2.0);

  const double far[] = {0, 0, 1e10, 0, 1, 1};
  EXPECT_EQ(qvCodeThrownBy([&] { qvDeviceClipRegion(1, counts, far); }), eQvArithmeticOverflow);
  const int negative[] = {-1};
  EXPECT_EQ(qvCodeThrownBy([&] { qvDeviceClipRegion(1, negative, points); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { qvDeviceClipRegion(2, counts, nullptr); }), eQvInvalidInput);
  const int huge[] = {0x7FFFFFFF, 0x7FFFFFFF};
  EXPECT_EQ(qvCodeThrownBy([&] { qvDeviceClipRegion(2, huge, points); }), eQvOutOfMemory);
  EXPECT_TRUE(qvDeviceClipRegion(0, nullptr, nullptr).points.empty());
}

}  // namespace
