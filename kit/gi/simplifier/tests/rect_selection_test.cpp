// The rectangle intersection detector and the selector: zones, exact clipping, faces with
// holes, upright polygons, and one report per drawable.
#include "kit/gi/simplifier/rect_selection.h"

#include <gtest/gtest.h>

#include "kit/gi/conveyor/tests/conveyor_classes_fixture.h"
#include "kit/gi/conveyor/tests/conveyor_recorder.h"
#include "kit/rx/tests/kit_test_support.h"
#include "stage_context.h"

namespace {

class RectSelection : public QvGiConveyorClassesTest {
 protected:
  void SetUp() override {
    QvGiConveyorClassesTest::SetUp();
    QvGiRectIntersDetector::registerClass();
    QvGiSelector::registerClass();
    detector = QvGiRectIntersDetector::newInstance();
    detector->input().attachSource(entry);
    detector->output().setSink(&sink);
    detector->setDrawContext(&context);
    context.desc = &desc;
  }
  void TearDown() override {
    detector = nullptr;
    QvGiSelector::unregisterClass();
    QvGiRectIntersDetector::unregisterClass();
    QvGiConveyorClassesTest::TearDown();
  }
  void rectangle(QvGePoint2d a, QvGePoint2d b) {
    const QvGePoint2d corners[2] = {a, b};
    detector->setRectangle(corners, false, 0, false, 0);
  }
  // What the sink received: h a hit, c a clipped piece.
  std::string received() {
    std::string s;
    for (const QvGiRecordedPrimitive& r : sink.received) s += r.points.empty() ? 'h' : 'c';
    sink.received.clear();
    return s;
  }
  QvGiConveyorGeometry& in() { return *entry.sink(); }
  QvSmartPtr<QvGiRectIntersDetector> detector;
  QvGiConveyorEntryPoint entry;
  QvGiRecorder sink;
  QvGiTestStageContext context;
  QvGiDrawableDesc desc;
};

TEST_F(RectSelection, SegmentsByZonesAndByClipping) {
  rectangle({10, 10}, {0, 0});
  QvArray<QvGePoint2d> corners;
  bool clipLower = true, clipUpper = true;
  double lower = 7, upper = 8;
  detector->rectangle(corners, clipLower, lower, clipUpper, upper);
  EXPECT_EQ(corners[0], QvGePoint2d(0, 0));
  EXPECT_EQ(corners[1], QvGePoint2d(10, 10));
  EXPECT_FALSE(clipLower);
  EXPECT_EQ(lower, 7);  // not written without its plane
  struct Row {
    QvGePoint3d from, to;
    const char* got;
  };
  const Row rows[] = {
      {{-5, 5, 0}, {15, 5, 0}, "h"},  // zones 4 and 22: across for sure
      {{-5, 5, 0}, {5, 14, 0}, "c"},  // zones 4 and 16: clipped, a piece survives
      {{-5, 5, 0}, {5, 16, 0}, ""},   // clipped, nothing survives
      {{-5, -5, 0}, {-1, -1, 0}, ""},  // both below and left: never clipped
      {{2, 2, 0}, {3, 3, 0}, "h"},     // inside
  };
  for (const Row& row : rows) {
    const QvGePoint3d segment[2] = {row.from, row.to};
    in().onPolyline(2, segment, nullptr, nullptr, -1);
    EXPECT_EQ(received(), row.got) << row.from.x << "," << row.from.y << " " << row.to.x << "," << row.to.y;
  }
  // A point counts inside only.
  const QvGePoint3d inside[1] = {{5, 5, 0}}, outside[1] = {{11, 5, 0}};
  in().onPolyline(1, inside, nullptr, nullptr, -1);
  in().onPolyline(1, outside, nullptr, nullptr, -1);
  EXPECT_EQ(received(), "h");
}

TEST_F(RectSelection, AnEmptyRectangleLetsEverythingThrough) {
  EXPECT_FALSE(detector->isActive());
  EXPECT_EQ(entry.sink(), static_cast<QvGiConveyorGeometry*>(&sink));
  rectangle({0, 0}, {10, 10});
  EXPECT_TRUE(detector->isActive());
  EXPECT_NE(entry.sink(), static_cast<QvGiConveyorGeometry*>(&sink));
  rectangle({3, 3}, {3, 3});
  EXPECT_EQ(entry.sink(), static_cast<QvGiConveyorGeometry*>(&sink));
  EXPECT_EQ(qvCodeThrownBy([&] { detector->setRectangleArray(QvArray<QvGePoint2d>(), false, 0, false, 0); }),
            28u);
}

TEST_F(RectSelection, FacesAroundTheRectangle) {
  rectangle({0, 0}, {10, 10});
  const QvGePoint3d square[4] = {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}};
  in().onPolygon(4, square, nullptr, nullptr);
  EXPECT_EQ(received(), "h");  // the boundary misses, but the rectangle lies inside
  // Shells show their faces when filled (unfilled, only their edges are tested).
  context.traits.setFillType(kQvGiFillAlways);
  const QvGePoint3d ring[8] = {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0},
                               {-20, -20, 0}, {-20, 20, 0}, {20, 20, 0}, {20, -20, 0}};
  const std::int32_t holed[10] = {4, 0, 1, 2, 3, -4, 4, 5, 6, 7};
  in().onShell(8, ring, 10, holed, nullptr, nullptr, nullptr);
  EXPECT_EQ(received(), "");  // the rectangle lies in the hole
  const std::int32_t notHoled[5] = {4, 0, 1, 2, 3};
  in().onShell(8, ring, 5, notHoled, nullptr, nullptr, nullptr);
  EXPECT_EQ(received(), "h");
  // An upright polygon (normal along x) across the rectangle, and one beside it.
  const QvGePoint3d across[4] = {{5, -5, 0}, {5, 15, 0}, {5, 15, 3}, {5, -5, 3}};
  in().onPolygon(4, across, nullptr, nullptr);
  EXPECT_FALSE(received().empty());
  const QvGePoint3d beside[4] = {{15, -5, 0}, {15, 15, 0}, {15, 15, 3}, {15, -5, 3}};
  in().onPolygon(4, beside, nullptr, nullptr);
  EXPECT_EQ(received(), "");
  // A metafile's parallelogram over the rectangle.
  in().onMetafile({-1, -1, 0}, {20, 0, 0}, {0, 20, 0}, nullptr, false, false);
  EXPECT_EQ(received(), "h");
}

TEST_F(RectSelection, TheSelectorReportsEachDrawableOnce) {
  struct Reactor : QvGiSelectorReactor {
    void onSelected(const QvGiDrawableDesc& d) override { seen.push_back(&d); }
    std::vector<const QvGiDrawableDesc*> seen;
  } reactor;
  QvSmartPtr<QvGiSelector> selector = QvGiSelector::newInstance();
  selector->setReactor(&reactor);
  selector->setDrawContext(&context);
  selector->input().attachSource(detector->output());
  rectangle({0, 0}, {10, 10});
  const QvGePoint3d inside[2] = {{2, 2, 0}, {3, 3, 0}}, far[2] = {{20, 20, 0}, {30, 30, 0}};
  in().onPolyline(2, inside, nullptr, nullptr, -1);
  in().onPolyline(2, inside, nullptr, nullptr, -1);
  EXPECT_EQ(reactor.seen.size(), 1u);
  EXPECT_NE(desc.selectionFlags & kQvGiSelectionDone, 0u);
  QvGiDrawableDesc other;
  context.desc = &other;
  in().onPolyline(2, far, nullptr, nullptr, -1);
  EXPECT_EQ(reactor.seen.size(), 1u);
  const QvGePoint3d crossing[2] = {{-5, 5, 0}, {5, 14, 0}};  // decided by the clipped piece
  in().onPolyline(2, crossing, nullptr, nullptr, -1);
  ASSERT_EQ(reactor.seen.size(), 2u);
  EXPECT_EQ(reactor.seen[1], &other);
}

}  // namespace
