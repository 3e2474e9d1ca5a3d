// What a host hears of layout changes: a reactor attached to the layout manager of the host
// services is told of every layout created, erased, renamed, copied or made current in a
// database bound to those services. Every event does nothing unless overridden.
#pragma once

#include "kit/db/core/ids/object_id.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbLayoutManagerReactor : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbLayoutManagerReactor)
  // A layout was created.
  virtual void onLayoutAdded(const QvString& /*name*/, QvDbObjectId /*layout*/) {}
  // A layout is about to be erased, has been erased with its block, or stays (the erase was
  // refused).
  virtual void onLayoutErasing(const QvString& /*name*/, QvDbObjectId /*layout*/) {}
  virtual void onLayoutErased(const QvString& /*name*/, QvDbObjectId /*layout*/) {}
  virtual void onLayoutEraseCancelled(const QvString& /*name*/, QvDbObjectId /*layout*/) {}
  // A layout is about to be copied, was copied into copy, or no copy was made.
  virtual void onLayoutCloning(const QvString& /*name*/, QvDbObjectId /*layout*/) {}
  virtual void onLayoutCloned(const QvString& /*name*/, QvDbObjectId /*layout*/, const QvString& /*copyName*/,
                              QvDbObjectId /*copy*/) {}
  virtual void onLayoutCloneCancelled(const QvString& /*name*/, QvDbObjectId /*layout*/) {}
  // A layout is about to be renamed, was renamed, or keeps its name (the rename failed).
  virtual void onLayoutRenaming(const QvString& /*oldName*/, const QvString& /*newName*/, QvDbObjectId /*layout*/) {}
  virtual void onLayoutRenamed(const QvString& /*oldName*/, const QvString& /*newName*/, QvDbObjectId /*layout*/) {}
  virtual void onLayoutRenameCancelled(const QvString& /*oldName*/, const QvString& /*newName*/,
                                       QvDbObjectId /*layout*/) {}
  // The layout was made current; told when the layout closes after that.
  virtual void onLayoutMadeCurrent(const QvString& /*name*/, QvDbObjectId /*layout*/) {}
};
using QvDbLayoutManagerReactorPtr = QvSmartPtr<QvDbLayoutManagerReactor>;
