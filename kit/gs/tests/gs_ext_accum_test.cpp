// The graphics system's extents accumulator: each primitive's box grows by half its lineweight
// on the view's device, in drawing units at the primitive.
#include "kit/gs/gs_ext_accum.h"

#include <gtest/gtest.h>

#include "kit/gi/conveyor/conveyor_context.h"
#include "kit/gi/conveyor/deviation.h"
#include "kit/gs/base_view.h"
#include "kit/gs/tests/gs_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// A conveyor context whose effective traits are a record of the test's choice.
class TraitsContext : public QvGiConveyorContext {
 public:
  QvGiContext* giContext() const override { return nullptr; }
  QvGiSubEntityTraits& subEntityTraits() override { return traits; }
  const QvGiSubEntityTraitsData& resolvedTraits() override { return traits.traitsData(); }
  const QvGiDrawableDesc* currentDrawableDesc() const override { return nullptr; }
  const QvGiDrawable* currentDrawable() const override { return nullptr; }
  bool conveyorDrawAborted() const override { return false; }
  const QvGiPathNode* currentDrawableDescMarked() override { return nullptr; }
  const QvGiDeviation& drawDeviation() const override { return deviation; }
  const QvGiDeviation& modelDeviation() const override { return deviation; }
  const QvGiDeviation& eyeDeviation() const override { return deviation; }

  QvStaticRxObject<QvGiSubEntityTraitsRecord> traits;
  QvGiDeviationImpl deviation;
};

class GsExtAccumTest : public GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    view = addedView();
    // 100 pixels over a field of 10: ten pixels a drawing unit.
    view->setView({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 10, 10);
    accumulator.setDrawContext(&context);
  }
  QvGeExtents3d polylineBox(std::int32_t lineweight, bool withView) {
    context.traits.setLineweight(lineweight);
    accumulator.setView(withView ? view.get() : nullptr);
    accumulator.setExtents(QvGeExtents3d());
    const QvGePoint3d points[] = {{0, 0, 0}, {1, 1, 0}};
    accumulator.onPolyline(2, points, nullptr, nullptr, 0);
    QvGeExtents3d box;
    EXPECT_TRUE(accumulator.extents(box));
    return box;
  }

  QvGsViewPtr view;
  TraitsContext context;
  QvStaticRxObject<QvGsExtAccum> accumulator;
};

TEST_F(GsExtAccumTest, BoxesGrowByHalfTheLineweightOnTheDevice) {
  const struct {
    std::int32_t lineweight;
    bool withView;
    double grown;
  } cases[] = {{40, true, 2.0}, {1, true, 0.0}, {0, true, 0.0}, {40, false, 0.0}};
  for (const auto& c : cases) {
    const QvGeExtents3d box = polylineBox(c.lineweight, c.withView);
    EXPECT_EQ(box.minPoint(), QvGePoint3d(-c.grown, -c.grown, -c.grown)) << c.lineweight << " " << c.withView;
    EXPECT_EQ(box.maxPoint(), QvGePoint3d(1 + c.grown, 1 + c.grown, c.grown)) << c.lineweight << " " << c.withView;
  }
}

// Each primitive is widened on its own and merged into what was collected before.
TEST_F(GsExtAccumTest, PrimitivesMergeIntoTheBoxCollectedBefore) {
  accumulator.setView(view.get());
  context.traits.setLineweight(20);  // one drawing unit either side
  accumulator.onCircle({10, 0, 0}, 1, {0, 0, 1}, nullptr);
  context.traits.setLineweight(0);
  const QvGePoint3d points[] = {{-5, 0, 0}, {-4, 0, 0}};
  accumulator.onPolyline(2, points, nullptr, nullptr, 0);
  QvGeExtents3d box;
  ASSERT_TRUE(accumulator.extents(box));
  EXPECT_EQ(box.minPoint(), QvGePoint3d(-5, -2, -1));
  EXPECT_EQ(box.maxPoint(), QvGePoint3d(12, 2, 1));
}

}  // namespace
