// A node of an object graph: the object it stands for, a flags byte, the edges out and in, and
// the graph that owns it. Graphs of objects (for deep clones, xref resolution) build on it.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/rx_members.h"

class QvDbGraph;

class QvDbGraphNode : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbGraphNode)

  // A new node holding one reference: no object, flags 0, no edges, no graph.
  static QvRxObject* constructInstance();

  QvDbObjectId object;
  std::uint8_t flags = 0;
  std::vector<QvDbGraphNode*> outgoing;
  std::vector<QvDbGraphNode*> incoming;
  QvDbGraph* owner = nullptr;
  // Working copies of the links for the graph's cycle search.
  std::vector<QvDbGraphNode*> cycleOutgoing;
  std::vector<QvDbGraphNode*> cycleIncoming;

  // ORs bits into the flags; the first-level bit is set by linking only (code 5).
  void setFlags(std::uint8_t bits);
};
