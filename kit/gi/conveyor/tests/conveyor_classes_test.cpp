// The stages are kit classes under the conveyor node: made through their class they hold one
// reference and work as the stage; before their class is registered none can be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conveyor_recorder.h"
#include "kit/gi/conveyor/ext_accum.h"
#include "kit/gi/conveyor/ortho_clipper.h"
#include "kit/gi/conveyor/transform_stage.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_runtime_fixture.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using GiConveyorClassesTest = KitRunTime;

struct StageClass {
  const char16_t* name;
  void (*registerClass)();
  void (*unregisterClass)();
  QvRxClass* (*staticClass)();
};

#define QV_STAGE(Class) \
  StageClass { u## #Class, &Class::registerClass, &Class::unregisterClass, &Class::staticClass }

TEST_F(GiConveyorClassesTest, StagesRegisterUnderTheNodeAndAreMadeThroughTheirClass) {
  EXPECT_EQ(qvCodeThrownBy([] { QvGiOrthoClipper::newInstance(); }), 254u);
  const std::vector<StageClass> stages{
      QV_STAGE(QvGiTranslationXform), QV_STAGE(QvGiXform), QV_STAGE(QvGiExtAccum),
      QV_STAGE(QvGiOrthoPrismIntersector), QV_STAGE(QvGiOrthoClipper)};
  QvGiConveyorNode::registerClass();
  for (const StageClass& stage : stages) {
    stage.registerClass();
    ASSERT_NE(stage.staticClass(), nullptr);
    EXPECT_EQ(qvText(stage.staticClass()->className()), stage.name);
    EXPECT_EQ(stage.staticClass()->parentClass(), QvGiConveyorNode::staticClass());
  }

  QvSmartPtr<QvGiOrthoClipper> clipper = QvGiOrthoClipper::newInstance();
  ASSERT_FALSE(clipper.isNull());
  EXPECT_EQ(clipper->referenceCount(), 1);
  EXPECT_EQ(clipper->runtimeClass(), QvGiOrthoClipper::staticClass());
  EXPECT_FALSE(QvSmartPtr<QvGiConveyorNode>::cast(clipper.get()).isNull());
  // It clips like a stage held as a member.
  QvGiConveyorEntryPoint entry;
  QvGiRecorder sink;
  clipper->input().attachSource(entry);
  clipper->output().setSink(&sink);
  const QvGePoint2d corners[2] = {{0, 0}, {10, 10}};
  clipper->setBoundary(2, corners, false, 0, false, 0);
  entry.sink()->onCircle({20, 5, 0}, 1, {0, 0, 1}, nullptr);
  entry.sink()->onCircle({5, 5, 0}, 1, {0, 0, 1}, nullptr);
  ASSERT_EQ(sink.received.size(), 1u);
  EXPECT_EQ(sink.received[0].kind, "circle");
  clipper->input().detachSource(entry);
  clipper = nullptr;

  for (auto stage = stages.rbegin(); stage != stages.rend(); ++stage) stage->unregisterClass();
  QvGiConveyorNode::unregisterClass();
  EXPECT_EQ(QvGiOrthoClipper::staticClass(), nullptr);
}

}  // namespace
