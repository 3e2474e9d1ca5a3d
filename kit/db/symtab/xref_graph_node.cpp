/*
 * Registers the node class, whose factory hands the caller a detached, owned pointer.
 */
#include "kit/db/symtab/xref_graph_node.h"

#include "kit/rx/rx_class.h"

QV_RX_DEFINE_MEMBERS(QvDbXrefGraphNode, QvDbGraphNode, QvDbXrefGraphNode::constructInstance)

QvRxObject* QvDbXrefGraphNode::constructInstance() {
  return QvRxObjectImpl<QvDbXrefGraphNode>::createObject().detach();
}
