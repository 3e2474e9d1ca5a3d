/*
 * Defines the node's class descriptor and creates nodes, handing their one reference to the
 * caller.
 */
#include "kit/db/core/object/graph_node.h"

#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbGraphNode, QvRxObject, QvDbGraphNode::constructInstance)

QvRxObject* QvDbGraphNode::constructInstance() {
  return QvRxObjectImpl<QvDbGraphNode>::createObject().detach();
}
