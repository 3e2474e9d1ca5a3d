// The stages are kit classes under the conveyor node (the spatial filter and the model-to-view
// processor, which have more than one input or output, are kit classes of their own): made
// through their class they hold one reference and work as the stage; before their class is
// registered none can be made, nor a stage that makes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conveyor_classes_fixture.h"
#include "conveyor_recorder.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

using GiConveyorClassesTest = KitRunTime;

std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// The parent each class of the manifest registers under.
QvRxClass* expectedParent(const std::u16string& name) {
  const bool ownKind = name == u"QvGiPolyline" || name == u"QvGiConveyorNode" ||
                       name == u"QvGiSpatialFilter" || name == u"QvGiModelToViewProc";
  if (name == u"QvGiTranslationXform") return QvGiXformOptimizer::staticClass();
  return ownKind ? QvRxObject::staticClass() : QvGiConveyorNode::staticClass();
}

TEST_F(GiConveyorClassesTest, StagesRegisterUnderTheNodeAndAreMadeThroughTheirClass) {
  EXPECT_EQ(qvCodeThrownBy([] { QvGiOrthoClipper::newInstance(); }), 254u);
  const auto& rows = qvGiConveyorClassRows();
  for (const QvGiConveyorClassRow& row : rows) {
    row.registerClass();
    ASSERT_NE(row.staticClass(), nullptr);
    EXPECT_EQ(qvText(row.staticClass()->className()), row.name);
    EXPECT_EQ(row.staticClass()->parentClass(), expectedParent(row.name)) << narrow(row.name);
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

  QvSmartPtr<QvGiModelToViewProc> processor = QvGiModelToViewProc::newInstance();
  ASSERT_FALSE(processor.isNull());
  EXPECT_EQ(processor->referenceCount(), 1);
  EXPECT_TRUE(QvSmartPtr<QvGiConveyorNode>::cast(processor.get()).isNull());
  processor = nullptr;

  for (auto row = rows.rbegin(); row != rows.rend(); ++row) row->unregisterClass();
  EXPECT_EQ(QvGiOrthoClipper::staticClass(), nullptr);
}

// The clipper makes its filter and intersector through their classes, and the filter its
// accumulator: with any of them unregistered, neither a clipper nor a clip boundary can be
// made, and the processor keeps working without the boundary.
TEST_F(GiConveyorClassesTest, AClipperNeedsTheClassesOfItsOwnStages) {
  const auto& rows = qvGiConveyorClassRows();
  for (const char16_t* missing : {u"QvGiOrthoPrismIntersector", u"QvGiSpatialFilter", u"QvGiExtAccum"}) {
    for (const QvGiConveyorClassRow& row : rows)
      if (std::u16string(row.name) != missing) row.registerClass();
    EXPECT_EQ(qvCodeThrownBy([] { QvGiOrthoClipper::newInstance(); }), 254u) << narrow(missing);

    QvGiModelToViewProc processor;
    QvGiConveyorEntryPoint entry;
    QvGiRecorder sink;
    processor.modelInput().attachSource(entry);
    processor.output().setSink(&sink);
    QvGiClipBoundary boundary;
    boundary.points = {{0, 0}, {10, 10}};
    EXPECT_EQ(qvCodeThrownBy([&] { processor.pushClipBoundary(boundary); }), 254u);
    EXPECT_EQ(processor.clipDepth(), 0u);
    entry.sink()->onCircle({20, 5, 0}, 1, {0, 0, 1}, nullptr);
    EXPECT_EQ(sink.received.size(), 1u) << narrow(missing);
    processor.modelInput().detachSource(entry);

    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
      if (row->staticClass() != nullptr) row->unregisterClass();
  }
}

}  // namespace
