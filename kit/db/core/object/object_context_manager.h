// The object context manager every database holds: it keeps the context collections (such as
// the annotation scales) by name. No collection is built yet, so a manager holds none unless
// one is registered.
#pragma once

#include <map>

#include "kit/rx/dictionary_key_order.h"
#include "kit/rx/rx_members.h"
#include "kit/rx/rx_object.h"
#include "kit/rx/wide_string.h"

class QvDbObjectContextManager : public QvRxObject {
  QV_RX_DECLARE_MEMBERS(QvDbObjectContextManager)

  // A new manager holding one reference (the descriptor's creation function).
  static QvRxObject* constructInstance();
  // Keeps collection (held) under name, replacing one kept before; code 5 for a null one.
  void registerCollection(const QvString& name, QvRxObject* collection);
  // The collection kept under name, or null.
  QvRxObjectPtr collectionByName(const QvString& name) const;

 private:
  std::map<QvString, QvRxObjectPtr, QvKeyLess> collections_;
};

using QvDbObjectContextManagerPtr = QvSmartPtr<QvDbObjectContextManager>;
