// The embranchment: primitives go to both outputs when both lead somewhere, and the node steps
// aside (its sources delivering straight to the one) while only one does.
#include "kit/gi/conveyor/embranchment.h"

#include <gtest/gtest.h>

#include "conveyor_classes_fixture.h"
#include "conveyor_recorder.h"

namespace {

using GiEmbranchmentTest = QvGiConveyorClassesTest;

// The tests read entry.sink() to see where the node has pointed its source, so each change of an
// output is checked by its effect upstream, not by asking the node.
TEST_F(GiEmbranchmentTest, ForwardsToBothOutputsOnlyWhileBothLeadSomewhere) {
  const QvSmartPtr<QvGiConveyorEmbranchment> node = QvGiConveyorEmbranchment::newInstance();
  ASSERT_TRUE(node);
  QvGiConveyorEntryPoint entry, late;
  QvGiRecorder first, second;
  // Attached before any output has a sink; setting the sink afterwards must re-point the source
  // that is already there.
  node->input().attachSource(entry);
  node->output().setSink(&first);
  EXPECT_EQ(entry.sink(), static_cast<QvGiConveyorGeometry*>(&first)) << "only the first: straight there";
  const QvGePoint3d points[2] = {{0, 0, 0}, {1, 2, 3}};
  entry.sink()->onPolyline(2, points, nullptr, nullptr, 7);
  EXPECT_EQ(first.received.size(), 1u);

  node->secondOutput().setSink(&second);
  // With two live outputs the source can't point at either recorder, so a geometry in between has
  // to receive the calls and pass them on.
  EXPECT_NE(entry.sink(), static_cast<QvGiConveyorGeometry*>(&first));
  EXPECT_NE(entry.sink(), static_cast<QvGiConveyorGeometry*>(&second));
  node->input().attachSource(late);
  EXPECT_EQ(late.sink(), entry.sink()) << "a later source feeds the forwarding geometry at once";
  // Drops the polyline that arrived by the direct route, so that the counts of 1 below cover the
  // forwarded call alone.
  first.received.clear();
  entry.sink()->onPolyline(2, points, nullptr, nullptr, 7);
  ASSERT_EQ(first.received.size(), 1u);
  ASSERT_EQ(second.received.size(), 1u);
  EXPECT_EQ(second.received[0].kind, "polyline");
  EXPECT_EQ(second.received[0].points, first.received[0].points);

  // Setting the empty sink is how an output is made to lead nowhere again.
  node->output().setSink(qvGiEmptySink());
  EXPECT_EQ(entry.sink(), static_cast<QvGiConveyorGeometry*>(&second)) << "only the second: straight there";
  node->output().setSink(&first);
  node->secondOutput().setSink(qvGiEmptySink());
  EXPECT_EQ(entry.sink(), static_cast<QvGiConveyorGeometry*>(&first)) << "the forwarding taken out again";
  EXPECT_EQ(node->secondOutput().sink(), qvGiEmptySink());
  EXPECT_TRUE(QvSmartPtr<QvGiConveyorNode>::cast(node.get()));
}

}  // namespace
