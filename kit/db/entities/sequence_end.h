// The entity that ends an owned entity sequence (the vertices of a heavy polyline, the
// attributes of a block reference). It has no data of its own: its records are the common
// entity part only. It cannot be erased on its own.
#pragma once

#include "kit/db/entities/entity.h"

class QvDbSequenceEndImpl : public QvDbEntityImpl {};

class QvDbSequenceEnd : public QvDbEntity {
  QV_RX_DECLARE_MEMBERS(QvDbSequenceEnd)

  explicit QvDbSequenceEnd(QvDbSequenceEndImpl* impl) : QvDbEntity(impl) {}
  static QvRxObject* constructInstance();

  // 116 when asked to erase, 0 to unerase.
  QvResultCode checkErase(bool erasing) const override;
  // 35: a sequence end has no extents.
  QvResultCode computeExtents(QvGeExtents3d& extents) const override;
};

using QvDbSequenceEndPtr = QvSmartPtr<QvDbSequenceEnd>;
