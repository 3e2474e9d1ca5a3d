// The arc-length dimension's own part: through DWG and DXF with its arc point as the
// dimension's definition point, and the DXF records a reader meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kit/db/dims/arc_dimension.h"
#include "kit/db/entities/tests/entity_test_support.h"

namespace {

class ArcDimensionTest : public EntityTest {
 protected:
  // An arc dimension whose every own value differs from its default and from the others.
  QvSmartPtr<QvDbArcDimension> filled() {
    QvSmartPtr<QvDbArcDimension> dimension = make<QvDbArcDimension>();
    dimension->assignArcPointLocation({1.0, 2.0, 0.5});
    dimension->assignFirstExtensionPoint({3.0, 4.0, 0.5});
    dimension->assignSecondExtensionPoint({5.0, -6.0, 0.5});
    dimension->assignCenterPoint({7.0, 8.0, 0.5});
    dimension->assignPartialFlag(true);
    dimension->assignStartParameter(0.25);
    dimension->assignEndParameter(1.75);
    dimension->assignLeaderFlag(true);
    dimension->assignFirstLeaderPoint({9.0, 10.0, 0.5});
    dimension->assignSecondLeaderPoint({11.0, 12.0, 0.5});
    return dimension;
  }
  static void expectSame(const QvDbArcDimension& a, const QvDbArcDimension& b) {
    expectNear(a.arcPointLocation(), b.arcPointLocation());
    expectNear(a.firstExtensionPoint(), b.firstExtensionPoint());
    expectNear(a.secondExtensionPoint(), b.secondExtensionPoint());
    expectNear(a.centerPoint(), b.centerPoint());
    EXPECT_EQ(a.partialFlag(), b.partialFlag());
    EXPECT_DOUBLE_EQ(a.startParameter(), b.startParameter());
    EXPECT_DOUBLE_EQ(a.endParameter(), b.endParameter());
    EXPECT_EQ(a.leaderFlag(), b.leaderFlag());
    expectNear(a.firstLeaderPoint(), b.firstLeaderPoint());
    expectNear(a.secondLeaderPoint(), b.secondLeaderPoint());
  }
  // The index of the first item of code at or after from; the size when there is none.
  static std::size_t indexOf(const std::vector<RecordedItem>& items, int code, std::size_t from = 0) {
    for (std::size_t i = from; i < items.size(); ++i)
      if (items[i].code == code) return i;
    return items.size();
  }
  static std::size_t markerAt(const std::vector<RecordedItem>& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].code == 100 && items[i].text == QvString(u"AcDbArcDimension")) return i;
    return items.size();
  }
};

}  // namespace

// Every own value comes back from DWG in each version and from DXF; the arc point is what the
// files carry as the definition point, the kind number rides in the DXF flags.
TEST_F(ArcDimensionTest, OwnValuesTravelThroughDwgAndDxf) {
  const QvSmartPtr<QvDbArcDimension> source = filled();
  for (const int version : {kR2000, kR2004, kR2010}) {
    SCOPED_TRACE(version);
    const QvSmartPtr<QvDbArcDimension> copy = dwgCopy(*source, version);
    expectSame(*source, *copy);
    expectNear(copy->dimensionImpl()->definitionPoint, {1.0, 2.0, 0.5});
  }
  const std::vector<RecordedItem> items = dxfItems(*source);
  ASSERT_LT(markerAt(items), items.size());
  EXPECT_EQ(items[indexOf(items, 70)].integer, 8 | 32);
  expectSame(*source, *dxfRead<QvDbArcDimension>(items));
}

// A DXF record without the arc marker is a plain dimension: the arc values, the arc point
// among them, stay at their defaults whatever group 10 says. A partial flag of 5 reads as set
// and is written back as 1.
TEST_F(ArcDimensionTest, DxfRecordsWithoutTheMarkerOrWithOddFlags) {
  const QvSmartPtr<QvDbArcDimension> source = filled();
  std::vector<RecordedItem> items = dxfItems(*source);
  const std::size_t marker = markerAt(items);
  std::vector<RecordedItem> plain(items.begin(), items.begin() + std::ptrdiff_t(marker));
  const QvSmartPtr<QvDbArcDimension> bare = dxfRead<QvDbArcDimension>(plain);
  expectSame(*make<QvDbArcDimension>(), *bare);

  source->assignPartialFlag(false);
  items = dxfItems(*source);
  items[indexOf(items, 70, markerAt(items))].integer = 5;
  const QvSmartPtr<QvDbArcDimension> odd = dxfRead<QvDbArcDimension>(items);
  EXPECT_TRUE(odd->partialFlag());
  const std::vector<RecordedItem> again = dxfItems(*odd);
  EXPECT_EQ(again[indexOf(again, 70, markerAt(again))].integer, 1);
}
