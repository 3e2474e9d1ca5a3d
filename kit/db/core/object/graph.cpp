/*
 * Keeps a directed graph whose links are stored at both ends, and finds cycles by stripping loose
 * nodes from working copies of those links. Changed links mark the graph dirty, and the next
 * search then runs; otherwise the last count of pruned nodes answers. Cycles remain while that
 * count is below the number of nodes. The graph holds one reference to each node, and a node's
 * owner field ties it to one graph at a time.
 */
#include "kit/db/core/object/graph.h"

#include <algorithm>

#include "kit/db/core/object/core_messages.h"
#include "kit/rx/common_messages.h"
#include "kit/rx/raise.h"

namespace {

void eraseOne(std::vector<QvDbGraphNode*>& list, const QvDbGraphNode* node) {
  const auto found = std::find(list.begin(), list.end(), node);
  if (found != list.end()) list.erase(found);
}

bool holds(const std::vector<QvDbGraphNode*>& list, const QvDbGraphNode* node) {
  return std::find(list.begin(), list.end(), node) != list.end();
}

}  // namespace

void QvDbGraphNode::setFlags(std::uint8_t bits) {
  if ((bits & kQvGraphNodeFirstLevel) != 0) qvRaise(eQvInvalidInput);
  flags |= bits;
}

QvDbGraph::~QvDbGraph() {
  for (QvDbGraphNode* node : nodes_) {
    // A node held elsewhere outlives the graph, so it must not keep pointing here.
    node->owner = nullptr;
    node->releaseReference();
  }
}

void QvDbGraph::requireOwn(const QvDbGraphNode* node) const {
  if (node == nullptr) qvRaise(eQvNullObjectPointer);
  if (node->owner != this) qvRaise(eQvInvalidOwnerObject);
}

void QvDbGraph::insertNode(QvDbGraphNode* node) {
  if (node == nullptr) qvRaise(eQvNullObjectPointer);
  if (node->owner != nullptr) qvRaise(eQvInvalidOwnerObject);
  node->owner = this;
  node->addReference();
  nodes_.push_back(node);
  // A new node counts as lying on no cycle, which keeps the last answer valid without a search.
  ++acyclic_;
}

void QvDbGraph::removeNode(QvDbGraphNode* node) {
  requireOwn(node);
  eraseOne(nodes_, node);
  // Must run while owner is still set, since it refuses a node without one and may mark the graph
  // dirty through it.
  unlinkAll(node);
  node->owner = nullptr;
  // A node without cycle links was counted as pruned, so it leaves the count; when dirty, the next
  // full search counts afresh.
  if (!dirty_) --acyclic_;
  node->releaseReference();
}

void QvDbGraph::link(QvDbGraphNode* from, QvDbGraphNode* to) {
  requireOwn(from);
  requireOwn(to);
  if (holds(from->outgoing, to)) return;
  from->outgoing.push_back(to);
  // The ownership checks above guarantee that the node list is not empty here.
  if (from == nodes_.front()) to->flags |= kQvGraphNodeFirstLevel;
  if (holds(to->incoming, from)) qvRaise(eQvOk);  // the two lists disagree
  to->incoming.push_back(from);
  dirty_ = true;
}

void QvDbGraph::unlinkAll(QvDbGraphNode* node) {
  if (node == nullptr) qvRaise(eQvNullObjectPointer);
  if (node->owner == nullptr) qvRaise(eQvInvalidOwnerObject);
  if (!node->cycleOutgoing.empty() || !node->cycleIncoming.empty()) node->owner->dirty_ = true;
  while (!node->incoming.empty()) {
    // The neighbour's end goes first, because popping loses the pointer to the neighbour.
    eraseOne(node->incoming.back()->outgoing, node);
    node->incoming.pop_back();
  }
  while (!node->outgoing.empty()) {
    eraseOne(node->outgoing.back()->incoming, node);
    node->outgoing.pop_back();
  }
}

bool QvDbGraph::onCycle(const QvDbGraphNode* node) {
  return !node->cycleOutgoing.empty() || !node->cycleIncoming.empty();
}

// A node with no cycle link in or out cannot lie on a cycle: it is queued for pruning.
void QvDbGraph::queueIfLoose(QvDbGraphNode* node, std::vector<QvDbGraphNode*>& work) {
  // The flag keeps a waiting node from being queued, and so counted, twice.
  if ((node->flags & kQvGraphNodeQueued) != 0) return;
  if (!node->cycleOutgoing.empty() && !node->cycleIncoming.empty()) return;
  node->flags |= kQvGraphNodeQueued;
  work.push_back(node);
}

bool QvDbGraph::detectCycles(QvDbGraphNode* start) {
  // A clean graph answers here without examining start.
  if (!dirty_) return acyclic_ < nodes_.size();
  std::vector<QvDbGraphNode*> work;
  work.reserve(nodes_.size());
  if (start != nullptr) {
    requireOwn(start);
    start->flags |= kQvGraphNodeQueued;
    work.push_back(start);
  } else {
    // Only a search without start resets the count and copies the links; one with start works on
    // what the previous search left.
    acyclic_ = 0;
    for (QvDbGraphNode* node : nodes_) {
      node->cycleOutgoing = node->outgoing;
      node->cycleIncoming = node->incoming;
      node->flags &= std::uint8_t(~kQvGraphNodeQueued);
    }
    for (QvDbGraphNode* node : nodes_) queueIfLoose(node, work);
  }
  while (!work.empty()) {
    // With links A to B, B to C and C to B, only A has no way in. Pruning it leaves B and C linked
    // to each other, so the count is 1 of 3 and the answer is true.
    ++acyclic_;
    QvDbGraphNode* pruned = work.back();
    work.pop_back();
    pruned->flags &= std::uint8_t(~kQvGraphNodeQueued);
    while (!pruned->cycleIncoming.empty()) {
      QvDbGraphNode* source = pruned->cycleIncoming.back();
      eraseOne(source->cycleOutgoing, pruned);
      queueIfLoose(source, work);
      pruned->cycleIncoming.pop_back();
    }
    while (!pruned->cycleOutgoing.empty()) {
      QvDbGraphNode* target = pruned->cycleOutgoing.back();
      eraseOne(target->cycleIncoming, pruned);
      queueIfLoose(target, work);
      pruned->cycleOutgoing.pop_back();
    }
  }
  dirty_ = false;
  return acyclic_ < nodes_.size();
}
