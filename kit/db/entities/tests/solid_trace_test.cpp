// Solids and traces: corners kept in file order in every form (DWG as x and y in the plane
// with one elevation, DXF as points in the plane), the elevation shared by every corner, the
// oldest R12 form writing the stored corners, and the corner index checked.
#include <algorithm>

#include "kit/db/entities/solid.h"
#include "kit/db/entities/tests/entity_test_support.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

const QvGePoint3d kCorners[4] = {{0, 0, 2}, {4, 0, 2}, {0, 3, 2}, {4, 3, 2}};

class SolidTraceTest : public EntityTest {
 protected:
  template <class T>
  QvSmartPtr<T> made(const QvGeVector3d& normal = {0, 0, 1}) {
    QvSmartPtr<T> entity = make<T>();
    entity->assignNormal(normal);
    for (unsigned i = 0; i < 4; ++i) entity->assignPointAt(i, kCorners[i]);
    entity->assignThickness(0.5);
    return entity;
  }
  template <class T>
  void expectCorners(const T& entity, const QvGePoint3d* corners) {
    for (unsigned i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      expectNear(entity.pointAt(i), corners[i]);
    }
  }
};

// A corner order given in the Z shape of the file stays as it is: no form sorts the corners.
TEST_F(SolidTraceTest, EveryFormKeepsTheCornersInFileOrder) {
  for (const QvGeVector3d& normal : {QvGeVector3d(0, 0, 1), QvGeVector3d(0, 0, -1)}) {
    SCOPED_TRACE(normal.z);
    QvDbSolidPtr solid = made<QvDbSolid>(normal);
    QvDbTracePtr trace = made<QvDbTrace>(normal);
    for (int version : {kR14, kR2000, kR2010}) {
      expectCorners(*dwgCopy(*solid, version), kCorners);
      expectCorners(*dwgCopy(*trace, version), kCorners);
    }
    expectCorners(*dxfRead<QvDbSolid>(dxfItems(*solid)), kCorners);
    expectCorners(*dxfRead<QvDbTrace>(dxfItems(*trace, kR12Dxf, true), true, kR12Dxf), kCorners);
    EXPECT_NEAR(dwgCopy(*solid, kR2000)->thickness(), 0.5, 1e-12);
  }
}

TEST_F(SolidTraceTest, DxfWritesTheCornersInThePlaneUnderTheTraceMarker) {
  const std::vector<RecordedItem> items = dxfItems(*made<QvDbSolid>({0, 0, -1}));
  EXPECT_EQ(ownCodes(items), (std::vector<int>{10, 11, 12, 13, 39, 210}));
  EXPECT_EQ(entityNarrow(items[items.size() - 7].text), "AcDbTrace");
  expectNear(itemOf(items, 13)->point, {-4, 3, -2});
}

TEST_F(SolidTraceTest, EveryCornerTakesTheElevationOfCornerZero) {
  // Corner 1 read before corner 0 takes corner 0's z as it then was (0).
  std::vector<RecordedItem> items = dxfItems(*made<QvDbTrace>());
  std::vector<RecordedItem> reordered;
  for (int code : {10, 11, 12, 13})
    for (const RecordedItem& item : items)
      if (item.code == code) reordered.push_back(item);
  reordered[2].point.z = 9;  // corner 2's own z is not taken
  std::swap(reordered[0], reordered[1]);
  items.erase(std::remove_if(items.begin(), items.end(), [](const RecordedItem& i) { return i.code >= 10 && i.code <= 13; }),
              items.end());
  items.insert(items.end() - 1, reordered.begin(), reordered.end());  // before 39
  QvDbTracePtr read = dxfRead<QvDbTrace>(items);
  EXPECT_EQ(read->pointAt(1).z, 0.0);
  EXPECT_EQ(read->pointAt(2).z, 2.0);
  // R12: 38 stands for every z when not 0.
  QvDbSolidPtr r12 = dxfRead<QvDbSolid>(
      r12Items({{10, 0}, {20, 0}, {30, 1}, {11, 1}, {21, 0}, {12, 0}, {22, 1}, {13, 1}, {23, 1}, {38, 4}}), true,
      kR12Dxf);
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(r12->pointAt(i).z, 4.0);
}

TEST_F(SolidTraceTest, TheOldestR12FormWritesTheStoredCornersAndTheirElevation) {
  const std::vector<RecordedItem> items = dxfItems(*made<QvDbSolid>({0, 0, -1}), kR12FlatDxf, true);
  EXPECT_EQ(itemOf(items, 38)->real, 2.0);
  expectNear(pointOf(items, 11), {4, 0, 0});  // world x and y, not those of the plane
  EXPECT_EQ(itemOf(items, 210), nullptr);
}

TEST_F(SolidTraceTest, CornerIndexesAboveThreeAndCollapsingNormalsAreRefused) {
  QvDbSolidPtr solid = made<QvDbSolid>();
  EXPECT_EQ(qvCodeThrownBy([&] { solid->assignPointAt(4, {9, 9, 9}); }), 28u);
  EXPECT_EQ(qvCodeThrownBy([&] { solid->pointAt(4); }), 28u);
  EXPECT_EQ(qvCodeThrownBy([&] { solid->assignNormal({0, 0, 1e-12}); }), 5u);
  expectCorners(*solid, kCorners);
  EXPECT_FALSE(solid->liesInPlane());
  EXPECT_TRUE(made<QvDbTrace>()->liesInPlane());
}

TEST_F(SolidTraceTest, TransformsMoveTheCornersAndTurnTheNormal) {
  QvDbTracePtr trace = made<QvDbTrace>();
  ASSERT_EQ(trace->applyTransform(QvGeTransform3d::scaling(-2, 1, 1)), 0u);
  expectNear(trace->pointAt(3), {-8, 3, 2});
  EXPECT_NEAR(trace->thickness(), 0.5, 1e-12);
  QvGeExtents3d extents;
  ASSERT_EQ(trace->computeExtents(extents), 0u);
  expectNear(extents.maxPoint(), {0, 3, 2.5});
  // Whoever measures it as a drawable gets the same box.
  QvGeExtents3d drawn;
  ASSERT_EQ(static_cast<const QvGiDrawable&>(*trace).drawableExtents(drawn), 0u);
  expectNear(drawn.minPoint(), extents.minPoint());
  expectNear(drawn.maxPoint(), extents.maxPoint());
}

}  // namespace
