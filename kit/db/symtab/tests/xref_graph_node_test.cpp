// The xref graph node made by its descriptor: its defaults and its place under the graph node.
#include <gtest/gtest.h>

#include "kit/db/symtab/xref_graph_node.h"
#include "kit/rx/rx_class.h"
#include "kit/rx/tests/kit_runtime_fixture.h"

namespace {

// Registers the graph node class before the xref graph node class, whose parent it is, and
// unregisters in the reverse order, with the base fixture's own set-up and tear-down outermost.
class VportXrefNode : public KitRunTime {
 protected:
  void SetUp() override {
    KitRunTime::SetUp();
    QvDbGraphNode::registerClass();
    QvDbXrefGraphNode::registerClass();
  }
  void TearDown() override {
    QvDbXrefGraphNode::unregisterClass();
    QvDbGraphNode::unregisterClass();
    KitRunTime::TearDown();
  }
};

TEST_F(VportXrefNode, StartsEmptyUnderTheGraphNode) {
  QvSmartPtr<QvDbXrefGraphNode> node = QvDbXrefGraphNode::newInstance();
  // An ASSERT, since the lines below dereference node and a null one has to end the test here.
  ASSERT_FALSE(node.isNull());
  // One reference means the smart pointer took over the one newInstance made, without adding a
  // second.
  EXPECT_EQ(node->referenceCount(), 1);
  EXPECT_TRUE(node->name.isEmpty());
  EXPECT_EQ(node->value1, 0);
  EXPECT_EQ(node->value2, 0);
  EXPECT_TRUE(node->object.isNull());
  EXPECT_EQ(node->flags, 0);
  EXPECT_TRUE(node->outgoing.empty() && node->incoming.empty());
  EXPECT_EQ(node->owner, nullptr);
  EXPECT_EQ(node->runtimeClass(), QvDbXrefGraphNode::staticClass());
  EXPECT_EQ(QvDbXrefGraphNode::staticClass()->parentClass(), QvDbGraphNode::staticClass());
  EXPECT_FALSE(QvSmartPtr<QvDbGraphNode>::cast(node.get()).isNull()) << "answers as a graph node";
}

}  // namespace
