// A node of the graph of externally referenced drawings: an object graph node with the
// reference's name and two numbers. Nothing in the kit builds such a graph yet.
#pragma once

#include <cstdint>

#include "kit/db/core/object/graph_node.h"
#include "kit/rx/wide_string.h"

class QvDbXrefGraphNode : public QvDbGraphNode {
  QV_RX_DECLARE_MEMBERS(QvDbXrefGraphNode)

  // A new node holding one reference: empty name, both values 0.
  static QvRxObject* constructInstance();

  QvString name;
  std::int32_t value1 = 0;
  std::int32_t value2 = 0;
};
