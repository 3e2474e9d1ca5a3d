// A small directed graph of object nodes that finds out whether it has cycles by pruning every
// node that cannot lie on one. Users link nodes (a block to the references it holds, a
// reference to the block it inserts...) and ask detectCycles; the nodes left with cycle links
// afterwards lie on a cycle or on a path between cycles.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/object/graph_node.h"

// Flags of a node: queued by the cycle search; the target of a link from the first node.
inline constexpr std::uint8_t kQvGraphNodeQueued = 0x04;
inline constexpr std::uint8_t kQvGraphNodeFirstLevel = 0x10;

class QvDbGraph {
 public:
  QvDbGraph() = default;
  QvDbGraph(const QvDbGraph&) = delete;
  QvDbGraph& operator=(const QvDbGraph&) = delete;
  // Releases every node.
  virtual ~QvDbGraph();

  // Takes node (one reference) at the end; code 187 when it belongs to a graph.
  void insertNode(QvDbGraphNode* node);
  // Unlinks node and drops it, keeping the order of the others; 20 for null, 187 when it is
  // not one of this graph's nodes.
  void removeNode(QvDbGraphNode* node);
  // A link from from to to (once: a second link changes nothing); 20 for null, 187 for a node
  // of another graph. A link from the first node marks its target first-level.
  void link(QvDbGraphNode* from, QvDbGraphNode* to);
  // Removes every link to and from node; 187 when it belongs to no graph.
  static void unlinkAll(QvDbGraphNode* node);

  // Whether cycles remain. Without start every node is looked at again; with start (one of
  // this graph's nodes, 187 otherwise) pruning goes on from it. A graph whose links did not
  // change since the last search answers from that search.
  virtual bool detectCycles(QvDbGraphNode* start = nullptr);

  const std::vector<QvDbGraphNode*>& nodes() const { return nodes_; }
  std::uint32_t acyclicCount() const { return acyclic_; }
  // The node's links the last search left: non-empty for a node on (or between) cycles.
  static bool onCycle(const QvDbGraphNode* node);

 private:
  void queueIfLoose(QvDbGraphNode* node, std::vector<QvDbGraphNode*>& work);
  void requireOwn(const QvDbGraphNode* node) const;

  std::vector<QvDbGraphNode*> nodes_;
  bool dirty_ = false;
  std::uint32_t acyclic_ = 0;
};
