// The drawable interface answers the run time's "AcGiDrawable" descriptor while the kit runs.
#include "kit/gi/drawable.h"

#include <gtest/gtest.h>

#include "kit/ge/extents3d.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// Overrides just enough to be created and leaves drawableExtents to the base class, whose answer
// the second test checks.
class PlainDrawable : public QvGiDrawable {
 public:
  bool isResident() const override { return false; }
  QvDbStub* drawableId() const override { return nullptr; }
  void setGraphicsCache(QvGsNode*) override {}
  QvGsNode* graphicsCache() const override { return nullptr; }
  std::uint32_t setDrawTraits(QvGiDrawableTraits*) const override { return 0; }
  bool drawWorld(QvGiWorldDraw*) const override { return true; }
  void drawViewport(QvGiViewportDraw*) const override {}
};

using DrawableTest = KitRunTime;

TEST_F(DrawableTest, BindsToTheRunTimesDrawableDescriptor) {
  ASSERT_NE(QvGiDrawable::staticClass(), nullptr);
  EXPECT_EQ(qvText(QvGiDrawable::staticClass()->className()), u"AcGiDrawable");
  auto drawable = QvRxObjectImpl<PlainDrawable>::createObject();
  // PlainDrawable declares no descriptor of its own, so it reports the one of its base.
  EXPECT_EQ(drawable->runtimeClass(), QvGiDrawable::staticClass());
  QvSmartPtr<QvGiDrawable> cast = QvSmartPtr<QvGiDrawable>::cast(drawable.get());
  EXPECT_EQ(cast.get(), drawable.get());
  // A descriptor is itself a run-time object and can be put through the cast, which must answer
  // null for an object of another class.
  EXPECT_TRUE(QvSmartPtr<QvGiDrawable>::cast(drawable->runtimeClass()).isNull())
      << "a descriptor is no drawable";
  // Stopping the kit comes last, because the checks above need the descriptor that is gone
  // afterwards.
  qvStopDrawingKit();
  EXPECT_EQ(QvGiDrawable::staticClass(), nullptr);
}

TEST_F(DrawableTest, ADrawableThatCannotMeasureItselfSaysSoAndLeavesTheBox) {
  auto drawable = QvRxObjectImpl<PlainDrawable>::createObject();
  // Six different values, so that a reset or overwritten box would show in the corners compared
  // below.
  QvGeExtents3d box({1, 2, 3}, {4, 5, 6});
  EXPECT_EQ(drawable->drawableExtents(box), eQvInvalidExtents);
  EXPECT_EQ(box.minPoint().x, 1);
  EXPECT_EQ(box.maxPoint().z, 6);
}

}  // namespace
