// The object graph's links and its cycle search: pruning leaves exactly the nodes on cycles,
// at any size, and the link rules hold.
#include <gtest/gtest.h>

#include <vector>

#include "kit/db/core/object/core_messages.h"
#include "kit/db/core/object/graph.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/tests/kit_test_support.h"

namespace {

// A graph of count nodes linked by the pairs given (indexes into the nodes).
struct LinkedGraph {
  // Nodes are inserted before any link is made, since each pair indexes into nodes. An index
  // outside 0 to count - 1 would read past the end of the vector.
  LinkedGraph(int count, const std::vector<std::pair<int, int>>& links) {
    for (int i = 0; i < count; ++i) {
      // The reference that comes with construction stays with this struct until its destructor, so
      // a node stays valid for the test even after removeNode takes it out of the graph.
      nodes.push_back(static_cast<QvDbGraphNode*>(QvDbGraphNode::constructInstance()));
      graph.insertNode(nodes.back());
    }
    for (const auto& [from, to] : links) graph.link(nodes[from], nodes[to]);
  }
  // Drops the references made with the nodes; the graph drops its own.
  ~LinkedGraph() {
    for (QvDbGraphNode* node : nodes) node->releaseReference();
  }
  std::vector<bool> onCycle() const {
    std::vector<bool> marks;
    for (const QvDbGraphNode* node : nodes) marks.push_back(QvDbGraph::onCycle(node));
    return marks;
  }
  // The destructor body runs before any member is destroyed, so the struct's references go first,
  // while the graph still exists.
  QvDbGraph graph;
  std::vector<QvDbGraphNode*> nodes;
};

TEST(ObjectGraph, CycleSearchLeavesTheNodesOnCyclesAndCountsTheOthers) {
  struct Case {
    const char* name;
    int count;
    std::vector<std::pair<int, int>> links;
    bool cycles;
    std::uint32_t acyclic;
    std::vector<bool> onCycle;
  };
  const Case cases[] = {
      {"no links", 3, {}, false, 3, {false, false, false}},
      {"a chain", 3, {{0, 1}, {1, 2}}, false, 3, {false, false, false}},
      {"a loop of two and an isolated node", 3, {{0, 1}, {1, 0}}, true, 1, {true, true, false}},
      {"a node linked to itself", 2, {{1, 1}}, true, 1, {false, true}},
      {"a loop with a tail in and out", 5, {{0, 1}, {1, 2}, {2, 1}, {2, 3}, {4, 0}}, true, 3,
       {false, true, true, false, false}},
      {"a diamond", 4, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, false, 4, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    LinkedGraph g(c.count, c.links);
    EXPECT_EQ(g.graph.detectCycles(), c.cycles) << c.name;
    // With a tail in and out, nodes 4 and 0 only lead into the loop and node 3 only leads out of
    // it. These three count as acyclic, while 1 and 2 remain.
    EXPECT_EQ(g.graph.acyclicCount(), c.acyclic) << c.name;
    EXPECT_EQ(g.onCycle(), c.onCycle) << c.name;
    EXPECT_EQ(g.graph.detectCycles(), c.cycles) << c.name << ": asked again without changes";
  }
}

// A chain and a ring of many nodes: the search keeps no call per node on the stack.
TEST(ObjectGraph, LongChainsAndRingsAreSearchedWithoutDeepCalls) {
  constexpr int kCount = 50000;
  std::vector<std::pair<int, int>> chain;
  // The bound i + 1 < kCount makes 49999 links, the last from 49998 to 49999, so the chain stays
  // open.
  for (int i = 0; i + 1 < kCount; ++i) chain.push_back({i, i + 1});
  LinkedGraph open(kCount, chain);
  EXPECT_FALSE(open.graph.detectCycles());
  // One link from the last node back to the first closes the same chain into a ring. Every node
  // then lies on the cycle and none counts as acyclic.
  chain.push_back({kCount - 1, 0});
  LinkedGraph ring(kCount, chain);
  EXPECT_TRUE(ring.graph.detectCycles());
  EXPECT_EQ(ring.graph.acyclicCount(), 0u);
}

TEST(ObjectGraph, LinksFollowTheirRules) {
  LinkedGraph g(3, {{0, 1}, {0, 1}});
  EXPECT_EQ(g.nodes[0]->outgoing.size(), 1u) << "a second link changes nothing";
  // The link from node 0, the first inserted, marks its target as first level. The later link from
  // node 1 leaves node 2 unmarked.
  EXPECT_EQ(g.nodes[1]->flags & kQvGraphNodeFirstLevel, kQvGraphNodeFirstLevel);
  g.graph.link(g.nodes[1], g.nodes[2]);
  EXPECT_EQ(g.nodes[2]->flags & kQvGraphNodeFirstLevel, 0);
  // The first-level mark is the graph's to give: setting it directly on a node throws.
  EXPECT_EQ(qvCodeThrownBy([&] { g.nodes[2]->setFlags(kQvGraphNodeFirstLevel); }), eQvInvalidInput);
  EXPECT_EQ(qvCodeThrownBy([&] { g.graph.link(g.nodes[0], nullptr); }), eQvNullObjectPointer);

  // A node held by another graph is refused for linking, removal and insertion alike, with the
  // same code.
  LinkedGraph other(1, {});
  EXPECT_EQ(qvCodeThrownBy([&] { g.graph.link(g.nodes[0], other.nodes[0]); }), eQvInvalidOwnerObject);
  EXPECT_EQ(qvCodeThrownBy([&] { g.graph.removeNode(other.nodes[0]); }), eQvInvalidOwnerObject);
  EXPECT_EQ(qvCodeThrownBy([&] { g.graph.insertNode(other.nodes[0]); }), eQvInvalidOwnerObject);

  // Removing the middle node must also clear its links from both neighbours, 0 to 1 and 1 to 2, or
  // they would keep pointing at a node outside the graph.
  g.graph.removeNode(g.nodes[1]);
  EXPECT_TRUE(g.nodes[0]->outgoing.empty());
  EXPECT_TRUE(g.nodes[2]->incoming.empty());
  EXPECT_EQ(g.graph.nodes().size(), 2u);
  EXPECT_FALSE(g.graph.detectCycles());
}

}  // namespace
